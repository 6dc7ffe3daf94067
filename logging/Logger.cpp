#include "logging/Logger.h"

Logger::Logger(QObject* parent) : QObject(parent) {}

void Logger::write(QtMsgType, const QString&) {}

#pragma once

#include "records/Records.h"

#include <QCoreApplication>
#include <QString>

namespace engine {

// The engine speaks in its own words. lupdate cannot see through this helper, so every text
// handed to it is marked with QT_TRANSLATE_NOOP("Engine", ...) where it is written.
inline QString text(const char* source)
{
    return QCoreApplication::translate("Engine", source);
}

// Stopped by the user: Canceled or Deleted.
inline bool isStopped(qint32 status)
{
    return status == Status::Canceled || status == Status::Deleted;
}

} // namespace engine

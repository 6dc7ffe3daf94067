#pragma once

#include <QObject>
#include <QString>

// The day's log: one file per start day in the logs folder, and the buffer the logs page shows.
class Logger : public QObject
{
    Q_OBJECT
public:
    explicit Logger(QObject* parent = nullptr);

    // Writes "%1 [%2] %3\n" to the file (flushed at once) and to the buffer.
    void write(QtMsgType type, const QString& message);

signals:
    // The exact text appended to the buffer, for the logs page.
    void lineWritten(const QString& line);
};

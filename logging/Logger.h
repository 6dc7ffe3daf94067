#pragma once

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

// The day's log: one file per start day in the logs folder, and the buffer the logs page shows.
// The page is only a view of the buffer: it appends each lineWritten text as it comes, so a
// position in the page's document is the same position in buffer().
class Logger : public QObject
{
    Q_OBJECT
public:
    enum class Direction
    {
        Downwards,
        Upwards
    };

    explicit Logger(QObject* parent = nullptr);
    ~Logger() override;

    // Creates the logs folder (last level only), reads back the day's file up to its first empty
    // line, and opens the file for appending. Returns false when the file cannot be opened for
    // writing; lines then still reach the buffer.
    bool setup(const QString& logsFolder, const QDate& day = QDate::currentDate());
    QString fileName() const { return m_fileName; }

    // Where the time of each line comes from (default: the machine's clock); the window hands in
    // the program's clock.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // Writes "%1 [%2] %3\n" to the file (flushed at once) and to the buffer.
    void write(QtMsgType type, const QString& message);
    // A logger with a relay writes nothing itself: each line goes to the relay as it was given,
    // for work on another thread whose lines the program's own log writes when that work is done.
    void setRelay(std::function<void(QtMsgType, const QString&)> relay) { m_relay = std::move(relay); }

    // "DEBUG", "INFO", "WARNING", "CRITICAL", "FATAL" (translated at setup); empty for other kinds.
    QString levelName(QtMsgType type) const;
    static QString formatLine(const QString& time, const QString& level, const QString& message);

    const QString& buffer() const { return m_buffer; }

    // The next occurrence of the keyword in the buffer in the given direction, searched
    // literally, starting from where the last search for the same keyword ended; -1 if none.
    int find(const QString& keyword, Direction direction, Qt::CaseSensitivity sensitivity);
    int lastFindPosition(const QString& keyword) const { return m_findPositions.value(keyword, -1); }

signals:
    // The exact text appended to the buffer, for the logs page.
    void lineWritten(const QString& line);

private:
    QFile m_file;
    QString m_fileName;
    QTextStream m_stream;
    QString m_buffer;
    QStringList m_levelNames;
    QMap<QString, int> m_findPositions;
    // Held around every write; whoever handles lineWritten must not log again.
    QMutex m_mutex;
    std::function<QDateTime()> m_now;
    std::function<void(QtMsgType, const QString&)> m_relay;
};

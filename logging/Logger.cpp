#include "logging/Logger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace {
constexpr const char* kTimeFormat = "yyyy-MM-dd hh:mm:ss";

// In the order of QtMsgType's debug, info, warning, critical and fatal kinds.
QStringList translatedLevelNames()
{
    return {QCoreApplication::translate("Logger", "DEBUG"), QCoreApplication::translate("Logger", "INFO"),
            QCoreApplication::translate("Logger", "WARNING"), QCoreApplication::translate("Logger", "CRITICAL"),
            QCoreApplication::translate("Logger", "FATAL")};
}
} // namespace

Logger::Logger(QObject* parent) : QObject(parent), m_levelNames(translatedLevelNames()) {}

Logger::~Logger()
{
    m_stream.flush();
    m_file.close();
}

bool Logger::setup(const QString& logsFolder, const QDate& day)
{
    QDir folder(logsFolder);
    if (!folder.exists())
        QDir().mkdir(logsFolder);

    m_fileName = QStringLiteral("%1/%2.log").arg(logsFolder, day.toString(QStringLiteral("yyyy-MM-dd")));
    if (m_file.isOpen()) {
        m_stream.flush();
        m_file.close();
    }
    m_file.setFileName(m_fileName);

    const QFileInfo info(m_fileName);
    if (info.exists() && info.isFile() && m_file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&m_file);
        in.setCodec("UTF-8");
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.isEmpty())
                break;
            m_buffer += line;
            m_buffer += QLatin1Char('\n');
        }
        m_file.close();
    }

    const bool opened = m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    m_stream.setDevice(opened ? &m_file : nullptr);
    // setDevice() resets the codec to the locale's.
    m_stream.setCodec("UTF-8");

    // The translator is installed by now: the level names follow the interface language.
    m_levelNames = translatedLevelNames();
    return opened;
}

QString Logger::levelName(QtMsgType type) const
{
    switch (type) {
    case QtDebugMsg:
        return m_levelNames.at(0);
    case QtInfoMsg:
        return m_levelNames.at(1);
    case QtWarningMsg:
        return m_levelNames.at(2);
    case QtCriticalMsg:
        return m_levelNames.at(3);
    case QtFatalMsg:
        return m_levelNames.at(4);
    }
    return {};
}

QString Logger::formatLine(const QString& time, const QString& level, const QString& message)
{
    // One pass: "%" sequences inside the message stay as they are.
    return QStringLiteral("%1 [%2] %3\n").arg(time, level, message);
}

void Logger::write(QtMsgType type, const QString& message)
{
    if (m_relay) {
        m_relay(type, message);
        return;
    }
    // The logs page turns "\r\n" into one paragraph break; written as "\n" the page and the buffer
    // keep the same positions, and a read-back in text mode gives the same text anyway.
    QString text = message;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QString line = formatLine(
        (m_now ? m_now() : QDateTime::currentDateTime()).toString(QLatin1String(kTimeFormat)), levelName(type), text);

    QMutexLocker lock(&m_mutex);
    if (m_stream.device()) {
        m_stream << line;
        // Flushed per line so that a crash loses nothing already logged.
        m_stream.flush();
    }
    m_buffer += line;
    emit lineWritten(line);
}

int Logger::find(const QString& keyword, Direction direction, Qt::CaseSensitivity sensitivity)
{
    const int length = m_buffer.size();
    int start;
    const auto known = m_findPositions.constFind(keyword);
    if (known == m_findPositions.cend()) {
        start = direction == Direction::Downwards ? 0 : length - 1;
    } else {
        const int last = known.value();
        if (direction == Direction::Downwards) {
            const int next = last + keyword.size() + 1;
            start = next < length ? next : length;
        } else {
            start = last - 1 > 0 ? last - 1 : 0;
        }
    }

    int found;
    if (direction == Direction::Downwards) {
        found = m_buffer.indexOf(keyword, start, sensitivity);
    } else if (start < 0) {
        // An empty buffer: lastIndexOf would read -1 as "from the end".
        found = keyword.isEmpty() ? 0 : -1;
    } else {
        found = m_buffer.lastIndexOf(keyword, start, sensitivity);
    }
    m_findPositions.insert(keyword, found);
    return found;
}

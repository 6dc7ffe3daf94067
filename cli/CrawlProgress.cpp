#include "cli/CrawlProgress.h"

#include "cli/Console.h"
#include "engine/Engine.h"
#include "engine/Ids.h"
#include "storage/Database.h"
#include "views/ProgressTexts.h"

#include <QTimer>

#include <cstdio>

#include <sys/ioctl.h>
#include <unistd.h>

CrawlProgress::CrawlProgress(Engine& engine, Database& database, QObject* parent)
    : QObject(parent), m_engine(engine), m_database(database), m_statusNames(makeStatusNames())
{
    connect(&engine, &Engine::statusesChanged, this, &CrawlProgress::check);
    connect(&engine, &Engine::requestProgress, this, &CrawlProgress::check);
    connect(&engine, &Engine::requestEnded, this, &CrawlProgress::check);
    connect(&engine, &Engine::taskEnded, this, &CrawlProgress::check);
    connect(&engine, &Engine::queueChanged, this, &CrawlProgress::check);
    connect(&engine, &Engine::requestStarted, this, &CrawlProgress::check);
    connect(&engine, &Engine::requestDownloaded, this, &CrawlProgress::check);
    connect(&engine, &Engine::wallMet, this, &CrawlProgress::check);
    connect(&engine, &Engine::signInRequired, this, &CrawlProgress::check);
    connect(&engine, &Engine::taskFailed, this, [this](quint64 taskId, int, const QString& reason) {
        m_failReasons.insert(taskId, reason);
        check();
    });
    connect(&engine, &Engine::queuePausedChanged, this, [this](bool paused) {
        if (paused)
            console::err(QStringLiteral("the storefront blocked the crawl; it goes on at %1")
                             .arg(m_engine.resumesAt().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
        else
            console::err(QStringLiteral("the crawl goes on"));
    });
}

void CrawlProgress::check()
{
    const std::optional<AS_REQUEST> current = m_engine.currentRequest();
    if (current)
        m_lastTask = current->task_id;
    if (m_seen && (!current || current->request_id != m_seen->request_id)) {
        // The engine says why a request failed right after it lets go of it: the line is written
        // once the event loop has the reason too.
        m_done.append(*m_seen);
        m_seen.reset();
        QTimer::singleShot(0, this, &CrawlProgress::flush);
    }
    if (current && !m_seen)
        m_seen = current;
    showProgress();
}

void CrawlProgress::showProgress()
{
    if (!console::errIsTerminal())
        return;
    int width = 0;
    winsize size{};
    if (::ioctl(::fileno(stderr), TIOCGWINSZ, &size) == 0)
        width = size.ws_col;
    // Less the program's name before it, and one column so the cursor never wraps the line.
    console::progress(progressLine((width > 0 ? width : 80) - 14));
}

QString CrawlProgress::progressLine(int width) const
{
    QStringList parts;
    parts << QStringLiteral("[%1 done]").arg(m_lines) +
                 (m_lastDone.isEmpty() ? QString() : QLatin1Char(' ') + m_lastDone);
    if (m_lastTask != 0) {
        if (!m_entries.contains(m_lastTask)) {
            const Database::Read<std::optional<AS_TASK>> row = m_database.task(m_lastTask);
            if (row.ok && row.value)
                m_entries.insert(m_lastTask, row.value->entry);
        }
        const auto entry = m_entries.constFind(m_lastTask);
        const qint32 images = m_engine.pendingImageCount(m_lastTask);
        if (entry != m_entries.constEnd() && *entry == Entry::Images && images > 0)
            parts << QStringLiteral("task %1: %2").arg(m_lastTask).arg(ProgressTexts::imagesLeft(images));
        else if (entry != m_entries.constEnd() && *entry != Entry::Images)
            parts << QStringLiteral("task %1: %2")
                         .arg(m_lastTask)
                         .arg(ProgressTexts::taskProgress(int(qMax<quint32>(1, m_engine.pageInHand(m_lastTask))),
                                                          m_engine.pageLimit(*entry),
                                                          m_engine.savedItemCount(m_lastTask)));
    }
    const int pending = m_engine.requestQueue().size();
    if (pending > 0) {
        parts << ProgressTexts::queueEstimate(pending, m_engine.requestIntervalMs());
        const qint64 wait = m_engine.msUntilNextDownload();
        if (wait > 0)
            parts << ProgressTexts::nextDownload(wait);
    }
    QString text = parts.join(QStringLiteral(" · "));
    if (width > 1 && text.size() > width)
        text = text.left(width - 1) + QStringLiteral("…");
    return text;
}

void CrawlProgress::flush()
{
    while (!m_done.isEmpty())
        report(m_done.takeFirst());
}

void CrawlProgress::finish()
{
    check();
    if (m_seen) {
        m_done.append(*m_seen);
        m_seen.reset();
    }
    flush();
    // The run's summary goes on a line of its own.
    console::endProgress();
}

void CrawlProgress::report(const AS_REQUEST& seen)
{
    // The stored row has the status the request was left in; the engine's copy may be older.
    const Database::Read<std::optional<AS_REQUEST>> stored = m_database.request(seen.request_id);
    const AS_REQUEST request = stored.ok && stored.value ? *stored.value : seen;
    QString reason;
    const bool failed = request.status == Status::DownloadFailed || request.status == Status::ParseFailed;
    if (failed) {
        reason = m_failReasons.take(request.task_id);
        // The reason the row keeps is the one the requests page shows and the log said (the
        // engine's last word on a page the parse stage failed is a general one).
        const Database::Read<QString> kept = m_database.failReason(request.request_id);
        if (kept.ok && !kept.value.isEmpty())
            reason = kept.value;
    }
    const QString statusName = m_statusNames.value(request.status, QString::number(request.status));
    const QString text = line(++m_lines, request, statusName, reason);
    // A failure stays on the terminal above the progress line; elsewhere every request has its line.
    if (!console::errIsTerminal() || failed)
        console::err(text);
    m_lastDone =
        request.status_code > 0 ? QStringLiteral("%1, HTTP %2").arg(statusName).arg(request.status_code) : statusName;
    showProgress();
}

QString CrawlProgress::line(int number, const AS_REQUEST& request, const QString& statusName, const QString& reason)
{
    QStringList parts{statusName};
    if (request.status_code > 0)
        parts << QStringLiteral("HTTP %1").arg(request.status_code);
    // 1536 bytes read "1.5 KiB" and 1023 read "1023 B"; a size of 0 is left out.
    if (request.size >= 1024)
        parts << QStringLiteral("%1 KiB").arg(double(request.size) / 1024.0, 0, 'f', 1);
    else if (request.size > 0)
        parts << QStringLiteral("%1 B").arg(request.size);
    parts << request.url;
    // The joined parts go in last: a URL may hold a sequence such as %20, which a later arg()
    // would take for a place marker.
    QString text = QStringLiteral("[%1] task %2, request %3: %4")
                       .arg(number)
                       .arg(request.task_id)
                       .arg(request.request_id)
                       .arg(parts.join(QLatin1String(", ")));
    if (!reason.isEmpty())
        text += QStringLiteral(" (%1)").arg(reason);
    return text;
}

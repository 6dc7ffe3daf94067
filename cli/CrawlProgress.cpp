#include "cli/CrawlProgress.h"

#include "cli/Console.h"
#include "engine/Engine.h"
#include "engine/Ids.h"
#include "storage/Database.h"

#include <QTimer>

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
    if (m_seen && (!current || current->request_id != m_seen->request_id)) {
        // The engine says why a request failed right after it lets go of it: the line is written
        // once the event loop has the reason too.
        m_done.append(*m_seen);
        m_seen.reset();
        QTimer::singleShot(0, this, &CrawlProgress::flush);
    }
    if (current && !m_seen)
        m_seen = current;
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
}

void CrawlProgress::report(const AS_REQUEST& seen)
{
    // The stored row has the status the request was left in; the engine's copy may be older.
    const Database::Read<std::optional<AS_REQUEST>> stored = m_database.request(seen.request_id);
    const AS_REQUEST request = stored.ok && stored.value ? *stored.value : seen;
    QString reason;
    if (request.status == Status::DownloadFailed || request.status == Status::ParseFailed) {
        reason = m_failReasons.take(request.task_id);
        // The reason the row keeps is the one the requests page shows and the log said (the
        // engine's last word on a page the parse stage failed is a general one).
        const Database::Read<QString> kept = m_database.failReason(request.request_id);
        if (kept.ok && !kept.value.isEmpty())
            reason = kept.value;
    }
    console::err(
        line(++m_lines, request, m_statusNames.value(request.status, QString::number(request.status)), reason));
}

QString CrawlProgress::line(int number, const AS_REQUEST& request, const QString& statusName, const QString& reason)
{
    QStringList parts{statusName};
    if (request.status_code > 0)
        parts << QStringLiteral("HTTP %1").arg(request.status_code);
    if (request.size >= 1024)
        parts << QStringLiteral("%1 KiB").arg(double(request.size) / 1024.0, 0, 'f', 1);
    else if (request.size > 0)
        parts << QStringLiteral("%1 B").arg(request.size);
    parts << request.url;
    QString text = QStringLiteral("[%1] task %2, request %3: %4")
                       .arg(number)
                       .arg(request.task_id)
                       .arg(request.request_id)
                       .arg(parts.join(QLatin1String(", ")));
    if (!reason.isEmpty())
        text += QStringLiteral(" (%1)").arg(reason);
    return text;
}

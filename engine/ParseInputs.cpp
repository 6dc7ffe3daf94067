/*
 * Gathers what a page's parse depends on from the database, the settings and the sites, so that
 * the parse on the worker needs none of them. readInput drives it: the task row comes first,
 * because its site and start URL feed the later steps, then the context is filled and the page's
 * kind decides what else is read. Without a task row, or for an image page that must not be
 * parsed, it returns nullopt and the parse never starts. A failed read of the incremental state
 * warns, and the parse still goes ahead.
 */
#include "engine/ParseDispatcher.h"

#include "engine/Notifier.h"
#include "logging/Logger.h"
#include "parsers/Toolkit.h"
#include "records/Clock.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

// The reads of the parse stage: what a page's parse depends on, each failure with its warning.

namespace {

// One filled field is enough: {"", "x"} gives true, {"", ""} and an empty list give false. It
// keeps a blank row from replacing a marker already held.
bool anyNonEmpty(const QStringList& fields)
{
    for (const QString& field : fields)
        if (!field.isEmpty())
            return true;
    return false;
}

} // namespace

// ---- reads ----

void ParseDispatcher::warnTask(quint64 taskId, const QString& reason)
{
    warnTask(taskId, reason, m_notifier);
}

void ParseDispatcher::warnTask(quint64 taskId, const QString& reason, Notifier& notifier)
{
    // The three values are filled in one pass, so a "%1" inside the reason is left as text.
    notifier.warning(QStringLiteral("%1 : %2, %3!").arg(tr("Task"), QString::number(taskId), reason));
}

void ParseDispatcher::log(const QString& message)
{
    m_logger.write(QtInfoMsg, message);
}

// nullopt means the database did not open or the query failed. A query that succeeds without
// finding a row returns a TaskRow left at its defaults, so callers cannot take a value as proof
// that the task exists.
std::optional<parsers::TaskRow> ParseDispatcher::lookupTask(quint64 taskId)
{
    if (!m_db.ensureDatabaseOpen())
        return std::nullopt;
    const Database::Read<std::optional<AS_TASK>> read = m_db.task(taskId);
    if (!read.ok) {
        warnTask(taskId, tr("query task info failed"));
        return std::nullopt;
    }
    parsers::TaskRow row;
    if (read.value) {
        row.task_id = read.value->task_id;
        row.site = read.value->site;
        row.entry = read.value->entry;
        row.input_str = read.value->input_str;
        row.start_url = read.value->start_url;
    }
    return row;
}

std::optional<QString> ParseDispatcher::requestUrl(quint64 taskId, quint64 requestId)
{
    const Database::Read<QString> read = m_db.requestUrl(requestId);
    if (!read.ok) {
        warnTask(taskId, tr("query requests info failed"));
        return std::nullopt;
    }
    return read.value;
}

parsers::IncrementalInput ParseDispatcher::incrementalInput(quint64 taskId, quint64 requestId, const QString& asin,
                                                            const QString& site, const QString& startUrl,
                                                            bool questions)
{
    parsers::IncrementalInput input;
    const QString reason = questions ? tr("query question info failed") : tr("query review info failed");
    // A reference, not a copy: what is inserted below stays in the dispatcher for later pages.
    QMap<QString, QStringList>& markers = questions ? m_questionMarkers : m_reviewMarkers;
    const quint32 kind = questions ? Entry::Questions : Entry::Reviews;

    // A review is kept per storefront: another storefront's rows of the product are not this one's.
    const QString storefront = questions ? QString() : site;
    const Database::Read<quint64> count = m_db.storedCount(kind, asin, storefront);
    if (!count.ok)
        warnTask(taskId, reason);
    input.storedCount = count.value;
    if (input.storedCount > 0) {
        const Database::Read<QStringList> newest = m_db.newestRow(kind, asin, storefront);
        if (!newest.ok)
            warnTask(taskId, reason);
        else if (anyNonEmpty(newest.value))
            markers.insert(asin, newest.value);
    }
    // Read from the map, not from the query: when the newest row is blank or its read failed, the
    // marker of an earlier page still serves. An ASIN without one gets an empty list.
    input.marker = markers.value(asin);
    input.requestUrl = requestUrl(taskId, requestId).value_or(QString());
    input.pageLoader = !questions && m_pageLoaderReady;
    if (!questions && input.storedCount > 0) {
        const Database::Read<Database::HeldReviews> held = m_db.heldReviews(asin, site);
        if (!held.ok)
            warnTask(taskId, reason);
        input.heldIds = held.value.ids;
        input.heldKeys = held.value.keys;
        // Only a page past the crawl's start needs the rows this crawl has already stored. A
        // request URL that could not be read is empty here, so it counts as different from the
        // start URL.
        if (!startUrl.isEmpty() && input.requestUrl != startUrl) {
            const Database::Read<Database::HeldReviews> crawl = m_db.crawlReviews(taskId, startUrl);
            if (!crawl.ok)
                warnTask(taskId, reason);
            input.crawlIds = crawl.value.ids;
            input.crawlKeys = crawl.value.keys;
            input.crawlVerifiedByStar = crawl.value.verifiedByStar;
            const Database::Read<quint64> total = m_db.globalReviews(asin);
            if (!total.ok)
                warnTask(taskId, reason);
            input.listingTotal = total.value;
        }
    }
    return input;
}

std::optional<ParseInput> ParseDispatcher::readInput(quint64 taskId, quint64 requestId, uint entry,
                                                     const QByteArray& page, quint32 downloadedPages)
{
    // Checked before any query. Other kinds go on with an empty page and leave the verdict to
    // their parser.
    if (entry == Entry::Images && page.isEmpty())
        return std::nullopt;
    const std::optional<parsers::TaskRow> task = lookupTask(taskId);
    if (!task)
        return std::nullopt;

    ParseInput input;
    input.entry = entry;
    input.page = page;
    parsers::ParseContext& ctx = input.context;
    ctx.taskId = taskId;
    ctx.requestId = requestId;
    ctx.task = *task;
    ctx.origin = m_sites.origin(task->site);
    ctx.currency = m_sites.currencyOf(task->site);
    ctx.downloadedPages = downloadedPages;
    ctx.maxCrawlDepth = m_settings.maxCrawlDepth();
    // The time is taken once here and handed over, which keeps the parse a pure function of its
    // input.
    ctx.now = Clock::now();

    // The ASIN comes from the task's start URL, not the request's, so every page of one crawl
    // looks up the same count and marker.
    if (entry == Entry::Reviews)
        input.incremental = incrementalInput(taskId, requestId, parsers::reviewAsin(task->start_url), task->site,
                                             task->start_url, false);
    else if (entry == Entry::Questions)
        input.incremental = incrementalInput(taskId, requestId, parsers::questionAsin(task->start_url), task->site,
                                             task->start_url, true);
    else if (entry == Entry::Images) {
        // Only the product page starts the image downloads; an image that came back as a page
        // (an unknown extension) must not reset the count of the downloads still outstanding.
        const std::optional<QString> url = requestUrl(taskId, requestId);
        if (!url || *url != task->start_url)
            return std::nullopt;
    }
    return input;
}

#include "engine/ParseDispatcher.h"

#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/RequestQueue.h"
#include "logging/Logger.h"
#include "parsers/Toolkit.h"
#include "parsers/WarmUp.h"
#include "records/Clock.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cstring>

using parsers::PageState;

namespace {

// The page as our own copy: a message box shown during the parse runs an event loop, and the
// engine's download buffer must not be able to change under us.
QByteArray pageCopy(const char* buffer)
{
    return buffer ? QByteArray(buffer, int(std::strlen(buffer))) : QByteArray();
}

bool anyNonEmpty(const QStringList& fields)
{
    for (const QString& field : fields)
        if (!field.isEmpty())
            return true;
    return false;
}

} // namespace

ParseDispatcher::ParseDispatcher(Database& database, Notifier& notifier, Logger& logger, const Settings& settings,
                                 const Sites& sites, RequestQueue& requests, QObject* parent)
    : QObject(parent), m_db(database), m_notifier(notifier), m_logger(logger), m_settings(settings), m_sites(sites),
      m_requests(requests), m_saver(database, notifier, logger), m_pool(new QThreadPool)
{
    // One page is parsed at a time; a second thread lets the next page go on while a page that was
    // given up still runs to its end, and a third while the warm-up still runs.
    m_pool->setMaxThreadCount(3);
    // The threads stay once started: the one the warm-up ran on keeps the heap it grew and its
    // libxml2 state for the pages, where one started afresh after an idle spell would not.
    m_pool->setExpiryTimeout(-1);
}

ParseDispatcher::~ParseDispatcher()
{
    // The warm-up reads nothing of ours, but it is short and nothing should outlive the engine.
    m_warmUp.waitForFinished();
    // A parse that was given up may still be running; it holds its own copies of everything it
    // reads, so its pool is left to it rather than waited for.
    if (m_pool->waitForDone(0))
        delete m_pool;
}

ParseDispatcher::Result ParseDispatcher::parsePage(quint64 taskId, quint64 requestId, uint entry, const char* buffer,
                                                   quint32 downloadedPages)
{
    Result result;
    if (entry >= Entry::Count)
        return result; // not a page kind: the download tail marks it Parse Failed
    const QByteArray page = pageCopy(buffer);
    // An image page is marked by its outcome alone; every other page is Parsing from here on.
    if (entry != Entry::Images) {
        // Both statuses in one commit.
        Database::Transaction unit(m_db);
        m_db.updateTaskStatus(taskId, Status::Parsing);
        setRequestStatus(requestId, Status::Parsing, result);
        unit.commit();
    }
    const std::optional<ParseInput> input = readInput(taskId, requestId, entry, page, downloadedPages);
    if (!input)
        return result;
    bool givenUp = false;
    const std::optional<ParseOutcome> outcome = runParse(*input, givenUp);
    if (!outcome) {
        // Given up at the limit: Parse Failed with its log line. Otherwise the event loop was ended
        // under the parse (the program quits): nothing of the page is applied or logged here.
        if (givenUp)
            giveUp(taskId, requestId, result);
        return result;
    }
    if (m_parsedObserver)
        m_parsedObserver(requestId);
    return apply(*outcome, taskId, requestId, result);
}

QFuture<void> ParseDispatcher::warmUp()
{
    static std::atomic_bool started{false};
    if (started.exchange(true))
        return {};
    parsers::ensureLibxmlInitialised(); // on this thread, before any worker uses libxml2
    // The page is built on the worker too: the window's start-up only hands the task over.
    m_warmUp = QtConcurrent::run(m_pool, [] {
        ParseInput input;
        input.entry = Entry::Search;
        input.page = parsers::warmUpSearchPage();
        parsers::ParseContext& ctx = input.context;
        ctx.task.site = QStringLiteral("US");
        ctx.task.entry = Entry::Search;
        ctx.task.input_str = QStringLiteral("sneakers");
        ctx.origin = QStringLiteral("https://shop.test");
        ctx.currency = QStringLiteral("USD");
        ctx.maxCrawlDepth = 1;
        ctx.now = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        // Twice: the first parse takes its page-sized buffers from fresh mappings, after which the
        // allocator serves buffers of that size from the thread's heap; the second grows that heap
        // as far as a downloaded page will need it.
        for (int pass = 0; pass < 2; ++pass)
            parseOutcome(input);
    });
    return m_warmUp;
}

// The parse is a pure function of its input, so it runs on a worker thread; the GUI thread waits
// in an event loop of its own, so the window stays live, and applies the outcome itself afterwards.
std::optional<ParseOutcome> ParseDispatcher::runParse(const ParseInput& input, bool& givenUp)
{
    parsers::ensureLibxmlInitialised(); // once, on this thread, before any worker uses libxml2
    QFutureWatcher<ParseOutcome> watcher;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const ParseFunction parse = m_parse;
    watcher.setFuture(QtConcurrent::run(m_pool, [parse, input] { return parse(input); }));
    limit.start(m_parseTimeoutMs);
    if (!watcher.isFinished())
        loop.exec();
    if (!watcher.isFinished()) {
        givenUp = !limit.isActive();
        return std::nullopt;
    }
    return watcher.result();
}

void ParseDispatcher::giveUp(quint64 taskId, quint64 requestId, Result& result)
{
    m_db.updateTaskStatus(taskId, Status::ParseFailed);
    setRequestStatus(requestId, Status::ParseFailed, result);
    const QString url = m_db.isOpen() ? requestUrl(taskId, requestId).value_or(QString()) : QString();
    m_logger.write(QtWarningMsg, QStringLiteral("%1 %2, %3:%4, %5:%6, %7:%8, %9")
                                     .arg(tr("Parse page"), resultWord(false), tr("TaskID"), QString::number(taskId),
                                          tr("RequestID"), QString::number(requestId), tr("URL"), url,
                                          tr("still parsing after %1 ms, given up").arg(m_parseTimeoutMs)));
}

// ---- reads ----

void ParseDispatcher::warnTask(quint64 taskId, const QString& reason)
{
    m_notifier.warning(QStringLiteral("%1 : %2, %3!").arg(tr("Task"), QString::number(taskId), reason));
}

// Once per task: the storefront prices its pages for the place they deliver to, in that place's
// currency when it lies abroad; the log names both so the user sees why.
void ParseDispatcher::noteDelivery(const ParseOutcome& outcome, quint64 taskId)
{
    if (!outcome.deliveryAbroad || m_deliveryNoted.contains(taskId))
        return;
    m_deliveryNoted.insert(taskId);
    const QString& site = outcome.deliveryAbroad->site;
    const QString country = Sites::countryOf(site).isEmpty() ? site : Sites::countryOf(site);
    m_logger.write(QtWarningMsg,
                   QStringLiteral("%1 %2, %3:%4, %5:%6, %7:%8, %9")
                       .arg(tr("Check delivery place"), resultWord(false), tr("TaskID"), QString::number(taskId),
                            tr("Delivery"), outcome.deliveryAbroad->line, tr("Storefront"), country,
                            tr("the storefront shows its prices for a place outside its country")));
}

void ParseDispatcher::log(const QString& message)
{
    m_logger.write(QtInfoMsg, message);
}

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
                                                            bool questions)
{
    parsers::IncrementalInput input;
    const QString reason = questions ? tr("query question info failed") : tr("query review info failed");
    QMap<QString, QStringList>& markers = questions ? m_questionMarkers : m_reviewMarkers;
    const quint32 kind = questions ? Entry::Questions : Entry::Reviews;

    const Database::Read<quint64> count = m_db.storedCount(kind, asin);
    if (!count.ok)
        warnTask(taskId, reason);
    input.storedCount = count.value;
    if (input.storedCount > 0) {
        const Database::Read<QStringList> newest = m_db.newestRow(kind, asin);
        if (!newest.ok)
            warnTask(taskId, reason);
        else if (anyNonEmpty(newest.value))
            markers.insert(asin, newest.value);
    }
    input.marker = markers.value(asin);
    input.requestUrl = requestUrl(taskId, requestId).value_or(QString());
    return input;
}

std::optional<ParseInput> ParseDispatcher::readInput(quint64 taskId, quint64 requestId, uint entry,
                                                     const QByteArray& page, quint32 downloadedPages)
{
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
    ctx.now = Clock::now();

    if (entry == Entry::Reviews)
        input.incremental = incrementalInput(taskId, requestId, parsers::reviewAsin(task->start_url), false);
    else if (entry == Entry::Questions)
        input.incremental = incrementalInput(taskId, requestId, parsers::questionAsin(task->start_url), true);
    else if (entry == Entry::Images) {
        // Only the product page starts the image downloads; an image that came back as a page
        // (an unknown extension) must not reset the count of the downloads still outstanding.
        const std::optional<QString> url = requestUrl(taskId, requestId);
        if (!url || *url != task->start_url)
            return std::nullopt;
    }
    return input;
}

// ---- applying an outcome ----

void ParseDispatcher::setRequestStatus(quint64 requestId, qint32 status, Result& result)
{
    m_db.updateRequestStatus(requestId, status);
    result.requestStatus = status;
}

void ParseDispatcher::setTaskStatus(quint64 taskId, qint32 status)
{
    m_db.updateTaskStatus(taskId, status);
    m_taskStatus = status;
}

void ParseDispatcher::setStatuses(const ParseOutcome::Statuses& statuses, quint64 taskId, quint64 requestId,
                                  Result& result)
{
    if (statuses.task != ParseOutcome::kKeep)
        setTaskStatus(taskId, statuses.task);
    if (statuses.request != ParseOutcome::kKeep)
        setRequestStatus(requestId, statuses.request, result);
}

bool ParseDispatcher::createRequest(const NewRequest& request)
{
    return m_requests.createRequest(request.url, request.taskId, request.entry, request.inputStr);
}

void ParseDispatcher::endFailedPage(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Result& result)
{
    switch (outcome.state) {
    case PageState::DocumentFailed:
        m_notifier.error(tr("Create html doc from memory failed"));
        setTaskStatus(taskId, Status::ParseFailed);
        return;
    case PageState::ContextFailed:
        setTaskStatus(taskId, Status::ParseFailed);
        return;
    default:
        break;
    }
    // A blocked or empty page ends the crawl visibly instead of leaving it at Parsing; the log
    // says which page it was and what the storefront showed instead.
    setTaskStatus(taskId, Status::ParseFailed);
    setRequestStatus(requestId, Status::ParseFailed, result);
    logFailedPage(outcome, taskId, requestId);
}

void ParseDispatcher::logFailedPage(const ParseOutcome& outcome, quint64 taskId, quint64 requestId)
{
    const QString reason = outcome.state == PageState::Captcha    ? tr("the storefront asked for a captcha")
                           : outcome.state == PageState::SignIn   ? tr("the storefront asked to sign in")
                           : outcome.state == PageState::NotFound ? tr("the page does not exist")
                                                                  : tr("no results on this page");
    m_db.updateFailReason(requestId, reason);
    const QString url = m_db.isOpen() ? requestUrl(taskId, requestId).value_or(QString()) : QString();
    // A page that could not be read is worth a warning, not a plain line.
    m_logger.write(QtWarningMsg, QStringLiteral("%1 %2, %3:%4, %5:%6, %7:%8, %9")
                                     .arg(tr(outcome.pageKind), resultWord(false), tr("TaskID"),
                                          QString::number(taskId), tr("RequestID"), QString::number(requestId),
                                          tr("URL"), url, reason));
}

// A page is one unit of writes: its rows, its follow-up request and the statuses of the request
// and the task land together or not at all, so a kill can never leave a page Parsed with part
// of its rows, or Parsed without the request that continues its task. The statuses are written
// once more after the rows, so the last word of the unit is always the page's final status.
ParseDispatcher::Result ParseDispatcher::apply(const ParseOutcome& outcome, quint64 taskId, quint64 requestId,
                                               Result result)
{
    const int queued = m_requests.size();
    m_taskStatus.reset();
    Database::Transaction unit(m_db);
    Result applied = applyWrites(outcome, taskId, requestId, result);
    if (applied.endsTask)
        setTaskStatus(taskId, Status::Finished);
    if (applied.requestStatus)
        m_db.updateRequestStatus(requestId, *applied.requestStatus);
    if (m_taskStatus)
        m_db.updateTaskStatus(taskId, *m_taskStatus);
    if (!unit.isOpen() || unit.commit())
        return applied;

    // Nothing of the page was stored: the follow-ups whose rows were undone are not downloaded,
    // and the page, still Parsing, ends Parse Failed in the download's tail.
    m_requests.dropNewest(queued);
    m_logger.write(QtWarningMsg, QStringLiteral("%1 %2, %3:%4, %5:%6")
                                     .arg(tr(outcome.pageKind), resultWord(false), tr("TaskID"),
                                          QString::number(taskId), tr("RequestID"), QString::number(requestId)));
    Result undone = result;
    undone.requestStatus = Status::Parsing;
    return undone;
}

ParseDispatcher::Result ParseDispatcher::applyWrites(const ParseOutcome& outcome, quint64 taskId, quint64 requestId,
                                                     Result result)
{
    if (outcome.state == PageState::SignIn && m_signInPausesTask) {
        // The log says what the storefront showed; the engine pauses the task.
        logFailedPage(outcome, taskId, requestId);
        m_wallsInRow.remove(taskId);
        result.signIn = true;
        return result;
    }
    if (outcome.state == PageState::Captcha || outcome.state == PageState::SignIn) {
        const int walls = ++m_wallsInRow[taskId];
        if (walls < m_wallsBeforeFailure) {
            // The page goes back to the queue; the log says what the storefront showed. The task
            // keeps its status: a Pending task would be started afresh by the next start.
            logFailedPage(outcome, taskId, requestId);
            setRequestStatus(requestId, Status::Pending, result);
            result.wall = true;
            return result;
        }
        m_wallsInRow.remove(taskId);
    } else if (outcome.state == PageState::Ok) {
        m_wallsInRow.remove(taskId);
    }
    if (outcome.state != PageState::Ok) {
        endFailedPage(outcome, taskId, requestId, result);
        return result;
    }
    if (outcome.ratingCounts && !m_db.saveItem(*outcome.ratingCounts))
        m_notifier.warning(tr("Create reviews count failed!"));
    if (outcome.jump) {
        if (!createRequest(*outcome.jump)) {
            // A lost jump would leave the task open for ever: say so (once; the queue may have).
            log(QStringLiteral("%1 %2, %3:%4")
                    .arg(tr("Save request"), resultWord(false), tr("URL"), outcome.jump->url));
            if (!m_requests.failureShown())
                warnTask(taskId, tr("create request failed"));
        }
        setStatuses(outcome.before, taskId, requestId, result);
        return result;
    }

    noteDelivery(outcome, taskId);
    result.deliveryLine = outcome.deliveryLine;
    setStatuses(outcome.before, taskId, requestId, result);
    if (!outcome.notice.isEmpty())
        m_notifier.message(Notifier::Icon::Information, Notifier::tr("Warning"), outcome.notice);
    if (outcome.recordsEntry != Entry::Count) {
        m_saver.queue(outcome.records);
        m_saver.on_parseFinished(outcome.recordsEntry);
    }
    setStatuses(outcome.after, taskId, requestId, result);

    if (outcome.followUp) {
        const bool created = createRequest(*outcome.followUp);
        log(QStringLiteral("%1 %2, %3:%4")
                .arg(tr("Save request"), resultWord(created), tr("URL"), outcome.followUp->url));
        if (!created && !m_requests.failureShown())
            warnTask(taskId, tr("create request failed"));
    }
    if (outcome.imagesFound) {
        for (const NewRequest& image : outcome.images) {
            if (!createRequest(image)) {
                if (!m_requests.failureShown())
                    warnTask(taskId, tr("create image request failed"));
                return result;
            }
        }
        result.pendingImages = qint32(outcome.images.size());
        if (outcome.images.isEmpty())
            log(QStringLiteral("%1 %2, %3:%4, %5")
                    .arg(tr("Parse images page"), resultWord(true), tr("TaskID"), QString::number(taskId),
                         tr("no image found")));
    }
    if (outcome.requestAtEnd != ParseOutcome::kKeep)
        setRequestStatus(requestId, outcome.requestAtEnd, result);
    result.endsTask = outcome.endsTask;
    return result;
}

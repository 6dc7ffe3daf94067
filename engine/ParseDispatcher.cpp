#include "engine/ParseDispatcher.h"

#include "engine/EngineWords.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/RequestQueue.h"
#include "engine/StatusBook.h"
#include "logging/Logger.h"
#include "parsers/Toolkit.h"
#include "parsers/WarmUp.h"
#include "records/Clock.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cstring>
#include <memory>

using parsers::PageState;

namespace {

// The page as our own copy: the chain and the window go on while the worker parses, and the
// engine's download buffer must not be able to change under it.
QByteArray pageCopy(const char* buffer)
{
    return buffer ? QByteArray(buffer, int(std::strlen(buffer))) : QByteArray();
}

} // namespace

ParseDispatcher::ParseDispatcher(Database& database, Notifier& notifier, Logger& logger, const Settings& settings,
                                 const Sites& sites, RequestQueue& requests, StatusBook* statuses, QObject* parent)
    : QObject(parent), m_db(database), m_notifier(notifier), m_logger(logger), m_settings(settings), m_sites(sites),
      m_requests(requests), m_saver(database, notifier, logger),
      m_ownStatuses(statuses ? nullptr : std::make_unique<StatusBook>(database, logger)),
      m_statuses(statuses ? *statuses : *m_ownStatuses), m_pool(new QThreadPool)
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

void ParseDispatcher::parsePage(quint64 taskId, quint64 requestId, uint entry, const char* buffer,
                                quint32 downloadedPages, Done done)
{
    Result result;
    if (entry >= Entry::Count) {
        done(result); // not a page kind: the download tail marks it Parse Failed
        return;
    }
    const QByteArray page = pageCopy(buffer);
    // An image page is marked by its outcome alone; every other page is Parsing from here on.
    if (entry != Entry::Images) {
        // Both statuses in one commit.
        Database::Transaction unit(m_db);
        setTaskStatus(taskId, Status::Parsing);
        setRequestStatus(requestId, Status::Parsing);
        unit.commit();
    }
    const std::optional<ParseInput> input = readInput(taskId, requestId, entry, page, downloadedPages);
    if (!input) {
        done(result);
        return;
    }
    runParse(*input, taskId, requestId, result, std::move(done));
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

// The parse is a pure function of its input, so it runs on a worker thread; the GUI thread goes
// on with its events and applies the outcome itself when the worker's finished signal arrives.
void ParseDispatcher::runParse(const ParseInput& input, quint64 taskId, quint64 requestId, Result result, Done done)
{
    parsers::ensureLibxmlInitialised(); // once, on this thread, before any worker uses libxml2
    auto* watcher = new QFutureWatcher<ParseOutcome>(this);
    auto* limit = new QTimer(watcher);
    limit->setSingleShot(true);
    // A page given up at the limit stays with its worker until the parse ends; its outcome is
    // dropped then.
    auto givenUp = std::make_shared<bool>(false);
    connect(limit, &QTimer::timeout, this, [this, taskId, requestId, result, done, givenUp]() mutable {
        *givenUp = true;
        giveUp(taskId, requestId);
        done(result);
    });
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, limit, taskId, requestId, result, done, givenUp] {
                watcher->deleteLater();
                if (*givenUp)
                    return;
                limit->stop();
                const ParseOutcome outcome = watcher->result();
                if (m_parsedObserver)
                    m_parsedObserver(requestId);
                // Stopped while the worker parsed: the page is discarded like any stopped request,
                // so no rows, follow-up or status of the page's own undo the stop.
                if (engine::isStopped(m_statuses.requestStatus(requestId).value_or(Status::Parsing))) {
                    discard(taskId, requestId);
                    done(result);
                    return;
                }
                done(apply(outcome, taskId, requestId, result));
            });
    const ParseFunction parse = m_parse;
    watcher->setFuture(QtConcurrent::run(m_pool, [parse, input] { return parse(input); }));
    limit->start(m_parseTimeoutMs);
}

void ParseDispatcher::discard(quint64 taskId, quint64 requestId)
{
    m_logger.write(QtInfoMsg,
                   QStringLiteral("%1 %2, %3:%4, %5:%6, %7")
                       .arg(tr("Parse page"), resultWord(false), tr("TaskID"), QString::number(taskId), tr("RequestID"),
                            QString::number(requestId), tr("stopped while it was parsed, discarded")));
}

void ParseDispatcher::giveUp(quint64 taskId, quint64 requestId)
{
    setTaskStatus(taskId, Status::ParseFailed);
    setRequestStatus(requestId, Status::ParseFailed);
    const QString url = m_db.isOpen() ? requestUrl(taskId, requestId).value_or(QString()) : QString();
    m_logger.write(QtWarningMsg, QStringLiteral("%1 %2, %3:%4, %5:%6, %7:%8, %9")
                                     .arg(tr("Parse page"), resultWord(false), tr("TaskID"), QString::number(taskId),
                                          tr("RequestID"), QString::number(requestId), tr("URL"), url,
                                          tr("still parsing after %1 ms, given up").arg(m_parseTimeoutMs)));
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

// A page that was read but held back part of what the storefront has: the rows it gave are kept,
// and the log and the request's failure reason say what is missing and why.
void ParseDispatcher::noteShortfall(const ParseOutcome& outcome, quint64 taskId, quint64 requestId)
{
    const QString reason = tr(outcome.shortfall);
    m_db.updateFailReason(requestId, reason);
    const QString url = m_db.isOpen() ? requestUrl(taskId, requestId).value_or(QString()) : QString();
    m_logger.write(QtWarningMsg,
                   QStringLiteral("%1 %2, %3:%4, %5:%6, %7:%8, %9")
                       .arg(tr(outcome.pageKind), resultWord(false), tr("TaskID"), QString::number(taskId),
                            tr("RequestID"), QString::number(requestId), tr("URL"), url, reason));
}

// ---- applying an outcome ----

void ParseDispatcher::setRequestStatus(quint64 requestId, qint32 status)
{
    m_statuses.moveRequest(requestId, status);
}

void ParseDispatcher::setTaskStatus(quint64 taskId, qint32 status)
{
    m_statuses.moveTask(taskId, status);
}

void ParseDispatcher::setStatuses(const ParseOutcome::Statuses& statuses, quint64 taskId, quint64 requestId)
{
    if (statuses.task != ParseOutcome::kKeep)
        setTaskStatus(taskId, statuses.task);
    if (statuses.request != ParseOutcome::kKeep)
        setRequestStatus(requestId, statuses.request);
}

bool ParseDispatcher::createRequest(const NewRequest& request)
{
    return m_requests.createRequest(request.url, request.taskId, request.entry, request.inputStr);
}

void ParseDispatcher::endFailedPage(const ParseOutcome& outcome, quint64 taskId, quint64 requestId)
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
    setRequestStatus(requestId, Status::ParseFailed);
    logFailedPage(outcome, taskId, requestId);
}

void ParseDispatcher::logFailedPage(const ParseOutcome& outcome, quint64 taskId, quint64 requestId)
{
    const QString reason = outcome.state == PageState::Captcha    ? tr("the storefront asked for a captcha")
                           : outcome.state == PageState::SignIn   ? tr("the storefront asked to sign in")
                           : outcome.state == PageState::NotFound ? tr("the page does not exist")
                           : outcome.state == PageState::Error    ? tr("the storefront answered an error page")
                                                                  : tr("no results on this page");
    m_db.updateFailReason(requestId, reason);
    const QString url = m_db.isOpen() ? requestUrl(taskId, requestId).value_or(QString()) : QString();
    // A page that could not be read is worth a warning, not a plain line.
    m_logger.write(QtWarningMsg,
                   QStringLiteral("%1 %2, %3:%4, %5:%6, %7:%8, %9")
                       .arg(tr(outcome.pageKind), resultWord(false), tr("TaskID"), QString::number(taskId),
                            tr("RequestID"), QString::number(requestId), tr("URL"), url, reason));
}

// A page is one unit of writes: its rows, its follow-up request and the statuses of the request
// and the task land together or not at all, so a kill can never leave a page Parsed with part
// of its rows, or Parsed without the request that continues its task.
ParseDispatcher::Result ParseDispatcher::apply(const ParseOutcome& outcome, quint64 taskId, quint64 requestId,
                                               Result result)
{
    const int queued = m_requests.size();
    Database::Transaction unit(m_db);
    Result applied = applyWrites(outcome, taskId, requestId, result);
    if (applied.endsTask)
        setTaskStatus(taskId, Status::Finished);
    if (!unit.isOpen() || unit.commit())
        return applied;

    // Nothing of the page was stored: the follow-ups whose rows were undone are not downloaded,
    // and the page, still Parsing, ends Parse Failed in the download's tail.
    m_requests.dropNewest(queued);
    m_logger.write(QtWarningMsg, QStringLiteral("%1 %2, %3:%4, %5:%6")
                                     .arg(tr(outcome.pageKind), resultWord(false), tr("TaskID"),
                                          QString::number(taskId), tr("RequestID"), QString::number(requestId)));
    return result;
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
    if (outcome.state == PageState::Error) {
        logFailedPage(outcome, taskId, requestId);
        result.errorPage = true;
        return result;
    }
    if (outcome.state == PageState::Captcha || outcome.state == PageState::SignIn) {
        const int walls = ++m_wallsInRow[taskId];
        if (walls < m_wallsBeforeFailure) {
            // The page goes back to the queue; the log says what the storefront showed. The task
            // keeps its status: a Pending task would be started afresh by the next start.
            logFailedPage(outcome, taskId, requestId);
            setRequestStatus(requestId, Status::Pending);
            result.wall = true;
            return result;
        }
        m_wallsInRow.remove(taskId);
    } else if (outcome.state == PageState::Ok) {
        m_wallsInRow.remove(taskId);
    }
    if (outcome.state != PageState::Ok) {
        endFailedPage(outcome, taskId, requestId);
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
        setStatuses(outcome.before, taskId, requestId);
        return result;
    }

    noteDelivery(outcome, taskId);
    result.deliveryLine = outcome.deliveryLine;
    setStatuses(outcome.before, taskId, requestId);
    if (!outcome.notice.isEmpty()) {
        // Said in the log too: a crawl left to run overnight leaves nothing else behind.
        log(outcome.notice);
        m_notifier.message(Notifier::Icon::Information, Notifier::tr("Information"), outcome.notice);
    }
    if (outcome.recordsEntry != Entry::Count) {
        m_saver.queue(outcome.records);
        m_saver.on_parseFinished(outcome.recordsEntry);
        result.savedEntry = outcome.recordsEntry;
    }
    setStatuses(outcome.after, taskId, requestId);
    if (outcome.shortfall)
        noteShortfall(outcome, taskId, requestId);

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
        setRequestStatus(requestId, outcome.requestAtEnd);
    result.endsTask = outcome.endsTask;
    return result;
}

#include "engine/ParseDispatcher.h"

#include "engine/EngineWords.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/PageWriter.h"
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
    // A unit still being written finishes first; its effects are not played back.
    m_writer.reset();
    // The warm-up reads nothing of ours, but it is short and nothing should outlive the engine.
    m_warmUp.waitForFinished();
    // A parse that was given up may still be running; it holds its own copies of everything it
    // reads, so its pool is left to it rather than waited for.
    if (m_pool->waitForDone(0))
        delete m_pool;
}

void ParseDispatcher::setSavesOffThread(bool on)
{
    if (on && !m_writer)
        m_writer = std::make_unique<PageWriter>();
    else if (!on)
        m_writer.reset();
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
    const auto parse = [this, taskId, requestId, entry, page, downloadedPages, result, done] {
        const std::optional<ParseInput> input = readInput(taskId, requestId, entry, page, downloadedPages);
        if (!input) {
            done(result);
            return;
        }
        runParse(*input, taskId, requestId, result, done);
    };
    // An image page is marked by its outcome alone; every other page is Parsing from here on.
    if (entry != Entry::Images)
        markParsing(taskId, requestId, parse);
    else
        parse();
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
                finishPage(outcome, taskId, requestId, result, done);
            });
    const ParseFunction parse = m_parse;
    watcher->setFuture(QtConcurrent::run(m_pool, [parse, input] { return parse(input); }));
    limit->start(m_parseTimeoutMs);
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

void ParseDispatcher::setRequestStatus(quint64 requestId, qint32 status)
{
    m_statuses.moveRequest(requestId, status);
}

void ParseDispatcher::setTaskStatus(quint64 taskId, qint32 status)
{
    m_statuses.moveTask(taskId, status);
}

#include "engine/RequestChain.h"

#include "engine/CoolDownRule.h"
#include "engine/EngineWords.h"
#include "engine/GuardedNetworkAccessManager.h"
#include "engine/IdentityRule.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/PauseRule.h"
#include "engine/RequestQueue.h"
#include "engine/RetryRule.h"
#include "engine/RouteRule.h"
#include "engine/StatusBook.h"
#include "logging/Logger.h"
#include "records/Clock.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <climits>

using engine::isStopped;
using engine::text;

RequestChain::RequestChain(Database& database, StatusBook& statuses, const Settings& settings, Logger& logger,
                           Notifier& notifier, RequestQueue& requests, QObject* parent)
    : QObject(parent), m_database(database), m_statuses(statuses), m_settings(settings), m_notifier(notifier),
      m_logger(logger), m_requests(requests), m_completion(database, statuses, logger),
      m_downloader(new Downloader(this)), m_loaderManager(new GuardedNetworkAccessManager(this)),
      m_pageLoader(new NoWindowPageLoader(this)), m_pause(std::make_unique<PauseRule>()),
      m_retry(std::make_unique<RetryRule>(*m_pause)), m_coolDown(new CoolDownRule(*m_pause, this)),
      m_identity(std::make_unique<IdentityRule>()), m_route(std::make_unique<RouteRule>())
{
    for (DownloadRuleKind kind : kDownloadRuleOrder)
        m_rules.push_back(rule(kind));
    updatePressInterval();
    // A page in a charset it cannot read is said in the day log.
    m_downloader->setLogger(&m_logger);
    connect(m_coolDown, &CoolDownRule::holdingChanged, this, [this](bool holding) {
        if (holding)
            emit wallMet(m_coolDown->resumesAt());
        else
            m_wallTaskId = 0;
        emit pausedChanged(holding);
        // The interval since the wall still applies.
        if (!holding)
            continueChainLater();
    });
    connect(m_pageLoader, &PageLoader::loaded, this, &RequestChain::onPageLoaded);
    connect(m_downloader, &Downloader::progress, this, &RequestChain::onProgress);
    connect(m_downloader, &Downloader::finished, this, &RequestChain::onReplyFinished);
    m_skipTimer.setSingleShot(true);
    connect(&m_skipTimer, &QTimer::timeout, this, [this] { on_startNextRequest(); });
    // The waits of the back-off and the interval are the least the storefront is given: never early.
    m_retryTimer.setTimerType(Qt::PreciseTimer);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &RequestChain::retryNow);
    // The interval is the least the storefront is given between two requests, and the pause after
    // a page its planned share of it.
    m_intervalTimer.setTimerType(Qt::PreciseTimer);
    m_intervalTimer.setSingleShot(true);
    connect(&m_intervalTimer, &QTimer::timeout, this, &RequestChain::startWhenIntervalPassed);
    m_pauseTimer.setTimerType(Qt::PreciseTimer);
    m_pauseTimer.setSingleShot(true);
    connect(&m_pauseTimer, &QTimer::timeout, this, &RequestChain::afterPause);
}

RequestChain::~RequestChain()
{
    m_skipTimer.stop();
    m_retryTimer.stop();
    m_intervalTimer.stop();
    m_pauseTimer.stop();
    delete m_downloader;
    delete m_pageLoader;
}

void RequestChain::setPageLoaderFactory(const PageLoaderFactory& factory)
{
    if (!factory || m_pageLoader->isActive())
        return;
    PageLoader* loader = factory(m_loaderManager, this);
    loader->takeSettings(*m_pageLoader);
    delete m_pageLoader;
    m_pageLoader = loader;
    connect(m_pageLoader, &PageLoader::loaded, this, &RequestChain::onPageLoaded);
}

void RequestChain::stopRequest(quint64 requestId)
{
    if (m_current && m_current->request_id == requestId)
        stopCurrentRequest();
}

// ---- the chain ----

DownloadRule* RequestChain::rule(DownloadRuleKind kind) const
{
    switch (kind) {
    case DownloadRuleKind::Pause:
        return m_pause.get();
    case DownloadRuleKind::Retry:
        return m_retry.get();
    case DownloadRuleKind::CoolDown:
        return m_coolDown;
    case DownloadRuleKind::Identity:
        return m_identity.get();
    case DownloadRuleKind::Route:
        return m_route.get();
    }
    return nullptr;
}

// The longest wait any rule asks for before the next request; nothing while one holds the queue.
std::optional<qint64> RequestChain::waitBeforeStart() const
{
    qint64 longest = 0;
    for (const DownloadRule* each : m_rules) {
        const std::optional<qint64> wait = each->waitBeforeStart();
        if (!wait)
            return std::nullopt;
        longest = qMax(longest, *wait);
    }
    return longest;
}

bool RequestChain::paused() const
{
    return m_coolDown->holding();
}

QDateTime RequestChain::resumesAt() const
{
    return m_coolDown->resumesAt();
}

void RequestChain::resumeNow()
{
    m_coolDown->resumeNow();
}

void RequestChain::clearWalls()
{
    m_coolDown->clearWalls();
}

bool RequestChain::on_startRequest()
{
    if (!waitBeforeStart())
        return false; // the rule that holds the queue starts it again
    // A step of the chain is pending (a request, its wait or its tail): it goes on by itself.
    if (m_current || m_intervalTimer.isActive() || m_skipTimer.isActive())
        return true;
    if (m_requests.isEmpty()) {
        emit queueChanged(0, m_downloadedRequestCount);
        m_running = false;
        return false;
    }
    m_running = true;
    startWhenIntervalPassed();
    return true;
}

// The next request starts once the rules let it: at once, or when the timer says so (the rules
// are asked again then, so the start is never early).
void RequestChain::startWhenIntervalPassed()
{
    const std::optional<qint64> wait = waitBeforeStart();
    if (!wait)
        return;
    if (*wait > 0) {
        m_intervalTimer.start(int(qMin<qint64>(*wait, INT_MAX)));
        return;
    }
    on_startNextRequest();
}

bool RequestChain::on_startNextRequest()
{
    if (m_coolDown->holding())
        return false;
    if (m_requests.isEmpty()) {
        emit queueChanged(0, m_downloadedRequestCount);
        m_running = false;
        return false;
    }
    m_current = m_requests.takeFirst();
    m_currentCounted = false;
    m_running = true;
    // What still waits, the request just taken no longer among it.
    emit queueChanged(m_requests.size(), m_downloadedRequestCount);
    // The stored row says what became of the request while it waited.
    const qint32 status = m_statuses.requestStatus(m_current->request_id).value_or(m_current->status);
    if (isStopped(status)) {
        const uint entry = m_current->entry;
        m_current.reset();
        emit skipped(entry);
        m_skipTimer.start(m_skipDelayMs);
        return false;
    }

    // A page downloaded before a restart whose parse had not ended is parsed again from its cache.
    if (status == Status::Downloaded || status == Status::Parsing)
        return parseCachedPage();

    m_database.updateRequestFigures(*m_current);
    m_statuses.moveRequest(m_current->request_id, Status::Downloading);
    m_statuses.moveTask(m_current->task_id, Status::Downloading);
    emit statusesChanged();
    if (m_beforeDownload) {
        // A stop while it is held must not remove the previous download's file.
        m_downloader->forgetFile();
        const quint64 id = m_current->request_id;
        QPointer<RequestChain> chain(this);
        if (m_beforeDownload(*m_current, [chain, id] {
                if (chain)
                    chain->sendHeldRequest(id);
            }))
            return true;
    }
    return downloader();
}

// A request held before it went out (the delivery place of its storefront) goes out now, unless
// it was stopped meanwhile.
void RequestChain::sendHeldRequest(quint64 requestId)
{
    // As a retry whose wait is over: out now, unless stopped meanwhile.
    if (m_current && m_current->request_id == requestId)
        retryNow();
}

// The current request goes out, as the rules shape it.
bool RequestChain::downloader()
{
    if (!m_current)
        return false;
    Outgoing out;
    out.url = QUrl(m_current->url, QUrl::TolerantMode);
    for (const DownloadRule* each : m_rules)
        each->prepare(out);
    const QString outfileName = m_requests.requestFilePath(m_current->url, m_current->input_str);
    m_downloader->forgetFile();
    if (!out.url.isValid()) {
        failCurrentRequest(text(QT_TRANSLATE_NOOP("Engine", "invalid URL")));
        return false;
    }
    if (!m_refusal.isEmpty()) {
        failCurrentRequest(m_refusal);
        return false;
    }
    // An image's folder was made with its request; resumed later, the request may name one that is
    // gone (a day's folder of an earlier day, or one the user removed).
    if (!outfileName.isEmpty() && Sites::isImageUrl(m_current->url))
        QDir().mkpath(QFileInfo(outfileName).absolutePath());
    if (!outfileName.isEmpty() && !m_downloader->openFile(outfileName)) {
        m_notifier.warning(text(QT_TRANSLATE_NOOP("Engine", "Open cache file failed!")));
        // The row stays Downloading and is resumed at the next start.
        letGo();
        continueChainLater();
        return false;
    }

    m_downloader->restartClock();
    emit requestStarted(m_current->task_id, m_current->request_id);

    if (out.pageLoader) {
        m_loaderManager->setAcceptLanguage(out.acceptLanguage);
        m_pageLoader->setUserAgent(out.userAgent);
        m_pageLoader->setHeaders(out.headers);
        loadWithPageLoader(out.url);
        return true;
    }
    m_downloader->get(out.request, Sites::isImageUrl(m_current->url));
    return true;
}

void RequestChain::onProgress(qint64 bytesReceived)
{
    if (!m_current)
        return;
    AS_REQUEST& request = *m_current;
    request.size = quint32(bytesReceived);
    DownloadCompletion::updateTiming(request, m_downloader->elapsedMs());
    // The first report of a request is written at once, later ones once a second; the completion
    // writes the final figures whatever was skipped here (each write is a commit of its own, and
    // each one lists the requests page again).
    const qint64 now = Clock::msecsSinceEpoch();
    if (request.request_id == m_progressRequest && now >= m_progressWrittenAt &&
        now - m_progressWrittenAt < kProgressWriteMs)
        return;
    m_progressRequest = request.request_id;
    m_progressWrittenAt = now;
    m_database.updateRequestFigures(request);
    // The size so far; the image counts as downloaded (1) only once the whole file is there, so one
    // cut short by the end of the program is never shown as a picture.
    if (Sites::isImageUrl(request.url))
        m_database.updateImage(request.request_id, 0, qint32(request.size));
    emit requestProgress(request.request_id, bytesReceived);
}

void RequestChain::onReplyFinished(const DownloadResult& result)
{
    if (!m_current)
        return;
    // Stopped or deleted by the user while it ran: nothing is recorded, retried or parsed.
    if (currentStopped()) {
        m_downloader->file().close();
        letGo();
        continueChainLater();
        return;
    }

    if (!result.ok()) {
        m_downloader->file().close();
        // The status the storefront answered with is kept, and the reason of the failure.
        m_current->status_code = quint32(qMax(0, result.code));
        // "HTTP n", or what went wrong ("the page arrived cut short", the network's words).
        const QString reason = result.reason();
        m_database.updateFailReason(m_current->request_id, reason);
        // A page that does not exist is not there the next time either.
        if (result.code == 404 || result.code == 410) {
            failCurrentRequest(text(QT_TRANSLATE_NOOP("Engine", "the page does not exist")));
            return;
        }
        // Nor does a page past the size limit grow smaller, or a redirect lead elsewhere.
        if (result.tooLarge || result.redirected) {
            failCurrentRequest(reason);
            return;
        }
        retryOrFail(reason, result);
        return;
    }

    AS_REQUEST& request = *m_current;
    // A try that failed before this one left its reason; the request has none now.
    if (request.retry_count > 0)
        m_database.updateFailReason(request.request_id, QString());
    const bool imageUrl = Sites::isImageUrl(request.url);
    if (imageUrl) {
        m_downloader->file().close();
        m_completion.finishImage(request, result);
        // A task whose image count was never set (a direct image URL) ends with its one image.
        bool last = true;
        if (m_pendingImageCount.contains(request.task_id)) {
            m_pendingImageCount[request.task_id] -= 1;
            last = m_pendingImageCount.value(request.task_id) == 0;
        }
        if (last)
            emit taskFinished(request.task_id, Status::Finished);
    } else if (m_completion.finishPage(request, result, m_downloader->elapsedMs(), m_downloader->file())) {
        handOn(request, Tail::Network);
        return;
    }
    finishReply(imageUrl);
}

// Tried again after the retry rule's wait while retries remain (a stop meanwhile ends the wait),
// else the request ends Download Failed with `reason`.
void RequestChain::retryOrFail(const QString& reason, const DownloadResult& result)
{
    if (!m_current)
        return;
    if (!m_completion.retry(*m_current, m_settings.maxRetryCounts())) {
        failCurrentRequest(reason);
        return;
    }
    m_retryTimer.start(int(qMin<qint64>(retryWait(result, m_current->retry_count), INT_MAX)));
}

void RequestChain::retryNow()
{
    if (!m_current)
        return;
    if (currentStopped()) {
        letGo();
        continueChainLater();
        return;
    }
    downloader();
}

// The longest wait any rule asks for before a failed download is tried again.
qint64 RequestChain::retryWait(const DownloadResult& result, int retry) const
{
    qint64 longest = 0;
    for (const DownloadRule* each : m_rules)
        longest = qMax(longest, each->retryWait(result, retry).value_or(0));
    return longest;
}

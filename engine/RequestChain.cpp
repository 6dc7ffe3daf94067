#include "engine/RequestChain.h"

#include "engine/GuardedNetworkAccessManager.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/RequestQueue.h"
#include "logging/Logger.h"
#include "records/Clock.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <climits>
#include <random>

namespace {
// The chain speaks in the engine's words. lupdate cannot see through this helper, so every text
// handed to it is marked with QT_TRANSLATE_NOOP("Engine", ...) where it is written.
QString engineText(const char* text)
{
    return QCoreApplication::translate("Engine", text);
}

bool isStopped(qint32 status)
{
    return status == Status::Canceled || status == Status::Deleted;
}
} // namespace

RequestChain::RequestChain(Database& database, const Settings& settings, Logger& logger, Notifier& notifier,
                           RequestQueue& requests, QObject* parent)
    : QObject(parent), m_database(database), m_settings(settings), m_notifier(notifier), m_logger(logger),
      m_requests(requests), m_completion(database, logger), m_downloader(new Downloader(this)),
      m_loaderManager(new GuardedNetworkAccessManager(this)),
      m_pageLoader(std::make_unique<PageLoader>(m_loaderManager))
{
    connect(m_downloader, &Downloader::progress, this, &RequestChain::onProgress);
    connect(m_downloader, &Downloader::finished, this, &RequestChain::onReplyFinished);
    m_skipTimer.setSingleShot(true);
    connect(&m_skipTimer, &QTimer::timeout, this, [this] { on_startNextRequest(); });
    // The waits of the back-off and the cool-down are the least the storefront is given: never early.
    m_coolDownTimer.setTimerType(Qt::PreciseTimer);
    m_retryTimer.setTimerType(Qt::PreciseTimer);
    m_coolDownTimer.setSingleShot(true);
    connect(&m_coolDownTimer, &QTimer::timeout, this, &RequestChain::resumeNow);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &RequestChain::retryNow);
}

RequestChain::~RequestChain()
{
    m_skipTimer.stop();
    m_retryTimer.stop();
    m_coolDownTimer.stop();
    delete m_downloader;
    m_pageLoader.reset();
}

void RequestChain::setNoDataTimeoutMs(int ms)
{
    m_downloader->setNoDataTimeoutMs(ms);
    m_pageLoader->setLateLimitMs(ms);
}

void RequestChain::setCurrentStatus(quint64 requestId, qint32 status)
{
    if (m_current && m_current->request_id == requestId)
        m_current->status = status;
}

void RequestChain::stopRequest(quint64 requestId, qint32 newStatus)
{
    if (m_current && m_current->request_id == requestId)
        stopCurrentRequest(newStatus);
}

// ---- the chain ----

bool RequestChain::on_startRequest()
{
    if (m_halted)
        return false; // the program is ending: no further download
    if (m_paused)
        return false; // the cool-down's end goes on with the queue
    if (m_requests.isEmpty()) {
        writeColumn(4, QT_TRANSLATE_NOOP("Engine", "Pending Requests"), 0);
        m_running = false;
        return false;
    }
    m_running = true;
    const qint64 earliest = m_lastReplyTime + intervalMs();
    for (qint64 now = Clock::msecsSinceEpoch(); now < earliest && !m_halted; now = Clock::msecsSinceEpoch())
        waitMs(qMin<qint64>(100, earliest - now));
    on_startNextRequest();
    return true;
}

bool RequestChain::on_startNextRequest()
{
    if (m_halted)
        return false;
    if (m_paused)
        return false;
    if (m_requests.isEmpty()) {
        writeColumn(4, QT_TRANSLATE_NOOP("Engine", "Pending Requests"), 0);
        m_running = false;
        return false;
    }
    writeColumn(6, QT_TRANSLATE_NOOP("Engine", "Downloaded Requests"), m_downloadedRequestCount);
    writeColumn(4, QT_TRANSLATE_NOOP("Engine", "Pending Requests"), quint64(m_requests.size()));

    m_current = m_requests.takeFirst();
    m_running = true;
    if (isStopped(m_current->status)) {
        const uint entry = m_current->entry;
        m_current.reset();
        emit skipped(entry);
        m_skipTimer.start(m_skipDelayMs);
        return false;
    }

    // A page downloaded before a restart whose parse had not ended is parsed again from its cache.
    if (m_current->status == Status::Downloaded || m_current->status == Status::Parsing)
        return parseCachedPage();

    m_current->status = Status::Downloading;
    m_database.updateRequest(*m_current);
    m_database.updateTaskStatus(m_current->task_id, Status::Downloading);
    emit statusesChanged();

    const QString agent = chooseUserAgent();
    const QUrl url(m_current->url, QUrl::TolerantMode);
    const QString file = m_requests.requestFilePath(m_current->url, m_current->input_str);
    if (m_beforeDownload) {
        // A stop while it is held must not remove the previous download's file.
        m_downloader->forgetFile();
        const quint64 id = m_current->request_id;
        QPointer<RequestChain> chain(this);
        if (m_beforeDownload(*m_current, agent, [chain, id, url, file, agent] {
                if (chain)
                    chain->sendHeldRequest(id, url, file, agent);
            }))
            return true;
    }
    return downloader(url, file, m_headers, agent);
}

void RequestChain::sendHeldRequest(quint64 requestId, const QUrl& url, const QString& file, const QString& agent)
{
    if (m_halted || !m_current || m_current->request_id != requestId)
        return;
    if (isStopped(m_current->status)) {
        m_current.reset();
        continueChainLater();
        return;
    }
    downloader(url, file, m_headers, agent);
}

bool RequestChain::downloader(const QUrl& url, const QString& outfileName, const QVariantMap& headers,
                              const QString& userAgent)
{
    if (!m_current)
        return false;
    m_downloader->forgetFile();
    if (!url.isValid()) {
        failCurrentRequest(engineText(QT_TRANSLATE_NOOP("Engine", "invalid URL")));
        return false;
    }
    if (!outfileName.isEmpty() && !m_downloader->openFile(outfileName)) {
        m_notifier.warning(engineText(QT_TRANSLATE_NOOP("Engine", "Open cache file failed!")));
        // The row stays Downloading and is resumed at the next start.
        m_current.reset();
        continueChainLater();
        return false;
    }

    const QNetworkRequest request = Downloader::request(url, headers, userAgent);
    m_downloader->restartClock();
    if (m_requestsPageShowing && m_requestsPageShowing())
        writeColumn(5, QT_TRANSLATE_NOOP("Engine", "Current Request"), m_current->request_id);

    if (Sites::isBestsellerUrl(url.toString())) {
        // The web view asks in the same language as the downloader.
        m_loaderManager->setAcceptLanguage(headers.value(QStringLiteral("Accept-Language")).toString().toUtf8());
        // And as the same browser: the agent the downloader would have sent.
        m_pageLoader->setUserAgent(QString::fromUtf8(request.rawHeader("User-Agent")));
        loadWithPageLoader(url);
        return true;
    }
    m_downloader->get(request, Sites::isImageUrl(m_current->url));
    return true;
}

void RequestChain::loadWithPageLoader(const QUrl& url)
{
    m_completion.clearBuffer();
    const PageLoader::Loaded loaded = m_pageLoader->load(
        url, [this](qint64 ms) { waitMs(ms); },
        [this] { return m_halted || !m_current || isStopped(m_current->status); });
    switch (loaded.end) {
    case PageLoader::Loaded::End::NoWindow:
        failCurrentRequest(engineText(QT_TRANSLATE_NOOP("Engine", "no window to load the page in")));
        return;
    case PageLoader::Loaded::End::Empty:
        m_current->status_code = quint32(loaded.statusCode);
        failCurrentRequest(loaded.statusCode > 0
                               ? QStringLiteral("HTTP %1").arg(loaded.statusCode)
                               : engineText(QT_TRANSLATE_NOOP("Engine", "the page loader got no page")));
        return;
    case PageLoader::Loaded::End::Stopped:
        m_current.reset();
        continueChainLater();
        return;
    case PageLoader::Loaded::End::Page:
        break;
    }

    m_completion.finishLoadedPage(*m_current, loaded.html, loaded.statusCode, m_downloader->elapsedMs(),
                                  m_downloader->file());
    const quint64 taskId = m_current->task_id;
    handOn(*m_current);
    if (!m_current)
        return; // a wall: the cool-down goes on with the queue

    // As after a network page.
    countDownloadedPage(taskId);
    pauseAfterReply();
    failUnparsedPage();
    m_current.reset();
    // From the event loop, so that a run of such pages does not nest one call per page.
    QTimer::singleShot(0, this, [this] { on_startNextRequest(); });
}

bool RequestChain::parseCachedPage()
{
    const QString file = m_requests.requestFilePath(m_current->url, m_current->input_str);
    if (!m_completion.reloadPage(file)) {
        // The cache is gone after all: the page is fetched again.
        m_current->status = Status::Pending;
        m_current->progress = 0;
        m_database.updateRequest(*m_current);
        m_requests.prepend(*m_current);
        m_current.reset();
        continueChainLater();
        return false;
    }
    const quint64 taskId = m_current->task_id;
    handOn(*m_current);
    if (!m_current)
        return true; // a wall: the cool-down goes on with the queue
    countDownloadedPage(taskId);
    failUnparsedPage();
    m_current.reset();
    // No request went out: the next one waits only for the interval since the last reply.
    continueChainLater();
    return true;
}

void RequestChain::setLastRequestFile(const QString& path)
{
    m_lastRequestFile = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    bool ok = false;
    const qint64 stored = file.readAll().trimmed().toLongLong(&ok);
    // A time ahead of the clock (the clock was set back) would stall the queue.
    if (ok && stored > m_lastReplyTime)
        m_lastReplyTime = qMin(stored, Clock::msecsSinceEpoch());
}

// The interval between two requests holds across a restart.
void RequestChain::storeLastReplyTime()
{
    if (m_lastRequestFile.isEmpty())
        return;
    QSaveFile file(m_lastRequestFile);
    if (file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(m_lastReplyTime)) > 0)
        file.commit();
}

// The page goes to its parser; the outcome is applied before the emission returns.
void RequestChain::handOn(const AS_REQUEST& request)
{
    emit pageDownloaded(request.task_id, request.request_id, request.entry, m_completion.buffer());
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
    m_database.updateRequest(request);
    if (Sites::isImageUrl(request.url))
        m_database.updateImage(request.request_id, 1, qint32(request.size));
    emit requestsChanged();
}

void RequestChain::onReplyFinished(const DownloadResult& result)
{
    if (!m_current)
        return;
    // Stopped or deleted by the user while it ran: nothing is recorded, retried or parsed.
    if (isStopped(m_current->status)) {
        m_downloader->file().close();
        m_current.reset();
        continueChainLater();
        return;
    }

    if (!result.ok()) {
        m_downloader->file().close();
        // The status the storefront answered with is kept, and the reason of the failure.
        m_current->status_code = quint32(qMax(0, result.code));
        const QString reason = result.code > 0 ? QStringLiteral("HTTP %1").arg(result.code) : result.errorText;
        m_database.updateFailReason(m_current->request_id, reason);
        if (!m_completion.retry(*m_current, m_settings.maxRetryCounts())) {
            failCurrentRequest(reason);
            return;
        }
        // The storefront is given time before it is asked again (a stop meanwhile ends the wait).
        m_retryTimer.start(int(qMin<qint64>(retryDelayMs(result, m_current->retry_count), INT_MAX)));
        return;
    }

    AS_REQUEST& request = *m_current;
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
        handOn(request);
    }
    finishReply(imageUrl);
}

void RequestChain::retryNow()
{
    if (!m_current)
        return;
    if (isStopped(m_current->status)) {
        m_current.reset();
        continueChainLater();
        return;
    }
    const QString agent = chooseUserAgent();
    const QString file = m_requests.requestFilePath(m_current->url, m_current->input_str);
    downloader(QUrl(m_current->url, QUrl::TolerantMode), file, m_headers, agent);
}

// Seconds a server asks for in "Retry-After": a number, or a date (-1: none or unreadable).
qint64 RequestChain::retryAfterSeconds(const QByteArray& value)
{
    const QByteArray text = value.trimmed();
    if (text.isEmpty())
        return -1;
    bool number = false;
    const qint64 seconds = text.toLongLong(&number);
    if (number)
        return seconds < 0 ? -1 : seconds;
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(text).replace(QLatin1String(" GMT"), QString()),
                                             QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"));
    if (!date.isValid())
        return -1;
    date.setTimeSpec(Qt::UTC);
    return qMax<qint64>(0, (date.toMSecsSinceEpoch() - Clock::msecsSinceEpoch() + 999) / 1000);
}

// The wait before retry number `retry` (1 for the first), in seconds: what a 429 or 503 asks for
// with Retry-After (at most an hour); otherwise the request interval (at least one second),
// doubled on each further failure up to ten minutes.
qint64 RequestChain::retryWaitSeconds(int code, const QByteArray& retryAfter, int intervalSeconds, int retry)
{
    if (code == 429 || code == 503) {
        const qint64 asked = retryAfterSeconds(retryAfter);
        if (asked >= 0)
            return qMin<qint64>(asked, kRetryAfterCapSeconds);
    }
    qint64 seconds = qMax(1, intervalSeconds);
    for (int n = 1; n < retry && seconds < kBackOffCapSeconds; ++n)
        seconds *= 2;
    return qMin<qint64>(seconds, kBackOffCapSeconds);
}

qint64 RequestChain::retryDelayMs(const DownloadResult& result, int retry) const
{
    return retryWaitSeconds(result.code, result.retryAfter, m_requestsInterval, retry) * m_intervalUnitMs;
}

// ---- walls ----

void RequestChain::coolDown()
{
    if (!m_current)
        return;
    AS_REQUEST request = *m_current;
    // Pending and not yet downloaded, as far as a start after a kill is concerned.
    request.status = Status::Pending;
    request.progress = 0;
    m_database.updateRequest(request);
    m_requests.prepend(request);
    m_current.reset();
    m_lastReplyTime = Clock::msecsSinceEpoch();
    storeLastReplyTime();

    qint64 seconds = m_coolDownSeconds;
    for (int n = 0; n < m_wallsInRow && seconds < kCoolDownCapSeconds; ++n)
        seconds *= 2;
    seconds = qMin(seconds, kCoolDownCapSeconds);
    ++m_wallsInRow;
    const qint64 ms = seconds * m_intervalUnitMs;
    m_paused = true;
    m_resumesAt = Clock::now().addMSecs(ms);
    m_coolDownTimer.start(int(qMin<qint64>(ms, INT_MAX)));
    emit statusColumn(5, engineText(QT_TRANSLATE_NOOP("Engine", "Blocked by the storefront: resuming at %1"))
                             .arg(m_resumesAt.toString(QStringLiteral("hh:mm"))));
    emit pausedChanged(true);
}

void RequestChain::resumeNow()
{
    if (!m_paused)
        return;
    m_coolDownTimer.stop();
    m_paused = false;
    m_resumesAt = QDateTime();
    emit statusColumn(5, QString());
    emit pausedChanged(false);
    // The interval since the wall still applies.
    continueChainLater();
}

// ---- the tail of a download ----

// The tail of a completed network download: counts, pause, the parse verdict, the next request.
void RequestChain::finishReply(bool imageUrl)
{
    m_downloader->file().close();
    if (!m_current)
        return;
    countDownloadedPage(m_current->task_id);
    m_lastReplyTime = Clock::msecsSinceEpoch();
    storeLastReplyTime();
    pauseAfterReply();
    if (!imageUrl)
        failUnparsedPage();
    m_current.reset();
    on_startNextRequest();
}

void RequestChain::countDownloadedPage(quint64 taskId)
{
    m_downloadedPageCount[taskId] += 1;
    m_downloadedRequestCount += 1;
    emit statusColumn(5, QString());
    writeColumn(6, QT_TRANSLATE_NOOP("Engine", "Downloaded Requests"), m_downloadedRequestCount);
}

// The pause after a page: the request interval, half of it when nothing else is queued.
void RequestChain::pauseAfterReply()
{
    const int seconds = m_requestsInterval;
    const qint64 ms = qint64(m_requests.isEmpty() ? seconds / 2 : seconds) * m_intervalUnitMs;
    emit pausing(ms);
    waitMs(ms);
}

// A page whose parse did not end Parsed or Finished, and that was not stopped, is Parse Failed.
void RequestChain::failUnparsedPage()
{
    if (!m_current)
        return;
    const qint32 status = m_current->status;
    if (!isStopped(status) && status != Status::Parsed && status != Status::Finished) {
        m_current->status = Status::ParseFailed;
        m_database.updateRequestStatus(m_current->request_id, Status::ParseFailed);
        m_database.updateTaskStatus(m_current->task_id, Status::ParseFailed);
        emit taskFailed(m_current->task_id, Status::ParseFailed,
                        engineText(QT_TRANSLATE_NOOP("Engine", "the page could not be parsed")));
    }
}

// Ends the current request Download Failed and lets the chain go on after the usual pause.
void RequestChain::failCurrentRequest(const QString& reason)
{
    QFile& file = m_downloader->file();
    file.close();
    if (!m_current)
        return;
    AS_REQUEST& request = *m_current;
    request.status = Status::DownloadFailed;
    m_database.updateRequest(request);
    m_database.updateTaskStatus(request.task_id, Status::DownloadFailed);
    if (!reason.isEmpty())
        m_database.updateFailReason(request.request_id, reason);
    // The end of the attempts is said once, with why.
    m_logger.write(QtWarningMsg,
                   QStringLiteral("%1 %2, %3:%4, %5:%6, %7")
                       .arg(engineText(QT_TRANSLATE_NOOP("Engine", "Download")), resultWord(false),
                            engineText(QT_TRANSLATE_NOOP("Engine", "RequestID")), QString::number(request.request_id),
                            engineText(QT_TRANSLATE_NOOP("Engine", "StatusCode")), QString::number(request.status_code),
                            reason));
    if (request.entry == Entry::Questions && request.status_code == 404)
        m_logger.write(QtWarningMsg,
                       QStringLiteral("%1 %2, %3:%4, %5:%6, %7")
                           .arg(engineText(QT_TRANSLATE_NOOP("Engine", "Download")), resultWord(false),
                                engineText(QT_TRANSLATE_NOOP("Engine", "TaskID")), QString::number(request.task_id),
                                engineText(QT_TRANSLATE_NOOP("Engine", "URL")), request.url,
                                engineText(QT_TRANSLATE_NOOP(
                                    "Engine", "the storefront no longer serves questions pages for this product"))));
    if (Sites::isImageUrl(request.url)) {
        // No partial or error body is left behind as if it were the image.
        if (!file.fileName().isEmpty())
            QFile::remove(file.fileName());
        m_database.updateImage(request.request_id, Status::DownloadFailed, 0);
    } else if (request.progress != 100 && !file.fileName().isEmpty()) {
        QFile::remove(file.fileName());
    }
    const quint64 taskId = request.task_id;
    m_current.reset();
    emit requestsChanged();
    emit taskFailed(taskId, Status::DownloadFailed, reason);
    continueChainLater();
}

void RequestChain::stopCurrentRequest(qint32 newStatus)
{
    m_current->status = newStatus;
    if (m_retryTimer.isActive()) {
        // Stopped while it waited to be tried again: the chain goes on now.
        m_retryTimer.stop();
        QTimer::singleShot(0, this, &RequestChain::retryNow);
        return;
    }
    QFile& file = m_downloader->file();
    file.close();
    if (!file.fileName().isEmpty())
        QFile::remove(file.fileName());
    m_downloader->abort();
}

// The next step of the chain runs from the event loop: it waits for the interval since the last
// reply (on_startRequest) without nesting inside the step that ended.
void RequestChain::continueChainLater()
{
    QTimer::singleShot(0, this, [this] { on_startRequest(); });
}

void RequestChain::waitMs(qint64 ms)
{
    QElapsedTimer timer;
    timer.start();
    for (qint64 left = ms; left > 0 && !m_halted; left = ms - timer.elapsed()) {
        QEventLoop loop;
        QTimer::singleShot(int(qMin<qint64>(100, left)), &loop, &QEventLoop::quit);
        // Once the application was told to quit (SIGTERM, SIGINT, Quit), a new event loop returns
        // at once: without this the wait would spin at full speed to its end and the chain would
        // start one more download on the way out.
        if (loop.exec() != 0)
            m_halted = true;
    }
}

qint64 RequestChain::intervalMs() const
{
    return qint64(m_requestsInterval) * m_intervalUnitMs;
}

QString RequestChain::chooseUserAgent() const
{
    const QStringList& agents = m_userAgents;
    if (agents.isEmpty())
        return {}; // the network stack's own agent
    std::minstd_rand generator(quint32(Clock::secsSinceEpoch()));
    return agents.at(int(generator() % quint32(agents.size())));
}

void RequestChain::writeColumn(int column, const char* caption, quint64 value)
{
    emit statusColumn(column, QStringLiteral("%1: %2").arg(engineText(caption)).arg(value));
}

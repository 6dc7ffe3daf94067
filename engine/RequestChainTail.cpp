#include "engine/RequestChain.h"

#include "engine/CoolDownRule.h"
#include "engine/EngineWords.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/PauseRule.h"
#include "engine/RequestQueue.h"
#include "engine/StatusBook.h"
#include "logging/Logger.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <QTimer>

#include <climits>

using engine::isStopped;
using engine::text;

// The second half of the chain: what follows a download (the page handed on, its tail and pause,
// the verdicts and the ends of a request), and the storefront's walls.

namespace {
// Why the page loader gave a page up, in the engine's words.
QString loaderFailureText(PageLoader::Loaded::Failure failure)
{
    using Failure = PageLoader::Loaded::Failure;
    switch (failure) {
    case Failure::ScriptHung:
        return text(QT_TRANSLATE_NOOP("Engine", "the page's script did not finish"));
    case Failure::RendererGone:
        return text(QT_TRANSLATE_NOOP("Engine", "the page's render process ended"));
    case Failure::ProxyRefused:
        return text(QT_TRANSLATE_NOOP("Engine", "the proxy refused the user and password"));
    case Failure::ProxyNoPassword:
        return text(QT_TRANSLATE_NOOP("Engine", "the web engine cannot send a user and password to a SOCKS5 proxy"));
    case Failure::Refused:
        return text(QT_TRANSLATE_NOOP("Engine", "the page's address is not allowed"));
    case Failure::None:
        break;
    }
    return text(QT_TRANSLATE_NOOP("Engine", "the page loader got no page"));
}
} // namespace

void RequestChain::loadWithPageLoader(const QUrl& url)
{
    m_completion.clearBuffer();
    m_pageLoader->load(url);
}

void RequestChain::onPageLoaded(const PageLoader::Loaded& loaded)
{
    if (!m_current)
        return;
    switch (loaded.end) {
    case PageLoader::Loaded::End::NoWindow:
        failCurrentRequest(text(QT_TRANSLATE_NOOP("Engine", "no window to load the page in")));
        return;
    case PageLoader::Loaded::End::Empty:
        if (currentStopped())
            break; // stopped as the load ended: discarded below
        m_current->status_code = quint32(loaded.statusCode);
        if (loaded.statusCode >= 500) {
            retryServerError(loaded.statusCode);
            return;
        }
        failCurrentRequest(loaded.statusCode > 0 ? QStringLiteral("HTTP %1").arg(loaded.statusCode)
                                                 : text(QT_TRANSLATE_NOOP("Engine", "the page loader got no page")));
        return;
    case PageLoader::Loaded::End::Failed:
        if (currentStopped())
            break;
        failCurrentRequest(loaderFailureText(loaded.failure));
        return;
    case PageLoader::Loaded::End::Stopped:
    case PageLoader::Loaded::End::Page:
        break;
    }
    if (loaded.end != PageLoader::Loaded::End::Page || currentStopped()) {
        letGo();
        continueChainLater();
        return;
    }
    // A page the storefront answered with a server error is its error page, as over the network.
    if (loaded.statusCode >= 500) {
        m_current->status_code = quint32(loaded.statusCode);
        retryServerError(loaded.statusCode);
        return;
    }
    // An error page of a status the web engine does not name goes through the same retry step.
    if (loaded.httpError) {
        m_current->status_code = 0;
        retryAnswered(text(QT_TRANSLATE_NOOP("Engine", "the storefront answered an error page")), 0);
        return;
    }
    m_completion.finishLoadedPage(*m_current, loaded.html, loaded.statusCode, m_downloader->elapsedMs(),
                                  m_downloader->file());
    handOn(*m_current, Tail::Loader);
}

bool RequestChain::parseCachedPage()
{
    const QString file = m_requests.requestFilePath(m_current->url, m_current->input_str);
    if (!m_completion.reloadPage(file)) {
        // The cache is gone after all: the page is fetched again.
        m_current->progress = 0;
        m_database.updateRequestFigures(*m_current);
        m_statuses.moveRequest(m_current->request_id, Status::Pending);
        m_requests.prepend(*m_current);
        m_current.reset();
        continueChainLater();
        return false;
    }
    handOn(*m_current, Tail::Cached);
    return true;
}

// The page goes to its parser; the chain goes on in pageParsed(), once the outcome is applied.
void RequestChain::handOn(const AS_REQUEST& request, Tail tail)
{
    m_tail = tail;
    m_awaitingParse = true;
    emit pageDownloaded(request.task_id, request.request_id, request.entry, m_completion.buffer());
}

void RequestChain::pageParsed()
{
    if (!m_awaitingParse)
        return;
    m_awaitingParse = false;
    if (!m_current)
        return; // a wall: the cool-down goes on with the queue
    switch (m_tail) {
    case Tail::Network:
        finishReply(false);
        return;
    case Tail::Loader:
        // As after a network page, but the time of the last reply stays.
        countDownloadedPage(m_current->task_id);
        m_verdictAfterPause = true;
        pauseAfterReply();
        return;
    case Tail::Cached:
        countDownloadedPage(m_current->task_id);
        failUnparsedPage();
        letGo();
        // No request went out: the next one waits only for the interval since the last reply.
        continueChainLater();
        return;
    }
}

// ---- walls ----

// The storefront answered an error page: as a failed download, the page is asked for again after
// the retry wait while retries remain, then the request ends Download Failed with the reason. The
// walls' counters and cool-down are for captchas and sign-in pages.
void RequestChain::retryServerError(int statusCode)
{
    retryAnswered(QStringLiteral("HTTP %1").arg(statusCode), statusCode);
}

// The storefront answered, but with a failure: its reason kept, the interval counted from now,
// tried again within the retry rule or ended.
void RequestChain::retryAnswered(const QString& reason, int statusCode)
{
    m_database.updateFailReason(m_current->request_id, reason);
    m_pause->replied();
    DownloadResult answered;
    answered.code = statusCode;
    retryOrFail(reason, answered);
}

void RequestChain::retryErrorPage()
{
    if (!m_current)
        return;
    m_awaitingParse = false; // this tail replaces the page's
    m_downloader->file().close();
    countDownloadedPage(m_current->task_id);
    retryAnswered(text(QT_TRANSLATE_NOOP("Engine", "the storefront answered an error page")),
                  int(m_current->status_code));
}

void RequestChain::coolDown()
{
    if (!m_current)
        return;
    AS_REQUEST request = *m_current;
    // Pending and not yet downloaded, as far as a start after a kill is concerned.
    request.progress = 0;
    m_database.updateRequestFigures(request);
    m_statuses.moveRequest(request.request_id, Status::Pending);
    m_requests.prepend(request);
    m_current.reset();
    m_pause->replied();
    m_wallTaskId = request.task_id;
    m_coolDown->meetWall();
}

// ---- the tail of a download ----

// The tail of a completed network download: counts, pause, the parse verdict, the next request.
void RequestChain::finishReply(bool imageUrl)
{
    m_downloader->file().close();
    if (!m_current)
        return;
    countDownloadedPage(m_current->task_id);
    m_pause->replied();
    m_verdictAfterPause = !imageUrl; // an image is not parsed
    pauseAfterReply();
}

void RequestChain::countDownloadedPage(quint64 taskId)
{
    m_downloadedPageCount[taskId] += 1;
    m_downloadedRequestCount += 1;
    m_currentCounted = true;
    emit requestDownloaded(m_current ? m_current->request_id : 0, m_downloadedRequestCount);
}

// The pause after a page: the request interval, half of it when nothing else is queued.
void RequestChain::pauseAfterReply()
{
    const qint64 ms = m_pause->pauseAfterPage(m_requests.isEmpty());
    // Started first, so that whoever hears of the pause can ask how long it has left.
    m_pauseTimer.start(int(qMin<qint64>(ms, INT_MAX)));
    emit pausing(ms);
}

// The end of the pause: the page's parse verdict, and the next request.
void RequestChain::afterPause()
{
    if (m_verdictAfterPause)
        failUnparsedPage();
    letGo();
    on_startNextRequest();
}

// A page whose parse did not end Parsed or Finished, and that was not stopped, is Parse Failed.
void RequestChain::failUnparsedPage()
{
    if (!m_current)
        return;
    const std::optional<qint32> status = m_statuses.requestStatus(m_current->request_id);
    if (status && !isStopped(*status) && *status != Status::Parsed && *status != Status::Finished) {
        m_statuses.moveRequest(m_current->request_id, Status::ParseFailed);
        m_statuses.moveTask(m_current->task_id, Status::ParseFailed);
        emit taskFailed(m_current->task_id, Status::ParseFailed,
                        text(QT_TRANSLATE_NOOP("Engine", "the page could not be parsed")));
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
    m_database.updateRequestFigures(request);
    m_statuses.moveRequest(request.request_id, Status::DownloadFailed);
    m_statuses.moveTask(request.task_id, Status::DownloadFailed);
    if (!reason.isEmpty())
        m_database.updateFailReason(request.request_id, reason);
    // The end of the attempts is said once, with why.
    m_logger.write(QtWarningMsg,
                   QStringLiteral("%1 %2, %3:%4, %5:%6, %7")
                       .arg(text(QT_TRANSLATE_NOOP("Engine", "Download")), resultWord(false),
                            text(QT_TRANSLATE_NOOP("Engine", "RequestID")), QString::number(request.request_id),
                            text(QT_TRANSLATE_NOOP("Engine", "StatusCode")), QString::number(request.status_code),
                            reason));
    if (request.entry == Entry::Questions && request.status_code == 404)
        m_logger.write(QtWarningMsg,
                       QStringLiteral("%1 %2, %3:%4, %5:%6, %7")
                           .arg(text(QT_TRANSLATE_NOOP("Engine", "Download")), resultWord(false),
                                text(QT_TRANSLATE_NOOP("Engine", "TaskID")), QString::number(request.task_id),
                                text(QT_TRANSLATE_NOOP("Engine", "URL")), request.url,
                                text(QT_TRANSLATE_NOOP(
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
    // The request went out: the next one waits the interval from now, as after any reply.
    m_pause->replied();
    letGo(reason);
    emit taskFailed(taskId, Status::DownloadFailed, reason);
    continueChainLater();
}

void RequestChain::stopCurrentRequest()
{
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
    // A page the web view still scrolls is not parsed: its load ends now.
    m_pageLoader->stop();
}

// The next step of the chain runs from the event loop: it waits for the interval since the last
// reply (on_startRequest) without nesting inside the step that ended.
void RequestChain::continueChainLater()
{
    QTimer::singleShot(0, this, [this] { on_startRequest(); });
}

bool RequestChain::currentStopped() const
{
    return m_current && isStopped(m_statuses.requestStatus(m_current->request_id).value_or(Status::Pending));
}

std::optional<AS_REQUEST> RequestChain::current() const
{
    std::optional<AS_REQUEST> request = m_current;
    if (request)
        request->status = m_statuses.requestStatus(request->request_id).value_or(request->status);
    return request;
}

// The chain is done with the current request: it says so, with the status the row was left in.
void RequestChain::letGo(const QString& reason)
{
    if (!m_current)
        return;
    const AS_REQUEST request = *m_current;
    m_current.reset();
    emit requestEnded(request.task_id, request.request_id,
                      m_statuses.requestStatus(request.request_id).value_or(request.status), reason);
}

#pragma once

#include "engine/DownloadCompletion.h"
#include "engine/DownloadRule.h"
#include "engine/Downloader.h"
#include "engine/PageLoader.h"
#include "records/Records.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CoolDownRule;
class Database;
class IdentityRule;
class PauseRule;
class RetryRule;
class RouteRule;
class GuardedNetworkAccessManager;
class Logger;
class Notifier;
class RequestQueue;
class Settings;
class StatusBook;

// The chain of downloads: one request at a time taken off the queue, downloaded through the
// network or the page loader, completed (retry, decode, cache or image file), handed on to be
// parsed, and followed by the pause before the next one. It keeps what the chain changes: the
// current request, the counts of downloaded pages and requests, and the images a task waits for.
// Every wait is a timer and every step runs from the event loop (a reply, a timer, the end of the
// page loader or of the parse): no call waits inside itself, so nothing the window does while a
// step is pending (a modal box among them) holds the chain.
class RequestChain : public QObject
{
    Q_OBJECT

public:
    RequestChain(Database& database, StatusBook& statuses, const Settings& settings, Logger& logger, Notifier& notifier,
                 RequestQueue& requests, QObject* parent = nullptr);
    ~RequestChain() override;

    GuardedNetworkAccessManager* networkManager() const { return m_downloader->manager(); }
    GuardedNetworkAccessManager* loaderManager() const { return m_loaderManager; }
    void setIntervalUnitMs(int ms);
    void setSkipDelayMs(int ms) { m_skipDelayMs = qMax(0, ms); }
    // The page loader's web view comes from the program's wiring (none: a page that needs it fails,
    // there being no window to load it in).
    void setPageLoaderFactory(const PageLoaderFactory& factory);
    void setLoaderStepMs(int ms) { m_pageLoader->setStepMs(ms); }
    void setLoaderSteps(int steps) { m_pageLoader->setSteps(steps); }
    void setLoaderDeadlineMs(int ms) { m_pageLoader->setDeadlineMs(ms); }
    void setNoDataTimeoutMs(int ms);
    void setDownloadLimits(qint64 maxBodyBytes, int deadlineMs);
    // Where the time of the last reply is kept between runs (read now, written after each reply).
    void setLastRequestFile(const QString& path);
    // Asked before a request goes out (not before a retry): true when it holds the request back
    // and will call `proceed` once, from the event loop, to send it (the delivery place).
    using BeforeDownload = std::function<bool(const AS_REQUEST& request, std::function<void()> proceed)>;
    void setBeforeDownload(BeforeDownload hook) { m_beforeDownload = std::move(hook); }

    bool on_startRequest();
    bool on_startNextRequest();
    // The parse of the page handed on with pageDownloaded has been applied: the chain goes on
    // with the page's tail (unless a wall took the request back to the queue).
    void pageParsed();

    bool running() const { return m_running; }

    // ---- the storefront's walls ----
    // The current request met a wall: it goes back to the front of the queue and the whole queue
    // waits for the cool-down, doubled on each wall in a row (capped).
    void coolDown();
    // A page parsed: the next wall waits the first cool-down again.
    void clearWalls();
    bool paused() const;
    QDateTime resumesAt() const;
    // Ends the cool-down now and goes on with the queue.
    void resumeNow();
    // The first cool-down, in "seconds" of the interval unit (600; capped at 7200).
    void setWallCoolDownSeconds(int seconds);
    // The pause between requests (seconds of the interval unit), the headers of every download
    // and the user agents it picks from; the engine hands them in as the settings change.
    void setRequestsInterval(int seconds);
    // While not empty, no request goes out: each one ends Download Failed with this reason.
    void setRefusal(const QString& reason) { m_refusal = reason; }
    void setHeaders(const QVariantMap& headers);
    void setUserAgents(const QStringList& agents);
    // Whether a URL is on one of the storefronts: a pasted Cookie or Authorization goes there only.
    void setStorefrontTest(std::function<bool(const QUrl&)> test);
    int wallCoolDownSeconds() const;
    // The request being handled, with its stored status.
    std::optional<AS_REQUEST> current() const;
    // The current page was the storefront's error page: retried after the retry wait, or failed.
    void retryErrorPage();
    // Tried again within the retry rule, or ended Download Failed with `reason`.
    void retryOrFail(const QString& reason, const DownloadResult& result);
    // The page loader's page came with a 5xx status.
    void retryServerError(int statusCode);
    void retryAnswered(const QString& reason, int statusCode);
    // The user stopped or deleted a request (its row says so already): when it is the current
    // one, its download ends.
    void stopRequest(quint64 requestId);

    quint64 downloadedRequestCount() const { return m_downloadedRequestCount; }
    // How long until the next request may go out: the longest of the waits running (the pause
    // after a page, the interval, a retry's back-off, the skip of a stopped request, a wall's
    // cool-down); -1 when none runs.
    qint64 msUntilNextDownload() const;
    qint64 requestIntervalMs() const;
    // The task whose page went back to the queue at a wall and waits out its cool-down (0: none).
    quint64 wallTaskId() const;
    // The page of the task being worked on: its downloaded pages, and the current request while
    // it is not yet counted (downloading or parsing).
    quint32 pageInHand(quint64 taskId) const;
    quint32 downloadedPageCount(quint64 taskId) const { return m_downloadedPageCount.value(taskId, 0); }
    void resetPageCount(quint64 taskId) { m_downloadedPageCount[taskId] = 0; }
    void setPageCount(quint64 taskId, quint32 count) { m_downloadedPageCount[taskId] = count; }
    qint32 pendingImageCount(quint64 taskId) const { return m_pendingImageCount.value(taskId, 0); }
    void setPendingImageCount(quint64 taskId, qint32 count) { m_pendingImageCount[taskId] = count; }

signals:
    // A page is downloaded; the chain waits for pageParsed() before it goes on.
    void pageDownloaded(quint64 taskID, quint64 requestID, uint entry, const char* buffer);
    // A stopped request was taken off the queue: the save step of its kind runs.
    void skipped(uint entry);
    void taskFinished(quint64 taskID, int status);
    // A task ended Download Failed or Parse Failed (`reason`: why its request failed).
    void taskFailed(quint64 taskID, int status, const QString& reason);
    // The queue holds `pending` requests; `downloaded` were downloaded in this run.
    void queueChanged(int pending, quint64 downloaded);
    // A request goes out, reports how much of it came, was downloaded, and is let go of (with
    // the status its row was left in, and why it failed).
    void requestStarted(quint64 taskId, quint64 requestId);
    void requestProgress(quint64 requestId, qint64 bytesReceived);
    void requestDownloaded(quint64 requestId, quint64 downloaded);
    void requestEnded(quint64 taskId, quint64 requestId, int status, const QString& reason);
    // The storefront's wall: the queue holds until `resumesAt`.
    void wallMet(const QDateTime& resumesAt);
    // A request and its task took a new status (the download started).
    void statusesChanged();
    // The queue waits for a cool-down (true) or goes on (false).
    void pausedChanged(bool paused);
    // The pause after a page begins: `ms` until the next request may start.
    void pausing(qint64 ms);

private:
    DownloadRule* rule(DownloadRuleKind kind) const;
    std::optional<qint64> waitBeforeStart() const;
    qint64 retryWait(const DownloadResult& result, int retry) const;
    bool downloader();
    void loadWithPageLoader(const QUrl& url);
    void updatePressInterval();
    void onPageLoaded(const PageLoader::Loaded& loaded);
    // How the current page came: its tail differs (a page read from the cache makes no pause).
    enum class Tail
    {
        Network,
        Loader,
        Cached
    };
    void handOn(const AS_REQUEST& request, Tail tail);
    void sendHeldRequest(quint64 requestId);
    bool parseCachedPage();
    void onProgress(qint64 bytesReceived);
    void onReplyFinished(const DownloadResult& result);
    void retryNow();
    void finishReply(bool imageUrl);
    void countDownloadedPage(quint64 taskId);
    void pauseAfterReply();
    void afterPause();
    void startWhenIntervalPassed();
    void failUnparsedPage();
    void failCurrentRequest(const QString& reason = QString());
    void stopCurrentRequest();
    bool currentStopped() const;
    void continueChainLater();
    void letGo(const QString& reason = QString());

    Database& m_database;
    StatusBook& m_statuses;
    const Settings& m_settings;
    Notifier& m_notifier;
    Logger& m_logger;
    RequestQueue& m_requests;
    DownloadCompletion m_completion;
    Downloader* m_downloader;
    GuardedNetworkAccessManager* m_loaderManager;
    PageLoader* m_pageLoader;
    QString m_refusal;
    BeforeDownload m_beforeDownload;
    // The download rules, and the same in their order (kDownloadRuleOrder).
    std::unique_ptr<PauseRule> m_pause;
    std::unique_ptr<RetryRule> m_retry;
    CoolDownRule* m_coolDown;
    std::unique_ptr<IdentityRule> m_identity;
    std::unique_ptr<RouteRule> m_route;
    std::vector<const DownloadRule*> m_rules;
    int m_skipDelayMs = 1000;

    std::optional<AS_REQUEST> m_current;
    bool m_running = false;
    // The request whose download progress was written last, and when (ms since the epoch): a
    // download reports progress many times a second, and its row is written at most once a second.
    quint64 m_progressRequest = 0;
    qint64 m_progressWrittenAt = 0;
    static constexpr qint64 kProgressWriteMs = 1000;
    quint64 m_downloadedRequestCount = 0;
    quint64 m_wallTaskId = 0;
    bool m_currentCounted = false; // the current request's download is in the page counts
    QHash<quint64, quint32> m_downloadedPageCount;
    QHash<quint64, qint32> m_pendingImageCount;
    QTimer m_skipTimer;
    QTimer m_intervalTimer; // the interval since the last reply, before the next request
    QTimer m_pauseTimer;    // the pause after a page, before its verdict and the next request
    bool m_awaitingParse = false;
    Tail m_tail = Tail::Network;
    bool m_verdictAfterPause = false; // the paused page still gets its parse verdict
    QTimer m_retryTimer;
};

#pragma once

#include "engine/DownloadCompletion.h"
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

class Database;
class GuardedNetworkAccessManager;
class Logger;
class Notifier;
class RequestQueue;
class Settings;

// The chain of downloads: one request at a time taken off the queue, downloaded through the
// network or the page loader, completed (retry, decode, cache or image file), handed on to be
// parsed, and followed by the pause before the next one. It keeps what the chain changes: the
// current request, the counts of downloaded pages and requests, and the images a task waits for.
class RequestChain : public QObject
{
    Q_OBJECT

public:
    RequestChain(Database& database, const Settings& settings, Logger& logger, Notifier& notifier,
                 RequestQueue& requests, QObject* parent = nullptr);
    ~RequestChain() override;

    GuardedNetworkAccessManager* networkManager() const { return m_downloader->manager(); }
    GuardedNetworkAccessManager* loaderManager() const { return m_loaderManager; }
    void setRequestsPageShowing(std::function<bool()> isShowing) { m_requestsPageShowing = std::move(isShowing); }
    void setIntervalUnitMs(int ms) { m_intervalUnitMs = qMax(0, ms); }
    void setSkipDelayMs(int ms) { m_skipDelayMs = qMax(0, ms); }
    void setLoaderStepMs(int ms) { m_pageLoader->setStepMs(ms); }
    void setLoaderSteps(int steps) { m_pageLoader->setSteps(steps); }
    void setNoDataTimeoutMs(int ms);
    // Asked before a request goes out (not before a retry): true when it holds the request back
    // and will call `proceed` once, from the event loop, to send it (the delivery place).
    using BeforeDownload = std::function<bool(const AS_REQUEST& request, const QString& userAgent,
                                              std::function<void()> proceed)>;
    void setBeforeDownload(BeforeDownload hook) { m_beforeDownload = std::move(hook); }
    // Where the time of the last reply is kept between runs (read now, written after each reply).
    void setLastRequestFile(const QString& path);

    bool on_startRequest();
    bool on_startNextRequest();

    // Waits before a retry, in "seconds" of the interval unit: the back-off's cap, and the cap on
    // what a server asks for with Retry-After.
    static constexpr qint64 kBackOffCapSeconds = 600;
    static constexpr qint64 kRetryAfterCapSeconds = 3600;
    static qint64 retryAfterSeconds(const QByteArray& value);
    static qint64 retryWaitSeconds(int code, const QByteArray& retryAfter, int intervalSeconds, int retry);
    bool running() const { return m_running; }

    // ---- the storefront's walls ----
    // The current request met a wall: it goes back to the front of the queue and the whole queue
    // waits for the cool-down, doubled on each wall in a row (capped).
    void coolDown();
    // A page parsed: the next wall waits the first cool-down again.
    void clearWalls() { m_wallsInRow = 0; }
    bool paused() const { return m_paused; }
    QDateTime resumesAt() const { return m_resumesAt; }
    // Ends the cool-down now and goes on with the queue.
    void resumeNow();
    // The first cool-down and its cap, in "seconds" of the interval unit (600 and 7200).
    void setWallCoolDownSeconds(int seconds) { m_coolDownSeconds = qMax(0, seconds); }
    // The pause between requests (seconds of the interval unit), the headers of every download
    // and the user agents it picks from; the engine hands them in as the settings change.
    void setRequestsInterval(int seconds) { m_requestsInterval = seconds; }
    void setHeaders(const QVariantMap& headers) { m_headers = headers; }
    void setUserAgents(const QStringList& agents) { m_userAgents = agents; }
    int wallCoolDownSeconds() const { return m_coolDownSeconds; }
    static constexpr qint64 kCoolDownCapSeconds = 7200;
    const std::optional<AS_REQUEST>& current() const { return m_current; }
    // The parse of the current page set its status.
    void setCurrentStatus(quint64 requestId, qint32 status);
    // The user stopped or deleted a request: when it is the current one, its download ends.
    void stopRequest(quint64 requestId, qint32 newStatus);

    const char* buffer() const { return m_completion.buffer(); }
    quint64 downloadedRequestCount() const { return m_downloadedRequestCount; }
    quint32 downloadedPageCount(quint64 taskId) const { return m_downloadedPageCount.value(taskId, 0); }
    void resetPageCount(quint64 taskId) { m_downloadedPageCount[taskId] = 0; }
    void setPageCount(quint64 taskId, quint32 count) { m_downloadedPageCount[taskId] = count; }
    qint64 lastReplyTime() const { return m_lastReplyTime; }
    qint32 pendingImageCount(quint64 taskId) const { return m_pendingImageCount.value(taskId, 0); }
    void setPendingImageCount(quint64 taskId, qint32 count) { m_pendingImageCount[taskId] = count; }

signals:
    // A page is downloaded; it is parsed, and the outcome applied, before the emission returns.
    void pageDownloaded(quint64 taskID, quint64 requestID, uint entry, const char* buffer);
    // A stopped request was taken off the queue: the save step of its kind runs.
    void skipped(uint entry);
    void taskFinished(quint64 taskID, int status);
    // A task ended Download Failed or Parse Failed (`reason`: why its request failed).
    void taskFailed(quint64 taskID, int status, const QString& reason);
    void statusColumn(int column, const QString& text);
    void requestsChanged();
    // A request and its task took a new status (the download started).
    void statusesChanged();
    // The queue waits for a cool-down (true) or goes on (false).
    void pausedChanged(bool paused);
    // The pause after a page begins: `ms` until the next request may start.
    void pausing(qint64 ms);

private:
    bool downloader(const QUrl& url, const QString& outfileName, const QVariantMap& headers, const QString& userAgent);
    void loadWithPageLoader(const QUrl& url);
    void handOn(const AS_REQUEST& request);
    void sendHeldRequest(quint64 requestId, const QUrl& url, const QString& file, const QString& agent);
    bool parseCachedPage();
    void storeLastReplyTime();
    void onProgress(qint64 bytesReceived);
    void onReplyFinished(const DownloadResult& result);
    void retryNow();
    qint64 retryDelayMs(const DownloadResult& result, int retry) const;
    void finishReply(bool imageUrl);
    void countDownloadedPage(quint64 taskId);
    void pauseAfterReply();
    void failUnparsedPage();
    void failCurrentRequest(const QString& reason = QString());
    void stopCurrentRequest(qint32 newStatus);
    void continueChainLater();
    void waitMs(qint64 ms);
    qint64 intervalMs() const;
    QString chooseUserAgent() const;
    void writeColumn(int column, const char* caption, quint64 value);

    Database& m_database;
    const Settings& m_settings;
    Notifier& m_notifier;
    Logger& m_logger;
    RequestQueue& m_requests;
    DownloadCompletion m_completion;
    Downloader* m_downloader;
    GuardedNetworkAccessManager* m_loaderManager;
    std::unique_ptr<PageLoader> m_pageLoader;
    std::function<bool()> m_requestsPageShowing;
    BeforeDownload m_beforeDownload;
    int m_intervalUnitMs = 1000;
    int m_skipDelayMs = 1000;
    int m_requestsInterval = 0;
    QVariantMap m_headers;
    QStringList m_userAgents;

    std::optional<AS_REQUEST> m_current;
    QString m_failReason; // why the current request's last attempt failed
    bool m_running = false;
    qint64 m_lastReplyTime = 0;
    // The request whose download progress was written last, and when (ms since the epoch): a
    // download reports progress many times a second, and its row is written at most once a second.
    quint64 m_progressRequest = 0;
    qint64 m_progressWrittenAt = 0;
    static constexpr qint64 kProgressWriteMs = 1000;
    quint64 m_downloadedRequestCount = 0;
    QHash<quint64, quint32> m_downloadedPageCount;
    QHash<quint64, qint32> m_pendingImageCount;
    QTimer m_skipTimer;
    QTimer m_retryTimer;
    QTimer m_coolDownTimer;
    bool m_paused = false;
    bool m_halted = false; // the application is quitting: waits end and nothing new starts
    int m_wallsInRow = 0;
    int m_coolDownSeconds = 600;
    QDateTime m_resumesAt;
    QString m_lastRequestFile;
};

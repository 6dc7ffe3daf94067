#pragma once

#include "engine/DownloadCompletion.h"
#include "engine/Downloader.h"
#include "engine/PageLoader.h"
#include "records/Records.h"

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
    // Where the time of the last reply is kept between runs (read now, written after each reply).
    void setLastRequestFile(const QString& path);

    bool on_startRequest();
    bool on_startNextRequest();
    bool running() const { return m_running; }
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
    void statusColumn(int column, const QString& text);
    void requestsChanged();

private:
    bool downloader(const QUrl& url, const QString& outfileName, const QVariantMap& headers, const QString& userAgent);
    void loadWithPageLoader(const QUrl& url);
    void handOn(const AS_REQUEST& request);
    bool parseCachedPage();
    void storeLastReplyTime();
    void onProgress(qint64 bytesReceived);
    void onReplyFinished(const DownloadResult& result);
    void finishReply(bool imageUrl);
    void countDownloadedPage(quint64 taskId);
    void pauseAfterReply();
    void failUnparsedPage();
    void failCurrentRequest();
    void stopCurrentRequest(qint32 newStatus);
    void continueChainLater();
    void waitMs(qint64 ms);
    qint64 intervalMs() const;
    QString chooseUserAgent() const;
    void writeColumn(int column, const char* caption, quint64 value);

    Database& m_database;
    const Settings& m_settings;
    Notifier& m_notifier;
    RequestQueue& m_requests;
    DownloadCompletion m_completion;
    Downloader* m_downloader;
    GuardedNetworkAccessManager* m_loaderManager;
    std::unique_ptr<PageLoader> m_pageLoader;
    std::function<bool()> m_requestsPageShowing;
    int m_intervalUnitMs = 1000;
    int m_skipDelayMs = 1000;

    std::optional<AS_REQUEST> m_current;
    bool m_running = false;
    qint64 m_lastReplyTime = 0;
    quint64 m_downloadedRequestCount = 0;
    QHash<quint64, quint32> m_downloadedPageCount;
    QHash<quint64, qint32> m_pendingImageCount;
    QTimer m_skipTimer;
    QString m_lastRequestFile;
};

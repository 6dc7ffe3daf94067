#pragma once

#include "engine/ParseHost.h"
#include "records/Records.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class Database;
class QNetworkReply;
class Logger;
class Notifier;
class Settings;
class Sites;

// The crawl engine: the request queue and its chain, the downloader and page loader, download
// completion with retries and decoding, task restart and resumption, and stopping tasks and
// requests. Everything runs on the GUI thread; waits process events.
//
// The public part below is what the window and the other components rely on; private state is
// the engine's own.
class Engine : public QObject, public ParseHost
{
    Q_OBJECT

public:
    Engine(Database& database, const Settings& settings, Logger& logger, Notifier& notifier, const Sites& sites,
           QObject* parent = nullptr);
    ~Engine() override;

    // ---- folders and seams ----
    void setCacheFolder(const QString& folder);                         // page cache ("<data>/VORLENT/cache")
    void addCaCertificates(const QList<QSslCertificate>& certificates); // tests' own authority
    // Asked when a download starts: is the requests page showing (status column 5)?
    void setRequestsPageShowing(std::function<bool()> isShowing);

    // ---- waits (defaults are the program's figures; tests make them small) ----
    void setIntervalUnitMs(int ms);  // one "second" of RequestsInterval (1000)
    void setSkipDelayMs(int ms);     // after skipping a stopped request (1000)
    void setLoaderStepMs(int ms);    // one page-loader scroll step (1000)
    void setLoaderSteps(int steps);  // number of scroll steps (19)
    void setNoDataTimeoutMs(int ms); // a download that receives nothing for this long fails (60000)

    // ---- requests and the queue ----
    bool createRequest(const QString& url, quint64 taskId, quint32 entry, const QString& inputStr) override;
    QString requestFilePath(const QString& url, const QString& inputStr) const;
    bool on_startRequest();
    bool on_startNextRequest();
    bool queueRunning() const;
    const QList<AS_REQUEST>& requestQueue() const;
    std::optional<AS_REQUEST> currentRequest() const;
    bool isQueued(quint64 requestId) const;
    bool hasQueuedRequestOfTask(quint64 taskId) const;
    quint64 downloadedRequestCount() const;

    // ---- tasks ----
    void resetTaskCounters(quint64 taskId); // a new task: its page count starts at 0
    bool startTask(quint64 taskId);
    void loadUnfinishedWork();
    bool stopTask(quint64 taskId, qint32 newStatus);
    bool stopRequest(quint64 requestId, qint32 newStatus);

    // ---- ParseHost ----
    void setCurrentRequestStatus(quint64 requestId, qint32 status) override;
    void taskFinished(quint64 taskId, int status) override;
    quint32 downloadedPageCount(quint64 taskId) const override;
    quint32 savedItemCount(quint64 taskId) const override;
    void setSavedItemCount(quint64 taskId, quint32 count) override;
    void setPendingImageCount(quint64 taskId, qint32 count) override;

public slots:
    void on_taskFinished(quint64 taskID, int status);

signals:
    // Connected directly to the parse dispatcher by the owner.
    void sigDownloadFinished(const quint64 taskID, const quint64 requestID, const uint entry, const char* buffer);
    void sigParseFinished(const uint entry);
    void sigTaskFinished(const quint64 taskID, const int status);
    // Status bar: column is 4, 5 or 6; text is the full label text ("" clears it).
    void statusColumn(int column, const QString& text);
    // The requests page should be listed again with its "All" filter.
    void requestsChanged();
    // Both the tasks and the requests pages should be listed again with "All".
    void tasksAndRequestsChanged();

public:
    // ---- test seams ----
    // Requests to hosts outside this list fail at once, the page loader's included (empty: any).
    void setAllowedHosts(const QStringList& hosts);
    // The page most recently handed to the parsers (NUL-terminated, at most 10,485,759 bytes).
    const char* downloadBuffer() const;
    qint32 pendingImageCount(quint64 taskId) const;

    // Reduces a text to a plain file or folder name: no "/", "\", "..", NUL or control
    // characters and no leading dots, so that it can only name an entry inside its folder.
    static QString plainName(const QString& text);

private:
    bool downloader(const QUrl& url, const QString& outfileName, const QVariantMap& headers, const QString& userAgent);
    void loadWithPageLoader(const QUrl& url);
    void on_replyFinished(QNetworkReply* reply);
    void on_downloadReadyRead();
    void on_downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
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
    void updateTiming(AS_REQUEST& request) const;
    void writeColumn(int column, const char* caption, quint64 value);
    void clearColumnFive();

    struct Private;
    Private* d;
};

#pragma once

#include "engine/PageLoader.h"
#include "engine/ParseDispatcher.h"
#include "records/Records.h"

#include <QDateTime>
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

class CookieStore;
class Database;
class DeliveryPlace;
class GuardedNetworkAccessManager;
class Logger;
class QNetworkProxy;
class Notifier;
class Settings;
class Sites;

// The crawl engine, a facade over its parts: the request queue, the downloader and the page
// loader, the completion steps, the parse stage and resumption. It runs the chain of requests,
// one at a time, and keeps the state that chain shares: the current request and the per-task
// page and image counts. Everything runs on the GUI thread, driven by its event loop; only the
// parse of a page runs on a worker thread.
class Engine : public QObject
{
    Q_OBJECT

public:
    Engine(Database& database, const Settings& settings, Logger& logger, Notifier& notifier, const Sites& sites,
           QObject* parent = nullptr);
    ~Engine() override;

    // ---- folders and seams ----
    // The page cache ("<data>/VORLENT/cache"); it also keeps the time of the last reply.
    void setCacheFolder(const QString& folder);
    void addCaCertificates(const QList<QSslCertificate>& certificates); // tests' own authority
    // Requests to hosts outside this list fail at once, the page loader's included (empty: any).
    void setAllowedHosts(const QStringList& hosts);
    // ---- sessions and proxy ----
    // The one cookie jar of every request (the downloader's, the page loader's, the sign-in
    // window's); owned by the engine.
    CookieStore* cookieStore() const;
    // Reads the stored sessions into the jar (after the database is open).
    bool loadSessions();
    // The delivery place chosen for each storefront, put in force before its pages are fetched and
    // checked against every page; it says which delivery line each storefront shows.
    DeliveryPlace* deliveryPlace() const;
    // Every request goes through this proxy from now on (QNetworkProxy::NoProxy: none).
    void setProxy(const QNetworkProxy& proxy);
    // The password of the proxy the settings name. It is no setting (the session keeps it among
    // the database's secrets and hands it in); the engine asks through the proxy again.
    void setProxyPassword(const QString& password);
    // A network access manager that asks as the engine's do: same jar, proxy, authorities and
    // allowed hosts (the sign-in window's). Owned by `parent`.
    GuardedNetworkAccessManager* createSessionManager(QObject* parent);

    // The page loader for pages that build themselves with scripts (the browser library's
    // WebPageLoader::factory()); without one such a page fails Download Failed.
    void setPageLoaderFactory(const PageLoaderFactory& factory);
    // The headers a request with this agent carries (the sign-in window sends the same).
    QList<QPair<QByteArray, QByteArray>> identityHeaders(const QString& userAgent) const;
    // The parse of a downloaded page (default: the parse stage); tests put a stand-in here.
    using PageParser =
        std::function<ParseDispatcher::Result(quint64 taskId, quint64 requestId, uint entry, const char* page)>;
    void setPageParser(PageParser parser);

    // ---- waits (defaults are the program's figures; tests make them small) ----
    void setIntervalUnitMs(int ms);   // one "second" of RequestsInterval (1000)
    void setSkipDelayMs(int ms);      // after skipping a stopped request (1000)
    void setLoaderStepMs(int ms);     // one page-loader scroll step (1000)
    void setLoaderSteps(int steps);   // number of scroll steps (19)
    void setLoaderDeadlineMs(int ms); // a whole page-loader load, its scripts included (120000)
    void setNoDataTimeoutMs(int ms);  // a download that receives nothing for this long fails (60000)
    // A page body past `maxBodyBytes` is aborted (50 MiB); a download still running `deadlineMs`
    // after it was sent is aborted (5 minutes).
    void setDownloadLimits(qint64 maxBodyBytes, int deadlineMs);
    void setParseTimeoutMs(int ms); // a page still parsing after this long is given up (30000)

    // ---- tasks ----
    // Builds the start URL of the input, stores the task and queues its first request; the id of
    // the task, 0 when none was stored (the reason was shown). A URL of another storefront makes
    // the task on that storefront; the note that says so is logged, and shown as information
    // unless `siteNote` takes it (a caller that gathers the notes of many inputs).
    quint64 createTask(int siteIndex, int entry, const QString& input, QString* siteNote = nullptr);
    void resetTaskCounters(quint64 taskId); // a new task: its counts start at 0
    bool startTask(quint64 taskId);         // a new run: the task's counts start at 0
    // Queues what an earlier run left; a task that goes on continues its counts from its rows.
    void loadUnfinishedWork();
    bool stopTask(quint64 taskId, qint32 newStatus);
    bool stopRequest(quint64 requestId, qint32 newStatus);
    // A row's status changed by hand (the Delete of a row that no longer runs): checked against
    // the table of allowed moves like every status change; false when refused.
    bool setTaskStatus(quint64 taskId, qint32 status);
    bool setRequestStatus(quint64 requestId, qint32 status);
    // Takes a row out of the Trash as it was before (StatusBook::restoreTask, restoreRequest).
    bool restoreTask(quint64 taskId);
    bool restoreRequest(quint64 requestId);

    // ---- requests and the queue ----
    bool createRequest(const QString& url, quint64 taskId, quint32 entry, const QString& inputStr);
    QString requestFilePath(const QString& url, const QString& inputStr) const;
    bool on_startRequest();
    bool on_startNextRequest();
    bool queueRunning() const;
    // After a captcha or sign-in wall the whole queue waits for a cool-down (600 "seconds" of the
    // interval unit, doubled on each wall in a row, at most 7200); it can be ended by hand.
    bool queuePaused() const;
    QDateTime resumesAt() const;
    void resumeQueue();
    void setWallCoolDownSeconds(int seconds);
    int wallCoolDownSeconds() const;
    const QList<AS_REQUEST>& requestQueue() const;
    std::optional<AS_REQUEST> currentRequest() const;
    bool isQueued(quint64 requestId) const;
    bool hasQueuedRequestOfTask(quint64 taskId) const;
    quint64 downloadedRequestCount() const;
    // How long until the next download may go out (the pause, the interval, a back-off or a
    // wall's cool-down, whichever is longest); -1 when the chain waits for nothing.
    qint64 msUntilNextDownload() const;
    // The pause between two requests, in milliseconds.
    qint64 requestIntervalMs() const;
    // The most pages a task of this entry kind can fetch (a search: MaxCrawlDepth + 1, since the
    // depth counts the pages after the first); no value when the storefront's pages decide.
    std::optional<int> pageLimit(uint entry) const;
    // The page of the task being downloaded or read now, or the last one read between two pages.
    quint32 pageInHand(quint64 taskId) const;
    // The task whose page waits out a wall's cool-down in the queue (0: none).
    quint64 wallTaskId() const;

    // ---- counts ----
    quint32 downloadedPageCount(quint64 taskId) const;
    quint32 savedItemCount(quint64 taskId) const;
    qint32 pendingImageCount(quint64 taskId) const;
    void setPendingImageCount(quint64 taskId, qint32 count);

    ParseDispatcher& dispatcher();

public slots:
    // A downloaded page goes to the parse stage of its kind, and the outcome is applied.
    void on_parserStarted(quint64 taskID, quint64 requestID, uint entry, const char* buffer);
    // The save step of a kind: whatever records of that kind still wait are stored.
    void on_parseFinished(uint entry);
    void on_taskFinished(quint64 taskID, int status);

signals:
    // A request or a task took a new status (from, to).
    void requestStatusChanged(quint64 requestId, qint32 from, qint32 to);
    void taskStatusChanged(quint64 taskId, qint32 from, qint32 to);
    // A page is downloaded and about to be parsed (the buffer stays valid during the emission).
    void sigDownloadFinished(const quint64 taskID, const quint64 requestID, const uint entry, const char* buffer);
    // The queue holds `pending` requests; `downloaded` requests were downloaded in this run.
    void queueChanged(int pending, quint64 downloaded);
    // A request goes out; reports how many bytes of it came (its row has the figures); was
    // downloaded (`downloaded`: the run's count now); and was let go of, with the status its row
    // was left in and, when it failed, why.
    void requestStarted(quint64 taskId, quint64 requestId);
    void requestProgress(quint64 requestId, qint64 bytesReceived);
    void requestDownloaded(quint64 requestId, quint64 downloaded);
    void requestEnded(quint64 taskId, quint64 requestId, int status, const QString& reason);
    // Tasks and requests took new statuses (a download started, a page was parsed): the rows on
    // screen are stale.
    void statusesChanged();
    // A page's rows of kind `entry` are stored (committed), before the task's end is said: what
    // reads the rows a crawl stored (the watch rules) follows this, never the save step itself.
    void pageSaved(quint64 taskId, quint64 requestId, uint entry);
    // A task ended with `status` (Finished, or as the user or a parse left it).
    void taskEnded(quint64 taskID, int status);
    // A task ended failed (`reason`: why its request failed).
    void taskFailed(quint64 taskID, int status, const QString& reason);
    // The storefront showed a wall: the queue holds for the cool-down, until `resumesAt`.
    void wallMet(const QDateTime& resumesAt);
    // The storefront at `host` asked to sign in: the task is paused (stopped, not Finished) until
    // the user signs in and starts it again.
    void signInRequired(quint64 taskID, const QString& host);
    // The queue waits for a cool-down after a wall (true), or goes on again (false).
    void queuePausedChanged(bool paused);
    // The pause after a downloaded page begins: `ms` before the next request may start (the
    // request interval, half of it when nothing else is queued).
    void pausing(qint64 ms);

private:
    bool stopOneRequest(quint64 requestId, qint32 newStatus, bool withItsTask);
    void keepParsed(quint64 taskID, quint64 requestID, const ParseDispatcher::Result& result);
    void pauseTaskForSignIn(quint64 taskId, quint64 requestId);
    // Follows Settings::changed: the interval, the wall cool-down, the proxy, the headers and the
    // user agents take effect from the next request on, without a restart.
    void applySetting(int key);
    void applyProxySettings();

    struct Private;
    Private* d;
};

#pragma once

#include "engine/ItemSaver.h"
#include "engine/ParseOutcome.h"
#include "engine/RequestQueue.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Database;
class PageEffects;
class PageWriter;
class QThreadPool;
class Logger;
class Notifier;
class RequestQueue;
class Settings;
class Sites;
class StatusBook;

// The parse stage of the engine: it reads what a page's parse depends on (the task row, the
// request's URL, the stored count and marker of an incremental crawl), runs the parse function
// and applies the outcome in one place, in its fixed order: statuses, records, follow-up and
// image requests. It reports back only what the engine keeps in memory.
class ParseDispatcher : public QObject
{
    Q_OBJECT

public:
    // What the engine keeps of an applied outcome.
    struct Result
    {
        std::optional<qint32> pendingImages; // the image downloads the task now waits for
        bool endsTask = false;               // the task is Finished
        // The storefront showed a wall (captcha, sign-in) and the task may still go on: the request
        // is Pending again, to be tried after a cool-down.
        bool wall = false;
        // The storefront asked to sign in, and sign-in pages pause the task (below): the request is
        // left for the user to start again once signed in.
        bool signIn = false;
        // The storefront answered an error page: nothing is stored, and the chain tries the page
        // again within the retry rule or ends it Download Failed.
        bool errorPage = false;
        // The page's delivery line, when its parser reads one ("" when the page shows none).
        std::optional<QString> deliveryLine;
        // The kind of the rows the page stored, once they are committed (none: nothing was saved).
        std::optional<uint> savedEntry;
    };
    // A sign-in page pauses its task instead of counting as a wall: waiting does not get past
    // it, signing in does (off: it is a wall like a captcha).
    void setSignInPausesTask(bool on) { m_signInPausesTask = on; }

    // The engine has a page loader: a reviews listing page that a plain GET does not serve is
    // asked for again through the listing's "Next page" control.
    void setPageLoaderReady(bool on) { m_pageLoaderReady = on; }

    // How many walls in a row a task meets before it ends Parse Failed (1: the first ends it).
    void setWallsBeforeFailure(int walls) { m_wallsBeforeFailure = qMax(1, walls); }

    // Statuses move through `statuses`; a dispatcher given none (a test's, a benchmark's) keeps a
    // book of its own.
    ParseDispatcher(Database& database, Notifier& notifier, Logger& logger, const Settings& settings,
                    const Sites& sites, RequestQueue& requests, StatusBook* statuses = nullptr,
                    QObject* parent = nullptr);
    ~ParseDispatcher() override;

    // The parse runs on a worker thread while the window's events go on; a page still parsing after
    // this long is given up, Parse Failed (30000 ms; tests make it small).
    void setParseTimeoutMs(int ms) { m_parseTimeoutMs = qMax(0, ms); }
    // The pure parse function the worker runs (default: parseOutcome); tests put a stand-in here.
    using ParseFunction = std::function<ParseOutcome(const ParseInput&)>;
    void setParseFunction(ParseFunction parse) { m_parse = parse ? std::move(parse) : ParseFunction(parseOutcome); }

    // Parses a search page made up for it on the parse thread and drops the outcome, so that the
    // first downloaded page finds libxml2 set up, the parse's code paged in and the thread's heap
    // grown to a page's size (without this the first page of a run blocks 15-40 ms longer than
    // the next). Returns at once; the engine calls it when it starts. Only the first call in a
    // process parses; later ones return a finished future.
    QFuture<void> warmUp();

    // Parses the page of a request (up to its first NUL byte) on the worker thread and applies the
    // outcome on this one; `done` receives what the engine keeps of it. It returns at once: `done`
    // runs from the event loop when the worker has finished or the page was given up at the limit
    // (at once when there is nothing to parse). When the program ends before, `done` never runs.
    // `downloadedPages` is the task's page count, not yet counting this page.
    using Done = std::function<void(const Result&)>;
    void parsePage(quint64 taskId, quint64 requestId, uint entry, const char* buffer, quint32 downloadedPages,
                   Done done);

    // A page's unit of writes (its rows, follow-up requests and statuses) goes to a writer thread
    // with a connection of its own, and the outcome's effects are played back here once the unit
    // is durable: the engine's thread never waits for the disk. Off (tests of the dispatcher
    // alone, and a database that is not a file): the unit is written on this thread.
    void setSavesOffThread(bool on);
    bool savesOffThread() const { return m_writer != nullptr; }

    ItemSaver& saver() { return m_saver; }
    // Called when a page is parsed and its outcome not yet applied (the request is Parsing): the
    // kill test ends the program there.
    void setParsedObserver(std::function<void(quint64 requestId)> observer) { m_parsedObserver = std::move(observer); }
    // Newest stored row of each ASIN, field by field (kept for the whole run).
    const QMap<QString, QStringList>& reviewMarkers() const { return m_reviewMarkers; }
    const QMap<QString, QStringList>& questionMarkers() const { return m_questionMarkers; }

private:
    // ---- reads (each failure shows its warning) ----
    std::optional<parsers::TaskRow> lookupTask(quint64 taskId);
    std::optional<QString> requestUrl(quint64 taskId, quint64 requestId);
    parsers::IncrementalInput incrementalInput(quint64 taskId, quint64 requestId, const QString& asin,
                                               const QString& site, const QString& startUrl, bool questions);
    std::optional<ParseInput> readInput(quint64 taskId, quint64 requestId, uint entry, const QByteArray& page,
                                        quint32 downloadedPages);

    // Starts the parse on the worker; the outcome is applied when the worker's finished signal
    // arrives, or the page is given up when the limit comes first.
    void runParse(const ParseInput& input, quint64 taskId, quint64 requestId, Result result, Done done);
    void giveUp(quint64 taskId, quint64 requestId);

    // ---- the one place an outcome is applied (ParseUnit.cpp) ----
    // Where the writes and the effects of one page go: this thread's connection, book, notifier,
    // log and queue, or the writer thread's connection and stand-ins that keep the effects.
    struct Unit
    {
        Database& db;
        StatusBook& statuses;
        Notifier& notifier;
        Logger& logger;
        std::function<bool(const NewRequest&)> create;
        std::function<bool()> failureShown; // the last failed create has shown its box
        std::function<void()> undoCreated;  // the unit was rolled back
        bool committed = false;
    };
    void finishPage(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Result result, Done done);
    void finishOnWriter(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Result result, Done done);
    // Runs `body` on the writer thread with the writer's unit (null when its connection could not
    // be opened, `lines` still the writer's log), then plays the effects back here and runs `after`.
    void onWriter(std::shared_ptr<QList<RequestQueue::Made>> made, std::function<void(Unit*, Logger&)> body,
                  std::function<void()> after);
    void markParsing(quint64 taskId, quint64 requestId, std::function<void()> then);
    Result apply(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Result result, Unit& u);
    Result applyWrites(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Result result, Unit& u);
    void setTaskStatus(quint64 taskId, qint32 status);
    void setRequestStatus(quint64 requestId, qint32 status);
    void endFailedPage(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Unit& u);
    void logFailedPage(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Unit& u);
    void noteShortfall(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Unit& u);
    void setStatuses(const ParseOutcome::Statuses& statuses, quint64 taskId, quint64 requestId, Unit& u);
    void discard(quint64 taskId, quint64 requestId, Logger& logger);
    void logUnitFailed(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Logger& logger);
    std::optional<QString> requestUrl(quint64 taskId, quint64 requestId, Unit& u);

    void warnTask(quint64 taskId, const QString& reason);
    void warnTask(quint64 taskId, const QString& reason, Notifier& notifier);
    void noteDelivery(const ParseOutcome& outcome, quint64 taskId, Logger& logger);
    void log(const QString& message);

    Database& m_db;
    Notifier& m_notifier;
    Logger& m_logger;
    const Settings& m_settings;
    const Sites& m_sites;
    RequestQueue& m_requests;
    ItemSaver m_saver;
    std::unique_ptr<StatusBook> m_ownStatuses;
    StatusBook& m_statuses;

    ParseFunction m_parse = parseOutcome;
    int m_parseTimeoutMs = 30000;
    QThreadPool* m_pool;
    QFuture<void> m_warmUp;
    std::unique_ptr<PageWriter> m_writer;

    std::function<void(quint64)> m_parsedObserver;
    int m_wallsBeforeFailure = 1;
    bool m_signInPausesTask = false;
    bool m_pageLoaderReady = false;
    QSet<quint64> m_deliveryNoted;    // tasks whose foreign delivery place the log has told
    QHash<quint64, int> m_wallsInRow; // per task, the walls met since its last page that parsed
    QMap<QString, QStringList> m_reviewMarkers;
    QMap<QString, QStringList> m_questionMarkers;
};

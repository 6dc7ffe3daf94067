#include "engine/Engine.h"

#include "engine/DownloadCompletion.h"
#include "engine/Downloader.h"
#include "engine/GuardedNetworkAccessManager.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/PageLoader.h"
#include "engine/RequestQueue.h"
#include "engine/Resumption.h"
#include "engine/StartUrl.h"
#include "logging/Logger.h"
#include "records/Clock.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <random>

namespace {

bool isStopped(qint32 status)
{
    return status == Status::Canceled || status == Status::Deleted;
}

// The texts of the input bar's entry list, as the task log names them.
constexpr const char* kEntryNames[] = {
    QT_TRANSLATE_NOOP("Widget", "Search"),  QT_TRANSLATE_NOOP("Widget", "Bestseller"),
    QT_TRANSLATE_NOOP("Widget", "Product"), QT_TRANSLATE_NOOP("Widget", "Advertisement"),
    QT_TRANSLATE_NOOP("Widget", "Reviews"), QT_TRANSLATE_NOOP("Widget", "Questions"),
    QT_TRANSLATE_NOOP("Widget", "Images"),
};

QString widgetText(const char* text)
{
    return QCoreApplication::translate("Widget", text);
}

} // namespace

struct Engine::Private
{
    Private(Database& db, const Settings& s, Logger& l, Notifier& n, const Sites& st)
        : database(db), settings(s), logger(l), notifier(n), sites(st), requests(db, n, s), resumption(db, n, requests),
          completion(db, l), dispatcher(db, n, l, s, st, requests)
    {
    }

    Database& database;
    const Settings& settings;
    Logger& logger;
    Notifier& notifier;
    const Sites& sites;

    RequestQueue requests;
    Resumption resumption;
    DownloadCompletion completion;
    ParseDispatcher dispatcher;
    Downloader* downloader = nullptr;
    GuardedNetworkAccessManager* loaderManager = nullptr;
    std::unique_ptr<PageLoader> pageLoader;
    PageParser pageParser;
    std::function<bool()> requestsPageShowing;

    int intervalUnitMs = 1000;
    int skipDelayMs = 1000;

    std::optional<AS_REQUEST> current;
    bool running = false;
    qint64 lastReplyTime = 0;
    quint64 downloadedRequestCount = 0;
    QHash<quint64, quint32> downloadedPageCount;
    QHash<quint64, qint32> pendingImageCount;

    QTimer skipTimer;
};

Engine::Engine(Database& database, const Settings& settings, Logger& logger, Notifier& notifier, const Sites& sites,
               QObject* parent)
    : QObject(parent), d(new Private(database, settings, logger, notifier, sites))
{
    d->downloader = new Downloader(this);
    d->loaderManager = new GuardedNetworkAccessManager(this);
    d->pageLoader = std::make_unique<PageLoader>(d->loaderManager);
    connect(d->downloader, &Downloader::progress, this, &Engine::onProgress);
    connect(d->downloader, &Downloader::finished, this, &Engine::onReplyFinished);
    d->skipTimer.setSingleShot(true);
    connect(&d->skipTimer, &QTimer::timeout, this, [this] { on_startNextRequest(); });
}

Engine::~Engine()
{
    d->skipTimer.stop();
    delete d->downloader;
    d->pageLoader.reset();
    delete d;
}

// ---- folders and seams ----

void Engine::setCacheFolder(const QString& folder)
{
    d->requests.setCacheFolder(folder);
}

void Engine::addCaCertificates(const QList<QSslCertificate>& certificates)
{
    d->downloader->manager()->addCaCertificates(certificates);
    d->loaderManager->addCaCertificates(certificates);
}

void Engine::setAllowedHosts(const QStringList& hosts)
{
    d->downloader->manager()->setAllowedHosts(hosts);
    d->loaderManager->setAllowedHosts(hosts);
}

void Engine::setRequestsPageShowing(std::function<bool()> isShowing)
{
    d->requestsPageShowing = std::move(isShowing);
}

void Engine::setPageParser(PageParser parser)
{
    d->pageParser = std::move(parser);
}

void Engine::setIntervalUnitMs(int ms)
{
    d->intervalUnitMs = qMax(0, ms);
}

void Engine::setSkipDelayMs(int ms)
{
    d->skipDelayMs = qMax(0, ms);
}

void Engine::setLoaderStepMs(int ms)
{
    d->pageLoader->setStepMs(ms);
}

void Engine::setLoaderSteps(int steps)
{
    d->pageLoader->setSteps(steps);
}

void Engine::setNoDataTimeoutMs(int ms)
{
    d->downloader->setNoDataTimeoutMs(ms);
    d->pageLoader->setLateLimitMs(ms);
}

const char* Engine::downloadBuffer() const
{
    return d->completion.buffer();
}

ParseDispatcher& Engine::dispatcher()
{
    return d->dispatcher;
}

// ---- tasks ----

quint64 Engine::createTask(int siteIndex, int entry, const QString& input)
{
    const starturl::Result start = starturl::build(d->sites, siteIndex, entry, input);
    if (!start.error.isEmpty())
        d->notifier.message(Notifier::Icon::Warning, Notifier::tr("Error"), start.error);
    if (start.url.isEmpty())
        return 0;

    AS_TASK task;
    task.task_id = nextId();
    task.site = d->sites.code(siteIndex);
    task.entry = quint32(entry);
    task.input_str = input;
    task.start_url = start.url;
    task.status = Status::Pending;
    task.create_time = Clock::now();
    const bool saved = d->database.saveTask(task);
    d->logger.write(QtInfoMsg, QStringLiteral("%1 %2, %3:%4, %5:'%6', %7:'%8'")
                                   .arg(widgetText("Save task"), resultWord(saved), widgetText("TaskID"),
                                        QString::number(task.task_id), widgetText("Site"), task.site,
                                        widgetText("Entry"), widgetText(kEntryNames[entry])));
    if (!saved)
        return 0;

    resetTaskCounters(task.task_id);
    // Items of this kind still waiting from an earlier page are written before the new task begins.
    on_parseFinished(task.entry);
    const bool requested = createRequest(start.url, task.task_id, task.entry, task.input_str);
    d->logger.write(QtInfoMsg, QStringLiteral("%1 %2, %3:%4")
                                   .arg(widgetText("Save request"), resultWord(requested), widgetText("URL"), start.url));
    return requested ? task.task_id : 0;
}

void Engine::resetTaskCounters(quint64 taskId)
{
    d->downloadedPageCount[taskId] = 0;
    d->dispatcher.saver().resetTask(taskId);
}

bool Engine::startTask(quint64 taskId)
{
    return d->resumption.startTask(taskId);
}

void Engine::loadUnfinishedWork()
{
    d->resumption.loadUnfinishedWork();
}

bool Engine::stopTask(quint64 taskId, qint32 newStatus)
{
    if (!isStopped(newStatus))
        return false;
    if (!d->database.isOpen() && !d->database.ensureDatabaseOpen())
        return false;
    const Database::Read<QList<quint64>> active = d->database.activeRequestIds(taskId);
    if (!active.ok) {
        d->notifier.warning(tr("Query Task : %1 info failed!").arg(taskId));
        return false;
    }
    // Queued copies go first, so the chain never takes one of them after the current one stops.
    d->requests.remove(active.value);
    for (quint64 id : active.value)
        stopRequest(id, newStatus);
    d->database.updateTaskStatus(taskId, newStatus);
    return true;
}

bool Engine::stopRequest(quint64 requestId, qint32 newStatus)
{
    if (!isStopped(newStatus))
        return false;
    d->requests.remove({requestId});
    d->database.updateRequestStatus(requestId, newStatus);
    if (d->current && d->current->request_id == requestId)
        stopCurrentRequest(newStatus);
    return true;
}

void Engine::on_taskFinished(quint64 taskID, int status)
{
    d->database.updateTaskStatus(taskID, status);
    emit tasksAndRequestsChanged();
}

// ---- the parse stage ----

void Engine::on_parserStarted(quint64 taskID, quint64 requestID, uint entry, const char* buffer)
{
    const ParseDispatcher::Result result =
        d->pageParser ? d->pageParser(taskID, requestID, entry, buffer)
                      : d->dispatcher.parsePage(taskID, requestID, entry, buffer, downloadedPageCount(taskID));
    if (result.requestStatus && d->current && d->current->request_id == requestID)
        d->current->status = *result.requestStatus;
    if (result.pendingImages)
        d->pendingImageCount[taskID] = *result.pendingImages;
    if (result.endsTask)
        on_taskFinished(taskID, Status::Finished);
}

void Engine::on_parseFinished(uint entry)
{
    d->dispatcher.saver().on_parseFinished(entry);
}

// ---- requests and the queue ----

bool Engine::createRequest(const QString& url, quint64 taskId, quint32 entry, const QString& inputStr)
{
    return d->requests.createRequest(url, taskId, entry, inputStr);
}

QString Engine::requestFilePath(const QString& url, const QString& inputStr) const
{
    return d->requests.requestFilePath(url, inputStr);
}

bool Engine::on_startRequest()
{
    if (d->requests.isEmpty()) {
        writeColumn(4, QT_TR_NOOP("Pending Requests"), 0);
        d->running = false;
        return false;
    }
    d->running = true;
    const qint64 earliest = d->lastReplyTime + intervalMs();
    for (qint64 now = Clock::msecsSinceEpoch(); now < earliest; now = Clock::msecsSinceEpoch())
        waitMs(qMin<qint64>(100, earliest - now));
    on_startNextRequest();
    return true;
}

bool Engine::on_startNextRequest()
{
    if (d->requests.isEmpty()) {
        writeColumn(4, QT_TR_NOOP("Pending Requests"), 0);
        d->running = false;
        return false;
    }
    writeColumn(6, QT_TR_NOOP("Downloaded Requests"), d->downloadedRequestCount);
    writeColumn(4, QT_TR_NOOP("Pending Requests"), quint64(d->requests.size()));

    d->current = d->requests.takeFirst();
    d->running = true;
    if (isStopped(d->current->status)) {
        const uint entry = d->current->entry;
        d->current.reset();
        on_parseFinished(entry);
        d->skipTimer.start(d->skipDelayMs);
        return false;
    }

    d->current->status = Status::Downloading;
    d->database.updateRequest(*d->current);
    d->database.updateTaskStatus(d->current->task_id, Status::Downloading);

    const QString agent = chooseUserAgent();
    const QUrl url(d->current->url, QUrl::TolerantMode);
    const QString file = requestFilePath(d->current->url, d->current->input_str);
    return downloader(url, file, d->settings.headers(), agent);
}

bool Engine::queueRunning() const
{
    return d->running;
}

const QList<AS_REQUEST>& Engine::requestQueue() const
{
    return d->requests.requests();
}

std::optional<AS_REQUEST> Engine::currentRequest() const
{
    return d->current;
}

bool Engine::isQueued(quint64 requestId) const
{
    return d->requests.isQueued(requestId);
}

bool Engine::hasQueuedRequestOfTask(quint64 taskId) const
{
    return d->requests.hasQueuedRequestOfTask(taskId);
}

quint64 Engine::downloadedRequestCount() const
{
    return d->downloadedRequestCount;
}

quint32 Engine::downloadedPageCount(quint64 taskId) const
{
    return d->downloadedPageCount.value(taskId, 0);
}

quint32 Engine::savedItemCount(quint64 taskId) const
{
    return d->dispatcher.saver().savedItemCount(taskId);
}

qint32 Engine::pendingImageCount(quint64 taskId) const
{
    return d->pendingImageCount.value(taskId, 0);
}

void Engine::setPendingImageCount(quint64 taskId, qint32 count)
{
    d->pendingImageCount[taskId] = count;
}

// ---- downloads ----

bool Engine::downloader(const QUrl& url, const QString& outfileName, const QVariantMap& headers,
                        const QString& userAgent)
{
    if (!d->current)
        return false;
    d->downloader->forgetFile();
    if (!url.isValid()) {
        failCurrentRequest();
        return false;
    }
    if (!outfileName.isEmpty() && !d->downloader->openFile(outfileName)) {
        d->notifier.warning(tr("Open cache file failed!"));
        // The row stays Downloading and is resumed at the next start.
        d->current.reset();
        continueChainLater();
        return false;
    }

    const QNetworkRequest request = Downloader::request(url, headers, userAgent);
    d->downloader->restartClock();
    if (d->requestsPageShowing && d->requestsPageShowing())
        writeColumn(5, QT_TR_NOOP("Current Request"), d->current->request_id);

    if (Sites::isBestsellerUrl(url.toString())) {
        loadWithPageLoader(url);
        return true;
    }
    d->downloader->get(request, Sites::isImageUrl(d->current->url));
    return true;
}

void Engine::loadWithPageLoader(const QUrl& url)
{
    d->completion.clearBuffer();
    const PageLoader::Loaded loaded = d->pageLoader->load(
        url, [this](qint64 ms) { waitMs(ms); }, [this] { return !d->current || isStopped(d->current->status); });
    switch (loaded.end) {
    case PageLoader::Loaded::End::NoWindow:
    case PageLoader::Loaded::End::Empty:
        failCurrentRequest();
        return;
    case PageLoader::Loaded::End::Stopped:
        d->current.reset();
        continueChainLater();
        return;
    case PageLoader::Loaded::End::Page:
        break;
    }

    d->completion.finishLoadedPage(*d->current, loaded.html, loaded.statusCode, d->downloader->elapsedMs(),
                                   d->downloader->file());
    const quint64 taskId = d->current->task_id;
    handOn(*d->current);

    // As after a network page.
    countDownloadedPage(taskId);
    pauseAfterReply();
    failUnparsedPage();
    d->current.reset();
    // From the event loop, so that a run of such pages does not nest one call per page.
    QTimer::singleShot(0, this, [this] { on_startNextRequest(); });
}

// The page goes to its parser; the outcome is applied before this returns.
void Engine::handOn(const AS_REQUEST& request)
{
    const quint64 taskId = request.task_id;
    const quint64 requestId = request.request_id;
    const uint entry = request.entry;
    emit sigDownloadFinished(taskId, requestId, entry, d->completion.buffer());
    on_parserStarted(taskId, requestId, entry, d->completion.buffer());
}

void Engine::onProgress(qint64 bytesReceived)
{
    if (!d->current)
        return;
    AS_REQUEST& request = *d->current;
    request.size = quint32(bytesReceived);
    DownloadCompletion::updateTiming(request, d->downloader->elapsedMs());
    d->database.updateRequest(request);
    if (Sites::isImageUrl(request.url))
        d->database.updateImage(request.request_id, 1, qint32(request.size));
    emit requestsChanged();
}

void Engine::onReplyFinished(const DownloadResult& result)
{
    if (!d->current)
        return;
    // Stopped or deleted by the user while it ran: nothing is recorded, retried or parsed.
    if (isStopped(d->current->status)) {
        d->downloader->file().close();
        d->current.reset();
        continueChainLater();
        return;
    }

    if (!result.ok()) {
        d->downloader->file().close();
        if (!d->completion.retry(*d->current, d->settings.maxRetryCounts())) {
            failCurrentRequest();
            return;
        }
        const QString agent = chooseUserAgent();
        const QString file = requestFilePath(d->current->url, d->current->input_str);
        downloader(QUrl(d->current->url, QUrl::TolerantMode), file, d->settings.headers(), agent);
        return;
    }

    AS_REQUEST& request = *d->current;
    const bool imageUrl = Sites::isImageUrl(request.url);
    if (imageUrl) {
        d->downloader->file().close();
        d->completion.finishImage(request, result);
        // A task whose image count was never set (a direct image URL) ends with its one image.
        bool last = true;
        if (d->pendingImageCount.contains(request.task_id)) {
            d->pendingImageCount[request.task_id] -= 1;
            last = d->pendingImageCount.value(request.task_id) == 0;
        }
        if (last)
            on_taskFinished(request.task_id, Status::Finished);
    } else if (d->completion.finishPage(request, result, d->downloader->elapsedMs(), d->downloader->file())) {
        handOn(request);
    }
    finishReply(imageUrl);
}

// ---- the tail of a download ----

// The tail of a completed network download: counts, pause, the parse verdict, the next request.
void Engine::finishReply(bool imageUrl)
{
    d->downloader->file().close();
    if (!d->current)
        return;
    countDownloadedPage(d->current->task_id);
    d->lastReplyTime = Clock::msecsSinceEpoch();
    pauseAfterReply();
    if (!imageUrl)
        failUnparsedPage();
    d->current.reset();
    on_startNextRequest();
}

void Engine::countDownloadedPage(quint64 taskId)
{
    d->downloadedPageCount[taskId] += 1;
    d->downloadedRequestCount += 1;
    emit statusColumn(5, QString());
    writeColumn(6, QT_TR_NOOP("Downloaded Requests"), d->downloadedRequestCount);
}

// The pause after a page: the request interval, half of it when nothing else is queued.
void Engine::pauseAfterReply()
{
    const int seconds = d->settings.requestsInterval();
    waitMs(qint64(d->requests.isEmpty() ? seconds / 2 : seconds) * d->intervalUnitMs);
}

// A page whose parse did not end Parsed or Finished, and that was not stopped, is Parse Failed.
void Engine::failUnparsedPage()
{
    if (!d->current)
        return;
    const qint32 status = d->current->status;
    if (!isStopped(status) && status != Status::Parsed && status != Status::Finished) {
        d->current->status = Status::ParseFailed;
        d->database.updateRequestStatus(d->current->request_id, Status::ParseFailed);
        d->database.updateTaskStatus(d->current->task_id, Status::ParseFailed);
    }
}

// Ends the current request Download Failed and lets the chain go on after the usual pause.
void Engine::failCurrentRequest()
{
    QFile& file = d->downloader->file();
    file.close();
    if (!d->current)
        return;
    AS_REQUEST& request = *d->current;
    request.status = Status::DownloadFailed;
    d->database.updateRequest(request);
    d->database.updateTaskStatus(request.task_id, Status::DownloadFailed);
    if (Sites::isImageUrl(request.url)) {
        // No partial or error body is left behind as if it were the image.
        if (!file.fileName().isEmpty())
            QFile::remove(file.fileName());
        d->database.updateImage(request.request_id, Status::DownloadFailed, 0);
    } else if (request.progress != 100 && !file.fileName().isEmpty()) {
        QFile::remove(file.fileName());
    }
    d->current.reset();
    emit requestsChanged();
    continueChainLater();
}

void Engine::stopCurrentRequest(qint32 newStatus)
{
    d->current->status = newStatus;
    QFile& file = d->downloader->file();
    file.close();
    if (!file.fileName().isEmpty())
        QFile::remove(file.fileName());
    d->downloader->abort();
}

// The next step of the chain runs from the event loop: it waits for the interval since the last
// reply (on_startRequest) without nesting inside the step that ended.
void Engine::continueChainLater()
{
    QTimer::singleShot(0, this, [this] { on_startRequest(); });
}

void Engine::waitMs(qint64 ms)
{
    QElapsedTimer timer;
    timer.start();
    for (qint64 left = ms; left > 0; left = ms - timer.elapsed()) {
        QEventLoop loop;
        QTimer::singleShot(int(qMin<qint64>(100, left)), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

qint64 Engine::intervalMs() const
{
    return qint64(d->settings.requestsInterval()) * d->intervalUnitMs;
}

QString Engine::chooseUserAgent() const
{
    const QStringList agents = d->settings.userAgentList();
    if (agents.isEmpty())
        return {}; // the network stack's own agent
    std::minstd_rand generator(quint32(Clock::secsSinceEpoch()));
    return agents.at(int(generator() % quint32(agents.size())));
}

void Engine::writeColumn(int column, const char* caption, quint64 value)
{
    emit statusColumn(column, QStringLiteral("%1: %2").arg(tr(caption)).arg(value));
}

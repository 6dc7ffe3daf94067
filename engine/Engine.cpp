#include "engine/Engine.h"

#include "engine/CookieStore.h"
#include "engine/DeliveryPlace.h"
#include "engine/GuardedNetworkAccessManager.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/RequestChain.h"
#include "engine/RequestQueue.h"
#include "engine/Resumption.h"
#include "engine/StartUrl.h"
#include "logging/Logger.h"
#include "records/Clock.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <QNetworkProxy>
#include <QPointer>
#include <QTimer>
#include <QUrl>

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

// Texts handed to this helper are marked with QT_TRANSLATE_NOOP("Widget", ...) at the call, the
// only place lupdate can find them.
QString widgetText(const char* text)
{
    return QCoreApplication::translate("Widget", text);
}

} // namespace

struct Engine::Private
{
    Private(Database& db, const Settings& s, Logger& l, Notifier& n, const Sites& st)
        : database(db), settings(s), logger(l), notifier(n), sites(st), requests(db, n, s), resumption(db, n, requests),
          dispatcher(db, n, l, s, st, requests)
    {
    }

    Database& database;
    const Settings& settings;
    Logger& logger;
    Notifier& notifier;
    const Sites& sites;

    RequestQueue requests;
    Resumption resumption;
    ParseDispatcher dispatcher;
    RequestChain* chain = nullptr;
    PageParser pageParser;
    CookieStore* cookies = nullptr;
    DeliveryPlace* delivery = nullptr;
    QNetworkProxy proxy{QNetworkProxy::NoProxy};
    QString proxyPassword;
    QList<QSslCertificate> caCertificates;
    QStringList allowedHosts;
    QList<QPointer<GuardedNetworkAccessManager>> sessionManagers;

    // A manager given the jar takes it as its child; the engine keeps it, so that the jar outlives
    // every manager that shares it and is deleted once.
    void shareJar(GuardedNetworkAccessManager* manager, QObject* owner)
    {
        manager->setCookieJar(cookies);
        cookies->setParent(owner);
    }
    QList<GuardedNetworkAccessManager*> managers() const
    {
        QList<GuardedNetworkAccessManager*> all{chain->networkManager(), chain->loaderManager()};
        for (const auto& manager : sessionManagers)
            if (manager)
                all.append(manager.data());
        return all;
    }
};

Engine::Engine(Database& database, const Settings& settings, Logger& logger, Notifier& notifier, const Sites& sites,
               QObject* parent)
    : QObject(parent), d(new Private(database, settings, logger, notifier, sites))
{
    d->chain = new RequestChain(database, settings, logger, notifier, d->requests, this);
    // The chain's page is parsed inside its emission, so both connections are direct.
    connect(d->chain, &RequestChain::pageDownloaded, this, &Engine::sigDownloadFinished, Qt::DirectConnection);
    connect(d->chain, &RequestChain::pageDownloaded, this, &Engine::on_parserStarted, Qt::DirectConnection);
    connect(d->chain, &RequestChain::skipped, this, &Engine::on_parseFinished, Qt::DirectConnection);
    connect(d->chain, &RequestChain::taskFinished, this, &Engine::on_taskFinished, Qt::DirectConnection);
    connect(d->chain, &RequestChain::statusColumn, this, &Engine::statusColumn);
    connect(d->chain, &RequestChain::requestsChanged, this, &Engine::requestsChanged);
    connect(d->chain, &RequestChain::statusesChanged, this, &Engine::statusesChanged);
    connect(d->chain, &RequestChain::pausedChanged, this, &Engine::queuePausedChanged);
    connect(d->chain, &RequestChain::pausing, this, &Engine::pausing);
    // A failure shows at once on the tasks and requests pages, and as a notice.
    connect(d->chain, &RequestChain::taskFailed, this, [this](quint64 taskId, int status, const QString& reason) {
        emit tasksAndRequestsChanged();
        emit taskFailed(taskId, status, reason);
    });
    // A task meets three walls in a row before it ends Parse Failed; the first two pause the queue.
    d->dispatcher.setWallsBeforeFailure(3);
    d->dispatcher.setSignInPausesTask(true);
    // The parser warms up on its own thread once the event loop runs (the window is on screen by
    // then, so even a machine with one core shows it as soon as before), not on the first page.
    QTimer::singleShot(0, this, [this] { d->dispatcher.warmUp(); });

    d->cookies = new CookieStore(database, this);
    d->shareJar(d->chain->networkManager(), this);
    d->shareJar(d->chain->loaderManager(), this);

    d->delivery = new DeliveryPlace(database, settings, logger, sites, this);
    d->delivery->setManager(d->chain->networkManager());
    d->chain->setBeforeDownload([this](const AS_REQUEST& request, const QString& agent, std::function<void()> go) {
        return d->delivery->beforeRequest(request, agent, std::move(go));
    });
    connect(d->cookies, &CookieStore::sessionsChanged, d->delivery,
            [this] { d->delivery->sessionsChanged(d->cookies->sessionSites()); });

    // The settings the engine follows: taken now, and again whenever one changes.
    using Key = Settings::Key;
    for (Key key : {Key::RequestsInterval, Key::Headers, Key::UserAgentList, Key::WallCoolDown, Key::ProxyType,
                    Key::DeliveryPlaces})
        applySetting(int(key));
    connect(&settings, &Settings::changed, this, [this](Settings::Key key) { applySetting(int(key)); });
}

void Engine::applySetting(int key)
{
    const Settings& s = d->settings;
    switch (Settings::Key(key)) {
    case Settings::Key::RequestsInterval:
        d->chain->setRequestsInterval(s.requestsInterval());
        break;
    case Settings::Key::Headers:
        d->chain->setHeaders(s.headers());
        break;
    case Settings::Key::UserAgentList:
        d->chain->setUserAgents(s.userAgentList());
        break;
    case Settings::Key::WallCoolDown:
        // The engine counts its waits in seconds; the setting is in minutes.
        setWallCoolDownSeconds(s.wallCoolDown() * 60);
        break;
    case Settings::Key::DeliveryPlaces:
        d->delivery->setPlaces(s.deliveryPlaces());
        break;
    case Settings::Key::ProxyType:
    case Settings::Key::ProxyHost:
    case Settings::Key::ProxyPort:
    case Settings::Key::ProxyUser:
        applyProxySettings();
        break;
    default:
        break;
    }
}

Engine::~Engine()
{
    // Its replies are the chain's manager's, and it holds the chain's next request.
    delete d->delivery;
    delete d->chain;
    // A sign-in window that outlives the engine must not ask a jar that is gone.
    for (const auto& manager : d->sessionManagers)
        if (manager)
            manager->setCookieJar(nullptr);
    // Written before the database closes (the window closes it after the engine is gone).
    d->cookies->flush();
    delete d->cookies;
    delete d;
}

// ---- sessions and proxy ----

CookieStore* Engine::cookieStore() const
{
    return d->cookies;
}

DeliveryPlace* Engine::deliveryPlace() const
{
    return d->delivery;
}

bool Engine::loadSessions()
{
    QStringList hosts;
    for (const QString& code : d->sites.codes()) {
        const QString host = QUrl(d->sites.origin(code)).host();
        if (!host.isEmpty() && !hosts.contains(host))
            hosts.append(host);
    }
    d->cookies->setStorefrontHosts(hosts);
    if (!d->database.isOpen())
        return false;
    return d->cookies->load();
}

void Engine::setProxy(const QNetworkProxy& proxy)
{
    d->proxy = proxy;
    for (GuardedNetworkAccessManager* manager : d->managers())
        manager->setProxy(proxy);
}

void Engine::setProxyPassword(const QString& password)
{
    if (password == d->proxyPassword)
        return;
    d->proxyPassword = password;
    applyProxySettings();
}

// The proxy the settings name, with the password handed in; no proxy when the settings name none
// or leave the host or port out.
void Engine::applyProxySettings()
{
    const Settings& s = d->settings;
    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    if (!s.proxyHost().isEmpty() && s.proxyPort() > 0 && s.proxyType() != Settings::proxyTypes().first()) {
        proxy.setType(s.proxyType() == QLatin1String("SOCKS5") ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy);
        proxy.setHostName(s.proxyHost());
        proxy.setPort(quint16(s.proxyPort()));
        proxy.setUser(s.proxyUser());
        if (!s.proxyUser().isEmpty())
            proxy.setPassword(d->proxyPassword);
    }
    const QNetworkProxy& now = d->proxy;
    if (proxy == now && proxy.password() == now.password())
        return;
    setProxy(proxy);
}

GuardedNetworkAccessManager* Engine::createSessionManager(QObject* parent)
{
    auto* manager = new GuardedNetworkAccessManager(parent);
    manager->addCaCertificates(d->caCertificates);
    manager->setAllowedHosts(d->allowedHosts);
    manager->setProxy(d->proxy);
    d->shareJar(manager, this);
    d->sessionManagers.append(manager);
    return manager;
}

// ---- folders and seams ----

void Engine::setCacheFolder(const QString& folder)
{
    d->requests.setCacheFolder(folder);
    // Beside the pages: the time of the last reply, so the interval holds across a restart.
    d->chain->setLastRequestFile(folder + QStringLiteral("/last-request"));
}

void Engine::addCaCertificates(const QList<QSslCertificate>& certificates)
{
    d->caCertificates += certificates;
    d->chain->networkManager()->addCaCertificates(certificates);
    d->chain->loaderManager()->addCaCertificates(certificates);
}

void Engine::setAllowedHosts(const QStringList& hosts)
{
    d->allowedHosts = hosts;
    d->chain->networkManager()->setAllowedHosts(hosts);
    d->chain->loaderManager()->setAllowedHosts(hosts);
}

void Engine::setRequestsPageShowing(std::function<bool()> isShowing)
{
    d->chain->setRequestsPageShowing(std::move(isShowing));
}

void Engine::setPageParser(PageParser parser)
{
    d->pageParser = std::move(parser);
}

void Engine::setIntervalUnitMs(int ms)
{
    d->chain->setIntervalUnitMs(ms);
}

void Engine::setSkipDelayMs(int ms)
{
    d->chain->setSkipDelayMs(ms);
}

void Engine::setLoaderStepMs(int ms)
{
    d->chain->setLoaderStepMs(ms);
}

void Engine::setLoaderSteps(int steps)
{
    d->chain->setLoaderSteps(steps);
}

void Engine::setNoDataTimeoutMs(int ms)
{
    d->chain->setNoDataTimeoutMs(ms);
    d->delivery->setTimeoutMs(ms);
}

void Engine::setParseTimeoutMs(int ms)
{
    d->dispatcher.setParseTimeoutMs(ms);
}

const char* Engine::downloadBuffer() const
{
    return d->chain->buffer();
}

ParseDispatcher& Engine::dispatcher()
{
    return d->dispatcher;
}

// ---- tasks ----

quint64 Engine::createTask(int siteIndex, int entry, const QString& input, QString* siteNote)
{
    const starturl::Result start = starturl::build(d->sites, siteIndex, entry, input);
    if (!start.error.isEmpty())
        d->notifier.message(Notifier::Icon::Warning, Notifier::tr("Error"), start.error);
    if (start.url.isEmpty())
        return 0;
    if (!start.siteNote.isEmpty()) {
        d->logger.write(QtInfoMsg, start.siteNote);
        if (siteNote)
            *siteNote = start.siteNote;
        else
            d->notifier.information(start.siteNote);
    }

    AS_TASK task;
    task.task_id = nextId();
    task.site = d->sites.code(start.siteIndex);
    task.entry = quint32(entry);
    task.input_str = input;
    task.start_url = start.url;
    task.status = Status::Pending;
    task.create_time = Clock::now();
    const bool saved = d->database.saveTask(task);
    d->logger.write(QtInfoMsg,
                    QStringLiteral("%1 %2, %3:%4, %5:'%6', %7:'%8'")
                        .arg(widgetText(QT_TRANSLATE_NOOP("Widget", "Save task")), resultWord(saved),
                             widgetText(QT_TRANSLATE_NOOP("Widget", "TaskID")), QString::number(task.task_id),
                             widgetText(QT_TRANSLATE_NOOP("Widget", "Site")), task.site,
                             widgetText(QT_TRANSLATE_NOOP("Widget", "Entry")), widgetText(kEntryNames[entry])));
    if (!saved)
        return 0;

    resetTaskCounters(task.task_id);
    // Items of this kind still waiting from an earlier page are written before the new task begins.
    on_parseFinished(task.entry);
    const bool requested = createRequest(start.url, task.task_id, task.entry, task.input_str);
    d->logger.write(QtInfoMsg, QStringLiteral("%1 %2, %3:%4")
                                   .arg(widgetText(QT_TRANSLATE_NOOP("Widget", "Save request")), resultWord(requested),
                                        widgetText(QT_TRANSLATE_NOOP("Widget", "URL")), start.url));
    return requested ? task.task_id : 0;
}

void Engine::resetTaskCounters(quint64 taskId)
{
    d->chain->resetPageCount(taskId);
    d->dispatcher.saver().resetTask(taskId);
}

// A task started again is a new run: its pages and ranks count from the start.
bool Engine::startTask(quint64 taskId)
{
    resetTaskCounters(taskId);
    return d->resumption.startTask(taskId);
}

void Engine::loadUnfinishedWork()
{
    const QSet<quint64> resumed = d->resumption.loadUnfinishedWork();
    // The counts of a task that goes on are what its stored rows say it had reached, so its ranks
    // and its depth continue where the earlier run stopped.
    for (quint64 taskId : resumed) {
        const std::optional<Resumption::Counts> counts = d->resumption.storedCounts(taskId);
        if (!counts)
            continue;
        d->chain->setPageCount(taskId, counts->pages);
        d->dispatcher.saver().setSavedItemCount(taskId, counts->items);
    }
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
    d->chain->stopRequest(requestId, newStatus);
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
    if (result.requestStatus)
        d->chain->setCurrentStatus(requestID, *result.requestStatus);
    if (result.deliveryLine && d->chain->current() && d->chain->current()->request_id == requestID)
        d->delivery->pageParsed(taskID, d->chain->current()->url, *result.deliveryLine);
    if (result.signIn) {
        pauseTaskForSignIn(taskID, requestID);
        return;
    }
    if (result.wall) {
        d->chain->coolDown();
        emit tasksAndRequestsChanged();
        return;
    }
    d->chain->clearWalls();
    if (result.pendingImages)
        d->chain->setPendingImageCount(taskID, *result.pendingImages);
    if (result.endsTask)
        on_taskFinished(taskID, Status::Finished);
    emit statusesChanged();
}

// Waiting does not get past a sign-in page, so the task stops where it is: its queued requests
// leave the queue, its unfinished ones are stopped, and it shows as stopped, neither Finished nor
// up to date. Started again after signing in, it begins afresh from its start page.
void Engine::pauseTaskForSignIn(quint64 taskId, quint64 requestId)
{
    const Database::Read<QList<quint64>> active = d->database.activeRequestIds(taskId);
    QList<quint64> ids = active.value;
    if (!ids.contains(requestId))
        ids.append(requestId);
    d->requests.remove(ids);
    for (quint64 id : ids)
        d->database.updateRequestStatus(id, Status::Canceled);
    d->chain->setCurrentStatus(requestId, Status::Canceled);
    d->database.updateTaskStatus(taskId, Status::Canceled);
    const Database::Read<QString> url = d->database.requestUrl(requestId);
    emit signInRequired(taskId, QUrl(url.value).host());
    emit tasksAndRequestsChanged();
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
    return d->chain->on_startRequest();
}

bool Engine::on_startNextRequest()
{
    return d->chain->on_startNextRequest();
}

bool Engine::queueRunning() const
{
    return d->chain->running();
}

bool Engine::queuePaused() const
{
    return d->chain->paused();
}

QDateTime Engine::resumesAt() const
{
    return d->chain->resumesAt();
}

void Engine::resumeQueue()
{
    d->chain->resumeNow();
}

void Engine::setWallCoolDownSeconds(int seconds)
{
    d->chain->setWallCoolDownSeconds(seconds);
}

int Engine::wallCoolDownSeconds() const
{
    return d->chain->wallCoolDownSeconds();
}

const QList<AS_REQUEST>& Engine::requestQueue() const
{
    return d->requests.requests();
}

std::optional<AS_REQUEST> Engine::currentRequest() const
{
    return d->chain->current();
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
    return d->chain->downloadedRequestCount();
}

quint32 Engine::downloadedPageCount(quint64 taskId) const
{
    return d->chain->downloadedPageCount(taskId);
}

quint32 Engine::savedItemCount(quint64 taskId) const
{
    return d->dispatcher.saver().savedItemCount(taskId);
}

qint32 Engine::pendingImageCount(quint64 taskId) const
{
    return d->chain->pendingImageCount(taskId);
}

void Engine::setPendingImageCount(quint64 taskId, qint32 count)
{
    d->chain->setPendingImageCount(taskId, count);
}

#include "engine/Engine.h"
#include "engine/BrowserHeaders.h"

#include "engine/EnginePrivate.h"
#include "engine/EngineWords.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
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

using engine::isStopped;

namespace {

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

Engine::Engine(Database& database, const Settings& settings, Logger& logger, Notifier& notifier, const Sites& sites,
               QObject* parent)
    : QObject(parent), d(new Private(database, settings, logger, notifier, sites))
{
    d->chain = new RequestChain(database, d->statuses, settings, logger, notifier, d->requests, this);
    connect(&d->statuses, &StatusBook::requestMoved, this, &Engine::requestStatusChanged);
    connect(&d->statuses, &StatusBook::taskMoved, this, &Engine::taskStatusChanged);
    // The chain hands its page on within the emission, so both connections are direct.
    connect(d->chain, &RequestChain::pageDownloaded, this, &Engine::sigDownloadFinished, Qt::DirectConnection);
    connect(d->chain, &RequestChain::pageDownloaded, this, &Engine::on_parserStarted, Qt::DirectConnection);
    connect(d->chain, &RequestChain::skipped, this, &Engine::on_parseFinished, Qt::DirectConnection);
    connect(d->chain, &RequestChain::taskFinished, this, &Engine::on_taskFinished, Qt::DirectConnection);
    connect(d->chain, &RequestChain::queueChanged, this, &Engine::queueChanged);
    connect(d->chain, &RequestChain::requestStarted, this, &Engine::requestStarted);
    connect(d->chain, &RequestChain::requestProgress, this, &Engine::requestProgress);
    connect(d->chain, &RequestChain::requestDownloaded, this, &Engine::requestDownloaded);
    connect(d->chain, &RequestChain::requestEnded, this, &Engine::requestEnded);
    connect(d->chain, &RequestChain::wallMet, this, &Engine::wallMet);
    connect(d->chain, &RequestChain::statusesChanged, this, &Engine::statusesChanged);
    connect(d->chain, &RequestChain::pausedChanged, this, &Engine::queuePausedChanged);
    connect(d->chain, &RequestChain::pausing, this, &Engine::pausing);
    connect(d->chain, &RequestChain::taskFailed, this, &Engine::taskFailed);
    // A task meets three walls in a row before it ends Parse Failed; the first two pause the queue.
    d->dispatcher.setWallsBeforeFailure(3);
    d->dispatcher.setSignInPausesTask(true);
    // A page's writes wait for the disk on a thread of their own, not on the window's.
    d->dispatcher.setSavesOffThread(true);
    // The parser warms up on its own thread once the event loop runs (the window is on screen by
    // then, so even a machine with one core shows it as soon as before), not on the first page.
    QTimer::singleShot(0, this, [this] { d->dispatcher.warmUp(); });

    d->cookies = new CookieStore(database, this);
    d->shareJar(d->chain->networkManager(), this);
    d->shareJar(d->chain->loaderManager(), this);

    d->delivery = new DeliveryPlace(database, settings, logger, sites, this);
    d->delivery->setManager(d->chain->networkManager());
    d->chain->setBeforeDownload([this](const AS_REQUEST& request, std::function<void()> proceed) {
        return d->delivery->beforeRequest(request, std::move(proceed));
    });
    connect(d->cookies, &CookieStore::sessionsChanged, d->delivery,
            [this] { d->delivery->sessionsChanged(d->cookies->sessionSites()); });

    // The storefronts as they are now (a test moves their origins to loopback).
    d->chain->setStorefrontTest([this](const QUrl& url) { return d->sites.indexOfUrl(url.toString()) >= 0; });

    // The settings the engine follows: taken now, and again whenever one changes.
    using Key = Settings::Key;
    for (Key key : {Key::RequestsInterval, Key::Headers, Key::UserAgentList, Key::WallCoolDown, Key::ProxyType,
                    Key::DeliveryPlaces})
        applySetting(int(key));
    connect(&settings, &Settings::changed, this, [this](Settings::Key key) { applySetting(int(key)); });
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

void Engine::setPageLoaderFactory(const PageLoaderFactory& factory)
{
    d->chain->setPageLoaderFactory(factory);
    d->dispatcher.setPageLoaderReady(bool(factory));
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

QList<QPair<QByteArray, QByteArray>> Engine::identityHeaders(const QString& userAgent) const
{
    return browserheaders::forAgent(userAgent, d->settings.headers());
}

void Engine::setLoaderDeadlineMs(int ms)
{
    d->chain->setLoaderDeadlineMs(ms);
}

void Engine::setDownloadLimits(qint64 maxBodyBytes, int deadlineMs)
{
    d->chain->setDownloadLimits(maxBodyBytes, deadlineMs);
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

ParseDispatcher& Engine::dispatcher()
{
    return d->dispatcher;
}

// ---- tasks ----

quint64 Engine::createTask(int siteIndex, int entry, const QString& input, QString* siteNote)
{
    const starturl::Result start = starturl::build(d->sites, siteIndex, entry, input);
    if (!start.error.isEmpty()) {
        // A refused input is a warning, in its box and in the log.
        d->notifier.message(Notifier::Icon::Warning, Notifier::tr("Warning"), start.error);
        d->logger.write(QtWarningMsg, QStringLiteral("%1 %2, %3:'%4', %5:'%6'")
                                          .arg(widgetText(QT_TRANSLATE_NOOP("Widget", "Create task")),
                                               resultWord(false), widgetText(QT_TRANSLATE_NOOP("Widget", "Input")),
                                               input, widgetText(QT_TRANSLATE_NOOP("Widget", "Reason")), start.error));
    }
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
    // An images task whose product page was read before waits for each of its images still
    // queued, not for the first of them only.
    QHash<quint64, qint32> images;
    for (const AS_REQUEST& request : d->requests.requests())
        if (request.entry == Entry::Images && Sites::isImageUrl(request.url))
            ++images[request.task_id];
    for (auto it = images.cbegin(); it != images.cend(); ++it)
        d->chain->setPendingImageCount(it.key(), it.value());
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
        stopOneRequest(id, newStatus, true);
    d->statuses.moveTask(taskId, newStatus);
    return true;
}

bool Engine::stopRequest(quint64 requestId, qint32 newStatus)
{
    return stopOneRequest(requestId, newStatus, false);
}

bool Engine::stopOneRequest(quint64 requestId, qint32 newStatus, bool withItsTask)
{
    if (!isStopped(newStatus))
        return false;
    d->requests.remove({requestId});
    // A stop the row refuses (the request has ended meanwhile) leaves its download alone.
    const bool moved = withItsTask ? d->statuses.moveRequestWithItsTask(requestId, newStatus)
                                   : d->statuses.moveRequest(requestId, newStatus);
    if (moved)
        d->chain->stopRequest(requestId);
    return true;
}

bool Engine::restoreTask(quint64 taskId)
{
    return d->statuses.restoreTask(taskId);
}

bool Engine::restoreRequest(quint64 requestId)
{
    return d->statuses.restoreRequest(requestId);
}

bool Engine::setTaskStatus(quint64 taskId, qint32 status)
{
    return d->statuses.moveTask(taskId, status);
}

bool Engine::setRequestStatus(quint64 requestId, qint32 status)
{
    return d->statuses.moveRequest(requestId, status);
}

void Engine::on_taskFinished(quint64 taskID, int status)
{
    d->statuses.moveTask(taskID, status);
    emit taskEnded(taskID, status);
}

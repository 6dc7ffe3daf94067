#include "engine/Engine.h"

#include "engine/Browser.h"
#include "engine/Decoder.h"
#include "engine/GuardedNetworkAccessManager.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "logging/Logger.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"
#include "storage/Statements.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QSslConfiguration>
#include <QTimer>

#include <cstring>
#include <memory>
#include <random>

namespace {

bool isStopped(qint32 status)
{
    return status == Status::Canceled || status == Status::Deleted;
}

QVariant id64(quint64 id)
{
    return QVariant::fromValue<qulonglong>(id);
}

} // namespace

struct Engine::Private
{
    Private(Database& db, const Settings& s, Logger& l, Notifier& n, const Sites& st)
        : database(db), settings(s), logger(l), notifier(n), sites(st)
    {
    }

    Database& database;
    const Settings& settings;
    Logger& logger;
    Notifier& notifier;
    const Sites& sites;

    QString cacheFolder;
    std::function<bool()> requestsPageShowing;

    int intervalUnitMs = 1000;
    int skipDelayMs = 1000;
    int loaderStepMs = 1000;
    int loaderSteps = 19;
    int noDataTimeoutMs = 60000;

    GuardedNetworkAccessManager* manager = nullptr;
    GuardedNetworkAccessManager* loaderManager = nullptr;
    std::unique_ptr<Browser> browser;

    QPointer<QNetworkReply> reply;
    QFile file;
    QElapsedTimer clock;
    QByteArray downloadBuffer;
    qint64 bufferUsed = 0;

    QList<AS_REQUEST> queue;
    std::optional<AS_REQUEST> current;
    bool running = false;
    qint64 lastReplyTime = 0;
    quint64 downloadedRequestCount = 0;
    QHash<quint64, quint32> downloadedPageCount;
    QHash<quint64, quint32> savedItemCount;
    QHash<quint64, qint32> pendingImageCount;

    QTimer skipTimer;
    QTimer noDataTimer;

    void clearBuffer()
    {
        std::memset(downloadBuffer.data(), 0, size_t(bufferUsed));
        bufferUsed = 0;
    }
};

Engine::Engine(Database& database, const Settings& settings, Logger& logger, Notifier& notifier, const Sites& sites,
               QObject* parent)
    : QObject(parent), d(new Private(database, settings, logger, notifier, sites))
{
    d->manager = new GuardedNetworkAccessManager(this);
    d->loaderManager = new GuardedNetworkAccessManager(this);
    d->downloadBuffer = QByteArray(int(Decoder::kLimit + 1), '\0');
    d->skipTimer.setSingleShot(true);
    connect(&d->skipTimer, &QTimer::timeout, this, [this] { on_startNextRequest(); });
    d->noDataTimer.setSingleShot(true);
    connect(&d->noDataTimer, &QTimer::timeout, this, [this] {
        // Nothing arrived for too long: the abort ends the reply as a network error.
        if (d->reply && d->reply->isRunning())
            d->reply->abort();
    });
    connect(this, &Engine::sigTaskFinished, this, &Engine::on_taskFinished, Qt::DirectConnection);
}

Engine::~Engine()
{
    d->noDataTimer.stop();
    d->skipTimer.stop();
    if (d->reply) {
        d->reply->disconnect(this);
        d->reply->abort();
        delete d->reply.data();
    }
    d->browser.reset();
    delete d;
}

// ---- folders and seams ----

void Engine::setCacheFolder(const QString& folder)
{
    d->cacheFolder = folder;
}

void Engine::addCaCertificates(const QList<QSslCertificate>& certificates)
{
    d->manager->addCaCertificates(certificates);
    d->loaderManager->addCaCertificates(certificates);
}

void Engine::setRequestsPageShowing(std::function<bool()> isShowing)
{
    d->requestsPageShowing = std::move(isShowing);
}

void Engine::setAllowedHosts(const QStringList& hosts)
{
    d->manager->setAllowedHosts(hosts);
    d->loaderManager->setAllowedHosts(hosts);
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
    d->loaderStepMs = qMax(0, ms);
}

void Engine::setLoaderSteps(int steps)
{
    d->loaderSteps = qMax(0, steps);
}

void Engine::setNoDataTimeoutMs(int ms)
{
    d->noDataTimeoutMs = qMax(1, ms);
}

const char* Engine::downloadBuffer() const
{
    return d->downloadBuffer.constData();
}

// ---- requests and the queue ----

QString Engine::plainName(const QString& text)
{
    QString name;
    name.reserve(text.size());
    for (const QChar c : text) {
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
        name.append(separator || c.unicode() < 0x20 || c.unicode() == 0x7f ? QChar(QLatin1Char('_')) : c);
    }
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("_"));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

QString Engine::requestFilePath(const QString& url, const QString& inputStr) const
{
    if (!Sites::isImageUrl(url)) {
        const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex();
        return QStringLiteral("%1/%2").arg(d->cacheFolder, QString::fromLatin1(digest));
    }

    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QString folder;
    const int dp = inputStr.indexOf(QLatin1String("/dp/"));
    if (dp >= 0) {
        const int from = dp + 4;
        const int to = inputStr.indexOf(QLatin1Char('/'), from);
        folder = inputStr.mid(from, to < 0 ? -1 : to - from).simplified();
    } else if (inputStr.size() == 10) {
        folder = inputStr;
    } else {
        folder = today;
    }
    folder = plainName(folder);
    if (folder.isEmpty())
        folder = today;

    const QStringList parts = url.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString fileName = plainName(parts.isEmpty() ? QString() : parts.last());
    if (fileName.isEmpty())
        fileName = QStringLiteral("image");
    return QStringLiteral("%1/%2/%3").arg(d->settings.imagesPath(), folder, fileName);
}

bool Engine::createRequest(const QString& url, quint64 taskId, quint32 entry, const QString& inputStr)
{
    if (url.isEmpty() || taskId == 0 || entry >= Entry::Count) {
        d->notifier.warning(tr("Create request failed!"));
        return false;
    }

    AS_REQUEST request;
    request.task_id = taskId;
    request.request_id = nextId();
    request.entry = entry;
    request.input_str = inputStr;
    request.url = url;
    request.status = Status::Pending;
    request.create_time = QDateTime::currentDateTime();
    d->queue.append(request);

    if (!d->database.saveRequest(request)) {
        d->notifier.warning(tr("Save request failed!"));
        return false;
    }
    if (!Sites::isImageUrl(url))
        return true;

    if (!d->database.isOpen() && !d->database.ensureDatabaseOpen())
        return false;
    QSqlQuery query;
    if (!d->database.exec(QString::fromLatin1(sql::kSelectTaskById), {id64(taskId)}, &query)) {
        d->notifier.warning(
            QStringLiteral("%1 : %2, %3!").arg(tr("Task"), QString::number(taskId), tr("query task info failed")));
        return false;
    }
    QString taskInput;
    QString startUrl;
    if (query.next()) {
        // Column 0 is the row's own id; the record's fields follow from column 1.
        taskInput = query.value(4).toString();
        startUrl = query.value(5).toString();
    }
    QString asin;
    if (taskInput.size() == 10)
        asin = taskInput;
    else if (startUrl.contains(QLatin1String("/dp/")))
        asin = startUrl.mid(startUrl.indexOf(QLatin1String("/dp/")) + 4, 10);

    const QString path = requestFilePath(url, inputStr);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash);
    if (!QDir().mkpath(folder))
        d->notifier.error(tr("Create directory %1 failed!").arg(folder));

    AS_IMAGE_ITEM image;
    image.task_id = taskId;
    image.request_id = request.request_id;
    image.asin = asin;
    image.image_url = url;
    image.path = folder;
    image.filename = path.mid(slash + 1);
    image.size = 0;
    image.status = 0;
    image.create_time = QDateTime::currentDateTime();
    return d->database.saveImage(image);
}

bool Engine::on_startRequest()
{
    if (d->queue.isEmpty()) {
        writeColumn(4, QT_TR_NOOP("Pending Requests"), 0);
        d->running = false;
        return false;
    }
    d->running = true;
    const qint64 earliest = d->lastReplyTime + intervalMs();
    for (qint64 now = QDateTime::currentMSecsSinceEpoch(); now < earliest; now = QDateTime::currentMSecsSinceEpoch())
        waitMs(qMin<qint64>(100, earliest - now));
    on_startNextRequest();
    return true;
}

bool Engine::on_startNextRequest()
{
    if (d->queue.isEmpty()) {
        writeColumn(4, QT_TR_NOOP("Pending Requests"), 0);
        d->running = false;
        return false;
    }
    writeColumn(6, QT_TR_NOOP("Downloaded Requests"), d->downloadedRequestCount);
    writeColumn(4, QT_TR_NOOP("Pending Requests"), quint64(d->queue.size()));

    d->current = d->queue.takeFirst();
    d->running = true;
    if (isStopped(d->current->status)) {
        const uint entry = d->current->entry;
        d->current.reset();
        emit sigParseFinished(entry);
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
    return d->queue;
}

std::optional<AS_REQUEST> Engine::currentRequest() const
{
    return d->current;
}

bool Engine::isQueued(quint64 requestId) const
{
    for (const AS_REQUEST& request : d->queue)
        if (request.request_id == requestId)
            return true;
    return false;
}

bool Engine::hasQueuedRequestOfTask(quint64 taskId) const
{
    for (const AS_REQUEST& request : d->queue)
        if (request.task_id == taskId)
            return true;
    return false;
}

quint64 Engine::downloadedRequestCount() const
{
    return d->downloadedRequestCount;
}

// ---- the downloader ----

bool Engine::downloader(const QUrl& url, const QString& outfileName, const QVariantMap& headers,
                        const QString& userAgent)
{
    if (!d->current)
        return false;
    // A failure before the file is opened must not touch the previous download's file.
    d->file.close();
    d->file.setFileName(QString());
    const QUrl target(url);
    if (!target.isValid()) {
        failCurrentRequest();
        return false;
    }

    if (!outfileName.isEmpty()) {
        d->file.setFileName(outfileName);
        if (d->file.exists())
            d->file.remove();
        if (!d->file.open(QIODevice::WriteOnly)) {
            d->notifier.warning(tr("Open cache file failed!"));
            d->file.remove();
            // The row stays Downloading and is resumed at the next start.
            d->current.reset();
            continueChainLater();
            return false;
        }
    }

    QNetworkRequest request(target);
    request.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    for (const char* name : {"Accept", "Accept-Encoding", "Accept-Language"})
        request.setRawHeader(name, headers.value(QLatin1String(name)).toString().toUtf8());
    if (!userAgent.isEmpty())
        request.setRawHeader("User-Agent", userAgent.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    d->clock.restart();
    if (d->requestsPageShowing && d->requestsPageShowing())
        writeColumn(5, QT_TR_NOOP("Current Request"), d->current->request_id);

    if (Sites::isBestsellerUrl(target.toString())) {
        loadWithPageLoader(target);
        return true;
    }

    QNetworkReply* reply = d->manager->get(request);
    d->reply = reply;
    if (Sites::isImageUrl(d->current->url))
        connect(reply, &QNetworkReply::readyRead, this, &Engine::on_downloadReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &Engine::on_downloadProgress);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { on_replyFinished(reply); });
    d->noDataTimer.start(d->noDataTimeoutMs);
    return true;
}

void Engine::loadWithPageLoader(const QUrl& url)
{
    d->clearBuffer();
    if (!d->browser) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            failCurrentRequest();
            return;
        }
        d->browser = std::make_unique<Browser>(d->loaderManager);
        d->browser->zoom(0.5);
    }
    Browser& browser = *d->browser;
    browser.load(url);
    for (int step = 1; step <= d->loaderSteps; ++step) {
        browser.scroll(QPoint(0, 500 * step));
        waitMs(d->loaderStepMs);
        if (!d->current || isStopped(d->current->status))
            break;
    }
    // A page still loading after the scroll steps gets until the no-data limit.
    QElapsedTimer late;
    late.start();
    while (browser.isLoading() && late.elapsed() < d->noDataTimeoutMs && d->current && !isStopped(d->current->status))
        waitMs(qMin<qint64>(100, d->noDataTimeoutMs - late.elapsed()));

    if (!d->current || isStopped(d->current->status)) {
        browser.stop();
        d->current.reset();
        continueChainLater();
        return;
    }

    const QByteArray bytes = browser.loadSucceeded() ? browser.html().toUtf8() : QByteArray();
    if (bytes.isEmpty()) {
        browser.stop();
        failCurrentRequest();
        return;
    }

    AS_REQUEST& request = *d->current;
    request.progress = 100;
    request.status = Status::Downloaded;
    request.status_code = quint32(qMax(0, browser.statusCode()));
    request.size = quint32(bytes.size());
    updateTiming(request);
    d->database.updateRequest(request);
    d->database.updateTaskStatus(request.task_id, Status::Downloaded);

    if (d->file.isOpen()) {
        d->file.write(bytes);
        d->file.close();
    }
    const qint64 length = qMin<qint64>(bytes.size(), Decoder::kLimit);
    std::memcpy(d->downloadBuffer.data(), bytes.constData(), size_t(length));
    d->bufferUsed = length;

    d->logger.write(QtInfoMsg, QStringLiteral("%1 %5, %2:%6, %3:%7, %4:%8")
                                   .arg(tr("Request"), tr("RequestID"), tr("StatusCode"), tr("Size"), resultWord(true),
                                        QString::number(request.request_id), QString::number(request.status_code),
                                        QString::number(request.size)));
    const quint64 taskId = request.task_id;
    emit sigDownloadFinished(taskId, request.request_id, request.entry, d->downloadBuffer.constData());

    // As after a network page.
    countDownloadedPage(taskId);
    pauseAfterReply();
    failUnparsedPage();
    d->current.reset();
    // From the event loop, so that a run of such pages does not nest one call per page.
    QTimer::singleShot(0, this, [this] { on_startNextRequest(); });
}

void Engine::on_downloadReadyRead()
{
    d->noDataTimer.start(d->noDataTimeoutMs);
    if (d->reply && d->file.isOpen())
        d->file.write(d->reply->readAll());
}

void Engine::on_downloadProgress(qint64 bytesReceived, qint64)
{
    d->noDataTimer.start(d->noDataTimeoutMs);
    if (!d->current || sender() != d->reply.data())
        return;
    AS_REQUEST& request = *d->current;
    request.size = quint32(bytesReceived);
    updateTiming(request);
    d->database.updateRequest(request);
    if (Sites::isImageUrl(request.url))
        d->database.updateImage(request.request_id, 1, qint32(request.size));
    emit requestsChanged();
}

void Engine::on_replyFinished(QNetworkReply* reply)
{
    if (reply != d->reply.data()) {
        reply->deleteLater();
        return;
    }
    d->noDataTimer.stop();
    d->reply = nullptr;
    // Everything needed is read now; the reply is not touched again.
    const QNetworkReply::NetworkError error = reply->error();
    bool hasCode = false;
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(&hasCode);
    const QByteArray encoding = reply->rawHeader("Content-Encoding");
    if (reply->isOpen() && d->file.isOpen() && Sites::isImageUrl(d->current ? d->current->url : QString()))
        d->file.write(reply->readAll());
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    reply->deleteLater();

    if (!d->current)
        return;

    // Stopped or deleted by the user while it ran: nothing is recorded, retried or parsed.
    if (isStopped(d->current->status)) {
        d->file.close();
        d->current.reset();
        continueChainLater();
        return;
    }

    if (error != QNetworkReply::NoError) {
        d->file.close();
        if (d->current->retry_count > d->settings.maxRetryCounts()) {
            failCurrentRequest();
            return;
        }
        d->current->retry_count += 1;
        const QString agent = chooseUserAgent();
        const QString file = requestFilePath(d->current->url, d->current->input_str);
        d->logger.write(QtWarningMsg,
                        QStringLiteral("%1 %4, %2:%5, %3:%6")
                            .arg(tr("Request"), tr("RequestID"), tr("Retry Count"), resultWord(false),
                                 QString::number(d->current->request_id), QString::number(d->current->retry_count)));
        downloader(QUrl(d->current->url, QUrl::TolerantMode), file, d->settings.headers(), agent);
        return;
    }

    AS_REQUEST& request = *d->current;
    const bool imageUrl = Sites::isImageUrl(request.url);
    if (imageUrl) {
        d->file.close();
        request.progress = 100;
        request.status = Status::Finished;
        request.status_code = quint32(hasCode ? code : 0);
        d->database.updateRequest(request);
        if (request.size != 0 && request.status_code == 200)
            d->database.updateImage(request.request_id, 1, qint32(request.size));
        // A task whose image count was never set (a direct image URL) ends with its one image.
        bool last = true;
        if (d->pendingImageCount.contains(request.task_id)) {
            d->pendingImageCount[request.task_id] -= 1;
            last = d->pendingImageCount.value(request.task_id) == 0;
        }
        if (last)
            emit sigTaskFinished(request.task_id, Status::Finished);
    } else {
        d->clearBuffer();
        if (!body.isEmpty()) {
            qint64 length = 0;
            Decoder::decode(encoding, body.constData(), body.size(), d->downloadBuffer.data(), Decoder::kLimit,
                            &length);
            d->bufferUsed = length;
            request.progress = 100;
            request.status = Status::Downloaded;
            request.status_code = quint32(hasCode ? code : 0);
            request.size = qMax(request.size, quint32(body.size()));
            updateTiming(request);
            d->database.updateRequest(request);
            d->database.updateTaskStatus(request.task_id, Status::Downloaded);
            if (d->file.isOpen()) {
                d->file.write(d->downloadBuffer.constData(), qstrnlen(d->downloadBuffer.constData(), uint(length)));
                d->file.close();
            }
            d->logger.write(QtInfoMsg, QStringLiteral("%1 %5, %2:%6, %3:%7, %4:%8")
                                           .arg(tr("Request"), tr("RequestID"), tr("StatusCode"), tr("Size"),
                                                resultWord(true), QString::number(request.request_id),
                                                QString::number(request.status_code), QString::number(request.size)));
            emit sigDownloadFinished(request.task_id, request.request_id, request.entry, d->downloadBuffer.constData());
        }
    }
    finishReply(imageUrl);
}

// The tail of a completed network download: counts, pause, the parse verdict, the next request.
void Engine::finishReply(bool imageUrl)
{
    d->file.close();
    if (!d->current)
        return;
    countDownloadedPage(d->current->task_id);
    d->lastReplyTime = QDateTime::currentMSecsSinceEpoch();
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
    clearColumnFive();
    writeColumn(6, QT_TR_NOOP("Downloaded Requests"), d->downloadedRequestCount);
}

// The pause after a page: the request interval, half of it when nothing else is queued.
void Engine::pauseAfterReply()
{
    const int seconds = d->settings.requestsInterval();
    waitMs(qint64(d->queue.isEmpty() ? seconds / 2 : seconds) * d->intervalUnitMs);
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
    d->file.close();
    if (!d->current)
        return;
    AS_REQUEST& request = *d->current;
    request.status = Status::DownloadFailed;
    d->database.updateRequest(request);
    d->database.updateTaskStatus(request.task_id, Status::DownloadFailed);
    if (Sites::isImageUrl(request.url)) {
        // No partial or error body is left behind as if it were the image.
        if (!d->file.fileName().isEmpty())
            QFile::remove(d->file.fileName());
        d->database.updateImage(request.request_id, Status::DownloadFailed, 0);
    } else if (request.progress != 100 && !d->file.fileName().isEmpty()) {
        QFile::remove(d->file.fileName());
    }
    d->current.reset();
    emit requestsChanged();
    continueChainLater();
}

void Engine::stopCurrentRequest(qint32 newStatus)
{
    d->current->status = newStatus;
    d->file.close();
    if (!d->file.fileName().isEmpty())
        QFile::remove(d->file.fileName());
    if (d->reply && d->reply->isRunning())
        d->reply->abort();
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
    std::minstd_rand generator(quint32(QDateTime::currentSecsSinceEpoch()));
    return agents.at(int(generator() % quint32(agents.size())));
}

void Engine::updateTiming(AS_REQUEST& request) const
{
    request.elapsed_time = qint32(d->clock.elapsed());
    request.speed = request.elapsed_time > 0 ? request.size * 1000.0 / (request.elapsed_time * 1024.0) : 0.0;
}

void Engine::writeColumn(int column, const char* caption, quint64 value)
{
    emit statusColumn(column, QStringLiteral("%1: %2").arg(tr(caption)).arg(value));
}

void Engine::clearColumnFive()
{
    emit statusColumn(5, QString());
}

// ---- tasks ----

void Engine::resetTaskCounters(quint64 taskId)
{
    d->downloadedPageCount[taskId] = 0;
    d->savedItemCount[taskId] = 0;
}

bool Engine::startTask(quint64 taskId)
{
    QSqlQuery query;
    if (!d->database.exec(QString::fromLatin1(sql::kSelectTaskById), {id64(taskId)}, &query)) {
        d->notifier.warning(tr("Start Task failed!"));
        return false;
    }
    if (!query.next())
        return true;
    const quint32 entry = query.value(3).toUInt();
    const QString input = query.value(4).toString();
    const QString startUrl = query.value(5).toString();
    d->database.updateTaskStatus(taskId, Status::Pending);
    return createRequest(startUrl, taskId, entry, input);
}

void Engine::loadUnfinishedWork()
{
    QSqlQuery tasks;
    if (!d->database.exec(QString::fromLatin1(sql::kSelectPendingTasks), {}, &tasks)) {
        d->notifier.warning(tr("Load pendding tasks failed!"));
        return;
    }
    QList<quint64> pendingTasks;
    while (tasks.next())
        pendingTasks.append(tasks.value(1).toULongLong());
    for (quint64 taskId : pendingTasks)
        startTask(taskId);

    QSet<quint64> queued;
    for (const AS_REQUEST& request : d->queue)
        queued.insert(request.request_id);

    QSqlQuery requests;
    const QString unfinished = QString::fromLatin1(sql::kSelectUnfinishedRequests)
                                   .replace(QLatin1String("%2"), QString::number(Status::Pending))
                                   .replace(QLatin1String("%3"), QString::number(Status::Downloading));
    if (!d->database.exec(unfinished, {}, &requests)) {
        d->notifier.warning(tr("Load unfinished requests failed!"));
        return;
    }
    while (requests.next()) {
        AS_REQUEST request;
        request.task_id = requests.value(1).toULongLong();
        request.request_id = requests.value(2).toULongLong();
        request.entry = requests.value(3).toUInt();
        request.input_str = requests.value(4).toString();
        request.url = requests.value(5).toString();
        request.progress = requests.value(6).toUInt();
        request.status_code = requests.value(7).toUInt();
        request.size = requests.value(8).toUInt();
        request.speed = requests.value(9).toDouble();
        request.elapsed_time = requests.value(10).toInt();
        request.retry_count = requests.value(11).toInt();
        request.status = requests.value(12).toInt();
        request.create_time = QDateTime::fromString(requests.value(13).toString(), QLatin1String(kTimeFormat));
        request.update_time = QDateTime::fromString(requests.value(14).toString(), QLatin1String(kTimeFormat));
        if (queued.contains(request.request_id))
            continue;
        d->queue.append(request);
        queued.insert(request.request_id);
    }
}

bool Engine::stopTask(quint64 taskId, qint32 newStatus)
{
    if (!isStopped(newStatus))
        return false;
    if (!d->database.isOpen() && !d->database.ensureDatabaseOpen())
        return false;
    QSqlQuery query;
    if (!d->database.exec(QString::fromLatin1(sql::kSelectTaskRequestIds),
                          {id64(taskId), Status::Pending, Status::Parsing}, &query)) {
        d->notifier.warning(tr("Query Task : %1 info failed!").arg(taskId));
        return false;
    }
    QList<quint64> ids;
    QSet<quint64> stopped;
    while (query.next()) {
        ids.append(query.value(0).toULongLong());
        stopped.insert(ids.last());
    }
    // Queued copies go first, so the chain never takes one of them after the current one stops.
    d->queue.erase(std::remove_if(d->queue.begin(), d->queue.end(),
                                  [&stopped](const AS_REQUEST& r) { return stopped.contains(r.request_id); }),
                   d->queue.end());
    for (quint64 id : ids)
        stopRequest(id, newStatus);
    d->database.updateTaskStatus(taskId, newStatus);
    return true;
}

bool Engine::stopRequest(quint64 requestId, qint32 newStatus)
{
    if (!isStopped(newStatus))
        return false;
    d->queue.erase(std::remove_if(d->queue.begin(), d->queue.end(),
                                  [requestId](const AS_REQUEST& r) { return r.request_id == requestId; }),
                   d->queue.end());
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

// ---- ParseHost ----

void Engine::setCurrentRequestStatus(quint64 requestId, qint32 status)
{
    if (d->current && d->current->request_id == requestId)
        d->current->status = status;
}

void Engine::taskFinished(quint64 taskId, int status)
{
    emit sigTaskFinished(taskId, status);
}

quint32 Engine::downloadedPageCount(quint64 taskId) const
{
    return d->downloadedPageCount.value(taskId, 0);
}

quint32 Engine::savedItemCount(quint64 taskId) const
{
    return d->savedItemCount.value(taskId, 0);
}

void Engine::setSavedItemCount(quint64 taskId, quint32 count)
{
    d->savedItemCount[taskId] = count;
}

void Engine::setPendingImageCount(quint64 taskId, qint32 count)
{
    d->pendingImageCount[taskId] = count;
}

qint32 Engine::pendingImageCount(quint64 taskId) const
{
    return d->pendingImageCount.value(taskId, 0);
}

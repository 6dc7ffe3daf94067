#include "engine/EnginePrivate.h"

#include "records/Records.h"
#include "settings/Settings.h"
#include "storage/Database.h"

#include <QUrl>

// The engine's side of the chain: the parse of a downloaded page and what the engine keeps of it,
// and the queue and counts it shows.

// ---- the parse stage ----

void Engine::on_parserStarted(quint64 taskID, quint64 requestID, uint entry, const char* buffer)
{
    if (d->pageParser) {
        keepParsed(taskID, requestID, d->pageParser(taskID, requestID, entry, buffer));
        return;
    }
    d->dispatcher.parsePage(
        taskID, requestID, entry, buffer, downloadedPageCount(taskID),
        [this, taskID, requestID](const ParseDispatcher::Result& result) { keepParsed(taskID, requestID, result); });
}

// What the engine keeps of an applied page; then the chain goes on with the page's tail.
void Engine::keepParsed(quint64 taskID, quint64 requestID, const ParseDispatcher::Result& result)
{
    if (result.deliveryLine && d->chain->current() && d->chain->current()->request_id == requestID)
        d->delivery->pageParsed(taskID, d->chain->current()->url, *result.deliveryLine);
    if (result.signIn) {
        pauseTaskForSignIn(taskID, requestID);
    } else if (result.errorPage) {
        d->chain->retryErrorPage();
    } else if (result.wall) {
        d->chain->coolDown();
    } else {
        d->chain->clearWalls();
        // Before the task's end, so what follows the saved rows is known when the task ends.
        if (result.savedEntry)
            emit pageSaved(taskID, requestID, *result.savedEntry);
        if (result.pendingImages)
            d->chain->setPendingImageCount(taskID, *result.pendingImages);
        if (result.endsTask)
            on_taskFinished(taskID, Status::Finished);
        emit statusesChanged();
    }
    d->chain->pageParsed();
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
        d->statuses.moveRequest(id, Status::Canceled);
    d->statuses.moveTask(taskId, Status::Canceled);
    const Database::Read<QString> url = d->database.requestUrl(requestId);
    emit signInRequired(taskId, QUrl(url.value).host());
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

qint64 Engine::msUntilNextDownload() const
{
    return d->chain->msUntilNextDownload();
}

qint64 Engine::requestIntervalMs() const
{
    return d->chain->requestIntervalMs();
}

std::optional<int> Engine::pageLimit(uint entry) const
{
    switch (entry) {
    case Entry::Search:
        return qMax(0, d->settings.maxCrawlDepth()) + 1;
    case Entry::Product:
    case Entry::Advertisement:
        return 1;
    default:
        return std::nullopt;
    }
}

quint32 Engine::pageInHand(quint64 taskId) const
{
    return d->chain->pageInHand(taskId);
}

quint64 Engine::wallTaskId() const
{
    return d->chain->wallTaskId();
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

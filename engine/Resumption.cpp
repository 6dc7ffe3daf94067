#include "engine/Resumption.h"

#include "engine/StatusBook.h"

#include "engine/DownloadCompletion.h"
#include "engine/Notifier.h"
#include "engine/RequestQueue.h"
#include "storage/Database.h"

#include <QSet>

#include <algorithm>

Resumption::Resumption(Database& database, StatusBook& statuses, Notifier& notifier, RequestQueue& requests)
    : m_database(database), m_statuses(statuses), m_notifier(notifier), m_requests(requests)
{
}

bool Resumption::startTask(quint64 taskId)
{
    const Database::Read<std::optional<AS_TASK>> task = m_database.task(taskId);
    if (!task.ok) {
        m_notifier.warning(tr("Start Task failed!"));
        return false;
    }
    if (!task.value)
        return true;
    m_statuses.moveTask(taskId, Status::Pending);
    return m_requests.createRequest(task.value->start_url, taskId, task.value->entry, task.value->input_str);
}

// A request that was downloading when the program ended gets one more attempt, counted as one.
// Ended that way twice in a row, it may be what ends the program (a page that never finishes):
// it is not resumed again, and the user's Start tries its task afresh.
bool Resumption::resumeInterrupted(AS_REQUEST& request)
{
    const QString interrupted = tr("the program ended during its download");
    const Database::Read<QString> reason = m_database.failReason(request.request_id);
    if (reason.ok && reason.value == interrupted) {
        m_statuses.moveRequest(request.request_id, Status::DownloadFailed);
        m_statuses.moveTask(request.task_id, Status::DownloadFailed);
        m_database.updateFailReason(request.request_id,
                                    tr("the download was interrupted twice; press Start to try it again"));
        return false;
    }
    request.retry_count += 1;
    m_database.updateRequestFigures(request);
    m_database.updateFailReason(request.request_id, interrupted);
    return true;
}

QSet<quint64> Resumption::loadUnfinishedWork()
{
    QSet<quint64> resumed;
    const Database::Read<QList<AS_TASK>> tasks = m_database.pendingTasks();
    if (!tasks.ok) {
        m_notifier.warning(tr("Load pendding tasks failed!"));
        return resumed;
    }
    // A pending task whose first request is still stored unfinished was stopped before that
    // request went out: the request itself is resumed below, rather than a second first page.
    const Database::Read<QList<AS_REQUEST>> stored = m_database.unfinishedRequests();
    for (const AS_TASK& task : tasks.value) {
        const bool waiting = std::any_of(stored.value.begin(), stored.value.end(), [&task](const AS_REQUEST& r) {
            return r.task_id == task.task_id && r.url == task.start_url;
        });
        if (!waiting)
            startTask(task.task_id);
    }

    QSet<quint64> queued;
    for (const AS_REQUEST& request : m_requests.requests())
        queued.insert(request.request_id);

    const Database::Read<QList<AS_REQUEST>> requests = m_database.unfinishedRequests();
    if (!requests.ok) {
        m_notifier.warning(tr("Load unfinished requests failed!"));
        return resumed;
    }
    for (AS_REQUEST request : requests.value) {
        if (queued.contains(request.request_id))
            continue;
        if (request.status == Status::Downloading && !resumeInterrupted(request))
            continue;
        m_requests.append(request);
        queued.insert(request.request_id);
        resumed.insert(request.task_id);
    }

    // Pages downloaded whose parse had not ended when the program stopped: parsed again from their
    // cache file when it is whole, downloaded again otherwise. Their tasks go on from there.
    const Database::Read<QList<AS_REQUEST>> interrupted = m_database.interruptedRequests();
    if (!interrupted.ok) {
        m_notifier.warning(tr("Load unfinished requests failed!"));
        return resumed;
    }
    for (AS_REQUEST request : interrupted.value) {
        if (queued.contains(request.request_id))
            continue;
        if (!DownloadCompletion::isCompleteCacheFile(m_requests.requestFilePath(request.url, request.input_str))) {
            request.status = Status::Pending; // the queue's record, as the row now says
            request.progress = 0;
            m_database.updateRequestFigures(request);
            m_statuses.moveRequest(request.request_id, Status::Pending);
        }
        m_requests.append(request);
        queued.insert(request.request_id);
        resumed.insert(request.task_id);
    }
    return resumed;
}

// Gives no value, rather than zeros, when a read fails or the task has no row, so that a caller
// can tell unknown counts from a run that has saved nothing yet.
std::optional<Resumption::Counts> Resumption::storedCounts(quint64 taskId)
{
    const Database::Read<std::optional<AS_TASK>> task = m_database.task(taskId);
    if (!task.ok || !task.value)
        return std::nullopt;
    // Both counts below start from this request id, which keeps the rows of the task's earlier
    // runs out of them.
    const Database::Read<quint64> start = m_database.runStartRequestId(taskId, task.value->start_url);
    if (!start.ok)
        return std::nullopt;
    const Database::Read<quint32> pages = m_database.completedDownloadCount(taskId, start.value);
    const Database::Read<quint32> items = m_database.savedItemCount(task.value->entry, taskId, start.value);
    if (!pages.ok || !items.ok)
        return std::nullopt;
    return Counts{pages.value, items.value};
}

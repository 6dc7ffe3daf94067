#include "engine/Resumption.h"

#include "engine/Notifier.h"
#include "engine/RequestQueue.h"
#include "storage/Database.h"

#include <QSet>

Resumption::Resumption(Database& database, Notifier& notifier, RequestQueue& requests)
    : m_database(database), m_notifier(notifier), m_requests(requests)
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
    m_database.updateTaskStatus(taskId, Status::Pending);
    return m_requests.createRequest(task.value->start_url, taskId, task.value->entry, task.value->input_str);
}

void Resumption::loadUnfinishedWork()
{
    const Database::Read<QList<AS_TASK>> tasks = m_database.pendingTasks();
    if (!tasks.ok) {
        m_notifier.warning(tr("Load pendding tasks failed!"));
        return;
    }
    for (const AS_TASK& task : tasks.value)
        startTask(task.task_id);

    QSet<quint64> queued;
    for (const AS_REQUEST& request : m_requests.requests())
        queued.insert(request.request_id);

    const Database::Read<QList<AS_REQUEST>> requests = m_database.unfinishedRequests();
    if (!requests.ok) {
        m_notifier.warning(tr("Load unfinished requests failed!"));
        return;
    }
    for (const AS_REQUEST& request : requests.value) {
        if (queued.contains(request.request_id))
            continue;
        m_requests.append(request);
        queued.insert(request.request_id);
    }
}

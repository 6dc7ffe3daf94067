#include "watch/WatchMonitor.h"

#include "engine/Engine.h"
#include "logging/Logger.h"
#include "storage/Database.h"

// A watch's removal and what follows it: the watch's task goes to the Trash the way a Delete by
// hand puts it there (the status it had is kept, so the Trash's Restore puts it back as it was),
// and the watch is remembered by its task, so that a task restored from the Trash is not taken
// for a watch that still raises alerts.

bool WatchMonitor::removeWatch(quint64 watchId)
{
    const std::optional<WatchRow> watch = m_tables.watch(watchId);
    if (!watch)
        return false;
    // The task goes to the trash as a Delete by hand would put it there: stopped first when it runs.
    if (m_engine) {
        if (!m_engine->setTaskStatus(watch->taskId, Status::Deleted)) {
            m_engine->stopTask(watch->taskId, Status::Canceled);
            m_engine->setTaskStatus(watch->taskId, Status::Deleted);
        }
    } else {
        // Without the engine's status book the deletion is recorded here, as the book records it.
        const std::optional<qint32> status = m_db.taskStatus(watch->taskId).value;
        if (status && *status != Status::Deleted)
            m_db.rememberDeleted(Database::TrashKind::Task, watch->taskId, *status);
        m_db.updateTaskStatus(watch->taskId, Status::Deleted);
    }
    TaskSchedule never;
    never.task_id = watch->taskId;
    m_db.setTaskSchedule(never);
    const bool removed = m_tables.removeWatch(watchId);
    if (removed) {
        m_logger.write(QtInfoMsg, tr("Watch %1 removed").arg(watchId));
        emit watchesChanged();
    }
    return removed;
}

void WatchMonitor::taskStatusChanged(quint64 taskId, qint32 from, qint32 to)
{
    if (from != Status::Deleted || to == Status::Deleted)
        return;
    const std::optional<WatchRow> removed = m_tables.removedWatchOfTask(taskId);
    if (!removed)
        return;
    m_tables.forgetRemoval(taskId);
    m_logger.write(QtWarningMsg,
                   tr("Task %1 is back from the Trash, but its watch %2 (%3 on %4) was removed: the task no longer "
                      "repeats or raises alerts. Add the watch again to watch it.")
                       .arg(taskId)
                       .arg(removed->id)
                       .arg(removed->subject, removed->site));
}

#pragma once

#include <QDateTime>
#include <QTime>

// How a task repeats: the columns `repeat`, `repeat_day`, `repeat_at` and `next_run` of as_tasks,
// added after the table's own columns (a file from before gets them when it is opened).

namespace Repeat {
enum : qint32
{
    Never = 0,
    Daily = 1,
    Weekly = 2,
};
}

struct TaskSchedule
{
    quint64 task_id = 0;
    qint32 repeat = Repeat::Never;
    // Weekly only: the day of the week, 1 Monday .. 7 Sunday (QDate::dayOfWeek).
    qint32 repeat_day = 0;
    // The time of day, hours and minutes.
    QTime repeat_at;
    // When the task is next queued again; null when it does not repeat.
    QDateTime next_run;
    // The task's status, read along (a deleted task never repeats).
    qint32 status = 0;
};

// Text form of `repeat_at`.
inline constexpr const char* kRepeatAtFormat = "hh:mm";

#pragma once

#include "records/TaskSchedule.h"

#include <QDateTime>

// When a repeating task falls due. Pure functions of the schedule and a moment, in the time zone
// of that moment (the program passes local time).
namespace schedule {

// The first moment strictly after `after` at which the task is due: the next day (daily) or the
// next chosen day of the week (weekly) at the time of day. Null when it does not repeat or the
// schedule is incomplete (no time; a weekly schedule without a day 1..7).
QDateTime nextRun(const TaskSchedule& schedule, const QDateTime& after);

// The stored next run has come.
bool isDue(const TaskSchedule& schedule, const QDateTime& now);

// A schedule as the user sets it: complete, and a weekly one has a day.
bool isValid(qint32 repeat, qint32 day, const QTime& at);

} // namespace schedule

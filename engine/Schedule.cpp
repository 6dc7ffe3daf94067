#include "engine/Schedule.h"

#include <QTimeZone>

namespace schedule {

namespace {
QDateTime make(const QDate& date, const QTime& time, const QDateTime& like)
{
    switch (like.timeSpec()) {
    case Qt::TimeZone:
        return QDateTime(date, time, like.timeZone());
    case Qt::OffsetFromUTC:
        return QDateTime(date, time, Qt::OffsetFromUTC, like.offsetFromUtc());
    default:
        return QDateTime(date, time, like.timeSpec());
    }
}

// The moment of `date` at `time` in the time zone of `like`. A local time that a daylight-saving change
// skips does not exist: the run then comes the hour after.
QDateTime at(const QDate& date, const QTime& time, const QDateTime& like)
{
    const QDateTime moment = make(date, time, like);
    return moment.isValid() ? moment : make(date, time.addSecs(3600), like);
}
} // namespace

bool isValid(qint32 repeat, qint32 day, const QTime& at)
{
    if (!at.isValid())
        return false;
    if (repeat == Repeat::Daily)
        return true;
    return repeat == Repeat::Weekly && day >= 1 && day <= 7;
}

QDateTime nextRun(const TaskSchedule& schedule, const QDateTime& after)
{
    if (!after.isValid() || !isValid(schedule.repeat, schedule.repeat_day, schedule.repeat_at))
        return {};
    // Whole minutes: the time of day is kept to the minute.
    const QTime time(schedule.repeat_at.hour(), schedule.repeat_at.minute());
    // Today counts when the time is still ahead; a week and a day cover every weekly case.
    for (int days = 0; days <= 8; ++days) {
        const QDate date = after.date().addDays(days);
        if (schedule.repeat == Repeat::Weekly && date.dayOfWeek() != schedule.repeat_day)
            continue;
        const QDateTime candidate = at(date, time, after);
        if (candidate.isValid() && candidate > after)
            return candidate;
    }
    return {};
}

bool isDue(const TaskSchedule& schedule, const QDateTime& now)
{
    return schedule.repeat != Repeat::Never && schedule.next_run.isValid() && schedule.next_run <= now;
}

} // namespace schedule

/*
 * Starts repeating tasks when they fall due. check reads the stored schedules, starts or skips the
 * due tasks, stores their next runs and arms a one-shot timer for the earliest, which leads back
 * to check. Nothing is checked until start has been called; after that, a stored change through
 * setSchedule checks at once. Clock and timer can be replaced from outside.
 */
#include "engine/Scheduler.h"

#include "engine/Engine.h"
#include "engine/Ids.h"
#include "engine/Schedule.h"
#include "logging/Logger.h"
#include "records/Clock.h"
#include "storage/Database.h"

#include <algorithm>
#include <optional>

namespace {
QString stamp(const QDateTime& moment)
{
    return moment.isValid() ? moment.toString(QLatin1String(kTimeFormat)) : QString();
}
} // namespace

Scheduler::Scheduler(Database& database, Engine& engine, Logger& logger, QObject* parent)
    : QObject(parent), m_database(database), m_engine(engine), m_logger(logger)
{
    m_ownTimer.setSingleShot(true);
    connect(&m_ownTimer, &QTimer::timeout, this, &Scheduler::check);
}

void Scheduler::setClock(ClockFunction clock)
{
    m_clock = std::move(clock);
}

// The own timer is stopped so that a wake-up already armed on it does not fire beside the new one.
void Scheduler::setTimer(TimerFunction timer)
{
    m_ownTimer.stop();
    m_timer = std::move(timer);
}

QDateTime Scheduler::now() const
{
    return m_clock ? m_clock() : Clock::now();
}

void Scheduler::arm(qint64 ms)
{
    // A moment already past becomes 0, and a distant one is cut to the longest sleep, so a far run
    // is reached through several checks that each arm again.
    ms = std::clamp<qint64>(ms, 0, kLongestSleepMs);
    if (m_timer)
        m_timer(ms);
    else
        m_ownTimer.start(int(ms));
}

void Scheduler::log(const QString& line)
{
    m_logger.write(QtInfoMsg, line);
}

void Scheduler::start()
{
    m_started = true;
    check();
}

// A task counts as running while a request of it waits in the queue or is the current one.
bool Scheduler::isRunning(quint64 taskId) const
{
    if (m_engine.hasQueuedRequestOfTask(taskId))
        return true;
    const std::optional<AS_REQUEST> current = m_engine.currentRequest();
    return current && current->task_id == taskId;
}

bool Scheduler::setSchedule(quint64 taskId, qint32 repeat, qint32 day, const QTime& at)
{
    TaskSchedule schedule;
    schedule.task_id = taskId;
    schedule.repeat = repeat;
    // For Never, the day, time and next run keep their defaults, so storing the record clears an
    // earlier schedule.
    if (repeat != Repeat::Never) {
        if (!schedule::isValid(repeat, day, at))
            return false;
        schedule.repeat_day = repeat == Repeat::Weekly ? day : 0;
        // Seconds are dropped, as nextRun does, so the stored time and the computed run agree.
        schedule.repeat_at = QTime(at.hour(), at.minute());
        schedule.next_run = schedule::nextRun(schedule, now());
    }
    const bool stored = m_database.setTaskSchedule(schedule);
    // The names are indexed by the repeat value, so their order must follow the Repeat constants.
    static const char* const kNames[] = {QT_TR_NOOP("Never"), QT_TR_NOOP("Daily"), QT_TR_NOOP("Weekly")};
    const QString name = repeat >= 0 && repeat <= 2 ? tr(kNames[repeat]) : QString::number(repeat);
    log(QStringLiteral("%1 %2, %3:%4, %5:'%6', %7:'%8', %9:'%10'")
            .arg(tr("Set repeat"), resultWord(stored), tr("TaskID"), QString::number(taskId), tr("Repeat"), name,
                 tr("At"), schedule.repeat_at.toString(QLatin1String(kRepeatAtFormat)), tr("Next Run"))
            .arg(stamp(schedule.next_run)));
    if (stored) {
        emit schedulesChanged();
        if (m_started)
            check();
    }
    return stored;
}

void Scheduler::check()
{
    // A box raised by a start below may run an event loop of its own, where the timer may fire.
    if (m_checking || !m_started)
        return;
    // A nested call returns without arming the timer; the outer pass arms it once it has gone
    // through its list.
    m_checking = true;
    const QDateTime moment = now();
    const Database::Read<QList<TaskSchedule>> schedules = m_database.taskSchedules();
    bool changed = false;
    bool queued = false;
    QDateTime earliest;
    for (TaskSchedule s : schedules.value) {
        if (!schedule::isDue(s, moment)) {
            // A schedule stored without its next run (set by another program) gets one.
            if (!s.next_run.isValid()) {
                // nextRun gives null for a schedule that does not repeat, and then nothing is
                // stored.
                s.next_run = schedule::nextRun(s, moment);
                changed |= s.next_run.isValid() && m_database.setNextRun(s.task_id, s.next_run);
            }
        } else {
            const QDateTime due = s.next_run;
            // Counted from now, not from `due`: a daily 08:00 run due Monday and found Thursday at
            // 09:00 is next due Friday at 08:00.
            s.next_run = schedule::nextRun(s, moment);
            const QString taskId = QString::number(s.task_id);
            const QString times =
                QStringLiteral("%1:'%2', %3:'%4'").arg(tr("Due"), stamp(due), tr("Next Run"), stamp(s.next_run));
            if (isRunning(s.task_id)) {
                log(QStringLiteral("%1 %2, %3:%4, %5:'%6', %7")
                        .arg(tr("Repeat task"), tr("skipped"), tr("TaskID"), taskId, tr("Reason"),
                             tr("the run before is still going"), times));
            } else {
                // However many times passed since `due` (the program was closed), one run makes up.
                const bool started = m_engine.startTask(s.task_id);
                queued |= started;
                log(QStringLiteral("%1 %2, %3:%4, %5")
                        .arg(tr("Repeat task"), resultWord(started), tr("TaskID"), taskId, times));
            }
            // Stored whether the task started, failed or was skipped, so the next check does not
            // find the same due time again.
            m_database.setNextRun(s.task_id, s.next_run);
            changed = true;
        }
        if (s.next_run.isValid() && (!earliest.isValid() || s.next_run < earliest))
            earliest = s.next_run;
    }
    // With no run ahead it still wakes after the longest sleep, which picks up schedules stored by
    // another program.
    arm(earliest.isValid() ? moment.msecsTo(earliest) : kLongestSleepMs);
    m_checking = false;

    // Emitted after m_checking is cleared, so a slot that changes a schedule gets a full check.
    if (changed)
        emit schedulesChanged();
    // Done once after the loop, so several tasks due together are all queued before the queue is
    // set going.
    if (queued && !m_engine.queueRunning())
        m_engine.on_startRequest();
}

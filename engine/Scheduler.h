#pragma once

#include "records/TaskSchedule.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

class Database;
class Engine;
class Logger;

// Queues repeating tasks again while the program runs. Each due task becomes a new run of the
// task (new requests and new rows, as Start does); a task whose last run is still queued or
// downloading is skipped until its next time. Times that passed while the program was closed are
// made up by one run when it starts, not one per time missed. Every decision is logged. The clock
// and the timer can be replaced, so a test moves time itself and never waits for it.
class Scheduler : public QObject
{
    Q_OBJECT

public:
    using ClockFunction = std::function<QDateTime()>;
    // Asked to call check() again after `ms` milliseconds (an earlier request is replaced).
    using TimerFunction = std::function<void(qint64 ms)>;

    // The longest the scheduler sleeps: a clock set forward, or a machine waking from sleep, is
    // noticed within a minute.
    static constexpr qint64 kLongestSleepMs = 60000;

    Scheduler(Database& database, Engine& engine, Logger& logger, QObject* parent = nullptr);

    void setClock(ClockFunction clock); // empty: the program's clock (records/Clock.h)
    void setTimer(TimerFunction timer); // empty: a single-shot timer of its own

    // From now on due tasks are queued, beginning with those whose time came while the program
    // was closed.
    void start();

    // Sets how the task repeats (Repeat::Never ends it) and stores its next run; false when the
    // schedule is incomplete or was not stored.
    bool setSchedule(quint64 taskId, qint32 repeat, qint32 day, const QTime& at);

    // Queues every task that is due, then sleeps until the next one (at most kLongestSleepMs).
    void check();

    // The task has a request queued or downloading.
    bool isRunning(quint64 taskId) const;

signals:
    // Next runs changed (set, queued or skipped): the tasks page shows stale ones.
    void schedulesChanged();

private:
    QDateTime now() const;
    void arm(qint64 ms);
    void log(const QString& line);

    Database& m_database;
    Engine& m_engine;
    Logger& m_logger;
    ClockFunction m_clock;
    TimerFunction m_timer;
    QTimer m_ownTimer;
    bool m_started = false;
    bool m_checking = false;
};

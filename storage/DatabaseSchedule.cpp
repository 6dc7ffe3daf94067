/*
 * Adds the repeat columns to the tasks table, then stores and reads a task's repeat settings and
 * next run time. addScheduleColumns has to succeed before the other methods run, since their
 * statements name those columns. Times go in as text and scheduleOf parses them back with the same
 * two format constants. The readers carry `ok` beside the value, so a failed select is not
 * mistaken for an empty result.
 */
#include "storage/Database.h"

#include "storage/Now.h"

#include <QCoreApplication>
#include <QSqlRecord>

// How tasks repeat: four columns after the table's own, so every file, old or new, has them in
// the same places (SQLite appends what ALTER TABLE adds).

namespace {

using records::i32;
using records::text;
using records::u64;

constexpr const char* kTaskColumns = "PRAGMA table_info(`%1_tasks`);";

struct LaterColumn
{
    const char* name;
    const char* add;
};

// Missing columns are added in this order, which fixes their places in the table. SQLite accepts a
// NOT NULL column in ADD COLUMN only with a default that is not NULL, and the default 0 of
// `repeat` keeps existing tasks out of kSelectSchedules.
constexpr LaterColumn kScheduleColumns[] = {
    {"repeat", "ALTER TABLE `%1_tasks` ADD COLUMN `repeat` integer NOT NULL DEFAULT 0;"},
    {"repeat_day", "ALTER TABLE `%1_tasks` ADD COLUMN `repeat_day` integer NOT NULL DEFAULT 0;"},
    {"repeat_at", "ALTER TABLE `%1_tasks` ADD COLUMN `repeat_at` varchar(5) NOT NULL DEFAULT '';"},
    {"next_run", "ALTER TABLE `%1_tasks` ADD COLUMN `next_run` datetime NOT NULL DEFAULT '';"},
};

constexpr const char* kUpdateSchedule = "update `%1_tasks` set `repeat`=?, `repeat_day`=?, `repeat_at`=?, "
                                        "`next_run`=?, `update_time`=? where `task_id`=?;";
// Leaves `update_time` as it was, unlike kUpdateSchedule.
constexpr const char* kUpdateNextRun = "update `%1_tasks` set `next_run`=? where `task_id`=?;";
// %2: the status Deleted; a task in the trash never repeats.
constexpr const char* kSelectSchedules =
    "SELECT `task_id`, `repeat`, `repeat_day`, `repeat_at`, `next_run`, `status` FROM `%1_tasks` "
    "WHERE `repeat`!=0 AND `status`!=%2 ORDER BY `id`;";
// Filters on neither `repeat` nor `status`, so one task's schedule is found even when it does not
// repeat or is in the trash.
constexpr const char* kSelectSchedule =
    "SELECT `task_id`, `repeat`, `repeat_day`, `repeat_at`, `next_run`, `status` FROM `%1_tasks` "
    "WHERE `task_id`=?;";

// An invalid moment is stored as an empty string that is not null, because `next_run` is NOT NULL.
QVariant stampOrEmpty(const QDateTime& moment)
{
    return moment.isValid() ? text(moment.toString(QLatin1String(kTimeFormat))) : QVariant(QStringLiteral(""));
}

// Reads by column name, so both selects must keep these six names. An empty `repeat_at` or
// `next_run` parses to an invalid QTime or QDateTime, which is how "not set" comes back.
TaskSchedule scheduleOf(const QSqlRecord& row)
{
    TaskSchedule schedule;
    schedule.task_id = row.value(QStringLiteral("task_id")).toULongLong();
    schedule.repeat = row.value(QStringLiteral("repeat")).toInt();
    schedule.repeat_day = row.value(QStringLiteral("repeat_day")).toInt();
    schedule.repeat_at =
        QTime::fromString(row.value(QStringLiteral("repeat_at")).toString(), QLatin1String(kRepeatAtFormat));
    schedule.next_run =
        QDateTime::fromString(row.value(QStringLiteral("next_run")).toString(), QLatin1String(kTimeFormat));
    schedule.status = row.value(QStringLiteral("status")).toInt();
    return schedule;
}

} // namespace

bool Database::addScheduleColumns()
{
    const auto columns = select(QString::fromLatin1(kTaskColumns), {});
    if (!columns) {
        warn(QT_TRANSLATE_NOOP("Database", "Update Table Tasks failed!"));
        return false;
    }
    QStringList present;
    for (const QSqlRecord& column : *columns)
        present << column.value(QStringLiteral("name")).toString();
    // Compared by name, so a file with only `repeat` and `repeat_day` gets just `repeat_at` and
    // `next_run`, in that order.
    QList<const LaterColumn*> missing;
    for (const LaterColumn& column : kScheduleColumns)
        if (!present.contains(QLatin1String(column.name)))
            missing << &column;
    if (missing.isEmpty())
        return true;
    // All four or none: a file is never left with half of them.
    Transaction unit(*this);
    for (const LaterColumn* column : missing) {
        // Returning here skips the commit, so columns added earlier in the loop are not kept.
        if (!write(QString::fromLatin1(column->add), {}, QT_TRANSLATE_NOOP("Database", "Update Table Tasks failed!")))
            return false;
    }
    if (!unit.commit()) {
        warn(QT_TRANSLATE_NOOP("Database", "Update Table Tasks failed!"));
        return false;
    }
    return true;
}

bool Database::setTaskSchedule(const TaskSchedule& schedule)
{
    const QString at =
        schedule.repeat_at.isValid() ? schedule.repeat_at.toString(QLatin1String(kRepeatAtFormat)) : QString();
    // The values follow the order of the question marks in kUpdateSchedule, with the task id last
    // for the WHERE.
    return write(QString::fromLatin1(kUpdateSchedule),
                 {i32(schedule.repeat), i32(schedule.repeat_day), text(at), stampOrEmpty(schedule.next_run),
                  text(storage::now()), u64(schedule.task_id)},
                 QT_TRANSLATE_NOOP("Database", "Update task failed!"));
}

bool Database::setNextRun(quint64 taskId, const QDateTime& nextRun)
{
    return write(QString::fromLatin1(kUpdateNextRun), {stampOrEmpty(nextRun), u64(taskId)},
                 QT_TRANSLATE_NOOP("Database", "Update task failed!"));
}

Database::Read<QList<TaskSchedule>> Database::taskSchedules()
{
    Read<QList<TaskSchedule>> read;
    // Only %2 is filled in here and %1 stays for the table prefix; QString::arg would fill the
    // lowest marker, %1, first.
    const QString statement =
        QString::fromLatin1(kSelectSchedules).replace(QLatin1String("%2"), QString::number(Status::Deleted));
    const auto rows = select(statement, {});
    read.ok = rows.has_value();
    for (const QSqlRecord& row : rows.value_or(QVector<QSqlRecord>()))
        read.value.append(scheduleOf(row));
    return read;
}

Database::Read<std::optional<TaskSchedule>> Database::taskSchedule(quint64 taskId)
{
    Read<std::optional<TaskSchedule>> read;
    const auto rows = select(QString::fromLatin1(kSelectSchedule), {u64(taskId)});
    read.ok = rows.has_value();
    // No such task leaves the value empty while `ok` stays true.
    if (rows && !rows->isEmpty())
        read.value = scheduleOf(rows->first());
    return read;
}

#include "storage/WatchTables.h"

#include "records/Clock.h"
#include "records/Records.h"
#include "storage/Database.h"

#include <QSqlRecord>

// What a removed watch was, kept by its task: the task goes to the Trash, and when the user
// restores it from there the program can say that the watch itself is gone. A table of its own,
// made at start-up in any file, old or new.

namespace {

constexpr const char* kCreateRemovals =
    "CREATE TABLE IF NOT EXISTS `%1_watch_removals` (`task_id` integer PRIMARY KEY, `watch_id` integer NOT NULL, "
    "`kind` integer NOT NULL DEFAULT 0, `site` varchar(8) NOT NULL DEFAULT '', `subject` text NOT NULL DEFAULT '', "
    "`remove_time` datetime NOT NULL DEFAULT '');";
constexpr const char* kKeepRemoval =
    "INSERT OR REPLACE INTO `%1_watch_removals` (`task_id`, `watch_id`, `kind`, `site`, `subject`, `remove_time`) "
    "SELECT `task_id`, `id`, `kind`, `site`, `subject`, ? FROM `%1_watches` WHERE `id`=? AND `task_id`<>0;";
constexpr const char* kRemovalOfTask =
    "SELECT `task_id`, `watch_id`, `kind`, `site`, `subject` FROM `%1_watch_removals` WHERE `task_id`=?;";
constexpr const char* kForgetRemoval = "DELETE FROM `%1_watch_removals` WHERE `task_id`=?;";

QVariant id(quint64 value)
{
    return QVariant::fromValue<qulonglong>(value);
}

} // namespace

bool WatchTables::createRemovals()
{
    return m_db.exec(QString::fromLatin1(kCreateRemovals), {});
}

bool WatchTables::keepRemoval(quint64 watchId)
{
    return m_db.exec(QString::fromLatin1(kKeepRemoval),
                     {Clock::now().toString(QLatin1String(kTimeFormat)), id(watchId)});
}

std::optional<WatchRow> WatchTables::removedWatchOfTask(quint64 taskId)
{
    const auto rows = m_db.select(QString::fromLatin1(kRemovalOfTask), {id(taskId)});
    if (!rows || rows->isEmpty())
        return std::nullopt;
    const QSqlRecord& r = rows->first();
    WatchRow row;
    row.taskId = r.value(0).toULongLong();
    row.id = r.value(1).toULongLong();
    row.kind = r.value(2).toInt();
    row.site = r.value(3).toString();
    row.subject = r.value(4).toString();
    return row;
}

bool WatchTables::forgetRemoval(quint64 taskId)
{
    return m_db.exec(QString::fromLatin1(kForgetRemoval), {id(taskId)});
}

#include "storage/Database.h"

#include "storage/Now.h"

#include <QSqlRecord>

// What a task or a request was before it went to the Trash, so Restore can put it back: a table
// of its own (the listed tables keep their columns), one row per deleted row, made at start-up in
// any file, old or new.

namespace {

using records::i32;
using records::u64;

// `kind`: 0 a task, 1 a request; `update_time`: when it was deleted.
constexpr const char* kCreateTrash =
    "CREATE TABLE IF NOT EXISTS `%1_trash` (`id` integer PRIMARY KEY AUTOINCREMENT, `kind` integer NOT NULL, "
    "`row_id` integer NOT NULL, `task_id` integer NOT NULL DEFAULT 0, `status` integer NOT NULL, "
    "`with_task` integer NOT NULL DEFAULT 0, `update_time` datetime NOT NULL DEFAULT '', UNIQUE (`kind`, `row_id`));";
// The task a row belongs to is read from the row itself.
constexpr const char* kRememberTask =
    "INSERT OR REPLACE INTO `%1_trash` (`kind`, `row_id`, `task_id`, `status`, "
    "`with_task`, `update_time`) SELECT 0, `task_id`, `task_id`, ?, 0, ? FROM `%1_tasks` "
    "WHERE `task_id`=? LIMIT 1;";
constexpr const char* kRememberRequest =
    "INSERT OR REPLACE INTO `%1_trash` (`kind`, `row_id`, `task_id`, `status`, "
    "`with_task`, `update_time`) SELECT 1, `request_id`, `task_id`, ?, ?, ? FROM `%1_requests` "
    "WHERE `request_id`=? LIMIT 1;";
constexpr const char* kDeletedFrom = "SELECT `status` FROM `%1_trash` WHERE `kind`=? AND `row_id`=?;";
constexpr const char* kDeletedWithTask =
    "SELECT `row_id` FROM `%1_trash` WHERE `kind`=1 AND `with_task`=1 AND `task_id`=? ORDER BY `row_id`;";
constexpr const char* kForget = "DELETE FROM `%1_trash` WHERE `kind`=? AND `row_id`=?;";
constexpr const char* kReleaseRequests = "UPDATE `%1_trash` SET `with_task`=0 WHERE `kind`=1 AND `task_id`=?;";

int kindCode(Database::TrashKind kind)
{
    return kind == Database::TrashKind::Task ? 0 : 1;
}

} // namespace

bool Database::addTrashTable()
{
    return write(QString::fromLatin1(kCreateTrash), {}, QT_TRANSLATE_NOOP("Database", "Create Table Trash failed!"));
}

bool Database::rememberDeleted(TrashKind kind, quint64 id, qint32 status, bool withTask)
{
    if (kind == TrashKind::Task)
        return write(QString::fromLatin1(kRememberTask), {i32(status), storage::now(), u64(id)},
                     QT_TRANSLATE_NOOP("Database", "Update task failed!"));
    return write(QString::fromLatin1(kRememberRequest), {i32(status), i32(withTask ? 1 : 0), storage::now(), u64(id)},
                 QT_TRANSLATE_NOOP("Database", "Update request failed!"));
}

Database::Read<std::optional<qint32>> Database::deletedFrom(TrashKind kind, quint64 id)
{
    Read<std::optional<qint32>> read;
    const auto rows = select(QString::fromLatin1(kDeletedFrom), {i32(kindCode(kind)), u64(id)});
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty())
        read.value = rows->first().value(0).toInt();
    return read;
}

Database::Read<QList<quint64>> Database::requestsDeletedWithTask(quint64 taskId)
{
    Read<QList<quint64>> read;
    const auto rows = select(QString::fromLatin1(kDeletedWithTask), {u64(taskId)});
    read.ok = rows.has_value();
    for (const QSqlRecord& row : rows.value_or(QVector<QSqlRecord>()))
        read.value.append(row.value(0).toULongLong());
    return read;
}

bool Database::forgetDeleted(TrashKind kind, quint64 id)
{
    return write(QString::fromLatin1(kForget), {i32(kindCode(kind)), u64(id)},
                 QT_TRANSLATE_NOOP("Database", "Update task failed!"));
}

bool Database::forgetTaskDeletion(quint64 taskId)
{
    return write(QString::fromLatin1(kReleaseRequests), {u64(taskId)},
                 QT_TRANSLATE_NOOP("Database", "Update task failed!")) &&
           forgetDeleted(TrashKind::Task, taskId);
}

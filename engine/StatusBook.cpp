#include "engine/StatusBook.h"

#include "engine/EngineWords.h"
#include "engine/Ids.h"
#include "logging/Logger.h"
#include "storage/Database.h"

namespace {

bool isActive(qint32 status)
{
    return status >= Status::Pending && status <= Status::Parsing;
}

Database::TrashKind trashKind(StatusBook::Row row)
{
    return row == StatusBook::Row::Task ? Database::TrashKind::Task : Database::TrashKind::Request;
}

} // namespace

StatusBook::StatusBook(Database& database, Logger& logger, QObject* parent)
    : QObject(parent), m_database(database), m_logger(logger)
{
}

bool StatusBook::allowed(Row row, qint32 from, qint32 to)
{
    if (to < Status::Deleted || to > Status::Finished)
        return false;
    if (from == to || isActive(from))
        return true;
    if (row == Row::Task) {
        if (from == Status::Canceled)
            return to == Status::Deleted || to == Status::Pending;
        if (from == Status::Deleted)
            return to == Status::Pending;
        return true;
    }
    if (from == Status::Parsed)
        return to == Status::Finished || to == Status::ParseFailed || to == Status::Deleted;
    return from != Status::Deleted && to == Status::Deleted;
}

std::optional<qint32> StatusBook::stored(Row row, quint64 id) const
{
    const Database::Read<std::optional<qint32>> read =
        row == Row::Request ? m_database.requestStatus(id) : m_database.taskStatus(id);
    return read.ok ? read.value : std::nullopt;
}

std::optional<qint32> StatusBook::requestStatus(quint64 requestId) const
{
    return stored(Row::Request, requestId);
}

std::optional<qint32> StatusBook::taskStatus(quint64 taskId) const
{
    return stored(Row::Task, taskId);
}

bool StatusBook::move(Row row, quint64 id, qint32 to, std::optional<qint32>& from, bool withTask)
{
    const Database::Read<std::optional<qint32>> read =
        row == Row::Request ? m_database.requestStatus(id) : m_database.taskStatus(id);
    if (read.ok && !read.value)
        return false; // no such row: nothing to move
    if (read.ok) {
        from = read.value;
        if (*from == to)
            return true;
        if (!allowed(row, *from, to)) {
            m_logger.write(QtWarningMsg,
                           QStringLiteral("%1 %2, %3:%4, %5:%6, %7:%8")
                               .arg(row == Row::Request
                                        ? engine::text(QT_TRANSLATE_NOOP("Engine", "Set request status"))
                                        : engine::text(QT_TRANSLATE_NOOP("Engine", "Set task status")),
                                    resultWord(false),
                                    row == Row::Request ? engine::text(QT_TRANSLATE_NOOP("Engine", "RequestID"))
                                                        : engine::text(QT_TRANSLATE_NOOP("Engine", "TaskID")),
                                    QString::number(id), engine::text(QT_TRANSLATE_NOOP("Engine", "Status")),
                                    QString::number(*from), engine::text(QT_TRANSLATE_NOOP("Engine", "New Status")),
                                    QString::number(to)));
            return false;
        }
    }
    // What the row was goes with it into the Trash, for Restore; a task started again from the
    // Trash leaves its deletion behind.
    if (to == Status::Deleted && from)
        m_database.rememberDeleted(trashKind(row), id, *from, withTask);
    else if (row == Row::Task && from == Status::Deleted)
        m_database.forgetTaskDeletion(id);
    // When the row could not be read the write is tried all the same: its failure is the
    // database's to report, as for any write.
    return row == Row::Request ? m_database.updateRequestStatus(id, to) : m_database.updateTaskStatus(id, to);
}

bool StatusBook::moveAndAnnounce(Row row, quint64 id, qint32 to, bool withTask)
{
    std::optional<qint32> from;
    const bool moved = move(row, id, to, from, withTask);
    if (moved && from != to) {
        if (row == Row::Request)
            emit requestMoved(id, from.value_or(to), to);
        else
            emit taskMoved(id, from.value_or(to), to);
    }
    return moved;
}

bool StatusBook::moveRequest(quint64 requestId, qint32 to)
{
    return moveAndAnnounce(Row::Request, requestId, to, false);
}

bool StatusBook::moveRequestWithItsTask(quint64 requestId, qint32 to)
{
    return moveAndAnnounce(Row::Request, requestId, to, true);
}

bool StatusBook::moveTask(quint64 taskId, qint32 to)
{
    return moveAndAnnounce(Row::Task, taskId, to, false);
}

bool StatusBook::restore(Row row, quint64 id)
{
    if (stored(row, id) != Status::Deleted)
        return false;
    const Database::Read<std::optional<qint32>> kept = m_database.deletedFrom(trashKind(row), id);
    if (!kept.ok)
        return false;
    const qint32 before = kept.value.value_or(Status::Canceled);
    const qint32 to = isActive(before) || before == Status::Deleted ? Status::Canceled : before;
    const bool written =
        row == Row::Request ? m_database.updateRequestStatus(id, to) : m_database.updateTaskStatus(id, to);
    if (!written)
        return false;
    m_database.forgetDeleted(trashKind(row), id);
    if (row == Row::Request)
        emit requestMoved(id, Status::Deleted, to);
    else
        emit taskMoved(id, Status::Deleted, to);
    return true;
}

bool StatusBook::restoreRequest(quint64 requestId)
{
    return restore(Row::Request, requestId);
}

bool StatusBook::restoreTask(quint64 taskId)
{
    if (!restore(Row::Task, taskId))
        return false;
    const Database::Read<QList<quint64>> requests = m_database.requestsDeletedWithTask(taskId);
    for (quint64 requestId : requests.value)
        restore(Row::Request, requestId);
    return true;
}

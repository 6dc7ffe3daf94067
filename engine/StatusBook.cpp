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

bool StatusBook::move(Row row, quint64 id, qint32 to, std::optional<qint32>& from)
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
    // When the row could not be read the write is tried all the same: its failure is the
    // database's to report, as for any write.
    return row == Row::Request ? m_database.updateRequestStatus(id, to) : m_database.updateTaskStatus(id, to);
}

bool StatusBook::moveRequest(quint64 requestId, qint32 to)
{
    std::optional<qint32> from;
    const bool moved = move(Row::Request, requestId, to, from);
    if (moved && from != to)
        emit requestMoved(requestId, from.value_or(to), to);
    return moved;
}

bool StatusBook::moveTask(quint64 taskId, qint32 to)
{
    std::optional<qint32> from;
    const bool moved = move(Row::Task, taskId, to, from);
    if (moved && from != to)
        emit taskMoved(taskId, from.value_or(to), to);
    return moved;
}

#pragma once

#include "records/Records.h"

#include <QCoreApplication>
#include <QObject>

#include <optional>

class Database;
class Logger;

// The one place a request's or a task's status changes. A move is checked against the table of
// allowed moves, written once (a move to the status the row has already is no write) and
// announced; a move the table does not allow is refused and logged. The stored row is the only
// copy of a status: whoever needs one asks here.
class StatusBook : public QObject
{
    Q_OBJECT

public:
    StatusBook(Database& database, Logger& logger, QObject* parent = nullptr);

    enum class Row
    {
        Request,
        Task
    };
    // The table. A request or task that is Pending, Downloading, Downloaded or Parsing may take any
    // status. Afterwards: a request Parsed may still finish, fail its parse or be deleted; one
    // Finished, failed or Canceled may only be deleted; Deleted is its last status. A task goes on
    // between its steps and ends as its requests do, so it moves freely, except that a stopped
    // task stays stopped: Canceled becomes only Deleted or, started again, Pending; Deleted only
    // Pending.
    static bool allowed(Row row, qint32 from, qint32 to);

    // The stored status; no value when there is no row (or it could not be read).
    std::optional<qint32> requestStatus(quint64 requestId) const;
    std::optional<qint32> taskStatus(quint64 taskId) const;

    // Moves the request or the task to `to`. True when the row has that status now
    // (moved, or had it already); false when the move was refused, there is no row, or the write
    // failed (the database says so).
    bool moveRequest(quint64 requestId, qint32 to);
    bool moveTask(quint64 taskId, qint32 to);
    // A request deleted because its task is: restoring the task brings it back as well.
    bool moveRequestWithItsTask(quint64 requestId, qint32 to);

    // A deleted row goes back to the status it had before its deletion (kept when it was
    // deleted); one that was still at work then comes back stopped (Canceled), since nothing runs
    // it any more, and one deleted before statuses were kept comes back Canceled too. The one
    // move out of Deleted besides a restart. False when the row is not in the Trash.
    bool restoreRequest(quint64 requestId);
    // The task, and the requests deleted with it.
    bool restoreTask(quint64 taskId);

    // Says a move made on another connection (a writer's book), once it is durable.
    void announceRequest(quint64 requestId, qint32 from, qint32 to) { emit requestMoved(requestId, from, to); }
    void announceTask(quint64 taskId, qint32 from, qint32 to) { emit taskMoved(taskId, from, to); }

signals:
    void requestMoved(quint64 requestId, qint32 from, qint32 to);
    void taskMoved(quint64 taskId, qint32 from, qint32 to);

private:
    std::optional<qint32> stored(Row row, quint64 id) const;
    bool move(Row row, quint64 id, qint32 to, std::optional<qint32>& from, bool withTask = false);
    bool moveAndAnnounce(Row row, quint64 id, qint32 to, bool withTask);
    bool restore(Row row, quint64 id);

    Database& m_database;
    Logger& m_logger;
};

#pragma once

#include "records/Records.h"

#include <QCoreApplication>
#include <QSet>

#include <optional>

class Database;
class Notifier;
class RequestQueue;
class StatusBook;

// Starting a task again from its stored start URL, and picking up at start-up the work an
// earlier run left: the pending tasks' new first requests, then every request that had not
// completed.
class Resumption
{
    Q_DECLARE_TR_FUNCTIONS(Engine)

public:
    Resumption(Database& database, StatusBook& statuses, Notifier& notifier, RequestQueue& requests);

    bool startTask(quint64 taskId);
    // Queues the work an earlier run left; the tasks whose old requests go on (not started anew).
    QSet<quint64> loadUnfinishedWork();

    // What a task had reached in its current run, read from its stored rows: downloads completed
    // and items used up (the counts a resumed task continues from).
    struct Counts
    {
        quint32 pages = 0;
        quint32 items = 0;
    };
    std::optional<Counts> storedCounts(quint64 taskId);

private:
    bool resumeInterrupted(AS_REQUEST& request);

    Database& m_database;
    StatusBook& m_statuses;
    Notifier& m_notifier;
    RequestQueue& m_requests;
};

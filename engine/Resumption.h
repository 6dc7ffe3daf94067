#pragma once

#include <QCoreApplication>

class Database;
class Notifier;
class RequestQueue;

// Starting a task again from its stored start URL, and picking up at start-up the work an
// earlier run left: the pending tasks' new first requests, then every request that had not
// completed.
class Resumption
{
    Q_DECLARE_TR_FUNCTIONS(Engine)

public:
    Resumption(Database& database, Notifier& notifier, RequestQueue& requests);

    bool startTask(quint64 taskId);
    void loadUnfinishedWork();

private:
    Database& m_database;
    Notifier& m_notifier;
    RequestQueue& m_requests;
};

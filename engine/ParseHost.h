#pragma once

#include <QString>

// What the parse and save slots need from the crawl engine that runs them. The engine implements
// it; tests of the parse stage use a small fake.
class ParseHost
{
public:
    virtual ~ParseHost() = default;

    // Stores and queues a request (does not start the queue).
    virtual bool createRequest(const QString& url, quint64 taskId, quint32 entry, const QString& inputStr) = 0;
    // When the engine's current request has this id, its in-memory status becomes `status`.
    virtual void setCurrentRequestStatus(quint64 requestId, qint32 status) = 0;
    // Emits the engine's sigTaskFinished(taskId, status) (which records the status and re-lists).
    virtual void taskFinished(quint64 taskId, int status) = 0;

    // Per-task counters of the engine (a task without an entry counts as 0).
    virtual quint32 downloadedPageCount(quint64 taskId) const = 0;
    virtual quint32 savedItemCount(quint64 taskId) const = 0;
    virtual void setSavedItemCount(quint64 taskId, quint32 count) = 0;
    virtual void setPendingImageCount(quint64 taskId, qint32 count) = 0;
};

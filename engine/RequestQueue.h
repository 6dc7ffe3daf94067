#pragma once

#include "records/Items.h"
#include "records/Records.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>

class Database;
class Notifier;
class Settings;

// The first-in-first-out queue of requests waiting to be downloaded, and the creation of a
// request: its row, its place in the queue and, for an image, its image row and folder. It does
// not start anything; the chain takes from the front in turn.
class RequestQueue
{
    Q_DECLARE_TR_FUNCTIONS(Engine)

public:
    RequestQueue(Database& database, Notifier& notifier, const Settings& settings);
    virtual ~RequestQueue() = default;

    void setCacheFolder(const QString& folder) { m_cacheFolder = folder; }

    // Stores and queues a request; a request whose row could not be stored is not queued.
    virtual bool createRequest(const QString& url, quint64 taskId, quint32 entry, const QString& inputStr);

    // A request made ready to be stored: its record (its id taken now) and, for an image, the file
    // it is written to. `valid` is false when the URL, task or entry cannot make a request.
    struct Made
    {
        AS_REQUEST request;
        QString filePath;
        bool valid = false;
    };
    Made makeRequest(const QString& url, quint64 taskId, quint32 entry, const QString& inputStr) const;
    // The steps of createRequest on any connection: the row (and an image's row and folder) stored
    // on `database`, `queue` handed the request once its row is; failures shown through `notifier`.
    // It reads no member that changes, so a writer thread may run it. `failureShown` as below.
    bool storeRequest(Database& database, Notifier& notifier, const Made& made,
                      const std::function<void(const AS_REQUEST&)>& queue, bool& failureShown) const;
    // True when the last failed createRequest has already told the user why (its box was shown),
    // so that a caller does not show a second box for the same failed save.
    bool failureShown() const { return m_failureShown; }
    // Where the download of a URL is written: the page cache, or the images folder.
    QString requestFilePath(const QString& url, const QString& inputStr) const;

    const QList<AS_REQUEST>& requests() const { return m_queue; }
    bool isEmpty() const { return m_queue.isEmpty(); }
    int size() const { return m_queue.size(); }
    AS_REQUEST takeFirst() { return m_queue.takeFirst(); }
    void append(const AS_REQUEST& request) { m_queue.append(request); }
    void prepend(const AS_REQUEST& request) { m_queue.prepend(request); }
    bool isQueued(quint64 requestId) const;
    bool hasQueuedRequestOfTask(quint64 taskId) const;
    // Takes the newest requests out until `keep` are left (their rows were rolled back).
    void dropNewest(int keep);
    // Takes every queued copy of these requests out.
    void remove(const QList<quint64>& requestIds);

    // Reduces a text to a plain file or folder name: no "/", "\", "..", NUL or control
    // characters and no leading dots, so that it can only name an entry inside its folder.
    static QString plainName(const QString& text);

private:
    bool storeImageRow(Database& database, Notifier& notifier, const Made& made) const;

    Database& m_database;
    Notifier& m_notifier;
    const Settings& m_settings;
    QString m_cacheFolder;
    QList<AS_REQUEST> m_queue;
    bool m_failureShown = false;
};

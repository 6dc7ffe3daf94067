#pragma once

#include <QSqlDatabase>
#include <QString>

#include <atomic>

// A second connection to the program's file, for reads that run off the GUI thread (the count of
// a large listing). Opened on the thread that uses it, keyed like the program's own connection
// (SQLCipher keys each connection) and read with the file's page size; closed and removed with
// this object. It only reads, so the program's writes wait at most for one of its statements.
class ReadConnection
{
public:
    struct File
    {
        QString path;
        QString key; // empty: a plain file
        int pageSize = 4096;
    };

    // `Write`: a connection that may also write (the keyword index's build), waiting out the
    // program's own writes rather than failing.
    enum class Access
    {
        Read,
        Write
    };

    ReadConnection(const File& file, const QString& connectionName, Access access = Access::Read);
    ~ReadConnection();
    ReadConnection(const ReadConnection&) = delete;
    ReadConnection& operator=(const ReadConnection&) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase database() const;

    // While `*flag` is true, the statement running on this connection stops (it fails as
    // interrupted) within a few thousand steps, so a read nobody waits for any more ends early.
    // The flag is read from the connection's own thread; null stops watching.
    void watchCancel(const std::atomic<bool>* flag);

private:
    QString m_name;
    bool m_open = false;
    const std::atomic<bool>* m_cancel = nullptr;
};

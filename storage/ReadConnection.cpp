/*
 * Opens a named connection through the cipher driver and counts it as open only once a first read
 * has worked. The order is fixed: open, key, page size, then that read. Any earlier return leaves
 * isOpen() false, and the destructor still removes the name.
 */
#include "storage/ReadConnection.h"

#include "storage/CipherDriver.h"

#include <sqlcipher/sqlite3.h>

#include <QSqlDriver>
#include <QSqlQuery>

namespace {
// SQLite calls this while a statement runs; a result other than 0 interrupts it. Relaxed order is
// enough because the flag guards no other data.
int cancelled(void* flag)
{
    return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}
} // namespace

ReadConnection::ReadConnection(const File& file, const QString& connectionName, Access access) : m_name(connectionName)
{
    CipherDriver::registerDriver();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(CipherDriver::kName), m_name);
        db.setDatabaseName(file.path);
        // A write of the program's connection in progress makes a read wait, not fail.
        db.setConnectOptions(access == Access::Read ? QStringLiteral("READONLY;BUSY_TIMEOUT=10000")
                                                    : QStringLiteral("BUSY_TIMEOUT=10000;IMMEDIATE"));
        if (!db.open())
            return;
        QSqlQuery query(db);
        if (!file.key.isEmpty()) {
            // The key is quoted as the program's own connection quotes it.
            QString literal = file.key;
            // Quotes are doubled inside the SQL literal: ab'c becomes 'ab''c'.
            literal.replace(QLatin1Char('\''), QLatin1String("''"));
            if (!query.exec(QStringLiteral("PRAGMA key = '%1';").arg(literal)))
                return;
            query.finish();
            query.clear();
            if (!query.exec(QStringLiteral("PRAGMA cipher_page_size = %1;").arg(file.pageSize)))
                return;
        }
        m_open = query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master;")) && query.next();
    }
}

ReadConnection::~ReadConnection()
{
    {
        // The inner scope destroys this handle before removeDatabase, which warns if the
        // connection is still in use.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ReadConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void ReadConnection::watchCancel(const std::atomic<bool>* flag)
{
    QSqlDatabase db = database();
    if (!db.isOpen() || !db.driver())
        return;
    auto* handle = static_cast<sqlite3*>(db.driver()->handle().value<void*>());
    if (!handle)
        return;
    // SQLite keeps this raw pointer, so the flag must outlive the watch or be cleared by passing
    // null. While it stays true, later statements are interrupted too.
    m_cancel = flag;
    sqlite3_progress_handler(handle, flag ? 2000 : 0, flag ? cancelled : nullptr,
                             const_cast<void*>(static_cast<const void*>(flag)));
}

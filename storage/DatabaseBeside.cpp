/*
 * Carries one connection's settings to a second connection on the same file. fileOf copies them
 * into a plain value, and openBeside works from that value alone. Its order matters: connect
 * options before open, then the key, then the page size, then the first read.
 */
#include "storage/CipherDriver.h"
#include "storage/Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

Database::FileOf Database::fileOf() const
{
    FileOf file;
    file.path = m_path;
    file.key = m_key;
    file.prefix = m_prefix;
    file.driverName = m_driverName;
    file.pageSize = m_pageSize;
    file.open = isOpen();
    return file;
}

bool Database::openBeside(const FileOf& file, const QString& connectionName, int busyTimeoutMs)
{
    close();
    m_prefix = file.prefix;
    m_key = file.key;
    m_driverName = file.driverName;
    m_pageSize = file.pageSize;
    // An in-memory database belongs to the connection that made it; a second connection would not
    // see its contents.
    if (!file.open || file.path.isEmpty() || file.path == QLatin1String(":memory:"))
        return false;
    QSqlDatabase db;
    // Qt keeps connections by name: a later call reuses the handle, since adding the name again
    // would replace it.
    if (!m_hasHandle) {
        registerDriver();
        m_name = connectionName;
        m_hasHandle = true;
        db = QSqlDatabase::addDatabase(m_driverName, connectionName);
    } else {
        db = connection();
    }
    m_path = file.path;
    db.setDatabaseName(file.path);
    if (m_driverName == QLatin1String(CipherDriver::kName))
        db.setConnectOptions(QStringLiteral("BUSY_TIMEOUT=%1;IMMEDIATE").arg(busyTimeoutMs));
    if (!db.open()) {
        *m_lastError = db.lastError();
        return false;
    }
    if (m_driverName != QLatin1String(CipherDriver::kName))
        return true; // a plain file of a test: nothing to key
    if (!applyKey())
        return false;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA cipher_page_size = %1;").arg(m_pageSize))) {
        *m_lastError = query.lastError();
        return false;
    }
    // The key is checked by the first read, here rather than inside the first unit of writes.
    return schemaReadable();
}

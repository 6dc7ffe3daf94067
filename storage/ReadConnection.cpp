/*
 * Opens and keys a named SQLite connection, then proves it with a first read. An early return
 * leaves m_open false, so isOpen() must be checked before database() is used. The name stays
 * registered until the destructor runs, so live objects need different names.
 */
#include "storage/ReadConnection.h"

#include "storage/CipherDriver.h"

#include <QSqlQuery>

ReadConnection::ReadConnection(const File& file, const QString& connectionName) : m_name(connectionName)
{
    CipherDriver::registerDriver();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(CipherDriver::kName), m_name);
        db.setDatabaseName(file.path);
        // A write of the program's connection in progress makes a read wait, not fail.
        db.setConnectOptions(QStringLiteral("READONLY;BUSY_TIMEOUT=10000"));
        if (!db.open())
            return;
        QSqlQuery query(db);
        if (!file.key.isEmpty()) {
            // The key is quoted as the program's own connection quotes it.
            QString literal = file.key;
            literal.replace(QLatin1Char('\''), QLatin1String("''"));
            if (!query.exec(QStringLiteral("PRAGMA key = '%1';").arg(literal)))
                return;
            query.finish();
            query.clear();
            if (!query.exec(QStringLiteral("PRAGMA cipher_page_size = %1;").arg(file.pageSize)))
                return;
        }
        // Setting a key reports no mismatch; a wrong one shows at this first read of the file.
        m_open = query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master;")) && query.next();
    }
}

ReadConnection::~ReadConnection()
{
    {
        // The handle must be gone before removeDatabase, hence the inner block.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ReadConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

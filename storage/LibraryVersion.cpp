#include "storage/LibraryVersion.h"

#include <sqlcipher/sqlite3.h>

namespace storage {
QStringList libraryVersions()
{
    // The cipher's own version is only told by a connection; a private in-memory one asks.
    QString cipher;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA cipher_version;", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            cipher = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    const QString sqlite = QStringLiteral("SQLite %1").arg(QString::fromLatin1(sqlite3_libversion()));
    return {cipher.isEmpty() ? sqlite : QStringLiteral("SQLCipher %1 (%2)").arg(cipher, sqlite)};
}
} // namespace storage

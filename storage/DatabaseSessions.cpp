/*
 * Keeps storefront sessions, one row per site, and named secrets, one row per name. Saving
 * replaces the row, and saving an empty value deletes it, so nothing blank is stored. Readers set
 * `ok` from whether the select ran, apart from whether it found a row.
 */
#include "storage/Database.h"

#include "storage/Now.h"

#include "records/Columns.h"

#include <QSqlRecord>

// The storefront sessions and the secrets live in the encrypted file like every other row: the
// cookies of a signed-in storefront and the proxy's password are never written anywhere else.
namespace {
constexpr const char* kSelectSessions = "SELECT `site`, `account`, `cookies` FROM `%1_sessions` ORDER BY `site`;";
// OR REPLACE finds the old row through the UNIQUE `site` column; without that constraint each save
// would add another row. The replaced row is deleted and inserted anew, so its `id` changes.
constexpr const char* kReplaceSession =
    "INSERT OR REPLACE INTO `%1_sessions` (`site`, `account`, `cookies`, `update_time`) VALUES (?, ?, ?, ?);";
constexpr const char* kDeleteSession = "DELETE FROM `%1_sessions` WHERE `site`=?;";
constexpr const char* kDeleteAllSessions = "DELETE FROM `%1_sessions`;";
constexpr const char* kSelectSecret = "SELECT `value` FROM `%1_secrets` WHERE `name`=?;";
constexpr const char* kReplaceSecret =
    "INSERT OR REPLACE INTO `%1_secrets` (`name`, `value`, `update_time`) VALUES (?, ?, ?);";
constexpr const char* kDeleteSecret = "DELETE FROM `%1_secrets` WHERE `name`=?;";

using storage::now;
} // namespace

Database::Read<QList<Database::SessionRow>> Database::sessions()
{
    Read<QList<SessionRow>> read;
    const auto rows = select(QString::fromLatin1(kSelectSessions), {});
    read.ok = rows.has_value();
    if (!rows)
        return read;
    // Values are taken by position: 0, 1 and 2 are `site`, `account` and `cookies` in
    // kSelectSessions, so a change to its column order must be made here too.
    for (const QSqlRecord& row : *rows)
        read.value.append({row.value(0).toString(), row.value(1).toString(), row.value(2).toByteArray()});
    return read;
}

bool Database::saveSession(const SessionRow& session)
{
    // A session without cookies is removed, and its account name goes with it.
    if (session.cookies.isEmpty())
        return removeSession(session.site);
    return write(QString::fromLatin1(kReplaceSession), {session.site, session.account, session.cookies, now()},
                 QT_TRANSLATE_NOOP("Database", "Save storefront session failed!"));
}

bool Database::removeSession(const QString& site)
{
    return write(QString::fromLatin1(kDeleteSession), {site},
                 QT_TRANSLATE_NOOP("Database", "Remove storefront session failed!"));
}

bool Database::removeAllSessions()
{
    return write(QString::fromLatin1(kDeleteAllSessions), {},
                 QT_TRANSLATE_NOOP("Database", "Remove storefront session failed!"));
}

// An unknown name gives an empty string with `ok` true, the same answer as after saveSecret with
// an empty value. Callers must check `ok` to tell that from a failed read.
Database::Read<QString> Database::secret(const QString& name)
{
    Read<QString> read;
    const auto rows = select(QString::fromLatin1(kSelectSecret), {name});
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty())
        read.value = QString::fromUtf8(rows->first().value(0).toByteArray());
    return read;
}

bool Database::saveSecret(const QString& name, const QString& value)
{
    if (value.isEmpty())
        return write(QString::fromLatin1(kDeleteSecret), {name}, QT_TRANSLATE_NOOP("Database", "Save secret failed!"));
    // Stored as UTF-8 bytes, which secret() decodes the same way.
    return write(QString::fromLatin1(kReplaceSecret), {name, value.toUtf8(), now()},
                 QT_TRANSLATE_NOOP("Database", "Save secret failed!"));
}

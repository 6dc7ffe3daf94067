#pragma once

#include "storage/Database.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

// An opened, keyed, schema-initialised Database in a fresh temporary folder, removed again with
// this object. Warnings the database shows are kept in warnings() (and passed on to `warn`).
class TempDatabase
{
public:
    // An empty key means the program's own: databaseKey(machineIdentity()).
    explicit TempDatabase(const QString& key = QString(), Database::Warn warn = {});

    bool isValid() const { return m_valid; } // opened and every table created
    Database& database() { return m_database; }
    QSqlDatabase connection() const { return m_database.connection(); }
    QString filePath() const { return m_filePath; } // <folder>/vorlent-1.0.db
    QString folder() const { return m_dir.path(); }
    const QStringList& warnings() const { return m_warnings; }
    void clearWarnings() { m_warnings.clear(); }

    // A connection name no other TempDatabase of this process uses.
    static QString uniqueConnectionName();

private:
    QTemporaryDir m_dir;
    QStringList m_warnings;
    Database m_database;
    QString m_filePath;
    bool m_valid = false;
};

// Opens the database file at `path` as a start of the program does (key, connection, schema and
// the columns added since), with the key the tests of older files use.
bool openFile(Database& db, const QString& connectionName, const QString& path);

// Saves a US task with this id, entry, input and start URL, created and updated now.
bool saveUsTask(Database& db, quint64 taskId, quint32 entry, const QString& input, const QString& startUrl);

#pragma once

#include "storage/Records.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

// The one encrypted connection of the program: opening and keying it, the schema, and the row
// statements of tasks, requests and images. Failures are reported through the warning callback
// (already translated text) and as a false result.
class Database
{
public:
    using Warn = std::function<void(const QString& text)>;

    explicit Database(Warn warn = {});
    ~Database();

    // Registers our "QSQLCIPHER" driver with Qt's SQL layer (idempotent).
    static void registerDriver();

    // A text that stays the same for one machine across starts.
    static QString machineIdentity();
    // Upper-case hex SHA-256 of the identity with every "-" removed.
    static QString databaseKey(const QString& identity);
    // "<dataFolder>/vorlent-1.0.db"
    static QString filePathIn(const QString& dataFolder);

    void setWarn(Warn warn) { m_warn = std::move(warn); }
    // Key used by initDatabase/ensureDatabaseOpen; defaults to databaseKey(machineIdentity()).
    void setKey(const QString& key) { m_key = key; }
    QString key() const { return m_key; }
    // Driver of the connection made by the next connectDatabase (default "QSQLCIPHER"); tests use
    // a plain SQLite driver to check that a connection without encryption is refused.
    void setDriverName(const QString& driverName) { m_driverName = driverName; }

    bool connectDatabase(const QString& connectionName, const QString& filePath);
    bool initDatabase(const QString& connectionName, const QString& filePath, const QString& prefix);
    bool ensureDatabaseOpen();
    bool isOpen() const;
    void close();
    QSqlDatabase connection() const;
    QString path() const { return m_path; }
    QString prefix() const { return m_prefix; }
    // The error of the last failed statement (native code: SQLite's result code, e.g. "26").
    QSqlError lastError() const { return m_lastError; }

    // Row statements.
    bool saveTask(const AS_TASK& task);
    bool saveRequest(const AS_REQUEST& request);
    bool saveImage(const AS_IMAGE_ITEM& image);
    bool updateImage(quint64 requestId, qint32 status, qint32 size);
    bool updateRequest(const AS_REQUEST& request);
    bool updateRequestStatus(quint64 requestId, qint32 status);
    bool updateTaskStatus(quint64 taskId, qint32 status);

    // Prepares `statement` (with "%1" replaced by the table prefix), binds `values` positionally
    // and runs it. The executed query is left in *query when given.
    bool exec(const QString& statement, const QVariantList& values, QSqlQuery* query = nullptr);

private:
    void warn(const char* sourceText);
    bool unlock();
    bool write(const char* statement, const QVariantList& values, const char* failureMessage);
    bool applyKey();
    bool cipherActive();
    bool schemaReadable();

    Warn m_warn;
    QString m_key;
    QString m_name;
    QString m_path;
    QString m_prefix = QStringLiteral("as");
    QString m_driverName = QStringLiteral("QSQLCIPHER");
    QSqlError m_lastError;
    bool m_hasHandle = false;
};

#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>

struct sqlite3;
class CipherResult;

// Qt SQL driver on our private, statically linked SQLCipher copy, registered as "QSQLCIPHER".
// Placeholders are positional ("?"); Qt rewrites named ones before they reach us.
class CipherDriver : public QSqlDriver
{
    Q_OBJECT

public:
    explicit CipherDriver(QObject* parent = nullptr);
    ~CipherDriver() override;

    // Makes the driver known to QSqlDatabase under "QSQLCIPHER" (safe to call repeatedly).
    static void registerDriver();
    static constexpr const char* kName = "QSQLCIPHER";

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
              const QString& options) override;
    void close() override;
    QSqlResult* createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QStringList tables(QSql::TableType type) const override;
    QSqlRecord record(const QString& tableName) const override;
    QSqlIndex primaryIndex(const QString& tableName) const override;
    QString escapeIdentifier(const QString& identifier, IdentifierType type) const override;
    QVariant handle() const override;

    // How many rows of `table` this connection inserted, updated or deleted since it opened, plus
    // the commits of other connections: the listings keep a count until this moves.
    quint64 tableChanges(const QString& table) const;
    // Statements prepared on this driver so far (a statement run again is not prepared again).
    quint64 preparedCount() const { return m_prepared; }
    // SQLite's error of the connection as a QSqlError (native code = SQLite's primary result code).
    QSqlError connectionError(const QString& driverText, QSqlError::ErrorType type) const;

private:
    friend class CipherResult;
    bool runSimple(const char* statement, const QString& failureText);
    static void rowChanged(void* driver, int operation, const char* database, const char* table, long long rowId);

    sqlite3* m_db = nullptr;
    // Live results: their statements are finalized before the connection closes.
    mutable QSet<CipherResult*> m_results;
    QHash<QByteArray, quint64> m_tableChanges;
    mutable quint64 m_prepared = 0;
    bool m_immediate = false; // transactions begin IMMEDIATE (connect option "IMMEDIATE")
};

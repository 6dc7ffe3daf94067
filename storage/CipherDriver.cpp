#include "storage/CipherDriver.h"

#include "storage/CipherResult.h"

#include <sqlcipher/sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriverCreator>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QStringList>

#include <memory>

namespace {

// Lets unique_ptr finalize a statement on every way out of a scope, so internal queries cannot
// keep a read lock or hold up closing.
struct StatementCloser
{
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// Returns an empty pointer for a closed connection or SQL that does not compile, which is why
// callers test the statement before stepping it. No error is recorded.
Statement prepareInternal(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (!db || sqlite3_prepare_v2(db, text.constData(), text.size(), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Statement();
    }
    return Statement(stmt);
}

QString columnText(sqlite3_stmt* stmt, int column)
{
    // The text is fetched before its length because this call may convert the value to UTF-8, and
    // the byte count must describe the converted form. A NULL column gives a null string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

} // namespace

CipherDriver::CipherDriver(QObject* parent) : QSqlDriver(parent) {}

CipherDriver::~CipherDriver()
{
    close();
}

void CipherDriver::registerDriver()
{
    // The static initializer runs once per process, so later calls do not replace the registered
    // creator.
    static const bool registered = [] {
        QSqlDatabase::registerSqlDriver(QLatin1String(kName), new QSqlDriverCreator<CipherDriver>);
        return true;
    }();
    Q_UNUSED(registered);
}

// These answers steer Qt's own code and must match CipherResult: QuerySize is refused because
// size() returns -1, and named placeholders are refused because bindValues() works by position.
bool CipherDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Transactions:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LastInsertId:
    case LowPrecisionNumbers:
    case FinishQuery:
    case SimpleLocking:
        return true;
    default:
        return false;
    }
}

bool CipherDriver::open(const QString& db, const QString&, const QString&, const QString&, int, const QString& options)
{
    if (isOpen())
        close();

    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int busyTimeoutMs = 0;
    m_immediate = false;
    const QStringList optionList = options.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& raw : optionList) {
        const QString option = raw.trimmed();
        if (option == QLatin1String("READONLY"))
            flags = SQLITE_OPEN_READONLY;
        else if (option.startsWith(QLatin1String("BUSY_TIMEOUT=")))
            busyTimeoutMs = option.mid(13).toInt();
        else if (option == QLatin1String("IMMEDIATE"))
            m_immediate = true;
    }

    const QByteArray path = db.toUtf8();
    const int rc = sqlite3_open_v2(path.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        setLastError(connectionError(tr("Error opening database"), QSqlError::ConnectionError));
        sqlite3_close(m_db);
        m_db = nullptr;
        setOpenError(true);
        return false;
    }
    if (busyTimeoutMs > 0)
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
    m_tableChanges.clear();
    sqlite3_update_hook(m_db, &CipherDriver::rowChanged, this);
    setOpen(true);
    setOpenError(false);
    setLastError(QSqlError());
    return true;
}

void CipherDriver::close()
{
    // finalize() leaves m_results alone, so the loop can walk the set directly. The results stay
    // registered and remove themselves when they are destroyed.
    for (CipherResult* result : qAsConst(m_results))
        result->finalize();
    if (m_db) {
        // Every statement of ours is finalized above; _v2 also copes with any left elsewhere.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    if (isOpen()) {
        setOpen(false);
        setOpenError(false);
    }
}

// SQLite calls this in the middle of a step, so it must not use the connection. A change that is
// later rolled back stays counted: the number shows that something may have moved, not how many
// rows differ.
void CipherDriver::rowChanged(void* driver, int, const char*, const char* table, long long)
{
    ++static_cast<CipherDriver*>(driver)->m_tableChanges[QByteArray(table)];
}

quint64 CipherDriver::tableChanges(const QString& table) const
{
    if (!m_db)
        return 0;
    // Another connection's commit (the count of a second connection never writes, but another
    // program may) moves data_version; a connection's own writes move only the hook's count.
    quint64 version = 0;
    Statement stmt = prepareInternal(m_db, QStringLiteral("PRAGMA data_version;"));
    if (stmt && sqlite3_step(stmt.get()) == SQLITE_ROW)
        version = quint64(sqlite3_column_int64(stmt.get(), 0));
    // The version sits above bit 40 and the row count below it, so either one moves the sum. With
    // version 3 and 5 changed rows the result is 3 * 2^40 + 5 = 3298534883333. A commit by another
    // connection moves the value for every table. The table name must match the hook's spelling
    // exactly, including case.
    return m_tableChanges.value(table.toUtf8()) + (version << 40);
}

QSqlResult* CipherDriver::createResult() const
{
    return new CipherResult(this);
}

// Must run before another call on the connection replaces its error. The mask reduces an extended
// code to the primary one: 2067 & 0xff = 19, a constraint failure.
QSqlError CipherDriver::connectionError(const QString& driverText, QSqlError::ErrorType type) const
{
    if (!m_db)
        return QSqlError(driverText, tr("Database is not open"), type);
    return QSqlError(driverText, QString::fromUtf8(sqlite3_errmsg(m_db)), type,
                     QString::number(sqlite3_errcode(m_db) & 0xff));
}

bool CipherDriver::runSimple(const char* statement, const QString& failureText)
{
    if (!m_db || sqlite3_exec(m_db, statement, nullptr, nullptr, nullptr) != SQLITE_OK) {
        setLastError(connectionError(failureText, QSqlError::TransactionError));
        return false;
    }
    return true;
}

bool CipherDriver::beginTransaction()
{
    // IMMEDIATE: the write lock is taken (or waited for) at the start, so a transaction that read
    // first never finds another connection's write in its way when it writes.
    return runSimple(m_immediate ? "BEGIN IMMEDIATE" : "BEGIN", tr("Unable to begin transaction"));
}

bool CipherDriver::commitTransaction()
{
    return runSimple("COMMIT", tr("Unable to commit transaction"));
}

bool CipherDriver::rollbackTransaction()
{
    return runSimple("ROLLBACK", tr("Unable to roll back transaction"));
}

QStringList CipherDriver::tables(QSql::TableType type) const
{
    QStringList names;
    if (!isOpen())
        return names;
    QStringList kinds;
    if (type & QSql::Tables)
        kinds << QStringLiteral("type='table'");
    if (type & QSql::Views)
        kinds << QStringLiteral("type='view'");
    if (!kinds.isEmpty()) {
        // The parentheses matter because AND binds tighter than OR: without them the name filter
        // would apply to views only when both kinds are asked for. The escaped underscore matches
        // itself, so "sqlite_sequence" is hidden but "sqliteX" is listed.
        const QString sql = QStringLiteral("SELECT name FROM sqlite_master WHERE (%1) AND name NOT LIKE 'sqlite\\_%' "
                                           "ESCAPE '\\' ORDER BY rowid;")
                                .arg(kinds.join(QLatin1String(" OR ")));
        Statement stmt = prepareInternal(m_db, sql);
        while (stmt && sqlite3_step(stmt.get()) == SQLITE_ROW)
            names << columnText(stmt.get(), 0);
    }
    if (type & QSql::SystemTables)
        names << QStringLiteral("sqlite_master");
    return names;
}

QSqlRecord CipherDriver::record(const QString& tableName) const
{
    QSqlRecord rec;
    if (!isOpen())
        return rec;
    const QString table = stripDelimiters(tableName, TableName);
    Statement stmt =
        prepareInternal(m_db, QStringLiteral("PRAGMA table_info(%1);").arg(escapeIdentifier(table, TableName)));
    while (stmt && sqlite3_step(stmt.get()) == SQLITE_ROW) {
        const QString declared = columnText(stmt.get(), 2);
        QSqlField field(columnText(stmt.get(), 1), CipherResult::typeForDeclared(declared), table);
        field.setRequiredStatus(sqlite3_column_int(stmt.get(), 3) ? QSqlField::Required : QSqlField::Optional);
        if (sqlite3_column_type(stmt.get(), 4) != SQLITE_NULL)
            field.setDefaultValue(columnText(stmt.get(), 4));
        // An integer primary key is SQLite's row id: the database assigns it.
        field.setAutoValue(sqlite3_column_int(stmt.get(), 5) > 0 &&
                           declared.compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0);
        rec.append(field);
    }
    return rec;
}

QSqlIndex CipherDriver::primaryIndex(const QString& tableName) const
{
    const QString table = stripDelimiters(tableName, TableName);
    QSqlIndex index(table);
    if (!isOpen())
        return index;
    Statement stmt =
        prepareInternal(m_db, QStringLiteral("PRAGMA table_info(%1);").arg(escapeIdentifier(table, TableName)));
    QMap<int, QSqlField> keyFields;
    while (stmt && sqlite3_step(stmt.get()) == SQLITE_ROW) {
        const int pk = sqlite3_column_int(stmt.get(), 5);
        if (pk > 0)
            keyFields.insert(pk, QSqlField(columnText(stmt.get(), 1),
                                           CipherResult::typeForDeclared(columnText(stmt.get(), 2)), table));
    }
    for (const QSqlField& field : qAsConst(keyFields))
        index.append(field);
    return index;
}

// Inner quotes are doubled, so my"col becomes "my""col". A name already in quotes is returned
// unchanged, which makes a second call harmless.
QString CipherDriver::escapeIdentifier(const QString& identifier, IdentifierType type) const
{
    if (isIdentifierEscaped(identifier, type))
        return identifier;
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QVariant CipherDriver::handle() const
{
    // The variant holds a void pointer, so a reader must extract that type and cast it. The driver
    // keeps ownership of the connection.
    return QVariant::fromValue(static_cast<void*>(m_db));
}

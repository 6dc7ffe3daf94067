#include "storage/CipherResult.h"

#include "storage/CipherDriver.h"

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QSqlField>

namespace {

// Decides whether the text after the first statement may be ignored. For "SELECT 1; ;" the rest is
// blank; for "SELECT 1; SELECT 2" it is not. A trailing SQL comment counts as text.
bool isBlank(const char* text)
{
    for (; text && *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n' && *text != ';')
            return false;
    }
    return true;
}

} // namespace

QVariant::Type CipherResult::typeForDeclared(const QString& declared)
{
    const QString t = declared.toLower();
    if (t.contains(QLatin1String("int")))
        return QVariant::LongLong;
    if (t.contains(QLatin1String("char")) || t.contains(QLatin1String("clob")) || t.contains(QLatin1String("text")))
        return QVariant::String;
    if (t.contains(QLatin1String("blob")))
        return QVariant::ByteArray;
    if (t.contains(QLatin1String("real")) || t.contains(QLatin1String("floa")) || t.contains(QLatin1String("doub")) ||
        t.contains(QLatin1String("decimal")) || t.contains(QLatin1String("numeric")))
        return QVariant::Double;
    return QVariant::String;
}

// The driver must not be null. Registering here is what lets its close() find and finalize this
// statement.
CipherResult::CipherResult(const CipherDriver* driver) : QSqlResult(driver)
{
    driver->m_results.insert(this);
}

CipherResult::~CipherResult()
{
    finalize();
    // The driver may already be gone (its connection removed while this query lived).
    if (const CipherDriver* d = cipherDriver())
        d->m_results.remove(this);
}

const CipherDriver* CipherResult::cipherDriver() const
{
    return static_cast<const CipherDriver*>(driver());
}

// May run more than once, from the driver's close() and again from the destructor. Cached rows
// survive, but no new ones can be read.
void CipherResult::finalize()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_done = true;
}

// Leaves m_done set, so nothing steps until exec() has bound its values.
void CipherResult::clearRows()
{
    m_rows.clear();
    m_firstCached = 0;
    m_done = true;
}

void CipherResult::setStatementError(const QString& text, QSqlError::ErrorType type)
{
    const CipherDriver* d = cipherDriver();
    sqlite3* db = d ? d->m_db : nullptr;
    if (!db) {
        setLastError(QSqlError(text, CipherDriver::tr("Database is not open"), type));
        return;
    }
    setLastError(
        QSqlError(text, QString::fromUtf8(sqlite3_errmsg(db)), type, QString::number(sqlite3_errcode(db) & 0xff)));
}

bool CipherResult::reset(const QString& query)
{
    return prepare(query) && exec();
}

bool CipherResult::prepare(const QString& query)
{
    finalize();
    clearRows();
    m_record = QSqlRecord();
    m_changes = -1;
    setLastError(QSqlError());
    setActive(false);
    setSelect(false);
    setAt(QSql::BeforeFirstRow);

    const CipherDriver* d = cipherDriver();
    if (!d || !d->m_db) {
        setLastError(QSqlError(CipherDriver::tr("Unable to prepare statement"),
                               CipherDriver::tr("Database is not open"), QSqlError::ConnectionError));
        return false;
    }
    ++d->m_prepared;
    const QByteArray sql = query.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(d->m_db, sql.constData(), sql.size(), &m_stmt, &tail) != SQLITE_OK) {
        setStatementError(CipherDriver::tr("Unable to prepare statement"), QSqlError::StatementError);
        finalize();
        return false;
    }
    if (!m_stmt) {
        setLastError(QSqlError(CipherDriver::tr("Unable to prepare statement"), CipherDriver::tr("Empty statement"),
                               QSqlError::StatementError));
        return false;
    }
    // Only one statement per query: a second one would silently never run.
    if (!isBlank(tail)) {
        finalize();
        setLastError(QSqlError(CipherDriver::tr("Unable to prepare statement"),
                               CipherDriver::tr("Unable to execute multiple statements at a time"),
                               QSqlError::StatementError));
        return false;
    }
    buildRecord();
    return true;
}

void CipherResult::buildRecord()
{
    m_record = QSqlRecord();
    const int columns = sqlite3_column_count(m_stmt);
    for (int i = 0; i < columns; ++i) {
        const char* declared = sqlite3_column_decltype(m_stmt, i);
        // Only a plain table column has a declared type. An expression such as count(*) has none
        // and stays Invalid until exec() sees a value.
        const QVariant::Type type = declared ? typeForDeclared(QString::fromUtf8(declared)) : QVariant::Invalid;
        m_record.append(QSqlField(QString::fromUtf8(sqlite3_column_name(m_stmt, i)), type));
    }
}

// Values match placeholders by position, and the counts must be equal. The first failure stops the
// loop, and exec() then returns before stepping, so a partly bound statement never runs.
bool CipherResult::bindValues()
{
    const QVector<QVariant> values = boundValues();
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (values.size() != expected) {
        setLastError(QSqlError(CipherDriver::tr("Unable to bind parameters"),
                               CipherDriver::tr("Parameter count mismatch"), QSqlError::StatementError));
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values.at(i);
        // SQLite numbers parameters from 1, the value list from 0.
        const int index = i + 1;
        int rc = SQLITE_OK;
        // Tested before the type switch, so a null value of any type is stored as NULL. An empty
        // string that is not null is stored as empty text instead.
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else {
            switch (value.userType()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::Char:
            case QMetaType::UChar:
            case QMetaType::SChar:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
                break;
            case QMetaType::ULongLong:
                // SQLite integers are signed, so values above 2^63 - 1 keep their bits but read
                // back as negative: 18446744073709551615 is stored as -1.
                rc = sqlite3_bind_int64(m_stmt, index, static_cast<sqlite3_int64>(value.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The local array is
                // gone before the statement steps, so a pointer to it would dangle; the text
                // bindings below need the same.
                rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                // Stored as ISO text with milliseconds, so values written with the same time zone
                // form also sort by time.
                const QByteArray text = value.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
                rc = sqlite3_bind_text(m_stmt, index, text.constData(), text.size(), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Other types are bound as text if Qt can convert them to a string; the rest are
                // refused by type name.
                if (!value.canConvert<QString>()) {
                    setLastError(QSqlError(CipherDriver::tr("Unable to bind parameters"),
                                           CipherDriver::tr("Unsupported value type %1").arg(value.typeName()),
                                           QSqlError::StatementError));
                    return false;
                }
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text(m_stmt, index, text.constData(), text.size(), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            setStatementError(CipherDriver::tr("Unable to bind parameters"), QSqlError::StatementError);
            return false;
        }
    }
    return true;
}

bool CipherResult::exec()
{
    clearRows();
    setLastError(QSqlError());
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    if (!m_stmt) {
        setLastError(QSqlError(CipherDriver::tr("Unable to execute statement"),
                               CipherDriver::tr("No prepared statement"), QSqlError::StatementError));
        return false;
    }
    // SQLite refuses to bind to a statement that is partway through its rows, so the reset comes
    // first. Clearing drops the values of the previous run.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (!bindValues())
        return false;

    m_done = false;
    sqlite3* db = cipherDriver()->m_db;
    // stepRow() returns false both for an error and for a statement without rows, such as an
    // INSERT. The error was cleared above, so a valid one here can only come from this run.
    if (!stepRow() && lastError().isValid())
        return false;
    // Both numbers belong to the connection, not the statement. They are copied now because a
    // later query on the same connection would overwrite them.
    m_changes = sqlite3_changes(db);
    m_insertId = sqlite3_last_insert_rowid(db);
    // Judged by columns, not rows, so a SELECT that finds nothing still counts as a select.
    setSelect(sqlite3_column_count(m_stmt) > 0);

    // Expressions have no declared type: take it from the first row's value.
    if (!m_rows.isEmpty()) {
        for (int i = 0; i < m_record.count(); ++i) {
            if (m_record.field(i).type() != QVariant::Invalid)
                continue;
            QSqlField field = m_record.field(i);
            const QVariant& v = m_rows.first().at(i);
            // A NULL first value says nothing about the type, so String is assumed. If the result
            // has no rows at all, the column stays Invalid.
            field.setType(v.isNull() ? QVariant::String : v.type());
            m_record.replace(i, field);
        }
    }
    setActive(true);
    return true;
}

// Adds the next row to the cache, or returns false at the end or on an error; lastError() tells
// the two apart. The m_done test is vital, because stepping a finished statement would start it
// again and repeat a write.
bool CipherResult::stepRow()
{
    if (m_done || !m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        // The new row's number is worked out before the cache is cleared. In forward-only mode
        // with row 0 cached, the next row gets 0 + 1 = 1, and the cache then holds just that row
        // with m_firstCached at 1.
        const int index = m_firstCached + m_rows.size();
        if (isForwardOnly()) {
            m_rows.clear();
            m_firstCached = index;
        }
        m_rows.append(readRow());
        return true;
    }
    m_done = true;
    if (rc != SQLITE_DONE) {
        // The message is read before the reset, which is another call on the connection.
        setStatementError(CipherDriver::tr("Unable to fetch row"), QSqlError::StatementError);
        sqlite3_reset(m_stmt);
        return false;
    }
    // The whole result is read: release the statement's read lock now.
    sqlite3_reset(m_stmt);
    return false;
}

QVariantList CipherResult::readRow() const
{
    QVariantList row;
    const int columns = sqlite3_column_count(m_stmt);
    row.reserve(columns);
    const QSql::NumericalPrecisionPolicy policy = numericalPrecisionPolicy();
    for (int i = 0; i < columns; ++i) {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER: {
            // Integers keep 64 bits whatever the policy: ids exceed 32 bits and doubles lose digits.
            row.append(static_cast<qint64>(sqlite3_column_int64(m_stmt, i)));
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(m_stmt, i);
            if (policy == QSql::LowPrecisionInt32)
                row.append(static_cast<int>(v));
            else if (policy == QSql::LowPrecisionInt64)
                row.append(static_cast<qint64>(v));
            else
                row.append(v);
            break;
        }
        case SQLITE_BLOB:
            row.append(
                QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, i)), sqlite3_column_bytes(m_stmt, i)));
            break;
        case SQLITE_NULL: {
            const QVariant::Type type = i < m_record.count() ? m_record.field(i).type() : QVariant::Invalid;
            row.append(QVariant(type == QVariant::Invalid ? QVariant::String : type));
            break;
        }
        default:
            row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)),
                                         sqlite3_column_bytes(m_stmt, i)));
            break;
        }
    }
    return row;
}

// Turns the query position into a cache index: at row 7 with m_firstCached 7, the index is 0. The
// pointer holds only until the cache changes, so use it before stepping again.
const QVariantList* CipherResult::currentRow() const
{
    const int index = at() - m_firstCached;
    if (at() < 0 || index < 0 || index >= m_rows.size())
        return nullptr;
    return &m_rows.at(index);
}

QVariant CipherResult::data(int field)
{
    const QVariantList* row = currentRow();
    if (!row || field < 0 || field >= row->size())
        return QVariant();
    return row->at(field);
}

// A missing row or a column out of range also counts as null, in line with the invalid variant
// that data() returns.
bool CipherResult::isNull(int field)
{
    const QVariantList* row = currentRow();
    return !row || field < 0 || field >= row->size() || row->at(field).isNull();
}

bool CipherResult::fetch(int index)
{
    // Refuses negative rows as well as rows that forward-only mode has already dropped, since
    // m_firstCached is never below 0.
    if (!isActive() || !isSelect() || index < m_firstCached)
        return false;
    // With rows 0 to 2 cached, asking for row 5 steps three times. If the rows run out first, the
    // position stays where it was.
    while (m_firstCached + m_rows.size() <= index) {
        if (!stepRow())
            return false;
    }
    setAt(index);
    return true;
}

bool CipherResult::fetchFirst()
{
    return fetch(0);
}

bool CipherResult::fetchLast()
{
    if (!isActive() || !isSelect())
        return false;
    // Reads everything that remains, which without forward-only mode puts the whole result in
    // memory. An error on the way fails the call even though earlier rows are cached.
    while (stepRow()) {
    }
    if (lastError().isValid() || m_rows.isEmpty())
        return false;
    setAt(m_firstCached + m_rows.size() - 1);
    return true;
}

bool CipherResult::fetchNext()
{
    // Both positions outside the rows are negative, so a fresh result starts at row 0.
    return fetch(at() < 0 ? 0 : at() + 1);
}

bool CipherResult::fetchPrevious()
{
    return at() > 0 && fetch(at() - 1);
}

int CipherResult::size()
{
    // Tells Qt the size is unknown, since SQLite finds the row count only by stepping to the end.
    return -1;
}

int CipherResult::numRowsAffected()
{
    return m_changes;
}

QSqlRecord CipherResult::record() const
{
    if (!isActive() || !isSelect())
        return QSqlRecord();
    return m_record;
}

QVariant CipherResult::lastInsertId() const
{
    if (!isActive())
        return QVariant();
    return QVariant(m_insertId);
}

// Frees the read lock without waiting for the last row. The statement stays compiled, so exec()
// can run it again, and rows already cached remain.
void CipherResult::detachFromResultSet()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
    m_done = true;
}

#include "storage/Database.h"

#include "storage/CipherDriver.h"
#include "storage/Now.h"
#include "storage/Statements.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTemporaryFile>

#include <bitset>
#include <map>

namespace {

using records::i32;
using records::text;
using records::u32;
using records::u64;
using storage::now;

QDateTime timeOf(const QSqlRecord& row, const char* column)
{
    return QDateTime::fromString(row.value(QLatin1String(column)).toString(), QLatin1String(kTimeFormat));
}

// One reader per table that is read back into records.
AS_TASK taskOf(const QSqlRecord& row)
{
    AS_TASK task;
    task.task_id = row.value(QStringLiteral("task_id")).toULongLong();
    task.site = row.value(QStringLiteral("site")).toString();
    task.entry = row.value(QStringLiteral("entry")).toUInt();
    task.input_str = row.value(QStringLiteral("input_str")).toString();
    task.start_url = row.value(QStringLiteral("start_url")).toString();
    task.status = row.value(QStringLiteral("status")).toInt();
    task.create_time = timeOf(row, "create_time");
    task.update_time = timeOf(row, "update_time");
    return task;
}

AS_REQUEST requestOf(const QSqlRecord& row)
{
    AS_REQUEST request;
    request.task_id = row.value(QStringLiteral("task_id")).toULongLong();
    request.request_id = row.value(QStringLiteral("request_id")).toULongLong();
    request.entry = row.value(QStringLiteral("entry")).toUInt();
    request.input_str = row.value(QStringLiteral("input_str")).toString();
    request.url = row.value(QStringLiteral("url")).toString();
    request.progress = row.value(QStringLiteral("progress")).toUInt();
    request.status_code = row.value(QStringLiteral("status_code")).toUInt();
    request.size = row.value(QStringLiteral("size")).toUInt();
    request.speed = row.value(QStringLiteral("speed")).toDouble();
    request.elapsed_time = row.value(QStringLiteral("elapsed_time")).toInt();
    request.retry_count = row.value(QStringLiteral("retry_count")).toInt();
    request.status = row.value(QStringLiteral("status")).toInt();
    request.create_time = timeOf(row, "create_time");
    request.update_time = timeOf(row, "update_time");
    return request;
}

// Files made from now on use 4 KiB cipher pages: a scan of a large table decrypts a quarter as many
// pages as with SQLCipher 3's 1 KiB. The pragma must follow the key before the file is first read.
const char* const kCipherPageSize = "PRAGMA cipher_page_size = %1;";

// A connection whose statement waits for another connection's read (the listings count on their
// own connection) rather than failing at once; IMMEDIATE: its writes wait for the lock at their
// start rather than fail half-way when another connection (the writer, the keyword index's
// build) holds it.
const char* const kBusyTimeout = "BUSY_TIMEOUT=2000;IMMEDIATE";

// Statements told apart only by a formatted id are not kept; this bounds the rest.
constexpr std::size_t kMaxCachedStatements = 128;

// Runs a prepared statement with these values and reads its rows.
std::optional<QVector<QSqlRecord>> runPrepared(QSqlQuery& query, const QVariantList& values, QSqlError* error)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        *error = query.lastError();
        return std::nullopt;
    }
    QVector<QSqlRecord> rows;
    while (query.next())
        rows.append(query.record());
    query.finish();
    return rows;
}

} // namespace

struct Database::StatementCache
{
    std::map<QString, std::unique_ptr<QSqlQuery>> queries;
};

Database::Database(Warn warn)
    : m_warn(std::move(warn)), m_lastError(std::make_unique<QSqlError>()),
      m_statements(std::make_unique<StatementCache>())
{
}

Database::~Database()
{
    if (!m_hasHandle)
        return;
    close();
    QSqlDatabase::removeDatabase(m_name);
}

void Database::registerDriver()
{
    CipherDriver::registerDriver();
}

QString Database::machineIdentity()
{
#ifndef Q_OS_WIN
    QFile file(QStringLiteral("/etc/machine-id"));
    if (file.open(QIODevice::ReadOnly)) {
        const QString id = QString::fromLatin1(file.readAll()).trimmed();
        if (!id.isEmpty())
            return id;
    }
#endif
    const QString id = QString::fromLatin1(QSysInfo::machineUniqueId()).trimmed();
    if (!id.isEmpty())
        return id;
    // Containers may have no machine id at all; the host name is the next stable thing we have.
    const QString host = QSysInfo::machineHostName().trimmed();
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

QString Database::databaseKey(const QString& identity)
{
    QString stripped = identity;
    stripped.remove(QLatin1Char('-'));
    return QString::fromLatin1(QCryptographicHash::hash(stripped.toUtf8(), QCryptographicHash::Sha256).toHex())
        .toUpper();
}

QString Database::filePathIn(const QString& dataFolder)
{
    return QStringLiteral("%1/%2-%3.%4.db").arg(dataFolder, QStringLiteral("vorlent")).arg(1).arg(0);
}

bool Database::folderWritable(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.vorlent-probe-XXXXXX"));
    if (!probe.open())
        return false;
    // A full disk still takes an empty file: write as much as one journal page set needs.
    const QByteArray block(64 * 1024, '\0');
    return probe.write(block) == block.size() && probe.flush();
}

Database::FileProblem Database::unreadableFileProblem(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return FileProblem::NotADatabase;
    const qint64 size = file.size();
    const QByteArray head = file.read(4096);
    // An encrypted file is whole pages of bytes that look random from the first one on (its salt);
    // a plain SQLite file starts with its format text, a damaged or foreign file with anything else.
    if (size < 1024 || size % 512 != 0 || head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return FileProblem::NotADatabase;
    std::bitset<256> seen;
    for (const char c : head.left(1024))
        seen.set(static_cast<unsigned char>(c));
    return seen.count() >= 160 ? FileProblem::OtherKey : FileProblem::NotADatabase;
}

bool Database::isFolderError(const QString& nativeCode)
{
    // SQLITE_READONLY, SQLITE_FULL, SQLITE_CANTOPEN, SQLITE_IOERR
    const int code = nativeCode.toInt() & 0xff;
    return code == 8 || code == 13 || code == 14 || code == 10;
}

void Database::warn(const char* sourceText)
{
    if (m_warn)
        m_warn(QCoreApplication::translate("Database", sourceText));
}

QSqlError Database::lastError() const
{
    return *m_lastError;
}

QSqlDatabase Database::connection() const
{
    if (!m_hasHandle)
        return QSqlDatabase();
    return QSqlDatabase::database(m_name, false);
}

bool Database::isOpen() const
{
    return connection().isOpen();
}

void Database::close()
{
    m_statements->queries.clear();
    if (!m_hasHandle)
        return;
    QSqlDatabase db = connection();
    db.close();
}

bool Database::connectDatabase(const QString& connectionName, const QString& filePath)
{
    m_statements->queries.clear();
    QSqlDatabase db;
    if (!m_hasHandle) {
        registerDriver();
        m_name = connectionName;
        m_hasHandle = true;
        db = QSqlDatabase::addDatabase(m_driverName, connectionName);
    } else {
        db = connection();
        if (!db.isValid())
            return false;
        if (db.isOpen())
            return true;
    }
    m_path = filePath;
    db.setDatabaseName(filePath);
    if (m_driverName == QLatin1String(CipherDriver::kName))
        db.setConnectOptions(QLatin1String(kBusyTimeout));
    if (!db.open()) {
        *m_lastError = db.lastError();
        warn(QT_TRANSLATE_NOOP("Database", "Connect to database failed!"));
        return false;
    }
    return true;
}

bool Database::applyKey()
{
    if (m_key.isEmpty())
        m_key = databaseKey(machineIdentity());
    // PRAGMA takes no parameters; the key is our own hex digest, and any quote in a key set by
    // hand is doubled so it can never end the literal. An empty key would mean "no encryption".
    QString literal = m_key;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    if (literal.isEmpty() || literal.contains(QChar(0)))
        return false;
    QSqlQuery query(connection());
    const bool ok = query.exec(QString::fromLatin1(sql::kKey).arg(literal));
    if (!ok)
        *m_lastError = query.lastError();
    // Do not keep the key text in the query object longer than needed.
    query.finish();
    query.clear();
    return ok;
}

// The key only encrypts when our SQLCipher copy serves the connection: a plain SQLite would
// accept "PRAGMA key" silently and write the file in the clear.
bool Database::cipherActive()
{
    QSqlQuery query(connection());
    if (!query.exec(QString::fromLatin1(sql::kCipherVersion)) || !query.next()) {
        *m_lastError = query.lastError();
        return false;
    }
    return !query.value(0).toString().isEmpty();
}

bool Database::schemaReadable()
{
    QSqlQuery query(connection());
    if (!query.exec(QString::fromLatin1(sql::kReadSchema)) || !query.next()) {
        *m_lastError = query.lastError();
        return false;
    }
    return true;
}

bool Database::initDatabase(const QString& connectionName, const QString& filePath, const QString& prefix)
{
    m_prefix = prefix;
    m_statements->queries.clear();
    bool opened = false;
    if (m_hasHandle) {
        QSqlDatabase db = connection();
        if (db.isValid()) {
            // Reopen, so that the key is the first statement on the connection.
            db.close();
            m_path = filePath;
            db.setDatabaseName(filePath);
            opened = db.open();
        }
    }
    if (!opened && !connectDatabase(connectionName, filePath))
        return false;
    if (!isOpen())
        return false;

    if (!unlock())
        return false;
    for (const sql::SchemaStatement& step : sql::kSchema) {
        if (!write(QString::fromLatin1(step.statement), {}, step.failureMessage))
            return false;
    }
    const bool added = addLaterColumns() && addScheduleColumns() && addProductFieldColumns() && addTrashTable() &&
                       upgradeProductTable() && upgradeReviewIndexes();
    // Statements prepared before a column was added would read the rows without it.
    m_statements->queries.clear();
    return added;
}

// Columns added after a table was first made; a file from before gets them, keeping its rows.
bool Database::addLaterColumns()
{
    struct LaterColumn
    {
        const char* tableInfo;
        const char* name;
        const char* add;
        const char* failureMessage;
    };
    static const LaterColumn kLaterColumns[] = {
        {sql::kRequestColumns, "fail_reason", sql::kAddFailReason,
         QT_TRANSLATE_NOOP("Database", "Update Table Requests failed!")},
        {sql::kAdvertisementColumns, "carousel_id", sql::kAddCarouselId,
         QT_TRANSLATE_NOOP("Database", "Update Table Advertisement failed!")},
        {sql::kReviewColumns, "review_id", sql::kAddReviewId,
         QT_TRANSLATE_NOOP("Database", "Update Table Reviews failed!")},
        {sql::kReviewColumns, "title", sql::kAddReviewTitle,
         QT_TRANSLATE_NOOP("Database", "Update Table Reviews failed!")},
        {sql::kReviewColumns, "helpful_votes", sql::kAddHelpfulVotes,
         QT_TRANSLATE_NOOP("Database", "Update Table Reviews failed!")},
        {sql::kReviewColumns, "country", sql::kAddReviewCountry,
         QT_TRANSLATE_NOOP("Database", "Update Table Reviews failed!")},
        {sql::kReviewColumns, "is_vine", sql::kAddReviewVine,
         QT_TRANSLATE_NOOP("Database", "Update Table Reviews failed!")},
        {sql::kReviewColumns, "image_urls", sql::kAddReviewImages,
         QT_TRANSLATE_NOOP("Database", "Update Table Reviews failed!")},
        {sql::kReviewColumns, "site", sql::kAddReviewSite,
         QT_TRANSLATE_NOOP("Database", "Update Table Reviews failed!")},
    };
    for (const LaterColumn& later : kLaterColumns) {
        const auto columns = select(QString::fromLatin1(later.tableInfo), {});
        if (!columns) {
            warn(later.failureMessage);
            return false;
        }
        bool present = false;
        for (const QSqlRecord& column : *columns)
            present = present || column.value(QStringLiteral("name")).toString() == QLatin1String(later.name);
        if (!present && !write(QString::fromLatin1(later.add), {}, later.failureMessage))
            return false;
    }
    return addDeliveryColumns();
}

// The delivery line of the listed products: all four tables gain it together, or none does.
bool Database::addDeliveryColumns()
{
    QStringList missing;
    for (const char* table : sql::kDeliveryPlaceTables) {
        const auto columns =
            select(QString::fromLatin1(sql::kTableColumns).replace(QLatin1String("%2"), QLatin1String(table)), {});
        if (!columns) {
            warn(QT_TRANSLATE_NOOP("Database", "Update Table Delivery Place failed!"));
            return false;
        }
        bool present = false;
        for (const QSqlRecord& column : *columns)
            present = present || column.value(QStringLiteral("name")).toString() == QLatin1String("delivery_place");
        if (!present)
            missing << QLatin1String(table);
    }
    if (missing.isEmpty())
        return true;
    Transaction unit(*this);
    for (const QString& table : missing) {
        if (!write(QString::fromLatin1(sql::kAddDeliveryPlace).replace(QLatin1String("%2"), table), {},
                   QT_TRANSLATE_NOOP("Database", "Update Table Delivery Place failed!")))
            return false;
    }
    if (!unit.commit()) {
        warn(QT_TRANSLATE_NOOP("Database", "Update Table Delivery Place failed!"));
        return false;
    }
    return true;
}

bool Database::updateFailReason(quint64 requestId, const QString& reason)
{
    return write(QString::fromLatin1(sql::kUpdateFailReason), {text(reason), u64(requestId)},
                 QT_TRANSLATE_NOOP("Database", "Update request failed!"));
}

// Keys the open connection and checks the cipher took it; a connection left unencrypted is closed.
bool Database::unlock()
{
    const QFileInfo file(m_path);
    const bool newFile = !file.exists() || file.size() == 0;
    if (!applyKey()) {
        warn(QT_TRANSLATE_NOOP("Database", "Error database password!"));
        return false;
    }
    if (!cipherActive()) {
        warn(QT_TRANSLATE_NOOP("Database", "Connect to database failed!"));
        close();
        return false;
    }
    return choosePageSize(newFile);
}

// A new file gets 4 KiB pages. An existing file keeps the page size it was made with: 4 KiB is
// tried first (every file made from now on), then the 1 KiB of the files made before, on the
// connection opened and keyed again (a failed first read leaves the cipher unusable). A wrong key
// fails both, and shows at the caller's first read as before.
bool Database::choosePageSize(bool newFile)
{
    const auto setPageSize = [this](int size) {
        QSqlQuery query(connection());
        const bool ok = query.exec(QString::fromLatin1(kCipherPageSize).arg(size));
        if (!ok)
            *m_lastError = query.lastError();
        return ok;
    };
    if (!setPageSize(kNewPageSize))
        return false;
    m_pageSize = kNewPageSize;
    if (newFile || schemaReadable())
        return true;
    if (!reopenKeyed())
        return false;
    m_pageSize = kOldPageSize;
    return setPageSize(kOldPageSize);
}

bool Database::reopenKeyed()
{
    m_statements->queries.clear();
    QSqlDatabase db = connection();
    db.close();
    if (!db.open()) {
        *m_lastError = db.lastError();
        warn(QT_TRANSLATE_NOOP("Database", "Connect to database failed!"));
        return false;
    }
    if (!applyKey()) {
        warn(QT_TRANSLATE_NOOP("Database", "Error database password!"));
        return false;
    }
    return true;
}

bool Database::ensureDatabaseOpen()
{
    if (isOpen())
        return true;
    if (!m_hasHandle || !connectDatabase(m_name, m_path))
        return false;
    if (!unlock())
        return false;
    // A wrong key shows only at the first read (SQLite error 26).
    if (!schemaReadable()) {
        warn(QT_TRANSLATE_NOOP("Database", "Error database password!"));
        return false;
    }
    return true;
}

bool Database::exec(const QString& statement, const QVariantList& values)
{
    return select(statement, values).has_value();
}

std::optional<QVector<QSqlRecord>> Database::select(const QString& statement, const QVariantList& values)
{
    QString sqlText = statement;
    sqlText.replace(QLatin1String("%1"), m_prefix);
    if (values.isEmpty()) {
        QSqlQuery query(connection());
        if (!query.prepare(sqlText)) {
            *m_lastError = query.lastError();
            return std::nullopt;
        }
        return runPrepared(query, values, m_lastError.get());
    }
    // Statements with bound values are the ones run again and again (a row per item of a page, a
    // status per request): each is prepared once and run with new values. A statement that failed
    // is prepared afresh next time, so one whose connection was closed under it does not stay broken.
    auto& queries = m_statements->queries;
    auto it = queries.find(sqlText);
    if (it == queries.end()) {
        auto query = std::make_unique<QSqlQuery>(connection());
        if (!query->prepare(sqlText)) {
            *m_lastError = query->lastError();
            return std::nullopt;
        }
        if (queries.size() >= kMaxCachedStatements)
            queries.clear();
        it = queries.emplace(sqlText, std::move(query)).first;
    }
    auto rows = runPrepared(*it->second, values, m_lastError.get());
    if (!rows)
        queries.erase(it);
    return rows;
}

// A statement whose failure the user is told of.
bool Database::write(const QString& statement, const QVariantList& values, const char* failureMessage)
{
    if (!exec(statement, values)) {
        warn(failureMessage);
        return false;
    }
    return true;
}

bool Database::saveTask(const AS_TASK& task)
{
    return write(records::insertStatement<AS_TASK>(), records::insertValues(task),
                 QT_TRANSLATE_NOOP("Database", "Save task failed!"));
}

bool Database::saveRequest(const AS_REQUEST& request)
{
    return write(records::insertStatement<AS_REQUEST>(), records::insertValues(request),
                 QT_TRANSLATE_NOOP("Database", "Save request failed!"));
}

// The row is stamped when it is stored.
bool Database::saveImage(const AS_IMAGE_ITEM& image)
{
    AS_IMAGE_ITEM stamped = image;
    stamped.create_time = QDateTime::fromString(now(), QLatin1String(kTimeFormat));
    return write(records::insertStatement<AS_IMAGE_ITEM>(), records::insertValues(stamped),
                 QT_TRANSLATE_NOOP("Database", "Save image info failed!"));
}

bool Database::updateImage(quint64 requestId, qint32 status, qint32 size)
{
    return write(QString::fromLatin1(sql::kUpdateImage), {i32(size), i32(status), now(), u64(requestId)},
                 QT_TRANSLATE_NOOP("Database", "Update image failed!"));
}

bool Database::updateRequest(const AS_REQUEST& request)
{
    return write(QString::fromLatin1(sql::kUpdateRequest),
                 {u32(request.progress), u32(request.status_code), u32(request.size), QVariant(request.speed),
                  i32(request.elapsed_time), i32(request.retry_count), i32(request.status), now(),
                  u64(request.request_id)},
                 QT_TRANSLATE_NOOP("Database", "Update request failed!"));
}

bool Database::updateRequestFigures(const AS_REQUEST& request)
{
    return write(QString::fromLatin1(sql::kUpdateRequestFigures),
                 {u32(request.progress), u32(request.status_code), u32(request.size), QVariant(request.speed),
                  i32(request.elapsed_time), i32(request.retry_count), now(), u64(request.request_id)},
                 QT_TRANSLATE_NOOP("Database", "Update request failed!"));
}

bool Database::updateRequestStatus(quint64 requestId, qint32 status)
{
    return write(QString::fromLatin1(sql::kUpdateRequestStatus), {i32(status), now(), u64(requestId)},
                 QT_TRANSLATE_NOOP("Database", "Update request failed!"));
}

bool Database::updateTaskStatus(quint64 taskId, qint32 status)
{
    return write(QString::fromLatin1(sql::kUpdateTaskStatus), {i32(status), now(), u64(taskId)},
                 QT_TRANSLATE_NOOP("Database", "Update task failed!"));
}

// ---- reads ----

Database::Read<std::optional<AS_TASK>> Database::task(quint64 taskId)
{
    Read<std::optional<AS_TASK>> read;
    const auto rows = select(QString::fromLatin1(sql::kSelectTaskById), {u64(taskId)});
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty())
        read.value = taskOf(rows->first());
    return read;
}

Database::Read<QList<AS_TASK>> Database::pendingTasks()
{
    Read<QList<AS_TASK>> read;
    const auto rows = select(QString::fromLatin1(sql::kSelectPendingTasks), {});
    read.ok = rows.has_value();
    for (const QSqlRecord& row : rows.value_or(QVector<QSqlRecord>()))
        read.value.append(taskOf(row));
    return read;
}

Database::Read<QList<AS_REQUEST>> Database::unfinishedRequests()
{
    Read<QList<AS_REQUEST>> read;
    const QString statement = QString::fromLatin1(sql::kSelectUnfinishedRequests)
                                  .replace(QLatin1String("%2"), QString::number(Status::Pending))
                                  .replace(QLatin1String("%3"), QString::number(Status::Downloading));
    const auto rows = select(statement, {});
    read.ok = rows.has_value();
    for (const QSqlRecord& row : rows.value_or(QVector<QSqlRecord>()))
        read.value.append(requestOf(row));
    return read;
}

Database::Read<QList<quint64>> Database::activeRequestIds(quint64 taskId)
{
    Read<QList<quint64>> read;
    const auto rows =
        select(QString::fromLatin1(sql::kSelectTaskRequestIds), {u64(taskId), Status::Pending, Status::Parsing});
    read.ok = rows.has_value();
    for (const QSqlRecord& row : rows.value_or(QVector<QSqlRecord>()))
        read.value.append(row.value(0).toULongLong());
    return read;
}

Database::Read<std::optional<AS_REQUEST>> Database::request(quint64 requestId)
{
    Read<std::optional<AS_REQUEST>> read;
    const auto rows = select(QString::fromLatin1(sql::kSelectRequestById), {u64(requestId)});
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty())
        read.value = requestOf(rows->first());
    return read;
}

Database::Read<QString> Database::failReason(quint64 requestId)
{
    Read<QString> read;
    const auto rows = select(QString::fromLatin1(sql::kSelectFailReason), {u64(requestId)});
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty())
        read.value = rows->first().value(0).toString();
    return read;
}

Database::Read<QString> Database::requestUrl(quint64 requestId)
{
    // The id is our own number, the only value formatted into this statement.
    const QString statement =
        QString::fromLatin1(sql::kSelectRequestUrl).replace(QLatin1String("%2"), QString::number(requestId));
    Read<QString> read;
    const auto rows = select(statement, {});
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty())
        read.value = rows->first().value(0).toString();
    return read;
}

namespace {
Database::Read<std::optional<qint32>> statusRead(const std::optional<QVector<QSqlRecord>>& rows)
{
    Database::Read<std::optional<qint32>> read;
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty())
        read.value = rows->first().value(0).toInt();
    return read;
}
} // namespace

Database::Read<std::optional<qint32>> Database::requestStatus(quint64 requestId)
{
    return statusRead(select(QString::fromLatin1(sql::kSelectRequestStatus), {u64(requestId)}));
}

Database::Read<std::optional<qint32>> Database::taskStatus(quint64 taskId)
{
    return statusRead(select(QString::fromLatin1(sql::kSelectTaskStatus), {u64(taskId)}));
}

Database::Read<quint64> Database::storedCount(quint32 entry, const QString& asin, const QString& site)
{
    const bool bySite = entry != Entry::Questions && !site.isEmpty();
    const char* statement = entry == Entry::Questions ? sql::kCountQuestionsByAsin
                            : bySite                  ? sql::kCountReviewsByAsinSite
                                                      : sql::kCountReviewsByAsin;
    Read<quint64> read;
    const auto rows = select(QString::fromLatin1(statement), bySite ? QVariantList{asin, site} : QVariantList{asin});
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty())
        read.value = rows->first().value(0).toULongLong();
    return read;
}

Database::Read<QStringList> Database::newestRow(quint32 entry, const QString& asin, const QString& site)
{
    const bool bySite = entry != Entry::Questions && !site.isEmpty();
    const char* statement = entry == Entry::Questions ? sql::kNewestQuestionByAsin
                            : bySite                  ? sql::kNewestReviewByAsinSite
                                                      : sql::kNewestReviewByAsin;
    Read<QStringList> read;
    const auto rows = select(QString::fromLatin1(statement), bySite ? QVariantList{asin, site} : QVariantList{asin});
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty()) {
        const QSqlRecord& row = rows->first();
        for (int i = 0; i < row.count(); ++i)
            read.value << row.value(i).toString();
    }
    return read;
}

// ---- transactions ----

bool Database::beginTransaction()
{
    if (m_transactionDepth > 0) {
        ++m_transactionDepth;
        return true;
    }
    QSqlDatabase db = connection();
    if (!db.isOpen() || !db.transaction()) {
        *m_lastError = db.lastError();
        return false;
    }
    m_transactionDepth = 1;
    m_transactionFailed = false;
    return true;
}

bool Database::commitTransaction()
{
    if (m_transactionDepth == 0)
        return false;
    if (--m_transactionDepth > 0)
        return !m_transactionFailed;
    QSqlDatabase db = connection();
    if (m_transactionFailed) {
        db.rollback();
        return false;
    }
    if (db.commit())
        return true;
    *m_lastError = db.lastError();
    db.rollback();
    return false;
}

void Database::rollbackTransaction()
{
    if (m_transactionDepth == 0)
        return;
    m_transactionFailed = true;
    if (--m_transactionDepth > 0)
        return;
    connection().rollback();
}

// ---- what a resumed task starts from ----

Database::Read<QList<AS_REQUEST>> Database::interruptedRequests()
{
    Read<QList<AS_REQUEST>> read;
    const QString statement = QString::fromLatin1(sql::kSelectInterruptedRequests)
                                  .replace(QLatin1String("%2"), QString::number(Status::Downloaded))
                                  .replace(QLatin1String("%3"), QString::number(Status::Parsing));
    const auto rows = select(statement, {});
    read.ok = rows.has_value();
    for (const QSqlRecord& row : rows.value_or(QVector<QSqlRecord>()))
        read.value.append(requestOf(row));
    return read;
}

Database::Read<quint64> Database::runStartRequestId(quint64 taskId, const QString& startUrl)
{
    Read<quint64> read;
    const auto rows = select(QString::fromLatin1(sql::kSelectRunStart), {u64(taskId), text(startUrl)});
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty())
        read.value = rows->first().value(0).toULongLong();
    return read;
}

Database::Read<quint32> Database::completedDownloadCount(quint64 taskId, quint64 fromRequestId)
{
    Read<quint32> read;
    const QString statement = QString::fromLatin1(sql::kCountCompletedDownloads)
                                  .replace(QLatin1String("%2"), QString::number(Status::Downloaded))
                                  .replace(QLatin1String("%3"), QString::number(Status::Parsing));
    const auto rows = select(statement, {u64(taskId), u64(fromRequestId)});
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty())
        read.value = rows->first().value(0).toUInt();
    return read;
}

Database::Read<quint32> Database::savedItemCount(quint32 entry, quint64 taskId, quint64 fromRequestId)
{
    static const char* const kTables[] = {"search", "bestseller", "product", "advertisement", "reviews", "questions"};
    Read<quint32> read;
    if (entry >= sizeof(kTables) / sizeof(kTables[0])) {
        read.ok = true; // images keep no item count
        return read;
    }
    const QString statement =
        entry == Entry::Search
            ? QString::fromLatin1(sql::kMaxSearchRank)
            : QString::fromLatin1(sql::kCountTaskItems).replace(QLatin1String("%2"), QLatin1String(kTables[entry]));
    const auto rows = select(statement, {u64(taskId), u64(fromRequestId)});
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty())
        read.value = rows->first().value(0).toUInt();
    return read;
}

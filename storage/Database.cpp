#include "storage/Database.h"

#include "storage/CipherDriver.h"
#include "storage/Statements.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>

namespace {

QString now()
{
    return QDateTime::currentDateTime().toString(QLatin1String(kTimeFormat));
}

// A null QString would be bound as NULL and break the NOT NULL text columns; store '' instead.
QVariant text(const QString& value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QVariant u64(quint64 value)
{
    return QVariant::fromValue<quint64>(value);
}

QVariant u32(quint32 value)
{
    return QVariant::fromValue<quint32>(value);
}

QVariant i32(qint32 value)
{
    return QVariant::fromValue<qint32>(value);
}

} // namespace

Database::Database(Warn warn) : m_warn(std::move(warn)) {}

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

void Database::warn(const char* sourceText)
{
    if (m_warn)
        m_warn(QCoreApplication::translate("Database", sourceText));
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
    if (!m_hasHandle)
        return;
    QSqlDatabase db = connection();
    db.close();
}

bool Database::connectDatabase(const QString& connectionName, const QString& filePath)
{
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
    if (!db.open()) {
        m_lastError = db.lastError();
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
        m_lastError = query.lastError();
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
        m_lastError = query.lastError();
        return false;
    }
    return !query.value(0).toString().isEmpty();
}

bool Database::schemaReadable()
{
    QSqlQuery query(connection());
    if (!query.exec(QString::fromLatin1(sql::kReadSchema)) || !query.next()) {
        m_lastError = query.lastError();
        return false;
    }
    return true;
}

bool Database::initDatabase(const QString& connectionName, const QString& filePath, const QString& prefix)
{
    m_prefix = prefix;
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
        if (!write(step.statement, {}, step.failureMessage))
            return false;
    }
    return true;
}

// Keys the open connection and checks the cipher took it; a connection left unencrypted is closed.
bool Database::unlock()
{
    if (!applyKey()) {
        warn(QT_TRANSLATE_NOOP("Database", "Error database password!"));
        return false;
    }
    if (!cipherActive()) {
        warn(QT_TRANSLATE_NOOP("Database", "Connect to database failed!"));
        close();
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

bool Database::exec(const QString& statement, const QVariantList& values, QSqlQuery* query)
{
    QSqlQuery local(connection());
    if (query)
        *query = QSqlQuery(connection());
    QSqlQuery& q = query ? *query : local;
    QString sqlText = statement;
    sqlText.replace(QLatin1String("%1"), m_prefix);
    if (!q.prepare(sqlText)) {
        m_lastError = q.lastError();
        return false;
    }
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec()) {
        m_lastError = q.lastError();
        return false;
    }
    return true;
}

// A statement whose failure the user is told of.
bool Database::write(const char* statement, const QVariantList& values, const char* failureMessage)
{
    if (!exec(QString::fromLatin1(statement), values)) {
        warn(failureMessage);
        return false;
    }
    return true;
}

bool Database::saveTask(const AS_TASK& task)
{
    return write(sql::kInsertTask,
                 {u64(task.task_id), text(task.site), u32(task.entry), text(task.input_str), text(task.start_url),
                  i32(task.status), text(task.create_time.toString(QLatin1String(kTimeFormat)))},
                 QT_TRANSLATE_NOOP("Database", "Save task failed!"));
}

bool Database::saveRequest(const AS_REQUEST& request)
{
    return write(sql::kInsertRequest,
                 {u64(request.task_id), u64(request.request_id), u32(request.entry), text(request.input_str),
                  text(request.url), u32(request.progress), u32(request.status_code), u32(request.size),
                  QVariant(request.speed), i32(request.elapsed_time), i32(request.retry_count), i32(request.status),
                  text(request.create_time.toString(QLatin1String(kTimeFormat)))},
                 QT_TRANSLATE_NOOP("Database", "Save request failed!"));
}

bool Database::saveImage(const AS_IMAGE_ITEM& image)
{
    return write(sql::kInsertImage,
                 {u64(image.task_id), u64(image.request_id), text(image.asin), text(image.image_url), text(image.path),
                  text(image.filename), QVariant::fromValue<qint64>(image.size), i32(image.status), now()},
                 QT_TRANSLATE_NOOP("Database", "Save image info failed!"));
}

bool Database::updateImage(quint64 requestId, qint32 status, qint32 size)
{
    return write(sql::kUpdateImage, {i32(size), i32(status), now(), u64(requestId)},
                 QT_TRANSLATE_NOOP("Database", "Update image failed!"));
}

bool Database::updateRequest(const AS_REQUEST& request)
{
    return write(sql::kUpdateRequest,
                 {u32(request.progress), u32(request.status_code), u32(request.size), QVariant(request.speed),
                  i32(request.elapsed_time), i32(request.retry_count), i32(request.status), now(),
                  u64(request.request_id)},
                 QT_TRANSLATE_NOOP("Database", "Update request failed!"));
}

bool Database::updateRequestStatus(quint64 requestId, qint32 status)
{
    return write(sql::kUpdateRequestStatus, {i32(status), now(), u64(requestId)},
                 QT_TRANSLATE_NOOP("Database", "Update request failed!"));
}

bool Database::updateTaskStatus(quint64 taskId, qint32 status)
{
    return write(sql::kUpdateTaskStatus, {i32(status), now(), u64(taskId)},
                 QT_TRANSLATE_NOOP("Database", "Update task failed!"));
}

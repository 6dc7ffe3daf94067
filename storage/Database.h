#pragma once

#include "records/Columns.h"
#include "records/Items.h"
#include "records/Records.h"
#include "records/TaskSchedule.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QSqlDatabase;
class QSqlError;
class QSqlRecord;

// The one encrypted connection of the program: opening and keying it, the schema, and the typed
// reads and writes of every table. The SQL lives here; callers speak in records. Failures of the
// row statements are reported through the warning callback (already translated text) and as a
// false result; reads say whether their statement ran.
class Database
{
public:
    // A read: `ok` is false when the statement failed (the value is then empty).
    template <class T> struct Read
    {
        bool ok = false;
        T value{};
    };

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

    // What start-up can tell about a data folder and a database file before it uses them; the
    // caller words the message.
    enum class FileProblem
    {
        None,           // usable, or absent (it is created)
        FolderReadOnly, // the folder refuses to store a new file (read-only, or the disk is full)
        OtherKey,       // encrypted bytes this machine's key does not open
        NotADatabase,   // neither an encrypted database nor empty: damaged, plain or another kind of file
    };
    // Stores and removes a small probe file in the folder (the folder is left as it was).
    static bool folderWritable(const QString& folder);
    // After a read of the file failed with "file is not a database": which of the two it looks like.
    static FileProblem unreadableFileProblem(const QString& filePath);
    // SQLite's result codes of a folder that cannot be written (read-only, full, cannot open).
    static bool isFolderError(const QString& nativeCode);

    void setWarn(Warn warn) { m_warn = std::move(warn); }
    const Warn& warnCallback() const { return m_warn; }
    // Key used by initDatabase/ensureDatabaseOpen; defaults to databaseKey(machineIdentity()).
    void setKey(const QString& key) { m_key = key; }
    QString key() const { return m_key; }
    // Driver of the connection made by the next connectDatabase (default "QSQLCIPHER"); tests use
    // a plain SQLite driver to check that a connection without encryption is refused.
    void setDriverName(const QString& driverName) { m_driverName = driverName; }
    QString driverName() const { return m_driverName; }

    // Opens a second connection to the file `main` has open, keyed and paged like it, without the
    // schema steps (main has made them): the connection of a writer on another thread. Call it
    // on the thread that uses the connection. Its statements wait up to `busyTimeoutMs` for a
    // lock the other connection holds, and its transactions take the write lock when they begin,
    // so two writing connections never stand in each other's way (DatabaseBeside.cpp).
    struct FileOf
    {
        QString path;
        QString key;
        QString prefix;
        QString driverName;
        int pageSize = kNewPageSize;
        bool open = false;
    };
    FileOf fileOf() const;
    bool openBeside(const FileOf& file, const QString& connectionName, int busyTimeoutMs);

    bool connectDatabase(const QString& connectionName, const QString& filePath);
    bool initDatabase(const QString& connectionName, const QString& filePath, const QString& prefix);
    bool ensureDatabaseOpen();
    bool isOpen() const;
    void close();
    // The connection itself, for the listing models.
    QSqlDatabase connection() const;
    // The cipher page size of the open file: 4096 for a file made now, 1024 for one made before.
    int cipherPageSize() const { return m_pageSize; }
    static constexpr int kNewPageSize = 4096;
    static constexpr int kOldPageSize = 1024;
    QString path() const { return m_path; }
    QString prefix() const { return m_prefix; }
    // The error of the last failed statement (native code: SQLite's result code, e.g. "26").
    QSqlError lastError() const;

    // ---- transactions ----
    // The writes between begin and commit land together or not at all (a kill in between leaves
    // none of them). A begin inside an open transaction joins it; only the outermost commit
    // writes, and a rollback anywhere undoes the whole unit.
    bool beginTransaction();
    bool commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const { return m_transactionDepth > 0; }

    // One unit of writes: begun when made, rolled back when it ends without commit().
    class Transaction
    {
    public:
        explicit Transaction(Database& database) : m_database(database), m_open(database.beginTransaction()) {}
        ~Transaction()
        {
            if (m_open)
                m_database.rollbackTransaction();
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool isOpen() const { return m_open; }
        bool commit()
        {
            if (!m_open)
                return false;
            m_open = false;
            return m_database.commitTransaction();
        }

    private:
        Database& m_database;
        bool m_open;
    };

    // ---- tasks, requests and images ----
    bool saveTask(const AS_TASK& task);
    bool saveRequest(const AS_REQUEST& request);
    bool saveImage(const AS_IMAGE_ITEM& image);
    bool updateImage(quint64 requestId, qint32 status, qint32 size);
    bool updateRequest(const AS_REQUEST& request);
    bool updateRequestStatus(quint64 requestId, qint32 status);
    // The request's figures (progress, code, size, speed, time, retries), its status left alone.
    bool updateRequestFigures(const AS_REQUEST& request);
    bool updateTaskStatus(quint64 taskId, qint32 status);
    // Why the request last failed: "HTTP 503", the network's error text, or the wall it met.
    bool updateFailReason(quint64 requestId, const QString& reason);

    // The task row of this id: no value when there is none.
    Read<std::optional<AS_TASK>> task(quint64 taskId);
    // Tasks waiting to start (status 0), in table order.
    Read<QList<AS_TASK>> pendingTasks();
    // Requests that had not completed and were Pending or Downloading, in table order.
    Read<QList<AS_REQUEST>> unfinishedRequests();
    // Requests whose page was downloaded but whose parse had not ended (Downloaded or Parsing,
    // progress 100), in table order.
    Read<QList<AS_REQUEST>> interruptedRequests();
    // The newest request of the task for its start URL: where the task's current run began (0: none).
    Read<quint64> runStartRequestId(quint64 taskId, const QString& startUrl);
    // The task's downloads completed since `fromRequestId` whose handling had ended (not Downloaded
    // or Parsing: those are handled again and counted then).
    Read<quint32> completedDownloadCount(quint64 taskId, quint64 fromRequestId);
    // Every stored request whose download completed (progress 100), whatever became of its page,
    // the deleted ones aside (DatabaseCounts.cpp).
    Read<quint64> downloadedRequestCount();
    // The items of kind `entry` the task has used up since `fromRequestId`: the highest rank for
    // search results (every result takes a rank, stored or not), the stored rows otherwise.
    Read<quint32> savedItemCount(quint32 entry, quint64 taskId, quint64 fromRequestId);
    // Ids of the task's requests that are Pending, Downloading, Downloaded or Parsing.
    Read<QList<quint64>> activeRequestIds(quint64 taskId);
    // The request row of this id: no value when there is none.
    Read<std::optional<AS_REQUEST>> request(quint64 requestId);
    // The URL of a stored request ("" when there is no row).
    Read<QString> requestUrl(quint64 requestId);
    // Why the request's last attempt failed ("" when none did).
    Read<QString> failReason(quint64 requestId);
    // The stored status of a request or a task: no value when there is no row.
    Read<std::optional<qint32>> requestStatus(quint64 requestId);
    Read<std::optional<qint32>> taskStatus(quint64 taskId);

    // ---- storefront sessions and secrets (DatabaseSessions.cpp) ----
    struct SessionRow
    {
        QString site;       // the storefront's host ("www.amazon.com")
        QString account;    // the name the storefront greeted the user with ("" when unknown)
        QByteArray cookies; // one cookie per line, in its full Set-Cookie form
    };
    Read<QList<SessionRow>> sessions();
    // Replaces the storefront's row (a row without cookies is removed).
    bool saveSession(const SessionRow& session);
    bool removeSession(const QString& site);
    bool removeAllSessions();
    Read<QString> secret(const QString& name);
    // An empty value removes the secret.
    bool saveSecret(const QString& name, const QString& value);
    // ---- recurring runs (DatabaseSchedule.cpp) ----
    // Stores how the task repeats and when it next runs.
    bool setTaskSchedule(const TaskSchedule& schedule);
    bool setNextRun(quint64 taskId, const QDateTime& nextRun);
    // Every task that repeats and is not deleted, in table order.
    Read<QList<TaskSchedule>> taskSchedules();
    // How the task repeats: no value when there is no such task.
    Read<std::optional<TaskSchedule>> taskSchedule(quint64 taskId);

    // ---- the Trash (DatabaseTrash.cpp) ----
    enum class TrashKind
    {
        Task,
        Request
    };
    // Keeps the status a row had before it was deleted; `withTask`: a request deleted because its
    // task was (so restoring the task restores it too).
    bool rememberDeleted(TrashKind kind, quint64 id, qint32 status, bool withTask = false);
    // The status kept for a deleted row; no value when none was kept.
    Read<std::optional<qint32>> deletedFrom(TrashKind kind, quint64 id);
    Read<QList<quint64>> requestsDeletedWithTask(quint64 taskId);
    bool forgetDeleted(TrashKind kind, quint64 id);
    // A task out of the Trash another way (started again): its deletion, and the requests deleted
    // with it, no longer belong together.
    bool forgetTaskDeletion(quint64 taskId);

    // ---- item records (no message: the save step says which item was not stored) ----
    template <class Item> bool saveItem(const Item& item)
    {
        return exec(records::insertStatement<Item>(), records::insertValues(item));
    }
    // A product: its row (the latest per ASIN and storefront) and a snapshot in the history
    // table, together (DatabaseProducts.cpp).
    bool saveItem(const AS_PRODUCT_ITEM& item);

    // What an incremental crawl (reviews or questions) remembers of an ASIN: the stored count M
    // and the fields of its newest stored row, each in its place (empty when there is no row).
    // Reviews with a `site`: those of that storefront (a review is kept per storefront).
    Read<quint64> storedCount(quint32 entry, const QString& asin, const QString& site = QString());
    Read<QStringList> newestRow(quint32 entry, const QString& asin, const QString& site = QString());
    // The reviews stored of a product: their ids on the storefront, and the reviewer, date and
    // text of each row stored without an id (parsers::reviewKey of them).
    struct HeldReviews
    {
        QSet<QString> ids;
        QSet<QString> keys;
        // crawlReviews only: the verified reviews read, by their stars (1 to 5)
        QHash<int, int> verifiedByStar;
    };
    Read<HeldReviews> heldReviews(const QString& asin, const QString& site);
    // The same of the reviews a task stored since its start page was last asked for.
    Read<HeldReviews> crawlReviews(quint64 taskId, const QString& startUrl);
    // The rows of those reviews as their order needs them.
    struct CrawlReviewRow
    {
        qint64 id = 0;
        quint64 requestId = 0;
        QString publishTime;
    };
    Read<QVector<CrawlReviewRow>> crawlReviewRows(quint64 taskId, const QString& startUrl);
    // Each (old id, new id) of `moves`; the new ids are the old ids of the same rows.
    bool moveReviewIds(const QVector<QPair<qint64, qint64>>& moves);
    // The global review count the first page of the product's latest crawl showed (0 without one).
    Read<quint64> globalReviews(const QString& asin);

    // ---- any statement ("%1": the table prefix; values bound positionally) ----
    bool exec(const QString& statement, const QVariantList& values);
    // The rows of a query; no value when it failed.
    std::optional<QVector<QSqlRecord>> select(const QString& statement, const QVariantList& values);

private:
    void warn(const char* sourceText);
    bool unlock();
    bool write(const QString& statement, const QVariantList& values, const char* failureMessage);
    bool applyKey();
    bool cipherActive();
    bool schemaReadable();
    bool addLaterColumns();
    bool addDeliveryColumns();
    bool addScheduleColumns();
    bool addTrashTable();
    bool upgradeProductTable();
    bool addProductFieldColumns();
    bool upgradeReviewIndexes();
    bool choosePageSize(bool newFile);
    bool reopenKeyed();

    Warn m_warn;
    QString m_key;
    QString m_name;
    QString m_path;
    QString m_prefix = QStringLiteral("as");
    QString m_driverName = QStringLiteral("QSQLCIPHER");
    std::unique_ptr<QSqlError> m_lastError;
    bool m_hasHandle = false;
    int m_transactionDepth = 0;
    bool m_transactionFailed = false;

    // Statements with bound values, prepared once per connection and run again with new values.
    struct StatementCache;
    std::unique_ptr<StatementCache> m_statements;
    int m_pageSize = kNewPageSize;
};

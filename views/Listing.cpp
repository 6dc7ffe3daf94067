/*
 * Lists the rows of one table a page at a time and keeps the total count that goes with them.
 * list() first settles the count through applyCount, then showPage picks a short way to the asked
 * page. A count comes from a cache kept by filter and table change count, from a direct query, or,
 * for a wide span of ids, from a worker thread whose result returns to countArrived on the GUI
 * thread. The caller's PageState carries the place last shown from one call to the next, so it
 * must outlive a count that waits for it.
 */
#include "views/Listing.h"

#include "storage/CipherDriver.h"
#include "views/KeywordCondition.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("Listing", text);
}

const char* const kTimeFormat = "yyyy-MM-dd hh:mm:ss";
const char* const kCounting = QT_TRANSLATE_NOOP("Listing", "counting…");

// A count off the GUI thread reads this many ids per statement, so the program's own writes wait
// at most for one of them.
constexpr qint64 kCountChunkIds = 16384;

// How often rows of the table changed; nothing when the connection cannot tell (the count is then
// made again at every listing).
std::optional<quint64> tableChanges(const QSqlDatabase& db, const QString& table)
{
    const auto* driver = qobject_cast<const CipherDriver*>(db.driver());
    if (!driver || !db.isOpen())
        return std::nullopt;
    return driver->tableChanges(table);
}

// The ids a table holds: (lowest - 1, highest), or nothing when it cannot be read.
std::optional<std::pair<qint64, qint64>> idRange(QSqlDatabase db, const QString& table)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Each in its own subquery: min() and max() together would read the whole table.
    if (!query.exec(QStringLiteral("SELECT (SELECT min(`id`) FROM %1), (SELECT max(`id`) FROM %1);").arg(table)) ||
        !query.next())
        return std::nullopt;
    // Stored as (lowest - 1, highest) so that the difference is the number of ids spanned: ids 5
    // to 20 give (4, 20), which is 16. An empty table gives NULL for both, read as 0, and so (-1,
    // 0).
    return std::make_pair(query.value(0).toLongLong() - 1, query.value(1).toLongLong());
}

// The count of a large listing on the second connection, a slice of ids at a time.
bool countSlices(QSqlDatabase db, const QString& table, const QString& where, const QVariantList& values,
                 const std::atomic<bool>& stop, quint64* count)
{
    const auto ids = idRange(db, table);
    if (!ids)
        return false;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Prepared once and bound again for each slice. The two id bounds stand last in the text, so
    // they are bound after the filter's values.
    if (!query.prepare(
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2 AND `id` > ? AND `id` <= ?;").arg(table, where)))
        return false;
    // The caller's count is written only after the last slice; a stop or an error leaves it as it
    // was.
    quint64 total = 0;
    // Each slice leaves out its lower bound and takes in its upper one, so neighbours neither
    // overlap nor skip an id. Ids 1 to 40000 are read as 0-16384, 16384-32768 and 32768-40000.
    for (qint64 low = ids->first; low < ids->second; low += kCountChunkIds) {
        // Looked at between slices, so shutdown() waits for one statement at most and not for the
        // whole count.
        if (stop.load())
            return false;
        int index = 0;
        for (const QVariant& value : values)
            query.bindValue(index++, value);
        query.bindValue(index++, low);
        query.bindValue(index++, std::min(low + kCountChunkIds, ids->second));
        if (!query.exec() || !query.next())
            return false;
        total += query.value(0).toULongLong();
        query.finish();
    }
    *count = total;
    return true;
}

// Tells whether the open connection still fits the next job; a new key or page size calls for
// another connection just as a new path does.
bool sameFile(const ReadConnection::File& a, const ReadConnection::File& b)
{
    return a.path == b.path && a.key == b.key && a.pageSize == b.pageSize;
}

// Prepares the statement, binds the values in order and runs it.
bool execBound(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    bool ok = query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return ok && query.exec();
}
} // namespace

// The counts of the listings: kept per filter with the table's change count they were made at,
// and the ones being made off the GUI thread.
struct Listing::Counts
{
    // Valid while the table's change count still equals changes. A stale entry isn't removed, only
    // overwritten by the next count of its filter.
    struct Entry
    {
        quint64 count = 0;
        quint64 changes = 0;
    };
    struct Waiting
    {
        // Borrowed: the caller's state has to live until countArrived() has dealt with it.
        PageState* state;
        int pageSize;
    };

    // One count for the worker: the filter it is for and the table's change count at the start.
    struct Job
    {
        QString key;
        QString table;
        QString where;
        QVariantList values;
        quint64 changes = 0;
        ReadConnection::File file;
    };

    Listing* owner = nullptr;
    QHash<QString, Entry> cache;
    // The listings that want each filter's count, by key. countArrived() takes the whole list at
    // once.
    QHash<QString, QVector<Waiting>> waiting;
    QSet<QString> running; // queued or being made (GUI thread only)
    QObject context;       // results arrive through its events, on the GUI thread
    ReadFile readFile;
    // The widest span of ids still counted at once when every row has to be read; indexLimit below
    // is the same for filters on the status alone.
    qint64 scanLimit = 5000;
    qint64 indexLimit = 100000;
    std::function<void(PageState&)> relist;
    int started = 0;

    // The worker: one thread with its own connection, kept open between counts (keying a
    // connection costs as much as a count of a small table).
    std::mutex mutex;
    std::condition_variable wake; // a job, or the end
    std::condition_variable idle; // nothing queued and nothing being made
    std::deque<Job> jobs;
    // True from the moment a job leaves the queue until its result is posted. Guarded by mutex,
    // like jobs.
    bool busy = false;
    std::atomic<bool> stop{false};
    std::thread worker;

    void post(Job job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
        }
        if (!worker.joinable())
            worker = std::thread([this] { run(); });
        wake.notify_one();
    }

    void run()
    {
        // Qt keeps connections by name for the whole program, so the address of this object keeps
        // two listings apart.
        const QString name = QStringLiteral("vorlent-count-%1").arg(quintptr(this), 0, 16);
        std::unique_ptr<ReadConnection> reader;
        ReadConnection::File opened;
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The condition is tested under the lock before and after each sleep, so a job
                // posted before the wait begins isn't missed.
                wake.wait(lock, [this] { return stop.load() || !jobs.empty(); });
                if (stop.load())
                    break;
                job = std::move(jobs.front());
                jobs.pop_front();
                // Set in the same locked step that takes the job; otherwise waitIdle() could find
                // an empty queue and nothing busy while one is in hand.
                busy = true;
            }
            if (!reader || !sameFile(opened, job.file)) {
                // The old connection has to go first, since the new one takes the same name.
                reader.reset();
                reader = std::make_unique<ReadConnection>(job.file, name);
                opened = job.file;
            }
            quint64 count = 0;
            const bool ok =
                reader->isOpen() && countSlices(reader->database(), job.table, job.where, job.values, stop, &count);
            // A connection that failed is opened afresh for the next count.
            if (!ok)
                reader.reset();
            // Runs the lambda in the thread of context, so the cache and the waiting lists are
            // touched by the GUI thread alone. The values are copied in, as job ends with this
            // round.
            QMetaObject::invokeMethod(
                &context,
                [this, key = job.key, changes = job.changes, ok, count] {
                    owner->countArrived(key, changes, ok, count);
                },
                Qt::QueuedConnection);
            // busy falls only after the result is posted. waitForCounts() relies on this: when
            // waitIdle() returns, the events are already there to be delivered.
            std::lock_guard<std::mutex> lock(mutex);
            busy = false;
            if (jobs.empty())
                idle.notify_all();
        }
        reader.reset(); // closed on the thread that used it
    }

    void waitIdle()
    {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return jobs.empty() && !busy; });
    }

    void shutdown()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the mutex, or the worker could test the condition, miss the change and
            // then sleep through the wake-up.
            stop = true;
        }
        wake.notify_all();
        // A std::thread destroyed while joinable ends the program; one that was never started has
        // nothing to join.
        if (worker.joinable())
            worker.join();
    }
};

// The conditions of one listing: the count's and the page's (with "+" so a page walks the rows in
// id order rather than the status index), their values and what reads them cheaply.
struct Listing::Conditions
{
    QString where;
    QString pageWhere;
    QVariantList values;
    qint32 from = 0;
    qint32 to = 0;
    bool scans = false;   // every row is read: keywords, task id or dates
    bool byIndex = false; // one status and nothing else: the status index alone answers
    QString key;          // the filter, for the count kept of it
};

Listing::Listing(Connection connection, EnsureOpen ensureOpen, Warn warn, ShowStatus showStatus)
    : m_connection(std::move(connection)), m_ensureOpen(std::move(ensureOpen)), m_warn(std::move(warn)),
      m_showStatus(std::move(showStatus)), m_counts(std::make_unique<Counts>())
{
    m_counts->owner = this;
}

Listing::~Listing()
{
    // The worker uses the mutex, queue and context inside Counts, so it has to end before they are
    // destroyed. Results posted but not delivered vanish with context.
    m_counts->shutdown();
}

void Listing::setReadFile(ReadFile file)
{
    m_counts->readFile = std::move(file);
}

void Listing::setSyncCountLimits(qint64 scanRows, qint64 indexRows)
{
    m_counts->scanLimit = scanRows;
    m_counts->indexLimit = indexRows;
}

void Listing::setRelist(std::function<void(PageState&)> relist)
{
    m_counts->relist = std::move(relist);
}

int Listing::backgroundCounts() const
{
    return m_counts->started;
}

void Listing::waitForCounts()
{
    m_counts->waitIdle();
    // Delivers the posted results here and now, without a return to the event loop, so the figures
    // are in place when this ends.
    QCoreApplication::sendPostedEvents(&m_counts->context, QEvent::MetaCall);
}

const QStringList& Listing::tableNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const char* base : {"search", "bestseller", "product", "advertisement", "reviews", "questions", "images",
                                 "tasks", "requests", "reviews_count"})
            list << QStringLiteral("as_") + QLatin1String(base);
        return list;
    }();
    return names;
}

// A table name can't be bound as a value, so the count and page methods test it here before they
// put it into a statement.
bool Listing::isListedTable(const QString& table)
{
    return tableNames().contains(table);
}

// withoutTrash keeps the statuses above -3 and so hides -3 and -4. The rows come newest first, as
// in queryPage().
QString Listing::firstPageStatement(const QString& table, int pageSize, bool withoutTrash)
{
    const QString statement = withoutTrash
                                  ? QStringLiteral("SELECT * FROM %1 WHERE `status`>-3 ORDER BY `id` DESC LIMIT %2;")
                                  : QStringLiteral("SELECT * FROM %1 ORDER BY `id` DESC LIMIT %2;");
    return statement.arg(table).arg(pageSize);
}

QStringList Listing::pageStatusTexts(qint64 totalRows, quint64 currentPage, qint64 totalPages)
{
    return {QStringLiteral("%1: %2").arg(tr("Total Results")).arg(totalRows),
            QStringLiteral("%1: %2").arg(tr("Current Page")).arg(currentPage + 1),
            QStringLiteral("%1: %2").arg(tr("Total Pages")).arg(totalPages)};
}

// While a count is being made the old totals may belong to another filter, so both give way to the
// counting text; the page number is known and stays.
QStringList Listing::pageStatusTexts(const PageState& state)
{
    if (!state.counting)
        return pageStatusTexts(state.totalRows, state.currentPage, state.totalPages);
    const QString counting = tr(kCounting);
    return {QStringLiteral("%1: %2").arg(tr("Total Results"), counting),
            QStringLiteral("%1: %2").arg(tr("Current Page")).arg(state.currentPage + 1),
            QStringLiteral("%1: %2").arg(tr("Total Pages"), counting)};
}

// The text starts with AND, so it can only follow another condition. With no task id and fewer
// than two instants it is empty and adds nothing.
Listing::Extra Listing::extraCondition(quint64 taskId, qint64 start, qint64 end)
{
    // The task id and the instants are bound as values like the keywords.
    Extra extra;
    if (taskId != 0) {
        extra.text += QStringLiteral("AND `task_id` like ? ");
        // A part of the id is enough: 42 gives %42%, which also finds 142 and 420.
        extra.values << QStringLiteral("%%1%").arg(taskId);
    }
    // One instant alone adds no condition; two may come in either order.
    if (start != 0 && end != 0) {
        const qint64 from = std::min(start, end);
        const qint64 to = std::max(start, end);
        extra.text += QStringLiteral("AND `create_time` BETWEEN ? AND ?");
        // Local time written from year down to second, so comparing the texts compares the times.
        // Both ends are included and milliseconds are dropped.
        extra.values << QDateTime::fromMSecsSinceEpoch(from).toString(kTimeFormat)
                     << QDateTime::fromMSecsSinceEpoch(to).toString(kTimeFormat);
    }
    return extra;
}

// count may be null, when only the success matters. It is 0 after a failure, which the return
// value tells from a true 0.
bool Listing::runCount(const QString& statement, const QVariantList& values, quint64* count)
{
    if (count)
        *count = 0;
    QSqlQuery query(m_connection());
    if (!execBound(query, statement, values)) {
        if (m_warn)
            m_warn(tr("Get results count failed!"));
        return false;
    }
    if (query.next() && count)
        *count = query.value(0).toULongLong();
    return true;
}

bool Listing::runPage(QSqlQueryModel* model, const QString& statement, const QVariantList& values)
{
    QSqlQuery query(m_connection());
    const bool ok = execBound(query, statement, values);
    // A failed query leaves the view empty without a message.
    model->setQuery(query);
    return ok;
}

// Status bounds may come in either order. The connection has to be open already, as this method
// doesn't call m_ensureOpen the way countFilteredRows() does.
bool Listing::countRows(const QString& table, const QString& keywords, qint32 statusFrom, qint32 statusTo,
                        quint64* count)
{
    if (count)
        *count = 0;
    if (!isListedTable(table))
        return false;
    const qint32 from = std::min(statusFrom, statusTo);
    const qint32 to = std::max(statusFrom, statusTo);
    const KeywordCondition keyword = KeywordCondition::build(table, keywords);
    if (keyword.isEmpty())
        return runCount(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE `status` BETWEEN %2 AND %3;").arg(table).arg(from).arg(to),
            {}, count);
    return runCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (%2) AND `status` BETWEEN %3 AND %4;")
                        .arg(table, keyword.text)
                        .arg(from)
                        .arg(to),
                    keyword.values, count);
}

bool Listing::countFilteredRows(const QString& table, const QString& keywords, qint32 statusFrom, qint32 statusTo,
                                quint64 taskId, qint64 start, qint64 end, quint64* count)
{
    if (count)
        *count = 0;
    if (!isListedTable(table) || !m_ensureOpen())
        return false;
    const qint32 from = std::min(statusFrom, statusTo);
    const qint32 to = std::max(statusFrom, statusTo);
    const KeywordCondition keyword = KeywordCondition::build(table, keywords);
    const Extra extra = extraCondition(taskId, start, end);
    if (keyword.isEmpty())
        return runCount(QStringLiteral("SELECT count(*) FROM %1 WHERE `status` BETWEEN %2 AND %3 %4;")
                            .arg(table)
                            .arg(from)
                            .arg(to)
                            .arg(extra.text),
                        extra.values, count);
    // The parentheses keep the OR of the keyword terms together; AND binds tighter, so without
    // them one matching word could let a row in whatever its status.
    return runCount(QStringLiteral("SELECT count(*) FROM %1 WHERE `status` BETWEEN %2 AND %3 AND (%4) %5;")
                        .arg(table)
                        .arg(from)
                        .arg(to)
                        .arg(keyword.text, extra.text),
                    keyword.values + extra.values, count);
}

// Newest first, by plain OFFSET: SQLite steps over the skipped rows one by one, so a page far down
// costs more. showPage() turns to this only when no shorter way fits.
bool Listing::queryPage(QSqlQueryModel* model, const QString& table, int pageSize, quint64 offset, qint32 statusFrom,
                        qint32 statusTo, const QString& keywords)
{
    if (!model || !isListedTable(table) || !m_ensureOpen())
        return false;
    const qint32 from = std::min(statusFrom, statusTo);
    const qint32 to = std::max(statusFrom, statusTo);
    const KeywordCondition keyword = KeywordCondition::build(table, keywords);
    if (keyword.isEmpty())
        return runPage(model,
                       QStringLiteral("SELECT * FROM %1 WHERE +`status` BETWEEN %2 AND %3 ORDER BY `id` DESC "
                                      "LIMIT %4 OFFSET %5;")
                           .arg(table)
                           .arg(from)
                           .arg(to)
                           .arg(pageSize)
                           .arg(offset),
                       {});
    return runPage(model,
                   QStringLiteral("SELECT * FROM %1 WHERE (%2) AND +`status` BETWEEN %3 AND %4 ORDER BY `id` DESC "
                                  "LIMIT %5 OFFSET %6;")
                       .arg(table, keyword.text)
                       .arg(from)
                       .arg(to)
                       .arg(pageSize)
                       .arg(offset),
                   keyword.values);
}

bool Listing::queryFilteredPage(QSqlQueryModel* model, const QString& table, int pageSize, quint64 offset,
                                qint32 statusFrom, qint32 statusTo, const QString& keywords, quint64 taskId,
                                qint64 start, qint64 end)
{
    if (!model || !isListedTable(table) || !m_ensureOpen())
        return false;
    const qint32 from = std::min(statusFrom, statusTo);
    const qint32 to = std::max(statusFrom, statusTo);
    const KeywordCondition keyword = KeywordCondition::build(table, keywords);
    const Extra extra = extraCondition(taskId, start, end);
    if (keyword.isEmpty())
        return runPage(model,
                       QStringLiteral("SELECT * FROM %1 WHERE +`status` BETWEEN %2 AND %3 %4 ORDER BY `id` ASC "
                                      "LIMIT %5 OFFSET %6;")
                           .arg(table)
                           .arg(from)
                           .arg(to)
                           .arg(extra.text)
                           .arg(pageSize)
                           .arg(offset),
                       extra.values);
    return runPage(model,
                   QStringLiteral("SELECT * FROM %1 WHERE +`status` BETWEEN %2 AND %3 AND (%4) %5 ORDER BY `id` ASC "
                                  "LIMIT %6 OFFSET %7;")
                       .arg(table)
                       .arg(from)
                       .arg(to)
                       .arg(keyword.text, extra.text)
                       .arg(pageSize)
                       .arg(offset),
                   keyword.values + extra.values);
}

void Listing::showStatus(const PageState& state)
{
    if (m_showStatus)
        m_showStatus(state.totalRows, state.currentPage, state.totalPages);
}

void Listing::listPage(QSqlQueryModel* model, const QString& table, PageState& state, const QString& keywords,
                       int pageSize)
{
    Query query;
    query.table = table;
    query.keywords = keywords;
    list(model, query, state, pageSize, state.currentPage);
}

void Listing::listFilteredPage(QSqlQueryModel* model, const QString& table, PageState& state, const QString& keywords,
                               int pageSize, quint64 taskId, qint64 start, qint64 end)
{
    Query query;
    query.table = table;
    query.keywords = keywords;
    // Also turns the order round: showPage() lists filtered rows oldest first.
    query.filtered = true;
    query.taskId = taskId;
    query.start = start;
    query.end = end;
    list(model, query, state, pageSize, state.currentPage);
}

void Listing::list(QSqlQueryModel* model, const Query& query, PageState& state, int pageSize, quint64 page)
{
    if (!model || !isListedTable(query.table) || pageSize <= 0)
        return;
    state.currentPage = page;
    const bool counted = applyCount(query, state, pageSize);
    showStatus(state);
    // Read from state again, because the count may have moved the current page.
    showPage(model, query, state, pageSize, state.currentPage, counted);
}

Listing::Conditions Listing::conditions(const Query& query, qint32 statusFrom, qint32 statusTo) const
{
    Conditions c;
    c.from = std::min(statusFrom, statusTo);
    c.to = std::max(statusFrom, statusTo);
    const KeywordCondition keyword = KeywordCondition::build(query.table, query.keywords);
    const Extra extra = query.filtered ? extraCondition(query.taskId, query.start, query.end) : Extra{};
    QString rest;
    if (!keyword.isEmpty()) {
        rest += QStringLiteral(" AND (%1)").arg(keyword.text);
        c.values += keyword.values;
    }
    if (!extra.text.isEmpty()) {
        rest += QLatin1Char(' ') + extra.text;
        c.values += extra.values;
    }
    c.scans = !rest.isEmpty();
    c.byIndex = !c.scans && c.from == c.to;
    // The count on the second connection goes by slices of ids: each status is an equality there,
    // so every slice reads only its own part of the status index (a range of statuses would read
    // the whole range again for each slice).
    QString statuses;
    // Up to 17 statuses are written out: -4 to 5 becomes IN with ten numbers. The subtraction is
    // made in 64 bits, as two distant bounds could overflow 32.
    if (qint64(c.to) - c.from <= 16) {
        QStringList values;
        for (qint32 status = c.from; status <= c.to; ++status)
            values << QString::number(status);
        statuses = values.size() == 1 ? QStringLiteral("`status` = %1").arg(values.first())
                                      : QStringLiteral("`status` IN (%1)").arg(values.join(QLatin1Char(',')));
    } else {
        statuses = QStringLiteral("+`status` BETWEEN %1 AND %2").arg(c.from).arg(c.to);
    }
    c.where = statuses + rest;
    c.pageWhere = QStringLiteral("+`status` BETWEEN %1 AND %2").arg(c.from).arg(c.to) + rest;
    // The condition text has only question marks for the words, so the values must be in the key
    // too, or two searches of equal word count would share one count.
    QStringList key{query.table, QString::number(c.from), QString::number(c.to), rest};
    for (const QVariant& value : c.values)
        key << value.toString();
    c.key = key.join(QChar(0x1f));
    return c;
}

// The count of the listing's filter: the one kept while the table's rows have not changed, else a
// new one, made at once when the table is small and off the GUI thread when it is large.
bool Listing::applyCount(const Query& query, PageState& state, int pageSize)
{
    const Conditions c = conditions(query, state.statusFrom, state.statusTo);
    // Lets countArrived() see whether this state still shows the filter that was counted.
    state.countKey = c.key;
    QSqlDatabase db = m_connection();
    // Read before the count is made: a write during it leaves the kept number behind, so the next
    // listing counts again.
    const std::optional<quint64> changes = tableChanges(db, query.table);
    if (changes) {
        const auto kept = m_counts->cache.constFind(c.key);
        if (kept != m_counts->cache.constEnd() && kept->changes == *changes) {
            state.counting = false;
            state.applyCount(qint64(kept->count), pageSize);
            return true;
        }
    }
    if (changes && m_counts->readFile) {
        const auto ids = idRange(db, query.table);
        const qint64 limit = c.scans ? m_counts->scanLimit : m_counts->indexLimit;
        // With the default limits a table of 8000 ids is counted by the worker for a keyword
        // filter (over 5000) but at once for a filter on status alone (under 100000).
        if (ids && ids->second - ids->first > limit) {
            state.counting = true;
            QVector<Counts::Waiting>& waiting = m_counts->waiting[c.key];
            const auto same = std::find_if(waiting.begin(), waiting.end(),
                                           [&state](const Counts::Waiting& w) { return w.state == &state; });
            if (same == waiting.end())
                waiting.append({&state, pageSize});
            else
                same->pageSize = pageSize;
            if (!m_counts->running.contains(c.key)) {
                m_counts->running.insert(c.key);
                ++m_counts->started;
                m_counts->post({c.key, query.table, c.where, c.values, *changes, m_counts->readFile()});
            }
            return false;
        }
    }
    quint64 count = 0;
    const bool counted = query.filtered
                             ? countFilteredRows(query.table, query.keywords, state.statusFrom, state.statusTo,
                                                 query.taskId, query.start, query.end, &count)
                             : countRows(query.table, query.keywords, state.statusFrom, state.statusTo, &count);
    // A failing count keeps the previous figures.
    if (!counted)
        return false;
    state.counting = false;
    state.applyCount(qint64(count), pageSize);
    if (changes)
        m_counts->cache.insert(c.key, {count, *changes});
    return true;
}

void Listing::countArrived(const QString& key, quint64 changes, bool ok, quint64 count)
{
    // Freed first, so that a relist below can order a new count of the same filter.
    m_counts->running.remove(key);
    // Rows changed meanwhile: the count is shown all the same, and the next listing makes it again.
    if (ok)
        m_counts->cache.insert(key, {count, changes});
    else if (m_warn)
        m_warn(tr("Get results count failed!"));
    // Taken out of the hash before the loop, since relist may list again and add to waiting
    // meanwhile.
    const QVector<Counts::Waiting> waiting = m_counts->waiting.take(key);
    for (const Counts::Waiting& w : waiting) {
        PageState& state = *w.state;
        // The state has gone on to another filter or got its count some other way; this result
        // isn't for it.
        if (!state.counting || state.countKey != key)
            continue;
        state.counting = false;
        const quint64 before = state.currentPage;
        if (ok)
            state.applyCount(qint64(count), w.pageSize);
        showStatus(state);
        // The new total can move the current page, and then the rows on screen belong to a page
        // that is no longer the current one.
        if (state.currentPage != before && m_counts->relist)
            m_counts->relist(state);
    }
}

// The page's rows, the same as the OFFSET statements give, reached from the nearest place known.
bool Listing::showPage(QSqlQueryModel* model, const Query& query, PageState& state, int pageSize, quint64 page,
                       bool counted)
{
    if (!m_ensureOpen())
        return false;
    const Conditions c = conditions(query, state.statusFrom, state.statusTo);
    const bool newestFirst = !query.filtered;
    const QString order = newestFirst ? QStringLiteral("DESC") : QStringLiteral("ASC");
    const QString reverse = newestFirst ? QStringLiteral("ASC") : QStringLiteral("DESC");
    // In the listing's order, before reaches rows further down and after rows further up: newest
    // first, the next page has smaller ids.
    const QString before = newestFirst ? QStringLiteral("<") : QStringLiteral(">");
    const QString after = newestFirst ? QStringLiteral(">") : QStringLiteral("<");
    const QString shownKey = c.key + (newestFirst ? QStringLiteral("|newest") : QStringLiteral("|oldest"));
    // firstId and lastId are of use only for the same filter, order and page size, and only if the
    // last listing showed rows.
    const bool anchored = state.shownKey == shownKey && state.shownPageSize == pageSize && state.shownRows > 0;
    // The figures are this filter's own and up to date (not those of a count that failed).
    const bool lastKnown = counted && state.totalPages > 0;
    const QString base = QStringLiteral("SELECT * FROM %1 WHERE %2").arg(query.table, c.pageWhere);

    QString statement;
    QVariantList values = c.values;
    if (counted && state.totalRows == 0) {
        // Nothing matches: no walk through the table to find so.
        statement = QStringLiteral("SELECT * FROM %1 WHERE 0;").arg(query.table);
        values.clear();
    } else if (page == 0) {
        statement = QStringLiteral("%1 ORDER BY `id` %2 LIMIT %3;").arg(base, order).arg(pageSize);
    } else if (lastKnown && page == quint64(state.totalPages - 1)) {
        // The last page from the other end, shown in the listing's order.
        const qint64 rows = state.totalRows - qint64(page) * pageSize;
        // With 95 rows and 20 a page, page 4 holds 95 - 80 = 15: the 15 rows nearest the end are
        // read backwards, then sorted into the listing's order.
        statement = QStringLiteral("SELECT * FROM (%1 ORDER BY `id` %2 LIMIT %3) ORDER BY `id` %4;")
                        .arg(base, reverse)
                        .arg(std::max<qint64>(rows, 0))
                        .arg(order);
    } else if (anchored && page == state.shownPage + 1 && state.shownRows == pageSize) {
        // Goes on from the last row shown instead of counting off an offset. Only a full page will
        // do, as a short one was the end when it was read.
        statement =
            QStringLiteral("%1 AND `id` %2 ? ORDER BY `id` %3 LIMIT %4;").arg(base, before, order).arg(pageSize);
        values << state.lastId;
    } else if (anchored && page + 1 == state.shownPage) {
        // Read in reverse so that LIMIT takes the rows next to firstId; in the listing's own order
        // it would take those at the very top.
        statement = QStringLiteral("SELECT * FROM (%1 AND `id` %2 ? ORDER BY `id` %3 LIMIT %4) ORDER BY `id` %5;")
                        .arg(base, after, reverse)
                        .arg(pageSize)
                        .arg(order);
        values << state.firstId;
    } else if (c.byIndex && !query.table.contains(QLatin1String("reviews_count"))) {
        // Any other page: its ids by position in the status index, then only those rows.
        statement = QStringLiteral("SELECT * FROM %1 WHERE `id` IN (SELECT `id` FROM %1 WHERE `status` = %2 "
                                   "ORDER BY `id` %3 LIMIT %4 OFFSET %5) ORDER BY `id` %3;")
                        .arg(query.table)
                        .arg(c.from)
                        .arg(order)
                        .arg(pageSize)
                        .arg(quint64(pageSize) * page);
    }

    bool ok = false;
    // An empty statement means that no shortcut fitted: a page jumped to under a filter that scans
    // or spans several statuses, or in as_reviews_count, which gets no status index.
    if (!statement.isEmpty()) {
        QSqlQuery sql(m_connection());
        ok = execBound(sql, statement, values);
        model->setQuery(sql);
    } else if (query.filtered) {
        ok = queryFilteredPage(model, query.table, pageSize, quint64(pageSize) * page, state.statusFrom, state.statusTo,
                               query.keywords, query.taskId, query.start, query.end);
    } else {
        ok = queryPage(model, query.table, pageSize, quint64(pageSize) * page, state.statusFrom, state.statusTo,
                       query.keywords);
    }

    // Where the next press of Next or Previous starts from.
    while (model->canFetchMore())
        model->fetchMore();
    state.shownKey = shownKey;
    state.shownPageSize = pageSize;
    state.shownPage = page;
    // The whole page was fetched above because rowCount() tells only the rows loaded so far, and
    // QSqlQueryModel loads them in batches when the driver gives no result size.
    state.shownRows = ok ? model->rowCount() : 0;
    const int idColumn = model->record().indexOf(QStringLiteral("id"));
    if (state.shownRows > 0 && idColumn >= 0) {
        state.firstId = model->record(0).value(idColumn).toLongLong();
        state.lastId = model->record(state.shownRows - 1).value(idColumn).toLongLong();
    } else {
        // Without rows or an id column there is no anchor; 0 makes the next listing find its page
        // another way.
        state.shownRows = 0;
    }
    return ok;
}

bool Listing::createListingIndexes(QSqlDatabase db)
{
    const QStringList existing = db.tables();
    for (const QString& table : tableNames()) {
        // Left out here, which is why showPage() keeps the index shortcut from this table.
        if (table == QLatin1String("as_reviews_count") || !existing.contains(table))
            continue;
        QSqlQuery query(db);
        // Harmless to repeat on a database that has the indexes. A failure ends the loop, and the
        // indexes made before it stay.
        if (!query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS `%1_status` ON `%1`(`status`);").arg(table)))
            return false;
    }
    return true;
}

bool Listing::prepareConnection(QSqlDatabase db)
{
    QSqlQuery cache(db);
    // A negative cache_size is a size in KiB; a positive one would count pages.
    const bool cached = cache.exec(QStringLiteral("PRAGMA cache_size = -%1;").arg(kCacheKiB));
    // createListingIndexes() stands first, so the indexes are made even if the cache setting
    // failed.
    return createListingIndexes(db) && cached;
}

bool Listing::setInitialQuery(QSqlQueryModel* model, const QString& statement)
{
    if (!model || !m_ensureOpen())
        return false;
    return runPage(model, statement, {});
}

bool Listing::reviewRatingCounts(const QString& asin, qint64* ratings, qint64* reviews)
{
    *ratings = 0;
    *reviews = 0;
    if (asin.size() != 10 || !m_ensureOpen())
        return false;
    QSqlQuery query(m_connection());
    if (!execBound(query,
                   QStringLiteral("SELECT `global_ratings`, `global_reviews` FROM `as_reviews_count` WHERE `asin`=?;"),
                   {asin})) {
        if (m_warn)
            m_warn(tr("Get review rating count failed!"));
        return false;
    }
    // No row isn't a failure: the result is true with both figures 0.
    if (query.next()) {
        *ratings = query.value(0).toLongLong();
        *reviews = query.value(1).toLongLong();
    }
    return true;
}

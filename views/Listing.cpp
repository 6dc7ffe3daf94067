/*
 * Lists pages of the item tables into a QSqlQueryModel and keeps the row count of each filter.
 * list() settles the count first (kept, made at once, or posted to a worker), then finds the ids
 * of the page, on the GUI thread for a small table and on a second worker for a large one, and
 * fillModel() reads the rows of those ids. Workers touch neither the model nor a PageState: they
 * send ids and figures back as queued calls to Counts::context. A result is accepted only while
 * its cancel flag is the one still registered for its page or filter.
 */
#include "views/Listing.h"

#include "storage/CipherDriver.h"
#include "views/KeywordCondition.h"
#include "views/SearchIndex.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("Listing", text);
}

const char* const kTimeFormat = "yyyy-MM-dd hh:mm:ss";
// Only marked for translation here; the text is translated at each use, so it follows the
// translator installed then.
const char* const kCounting = QT_TRANSLATE_NOOP("Listing", "counting…");

// How often rows of the table changed; nothing when the connection cannot tell (the count is then
// made again at every listing).
std::optional<quint64> tableChanges(const QSqlDatabase& db, const QString& table)
{
    // Without a change count nothing is kept in the cache and nothing is read off the GUI thread,
    // as readsOffThread() asks for it too.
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
    // One below the lowest id, so that the difference is the number of ids in the span: ids 1 to
    // 5000 give (0, 5000), which is 5000. An empty table has null for both and gives (-1, 0).
    return std::make_pair(query.value(0).toLongLong() - 1, query.value(1).toLongLong());
}

// Prepares the statement, binds the values in order and runs it.
bool execBound(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    // Values are matched to the ? marks by position alone, so a caller has to append them in the
    // order in which their terms stand in the statement.
    bool ok = query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return ok && query.exec();
}
} // namespace

// The counts of the listings: kept per filter with the table's change count they were made at,
// and the ones being made off the GUI thread.
// The counts of the listings, kept per filter with the table's change count they were made at,
// and the reads running on the listing's worker.
struct Listing::Counts
{
    struct Entry
    {
        quint64 count = 0;
        // Taken before the count is made. A row changed during the count therefore leaves an entry
        // that no longer matches, and the next listing counts again.
        quint64 changes = 0;
        ListingPlan::Marks marks; // null for a count made on the GUI thread
    };
    // A listing that waits for a count. The state is held by plain pointer, so it has to live
    // until the count arrives or forget() drops it. The page size is kept per waiter because the
    // same total gives each its own number of pages.
    struct Waiting
    {
        PageState* state;
        int pageSize;
    };

    Listing* owner = nullptr;
    QHash<QString, Entry> cache;
    // By filter key, like the cache: several states with the same filter share one count.
    QHash<QString, QVector<Waiting>> waiting;
    QHash<QString, ListingReader::Cancel> running;  // counts queued or being made (GUI thread only)
    QHash<PageState*, ListingReader::Cancel> pages; // the page each state waits for
    QObject context;                                // results arrive through its events, on the GUI thread
    ReadFile readFile;
    // The three limits are compared with the span of ids in a table, not with its exact number of
    // rows.
    qint64 scanLimit = 5000;
    qint64 indexLimit = 100000;
    qint64 pageLimit = 20000;
    std::function<void(PageState&)> relist;
    std::function<void(PageState&, bool)> busy;
    int started = 0;
    int stopped = 0;
    // Last: stopped before the rest goes. Pages and counts have a worker each, so a page never
    // waits for a count of a million rows.
    ListingReader pageReader;
    ListingReader countReader;

    // No state waits for this count any more: it is stopped.
    void forget(PageState* state, const QString& except)
    {
        // Takes the state off every waiting list but that of `except`, the filter it goes on
        // waiting for. The iterator moves either by erase() or by the increment at the end, never
        // by both.
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (it.key() != except) {
                QVector<Waiting>& list = it.value();
                list.erase(
                    std::remove_if(list.begin(), list.end(), [state](const Waiting& w) { return w.state == state; }),
                    list.end());
                if (list.isEmpty()) {
                    // take() also unregisters the count, so a new one for the same filter can be
                    // posted while the stopped one is still winding down.
                    if (const ListingReader::Cancel cancel = running.take(it.key()))
                        cancel->store(true);
                    it = waiting.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }
};

Listing::Listing(Connection connection, EnsureOpen ensureOpen, Warn warn, ShowStatus showStatus)
    : m_connection(std::move(connection)), m_ensureOpen(std::move(ensureOpen)), m_warn(std::move(warn)),
      m_showStatus(std::move(showStatus)), m_counts(std::make_unique<Counts>())
{
    m_counts->owner = this;
}

Listing::~Listing()
{
    // Jobs hold `this` and the address of the context, so both readers are shut down while
    // m_counts is still whole. Results still queued for the context are dropped by Qt when it is
    // destroyed.
    m_counts->pageReader.shutdown();
    m_counts->countReader.shutdown();
}

// As long as no function is set here, readsOffThread() says no and every count and page is read on
// the GUI thread.
void Listing::setReadFile(ReadFile file)
{
    m_counts->readFile = std::move(file);
}

// scanRows holds for filters with a keyword, task or time condition, indexRows for those by status
// alone. A table whose id span is above the limit is counted on the worker.
void Listing::setSyncCountLimits(qint64 scanRows, qint64 indexRows)
{
    m_counts->scanLimit = scanRows;
    m_counts->indexLimit = indexRows;
}

// Called when an arriving count has moved the current page of a state, whose rows then have to be
// listed again.
void Listing::setRelist(std::function<void(PageState&)> relist)
{
    m_counts->relist = std::move(relist);
}

void Listing::setSyncPageLimit(qint64 rows)
{
    m_counts->pageLimit = rows;
}

// Called on changes only: a page that replaces one still awaited does not report busy a second
// time.
void Listing::setBusyChanged(std::function<void(PageState& state, bool busy)> busy)
{
    m_counts->busy = std::move(busy);
}

int Listing::backgroundCounts() const
{
    return m_counts->started;
}

// Counted when the result of a stopped or replaced read is delivered, so a read cancelled a moment
// ago is not included yet.
int Listing::stoppedReads() const
{
    return m_counts->stopped;
}

void Listing::waitForCounts()
{
    // A result may ask for another read (a page listed again): wait until none is left.
    for (int round = 0; round < 8; ++round) {
        m_counts->pageReader.waitIdle();
        m_counts->countReader.waitIdle();
        // Delivers the queued results by hand, without the event loop. After eight rounds the
        // method returns even if reads are still registered.
        QCoreApplication::sendPostedEvents(&m_counts->context, QEvent::MetaCall);
        if (m_counts->pages.isEmpty() && m_counts->running.isEmpty())
            break;
    }
}

void Listing::waitForPage(const PageState& state)
{
    while (state.busy) {
        // Has to run on the thread of the context, because Qt delivers posted events only there.
        // Counts that arrive meanwhile are handled too, and one of them may list the page again,
        // which keeps the state busy and the loop going.
        QCoreApplication::sendPostedEvents(&m_counts->context, QEvent::MetaCall);
        if (state.busy)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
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

// Table names cannot be bound like values. The count and page methods and list() therefore turn
// away a name that is not in the fixed list before it gets into the text of a statement.
bool Listing::isListedTable(const QString& table)
{
    return tableNames().contains(table);
}

QString Listing::firstPageStatement(const QString& table, int pageSize, bool withoutTrash)
{
    // Newest rows first, as in queryPage(). Without trash, rows of status -3 and below are left
    // out.
    const QString statement = withoutTrash
                                  ? QStringLiteral("SELECT * FROM %1 WHERE `status`>-3 ORDER BY `id` DESC LIMIT %2;")
                                  : QStringLiteral("SELECT * FROM %1 ORDER BY `id` DESC LIMIT %2;");
    return statement.arg(table).arg(pageSize);
}

QStringList Listing::pageStatusTexts(qint64 totalRows, quint64 currentPage, qint64 totalPages)
{
    // Pages are counted from 0 inside and from 1 on screen: page 0 is shown as 1.
    return {QStringLiteral("%1: %2").arg(tr("Total Results")).arg(totalRows),
            QStringLiteral("%1: %2").arg(tr("Current Page")).arg(currentPage + 1),
            QStringLiteral("%1: %2").arg(tr("Total Pages")).arg(totalPages)};
}

QStringList Listing::pageStatusTexts(const PageState& state)
{
    // While the count is under way the total and the number of pages are unknown, but the current
    // page can already be shown.
    if (!state.counting)
        return pageStatusTexts(state.totalRows, state.currentPage, state.totalPages);
    const QString counting = tr(kCounting);
    return {QStringLiteral("%1: %2").arg(tr("Total Results"), counting),
            QStringLiteral("%1: %2").arg(tr("Current Page")).arg(state.currentPage + 1),
            QStringLiteral("%1: %2").arg(tr("Total Pages"), counting)};
}

Listing::Extra Listing::extraCondition(quint64 taskId, qint64 start, qint64 end)
{
    // The task id and the instants are bound as values like the keywords.
    Extra extra;
    // Each part begins with AND, because the callers put the text right behind a condition that is
    // always there. A task id of 0 means any task, and the time applies only when both instants
    // are set.
    if (taskId != 0) {
        extra.text += QStringLiteral("AND `task_id` like ? ");
        // Task 12 is bound as "%12%", so the number is looked for anywhere in the text of the
        // column.
        extra.values << QStringLiteral("%%1%").arg(taskId);
    }
    if (start != 0 && end != 0) {
        // The instants may come in either order, but BETWEEN matches nothing when its lower bound
        // is the greater one. Both ends are included.
        const qint64 from = std::min(start, end);
        const qint64 to = std::max(start, end);
        extra.text += QStringLiteral("AND `create_time` BETWEEN ? AND ?");
        // Local time, cut to whole seconds. The format has a fixed width and starts with the year,
        // so comparing the texts gives the order in time.
        extra.values << QDateTime::fromMSecsSinceEpoch(from).toString(kTimeFormat)
                     << QDateTime::fromMSecsSinceEpoch(to).toString(kTimeFormat);
    }
    return extra;
}

bool Listing::runCount(const QString& statement, const QVariantList& values, quint64* count)
{
    // The figure is 0 on every failure, and `count` may be null when only success matters.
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

bool Listing::countRows(const QString& table, const QString& keywords, qint32 statusFrom, qint32 statusTo,
                        quint64* count)
{
    if (count)
        *count = 0;
    if (!isListedTable(table))
        return false;
    // The two statuses may come in either order; all the listing methods sort them like this.
    const qint32 from = std::min(statusFrom, statusTo);
    const qint32 to = std::max(statusFrom, statusTo);
    const KeywordCondition keyword = KeywordCondition::build(table, keywords);
    if (keyword.isEmpty())
        return runCount(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE `status` BETWEEN %2 AND %3;").arg(table).arg(from).arg(to),
            {}, count);
    // The keyword terms are joined by OR and need their parentheses: AND binds tighter, so without
    // them the status range would apply to the last term only.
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
    // The table is checked first, so an unknown name does not cause the file to be opened.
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
    // The keyword terms stand before the extra conditions here, hence keyword.values before
    // extra.values in the bound list.
    return runCount(QStringLiteral("SELECT count(*) FROM %1 WHERE `status` BETWEEN %2 AND %3 AND (%4) %5;")
                        .arg(table)
                        .arg(from)
                        .arg(to)
                        .arg(keyword.text, extra.text),
                    keyword.values + extra.values, count);
}

bool Listing::queryPage(QSqlQueryModel* model, const QString& table, int pageSize, quint64 offset, qint32 statusFrom,
                        qint32 statusTo, const QString& keywords)
{
    if (!model || !isListedTable(table) || !m_ensureOpen())
        return false;
    const qint32 from = std::min(statusFrom, statusTo);
    const qint32 to = std::max(statusFrom, statusTo);
    const KeywordCondition keyword = KeywordCondition::build(table, keywords);
    // The unary plus keeps SQLite from using the status index for this condition. It can then walk
    // the rows in id order and stop at the limit, where the index would make it collect and sort
    // all matches first. The counting statements have no plus, as the index helps them.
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

// Oldest rows first, unlike queryPage(). The offset is a number of rows, not of pages: page 3,
// counted from 0, at 50 rows a page starts at offset 150.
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
    // Not marked as filtered, so the task and time conditions are left out and the newest rows
    // come first.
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
    // Also decides the order: a filtered listing runs from the oldest row on, even when task and
    // times are all 0 and add no condition.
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
    // Set before the count is applied, because that may move the current page. From here on
    // state.currentPage counts, not `page`.
    state.currentPage = page;
    const bool counted = applyCount(query, state, pageSize);
    showStatus(state);
    if (!readsOffThread(query.table, m_counts->pageLimit)) {
        showPage(model, query, state, pageSize, state.currentPage, counted);
        return;
    }
    // The page is read on the worker; the rows on screen stay (greyed) until it arrives, and a
    // page asked for before then replaces this one.
    const ListingPlan::Conditions c = conditions(query, state.statusFrom, state.statusTo);
    // A copy of all the worker needs to know about the state, taken on the GUI thread, so the job
    // does not read the state while it may be changing.
    const ListingPlan::PageRequest request = pageRequest(query, c, state, pageSize, state.currentPage, counted);
    // The older read is told to stop. If its result arrives all the same, pageArrived() finds
    // another flag registered and drops it.
    if (const ListingReader::Cancel older = m_counts->pages.take(&state))
        older->store(true);
    // Serves as the stop signal for the job and as the identity of the request, by which its
    // result is recognised.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_counts->pages.insert(&state, cancel);
    const bool wasBusy = state.busy;
    state.busy = true;
    if (!wasBusy && m_counts->busy)
        m_counts->busy(state, true);
    ListingReader::Job job;
    job.file = m_counts->readFile();
    job.cancel = cancel;
    job.urgent = true;
    QObject* context = &m_counts->context;
    // The model may be destroyed before the page arrives, and the pointer is then null. The state
    // has no such guard and must live as long as the read is registered.
    QPointer<QSqlQueryModel> target(model);
    PageState* at = &state;
    job.run = [this, context, c, request, cancel, target, at](QSqlDatabase db, bool open,
                                                              const std::atomic<bool>& stop) {
        QVector<qint64> ids;
        bool ok = false;
        if (open) {
            // resolve() works on a copy with the connection of the worker; the conditions sent
            // back with the result stay as list() made them.
            ListingPlan::Conditions resolved = c;
            resolved.resolve(db);
            ok = ListingPlan::pageIds(db, resolved, request, &ids);
        }
        // Read once the ids are there: a stopped read may have been cut short, so its ids are not
        // used even if it reported success.
        const bool stopped = stop.load();
        // Only ids cross the threads. The rows belong to a connection, so fillModel() reads them
        // on that of the GUI thread.
        QMetaObject::invokeMethod(
            context,
            [this, c, request, cancel, target, at, ok, stopped, ids] {
                pageArrived(at, target, c, request, cancel, ok && !stopped, ids);
            },
            Qt::QueuedConnection);
    };
    m_counts->pageReader.post(std::move(job));
}

bool Listing::readsOffThread(const QString& table, qint64 limit) const
{
    if (!m_counts->readFile)
        return false;
    QSqlDatabase db = m_connection();
    if (!tableChanges(db, table))
        return false;
    const auto ids = idRange(db, table);
    // The span costs two lookups where a count could read the whole table. Gaps left by deleted
    // rows are included, so it can only overstate the rows. With a limit of 20000, ids 1 to 20000
    // are read at once and ids 1 to 20001 on the worker.
    return ids && ids->second - ids->first > limit;
}

ListingPlan::PageRequest Listing::pageRequest(const Query& query, const ListingPlan::Conditions& c,
                                              const PageState& state, int pageSize, quint64 page, bool counted) const
{
    ListingPlan::PageRequest r;
    r.newestFirst = !query.filtered;
    r.pageSize = pageSize;
    r.page = page;
    r.counted = counted;
    r.totalRows = state.totalRows;
    // Marks belong to the kept count, so they are passed on only if that count still holds. A
    // count made on the GUI thread has none.
    if (counted)
        r.marks = m_counts->cache.value(c.key).marks;
    // The order is part of the key: the first and last id on screen mean the opposite ends when
    // the same filter is listed the other way round.
    const QString shownKey = c.key + (r.newestFirst ? QStringLiteral("|newest") : QStringLiteral("|oldest"));
    // The ids on screen can serve as a starting point only if the filter, the order and the page
    // size are unchanged and there were rows at all.
    r.anchored = state.shownKey == shownKey && state.shownPageSize == pageSize && state.shownRows > 0;
    r.shownPage = state.shownPage;
    r.shownRows = state.shownRows;
    r.firstId = state.firstId;
    r.lastId = state.lastId;
    return r;
}

void Listing::pageArrived(PageState* state, QPointer<QSqlQueryModel> model, const ListingPlan::Conditions& c,
                          const ListingPlan::PageRequest& request, const ListingReader::Cancel& cancel, bool ok,
                          const QVector<qint64>& ids)
{
    // A newer page was asked for meanwhile: it replaces this one.
    if (m_counts->pages.value(state) != cancel) {
        ++m_counts->stopped;
        return;
    }
    // Unregistered, and below no longer busy, before the callback runs, so a page asked for from
    // within it is registered as a new one and not removed here.
    m_counts->pages.remove(state);
    if (model)
        fillModel(model, c, *state, request, ok, ids);
    state->busy = false;
    if (m_counts->busy)
        m_counts->busy(*state, false);
}

void Listing::fillModel(QSqlQueryModel* model, const ListingPlan::Conditions& c, PageState& state,
                        const ListingPlan::PageRequest& request, bool ok, const QVector<qint64>& ids)
{
    // `ok` stands last in the condition below so that the statement runs even after a failed read,
    // with no ids, and the old rows leave the screen.
    QSqlQuery sql(m_connection());
    // A failed read leaves the view empty without a message.
    ok = execBound(sql, ListingPlan::rowsStatement(c.table, ok ? ids : QVector<qint64>{}, request.newestFirst), {}) &&
         ok;
    model->setQuery(sql);
    // Where the next press of Next or Previous starts from.
    while (model->canFetchMore())
        model->fetchMore();
    state.shownKey = c.key + (request.newestFirst ? QStringLiteral("|newest") : QStringLiteral("|oldest"));
    state.shownPageSize = request.pageSize;
    state.shownPage = request.page;
    // QSqlQueryModel fetches rows in blocks, so rowCount() and the last record are complete only
    // after the loop above.
    state.shownRows = ok ? model->rowCount() : 0;
    const int idColumn = model->record().indexOf(QStringLiteral("id"));
    if (state.shownRows > 0 && idColumn >= 0) {
        state.firstId = model->record(0).value(idColumn).toLongLong();
        state.lastId = model->record(state.shownRows - 1).value(idColumn).toLongLong();
    } else {
        // Without rows or without an id column there is nothing to start from, and 0 rows keep the
        // next pageRequest() from being anchored.
        state.shownRows = 0;
    }
}

ListingPlan::Conditions Listing::conditions(const Query& query, qint32 statusFrom, qint32 statusTo) const
{
    ListingPlan::Conditions c;
    c.table = query.table;
    c.from = std::min(statusFrom, statusTo);
    c.to = std::max(statusFrom, statusTo);
    c.keywords = query.keywords;
    const KeywordCondition keyword = KeywordCondition::build(query.table, query.keywords);
    c.keyword.text = keyword.text;
    c.keyword.values = keyword.values;
    // Task and times of a query that is not marked as filtered are ignored.
    const Extra extra = query.filtered ? extraCondition(query.taskId, query.start, query.end) : Extra{};
    c.extraText = extra.text;
    c.extraValues = extra.values;
    // A keyword or extra condition has to look into the rows, so applyCount() uses the lower limit
    // for it.
    c.scans = !keyword.isEmpty() || !extra.text.isEmpty();
    // Only a single status counts as read by the index; a range such as 0 to 1 does not, even
    // without further conditions.
    c.byIndex = !c.scans && c.from == c.to;
    QStringList key{query.table, QString::number(c.from), QString::number(c.to), keyword.text, extra.text};
    // The texts hold only ? marks, so two different words would give the same key and share a
    // count if the values were missing from it.
    for (const QVariant& value : keyword.values + extra.values)
        key << value.toString();
    // A control character between the parts keeps them apart: statuses 1 and 12 cannot run
    // together into the same key as 11 and 2.
    c.key = key.join(QChar(0x1f));
    return c;
}

// The count of the listing's filter: the one kept while the table's rows have not changed, else a
// new one, made at once when the table is small and off the GUI thread when it is large.
bool Listing::applyCount(const Query& query, PageState& state, int pageSize)
{
    // Returns true only when state.totalRows has just been set for this filter. On false the page
    // is looked up without relying on a total.
    const ListingPlan::Conditions c = conditions(query, state.statusFrom, state.statusTo);
    state.countKey = c.key;
    QSqlDatabase db = m_connection();
    // Read before any counting starts, so that a change made during the count shows as a
    // difference later.
    const std::optional<quint64> changes = tableChanges(db, query.table);
    if (changes) {
        const auto kept = m_counts->cache.constFind(c.key);
        if (kept != m_counts->cache.constEnd() && kept->changes == *changes) {
            // The figure is known, so the state leaves any list it still waits on, and a count
            // nobody else wants is stopped.
            m_counts->forget(&state, QString());
            state.counting = false;
            state.applyCount(qint64(kept->count), pageSize);
            return true;
        }
    }
    if (changes && readsOffThread(query.table, c.scans ? m_counts->scanLimit : m_counts->indexLimit)) {
        state.counting = true;
        // The count of this same filter is spared; stopping and posting it again at every turn of
        // a page would keep it from ever finishing.
        m_counts->forget(&state, c.key);
        QVector<Counts::Waiting>& waiting = m_counts->waiting[c.key];
        // A state waits once per filter. Listing it again only updates the page size its number of
        // pages is worked out with.
        const auto same = std::find_if(waiting.begin(), waiting.end(),
                                       [&state](const Counts::Waiting& w) { return w.state == &state; });
        if (same == waiting.end())
            waiting.append({&state, pageSize});
        else
            same->pageSize = pageSize;
        // A count already under way is shared, even if rows have changed since it began: it is
        // kept under its own older change count and so made again at a later listing.
        if (!m_counts->running.contains(c.key))
            postCount(c, *changes);
        return false;
    }
    m_counts->forget(&state, QString());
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
    // Kept without marks, and only if the connection can tell changes; otherwise nothing would
    // show when the figure is out of date.
    if (changes)
        m_counts->cache.insert(c.key, {count, *changes, {}});
    return true;
}

void Listing::postCount(const ListingPlan::Conditions& c, quint64 changes)
{
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_counts->running.insert(c.key, cancel);
    ++m_counts->started;
    ListingReader::Job job;
    job.file = m_counts->readFile();
    job.cancel = cancel;
    QObject* context = &m_counts->context;
    job.run = [this, context, c, changes, cancel](QSqlDatabase db, bool open, const std::atomic<bool>& stop) {
        quint64 count = 0;
        ListingPlan::Marks marks;
        bool ok = false;
        if (open) {
            // As for pages, the copy is resolved with the worker's connection, and `c` keeps the
            // key under which the result is filed.
            ListingPlan::Conditions resolved = c;
            resolved.resolve(db);
            ok = ListingPlan::count(db, resolved, stop, &count, &marks);
        }
        const bool stopped = stop.load();
        QMetaObject::invokeMethod(
            context,
            [this, key = c.key, changes, cancel, ok, stopped, count, marks] {
                countArrived(key, changes, cancel, ok && !stopped, stopped, count, marks);
            },
            Qt::QueuedConnection);
    };
    m_counts->countReader.post(std::move(job));
}

void Listing::countArrived(const QString& key, quint64 changes, const ListingReader::Cancel& cancel, bool ok,
                           bool stopped, quint64 count, const ListingPlan::Marks& marks)
{
    // The entry may already belong to a newer count of the same filter, posted after forget()
    // dropped this one; that one has to stay registered.
    if (m_counts->running.value(key) == cancel)
        m_counts->running.remove(key);
    // Nobody waits for a count that was stopped.
    if (stopped) {
        ++m_counts->stopped;
        return;
    }
    // Rows changed meanwhile: the count is shown all the same, and the next listing makes it again.
    if (ok)
        m_counts->cache.insert(key, {count, changes, marks});
    else if (m_warn)
        m_warn(tr("Get results count failed!"));
    // Taken out of the hash before the loop, because relist may list a page again and change the
    // waiting lists. The result is in the cache by then, so that listing can use it.
    const QVector<Counts::Waiting> waiting = m_counts->waiting.take(key);
    for (const Counts::Waiting& w : waiting) {
        PageState& state = *w.state;
        // The state may have moved on to another filter, or got its figure another way, since it
        // began to wait.
        if (!state.counting || state.countKey != key)
            continue;
        state.counting = false;
        const quint64 before = state.currentPage;
        if (ok)
            state.applyCount(qint64(count), w.pageSize);
        showStatus(state);
        // The rows on screen or on their way are those of the old page number if applying the
        // total has moved the page.
        if (state.currentPage != before && m_counts->relist)
            m_counts->relist(state);
    }
}

// The page's rows on the GUI thread's connection, reached from the nearest place known.
bool Listing::showPage(QSqlQueryModel* model, const Query& query, PageState& state, int pageSize, quint64 page,
                       bool counted)
{
    if (!m_ensureOpen())
        return false;
    // The same steps as the job in list(), in one go on the connection of the GUI thread. Both end
    // in fillModel(), so the next page starts from the same kind of anchors whichever way this one
    // was read.
    ListingPlan::Conditions c = conditions(query, state.statusFrom, state.statusTo);
    const ListingPlan::PageRequest request = pageRequest(query, c, state, pageSize, page, counted);
    QSqlDatabase db = m_connection();
    c.resolve(db);
    QVector<qint64> ids;
    const bool ok = ListingPlan::pageIds(db, c, request, &ids);
    fillModel(model, c, state, request, ok, ids);
    return ok;
}

bool Listing::createListingIndexes(QSqlDatabase db)
{
    const QStringList existing = db.tables();
    for (const QString& table : tableNames()) {
        // The rating counts are looked up by `asin` and get no status index. Tables the file does
        // not have are passed over and do not count as a failure.
        if (table == QLatin1String("as_reviews_count") || !existing.contains(table))
            continue;
        QSqlQuery query(db);
        // For as_product this makes `as_product_status`. It may run at every opening, as an
        // existing index is left alone. The first failure ends the loop, and indexes made before
        // it remain.
        if (!query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS `%1_status` ON `%1`(`status`);").arg(table)))
            return false;
    }
    return true;
}

bool Listing::prepareConnection(QSqlDatabase db, const std::function<void(qint64, qint64)>& progress, bool keywordIndex)
{
    QSqlQuery cache(db);
    // A negative cache_size is a size in KiB; a positive one would be a number of pages.
    const bool cached = cache.exec(QStringLiteral("PRAGMA cache_size = -%1;").arg(kCacheKiB));
    // The keyword index is made only if it is wanted and the status indexes succeeded. A refused
    // cache size does not hold up the indexes but still makes the result false.
    return createListingIndexes(db) && (!keywordIndex || SearchIndex::ensure(db, progress)) && cached;
}

bool Listing::setInitialQuery(QSqlQueryModel* model, const QString& statement)
{
    if (!model || !m_ensureOpen())
        return false;
    // Runs the statement as given, with nothing to bind; firstPageStatement() makes one of this
    // form.
    return runPage(model, statement, {});
}

bool Listing::reviewRatingCounts(const QString& asin, qint64* ratings, qint64* reviews)
{
    *ratings = 0;
    *reviews = 0;
    // An `asin` has exactly 10 characters, so any other text is turned away without a query and
    // both figures stay 0.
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
    // No row for the `asin` is not a failure: the result is true with both figures 0.
    if (query.next()) {
        *ratings = query.value(0).toLongLong();
        *reviews = query.value(1).toLongLong();
    }
    return true;
}

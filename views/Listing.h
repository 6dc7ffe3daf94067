#pragma once

#include "storage/ReadConnection.h"
#include "views/ListingPlan.h"
#include "views/ListingReader.h"
#include "views/PageState.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class QSqlQueryModel;

// The shared paging engine: count and page statements over the ten tables with their status,
// keyword, task and date conditions, and the listing that ties a page state to a model.
class Listing
{
public:
    using Connection = std::function<QSqlDatabase()>;
    using EnsureOpen = std::function<bool()>;
    using Warn = std::function<void(const QString& text)>;
    using ShowStatus = std::function<void(qint64 totalRows, quint64 currentPage, qint64 totalPages)>;

    Listing(Connection connection, EnsureOpen ensureOpen, Warn warn, ShowStatus showStatus = {});
    ~Listing();
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    // What a listing selects: a table and its status range (from the page state), keywords and,
    // for a filtered listing (oldest rows first), the task id and date bounds.
    struct Query
    {
        QString table;
        QString keywords;
        bool filtered = false;
        quint64 taskId = 0;
        qint64 start = 0;
        qint64 end = 0;
    };

    // Shows `page` (zero-based) of a listing, with the rows and order the OFFSET statements give,
    // by the cheapest way there: the first page and the last one from their end of the table, the
    // page after or before the one on screen from the id of its last or first row, any other page
    // by position (through the status index alone where the filter allows it). The count is kept
    // per filter until rows of the table change; a large one is made on a second connection off
    // the GUI thread while the page shows at once, and the state says it is counting meanwhile.
    void list(QSqlQueryModel* model, const Query& query, PageState& state, int pageSize, quint64 page);

    // Where the counts off the GUI thread read (no reader: every count runs on the GUI thread).
    using ReadFile = std::function<ReadConnection::File()>;
    void setReadFile(ReadFile file);
    // Counts of a table whose ids reach this far run at once on the GUI thread, larger ones off it:
    // one limit for counts that read every row (keywords, task id, dates), one for status counts
    // that read the status index alone.
    void setSyncCountLimits(qint64 scanRows, qint64 indexRows);
    // A count made off the GUI thread has arrived and moved the state's page (it lay beyond the
    // last page): the owner lists the page again.
    void setRelist(std::function<void(PageState& state)> relist);
    // Pages of a table whose ids reach further than this are read on the worker too (with a read
    // file): the call returns at once, the state is busy and the model keeps its rows until the page
    // arrives; a page asked for meanwhile for the same state stops and replaces the older one.
    void setSyncPageLimit(qint64 rows);
    // Told when a state starts waiting for its page read on the worker and when the page is shown.
    void setBusyChanged(std::function<void(PageState& state, bool busy)> busy);
    // Waits for the reads running off the GUI thread (counts and pages) and applies their results.
    void waitForCounts();
    // Waits until the state's page has arrived and is shown (counts may still run).
    void waitForPage(const PageState& state);
    // Counts made off the GUI thread so far (tests).
    int backgroundCounts() const;
    // Reads off the GUI thread stopped or dropped because a newer listing replaced them (tests).
    int stoppedReads() const;

    // The three status-bar texts of a page state, "counting…" while its count is being made.
    static QStringList pageStatusTexts(const PageState& state);

    // The only tables a listing accepts.
    static const QStringList& tableNames();
    static bool isListedTable(const QString& table);
    // The first page a page shows when the window opens, newest rows first: the tasks and requests
    // without their trash (`withoutTrash`), the other tables whole.
    static QString firstPageStatement(const QString& table, int pageSize, bool withoutTrash = false);
    // The three status-bar texts of a listing's figures (current page zero-based).
    static QStringList pageStatusTexts(qint64 totalRows, quint64 currentPage, qint64 totalPages);

    bool countRows(const QString& table, const QString& keywords, qint32 statusFrom, qint32 statusTo, quint64* count);
    // taskId 0: no task condition; the date condition applies only when start and end (ms since
    // the epoch) are both non-zero.
    bool countFilteredRows(const QString& table, const QString& keywords, qint32 statusFrom, qint32 statusTo,
                           quint64 taskId, qint64 start, qint64 end, quint64* count);
    bool queryPage(QSqlQueryModel* model, const QString& table, int pageSize, quint64 offset, qint32 statusFrom,
                   qint32 statusTo, const QString& keywords);
    bool queryFilteredPage(QSqlQueryModel* model, const QString& table, int pageSize, quint64 offset, qint32 statusFrom,
                           qint32 statusTo, const QString& keywords, quint64 taskId, qint64 start, qint64 end);

    // Count, page arithmetic, status figures and page query of one filter (newest rows first).
    void listPage(QSqlQueryModel* model, const QString& table, PageState& state, const QString& keywords, int pageSize);
    // The same with the task and date conditions (oldest rows first).
    void listFilteredPage(QSqlQueryModel* model, const QString& table, PageState& state, const QString& keywords,
                          int pageSize, quint64 taskId, qint64 start, qint64 end);

    // Indexes the listings need beside the schema's own: the status column the counts read, so a
    // count walks a small index instead of decrypting every page of the table.
    static bool createListingIndexes(QSqlDatabase db);
    // Indexes plus a page cache large enough to keep those indexes decrypted between listings, and
    // the keyword index (SearchIndex, unless `keywordIndex` is false: the window makes it once it is
    // on screen), made from the stored rows when missing (`progress`: rows done, rows to do).
    static bool prepareConnection(QSqlDatabase db, const std::function<void(qint64, qint64)>& progress = {},
                                  bool keywordIndex = true);
    static constexpr int kCacheKiB = 32768;

    // Gives a model its first query (view set-up), once the connection is open.
    bool setInitialQuery(QSqlQueryModel* model, const QString& statement);

    // The stored rating and review totals of one product (0 and 0 when none are stored).
    bool reviewRatingCounts(const QString& asin, qint64* ratings, qint64* reviews);

    // The task and date conditions of a filtered listing ("AND ..." text and its bound values),
    // shared with ListingCursor so an export selects exactly the rows the page lists.
    struct Extra
    {
        QString text;
        QVariantList values;
    };
    static Extra extraCondition(quint64 taskId, qint64 start, qint64 end);

private:
    struct Counts;
    ListingPlan::Conditions conditions(const Query& query, qint32 statusFrom, qint32 statusTo) const;
    // True when the state holds the filter's count, up to date.
    bool applyCount(const Query& query, PageState& state, int pageSize);
    bool showPage(QSqlQueryModel* model, const Query& query, PageState& state, int pageSize, quint64 page,
                  bool counted);
    // True when reads of the table go to the worker: a read file and more ids than `limit`.
    bool readsOffThread(const QString& table, qint64 limit) const;
    ListingPlan::PageRequest pageRequest(const Query& query, const ListingPlan::Conditions& c, const PageState& state,
                                         int pageSize, quint64 page, bool counted) const;
    void postCount(const ListingPlan::Conditions& c, quint64 changes);
    void countArrived(const QString& key, quint64 changes, const ListingReader::Cancel& cancel, bool ok, bool stopped,
                      quint64 count, const ListingPlan::Marks& marks);
    void pageArrived(PageState* state, QPointer<QSqlQueryModel> model, const ListingPlan::Conditions& c,
                     const ListingPlan::PageRequest& request, const ListingReader::Cancel& cancel, bool ok,
                     const QVector<qint64>& ids);
    // The page's rows by id on the GUI thread's connection, and where Next and Previous go from.
    void fillModel(QSqlQueryModel* model, const ListingPlan::Conditions& c, PageState& state,
                   const ListingPlan::PageRequest& request, bool ok, const QVector<qint64>& ids);

    bool runCount(const QString& statement, const QVariantList& values, quint64* count);
    bool runPage(QSqlQueryModel* model, const QString& statement, const QVariantList& values);
    void showStatus(const PageState& state);

    Connection m_connection;
    EnsureOpen m_ensureOpen;
    Warn m_warn;
    ShowStatus m_showStatus;
    std::unique_ptr<Counts> m_counts;
};

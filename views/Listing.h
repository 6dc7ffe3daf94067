#pragma once

#include "views/PageState.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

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

    // The only tables a listing accepts.
    static const QStringList& tableNames();
    static bool isListedTable(const QString& table);
    // The first page a page shows when the window opens, newest rows first: the tasks and requests
    // without their trash (`withoutTrash`), the other tables whole.
    static QString firstPageStatement(const QString& table, int pageSize, bool withoutTrash = false);
    // The three status-bar texts of a listing's figures (current page zero-based).
    static QStringList pageStatusTexts(qint64 totalRows, quint64 currentPage, qint64 totalPages);

    void setShowStatus(ShowStatus showStatus) { m_showStatus = std::move(showStatus); }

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
    // Indexes plus a page cache large enough to keep those indexes decrypted between listings.
    static bool prepareConnection(QSqlDatabase db);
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
    bool runCount(const QString& statement, const QVariantList& values, quint64* count);
    bool runPage(QSqlQueryModel* model, const QString& statement, const QVariantList& values);
    void showStatus(const PageState& state);

    Connection m_connection;
    EnsureOpen m_ensureOpen;
    Warn m_warn;
    ShowStatus m_showStatus;
};

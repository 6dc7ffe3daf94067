#pragma once

#include "views/SearchIndex.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <atomic>
#include <memory>

// How one listing reads its rows, on whichever connection runs it (the window's, or the read
// connection of the listing's worker): its conditions, the count with its marks (where in the
// filter's rows an id stands), and the ids of one page.
namespace ListingPlan {

// A count keeps a mark at least every this many ids (scanned rows, counted a slice of ids per
// statement) or rows (rows the index gives), so any page is a seek to the nearest mark and a walk
// of fewer rows than this.
constexpr int kMarkStride = 1024;

// The conditions of one listing.
struct Conditions
{
    QString table;
    qint32 from = 0;
    qint32 to = 0;
    QString keywords;
    SearchIndex::Condition keyword; // the LIKE terms until resolved on a connection
    bool resolved = false;
    QString extraText; // "AND `task_id` like … AND `create_time` BETWEEN …"
    QVariantList extraValues;
    bool scans = false;   // keywords, task id or dates: not the status index alone
    bool byIndex = false; // one status and nothing else
    QString key;          // the filter, for the count kept of it

    // The terms with the keyword through the index where it answers (reads the word list).
    void resolve(QSqlDatabase db);
    // "WHERE" text and values: the status range as the page reads it ("+`status` BETWEEN", rows in
    // id order) or as a slice of the count reads it (one term per status, through the status
    // index), then the keyword and extra terms, then `id op bound` when op is not empty.
    QString where(bool forCount, const QString& op = QString()) const;
    QVariantList values(const QString& op = QString(), qint64 bound = 0) const;
    // The ids of the matching rows in id order `dir` (limit < 0: all), after `id op bound` when op
    // is not empty. Where the index answers, its ids are walked (in their order, from the bound)
    // and each row is checked; else the table's.
    QString ids(const QString& op, const QString& dir, qint64 limit, qint64 offset) const;
    QVariantList idValues(const QString& op = QString(), qint64 bound = 0) const;
};

// The filter's rows with an id above `after` start at `position` (zero-based, oldest first).
struct Mark
{
    qint64 after = 0;
    qint64 position = 0;
};
// The marks of a count, by position.
using Marks = std::shared_ptr<const QVector<Mark>>;

// What a page is read from: the filter's figures when known and the page on screen.
struct PageRequest
{
    bool newestFirst = true;
    int pageSize = 20;
    quint64 page = 0;
    bool counted = false; // totalRows is this filter's own, up to date
    qint64 totalRows = 0;
    Marks marks;           // with the count, or null
    bool anchored = false; // the page on screen is of this listing and page size
    quint64 shownPage = 0;
    int shownRows = 0;
    qint64 firstId = 0;
    qint64 lastId = 0;
};

// The ids of the page, in the listing's order. False when a statement failed (or was stopped).
bool pageIds(QSqlDatabase db, const Conditions& c, const PageRequest& request, QVector<qint64>* ids);

// The statement that reads rows of these ids in the listing's order ("WHERE 0" for none).
QString rowsStatement(const QString& table, const QVector<qint64>& ids, bool newestFirst);

// Counts the filter's rows, keeping the marks; a slice of ids per statement when the rows are
// scanned, one statement when the index gives them. Stops (false) when `stop` is set.
bool count(QSqlDatabase db, const Conditions& c, const std::atomic<bool>& stop, quint64* count, Marks* marks);

} // namespace ListingPlan

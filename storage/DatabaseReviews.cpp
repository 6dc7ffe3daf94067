/*
 * Keeps stored reviews unique and reads back which ones are held. A review with an id is known by
 * that id; one without is known by a reviewKey of three text columns, so the indexes and the read
 * results both come in two kinds. The reads report a failed statement through ok, which tells it
 * apart from finding no rows.
 */
#include "storage/Database.h"

#include "storage/Statements.h"

#include <QSqlRecord>

// The uniqueness of a review: its id on the product's storefront where the id is known, what it
// holds for the rows stored before ids were read.
bool Database::upgradeReviewIndexes()
{
    const char* const failure = "Create Review Index failed!";
    const auto found = select(QString::fromLatin1(sql::kReviewIndexSql), {});
    if (!found) {
        warn(failure);
        return false;
    }
    // With no such index the text is empty, lacks WHERE, and takes the same path as an old index.
    const QString current = found->isEmpty() ? QString() : found->first().value(0).toString();
    // An index over every row would refuse a review read on a second storefront, and two reviews
    // with ids that happen to hold the same name, date and text.
    if (!current.contains(QLatin1String("WHERE"), Qt::CaseInsensitive)) {
        // Drop and create share one unit: if the create fails, the rollback brings the dropped
        // index back.
        Transaction unit(*this);
        const bool made = unit.isOpen() && exec(QString::fromLatin1(sql::kDropReviewIndex), {}) &&
                          exec(QString::fromLatin1(sql::kCreateReviewIndexWithoutId), {}) && unit.commit();
        if (!made) {
            warn(failure);
            return false;
        }
    }
    return write(QString::fromLatin1(sql::kCreateReviewIdIndex), {}, failure);
}

Database::Read<Database::HeldReviews> Database::heldReviews(const QString& asin, const QString& site)
{
    Read<HeldReviews> read;
    const auto ids = select(QString::fromLatin1(sql::kHeldReviewIds), {asin, site});
    const auto older = select(QString::fromLatin1(sql::kHeldReviewsWithoutId), {asin, site});
    // Both halves must have been read; with one missing, a held review could pass for a new one.
    read.ok = ids.has_value() && older.has_value();
    if (ids)
        for (const QSqlRecord& row : *ids)
            read.value.ids.insert(row.value(0).toString());
    if (older)
        for (const QSqlRecord& row : *older)
            read.value.keys.insert(
                reviewKey(row.value(0).toString(), row.value(1).toString(), row.value(2).toString()));
    return read;
}

Database::Read<Database::HeldReviews> Database::crawlReviews(quint64 taskId, const QString& startUrl)
{
    Read<HeldReviews> read;
    // Values bind by position and the statement takes the task twice, hence the repeated value
    // below.
    const QVariant task = QVariant::fromValue<quint64>(taskId);
    const auto rows = select(QString::fromLatin1(sql::kCrawlReviews), {task, task, startUrl});
    read.ok = rows.has_value();
    if (rows)
        for (const QSqlRecord& row : *rows) {
            // Counts rows, not distinct reviews, with stars rounded: 4.6 counts under 5, while 0.4
            // rounds to 0 and is left out.
            if (row.value(5).toInt() != 0) {
                const int stars = qRound(row.value(4).toDouble());
                if (stars >= 1 && stars <= 5)
                    ++read.value.verifiedByStar[stars];
            }
            if (!row.value(0).toString().isEmpty())
                read.value.ids.insert(row.value(0).toString());
            else
                read.value.keys.insert(
                    reviewKey(row.value(1).toString(), row.value(2).toString(), row.value(3).toString()));
        }
    return read;
}

Database::Read<QVector<Database::CrawlReviewRow>> Database::crawlReviewRows(quint64 taskId, const QString& startUrl)
{
    Read<QVector<CrawlReviewRow>> read;
    const QVariant task = QVariant::fromValue<quint64>(taskId);
    const auto rows = select(QString::fromLatin1(sql::kCrawlReviewRows), {task, task, startUrl});
    read.ok = rows.has_value();
    if (rows)
        for (const QSqlRecord& row : *rows)
            read.value.append({row.value(0).toLongLong(), row.value(1).toULongLong(), row.value(2).toString()});
    return read;
}

// Through negative ids first: a row may take the id another row of the same moves still holds.
bool Database::moveReviewIds(const QVector<QPair<qint64, qint64>>& moves)
{
    const QString statement = QString::fromLatin1(sql::kMoveReviewId);
    // Swapping (5,7) and (7,5): this pass turns 5 into -7 and 7 into -5, the next turns -7 into 7
    // and -5 into 5. Ids must be positive for this. No unit is opened here, so a caller that needs
    // all moves or none holds a Transaction around the call.
    for (const auto& move : moves)
        if (!exec(statement, {-move.second, move.first}))
            return false;
    for (const auto& move : moves)
        if (!exec(statement, {move.second, -move.second}))
            return false;
    return true;
}

Database::Read<quint64> Database::globalReviews(const QString& asin)
{
    Read<quint64> read;
    const auto rows = select(QString::fromLatin1(sql::kGlobalReviewsByAsin), {asin});
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty())
        read.value = rows->first().value(0).toULongLong();
    return read;
}

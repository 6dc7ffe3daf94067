/*
 * Reorders the ids of a crawl's stored reviews. orderCrawl reads the rows, ageOrderMoves pairs the
 * rows sorted by age with the same ids sorted upwards, and the differences go back to the
 * database.
 */
#include "engine/ReviewOrder.h"

#include "parsers/ReviewDate.h"

#include <algorithm>

namespace revieworder {

QVector<QPair<qint64, qint64>> ageOrderMoves(const QVector<Database::CrawlReviewRow>& rows)
{
    struct Row
    {
        QDate date;
        quint64 requestId;
        qint64 id;
    };
    QVector<Row> byAge;
    QVector<qint64> ids;
    // One unreadable date turns dates off for all rows, since an invalid date would sort before
    // the real ones.
    bool dated = true;
    for (const Database::CrawlReviewRow& row : rows) {
        const QDate date = parsers::reviewDate(row.publishTime);
        dated = dated && date.isValid();
        byAge.append({date, row.requestId, row.id});
        ids.append(row.id);
    }
    std::sort(ids.begin(), ids.end());
    std::sort(byAge.begin(), byAge.end(), [dated](const Row& a, const Row& b) {
        if (dated && a.date != b.date)
            return a.date < b.date;
        if (a.requestId != b.requestId)
            return a.requestId > b.requestId;
        return a.id < b.id;
    });
    // Ids 1, 2, 3 stored newest first give the moves (3, 1) and (1, 3). A new id may still belong
    // to another row, so the moves form one exchange and are handed over together.
    QVector<QPair<qint64, qint64>> moves;
    for (int i = 0; i < byAge.size(); ++i)
        if (byAge.at(i).id != ids.at(i))
            moves.append({byAge.at(i).id, ids.at(i)});
    return moves;
}

bool orderCrawl(Database& db, quint64 taskId, const QString& startUrl)
{
    const Database::Read<QVector<Database::CrawlReviewRow>> rows = db.crawlReviewRows(taskId, startUrl);
    if (!rows.ok)
        return false;
    const QVector<QPair<qint64, qint64>> moves = ageOrderMoves(rows.value);
    return moves.isEmpty() || db.moveReviewIds(moves);
}

} // namespace revieworder

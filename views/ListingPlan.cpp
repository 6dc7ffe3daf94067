/*
 * Turns one filter into SQL and finds the ids that make up a page. resolve() settles the keyword
 * condition on a connection; where() with values() and ids() with idValues() then build text and
 * bound values in pairs whose orders must match. count() walks the matches in ascending id order
 * and leaves marks, and pageIds() uses those marks, the page on screen or the nearer end of the
 * table to avoid long OFFSET walks. rowsStatement() gives the statement that reads the full rows
 * of the ids found.
 */
#include "views/ListingPlan.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace ListingPlan {

namespace {

bool exec(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

// Reads the ids a statement gives (its first column), reversed when asked.
bool readIds(QSqlDatabase db, const QString& statement, const QVariantList& values, bool reverse, QVector<qint64>* ids)
{
    QSqlQuery query(db);
    if (!exec(query, statement, values))
        return false;
    while (query.next())
        ids->append(query.value(0).toLongLong());
    // next() returns false at the end and on an error alike, so without this test a page cut short
    // by a failure would pass as complete.
    if (query.lastError().isValid())
        return false;
    if (reverse)
        std::reverse(ids->begin(), ids->end());
    return true;
}
} // namespace

void Conditions::resolve(QSqlDatabase db)
{
    if (resolved)
        return;
    keyword = SearchIndex::condition(db, table, keywords);
    resolved = true;
}

QString Conditions::where(bool forCount, const QString& op) const
{
    QString statuses;
    // Widened to 64 bits so the difference cannot overflow. Up to 17 statuses are listed, so 1 to
    // 3 gives IN (1,2,3); a wider range falls back to BETWEEN.
    if (forCount && qint64(to) - from <= 16) {
        // Each status an equality, so every slice reads only its own part of the status index.
        QStringList values;
        for (qint32 status = from; status <= to; ++status)
            values << QString::number(status);
        statuses = values.size() == 1 ? QStringLiteral("`status` = %1").arg(values.first())
                                      : QStringLiteral("`status` IN (%1)").arg(values.join(QLatin1Char(',')));
    } else {
        // The unary plus keeps SQLite from using the status index for this term, so it can walk
        // the rows in id order without a sort and stop at the LIMIT.
        statuses = QStringLiteral("+`status` BETWEEN %1 AND %2").arg(from).arg(to);
    }
    QString text = QStringLiteral("WHERE ") + statuses;
    if (!keyword.text.isEmpty())
        text += QStringLiteral(" AND (%1)").arg(keyword.text);
    if (!extraText.isEmpty())
        text += QLatin1Char(' ') + extraText;
    if (!op.isEmpty())
        text += QStringLiteral(" AND `id` %1 ?").arg(op);
    return text;
}

QVariantList Conditions::values(const QString& op, qint64 bound) const
{
    QVariantList out = keyword.values + extraValues;
    if (!op.isEmpty())
        out << bound;
    return out;
}

QString Conditions::ids(const QString& op, const QString& dir, qint64 limit, qint64 offset) const
{
    QString statement;
    if (keyword.indexed) {
        statement = QStringLiteral("SELECT f.docid FROM `%1` f WHERE f.`%1` MATCH ?").arg(keyword.fts);
        if (!op.isEmpty())
            statement += QStringLiteral(" AND f.docid %1 ?").arg(op);
        // The index only proposes ids; the EXISTS test looks each one up and applies the status,
        // keyword and extra conditions to the stored row.
        statement +=
            QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 WHERE %1.`id` = f.docid AND +`status` BETWEEN %2 AND "
                           "%3 AND (%4) %5) ORDER BY f.docid %6")
                .arg(table)
                .arg(from)
                .arg(to)
                .arg(keyword.text, extraText, dir);
    } else {
        statement = QStringLiteral("SELECT `id` FROM %1 %2 ORDER BY `id` %3").arg(table, where(false, op), dir);
    }
    if (limit >= 0)
        statement += QStringLiteral(" LIMIT %1").arg(limit);
    if (limit >= 0 && offset > 0)
        statement += QStringLiteral(" OFFSET %1").arg(offset);
    return statement;
}

QVariantList Conditions::idValues(const QString& op, qint64 bound) const
{
    if (!keyword.indexed)
        return values(op, bound);
    // The id bound follows the match text here, not last as in values(), because ids() places it
    // before the EXISTS test.
    QVariantList out{keyword.match};
    if (!op.isEmpty())
        out << bound;
    return out + keyword.values + extraValues;
}

bool pageIds(QSqlDatabase db, const Conditions& c, const PageRequest& r, QVector<qint64>* ids)
{
    ids->clear();
    if ((r.counted && r.totalRows == 0) || c.keyword.none)
        return true;
    const QString order = r.newestFirst ? QStringLiteral("DESC") : QStringLiteral("ASC");
    const QString reverse = r.newestFirst ? QStringLiteral("ASC") : QStringLiteral("DESC");
    const QString table = c.table;
    const int n = r.pageSize;
    auto select = [&](const QString& op, qint64 bound, const QString& dir, qint64 limit, qint64 offset, bool back) {
        QString statement = QStringLiteral("SELECT `id` FROM %1 %2 ORDER BY `id` %3 LIMIT %4")
                                .arg(table, c.where(false, op), dir)
                                .arg(limit);
        if (offset > 0)
            statement += QStringLiteral(" OFFSET %1").arg(offset);
        return readIds(db, statement, c.values(op, bound), back, ids);
    };
    if (r.page == 0)
        return select({}, 0, order, n, 0, false);
    // Next: after a full page the following one starts right behind its last id. A short page
    // falls through to the reads by position.
    if (r.anchored && r.page == r.shownPage + 1 && r.shownRows == n)
        return select(r.newestFirst ? "<" : ">", r.lastId, order, n, 0, false);
    // Previous: the n rows nearest to the first id are read against the listing's order, then
    // turned round. Newest first with ids 80 to 71 shown and n = 10, id > 80 ascending gives 81 to
    // 90, handed back as 90 to 81.
    if (r.anchored && r.page + 1 == r.shownPage)
        return select(r.newestFirst ? ">" : "<", r.firstId, reverse, n, 0, true);
    const qint64 start = qint64(r.page) * n;
    if (r.counted && start >= r.totalRows)
        return true;
    if (r.counted && r.marks && !r.marks->isEmpty()) {
        // The page's first row in id order, reached from the nearest mark before it.
        const qint64 first = r.newestFirst ? std::max<qint64>(0, r.totalRows - start - n) : start;
        // Marks count from the oldest row, so a newest-first page is mirrored. With 2500 rows, n =
        // 20 and page 50, start is 1000, first 1480 and rows 20. On page 2 of 45 rows, start is
        // 40, first is held at 0 and rows is 5.
        const qint64 rows = r.newestFirst ? r.totalRows - start - first : std::min<qint64>(n, r.totalRows - start);
        // This finds the first mark past the position; the one before it is the nearest at or
        // below. For 1480 with marks at 0, 1024 and 2048 that is 1024, leaving an offset of 456.
        auto mark = std::upper_bound(r.marks->cbegin(), r.marks->cend(), first,
                                     [](qint64 position, const Mark& m) { return position < m.position; });
        if (mark != r.marks->cbegin()) {
            --mark;
            return select(">", mark->after, QStringLiteral("ASC"), rows, first - mark->position, r.newestFirst);
        }
    }
    if (r.counted && start + n >= r.totalRows) // the last page, from the other end
        return select({}, 0, reverse, r.totalRows - start, 0, true);
    // For one status alone the plus is left out, so SQLite can step over the skipped rows in the
    // status index.
    if (c.byIndex && table != QLatin1String("as_reviews_count"))
        return readIds(db,
                       QStringLiteral("SELECT `id` FROM %1 WHERE `status` = %2 ORDER BY `id` %3 LIMIT %4 OFFSET %5;")
                           .arg(table)
                           .arg(c.from)
                           .arg(order)
                           .arg(n)
                           .arg(start),
                       {}, false, ids);
    return select({}, 0, order, n, start, false);
}

QString rowsStatement(const QString& table, const QVector<qint64>& ids, bool newestFirst)
{
    if (ids.isEmpty())
        return QStringLiteral("SELECT * FROM %1 WHERE 0;").arg(table);
    QStringList list;
    list.reserve(ids.size());
    for (qint64 id : ids)
        list << QString::number(id);
    // IN does not keep the order of its list, so the order has to be asked for again.
    return QStringLiteral("SELECT * FROM %1 WHERE `id` IN (%2) ORDER BY `id` %3;")
        .arg(table, list.join(QLatin1Char(',')), newestFirst ? QStringLiteral("DESC") : QStringLiteral("ASC"));
}

bool count(QSqlDatabase db, const Conditions& c, const std::atomic<bool>& stop, quint64* total, Marks* marks)
{
    auto kept = std::make_shared<QVector<Mark>>();
    qint64 position = 0;
    if (c.keyword.none) {
        *total = 0;
        *marks = kept;
        return true;
    }
    if (c.keyword.indexed) {
        // The index gives the rows: one statement over them, a mark every kMarkStride rows.
        QSqlQuery query(db);
        if (!exec(query, c.ids({}, QStringLiteral("ASC"), -1, 0), c.idValues()))
            return false;
        while (query.next()) {
            // One below the row's id, so that a read of id > after starts with this very row: a
            // first row with id 7 gives the mark 6 at position 0.
            if (position % kMarkStride == 0)
                kept->append({query.value(0).toLongLong() - 1, position});
            ++position;
        }
        if (query.lastError().isValid())
            return false;
    } else {
        // A slice of ids per statement (the program's own writes wait at most for one of them), a
        // mark where each slice starts.
        QSqlQuery range(db);
        // Two subselects, because SQLite jumps straight to an end of the id order only for a
        // single min or max; both in one SELECT would scan.
        if (!exec(range, QStringLiteral("SELECT (SELECT min(`id`) FROM %1), (SELECT max(`id`) FROM %1);").arg(c.table),
                  {}) ||
            !range.next())
            return false;
        const qint64 low = range.value(0).toLongLong() - 1;
        const qint64 high = range.value(1).toLongLong();
        range.finish();
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.prepare(
                QStringLiteral("SELECT count(*) FROM %1 %2 AND `id` <= ?;").arg(c.table, c.where(true, ">"))))
            return false;
        // Slices are open below and closed above, so no id is counted twice. Ids 1 to 3000 give 1
        // to 1024, 1025 to 2048 and 2049 to 3000, the last one cut at high.
        for (qint64 from = low; from < high; from += kMarkStride) {
            if (stop.load())
                return false;
            for (const QVariant& value : c.values(">", from))
                query.addBindValue(value);
            query.addBindValue(std::min<qint64>(from + kMarkStride, high));
            if (!query.exec() || !query.next())
                return false;
            const qint64 rows = query.value(0).toLongLong();
            query.finish();
            // An empty slice gets no mark, so each position appears once and gaps in the ids do
            // not lengthen the list.
            if (rows > 0)
                kept->append({from, position});
            position += rows;
        }
    }
    if (stop.load())
        return false;
    *total = quint64(position);
    *marks = kept;
    return true;
}

} // namespace ListingPlan

/*
 * Reads a listing's rows from its table in id order, batch by batch. open() has to come first: it
 * takes the highest id as the upper limit, builds the condition text with its bound values, counts
 * the matches and notes the column names. next() reuses that text and those values and carries the
 * last id it gave from one call to the following one. A failed statement returns false and leaves
 * its message in m_error.
 */
#include "views/ListingCursor.h"

#include <QDateTime>

#include "views/KeywordCondition.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <limits>

namespace {
const QLatin1String kPlus("{+}");

// Forward-only has to be set before exec(); it spares Qt from caching rows already passed. After a
// failed prepare nothing runs, and lastError() tells the caller why.
bool execBound(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    query.setForwardOnly(true);
    bool ok = query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return ok && query.exec();
}
} // namespace

ListingCursor::ListingCursor(QSqlDatabase db, Filter filter) : m_db(std::move(db)), m_filter(std::move(filter)) {}

bool ListingCursor::fail(const QString& what)
{
    m_error = what;
    return false;
}

bool ListingCursor::open()
{
    m_total = 0;
    m_started = false;
    m_done = false;
    m_columns.clear();
    const QString& table = m_filter.table;
    // The table name goes into the statements as text, since SQL cannot bind a name, so only the
    // listed tables get past here.
    if (!Listing::isListedTable(table))
        return fail(QCoreApplication::translate("Listing", "Get results count failed!"));

    QSqlQuery newest(m_db);
    if (!execBound(newest, QStringLiteral("SELECT max(`id`) FROM %1;").arg(table), {}))
        return fail(newest.lastError().text());
    // On an empty table max() still gives one row, a NULL, which reads as 0.
    m_maxId = newest.next() ? newest.value(0).toLongLong() : 0;
    newest.finish();

    // The conditions of Listing's count and page statements; "{+}" is where the page statements
    // put "+" so SQLite walks the rows by id instead of the status index.
    const qint32 from = std::min(m_filter.statusFrom, m_filter.statusTo);
    const qint32 to = std::max(m_filter.statusFrom, m_filter.statusTo);
    const KeywordCondition keyword = KeywordCondition::build(table, m_filter.keywords);
    QString conditions = QStringLiteral("WHERE {+}`status` BETWEEN %1 AND %2").arg(from).arg(to);
    m_values.clear();
    if (!keyword.isEmpty()) {
        conditions += QStringLiteral(" AND (%1)").arg(keyword.text);
        // Placeholders are bound by position: keyword values first, then the extra ones, then the
        // id bounds each statement adds.
        m_values += keyword.values;
    }
    if (m_filter.filtered) {
        const Listing::Extra extra = Listing::extraCondition(m_filter.taskId, m_filter.start, m_filter.end);
        conditions += QLatin1Char(' ') + extra.text;
        m_values += extra.values;
    }
    m_conditions = conditions;

    QSqlQuery count(m_db);
    // The marker is dropped without a plus here, which leaves SQLite free to count through the
    // status index.
    if (!execBound(count,
                   QStringLiteral("SELECT count(*) FROM %1 %2 AND `id` <= ?;")
                       .arg(table, QString(conditions).replace(kPlus, QString())),
                   m_values + QVariantList{m_maxId}))
        return fail(count.lastError().text());
    m_total = count.next() ? count.value(0).toLongLong() : 0;
    count.finish();

    QSqlQuery names(m_db);
    if (!execBound(names, QStringLiteral("SELECT * FROM %1 WHERE 0;").arg(table), {}))
        return fail(names.lastError().text());
    const QSqlRecord record = names.record();
    for (int i = 0; i < record.count(); ++i)
        m_columns << record.fieldName(i);
    return true;
}

bool ListingCursor::next(int max, QVector<QVariantList>* rows)
{
    if (m_done || m_total == 0 || max <= 0)
        return true;
    const bool newestFirst = !m_filter.filtered;
    if (!m_started) {
        // The range test is strict, so the newest-first start lies one above the snapshot: with a
        // highest id of 500 the first batch asks for id < 501 and row 500 is included.
        m_lastId = newestFirst ? m_maxId + 1 : std::numeric_limits<qint64>::min();
        m_started = true;
    }
    // Each batch starts after the last id given, so no batch pays for the rows before it. The
    // snapshot bound goes only where it is the other end of the range: two upper bounds given as
    // parameters would let SQLite walk down from the wrong one, every batch from the top again.
    const QString range = newestFirst ? QStringLiteral("AND `id` < ? ORDER BY `id` DESC")
                                      : QStringLiteral("AND `id` > ? AND `id` <= ? ORDER BY `id` ASC");
    const QString statement = QStringLiteral("SELECT * FROM %1 %2 %3 LIMIT %4;")
                                  .arg(m_filter.table, QString(m_conditions).replace(kPlus, QStringLiteral("+")), range)
                                  .arg(max);
    QVariantList values = m_values;
    values << m_lastId;
    if (!newestFirst)
        values << m_maxId;
    QSqlQuery query(m_db);
    if (!execBound(query, statement, values))
        return fail(query.lastError().text());
    const int idColumn = std::max(0, m_columns.indexOf(QStringLiteral("id")));
    int given = 0;
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << query.value(i);
        m_lastId = row.value(idColumn).toLongLong();
        rows->append(row);
        ++given;
    }
    if (query.lastError().isValid())
        return fail(query.lastError().text());
    // Fewer rows than asked for means the end. With 250 rows and max 100 the batches hold 100, 100
    // and 50; with 200 rows a third, empty batch ends it.
    if (given < max)
        m_done = true;
    return true;
}

qint64 ListingCursor::dayStart(const QDate& date)
{
    return QDateTime::fromString(date.toString("yyyy-MM-dd") + " 00:00:00", "yyyy-MM-dd hh:mm:ss").toMSecsSinceEpoch();
}

qint64 ListingCursor::dayEnd(const QDate& date)
{
    // The bound is 23:59:59.000, which on a day without a clock change lies 86,399,000 ms after
    // dayStart().
    return QDateTime::fromString(date.toString("yyyy-MM-dd") + " 23:59:59", "yyyy-MM-dd hh:mm:ss").toMSecsSinceEpoch();
}

#include "views/Listing.h"

#include "views/KeywordCondition.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <algorithm>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("Listing", text);
}

const char* const kTimeFormat = "yyyy-MM-dd hh:mm:ss";

// Prepares the statement, binds the values in order and runs it.
bool execBound(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    bool ok = query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return ok && query.exec();
}
} // namespace

Listing::Listing(Connection connection, EnsureOpen ensureOpen, Warn warn, ShowStatus showStatus)
    : m_connection(std::move(connection)), m_ensureOpen(std::move(ensureOpen)), m_warn(std::move(warn)),
      m_showStatus(std::move(showStatus))
{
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

bool Listing::isListedTable(const QString& table)
{
    return tableNames().contains(table);
}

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

Listing::Extra Listing::extraCondition(quint64 taskId, qint64 start, qint64 end)
{
    // The task id and the instants are bound as values like the keywords.
    Extra extra;
    if (taskId != 0) {
        extra.text += QStringLiteral("AND `task_id` like ? ");
        extra.values << QStringLiteral("%%1%").arg(taskId);
    }
    if (start != 0 && end != 0) {
        const qint64 from = std::min(start, end);
        const qint64 to = std::max(start, end);
        extra.text += QStringLiteral("AND `create_time` BETWEEN ? AND ?");
        extra.values << QDateTime::fromMSecsSinceEpoch(from).toString(kTimeFormat)
                     << QDateTime::fromMSecsSinceEpoch(to).toString(kTimeFormat);
    }
    return extra;
}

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
    if (!model || !isListedTable(table) || pageSize <= 0)
        return;
    quint64 count = 0;
    if (countRows(table, keywords, state.statusFrom, state.statusTo, &count))
        state.applyCount(qint64(count), pageSize);
    showStatus(state);
    queryPage(model, table, pageSize, quint64(pageSize) * state.currentPage, state.statusFrom, state.statusTo,
              keywords);
}

void Listing::listFilteredPage(QSqlQueryModel* model, const QString& table, PageState& state, const QString& keywords,
                               int pageSize, quint64 taskId, qint64 start, qint64 end)
{
    if (!model || !isListedTable(table) || pageSize <= 0)
        return;
    quint64 count = 0;
    if (countFilteredRows(table, keywords, state.statusFrom, state.statusTo, taskId, start, end, &count))
        state.applyCount(qint64(count), pageSize);
    showStatus(state);
    queryFilteredPage(model, table, pageSize, quint64(pageSize) * state.currentPage, state.statusFrom, state.statusTo,
                      keywords, taskId, start, end);
}

bool Listing::createListingIndexes(QSqlDatabase db)
{
    const QStringList existing = db.tables();
    for (const QString& table : tableNames()) {
        if (table == QLatin1String("as_reviews_count") || !existing.contains(table))
            continue;
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS `%1_status` ON `%1`(`status`);").arg(table)))
            return false;
    }
    return true;
}

bool Listing::prepareConnection(QSqlDatabase db)
{
    QSqlQuery cache(db);
    const bool cached = cache.exec(QStringLiteral("PRAGMA cache_size = -%1;").arg(kCacheKiB));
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
    if (query.next()) {
        *ratings = query.value(0).toLongLong();
        *reviews = query.value(1).toLongLong();
    }
    return true;
}

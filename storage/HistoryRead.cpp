#include "storage/HistoryRead.h"

#include "storage/Database.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace historyread {

namespace {

// Each statement reads only the columns a history needs, for one ASIN, through the (asin,
// create_time) index of its table, in time order.
const char* const kStatements[SourceCount] = {
    "SELECT `create_time`, `price`, `product_score`, `reviews_count` FROM `%1_search` "
    "WHERE `asin`=? ORDER BY `create_time`, `id`;",
    "SELECT `create_time`, `price`, `product_score`, `reviews_count`, `rank` FROM `%1_bestseller` "
    "WHERE `asin`=? ORDER BY `create_time`, `id`;",
    "SELECT `create_time`, `price`, `product_score`, `reviews_count`, `list_price`, `bestsellers_rank`, `site` "
    "FROM `%1_product_history` WHERE `asin`=? ORDER BY `create_time`, `id`;",
};

} // namespace

QString statement(Source source)
{
    return QString::fromLatin1(kStatements[source]);
}

bool read(Database& database, const QString& asin, const std::function<void(const Row& row)>& each)
{
    const QSqlDatabase db = database.connection();
    for (int s = 0; s < SourceCount; ++s) {
        const Source source = Source(s);
        QSqlQuery query(db);
        // Thousands of rows are read once, in order: no copy of them is kept.
        query.setForwardOnly(true);
        if (!query.prepare(statement(source).replace(QLatin1String("%1"), database.prefix())))
            return false;
        query.addBindValue(asin);
        if (!query.exec())
            return false;
        Row row;
        row.source = source;
        while (query.next()) {
            row.time = query.value(0);
            row.price = query.value(1);
            row.score = query.value(2);
            row.count = query.value(3);
            if (source == Bestseller)
                row.rank = query.value(4);
            if (source == Product) {
                row.listPrice = query.value(4);
                row.rank = query.value(5);
                row.site = query.value(6).toString();
            }
            each(row);
        }
    }
    return true;
}

} // namespace historyread

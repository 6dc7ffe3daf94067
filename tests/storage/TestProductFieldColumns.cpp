#include "records/Columns.h"
#include "records/ProductFields.h"
#include "storage/Database.h"
#include "storage/Statements.h"
#include "tests/support/TempDatabase.h"

#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The columns of what a product page and a search card show beyond the price: a new file has them
// as its CREATE statements write them, and a file from before gains them at its next start with
// every row kept.
class TestProductFieldColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void definitionsAreTheCreateStatements();
    void olderFileKeepsItsRows();
    void snapshotKeepsTheBuyBox();
};

namespace {

const char* createOf(const QString& table)
{
    if (table == QLatin1String("product"))
        return sql::kCreateProduct;
    if (table == QLatin1String("product_history"))
        return sql::kCreateProductHistory;
    if (table == QLatin1String("search"))
        return sql::kCreateSearch;
    return nullptr;
}

QString columnDefinition(const sql::LaterColumn& column)
{
    return QStringLiteral(",`%1` %2").arg(QLatin1String(column.name), QLatin1String(column.definition));
}

QStringList tablesWithFields()
{
    QStringList tables;
    for (const sql::LaterColumn& column : sql::kProductFieldColumns)
        if (!tables.contains(QLatin1String(column.table)))
            tables << QLatin1String(column.table);
    return tables;
}

QStringList fieldsOf(const QString& table)
{
    QStringList names;
    for (const sql::LaterColumn& column : sql::kProductFieldColumns)
        if (table == QLatin1String(column.table))
            names << QLatin1String(column.name);
    return names;
}

QStringList column(Database& db, const QString& statement)
{
    QStringList values;
    const auto rows = db.select(statement, {});
    for (const QSqlRecord& row : rows.value_or(QVector<QSqlRecord>()))
        values << row.value(0).toString();
    return values;
}

} // namespace

void TestProductFieldColumns::definitionsAreTheCreateStatements()
{
    for (const sql::LaterColumn& later : sql::kProductFieldColumns) {
        const char* create = createOf(QLatin1String(later.table));
        QVERIFY2(create, later.table);
        // Written once in the CREATE statement, after the table's delivery line.
        const QString statement = QString::fromLatin1(create);
        QCOMPARE(statement.count(columnDefinition(later)), 1);
        QVERIFY(statement.indexOf(columnDefinition(later)) > statement.indexOf(QLatin1String("`delivery_place`")));
    }
    // The product table's new columns are its record's last ones, in the same order.
    const QStringList product = fieldsOf(QStringLiteral("product"));
    QVERIFY(!product.isEmpty());
    QCOMPARE(
        records::columnNames<AS_PRODUCT_ITEM>().mid(records::columnNames<AS_PRODUCT_ITEM>().size() - product.size()),
        product);
}

void TestProductFieldColumns::olderFileKeepsItsRows()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("older.db"));
    const QString name = TempDatabase::uniqueConnectionName();
    const QStringList tables = tablesWithFields();
    {
        Database older;
        QVERIFY(openFile(older, name, path));
        // Every such table as the version before them made it, with one row.
        for (const QString& table : tables) {
            QString earlier = QString::fromLatin1(createOf(table));
            for (const sql::LaterColumn& later : sql::kProductFieldColumns)
                if (table == QLatin1String(later.table))
                    QVERIFY(earlier.remove(columnDefinition(later)).size() > 0);
            QVERIFY(older.exec(QStringLiteral("DROP TABLE `%1_%2`;").arg(QStringLiteral("%1"), table), {}));
            QVERIFY(older.exec(earlier, {}));
            // a search row has its rank and place in the page too
            const bool search = table == QLatin1String("search");
            QVERIFY(older.exec(QStringLiteral("INSERT INTO `%1_%2` (`task_id`, `request_id`, `asin`, `create_time`%3) "
                                              "VALUES(7, 8, 'B0OLDROW07', '2026-01-02 03:04:05'%4);")
                                   .arg(QStringLiteral("%1"), table,
                                        search ? QStringLiteral(", `rank`, `rank_in_page`") : QString(),
                                        search ? QStringLiteral(", 1, 1") : QString()),
                               {}));
        }
        QVERIFY(older.exec(QString::fromLatin1(sql::kCreateProductIndex), {}));
        older.close();
    }
    Database again;
    QStringList warnings;
    again.setWarn([&warnings](const QString& t) { warnings << t; });
    QVERIFY(openFile(again, name, path));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    for (const QString& table : tables) {
        const QSqlRecord r = again.connection().record(QStringLiteral("as_") + table);
        const QStringList added = fieldsOf(table);
        // Appended after the delivery line, in the order a new file has them.
        const int delivery = r.indexOf(QStringLiteral("delivery_place"));
        QVERIFY(delivery > 0);
        QCOMPARE(r.count(), delivery + 1 + added.size());
        for (int i = 0; i < added.size(); ++i)
            QCOMPARE(r.fieldName(delivery + 1 + i), added.at(i));
        // The old row is there, the new columns at their defaults (empty text, or 0).
        for (const sql::LaterColumn& later : sql::kProductFieldColumns) {
            if (table != QLatin1String(later.table))
                continue;
            const bool isText = QLatin1String(later.definition).startsWith(QLatin1String("varchar"));
            QCOMPARE(column(again, QStringLiteral("SELECT `asin` || '|' || `create_time` || '|' || (`%2`+0=0 AND "
                                                  "`%2`<>'') FROM `%1_%3`;")
                                       .arg(QStringLiteral("%1"), QLatin1String(later.name), table)),
                     QStringList{QStringLiteral("B0OLDROW07|2026-01-02 03:04:05|") + (isText ? "0" : "1")});
        }
    }
    // A second start finds them and changes nothing.
    again.close();
    QVERIFY(openFile(again, name, path));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QCOMPARE(column(again, QStringLiteral("SELECT COUNT(*) FROM `%1_product`;")), QStringList{"1"});
}

// A product's row and its snapshot keep what the buy box said at that crawl.
void TestProductFieldColumns::snapshotKeepsTheBuyBox()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    AS_PRODUCT_ITEM item;
    item.task_id = 1;
    item.request_id = 2;
    item.asin = QStringLiteral("B0BUYBOX01");
    item.title = QStringLiteral("Kettle");
    item.site = QStringLiteral("US");
    item.availability = QStringLiteral("Only 3 left in stock - order soon.");
    item.availability_state = QLatin1String(records::availability::kFewLeft);
    item.few_left_count = 3;
    item.buybox_price = 19.99;
    item.other_offers_count = 7;
    item.other_offers_price = 18.99;
    item.coupon_kind = QStringLiteral("percent");
    item.coupon_value = 15;
    item.bought_past_month = 2000;
    QVERIFY(temp.database().saveItem(item));
    item.request_id = 3;
    item.availability = QStringLiteral("Currently unavailable.");
    item.availability_state = QLatin1String(records::availability::kUnavailable);
    item.few_left_count = 0;
    QVERIFY(temp.database().saveItem(item));
    const QString row = QStringLiteral("SELECT `request_id` || '|' || `availability` || '|' || `availability_state` || "
                                       "'|' || `few_left_count` FROM `%1_%2` ORDER BY `id`;");
    QCOMPARE(column(temp.database(), row.arg(QStringLiteral("%1"), QStringLiteral("product"))),
             QStringList{"3|Currently unavailable.|unavailable|0"});
    QCOMPARE(
        column(temp.database(), row.arg(QStringLiteral("%1"), QStringLiteral("product_history"))),
        (QStringList{"2|Only 3 left in stock - order soon.|few_left|3", "3|Currently unavailable.|unavailable|0"}));
    // The offers, the coupon and the sales of the crawl are kept with it.
    QCOMPARE(
        column(temp.database(),
               QStringLiteral("SELECT `buybox_price` || '|' || `other_offers_count` || '|' || `other_offers_price` "
                              "|| '|' || `coupon_kind` || '|' || `coupon_value` || '|' || `bought_past_month` "
                              "FROM `%1_product_history` ORDER BY `id`;")),
        (QStringList{"19.99|7|18.99|percent|15|2000", "19.99|7|18.99|percent|15|2000"}));
}

QTEST_GUILESS_MAIN(TestProductFieldColumns)
#include "TestProductFieldColumns.moc"

/*
 * Checks that the descriptions of stored records agree: the column names and headers kept for a
 * record type, the INSERT text and bound values built from them, and the literal CREATE
 * statements. The table comparison runs once per data row and needs no database, as do the checks
 * of placeholders and of the snapshot columns. One test saves real records in a temporary file and
 * reads them back, which shows that SQLite accepts the generated statements. The tests build their
 * own records, so nothing passes from one to the next.
 */
#include "records/Columns.h"
#include "storage/Database.h"
#include "storage/Statements.h"
#include "tests/support/TempDatabase.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QtTest>

#include <functional>

// The column tables of the records against the literal CREATE statements: same columns in the
// same order, a header for each, and INSERTs built from them that the real schema accepts.
class TestColumnTables : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test; from then on the standard paths point at test
    // folders instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void tablesMatchTheSchema_data();
    void tablesMatchTheSchema();
    void insertsBindEveryFilledColumn();
    void insertedRowsReadBack();
    void snapshotColumnsMatchTheHistoryTable();
};

namespace {
struct Shape
{
    QStringList columns;
    QStringList headers;
    QString insert;
    int bound = 0;
};

// Takes the lists and the statement through one type argument, so a data row cannot mix the
// columns of one record with the INSERT of another.
template <class Record> Shape shapeOf()
{
    // The cast avoids a narrowing conversion, which brace initialisation rejects where size() is
    // wider than int.
    return {records::columnNames<Record>(), records::headers<Record>(), records::insertStatement<Record>(),
            int(records::insertValues(Record{}).size())};
}

// The column names of a CREATE TABLE statement, in order.
QStringList createdColumns(const char* create)
{
    QStringList names;
    // A name counts only when its backtick directly follows an opening bracket or a comma. The
    // table name follows a space and is skipped: "`%1_x` (`id`,`site`" gives id and site. A space
    // put after a comma in a CREATE statement would hide that column here.
    auto it = QRegularExpression(QStringLiteral("[(,]`(\\w+)`")).globalMatch(QString::fromLatin1(create));
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}
} // namespace

// Has to stand outside the unnamed namespace, because the macro specialises a global template, and
// before addColumn<Shape>() needs the type.
Q_DECLARE_METATYPE(Shape)

void TestColumnTables::tablesMatchTheSchema_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<QString>("table");
    QTest::newRow("tasks") << sql::kCreateTasks << shapeOf<AS_TASK>() << "tasks";
    QTest::newRow("requests") << sql::kCreateRequests << shapeOf<AS_REQUEST>() << "requests";
    QTest::newRow("images") << sql::kCreateImages << shapeOf<AS_IMAGE_ITEM>() << "images";
    QTest::newRow("search") << sql::kCreateSearch << shapeOf<AS_SEARCH_ITEM>() << "search";
    QTest::newRow("bestseller") << sql::kCreateBestseller << shapeOf<AS_BESTSELLER_ITEM>() << "bestseller";
    QTest::newRow("product") << sql::kCreateProduct << shapeOf<AS_PRODUCT_ITEM>() << "product";
    QTest::newRow("advertisement") << sql::kCreateAdvertisement << shapeOf<AS_ADVERTISEMENT_ITEM>() << "advertisement";
    QTest::newRow("reviews") << sql::kCreateReviews << shapeOf<AS_REVIEW_ITEM>() << "reviews";
    QTest::newRow("questions") << sql::kCreateQuestions << shapeOf<AS_QUESTION_ITEM>() << "questions";
    QTest::newRow("reviews count") << sql::kCreateReviewsCount << shapeOf<AS_REVIEWS_COUNT>() << "reviews_count";
}

void TestColumnTables::tablesMatchTheSchema()
{
    QFETCH(QString, create);
    QFETCH(Shape, shape);
    QFETCH(QString, table);
    // The literals still hold the `%1` placeholder for the table prefix. The closing backtick
    // keeps "reviews" from matching `%1_reviews_count`.
    QVERIFY(create.contains(QStringLiteral("`%1_") + table + QStringLiteral("` (")));
    // Lists compare element by element, so two swapped columns fail as well as a missing one.
    QCOMPARE(shape.columns, createdColumns(create.toLatin1().constData()));
    QCOMPARE(shape.headers.size(), shape.columns.size());
    QVERIFY(!shape.headers.contains(QString()));
    QCOMPARE(shape.columns.first(), QStringLiteral("id"));
    QVERIFY(shape.insert.contains(QStringLiteral("INTO `%1_") + table + QStringLiteral("` (")));
}

void TestColumnTables::insertsBindEveryFilledColumn()
{
    // The database numbers its rows; the program fills every other column but `other`, and the
    // row tables leave `update_time` to their later updates.
    const QString search = records::insertStatement<AS_SEARCH_ITEM>();
    // 19 of the search results, the page's delivery line and the card's sales line after them
    QCOMPARE(search.count(QLatin1Char('?')), 21);
    // Of the 22 columns only `id` is left out, hence 21 placeholders. Values are bound by
    // position, so the order of the names matters as much as their number.
    QVERIFY(search.endsWith(QLatin1String("`update_time`, `delivery_place`, `bought_past_month`) VALUES(?, ?, ?, ?, ?, "
                                          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);")));
    QVERIFY(!search.contains(QLatin1String("`id`")));
    QVERIFY(search.contains(QLatin1String("`update_time`")));
    // The 30 columns of the page, the product's storefront, its page's delivery line and the 21
    // fields the page shows beyond the price.
    QCOMPARE(records::insertStatement<AS_PRODUCT_ITEM>().count(QLatin1Char('?')), 53);
    QVERIFY(records::insertStatement<AS_PRODUCT_ITEM>().contains(QLatin1String("`site`")));
    QVERIFY(records::insertStatement<AS_PRODUCT_ITEM>().contains(QLatin1String("`delivery_place`")));
    // `id` and `other` are the two of the product's 55 columns that the insert leaves out, which
    // gives the 53 above.
    QVERIFY(!records::insertStatement<AS_PRODUCT_ITEM>().contains(QLatin1String("`other`")));
    // Saving a product or a question again replaces the row with the same unique key. A review is
    // inserted plainly, so a repeat is refused and the stored row stays.
    QVERIFY(records::insertStatement<AS_PRODUCT_ITEM>().startsWith(QLatin1String("INSERT OR REPLACE INTO")));
    QVERIFY(records::insertStatement<AS_QUESTION_ITEM>().startsWith(QLatin1String("INSERT OR REPLACE INTO")));
    QVERIFY(records::insertStatement<AS_REVIEW_ITEM>().startsWith(QLatin1String("INSERT INTO")));
    for (const QString& rows : {records::insertStatement<AS_TASK>(), records::insertStatement<AS_REQUEST>(),
                                records::insertStatement<AS_IMAGE_ITEM>()}) {
        QVERIFY(rows.contains(QLatin1String("`create_time`")));
        QVERIFY(!rows.contains(QLatin1String("`update_time`")));
    }
    // A task's CREATE statement has nine columns and a request's fifteen; without `id` and
    // `update_time` that leaves 7 and 13 values.
    QCOMPARE(records::insertValues(AS_TASK{}).size(), 7);
    QCOMPARE(records::insertValues(AS_REQUEST{}).size(), 13);
    // A null text is bound as empty text, never as NULL.
    AS_SEARCH_ITEM item;
    const QVariantList values = records::insertValues(item);
    QCOMPARE(values.at(2).toString(), QString(""));
    // A null QString compares equal to an empty one, so the comparison above cannot tell them
    // apart and this check is needed.
    QVERIFY(!values.at(2).isNull());
}

void TestColumnTables::insertedRowsReadBack()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    Database& db = temp.database();

    AS_PRODUCT_ITEM product;
    product.task_id = 1700000000123;
    product.request_id = 1700000000124;
    product.asin = QStringLiteral("B0COLUMNS1");
    product.title = QStringLiteral("Kettle");
    // As a float 4.7 is really about 4.6999998, and plain widening to double would store those
    // digits. The text read back below must be the short "4.7".
    product.product_score = 4.7f;
    product.bestsellers_rank = QStringLiteral("#3 in Kitchen");
    product.create_time = QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30));
    QVERIFY(db.saveItem(product));
    const auto rows = db.select(QStringLiteral("SELECT * FROM `%1_product`;"), {});
    // The result is dereferenced from here on, so this check has to come first; a failing QVERIFY
    // leaves the test.
    QVERIFY(rows && rows->size() == 1);
    const QSqlRecord& row = rows->first();
    QCOMPARE(row.count(), records::columnNames<AS_PRODUCT_ITEM>().size());
    QCOMPARE(row.value("task_id").toULongLong(), product.task_id);
    QCOMPARE(row.value("asin").toString(), product.asin);
    QCOMPARE(row.value("product_score").toString(), QStringLiteral("4.7"));
    QCOMPARE(row.value("bestsellers_rank").toString(), product.bestsellers_rank);
    QCOMPARE(row.value("create_time").toString(), QStringLiteral("2024-05-01 10:20:30"));

    AS_REVIEWS_COUNT counts;
    counts.asin = QStringLiteral("B0COLUMNS1");
    counts.global_ratings = 120;
    QVERIFY(db.saveItem(counts));
    counts.global_ratings = 130;
    QVERIFY(db.saveItem(counts)); // one row per ASIN: the newer count replaces it
    QCOMPARE(db.select(QStringLiteral("SELECT `global_ratings` FROM `%1_reviews_count`;"), {})->size(), 1);
    QCOMPARE(
        db.select(QStringLiteral("SELECT `global_ratings` FROM `%1_reviews_count`;"), {})->first().value(0).toInt(),
        130);
}

// The history table holds exactly the snapshot columns, in their order, and a snapshot binds a
// value for each of them from the product's own column.
void TestColumnTables::snapshotColumnsMatchTheHistoryTable()
{
    const QString create = QString::fromLatin1(sql::kCreateProductHistory);
    QVERIFY(create.contains(QLatin1String("`%1_product_history` (")));
    // The history table numbers its own rows, so `id` is in the table but not among the snapshot
    // columns.
    QCOMPARE(createdColumns(sql::kCreateProductHistory),
             QStringList{QStringLiteral("id")} + records::productSnapshotColumns());
    for (const QString& column : records::productSnapshotColumns())
        QVERIFY2(records::columnNames<AS_PRODUCT_ITEM>().contains(column), qPrintable(column));
    AS_PRODUCT_ITEM item;
    item.asin = QStringLiteral("B0SNAPSHOT");
    item.site = QStringLiteral("DE");
    item.price = 362.99;
    const QVariantList values = records::productSnapshotValues(item);
    QCOMPARE(values.size(), records::productSnapshotColumns().size());
    QCOMPARE(records::productSnapshotInsert().count(QLatin1Char('?')), values.size());
    // Looks the position up by name, so the check follows the value to its column even if the
    // snapshot list is reordered.
    QCOMPARE(values.at(records::productSnapshotColumns().indexOf("asin")).toString(), item.asin);
    QCOMPARE(values.at(records::productSnapshotColumns().indexOf("site")).toString(), item.site);
    QCOMPARE(values.at(records::productSnapshotColumns().indexOf("price")).toDouble(), 362.99);
}

QTEST_GUILESS_MAIN(TestColumnTables)
#include "TestColumnTables.moc"

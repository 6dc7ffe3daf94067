#include "app/HistoryPoints.h"
#include "storage/Statements.h"
#include "tests/app/HistoryRows.h"
#include "tests/support/SqlColumn.h"
#include "tests/support/TempDatabase.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The points a history reads from the stored rows of one ASIN, and the indexes that read them.
class TestHistoryPoints : public QObject
{
    Q_OBJECT

private slots:
    void pointsOfStoredRows_data();
    void pointsOfStoredRows();
    void otherAsinsAndBadTimesAreLeftOut();
    void timesAcrossSummerTimeChanges();
    void productReadAsTheCrawlStoresIt();
    void priceOf_data();
    void priceOf();
    void rankOf_data();
    void rankOf();
    void asinIndexesExistAndAreUsed();
    void olderFileGetsTheIndexes();
    void failedStatementIsNotOk();
};

namespace {

// A point as the tables below write it. The time stays a text and is converted with storedTime()
// when compared, so the rows remain readable.
struct Expected
{
    QString time;
    double value;
    HistoryPoints::Source source;
};

// Writes points as "time=value@source" for the failure message. Comparing two sizes would only
// report numbers, not which points were read.
QString describe(const QVector<HistoryPoints::Point>& points)
{
    QStringList parts;
    for (const HistoryPoints::Point& p : points)
        parts << QStringLiteral("%1=%2@%3")
                     .arg(QDateTime::fromMSecsSinceEpoch(p.time).toString(QLatin1String(kTimeFormat)))
                     .arg(p.value)
                     .arg(int(p.source));
    return parts.join(QStringLiteral(", "));
}

// Short names that keep the data rows below on one line.
constexpr auto S = HistoryPoints::Search;
constexpr auto B = HistoryPoints::Bestseller;
constexpr auto P = HistoryPoints::Product;

} // namespace

// QTest passes column values through QVariant, which needs these types registered as metatypes.
Q_DECLARE_METATYPE(QVector<Expected>)
Q_DECLARE_METATYPE(HistoryPoints::Field)

void TestHistoryPoints::pointsOfStoredRows_data()
{
    // The storefront of the stored task. It decides how a price or rank text is read: "1.299,00"
    // is 1299 on DE.
    QTest::addColumn<QString>("site");
    QTest::addColumn<QVector<StoredRow>>("rows");
    QTest::addColumn<HistoryPoints::Field>("field");
    QTest::addColumn<QVector<Expected>>("expected");

    const QString t1 = QStringLiteral("2024-03-01 09:00:00");
    const QString t2 = QStringLiteral("2024-03-02 09:00:00");
    const QString t3 = QStringLiteral("2024-03-03 09:00:00");
    const QString t4 = QStringLiteral("2024-03-04 09:00:00");

    // Stored in the order t2, t3, t1, each row in another table. The points must come out as t1,
    // t2, t3, so the three results are merged by time and not just joined.
    QTest::newRow("price from the three tables, in time order")
        << "US" << QVector<StoredRow>{row(S, t2, 9.99), row(P, t3, 11.0), row(B, t1, 10.49)} << HistoryPoints::Price
        << QVector<Expected>{{t1, 10.49, B}, {t2, 9.99, S}, {t3, 11.0, P}};
    QTest::newRow("rows stored out of time order")
        << "US" << QVector<StoredRow>{row(S, t3, 3.0), row(S, t1, 1.0), row(S, t4, 4.0), row(S, t2, 2.0)}
        << HistoryPoints::Price << QVector<Expected>{{t1, 1.0, S}, {t2, 2.0, S}, {t3, 3.0, S}, {t4, 4.0, S}};
    // The bestseller row is stored first but comes last: at an equal time the source decides, and
    // within one source the order of storing. The merge must therefore not shuffle equal times.
    QTest::newRow("one moment keeps the order rows were stored, search before bestseller")
        << "US" << QVector<StoredRow>{row(B, t1, 7.0), row(S, t1, 5.0), row(S, t1, 6.0)} << HistoryPoints::Price
        << QVector<Expected>{{t1, 5.0, S}, {t1, 6.0, S}, {t1, 7.0, B}};
    // Four rows are read but only the 12.5 gives a point. The number 0 counts as "no price", just
    // like the empty and the unreadable text.
    QTest::newRow("empty, unreadable and zero prices give no point")
        << "US"
        << QVector<StoredRow>{row(S, t1, QStringLiteral("")), row(S, t2, QStringLiteral("see price in cart")),
                              row(S, t3, 12.5), row(B, t4, 0)}
        << HistoryPoints::Price << QVector<Expected>{{t3, 12.5, S}};
    QTest::newRow("price text with its currency")
        << "US" << QVector<StoredRow>{row(S, t1, QStringLiteral("$1,299.00")), row(B, t2, QStringLiteral("$ 24.99"))}
        << HistoryPoints::Price << QVector<Expected>{{t1, 1299.0, S}, {t2, 24.99, B}};
    QTest::newRow("list price as its column keeps a number")
        << "US" << QVector<StoredRow>{row(P, t2, 19.99, 4.5, 10, QStringLiteral("29.99"))} << HistoryPoints::ListPrice
        << QVector<Expected>{{t2, 29.99, P}};
    // The dot separates thousands and the comma decimals here, so the text is 1299.0. Read the US
    // way it would be a different number.
    QTest::newRow("list price with a currency, on the product's storefront")
        << "DE" << QVector<StoredRow>{row(P, t2, 19.99, 4.5, 10, QStringLiteral("1.299,00 \u20ac"))}
        << HistoryPoints::ListPrice << QVector<Expected>{{t2, 1299.0, P}};
    QTest::newRow("no list price stored")
        << "US" << QVector<StoredRow>{row(P, t2, 19.99, 4.5, 10, QStringLiteral("")), row(S, t1, 18.0)}
        << HistoryPoints::ListPrice << QVector<Expected>{};
    // The text parses well as a number, but the value is zero, so it is dropped like a zero price.
    QTest::newRow("list price 0.0: the page showed none")
        << "US" << QVector<StoredRow>{row(P, t2, 19.99, 4.5, 10, QStringLiteral("0.0"))} << HistoryPoints::ListPrice
        << QVector<Expected>{};
    QTest::newRow("unreadable list price")
        << "US" << QVector<StoredRow>{row(P, t2, 19.99, 4.5, 10, QStringLiteral("n/a"))} << HistoryPoints::ListPrice
        << QVector<Expected>{};
    // The bestseller row has rating 0, which stands for "none", and leaves a gap between t1 and
    // t3.
    QTest::newRow("rating, a row without one skipped")
        << "US" << QVector<StoredRow>{row(S, t1, 9.0, 4.5), row(B, t2, 9.0, 0), row(P, t3, 9.0, 4.6)}
        << HistoryPoints::Rating << QVector<Expected>{{t1, 4.5, S}, {t3, 4.6, P}};
    QTest::newRow("rating count from every table")
        << "US"
        << QVector<StoredRow>{row(B, t2, 9.0, 4.5, 1250), row(S, t1, 9.0, 4.5, 1203), row(P, t3, 9.0, 4.5, 1301)}
        << HistoryPoints::RatingCount << QVector<Expected>{{t1, 1203, S}, {t2, 1250, B}, {t3, 1301, P}};
    // The product text holds 1,234, 100 and 5; the first one counts. The search row has no rank
    // and adds no point.
    QTest::newRow("rank of the bestseller list and of the product page, not of the search")
        << "US"
        << QVector<StoredRow>{row(B, t1, 9.0, 4.5, 10, {}, 3), row(S, t2, 9.0, 4.5, 10, {}, {}),
                              row(P, t3, 9.0, 4.5, 10, {},
                                  QStringLiteral("#1,234 in Electronics (See Top 100 in Electronics) #5 in Mice"))}
        << HistoryPoints::BestSellersRank << QVector<Expected>{{t1, 3, B}, {t3, 1234, P}};
    // On DE the dot in "2.345" separates thousands, so the rank is 2345 and not 2.345.
    QTest::newRow("rank text of a decimal-comma storefront")
        << "DE" << QVector<StoredRow>{row(P, t3, 9.0, 4.5, 10, {}, QStringLiteral("Nr. 2.345 in Elektronik & Foto"))}
        << HistoryPoints::BestSellersRank << QVector<Expected>{{t3, 2345, P}};
    QTest::newRow("product without a rank text")
        << "US" << QVector<StoredRow>{row(P, t3, 9.0, 4.5, 10, {}, QStringLiteral(""))}
        << HistoryPoints::BestSellersRank << QVector<Expected>{};
}

void TestHistoryPoints::pointsOfStoredRows()
{
    QFETCH(QString, site);
    QFETCH(QVector<StoredRow>, rows);
    QFETCH(HistoryPoints::Field, field);
    QFETCH(QVector<Expected>, expected);

    TempDatabase temp;
    QVERIFY(temp.isValid());
    // The storefront reaches read() only through this task, since the call itself takes just the
    // database and the ASIN.
    QVERIFY(storeTask(temp.database(), 1, site));
    for (const StoredRow& r : rows)
        QVERIFY2(storeRow(temp.database(), r), qPrintable(temp.database().lastError().text()));

    const HistoryPoints points = HistoryPoints::read(temp.database(), kAsin);
    QVERIFY(points.ok);
    QCOMPARE(points.asin, kAsin);
    // Counts the rows that were read, including those that give no point for the tested field.
    QCOMPARE(points.rows, rows.size());
    const QVector<HistoryPoints::Point>& got = points.fields[field];
    // The sizes are compared first because the loop below indexes both lists by the expected size.
    QVERIFY2(got.size() == expected.size(), qPrintable(describe(got)));
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(got.at(i).time, storedTime(expected.at(i).time));
        QCOMPARE(got.at(i).value, expected.at(i).value);
        QCOMPARE(got.at(i).source, expected.at(i).source);
    }
}

void TestHistoryPoints::otherAsinsAndBadTimesAreLeftOut()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    QVERIFY(storeTask(temp.database(), 1, QStringLiteral("US")));
    const QString t1 = QStringLiteral("2024-03-01 09:00:00");
    // The first row is good. The other two carry times that can't be read as a date, so their
    // prices, ratings and the rank 4 must not turn up anywhere.
    QVector<StoredRow> rows = {row(S, t1, 10.0, 4.0, 100),
                               row(S, QStringLiteral("0000-00-00 00:00:00"), 11.0, 4.1, 101),
                               row(B, QStringLiteral("yesterday"), 12.0, 4.2, 102, {}, 4)};
    // One ASIN is unrelated, one is written in lower case and one is a character shorter. They
    // catch a comparison that ignores case or matches only the beginning.
    for (const QString& other :
         {QStringLiteral("B0OTHER001"), QStringLiteral("b0target01"), QStringLiteral("B0TARGET0")}) {
        for (HistoryPoints::Source source : {S, B, P}) {
            StoredRow r = row(source, t1, 99.0, 3.0, 5, QStringLiteral("120.00"), 1);
            // Replaces the ASIN that row() filled in, leaving the other values as passed.
            r.asin = other;
            rows << r;
        }
    }
    for (const StoredRow& r : rows)
        QVERIFY(storeRow(temp.database(), r));

    const HistoryPoints points = HistoryPoints::read(temp.database(), kAsin);
    QVERIFY(points.ok);
    // The two rows with unreadable times are still counted as read; the nine rows of other ASINs
    // are not. The three points are the price, rating and rating count of the first row.
    QCOMPARE(points.rows, 3);
    QCOMPARE(points.pointCount(), 3);
    for (const HistoryPoints::Field field : {HistoryPoints::Price, HistoryPoints::Rating, HistoryPoints::RatingCount}) {
        QCOMPARE(points.fields[field].size(), 1);
        QCOMPARE(points.fields[field].first().time, storedTime(t1));
    }
    QCOMPARE(points.fields[HistoryPoints::Price].first().value, 10.0);
    QVERIFY(points.fields[HistoryPoints::ListPrice].isEmpty());
    QVERIFY(points.fields[HistoryPoints::BestSellersRank].isEmpty());

    // An ASIN without rows is a successful read with nothing in it, unlike a failed statement.
    const HistoryPoints none = HistoryPoints::read(temp.database(), QStringLiteral("B0NOTSTORE"));
    QVERIFY(none.ok);
    QVERIFY(none.isEmpty());
    QCOMPARE(none.rows, 0);
}

// A stored time is the local time of the machine; every point lands on the instant Qt reads from
// its text, on both sides of a change of the offset, in a zone that has them.
void TestHistoryPoints::timesAcrossSummerTimeChanges()
{
    // Without the zone file the TZ setting below would have no effect, so the test is skipped
    // instead of checking nothing.
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
        QSKIP("no time zone data (package tzdata)");
    // The value and whether it was set are kept apart, because an empty TZ and a missing one are
    // different settings.
    const QByteArray zone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    // Puts TZ back in a destructor, because a failing check returns early and the other tests must
    // not run in the wrong zone.
    struct Restore
    {
        QByteArray zone;
        bool had;
        ~Restore()
        {
            if (had)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
        }
    } restore{zone, hadZone};

    TempDatabase temp;
    QVERIFY(temp.isValid());
    // In Berlin the clocks jump from 02:00 to 03:00 on 31 March 2024 and go back from 03:00 to
    // 02:00 on 27 October. These times sit close to both changes but avoid the autumn hour that
    // occurs twice.
    QStringList times = {"2024-03-30 12:00:00", "2024-03-31 01:59:59", "2024-03-31 03:00:00", "2024-03-31 03:30:00",
                         "2024-03-31 12:00:00", "2024-06-01 12:00:00", "2024-10-27 01:30:00", "2024-10-27 03:00:01",
                         "2024-10-27 04:00:00", "2024-12-01 00:00:00"};
    // Every 7 hours over a year and a half: the rows cross four changes.
    const QDateTime start(QDate(2023, 11, 1), QTime(0, 0), Qt::UTC);
    // 1900 steps of 7 hours are 13,300 hours, about 554 days. As 7 and 24 share no factor, the
    // times move through every hour of the day.
    for (int i = 0; i < 1900; ++i) {
        // Formatted from a UTC time, so the texts advance evenly without a jump. They are then
        // stored and read as local times, which is where the offset comes in.
        const QString time = start.addSecs(qint64(i) * 7 * 3600).toString(QLatin1String(kTimeFormat));
        // The hour the clock skips in spring is never written.
        if (QDateTime::fromString(time, QLatin1String(kTimeFormat)).isValid())
            times << time;
    }
    for (const QString& time : times)
        QVERIFY(storeRow(temp.database(), row(S, time, 10.0)));

    const HistoryPoints points = HistoryPoints::read(temp.database(), kAsin);
    QVERIFY(points.ok);
    QVector<qint64> expected;
    for (const QString& time : times)
        expected << storedTime(time);
    // read() returns points by time, while the hand-picked times were stored before the regular
    // ones, so the expectation needs sorting.
    std::sort(expected.begin(), expected.end());
    // Proves that the zone took effect: in June Berlin is two hours ahead of UTC, so 12:00 local
    // is 10:00 UTC. If TZ were ignored, the comparison below could pass without meeting a change
    // at all.
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(storedTime("2024-06-01 12:00:00"), Qt::UTC).time().hour(), 10);
    const QVector<HistoryPoints::Point>& got = points.fields[HistoryPoints::Price];
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i)
        QCOMPARE(got.at(i).time, expected.at(i));
}

// The product row written the way a crawl writes it: the list price is a number the text
// column keeps as text.
void TestHistoryPoints::productReadAsTheCrawlStoresIt()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    QVERIFY(storeTask(temp.database(), 7, QStringLiteral("US")));
    // Saved through saveItem() and not through storeRow(), so this test also covers the way the
    // values are written.
    AS_PRODUCT_ITEM item;
    item.task_id = 7;
    item.request_id = 8;
    item.asin = kAsin;
    item.title = QStringLiteral("A mouse");
    item.currency = QStringLiteral("$");
    item.price = 17.49;
    item.list_price = 24.99;
    // A float: 4.7f is about 4.6999998 as a double. The check below expects 4.7 to within roughly
    // one part in 10^12, so the score has to come back as 4.7 and not as the widened float.
    item.product_score = 4.7f;
    item.reviews_count = 3210;
    item.bestsellers_rank = QStringLiteral("#87 in Computer Mice");
    item.status = 1;
    item.create_time = item.update_time = QDateTime(QDate(2025, 6, 1), QTime(12, 30, 5));
    QVERIFY(temp.database().saveItem(item));
    // Confirms what the read has to cope with: the number 24.99 was assigned, but the column gives
    // back a text.
    QCOMPARE(sqlColumn(temp.database(), QStringLiteral("SELECT typeof(`list_price`) FROM `as_product`;")),
             QStringList{QStringLiteral("text")});

    const HistoryPoints points = HistoryPoints::read(temp.database(), kAsin);
    QVERIFY(points.ok);
    QCOMPARE(points.rows, 1);
    const qint64 time = item.create_time.toMSecsSinceEpoch();
    // One row gives a point in each field, all at the same time and all from the product page. The
    // rank 87 is taken out of its text.
    const QVector<QPair<HistoryPoints::Field, double>> expected = {{HistoryPoints::Price, 17.49},
                                                                   {HistoryPoints::ListPrice, 24.99},
                                                                   {HistoryPoints::Rating, 4.7},
                                                                   {HistoryPoints::RatingCount, 3210},
                                                                   {HistoryPoints::BestSellersRank, 87}};
    for (const auto& e : expected) {
        QCOMPARE(points.fields[e.first].size(), 1);
        QCOMPARE(points.fields[e.first].first().time, time);
        QCOMPARE(points.fields[e.first].first().value, e.second);
        QCOMPARE(points.fields[e.first].first().source, HistoryPoints::Product);
    }
}

void TestHistoryPoints::priceOf_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("site");
    // When this is false the price column is only a filler, because priceOf() checks the value
    // only if there is one.
    QTest::addColumn<bool>("has");
    QTest::addColumn<double>("price");
    QTest::newRow("real") << QVariant(19.99) << "US" << true << 19.99;
    QTest::newRow("integer") << QVariant(qint64(20)) << "US" << true << 20.0;
    QTest::newRow("zero") << QVariant(0.0) << "US" << false << 0.0;
    // A negative number is treated like zero: no price.
    QTest::newRow("negative") << QVariant(-3.0) << "US" << false << 0.0;
    // A plain number with a dot keeps its decimals even on DE, where a dot in a price text
    // separates thousands. This is the form in which the text column keeps a stored number.
    QTest::newRow("own text") << QVariant(QStringLiteral("29.9")) << "DE" << true << 29.9;
    QTest::newRow("dollar and thousands") << QVariant(QStringLiteral("$2,499.95")) << "US" << true << 2499.95;
    QTest::newRow("euro, decimal comma") << QVariant(QStringLiteral("24,99 \u20ac")) << "FR" << true << 24.99;
    // The thousands are separated by a no-break space, which must be skipped and not end the
    // number: the result is 1234.5.
    QTest::newRow("euro, gap in the thousands")
        << QVariant(QStringLiteral("1\u00a0234,50 \u20ac")) << "FR" << true << 1234.5;
    // The full-width yen sign comes before the number, and the comma separates thousands.
    QTest::newRow("yen") << QVariant(QStringLiteral("\uffe51,980")) << "JP" << true << 1980.0;
    QTest::newRow("empty") << QVariant(QStringLiteral("")) << "US" << false << 0.0;
    QTest::newRow("blank") << QVariant(QStringLiteral("  ")) << "US" << false << 0.0;
    QTest::newRow("words") << QVariant(QStringLiteral("Currently unavailable")) << "US" << false << 0.0;
    QTest::newRow("null") << QVariant() << "US" << false << 0.0;
}

void TestHistoryPoints::priceOf()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, site);
    QFETCH(bool, has);
    QFETCH(double, price);
    const std::optional<double> got = HistoryPoints::priceOf(stored, site);
    QCOMPARE(got.has_value(), has);
    // Reading an empty optional is undefined, so the value is looked at only when one is expected;
    // the line above has already made sure that it exists.
    if (has)
        QCOMPARE(*got, price);
}

void TestHistoryPoints::rankOf_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("site");
    QTest::addColumn<bool>("has");
    QTest::addColumn<double>("rank");
    QTest::newRow("bestseller rank") << QVariant(qint64(12)) << "US" << true << 12.0;
    // The text holds 2,031, 100 and 14. The first number is the rank, so the result is 2031.
    QTest::newRow("first of several") << QVariant(
                                             QStringLiteral("#2,031 in Home & Kitchen (See Top 100) #14 in Kettles"))
                                      << "US" << true << 2031.0;
    QTest::newRow("German") << QVariant(QStringLiteral("Nr. 15.402 in K\u00fcche")) << "DE" << true << 15402.0;
    // The leading dash is a separator and not a minus sign, and the number ends where the Japanese
    // text begins.
    QTest::newRow("Japanese") << QVariant(QStringLiteral("- 1,234\u4f4d\u5bb6\u96fb")) << "JP" << true << 1234.0;
    QTest::newRow("number then words") << QVariant(QStringLiteral("#3 in 2 lists")) << "US" << true << 3.0;
    QTest::newRow("no number") << QVariant(QStringLiteral("Best Sellers Rank")) << "US" << false << 0.0;
    QTest::newRow("empty") << QVariant(QStringLiteral("")) << "US" << false << 0.0;
    // Ranks start at 1, so a stored 0 means there is none.
    QTest::newRow("zero") << QVariant(qint64(0)) << "US" << false << 0.0;
}

void TestHistoryPoints::rankOf()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, site);
    QFETCH(bool, has);
    QFETCH(double, rank);
    const std::optional<double> got = HistoryPoints::rankOf(stored, site);
    QCOMPARE(got.has_value(), has);
    if (has)
        QCOMPARE(*got, rank);
}

void TestHistoryPoints::asinIndexesExistAndAreUsed()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    QVERIFY(temp.warnings().isEmpty());
    QCOMPARE(sqlColumn(temp.database(), QStringLiteral("SELECT name || '/' || tbl_name FROM sqlite_master WHERE "
                                                       "type='index' AND name LIKE '%asin_time' ORDER BY name;")),
             (QStringList{QStringLiteral("bestseller_asin_time/as_bestseller"),
                          QStringLiteral("product_history_asin_time/as_product_history"),
                          QStringLiteral("search_asin_time/as_search")}));
    const QVector<QPair<HistoryPoints::Source, QString>> plans = {
        {HistoryPoints::Search, "search_asin_time"},
        {HistoryPoints::Bestseller, "bestseller_asin_time"},
        {HistoryPoints::Product, "product_history_asin_time"}};
    for (const auto& plan : plans) {
        const QStringList steps = [&] {
            QSqlQuery query(temp.connection());
            QStringList found;
            const QString text = HistoryPoints::statement(plan.first).replace(QLatin1String("%1"), QLatin1String("as"));
            if (!query.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + text))
                return found;
            query.addBindValue(kAsin);
            if (!query.exec())
                return found;
            while (query.next())
                found << query.value(3).toString();
            return found;
        }();
        const QString joined = steps.join(QStringLiteral(" | "));
        QVERIFY2(joined.contains(plan.second), qPrintable(joined));
        // The index gives the rows in time order: no sort afterwards.
        QVERIFY2(!joined.contains(QLatin1String("TEMP B-TREE")), qPrintable(joined));
    }
}

void TestHistoryPoints::olderFileGetsTheIndexes()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    StoredRow kept = row(S, QStringLiteral("2024-03-01 09:00:00"), 10.0);
    QVERIFY(storeRow(temp.database(), kept));
    // A file from before the indexes.
    QVERIFY(temp.database().exec(QStringLiteral("DROP INDEX `search_asin_time`;"), {}));
    QVERIFY(temp.database().exec(QStringLiteral("DROP INDEX `bestseller_asin_time`;"), {}));
    QVERIFY(temp.database().exec(QStringLiteral("DROP INDEX `product_history_asin_time`;"), {}));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%asin_time';");
    QCOMPARE(sqlColumn(temp.database(), count), QStringList{QStringLiteral("0")});

    // The next start on the same file.
    temp.database().close();
    QVERIFY(temp.database().initDatabase(TempDatabase::uniqueConnectionName(), temp.filePath(),
                                         QString::fromLatin1(sql::kTablePrefix)));
    QCOMPARE(sqlColumn(temp.database(), count), QStringList{QStringLiteral("3")});
    QCOMPARE(sqlColumn(temp.database(), QStringLiteral("SELECT COUNT(*) FROM `as_search`;")),
             QStringList{QStringLiteral("1")});
    QCOMPARE(HistoryPoints::read(temp.database(), kAsin).fields[HistoryPoints::Price].size(), 1);
}

void TestHistoryPoints::failedStatementIsNotOk()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    QVERIFY(storeRow(temp.database(), row(S, QStringLiteral("2024-03-01 09:00:00"), 10.0)));
    // The search table still holds a readable row, and only the bestseller query fails. The result
    // must be empty and not ok, so that a part of the history isn't mistaken for the whole.
    QVERIFY(temp.database().exec(QStringLiteral("DROP TABLE `as_bestseller`;"), {}));
    const HistoryPoints points = HistoryPoints::read(temp.database(), kAsin);
    QVERIFY(!points.ok);
    QVERIFY(points.isEmpty());
}

// Runs with a QCoreApplication, as these tests use no widgets and need no display.
QTEST_GUILESS_MAIN(TestHistoryPoints)
#include "TestHistoryPoints.moc"

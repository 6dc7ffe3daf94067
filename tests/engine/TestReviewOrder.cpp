// The rows of a reviews crawl take their ids in the order of the reviews' age, whatever order the
// listings were read in: the dates the storefronts write, and the order they give.

#include "engine/ReviewOrder.h"
#include "parsers/Parsers.h"
#include "parsers/ReviewDate.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>

#include <algorithm>

Q_DECLARE_METATYPE(Database::CrawlReviewRow)

class TestReviewOrder : public QObject
{
    Q_OBJECT

private slots:
    void reviewDate_data();
    void reviewDate();
    void ageOrder_data();
    void ageOrder();
    void realPagesDatesRead();
};

void TestReviewOrder::reviewDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("US") << "March 3, 2021" << QDate(2021, 3, 3);
    QTest::newRow("UK") << "3 March 2021" << QDate(2021, 3, 3);
    QTest::newRow("DE") << "3. März 2021" << QDate(2021, 3, 3);
    QTest::newRow("FR") << "12 février 2020" << QDate(2020, 2, 12);
    QTest::newRow("IT") << "5 marzo 2019" << QDate(2019, 3, 5);
    QTest::newRow("ES") << "3 de marzo de 2021" << QDate(2021, 3, 3);
    QTest::newRow("BR") << "7 de setembro de 2022" << QDate(2022, 9, 7);
    QTest::newRow("NL") << "1 mei 2023" << QDate(2023, 5, 1);
    QTest::newRow("PL") << "3 marca 2021" << QDate(2021, 3, 3);
    QTest::newRow("SE") << "9 juni 2024" << QDate(2024, 6, 9);
    QTest::newRow("TR") << "4 Ekim 2023" << QDate(2023, 10, 4);
    QTest::newRow("JP") << "2021年3月5日" << QDate(2021, 3, 5);
    QTest::newRow("short month") << "Sept. 30, 2020" << QDate(2020, 9, 30);
    QTest::newRow("no date") << "Day 12" << QDate();
    QTest::newRow("unknown month") << "3 Foo 2021" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestReviewOrder::reviewDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(parsers::reviewDate(text), date);
}

void TestReviewOrder::ageOrder_data()
{
    QTest::addColumn<QVector<Database::CrawlReviewRow>>("rows"); // in the order they were stored
    QTest::addColumn<QStringList>("byAge");                      // their dates once the moves are made
    // one listing, newest first: page 1 (request 10) then page 2 (request 11), each page stored
    // bottom-up; the ids need not be contiguous (another task stored in between)
    QTest::newRow("one listing, undated")
        << QVector<Database::CrawlReviewRow>{{5, 10, "Day 9"}, {6, 10, "Day 10"}, {9, 11, "Day 7"}, {12, 11, "Day 8"}}
        << QStringList{"Day 7", "Day 8", "Day 9", "Day 10"};
    // two star listings read one after the other: merged by date
    QTest::newRow("two listings, dated") << QVector<Database::CrawlReviewRow>{{1, 10, "March 9, 2024"},
                                                                              {2, 10, "May 1, 2024"},
                                                                              {3, 11, "January 2, 2024"},
                                                                              {4, 11, "April 30, 2024"},
                                                                              {5, 12, "February 5, 2023"}}
                                         << QStringList{"February 5, 2023", "January 2, 2024", "March 9, 2024",
                                                        "April 30, 2024", "May 1, 2024"};
    // one date on two pages: the later page holds the older review
    QTest::newRow("same day") << QVector<Database::CrawlReviewRow>{{1, 10, "3. März 2021"},
                                                                   {2, 11, "3. März 2021"},
                                                                   {3, 11, "2. März 2021"}}
                              << QStringList{"2. März 2021", "3. März 2021", "3. März 2021"};
    QTest::newRow("already in order") << QVector<Database::CrawlReviewRow>{{1, 10, "Day 1"}, {2, 10, "Day 2"}}
                                      << QStringList{"Day 1", "Day 2"};
}

void TestReviewOrder::ageOrder()
{
    QFETCH(QVector<Database::CrawlReviewRow>, rows);
    QFETCH(QStringList, byAge);
    QMap<qint64, Database::CrawlReviewRow> moved;
    for (const Database::CrawlReviewRow& row : rows)
        moved.insert(row.id, row);
    const QVector<QPair<qint64, qint64>> moves = revieworder::ageOrderMoves(rows);
    QMap<qint64, Database::CrawlReviewRow> after = moved;
    QSet<qint64> targets;
    for (const auto& move : moves) {
        QVERIFY(moved.contains(move.first) && moved.contains(move.second)); // only the crawl's own ids
        QVERIFY(!targets.contains(move.second));
        targets.insert(move.second);
        after[move.second] = moved.value(move.first);
    }
    QStringList dates;
    for (const Database::CrawlReviewRow& row : after)
        dates << row.publishTime;
    QCOMPARE(dates, byAge);
    // the second crawl's newer rows are never moved before the rows of an earlier one: the moves
    // stay among the ids the crawl holds
    QCOMPARE(after.keys(), moved.keys());
    if (QTest::currentDataTag() == QByteArray("already in order"))
        QVERIFY(moves.isEmpty());
}

// Every review of every saved reviews page has a date this order reads, so a split by stars of
// those storefronts stores its rows oldest first.
void TestReviewOrder::realPagesDatesRead()
{
    const QDir fixtures(QStringLiteral(VORLENT_FIXTURES "/.."));
    if (!fixtures.exists())
        QSKIP("real pages are not available");
    int reviews = 0;
    for (const char* folder : {"pages", "modern", "modern2"}) {
        QDirIterator it(fixtures.filePath(QLatin1String(folder) + "/reviews"), {"*.html"}, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            parsers::ParseContext ctx;
            ctx.task.site = QFileInfo(file).fileName().left(2).toUpper();
            ctx.task.start_url = QStringLiteral("https://shop.test/product-reviews/B0ABCDEFGH/?sortBy=recent");
            ctx.origin = QStringLiteral("https://shop.test");
            parsers::IncrementalInput input;
            input.storedCount = 100000;
            input.requestUrl = ctx.task.start_url + QStringLiteral("&pageNumber=2");
            for (const AS_REVIEW_ITEM& item : parsers::parseReviews(file.readAll(), ctx, input).items) {
                QVERIFY2(parsers::reviewDate(item.publish_time).isValid(),
                         qPrintable(file.fileName() + ": " + item.publish_time));
                ++reviews;
            }
        }
    }
    if (reviews == 0)
        QSKIP("no reviews page among the real pages");
}

QTEST_GUILESS_MAIN(TestReviewOrder)
#include "TestReviewOrder.moc"

// The page the engine parses when it starts, to warm the parser up: it must read as a whole search
// page through the same paths a downloaded one takes (both card layouts, the fallbacks, the
// page-wide values), and be as large as one, or the first downloaded page still pays for the rest.

#include "ParserTestSupport.h"

#include "parsers/WarmUp.h"

#include <QtTest>

using namespace parsers;

namespace {

ParseContext context()
{
    ParseContext ctx;
    ctx.taskId = 1;
    ctx.requestId = 2;
    ctx.task.site = QStringLiteral("US");
    ctx.task.input_str = QStringLiteral("sneakers");
    ctx.origin = QStringLiteral("https://shop.test");
    ctx.currency = QStringLiteral("USD");
    ctx.maxCrawlDepth = 10;
    ctx.now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    return ctx;
}

const AS_SEARCH_ITEM* findItem(const QVector<AS_SEARCH_ITEM>& items, const QString& asin)
{
    for (const AS_SEARCH_ITEM& item : items)
        if (item.asin == asin)
            return &item;
    return nullptr;
}

} // namespace

class TestWarmUpPage : public QObject
{
    Q_OBJECT

private slots:
    void sizeOfAStorefrontPage()
    {
        const QByteArray page = warmUpSearchPage();
        QVERIFY2(page.size() >= kWarmUpPageBytes * 9 / 10 && page.size() <= kWarmUpPageBytes * 11 / 10,
                 qPrintable(QStringLiteral("%1 bytes").arg(page.size())));
        QCOMPARE(page.indexOf('\0'), -1);
        QCOMPARE(warmUpSearchPage(), page);
    }

    void pageWideValues()
    {
        const ListParse<AS_SEARCH_ITEM> result = parseSearch(warmUpSearchPage(), context());
        QCOMPARE(result.state, PageState::Ok);
        QCOMPARE(result.items.size(), kWarmUpResults);
        QCOMPARE(result.nextUrl, QStringLiteral("https://shop.test/s?k=sneakers&page=2&qid=1650000000&ref=sr_pg_1"));
        for (const AS_SEARCH_ITEM& item : result.items) {
            QCOMPARE(item.results_count, 20000u);
            QCOMPARE(item.page, 1u);
            QCOMPARE(item.currency, QStringLiteral("USD"));
        }
    }

    void results_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("price");
        QTest::addColumn<float>("score");
        QTest::addColumn<quint32>("reviews");
        QTest::addColumn<int>("sponsored");
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("bestSeller");
        const QString title = QStringLiteral("Running Shoe %1 for Men and Women, Breathable Mesh Walking Sneaker");
        // older layout: the first expressions read every field
        QTest::newRow("older, plain") << 3 << title.arg(3) << 23.13 << 4.3f << 4211u << 0 << 0 << 0;
        QTest::newRow("older, sponsored, choice") << 5 << title.arg(5) << 25.15 << 4.5f << 6285u << 1 << 1 << 0;
        QTest::newRow("older, best seller") << 7 << title.arg(7) << 27.17 << 4.7f << 8359u << 0 << 0 << 1;
        QTest::newRow("older, choice and best seller") << 35 << title.arg(35) << 55.45 << 4.5f << 36495u << 0 << 1 << 1;
        // today's layout: the title by the h2's label, the score by the star text, the count by the link's label
        QTest::newRow("today, plain") << 2 << title.arg(2) << 22.12 << 3.2f << 3174u << 0 << 0 << 0;
        QTest::newRow("today, ad holder and label") << 4 << title.arg(4) << 24.14 << 3.4f << 5248u << 1 << 0 << 0;
        QTest::newRow("today, choice") << 10 << title.arg(10) << 30.2 << 3.0f << 11470u << 0 << 1 << 0;
        QTest::newRow("today, last") << 48 << title.arg(48) << 68.58 << 3.8f << 49976u << 1 << 0 << 0;
    }

    void results()
    {
        QFETCH(int, result);
        QFETCH(QString, title);
        QFETCH(double, price);
        QFETCH(float, score);
        QFETCH(quint32, reviews);
        QFETCH(int, sponsored);
        QFETCH(int, choice);
        QFETCH(int, bestSeller);
        const ListParse<AS_SEARCH_ITEM> parsed = parseSearch(warmUpSearchPage(), context());
        const QString asin = QStringLiteral("B0WARM%1").arg(result, 4, 10, QLatin1Char('0'));
        const AS_SEARCH_ITEM* item = findItem(parsed.items, asin);
        QVERIFY2(item, qPrintable(asin));
        QCOMPARE(item->rank_in_page, quint32(result));
        QCOMPARE(item->title, title);
        QCOMPARE(item->price, price);
        QCOMPARE(item->product_score, score);
        QCOMPARE(item->reviews_count, reviews);
        QCOMPARE(item->is_sponsor, sponsored);
        QCOMPARE(item->is_amazon_choice, choice);
        QCOMPARE(item->is_bestseller, bestSeller);
    }
};

QTEST_GUILESS_MAIN(TestWarmUpPage)
#include "TestWarmUpPage.moc"

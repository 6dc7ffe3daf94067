#include "TestCrawlHarness.h"

#include "parsers/Parsers.h"
#include "parsers/Storable.h"
#include "records/Records.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QtTest>

// Saved storefront pages served by the loopback storefront and crawled through the real window:
// real values arrive in the tables, and every record the parser keeps for the first page becomes
// a row (nothing is lost between the parser and the table). The pages are read at run time.
class TestCrawlFixtures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void realPageArrives_data();
    void realPageArrives();

private:
    LoopbackStorefront m_store;
    TestCrawlHarness m_crawl;
};

namespace {
const QString kFixtures = QStringLiteral(VORLENT_FIXTURES);

struct Kind
{
    const char* table;
    const char* textColumn; // a column every stored row has filled
};

Kind kindOf(int entry)
{
    switch (entry) {
    case Entry::Search:
        return {"search", "title"};
    case Entry::Bestseller:
        return {"bestseller", "title"};
    case Entry::Product:
        return {"product", "title"};
    case Entry::Advertisement:
        return {"advertisement", "title"};
    case Entry::Reviews:
        return {"reviews", "review_content"};
    default:
        return {"questions", "question"};
    }
}

template <class Items, class Keep> int kept(const Items& items, Keep keep)
{
    int n = 0;
    for (const auto& item : items)
        n += keep(item) ? 1 : 0;
    return n;
}

// The records of the page the save slots store, as the parse function returns them.
int expectedRows(int entry, const QByteArray& page, const parsers::ParseContext& ctx)
{
    auto titled = [](const auto& item) { return !item.asin.isEmpty() && !item.title.isEmpty(); };
    parsers::IncrementalInput first;
    first.requestUrl = ctx.task.start_url;
    switch (entry) {
    case Entry::Search:
        return kept(parsers::parseSearch(page, ctx).items, titled);
    case Entry::Bestseller:
        return kept(parsers::parseBestseller(page, ctx).items, titled);
    case Entry::Product:
        return kept(parsers::parseProduct(page, ctx).items, titled);
    case Entry::Advertisement:
        return kept(parsers::parseAdvertisement(page, ctx).items, titled);
    case Entry::Reviews:
        return kept(parsers::parseReviews(page, ctx, first).items,
                    [](const AS_REVIEW_ITEM& r) { return parsers::isStorable(r); });
    default:
        return kept(parsers::parseQuestions(page, ctx, first).items,
                    [](const AS_QUESTION_ITEM& q) { return !q.question.isEmpty(); });
    }
}
} // namespace

void TestCrawlFixtures::initTestCase()
{
    if (!QDir(kFixtures).exists())
        QSKIP("the saved storefront pages are not available");
    TestCrawlHarness::prepareProcess();
    QVERIFY(m_store.start());
}

void TestCrawlFixtures::init()
{
    m_store.clearHits();
    QVERIFY(m_crawl.open(m_store));
}

void TestCrawlFixtures::cleanup()
{
    m_crawl.close();
}

void TestCrawlFixtures::realPageArrives_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("route"); // path the page is served under
    QTest::addColumn<QString>("input"); // typed into the input bar ("@" is the storefront origin)
    QTest::addColumn<bool>("hasPrices");

    QTest::newRow("search") << int(Entry::Search) << "search/us-search-2022-sneakers.html"
                            << "US"
                            << "/s"
                            << "sneakers" << true;
    QTest::newRow("search, 2020 layout") << int(Entry::Search) << "search/us-search-2020-seller-storefront.html"
                                         << "US"
                                         << "/s"
                                         << "storefront" << true;
    QTest::newRow("bestseller") << int(Entry::Bestseller) << "bestseller/us-bestseller-2022-tools.html"
                                << "US"
                                << "/gp/bestsellers/hi"
                                << "@/gp/bestsellers/hi" << true;
    QTest::newRow("product") << int(Entry::Product) << "product/us-product-2022-B00DHNZTLW.html"
                             << "US"
                             << "/dp/B00DHNZTLW"
                             << "B00DHNZTLW" << true;
    QTest::newRow("advertisement") << int(Entry::Advertisement) << "product/us-product-2022-B00DHNZTLW.html"
                                   << "US"
                                   << "/dp/B00DHNZTLW"
                                   << "B00DHNZTLW" << true;
    QTest::newRow("reviews") << int(Entry::Reviews) << "reviews/us-reviews-2024-B0BBPNPZTC.html"
                             << "US"
                             << "/product-reviews/B0BBPNPZTC/"
                             << "B0BBPNPZTC" << false;
    QTest::newRow("questions") << int(Entry::Questions) << "questions/de-questions-2020-B0756CYWWD.html"
                               << "DE"
                               << "/ask/questions/asin/B0756CYWWD/1/"
                               << "B0756CYWWD" << false;
}

void TestCrawlFixtures::realPageArrives()
{
    QFETCH(int, entry);
    QFETCH(QString, file);
    QFETCH(QString, site);
    QFETCH(QString, route);
    QFETCH(QString, input);
    QFETCH(bool, hasPrices);

    QFile source(kFixtures + "/" + file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray page = source.readAll();
    m_store.setRoute(route, LoopbackStorefront::page(page));
    input.replace("@", m_store.httpOrigin());
    if (entry == Entry::Questions) {
        // A first page whose total is far above what is stored jumps straight to the oldest page;
        // this storefront has only the one page, so it answers there too.
        parsers::ParseContext first;
        first.task.site = site;
        first.task.start_url = m_store.httpOrigin() + route;
        first.origin = m_store.httpOrigin();
        parsers::IncrementalInput start;
        start.requestUrl = first.task.start_url;
        const QString jump = parsers::parseQuestions(page, first, start).jumpUrl;
        if (!jump.isEmpty())
            m_store.setRoute(QUrl(jump).path(), LoopbackStorefront::page(page));
    }

    const quint64 task = m_crawl.submit(site, entry, input);
    QVERIFY(task);
    // A real page may link further pages, which this storefront does not have; the first page counts.
    QVERIFY(m_crawl.waitTaskEnd(task, 120000));
    const QVariant taskId = QVariant::fromValue(task);
    const QStringList firstRequest = m_crawl.column(
        "SELECT `request_id` FROM `%1_requests` WHERE `task_id`=? ORDER BY `request_id` LIMIT 1;", {taskId});
    QCOMPARE(firstRequest.size(), 1);
    const QStringList row = m_crawl.column("SELECT `site` || '|' || `input_str` || '|' || `start_url` FROM "
                                           "`%1_tasks` WHERE `task_id`=?;",
                                           {taskId});
    QCOMPARE(row.size(), 1);

    parsers::ParseContext ctx;
    ctx.taskId = task;
    ctx.requestId = firstRequest.first().toULongLong();
    ctx.task.task_id = task;
    ctx.task.site = site;
    ctx.task.entry = quint32(entry);
    ctx.task.input_str = row.first().section('|', 1, 1);
    ctx.task.start_url = row.first().section('|', 2);
    ctx.origin = m_store.httpOrigin();
    ctx.currency = m_crawl.window()->sites().currencyOf(site);
    ctx.maxCrawlDepth = m_crawl.window()->settings().maxCrawlDepth();
    const int expected = expectedRows(entry, page, ctx);
    // These storefront pages carry items; a parse that reads none of them would prove nothing.
    QVERIFY(!hasPrices || expected > 0);

    const Kind kind = kindOf(entry);
    const QString table = QStringLiteral("`%1_") + kind.table + "`";
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM " + table + " WHERE `request_id`=?;", {firstRequest.first()}),
             expected);
    if (expected == 0) {
        // A page the expressions read nothing from must still end the task, not leave it open.
        QVERIFY(m_crawl.taskStatus(task) == Status::Finished || m_crawl.taskStatus(task) == Status::ParseFailed);
        return;
    }
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM " + table + " WHERE `request_id`=? AND (`" + kind.textColumn +
                               "`='' OR `asin`='');",
                           {firstRequest.first()}),
             0);
    if (hasPrices)
        QVERIFY(m_crawl.count("SELECT COUNT(*) FROM " + table + " WHERE `request_id`=? AND `price`>0;",
                              {firstRequest.first()}) > 0);
}

QTEST_MAIN(TestCrawlFixtures)
#include "TestCrawlFixtures.moc"

#include "ParserTestSupport.h"

#include <QFile>
#include <QtTest>

using namespace parsers;

namespace {

ParseContext context(const QString& site = QStringLiteral("US"), const QString& currency = QStringLiteral("USD"))
{
    ParseContext ctx;
    ctx.taskId = 5;
    ctx.requestId = 6;
    ctx.task.site = site;
    ctx.origin = QStringLiteral("https://shop.test");
    ctx.currency = currency;
    ctx.now = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    return ctx;
}

QByteArray gridPage(const QString& inner, const QString& extra = QString())
{
    return QStringLiteral("<html><body><div id='gridItemRoot'><div>%1</div></div>%2</body></html>")
        .arg(inner, extra)
        .toUtf8();
}

} // namespace

class TestBestsellerParser : public QObject
{
    Q_OBJECT

private slots:
    void ownPage_data();
    void ownPage();
    void followUp();
    void rules_data();
    void rules();
    void pageStates_data();
    void pageStates();
    void realPages_data();
    void realPages();
    void decimalCommaScore_data();
    void decimalCommaScore();
};

void TestBestsellerParser::ownPage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<quint32>("rank");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<double>("price");
    QTest::addColumn<float>("score");
    QTest::addColumn<quint32>("reviews");
    QTest::newRow("full item") << 0 << 7u << "B0ABCDEFGH"
                               << "Cordless Drill"
                               << "USD" << 1049.99 << 4.6f << 1234u;
    QTest::newRow("no badge, no price") << 1 << 0u << "/product/B"
                                        << "No badge, no price"
                                        << "" << 0.0 << 0.0f << 0u;
    QTest::newRow("short link, price without digits") << 2 << 12u << "SHORT"
                                                      << "Short link"
                                                      << "" << 0.0 << 0.0f << 0u;
}

void TestBestsellerParser::ownPage()
{
    QFETCH(int, index);
    QFETCH(quint32, rank);
    QFETCH(QString, asin);
    QFETCH(QString, title);
    QFETCH(QString, currency);
    QFETCH(double, price);
    QFETCH(float, score);
    QFETCH(quint32, reviews);
    const ParseContext ctx = context();
    const auto parse = parseBestseller(readFile(VORLENT_TEST_DATA "/parsers/bestseller-basic.html"), ctx);
    QCOMPARE(parse.state, PageState::Ok);
    QCOMPARE(parse.items.size(), 3);
    const AS_BESTSELLER_ITEM& item = parse.items.at(index);
    QCOMPARE(item.rank, rank);
    QCOMPARE(item.asin, asin);
    QCOMPARE(item.title, title);
    QCOMPARE(item.currency, currency);
    QCOMPARE(item.price, price);
    QCOMPARE(item.product_score, score);
    QCOMPARE(item.reviews_count, reviews);
    QCOMPARE(item.task_id, 5u);
    QCOMPARE(item.request_id, 6u);
    QCOMPARE(item.status, 1);
    QCOMPARE(item.create_time, ctx.now);
    QCOMPARE(item.update_time, ctx.now);
}

void TestBestsellerParser::followUp()
{
    // there is no depth limit on bestseller lists
    ParseContext ctx = context();
    ctx.downloadedPages = 500;
    ctx.maxCrawlDepth = 1;
    const auto withNext = parseBestseller(readFile(VORLENT_TEST_DATA "/parsers/bestseller-basic.html"), ctx);
    QCOMPARE(withNext.nextUrl, QString("https://shop.test/gp/bestsellers/hi/ref=zg_bs_pg_2?pg=2"));
    QVERIFY(!withNext.finished);
    const auto last = parseBestseller(
        gridPage("<span class='zg-bdg-text'>#1</span>", "<ul><li class='a-disabled a-last'>Next</li></ul>"), ctx);
    QCOMPARE(last.items.size(), 1);
    QVERIFY(last.nextUrl.isEmpty());
    QVERIFY(last.finished);
}

void TestBestsellerParser::rules_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<quint32>("rank");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<quint32>("reviews");
    QTest::newRow("badge with spaces") << "US"
                                       << "<span class='zg-bdg-text'>  #42 </span>" << 42u << "" << 0.0 << "" << 0u;
    QTest::newRow("badge without number") << "US"
                                          << "<span class='zg-bdg-text'>#</span>" << 0u << "" << 0.0 << "" << 0u;
    QTest::newRow("first /dp/ wins") << "US"
                                     << "<a tabindex='-1' href='/a/dp/B000000001/dp/B000000002'></a>" << 0u
                                     << "B000000001" << 0.0 << "" << 0u;
    QTest::newRow("other link not used") << "US"
                                         << "<a href='/dp/B0OTHER001'></a>" << 0u << "" << 0.0 << "" << 0u;
    QTest::newRow("zero price") << "US"
                                << "<span class='p13n-sc-price'>$0.00</span>" << 0u << "" << 0.0 << "" << 0u;
    QTest::newRow("DE price") << "DE"
                              << "<span class='p13n-sc-price'>1.049,99 \xe2\x82\xac</span>" << 0u << "" << 1049.99
                              << "EUR" << 0u;
    QTest::newRow("reviews with letters")
        << "US"
        << "<span class='a-size-small'>12 ratings</span>" << 0u << "" << 0.0 << "" << 0u;
    QTest::newRow("reviews grouped") << "US"
                                     << "<span class='a-size-small'>132,223</span>" << 0u << "" << 0.0 << "" << 132223u;
}

void TestBestsellerParser::rules()
{
    QFETCH(QString, site);
    QFETCH(QString, inner);
    QFETCH(quint32, rank);
    QFETCH(QString, asin);
    QFETCH(double, price);
    QFETCH(QString, currency);
    QFETCH(quint32, reviews);
    const auto parse = parseBestseller(gridPage(inner), context(site, "EUR"));
    QCOMPARE(parse.items.size(), 1);
    const AS_BESTSELLER_ITEM& item = parse.items.first();
    QCOMPARE(item.rank, rank);
    QCOMPARE(item.asin, asin);
    QCOMPARE(item.price, price);
    QCOMPARE(item.currency, currency);
    QCOMPARE(item.reviews_count, reviews);
}

void TestBestsellerParser::pageStates_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<PageState>("state");
    QTest::newRow("no grid") << QByteArray("<html><body><div id='zg'>nothing</div></body></html>")
                             << PageState::NoResults;
    QTest::newRow("robot check") << readFile(VORLENT_TEST_DATA "/parsers/captcha.html") << PageState::Captcha;
    QTest::newRow("sign-in page") << readFile(VORLENT_TEST_DATA "/parsers/wall-signin-claim.html") << PageState::SignIn;
    QTest::newRow("page not found") << readFile(VORLENT_TEST_DATA "/parsers/wall-not-found.html")
                                    << PageState::NotFound;
    QTest::newRow("empty") << QByteArray() << PageState::DocumentFailed;
}

void TestBestsellerParser::pageStates()
{
    QFETCH(QByteArray, page);
    QFETCH(PageState, state);
    const auto parse = parseBestseller(page, context());
    QCOMPARE(parse.state, state);
    QVERIFY(parse.items.isEmpty());
    QVERIFY(parse.nextUrl.isEmpty());
    QVERIFY(!parse.finished);
}

void TestBestsellerParser::decimalCommaScore_data()
{
    addDecimalCommaScoreRows();
}

void TestBestsellerParser::decimalCommaScore()
{
    QFETCH(QString, site);
    QFETCH(QString, stars);
    QFETCH(float, score);
    const QByteArray page =
        readFile(VORLENT_TEST_DATA "/parsers/bestseller-basic.html").replace("4.6 out of 5 stars", stars.toUtf8());
    const auto parse = parseBestseller(page, context(site, "CUR"));
    QCOMPARE(parse.state, PageState::Ok);
    QCOMPARE(parse.items.first().product_score, score);
}

void TestBestsellerParser::realPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("next");
    QTest::addColumn<float>("score");
    QTest::newRow("us tools") << "us-bestseller-2022-tools.html"
                              << "US"
                              << "B08N5NQ869" << 59.99
                              << "https://shop.test/Best-Sellers-Tools-Home-Improvement/zgbs/hi/ref=zg_bs_pg_2"
                                 "?_encoding=UTF8&pg=2"
                              << 4.6f;
    QTest::newRow("de electronics") << "de-bestseller-2022-electronics.html"
                                    << "DE"
                                    << "B09B8X9RGM" << 24.99
                                    << "https://shop.test/gp/bestsellers/ce-de/ref=zg_bs_pg_2?ie=UTF8&pg=2"
                                    << 4.4f; // "4,4 von 5 Sternen"
    QTest::newRow("ae appliances") << "ae-bestseller-2025-appliances.html"
                                   << "AE"
                                   << "B0C6DVQYLM" << 897.65
                                   << "https://shop.test/gp/bestsellers/appliances/ref=zg_bs_pg_2_appliances"
                                      "?ie=UTF8&pg=2"
                                   << 4.0f;
}

void TestBestsellerParser::realPages()
{
    QFETCH(QString, file);
    const QString path = QStringLiteral(VORLENT_FIXTURES "/bestseller/") + file;
    if (!QFile::exists(path))
        QSKIP("real pages are not available here");
    QFETCH(QString, site);
    QFETCH(QString, asin);
    QFETCH(double, price);
    QFETCH(QString, next);
    const auto parse = parseBestseller(readFile(path), context(site, "CUR"));
    QCOMPARE(parse.state, PageState::Ok);
    QCOMPARE(parse.items.size(), 30);
    QCOMPARE(parse.items.first().asin, asin);
    QCOMPARE(parse.items.first().price, price);
    QCOMPARE(parse.items.first().currency, QString("CUR"));
    QCOMPARE(parse.nextUrl, next);
    QCOMPARE(parse.items.first().product_score, fetched<float>("score"));
    // the badges number the page 1 to 30
    for (int i = 0; i < parse.items.size(); ++i) {
        const AS_BESTSELLER_ITEM& item = parse.items.at(i);
        QCOMPARE(item.rank, quint32(i + 1));
        QCOMPARE(item.asin.size(), 10);
        QVERIFY(!item.title.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestBestsellerParser)
#include "TestBestsellerParser.moc"

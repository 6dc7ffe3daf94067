/*
 * Checks parseBestseller, which reads the ranked products and the next page's address from a
 * bestseller list. Each test hands page bytes and a ParseContext to the parser and compares the
 * state, the paging result and chosen records with its data table. Generated one-item pages
 * isolate single rules, stored test pages cover whole layouts, and saved real pages are used where
 * they exist. Grids are read with or without ctx.fallbacks, while the landing page's cards need it
 * on, and fallbacksOffReadAsBefore holds the two settings against each other. compareItem() and
 * addItemColumns() form a pair that two of the tables share.
 */
#include "ParserTestSupport.h"

#include <QFile>
#include <QtTest>

using namespace parsers;

namespace {

// Site and currency are separate arguments so that a test can combine number rules and currency
// freely. The ids and the time are fixed values that ownPage expects to find in the records.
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

// Puts the fragment into a page with a single grid item and places extra behind the grid, where
// the paging list goes. Both texts are passed in one arg() call, so a percent sign followed by a
// digit in the first is not taken as a place for the second.
QByteArray gridPage(const QString& inner, const QString& extra = QString())
{
    return QStringLiteral("<html><body><div id='gridItemRoot'><div>%1</div></div>%2</body></html>")
        .arg(inner, extra)
        .toUtf8();
}

} // namespace

// A slot with a "_data" partner runs once for each row of that table. followUp has none and runs
// once.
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
    void todaysLayouts_data();
    void todaysLayouts();
    void fallbacksOffReadAsBefore_data();
    void fallbacksOffReadAsBefore();
    void modernPages_data();
    void modernPages();
};

// Rows pick a record by its index in page order. Rank cannot serve for that, since an item without
// a badge has rank 0.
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
    // The parser does not insist on a well-formed ASIN: a link without the usual product part
    // still yields text, here "/product/B", and the item is kept.
    QTest::newRow("no badge, no price") << 1 << 0u << "/product/B"
                                        << "No badge, no price"
                                        << "" << 0.0 << 0.0f << 0u;
    // An ASIN shorter than ten characters is stored as it is. A price text without digits gives
    // 0.0 and leaves the currency empty.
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
    // Must pass before at(index) is used, because a failed QCOMPARE returns and so keeps a short
    // list from being read past its end.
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
    // Both times are the one ctx.now, so a new record starts with equal creation and update times.
    QCOMPARE(item.update_time, ctx.now);
}

void TestBestsellerParser::followUp()
{
    // there is no depth limit on bestseller lists
    ParseContext ctx = context();
    // 500 pages downloaded against a depth of 1 would be far over a limit if one applied. The next
    // address must be returned all the same.
    ctx.downloadedPages = 500;
    ctx.maxCrawlDepth = 1;
    const auto withNext = parseBestseller(readFile(VORLENT_TEST_DATA "/parsers/bestseller-basic.html"), ctx);
    // The page's link is returned as a full address on ctx.origin. finished is the opposite: it
    // must be false while there is a next page.
    QCOMPARE(withNext.nextUrl, QString("https://shop.test/gp/bestsellers/hi/ref=zg_bs_pg_2?pg=2"));
    QVERIFY(!withNext.finished);
    // On the last page the "next" entry is disabled and has no link. That must end the list with
    // an empty nextUrl and finished set, while the item on the page is still read.
    const auto last = parseBestseller(
        gridPage("<span class='zg-bdg-text'>#1</span>", "<ul><li class='a-disabled a-last'>Next</li></ul>"), ctx);
    QCOMPARE(last.items.size(), 1);
    QVERIFY(last.nextUrl.isEmpty());
    QVERIFY(last.finished);
}

// Each row gives one fragment to gridPage(). Fields the fragment says nothing about must stay 0 or
// empty, which also shows that an item with almost nothing in it is still recorded.
void TestBestsellerParser::rules_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<quint32>("rank");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<quint32>("reviews");
    // The white space and the "#" are dropped before the number is read, so "  #42 " gives 42. A
    // lone "#" gives 0 in the next row.
    QTest::newRow("badge with spaces") << "US"
                                       << "<span class='zg-bdg-text'>  #42 </span>" << 42u << "" << 0.0 << "" << 0u;
    QTest::newRow("badge without number") << "US"
                                          << "<span class='zg-bdg-text'>#</span>" << 0u << "" << 0.0 << "" << 0u;
    // With two product parts in one link the ASIN is taken from the first, so B000000001 is
    // expected and B000000002 is ignored.
    QTest::newRow("first /dp/ wins") << "US"
                                     << "<a tabindex='-1' href='/a/dp/B000000001/dp/B000000002'></a>" << 0u
                                     << "B000000001" << 0.0 << "" << 0u;
    // This link has a good ASIN but lacks the tabindex attribute that the row above has, and
    // nothing may be read from it.
    QTest::newRow("other link not used") << "US"
                                         << "<a href='/dp/B0OTHER001'></a>" << 0u << "" << 0.0 << "" << 0u;
    // A price of zero is treated like no price, so the currency is not set either.
    QTest::newRow("zero price") << "US"
                                << "<span class='p13n-sc-price'>$0.00</span>" << 0u << "" << 0.0 << "" << 0u;
    // On DE the point groups and the comma is the decimal mark: "1.049,99" gives 1049.99. Being
    // the only row with a price, it is also the only one where the context's EUR shows up.
    QTest::newRow("DE price") << "DE"
                              << "<span class='p13n-sc-price'>1.049,99 \xe2\x82\xac</span>" << 0u << "" << 1049.99
                              << "EUR" << 0u;
    // The whole text has to be a number once the grouping is removed. "12 ratings" gives 0 and not
    // 12, while "132,223" in the next row gives 132223.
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
    // A list page without a grid is NoResults, unlike a product page without carousels, which the
    // advertisement parser reports as Ok.
    QTest::newRow("no grid") << QByteArray("<html><body><div id='zg'>nothing</div></body></html>")
                             << PageState::NoResults;
    QTest::newRow("robot check") << readFile(VORLENT_TEST_DATA "/parsers/captcha.html") << PageState::Captcha;
    QTest::newRow("sign-in page") << readFile(VORLENT_TEST_DATA "/parsers/wall-signin-claim.html") << PageState::SignIn;
    QTest::newRow("page not found") << readFile(VORLENT_TEST_DATA "/parsers/wall-not-found.html")
                                    << PageState::NotFound;
    // readFile() also returns empty bytes when it cannot open a file, so an absent test page in
    // the rows above would show up as DocumentFailed.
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
    // None of these states may count as the end of the list: finished stays false even though
    // there is no next address.
    QVERIFY(!parse.finished);
}

// The rows come from the shared helper, so its column names and types must stay in step with the
// three QFETCH lines of decimalCommaScore().
void TestBestsellerParser::decimalCommaScore_data()
{
    addDecimalCommaScoreRows();
}

void TestBestsellerParser::decimalCommaScore()
{
    QFETCH(QString, site);
    QFETCH(QString, stars);
    QFETCH(float, score);
    // Swaps the star text of the first item in the stored page. The search text must match that
    // page exactly; if it did not, nothing would be replaced and each row would see the old score
    // of 4.6.
    const QByteArray page =
        readFile(VORLENT_TEST_DATA "/parsers/bestseller-basic.html").replace("4.6 out of 5 stars", stars.toUtf8());
    const auto parse = parseBestseller(page, context(site, "CUR"));
    QCOMPARE(parse.state, PageState::Ok);
    QCOMPARE(parse.items.first().product_score, score);
}

// The ASIN, price and score belong to the first item of the page. next is the full address
// expected after the page's own link has been put on ctx.origin.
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
    // Ends the row without a failure where the saved pages are not installed. Without it the empty
    // bytes from readFile() would fail the state check.
    if (!QFile::exists(path))
        QSKIP("real pages are not available here");
    QFETCH(QString, site);
    QFETCH(QString, asin);
    QFETCH(double, price);
    QFETCH(QString, next);
    // "CUR" is no real currency code, so finding it in the first record shows that the value came
    // from ctx.currency.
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
        // The index starts at 0 and the badges at 1. The check also shows that the items come in
        // page order and that none is missing.
        QCOMPARE(item.rank, quint32(i + 1));
        QCOMPARE(item.asin.size(), 10);
        QVERIFY(!item.title.isEmpty());
    }
}

namespace {

// Declares the columns for todaysLayouts and modernPages. Row values are matched to columns by
// position, so a change of order here needs the same change in each row, and compareItem() looks
// the columns up by these names.
void addItemColumns()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<quint32>("rank");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("price");
    QTest::addColumn<float>("score");
    QTest::addColumn<quint32>("reviews");
    // the currency the page prints beside the price ("" without a price)
    QTest::addColumn<QString>("currency");
}

// Compares one record with the current row. A failed QCOMPARE is recorded and returns from this
// function only, so the calling test goes on; code after the call must not rely on the comparisons
// having passed.
void compareItem(const ListParse<AS_BESTSELLER_ITEM>& parse)
{
    QCOMPARE(parse.state, PageState::Ok);
    // Guards the at() below: with fewer items than expected the function returns here.
    QCOMPARE(parse.items.size(), fetched<int>("count"));
    const AS_BESTSELLER_ITEM& item = parse.items.at(fetched<int>("index"));
    QCOMPARE(item.rank, fetched<quint32>("rank"));
    QCOMPARE(item.asin, fetched<QString>("asin"));
    QCOMPARE(item.title, fetched<QString>("title"));
    QCOMPARE(item.price, fetched<double>("price"));
    QCOMPARE(item.currency, fetched<QString>("currency"));
    QCOMPARE(item.product_score, fetched<float>("score"));
    QCOMPARE(item.reviews_count, fetched<quint32>("reviews"));
}

} // namespace

void TestBestsellerParser::todaysLayouts_data()
{
    // The columns must exist before the first newRow(), so this call has to stay at the top.
    addItemColumns();
    // the landing page's category cards: the image has no alt, the title is on the line below it
    QTest::newRow("landing card, title cut short") << "bestseller-2025-landing.html" << 3 << 0 << 1u << "B0KITCHEN1"
                                                   << "Electric Kettle 1.7 L, Stainless Steel, Auto Shut-Off and "
                                                      "Boil-Dry Protection"
                                                   << 1024.99 << 4.7f << 12345u << "USD";
    // The item is kept without a price. The score and the rating count are still read, and the
    // currency stays empty because there is no price to go with it.
    QTest::newRow("landing card, title whole, no price")
        << "bestseller-2025-landing.html" << 3 << 1 << 2u << "B0KITCHEN2"
        << "Cotton Tea Towels, Pack of 4" << 0.0 << 3.9f << 87u << "";
    // the rank starts again in the next category; an image alt, where there is one, still wins
    QTest::newRow("landing card, next category") << "bestseller-2025-landing.html" << 3 << 2 << 1u << "B0TOYSGAM1"
                                                 << "Jigsaw Puzzle 1000 Pieces" << 14.0 << 4.5f << 2001u << "USD";
    // an indented grid: the star text starts with white space
    QTest::newRow("indented grid") << "bestseller-2026-grid.html" << 1 << 0 << 1u << "B0ELECTRO1"
                                   << "Wireless Earbuds with Charging Case" << 42.51 << 4.4f << 271471u << "USD";
}

void TestBestsellerParser::todaysLayouts()
{
    QFETCH(QString, file);
    // context() leaves fallbacks at its default. The landing page's cards are only found that way,
    // as fallbacksOffReadAsBefore shows for the same file.
    compareItem(parseBestseller(readFile(QStringLiteral(VORLENT_TEST_DATA "/parsers/") + file), context()));
}

// Expected results with the fallbacks off. The count is the number of items on the page, and the
// score is that of the first one.
void TestBestsellerParser::fallbacksOffReadAsBefore_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<PageState>("state");
    QTest::addColumn<int>("count");
    QTest::addColumn<float>("score");
    QTest::newRow("landing page has no grid") << "bestseller-2025-landing.html" << PageState::NoResults << 0 << 0.0f;
    // The item itself is found, only its score is lost: 0.0 here against 4.4 for the same file in
    // todaysLayouts.
    QTest::newRow("indented star text gives no score") << "bestseller-2026-grid.html" << PageState::Ok << 1 << 0.0f;
    QTest::newRow("older grid") << "bestseller-basic.html" << PageState::Ok << 3 << 4.6f;
}

void TestBestsellerParser::fallbacksOffReadAsBefore()
{
    QFETCH(QString, file);
    QFETCH(PageState, state);
    QFETCH(int, count);
    QFETCH(float, score);
    ParseContext ctx = context();
    ctx.fallbacks = false;
    const QByteArray page = readFile(QStringLiteral(VORLENT_TEST_DATA "/parsers/") + file);
    const auto parse = parseBestseller(page, ctx);
    QCOMPARE(parse.state, state);
    QCOMPARE(parse.items.size(), count);
    // The landing page gives no items, and first() may not be called on an empty list.
    if (count > 0)
        QCOMPARE(parse.items.first().product_score, score);
    // what the first expressions found stays as it is with the fallbacks on
    const auto withFallbacks = parseBestseller(page, context());
    // Only a page that was readable without the fallbacks can be compared. For the landing page
    // the two results are meant to differ, NoResults against three cards.
    if (state == PageState::Ok) {
        QCOMPARE(withFallbacks.items.size(), count);
        QCOMPARE(withFallbacks.nextUrl, parse.nextUrl);
        // The score is left out on purpose of this comparison's scope: the indented grid has 0.0
        // without the fallbacks and 4.4 with them. ASIN, title and price must not change.
        for (int i = 0; i < count; ++i) {
            QCOMPARE(withFallbacks.items.at(i).asin, parse.items.at(i).asin);
            QCOMPARE(withFallbacks.items.at(i).title, parse.items.at(i).title);
            QCOMPARE(withFallbacks.items.at(i).price, parse.items.at(i).price);
        }
    }
}

void TestBestsellerParser::modernPages_data()
{
    addItemColumns();
    // read off the pages by eye: badge, link, title line, price, stars, rating count
    QTest::newRow("us landing 2025, first card")
        << "us-bestseller-2025-main-a.html" << 36 << 0 << 1u << "B0014BYHJE"
        << "Crocs Unisex Adult Classic Clog" << 36.05 << 4.8f << 619778u << "USD";
    // The index counts over the whole page and the rank within a category of six, so index 7 is
    // the second card of the second category: 7 % 6 + 1 = 2.
    QTest::newRow("us landing 2025, title cut short")
        << "us-bestseller-2025-main-a.html" << 36 << 7 << 2u << "B07518RBH2"
        << "ZELUS Weighted Vest, 6lb/8lb/12lb/16lb/20lb/25lb/30lb Weight Vest with Reflective Stripe for Workout, "
           "Strength Training, Running, Fitness, Muscle Building, Weight Loss, Weightlifting"
        << 36.99 << 4.3f << 9202u << "USD";
    QTest::newRow("us landing 2025, automotive #2")
        << "us-bestseller-2025-main-a.html" << 36 << 13 << 2u << "B0C1HJV7BJ"
        << "Drift Car Air Freshener - Wood Air Freshener - Car Odor "
           "Eliminator - Teak Scent Starter Kit"
        << 12.95 << 3.6f << 11249u << "USD";
    // Index 35 is the last of 36 records, which gives 35 % 6 + 1 = 6 for the rank.
    QTest::newRow("us landing 2025, last card") << "us-bestseller-2025-main-a.html" << 36 << 35 << 6u << "B09542G9ZN"
                                                << "Amazon Basics Hypoallergenic 100% Cotton Rounds for Makeup "
                                                   "Removal and Skincare, 100 Count, 1 Pack"
                                                << 3.14 << 4.6f << 39837u << "USD";
    QTest::newRow("us electronics 2026, indented")
        << "us-bestseller-2026-electronics-a.html" << 30 << 0 << 1u << "B08JHCVHTY"
        << "Blink Subscription Plus Plan with monthly auto-renewal" << 42.51 << 4.4f
        << 271471u
        // the page delivers to Poland and prints "PLN 42.51" on .com
        << "PLN";
    // A grid is not always 30 long: this page has 50 items. Its ranks run through, so index 3 has
    // rank 4.
    QTest::newRow("in books 2023") << "in-bestseller-2023-books.html" << 50 << 3 << 4u << "1847941834"
                                   << "Atomic Habits" << 474.0 << 4.6f
                                   << 84651u
                                   // an amazon.in page read as a .com one still says "₹"
                                   << "INR";
}

void TestBestsellerParser::modernPages()
{
    QFETCH(QString, file);
    const QString path = QStringLiteral(VORLENT_FIXTURES "/../modern/bestseller/") + file;
    if (!QFile::exists(path))
        QSKIP("real pages are not available here");
    const QByteArray page = readFile(path);
    // Each page is read as US with USD, whatever storefront it was saved from. An expected PLN or
    // INR can therefore only come from the page's own text. ctx is not const because the fallbacks
    // are switched off further down.
    ParseContext ctx = context(QStringLiteral("US"), QStringLiteral("USD"));
    const auto parse = parseBestseller(page, ctx);
    compareItem(parse);
    // Four rows use this file, so the whole-page checks run for each of them. The other pages are
    // grids and would not fit the rule of six.
    if (file == QLatin1String("us-bestseller-2025-main-a.html")) {
        // six categories of six cards, each ranked 1 to 6, and no further page
        for (int i = 0; i < parse.items.size(); ++i) {
            // The remainder starts the rank again after each sixth card: index 5 gives 6 and index
            // 6 gives 1.
            QCOMPARE(parse.items.at(i).rank, quint32(i % 6 + 1));
            QCOMPARE(parse.items.at(i).asin.size(), 10);
            QVERIFY(!parse.items.at(i).title.isEmpty());
            QVERIFY(parse.items.at(i).price > 0);
        }
        QVERIFY(parse.finished);
        // Parses the same bytes once more with the fallbacks off. The page must then count as
        // having no results, which shows that all 36 cards come from the fallbacks.
        ctx.fallbacks = false;
        QCOMPARE(parseBestseller(page, ctx).state, PageState::NoResults);
    }
}

// Supplies this program's own main() without a GUI application, so it cannot be linked together
// with another test that has one. The moc output is included last, after the class it refers to.
QTEST_GUILESS_MAIN(TestBestsellerParser)
#include "TestBestsellerParser.moc"

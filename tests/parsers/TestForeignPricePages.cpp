// Every parser's rows carry the currency their page prints and its delivery line: pages of our
// own for each parser and storefront, and the saved real pages, whose every price must carry the
// page's currency.

#include "ParserTestSupport.h"
#include "SavedPage.h"
#include "sites/Sites.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace parsers;

namespace {

// Feeds pages through the search, bestseller, product and advertisement parsers and checks the
// currency, price and delivery line of the rows that come out. Three tests read pages with known
// prices, under a context built for a chosen storefront. The last one walks the saved real pages
// and compares the currency of each priced row with the one expected for its page. That
// expectation is the storefront's currency except for a few files listed by name, so saving
// another page priced in a foreign currency means extending that list too.
ParseContext contextFor(const QString& site)
{
    ParseContext ctx;
    ctx.taskId = 5;
    ctx.requestId = 6;
    ctx.task.task_id = 5;
    ctx.task.site = site;
    ctx.task.start_url = QStringLiteral("https://shop.test/dp/B0BASE0001");
    ctx.origin = QStringLiteral("https://shop.test");
    ctx.currency = Sites().currencyOf(site);
    // A fixed time keeps the parsers' input the same on each run.
    ctx.now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    return ctx;
}

QByteArray ownPage(const char* name)
{
    // The macro has to expand to a string literal, because it is joined with "/parsers/" at
    // compile time inside QStringLiteral.
    return readFile(QStringLiteral(VORLENT_TEST_DATA "/parsers/") + QLatin1String(name));
}

// The saved real pages of the kinds that carry prices, below the three fixture folders.
QStringList realPages()
{
    QStringList paths;
    // The roots are siblings of the fixtures folder, hence the "/../". A folder that does not
    // exist gives an empty entry list, so a checkout without the pages ends up with an empty
    // result, which the caller turns into a skip.
    for (const char* root : {"pages", "modern", "modern2"}) {
        const QDir dir(QStringLiteral(VORLENT_FIXTURES "/../") + QLatin1String(root));
        for (const char* kind : {"search", "bestseller", "product"}) {
            const QDir folder(dir.filePath(QLatin1String(kind)));
            for (const QString& file : folder.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name))
                paths << folder.filePath(file);
        }
    }
    return paths;
}

// Pages whose prices are not in their storefront's currency, as a person reads them.
QString currencyShownOn(const QString& file, const QString& site)
{
    if (file == QLatin1String("us-search-2026-shape-of-you.html"))
        return QStringLiteral("INR"); // "INR 1,218.34", delivering to India
    if (file == QLatin1String("us-bestseller-2026-electronics-a.html"))
        return QStringLiteral("PLN"); // "PLN 42.51", delivering to Poland
    if (file == QLatin1String("us-bestseller-2026-main-zh.html"))
        return QStringLiteral("HKD"); // "HKD 93.81", delivering to Hong Kong
    // Files not named above are expected to show their storefront's own currency, whatever their
    // delivery line says.
    return Sites::storefrontCurrency(site);
}

} // namespace

class TestForeignPricePages : public QObject
{
    Q_OBJECT

private slots:
    void searchPage_data();
    void searchPage();
    void bestsellerPage();
    void productAndCarouselPage();
    void everyRealPriceCarriesThePagesCurrency();
};

void TestForeignPricePages::searchPage_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<double>("price");
    // All the rows read the same page, which holds six results, and differ in the storefront it is
    // parsed for. The INR result must come out as 1218.34 under both US and DE, and the dollar
    // result as USD under JP, so neither the number nor a foreign currency may bend to the
    // storefront.
    QTest::newRow(".com, $") << "US"
                             << "B0CURUSD01"
                             << "USD" << 1299.0;
    QTest::newRow(".com, INR") << "US"
                               << "B0CURINR01"
                               << "INR" << 1218.34;
    QTest::newRow(".com, XOF") << "US"
                               << "B0CURXOF01"
                               << "XOF" << 6765.0;
    QTest::newRow(".com, €") << "US"
                             << "B0CUREUR01"
                             << "EUR" << 12.99;
    QTest::newRow(".com, ￥") << "US"
                              << "B0CURJPY01"
                              << "JPY" << 24800.0;
    QTest::newRow(".co.jp, TWD") << "JP"
                                 << "B0CURTWD01"
                                 << "TWD" << 1234.0;
    QTest::newRow(".co.jp, ￥") << "JP"
                                << "B0CURJPY01"
                                << "JPY" << 24800.0;
    QTest::newRow(".co.jp, $") << "JP"
                               << "B0CURUSD01"
                               << "USD" << 1299.0;
    QTest::newRow(".de, €") << "DE"
                            << "B0CUREUR01"
                            << "EUR" << 12.99;
    QTest::newRow(".de, INR") << "DE"
                              << "B0CURINR01"
                              << "INR" << 1218.34;
}

void TestForeignPricePages::searchPage()
{
    QFETCH(QString, site);
    QFETCH(QString, asin);
    QFETCH(QString, currency);
    QFETCH(double, price);
    const auto parse = parseSearch(ownPage("search-foreign-currency.html"), contextFor(site));
    QCOMPARE(parse.state, PageState::Ok);
    QCOMPARE(parse.items.size(), 6);
    QCOMPARE(parse.delivery, QStringLiteral("Deliver to Senegal"));
    QVERIFY(parse.deliveryAbroad);
    // The delivery line is checked on each result up to the wanted one. Finding that ASIN ends the
    // test with a return, so reaching the end of the loop means it was missing, and that must fail
    // rather than pass unnoticed.
    for (const AS_SEARCH_ITEM& item : parse.items) {
        QCOMPARE(item.delivery_place, QStringLiteral("Deliver to Senegal"));
        if (item.asin != asin)
            continue;
        QCOMPARE(item.currency, currency);
        QCOMPARE(item.price, price);
        return;
    }
    QFAIL("the result is not on the page");
}

void TestForeignPricePages::bestsellerPage()
{
    const auto parse = parseBestseller(ownPage("bestseller-foreign-currency.html"), contextFor(QStringLiteral("US")));
    QCOMPARE(parse.state, PageState::Ok);
    QCOMPARE(parse.items.size(), 2);
    QCOMPARE(parse.items.at(0).currency, QStringLiteral("XOF"));
    QCOMPARE(parse.items.at(0).price, 6765.0);
    QCOMPARE(parse.items.at(1).currency, QStringLiteral("XOF"));
    QCOMPARE(parse.items.at(1).price, 12030.0);
    QCOMPARE(parse.items.at(1).delivery_place, QStringLiteral("Deliver to Senegal"));
    QVERIFY(parse.deliveryAbroad);
}

void TestForeignPricePages::productAndCarouselPage()
{
    const QByteArray page = ownPage("product-foreign-currency.html");
    // The same bytes and the same JP context go to both parsers below, so the product and its
    // carousel are judged on one page.
    const ParseContext ctx = contextFor(QStringLiteral("JP"));
    const auto product = parseProduct(page, ctx);
    QCOMPARE(product.state, PageState::Ok);
    QCOMPARE(product.items.size(), 1);
    const AS_PRODUCT_ITEM& item = product.items.first();
    QCOMPARE(item.price, 1234.0);
    // The item has a single currency field, so TWD has to hold for the price and the list price
    // alike.
    QCOMPARE(item.list_price, 1500.0);
    QCOMPARE(item.currency, QStringLiteral("TWD"));
    QCOMPARE(item.delivery_place, QStringLiteral("お届け先: 台湾"));
    QVERIFY(product.deliveryAbroad);

    const auto ads = parseAdvertisement(page, ctx);
    // The two ads carry different currencies, so the code belongs to each ad's own price and
    // cannot be taken once for the whole carousel. The size check also guards the at(1) calls.
    QCOMPARE(ads.items.size(), 2);
    QCOMPARE(ads.items.at(0).currency, QStringLiteral("TWD"));
    QCOMPARE(ads.items.at(0).price, 300.0);
    // the storefront's own yen beside it keeps the storefront's code
    QCOMPARE(ads.items.at(1).currency, QStringLiteral("JPY"));
    QCOMPARE(ads.items.at(1).price, 2480.0);
    QCOMPARE(ads.items.at(1).delivery_place, QStringLiteral("お届け先: 台湾"));
}

void TestForeignPricePages::everyRealPriceCarriesThePagesCurrency()
{
    const QStringList paths = realPages();
    if (paths.isEmpty())
        QSKIP("real pages are not available here");
    QStringList faults;
    int priced = 0;
    for (const QString& path : paths) {
        const QString file = QFileInfo(path).fileName();
        const QString site = savedpage::siteOf(file);
        const QString kind = QFileInfo(path).dir().dirName();
        const QByteArray page = readFile(path);
        const ParseContext ctx = contextFor(site);
        const QString shown = currencyShownOn(file, site);
        // Faults are collected instead of compared on the spot: one run then reports mismatches
        // from many pages, and a QCOMPARE in here would return only from the lambda, letting the
        // test go on. A price of zero or less counts as no price, so its currency is not judged.
        auto check = [&](const QString& reader, const QString& currency, double price) {
            if (price <= 0)
                return;
            ++priced;
            if (currency != shown)
                faults << QStringLiteral("%1 (%2): %3 %4, the page shows %5")
                              .arg(file, reader, currency)
                              .arg(price)
                              .arg(shown);
        };
        if (kind == QLatin1String("search")) {
            // The loop binds straight to a member of the returned parse, which keeps the whole
            // temporary alive until the loop ends. Going through a function that returns a
            // reference would not give that guarantee before C++23.
            for (const AS_SEARCH_ITEM& item : parseSearch(page, ctx).items)
                check(kind, item.currency, item.price);
        } else if (kind == QLatin1String("bestseller")) {
            for (const AS_BESTSELLER_ITEM& item : parseBestseller(page, ctx).items)
                check(kind, item.currency, item.price);
        } else {
            // Taking the larger price keeps a product with only a list price in the check: 0 and
            // 1500 give 1500, where the price alone would be skipped.
            for (const AS_PRODUCT_ITEM& item : parseProduct(page, ctx).items)
                check(kind, item.currency, qMax(item.price, item.list_price));
            // Product pages are read a second time for their ads, which are held to the same page
            // currency as the product.
            for (const AS_ADVERTISEMENT_ITEM& item : parseAdvertisement(page, ctx).items)
                check(QStringLiteral("advertisement"), item.currency, item.price);
        }
    }
    // Without a minimum, parsers that found no prices at all would leave the fault list empty and
    // the test would pass having compared nothing.
    QVERIFY(priced > 1000);
    // Only the first 20 faults are printed, though a single one is enough to fail.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join('\n')));
}

// The guiless main creates a QCoreApplication, so the test needs no display. The moc include after
// it is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestForeignPricePages)
#include "TestForeignPricePages.moc"

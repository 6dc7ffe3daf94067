// The currency a page prints beside its prices and the place it delivers to: the symbol table,
// the price texts of every storefront, the header's delivery line in its forms, pages of our own
// for each parser, and the saved real pages, whose every price must carry the page's currency.

#include "ParserTestSupport.h"
#include "SavedPage.h"
#include "parsers/DeliveryLine.h"
#include "parsers/PageCurrency.h"
#include "parsers/Toolkit.h"
#include "sites/Currencies.h"
#include "sites/Sites.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace parsers;

namespace {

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
    ctx.now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    return ctx;
}

QByteArray ownPage(const char* name)
{
    return readFile(QStringLiteral(VORLENT_TEST_DATA "/parsers/") + QLatin1String(name));
}

// A header of the storefronts' shape around the two lines (and the kind of place, when given).
QByteArray header(const QString& first, const QString& second, const QString& kind)
{
    QString html = QStringLiteral("<html><body><div id=\"glow-ingress-block\">"
                                  "<span class=\"nav-line-1\" id=\"glow-ingress-line1\">%1</span>"
                                  "<span class=\"nav-line-2\" id=\"glow-ingress-line2\">%2</span></div>")
                       .arg(first, second);
    if (!kind.isEmpty())
        html += QStringLiteral("<input id=\"glowDestinationType\" type=\"hidden\" value=\"%1\">").arg(kind);
    return (html + QStringLiteral("<p>page</p></body></html>")).toUtf8();
}

// The saved real pages of the kinds that carry prices, below the three fixture folders.
QStringList realPages()
{
    QStringList paths;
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
    return Sites::storefrontCurrency(site);
}

} // namespace

class TestPageCurrency : public QObject
{
    Q_OBJECT

private slots:
    void marks_data();
    void marks();
    void priceTexts_data();
    void priceTexts();
    void deliveryLines_data();
    void deliveryLines();
    void searchPage_data();
    void searchPage();
    void bestsellerPage();
    void productAndCarouselPage();
    void everyRealPriceCarriesThePagesCurrency();
    void realDeliveryLines_data();
    void realDeliveryLines();
};

void TestPageCurrency::marks_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("code");
    QTest::newRow("a code as printed") << "XOF"
                                       << "US"
                                       << "XOF";
    QTest::newRow("a code in small letters is none") << "xof"
                                                     << "US"
                                                     << "";
    QTest::newRow("three letters that are no code") << "ABC"
                                                    << "US"
                                                    << "";
    QTest::newRow("$ on .com") << "$"
                               << "US"
                               << "USD";
    QTest::newRow("$ on .ca") << "$"
                              << "CA"
                              << "CAD";
    QTest::newRow("$ on .com.mx") << "$"
                                  << "MX"
                                  << "MXN";
    QTest::newRow("$ on .de") << "$"
                              << "DE"
                              << "USD";
    QTest::newRow("$ on no known storefront") << "$"
                                              << ""
                                              << "";
    QTest::newRow("US$ on .ca") << "US$"
                                << "CA"
                                << "USD";
    QTest::newRow("€") << "€"
                       << "DE"
                       << "EUR";
    QTest::newRow("₹ on .com") << "₹"
                               << "US"
                               << "INR";
    QTest::newRow("R$ on .com") << "R$"
                                << "US"
                                << "BRL";
    QTest::newRow("NT$ on .co.jp") << "NT$"
                                   << "JP"
                                   << "TWD";
    QTest::newRow("¥ on .cn") << "¥"
                              << "CN"
                              << "CNY";
    QTest::newRow("￥ on .co.jp") << "￥"
                                  << "JP"
                                  << "JPY";
    QTest::newRow("¥ on .com") << "¥"
                               << "US"
                               << "JPY";
    QTest::newRow("kr on .se") << "kr"
                               << "SE"
                               << "SEK";
    QTest::newRow("zł") << "zł"
                        << "PL"
                        << "PLN";
    QTest::newRow("a label") << "List:"
                             << "US"
                             << "";
}

void TestPageCurrency::marks()
{
    QFETCH(QString, mark);
    QFETCH(QString, site);
    QFETCH(QString, code);
    QCOMPARE(currencies::codeOfMark(mark, site), code);
}

void TestPageCurrency::priceTexts_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("foreign");
    QTest::addColumn<double>("price");
    QTest::newRow("$ on .com is the storefront's") << "US"
                                                   << "$1,299.00"
                                                   << "" << 1299.0;
    QTest::newRow("XOF on .com") << "US"
                                 << "XOF 6,765"
                                 << "XOF" << 6765.0;
    QTest::newRow("INR on .com") << "US"
                                 << "INR 1,218.34"
                                 << "INR" << 1218.34;
    QTest::newRow("a list price label first") << "US"
                                              << "List: INR 3,635.02"
                                              << "INR" << 3635.02;
    QTest::newRow("HKD with a no-break space") << "US" << QStringLiteral("HKD\u00a093.81") << "HKD" << 93.81;
    QTest::newRow("EUR in its own separators on .com") << "US"
                                                       << "EUR 1.234,56"
                                                       << "EUR" << 1234.56;
    QTest::newRow("EUR with a decimal comma on .com") << "US"
                                                      << "EUR 12,99"
                                                      << "EUR" << 12.99;
    QTest::newRow("R$ on .com") << "US"
                                << "R$ 1.299,00"
                                << "BRL" << 1299.0;
    QTest::newRow("Rs. on .com") << "US"
                                 << "Rs. 1,218"
                                 << "INR" << 1218.0;
    QTest::newRow("JPY on .com: three digits group") << "US"
                                                     << "JPY 1,234"
                                                     << "JPY" << 1234.0;
    QTest::newRow("KWD on .com: three decimals") << "US"
                                                 << "KWD 1.234"
                                                 << "KWD" << 1.234;
    QTest::newRow("KWD on .de: the dot groups") << "DE"
                                                << "KWD 1.234"
                                                << "KWD" << 1234.0;
    QTest::newRow("TWD on .co.jp") << "JP"
                                   << "TWD 1,234"
                                   << "TWD" << 1234.0;
    QTest::newRow("￥ on .co.jp is the storefront's") << "JP"
                                                      << "￥24,800"
                                                      << "" << 24800.0;
    QTest::newRow("€ on .de is the storefront's") << "DE" << QStringLiteral("12,99\u00a0€") << "" << 12.99;
    QTest::newRow("USD in .de's separators") << "DE"
                                             << "USD 12,99"
                                             << "USD" << 12.99;
    QTest::newRow("$ on .de in its own") << "DE"
                                         << "$12.99"
                                         << "USD" << 12.99;
    QTest::newRow("$ after the number on .de") << "DE"
                                               << "1.234,56 $"
                                               << "USD" << 1234.56;
    QTest::newRow("US$ with a grouping space on .fr")
        << "FR" << QStringLiteral("1\u202f234,56 US$") << "USD" << 1234.56;
    QTest::newRow("$ on .com.mx is the storefront's") << "MX"
                                                      << "$1,299.00"
                                                      << "" << 1299.0;
    QTest::newRow("US$ on .ca") << "CA"
                                << "US$12.99"
                                << "USD" << 12.99;
    QTest::newRow("no price") << "US"
                              << "no price"
                              << "" << 0.0;
}

void TestPageCurrency::priceTexts()
{
    QFETCH(QString, site);
    QFETCH(QString, text);
    QFETCH(QString, foreign);
    QFETCH(double, price);
    QCOMPARE(foreignCurrency(text, site), foreign);
    double read = 0;
    extractPrice(simplified(commasRemoved(priceTextIn(text, site, foreign))), read);
    QCOMPARE(read, price);
}

void TestPageCurrency::deliveryLines_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("abroad");
    QTest::newRow("a country, older header")
        << "US" << header("Deliver to", "Senegal", "") << "Deliver to Senegal" << true;
    QTest::newRow("a country the page says is one")
        << "US" << header("Deliver to", "Czech Republic", "COUNTRY") << "Deliver to Czech Republic" << true;
    QTest::newRow("a ZIP code typed in") << "US"
                                         << header("Deliver to", QStringLiteral("New York 10001\u200c"),
                                                   "LOCATION_INPUT")
                                         << "Deliver to New York 10001" << false;
    QTest::newRow("today's header, the button dropped")
        << "US" << header("Delivering to New York 10001", "Update location", "IP2LOCATION")
        << "Delivering to New York 10001" << false;
    QTest::newRow("today's header in Spanish")
        << "MX" << header("Entrega en Ciudad Ju... 32575", QStringLiteral("Actualizar ubicación"), "IP2LOCATION")
        << "Entrega en Ciudad Ju... 32575" << false;
    QTest::newRow("a city without postcode")
        << "AE" << header("Delivering to Dubai", "Update location", "") << "Delivering to Dubai" << false;
    QTest::newRow("an address, older header")
        << "AE" << header("Deliver to", "Um..., Al R...", "") << "Deliver to Um..., Al R..." << false;
    QTest::newRow("an account holder's address")
        << "US" << header("Deliver to Taonga", QStringLiteral("Canton 13617\u200c"), "DEFAULT_ADDRESS")
        << "Deliver to Taonga Canton 13617" << false;
    QTest::newRow("the storefront's own country")
        << "GB" << header("Deliver to", "United Kingdom", "") << "Deliver to United Kingdom" << false;
    QTest::newRow("a country cut short") << "DE" << header("Liefern nach", "Vereinigte Staate...", "")
                                         << "Liefern nach Vereinigte Staate..." << true;
    QTest::newRow("a greeting shows no place") << "IN" << header("Hello", "Select your address", "") << "" << false;
    QTest::newRow("no header") << "US" << QByteArray("<html><body><p>page</p></body></html>") << "" << false;
}

void TestPageCurrency::deliveryLines()
{
    QFETCH(QString, site);
    QFETCH(QByteArray, page);
    QFETCH(QString, line);
    QFETCH(bool, abroad);
    const HtmlDocument doc(page);
    const DeliveryLine read = deliveryLine(doc, site);
    QCOMPARE(read.text, line);
    QCOMPARE(read.abroad, abroad);
}

void TestPageCurrency::searchPage_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<double>("price");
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

void TestPageCurrency::searchPage()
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

void TestPageCurrency::bestsellerPage()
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

void TestPageCurrency::productAndCarouselPage()
{
    const QByteArray page = ownPage("product-foreign-currency.html");
    const ParseContext ctx = contextFor(QStringLiteral("JP"));
    const auto product = parseProduct(page, ctx);
    QCOMPARE(product.state, PageState::Ok);
    QCOMPARE(product.items.size(), 1);
    const AS_PRODUCT_ITEM& item = product.items.first();
    QCOMPARE(item.price, 1234.0);
    QCOMPARE(item.list_price, 1500.0);
    QCOMPARE(item.currency, QStringLiteral("TWD"));
    QCOMPARE(item.delivery_place, QStringLiteral("お届け先: 台湾"));
    QVERIFY(product.deliveryAbroad);

    const auto ads = parseAdvertisement(page, ctx);
    QCOMPARE(ads.items.size(), 2);
    QCOMPARE(ads.items.at(0).currency, QStringLiteral("TWD"));
    QCOMPARE(ads.items.at(0).price, 300.0);
    // the storefront's own yen beside it keeps the storefront's code
    QCOMPARE(ads.items.at(1).currency, QStringLiteral("JPY"));
    QCOMPARE(ads.items.at(1).price, 2480.0);
    QCOMPARE(ads.items.at(1).delivery_place, QStringLiteral("お届け先: 台湾"));
}

void TestPageCurrency::everyRealPriceCarriesThePagesCurrency()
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
            for (const AS_SEARCH_ITEM& item : parseSearch(page, ctx).items)
                check(kind, item.currency, item.price);
        } else if (kind == QLatin1String("bestseller")) {
            for (const AS_BESTSELLER_ITEM& item : parseBestseller(page, ctx).items)
                check(kind, item.currency, item.price);
        } else {
            for (const AS_PRODUCT_ITEM& item : parseProduct(page, ctx).items)
                check(kind, item.currency, qMax(item.price, item.list_price));
            for (const AS_ADVERTISEMENT_ITEM& item : parseAdvertisement(page, ctx).items)
                check(QStringLiteral("advertisement"), item.currency, item.price);
        }
    }
    QVERIFY(priced > 1000);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join('\n')));
}

void TestPageCurrency::realDeliveryLines_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("abroad");
    const QString root = QStringLiteral(VORLENT_FIXTURES "/../");
    QTest::newRow("us search, a country") << root + "modern/search/us-search-2025-laptop.html"
                                          << "Deliver to Pakistan" << true;
    QTest::newRow("us search, INR prices") << root + "modern/search/us-search-2026-shape-of-you.html"
                                           << "Deliver to India" << true;
    QTest::newRow("in product, today's header") << root + "modern/product/in-product-2025-pasta-sauce.html"
                                                << "Delivering to Mumbai 400001" << false;
    QTest::newRow("us product, a ZIP code") << root + "modern2/product/us-product-2026-instant-pot-b.html"
                                            << "Deliver to New York 10001" << false;
    QTest::newRow("de product, a country") << root + "modern2/product/de-product-2022-old-spice.html"
                                           << "Liefern nach Indien" << true;
    QTest::newRow("mx product") << root + "modern/product/mx-product-2026-work-boots.html"
                                << "Entrega en Ciudad Ju... 32575" << false;
    QTest::newRow("us bestseller in HKD")
        << root + "modern2/bestseller/us-bestseller-2026-main-zh.html" << QStringLiteral("配送至: 香港") << true;
    QTest::newRow("in bestseller, no place") << root + "modern/bestseller/in-bestseller-2023-books.html"
                                             << "" << false;
    QTest::newRow("it reviews, older header") << root + "pages/reviews/it-reviews-2019-B07747FR44.html"
                                              << "Il tuo indirizzo di consegna: Trento 38121" << false;
}

void TestPageCurrency::realDeliveryLines()
{
    QFETCH(QString, path);
    QFETCH(QString, line);
    QFETCH(bool, abroad);
    if (!QFile::exists(path))
        QSKIP("real pages are not available here");
    const HtmlDocument doc(readFile(path));
    const DeliveryLine read = deliveryLine(doc, savedpage::siteOf(path));
    QCOMPARE(read.text, line);
    QCOMPARE(read.abroad, abroad);
}

QTEST_GUILESS_MAIN(TestPageCurrency)
#include "TestPageCurrency.moc"

// The currency a page prints beside its prices and the place it delivers to: the symbol table,
// the price texts of every storefront, and the header's delivery line in its forms, on pages of
// our own and on saved real pages.

#include "ParserTestSupport.h"
#include "SavedPage.h"
#include "parsers/DeliveryLine.h"
#include "parsers/PageCurrency.h"
#include "parsers/Toolkit.h"
#include "sites/Currencies.h"

#include <QtTest>

using namespace parsers;

namespace {

// A header of the storefronts' shape around the two lines (and the kind of place, when given).
QByteArray header(const QString& first, const QString& second, const QString& kind)
{
    // Passing both texts to one arg() call fills the places in a single pass, so a percent sign
    // and digit in the first text would not be replaced by the second.
    QString html = QStringLiteral("<html><body><div id=\"glow-ingress-block\">"
                                  "<span class=\"nav-line-1\" id=\"glow-ingress-line1\">%1</span>"
                                  "<span class=\"nav-line-2\" id=\"glow-ingress-line2\">%2</span></div>")
                       .arg(first, second);
    // An empty kind leaves the whole input out, so those rows stand for pages that do not name the
    // kind of place.
    if (!kind.isEmpty())
        html += QStringLiteral("<input id=\"glowDestinationType\" type=\"hidden\" value=\"%1\">").arg(kind);
    return (html + QStringLiteral("<p>page</p></body></html>")).toUtf8();
}

} // namespace

// Each _data slot fills the table for the slot named without the suffix. Column names and types
// must match the QFETCH lines there, and no members are kept, so every row stands by itself.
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
    // Codes are matched by case: XOF is one, xof is not.
    QTest::newRow("a code in small letters is none") << "xof"
                                                     << "US"
                                                     << "";
    // Three capitals are not enough; the code must be a known one.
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
    // The storefront decides what a bare dollar sign means: CAD on CA and MXN on MX. On DE, whose
    // own currency is the euro, it falls back to USD.
    QTest::newRow("$ on .de") << "$"
                              << "DE"
                              << "USD";
    // Without a known storefront the sign stays undecided, and no code is given in place of a
    // guess.
    QTest::newRow("$ on no known storefront") << "$"
                                              << ""
                                              << "";
    // The longer mark names its own currency, so the storefront does not override it: on CA a bare
    // $ gives CAD, but US$ gives USD.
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
    // This is the full-width yen sign, a different character from the ¥ in the rows around it, so
    // it needs its own match.
    QTest::newRow("￥ on .co.jp") << "￥"
                                  << "JP"
                                  << "JPY";
    // The yen sign means CNY on CN but JPY on a storefront that uses neither currency.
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

// The foreign column is empty when the price is in the storefront's own currency or when there is
// no price; otherwise it holds the code of the printed currency.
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
    // The label must be passed over before the code is looked for, and its colon must not end up
    // in the number.
    QTest::newRow("a list price label first") << "US"
                                              << "List: INR 3,635.02"
                                              << "INR" << 3635.02;
    // A no-break space stands between code and number here and must separate them as a plain space
    // does.
    QTest::newRow("HKD with a no-break space") << "US" << QStringLiteral("HKD\u00a093.81") << "HKD" << 93.81;
    // The storefront itself writes 1,299.00, but here the dot groups and the comma is the decimal
    // mark, giving 1234.56. The separators have to be judged from the text as well as the site.
    QTest::newRow("EUR in its own separators on .com") << "US"
                                                       << "EUR 1.234,56"
                                                       << "EUR" << 1234.56;
    // Two digits after the comma make it a decimal mark. Taken as grouping, it would turn 12.99
    // into 1299.
    QTest::newRow("EUR with a decimal comma on .com") << "US"
                                                      << "EUR 12,99"
                                                      << "EUR" << 12.99;
    QTest::newRow("R$ on .com") << "US"
                                << "R$ 1.299,00"
                                << "BRL" << 1299.0;
    QTest::newRow("Rs. on .com") << "US"
                                 << "Rs. 1,218"
                                 << "INR" << 1218.0;
    // Three digits after the comma make it a grouping mark, so this is 1234 and not 1.234.
    QTest::newRow("JPY on .com: three digits group") << "US"
                                                     << "JPY 1,234"
                                                     << "JPY" << 1234.0;
    // The dinar has three decimals, so three digits after a dot do not prove grouping. The
    // storefront settles it: this text is 1.234 here and 1234 on DE in the next row.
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
    // On DE a dot would normally group, but with two digits after it, it can only be the decimal
    // mark. The row above reads the same amount from a comma.
    QTest::newRow("$ on .de in its own") << "DE"
                                         << "$12.99"
                                         << "USD" << 12.99;
    // The mark may also follow the number, and the currency must be found there too.
    QTest::newRow("$ after the number on .de") << "DE"
                                               << "1.234,56 $"
                                               << "USD" << 1234.56;
    // A narrow no-break space groups the thousands and a plain space ends the number. The first
    // has to be dropped and the second must not pull the mark into the digits.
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
    // Starting at zero gives the "no price" row a defined value to compare with.
    double read = 0;
    // Only priceTextIn is given the site and the currency, so the meaning of dots and commas has
    // to be settled there; the later steps see nothing but text. It receives the expected code,
    // which the comparison above has just shown to equal the one read.
    extractPrice(simplified(commasRemoved(priceTextIn(text, site, foreign))), read);
    // For doubles QCOMPARE allows a tiny relative difference, so amounts such as 1218.34 need not
    // match to the last bit.
    QCOMPARE(read, price);
}

// The line column is the shown text, and abroad is true only when the place is a country other
// than the storefront's own.
void TestPageCurrency::deliveryLines_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("abroad");
    // The page does not name the kind of place here, so the country has to be known by its name.
    QTest::newRow("a country, older header")
        << "US" << header("Deliver to", "Senegal", "") << "Deliver to Senegal" << true;
    QTest::newRow("a country the page says is one")
        << "US" << header("Deliver to", "Czech Republic", "COUNTRY") << "Deliver to Czech Republic" << true;
    // The place ends in an invisible zero-width character, which must not reach the delivery line.
    QTest::newRow("a ZIP code typed in") << "US"
                                         << header("Deliver to", QStringLiteral("New York 10001\u200c"),
                                                   "LOCATION_INPUT")
                                         << "Deliver to New York 10001" << false;
    // In this form the first span holds the whole line and the second is only a button. Joining
    // both, as the older header needs, would add "Update location" to the place.
    QTest::newRow("today's header, the button dropped")
        << "US" << header("Delivering to New York 10001", "Update location", "IP2LOCATION")
        << "Delivering to New York 10001" << false;
    QTest::newRow("today's header in Spanish")
        << "MX" << header("Entrega en Ciudad Ju... 32575", QStringLiteral("Actualizar ubicación"), "IP2LOCATION")
        << "Entrega en Ciudad Ju... 32575" << false;
    // Neither a postcode nor a kind is given, yet a city is not a country: a missing postcode
    // alone must not count as abroad.
    QTest::newRow("a city without postcode")
        << "AE" << header("Delivering to Dubai", "Update location", "") << "Delivering to Dubai" << false;
    QTest::newRow("an address, older header")
        << "AE" << header("Deliver to", "Um..., Al R...", "") << "Deliver to Um..., Al R..." << false;
    // Here the second span is part of the address, not a button, so both are kept although the
    // first already holds more than the greeting words.
    QTest::newRow("an account holder's address")
        << "US" << header("Deliver to Taonga", QStringLiteral("Canton 13617\u200c"), "DEFAULT_ADDRESS")
        << "Deliver to Taonga Canton 13617" << false;
    // A country name alone is not enough for abroad; it must differ from the storefront's own.
    QTest::newRow("the storefront's own country")
        << "GB" << header("Deliver to", "United Kingdom", "") << "Deliver to United Kingdom" << false;
    // The name is cut off and in German but must still be recognised as a country, unlike the
    // shortened address parts in the AE row above.
    QTest::newRow("a country cut short") << "DE" << header("Liefern nach", "Vereinigte Staate...", "")
                                         << "Liefern nach Vereinigte Staate..." << true;
    // Both spans have text, but neither names a place, so the line must be empty and not repeat
    // the greeting.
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

void TestPageCurrency::realDeliveryLines_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("abroad");
    // The saved pages lie in folders beside the fixtures folder, hence the step up.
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
    // A US page can be shown in Chinese, so the language of a country name cannot be taken from
    // the storefront.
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
    // The check runs once per row, so a missing page skips its own row and the others still run.
    if (!QFile::exists(path))
        QSKIP("real pages are not available here");
    const HtmlDocument doc(readFile(path));
    // The table has no site column. The storefront is worked out from the path, so renaming or
    // moving a saved page can change the result.
    const DeliveryLine read = deliveryLine(doc, savedpage::siteOf(path));
    QCOMPARE(read.text, line);
    QCOMPARE(read.abroad, abroad);
}

// Runs the tests with a core application only, so no display is needed. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestPageCurrency)
#include "TestPageCurrency.moc"

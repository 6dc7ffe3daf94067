/*
 * Checks the parser toolkit from the bottom up: text, number and price helpers first, then XPath
 * templates, then the HTML document with its query results, page states, depth limit and attribute
 * cap. Most tests come in pairs: Qt Test calls the function ending in _data to fill a table, then
 * runs the test of the same name once per row, and the test reads the row's columns by name. Pages
 * are built in memory, except in the last test, which reads saved pages and skips when there are
 * none. The tests share no state, so one can run alone or in another order.
 */
#include "ParserTestSupport.h"
#include "parsers/Toolkit.h"

#include <QtTest>

using namespace parsers;

// Qt Test finds its tests among the private slots, so a function declared outside that section
// compiles but does not run. A _data slot is matched to its test by name alone, so the two have to
// be renamed together.
class TestToolkit : public QObject
{
    Q_OBJECT

private slots:
    void textRules_data();
    void textRules();
    void splitParts_data();
    void splitParts();
    void unsignedNumbers_data();
    void unsignedNumbers();
    void decimalNumbers_data();
    void decimalNumbers();
    void extractPrices_data();
    void extractPrices();
    void decimalCommaPrices_data();
    void decimalCommaPrices();
    void fillTemplates_data();
    void fillTemplates();
    void filledTemplateSelectsExactly();
    void documentStopsAtNul();
    void documentIsReadAsUtf8();
    void documentFailures_data();
    void documentFailures();
    void firstNodeTextKinds();
    void invalidExpressionGivesNoResult();
    void relativeEvaluation();
    void captcha_data();
    void captcha();
    void listStates_data();
    void listStates();
    void deepPages_data();
    void deepPages();
    void attributesCapped_data();
    void attributesCapped();
    void capLeavesOrdinaryMarkup_data();
    void capLeavesOrdinaryMarkup();
    void capLeavesEverySavedPage();
};

void TestToolkit::textRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("simplifiedText");
    QTest::addColumn<QString>("trimmedText");
    QTest::addColumn<QString>("noCommas");
    QTest::newRow("plain") << "a b"
                           << "a b"
                           << "a b"
                           << "a b";
    // simplified() turns a run of whitespace inside the text into one space, while trimmed()
    // touches just the ends and keeps the inner newline and tab. commasRemoved() leaves whitespace
    // alone, even at the ends.
    QTest::newRow("runs") << "  a \n\t b  "
                          << "a b"
                          << "a \n\t b"
                          << "  a \n\t b  ";
    // The no-break space (U+00A0, bytes C2 A0 in UTF-8) counts as whitespace for both helpers. The
    // literal is broken off after \xa0 because a hex escape swallows the hex digits that follow
    // it, so "\xa01" would be read as one escape.
    QTest::newRow("no-break space") << QString::fromUtf8("\xc2\xa0"
                                                         "1,234\xc2\xa0\xc2\xa0x\xc2\xa0")
                                    << "1,234 x" << QString::fromUtf8("1,234\xc2\xa0\xc2\xa0x")
                                    << QString::fromUtf8("\xc2\xa0"
                                                         "1234\xc2\xa0\xc2\xa0x\xc2\xa0");
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    QTest::newRow("commas") << ",1,,2,"
                            << ",1,,2,"
                            << ",1,,2,"
                            << "12";
}

void TestToolkit::textRules()
{
    QFETCH(QString, text);
    QFETCH(QString, simplifiedText);
    QFETCH(QString, trimmedText);
    QFETCH(QString, noCommas);
    QCOMPARE(simplified(text), simplifiedText);
    QCOMPARE(trimmed(text), trimmedText);
    QCOMPARE(commasRemoved(text), noCommas);
}

void TestToolkit::splitParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("keepEmpty");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("last");
    // A plain split at single spaces gives "", "4.5", "" and "out". With the empty parts dropped,
    // index 1 is "out", so indexes count the parts that are left and not the positions in the
    // text.
    QTest::newRow("drop empty") << " 4.5  out"
                                << " " << false << QStringList{"4.5", "out"} << "out"
                                << "out";
    // The trailing separator leaves an empty part at the end, and with empty parts kept that is
    // what lastSplitPart() returns.
    QTest::newRow("keep empty") << "a b "
                                << " " << true << QStringList{"a", "b", ""} << "b"
                                << "";
    QTest::newRow("spaces only") << "   "
                                 << " " << false << QStringList{} << ""
                                 << "";
    // Without the separator the whole text is the one part. Index 1 is therefore empty, but the
    // last part is the full text, so a caller cannot take a non-empty last part as proof that the
    // separator was there.
    QTest::newRow("no separator") << "/s?k=x"
                                  << "sr_pg_" << false << QStringList{"/s?k=x"} << ""
                                  << "/s?k=x";
    QTest::newRow("case-sensitive") << "a Results b"
                                    << " results" << false << QStringList{"a Results b"} << ""
                                    << "a Results b";
    QTest::newRow("text separator") << "x/dp/B01/dp/B02"
                                    << "/dp/" << false << QStringList{"x", "B01", "B02"} << "B01"
                                    << "B02";
}

void TestToolkit::splitParts()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(bool, keepEmpty);
    QCOMPARE(split(text, separator, keepEmpty), fetched<QStringList>("parts"));
    QCOMPARE(splitPart(text, separator, 1, keepEmpty), fetched<QString>("second"));
    QCOMPARE(lastSplitPart(text, separator, keepEmpty), fetched<QString>("last"));
    // An index past the end or below zero gives an empty string, and -1 does not count from the
    // end. QString compares null and empty as equal, so this does not pin down which of the two
    // comes back.
    QCOMPARE(splitPart(text, separator, 99, keepEmpty), QString());
    QCOMPARE(splitPart(text, separator, -1, keepEmpty), QString());
}

void TestToolkit::unsignedNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("value");
    QTest::newRow("digits") << "12345" << 12345u;
    // Whitespace around the number is ignored, but the rest must be digits from start to end:
    // "42x" gives 0, not 42. A result of 0 therefore means either a real zero or text that is no
    // number.
    QTest::newRow("surrounding space") << " 42\n" << 42u;
    QTest::newRow("trailing letters") << "42x" << 0u;
    QTest::newRow("inner space") << "1 234" << 0u;
    QTest::newRow("sign") << "-1" << 0u;
    QTest::newRow("plus") << "+1" << 0u;
    QTest::newRow("decimal") << "4.5" << 0u;
    QTest::newRow("empty") << "" << 0u;
    // This is 2^32 - 1, the top of quint32. One more must give 0 instead of wrapping round or
    // stopping at the maximum.
    QTest::newRow("largest") << "4294967295" << 4294967295u;
    QTest::newRow("too large") << "4294967296" << 0u;
    QTest::newRow("far too large") << "99999999999999999999999" << 0u;
}

void TestToolkit::unsignedNumbers()
{
    QFETCH(QString, text);
    QCOMPARE(unsignedNumber(text), fetched<quint32>("value"));
}

void TestToolkit::decimalNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("point") << "4.5" << 4.5;
    QTest::newRow("integer") << "5" << 5.0;
    QTest::newRow("comma") << "4,5" << 0.0;
    QTest::newRow("words") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("infinite") << "inf" << 0.0;
    QTest::newRow("not a number") << "nan" << 0.0;
}

void TestToolkit::decimalNumbers()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(decimalNumber(text), value);
    // The float version must agree with the double one. The expected values 4.5, 5 and 0 are exact
    // in both types, so the cast loses nothing.
    QCOMPARE(decimalNumberF(text), float(value));
}

void TestToolkit::extractPrices_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("price");
    QTest::newRow("dollars") << "$1,299.00" << true << 1299.0;
    // extractPrice() takes a comma as a grouping mark and drops it, whatever it meant: "12,99"
    // becomes 1299, and "1.234,56" in the next row becomes 1.23456. Text from sites with a decimal
    // comma has to go through normalizePriceText() first.
    QTest::newRow("euro comma") << QString::fromUtf8("12,99 \xe2\x82\xac") << true << 1299.0;
    QTest::newRow("grouped comma") << "1.234,56" << true << 1.23456;
    QTest::newRow("no digits") << "Free" << false << -7.0;
    // Two points make no valid number, so the call fails and does not settle for the leading
    // "1.2".
    QTest::newRow("two points") << "1.2.3" << false << -7.0;
    QTest::newRow("empty") << "" << false << -7.0;
}

void TestToolkit::extractPrices()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(double, price);
    // The value -7 is one that no row's text contains. Finding it again after a failed call shows
    // that extractPrice() writes its output argument just on success, so a caller's default
    // survives.
    double value = -7.0;
    QCOMPARE(extractPrice(text, value), found);
    QCOMPARE(value, price);
}

void TestToolkit::decimalCommaPrices_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalized");
    QTest::addColumn<double>("price");
    const QString euro = QString::fromUtf8("\xe2\x82\xac");
    // On a decimal-comma site the grouping point goes and the comma becomes the point: "1.234,56"
    // turns into "1234.56". The currency sign and the space before it stay.
    QTest::newRow("DE grouped") << "DE"
                                << "1.234,56 " + euro << "1234.56 " + euro << 1234.56;
    QTest::newRow("DE cents") << "DE"
                              << "12,99 " + euro << "12.99 " + euro << 12.99;
    QTest::newRow("FR no-break gap") << "FR"
                                     << QString::fromUtf8("1\xc2\xa0"
                                                          "234,56 \xe2\x82\xac")
                                     << "1234.56 " + euro << 1234.56;
    // Here the thousands are set apart by the narrow no-break space, U+202F (E2 80 AF in UTF-8),
    // not by U+00A0 as in the row above. Both have to vanish between digits, or the price would
    // break off after the 1.
    QTest::newRow("FR narrow gap") << "FR"
                                   << QString::fromUtf8("1\xe2\x80\xaf"
                                                        "234,56 \xe2\x82\xac")
                                   << "1234.56 " + euro << 1234.56;
    QTest::newRow("SE kronor") << "SE"
                               << "1 234,50 kr"
                               << "1234.50 kr" << 1234.5;
    // A point followed by three digits is a grouping mark on this site, so this is 1234. The next
    // row has two digits after its point, "2.95", and keeps it as the decimal point.
    QTest::newRow("DE thousands only") << "DE"
                                       << "1.234 " + euro << "1234 " + euro << 1234.0;
    QTest::newRow("DE shown in English") << "DE" << euro + "2.95" << euro + "2.95" << 2.95;
    // With both marks present, the later one is the decimal mark. Here that is the point, so the
    // text stays as it is and the comma is left for commasRemoved() to drop.
    QTest::newRow("DE English grouped") << "DE" << euro + "1,234.56" << euro + "1,234.56" << 1234.56;
    QTest::newRow("US unchanged") << "US"
                                  << "$1,299.00"
                                  << "$1,299.00" << 1299.0;
    // A site without the decimal comma gets its text back unchanged, so the comma then counts as
    // grouping and 12,99 reads as 1299. A lower-case "de" is treated the same way, as the last row
    // shows.
    QTest::newRow("UK unchanged") << "UK"
                                  << "12,99"
                                  << "12,99" << 1299.0;
    QTest::newRow("site code is exact") << "de"
                                        << "12,99"
                                        << "12,99" << 1299.0;
}

void TestToolkit::decimalCommaPrices()
{
    QFETCH(QString, site);
    QFETCH(QString, text);
    const QString normalized = normalizePriceText(text, site);
    QCOMPARE(normalized, fetched<QString>("normalized"));
    double price = 0;
    // The order matters: normalizing first turns a decimal comma into a point, and what
    // commasRemoved() finds afterwards is grouping. The other way round, "12,99" would lose its
    // comma and become 1299.
    QVERIFY(extractPrice(commasRemoved(normalized), price));
    QCOMPARE(price, fetched<double>("price"));
}

void TestToolkit::fillTemplates_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("result");
    QTest::newRow("plain") << "//div[@data-asin='%s']/@x"
                           << "B01" << true << "//div[@data-asin='B01']/@x";
    // XPath 1.0 has no escape for a quote inside a string literal. The value a'b therefore forces
    // the quotes around the placeholder to change to double ones, and a"b in a double-quoted
    // template does the reverse.
    QTest::newRow("single quote") << "//div[@id='%s']"
                                  << "a'b" << true << "//div[@id=\"a'b\"]";
    QTest::newRow("double quote") << "//div[@id=\"%s\"]"
                                  << "a\"b" << true << "//div[@id='a\"b']";
    QTest::newRow("other quote kept") << "//div[@id='%s']"
                                      << "a\"b" << true << "//div[@id='a\"b']";
    // A value with both kinds of quote fits in neither literal, so the call gives no result rather
    // than a broken expression.
    QTest::newRow("both quotes") << "//div[@id='%s']"
                                 << "a'\"b" << false << "";
    // The inserted value is not searched for a placeholder again, so a "%s" in it stays as plain
    // text.
    QTest::newRow("placeholder in value") << "//div[@id='%s']//li"
                                          << "%s" << true << "//div[@id='%s']//li";
    QTest::newRow("long value") << "//a[@b='%s']" << QString(5000, 'x') << true
                                << "//a[@b='" + QString(5000, 'x') + "']";
    // A template needs exactly one placeholder, and it must stand in quotes. With none, with two
    // or without quotes there is no result, as the last three rows show.
    QTest::newRow("no placeholder") << "//div"
                                    << "x" << false << "";
    QTest::newRow("two placeholders") << "//div[@a='%s'][@b='%s']"
                                      << "x" << false << "";
    QTest::newRow("unquoted") << "//div[@a=%s]"
                              << "x" << false << "";
}

void TestToolkit::fillTemplates()
{
    QFETCH(QString, expression);
    QFETCH(QString, value);
    const std::optional<QString> filled = fillTemplate(expression, value);
    QCOMPARE(filled.has_value(), fetched<bool>("filled"));
    // The result column is compared just for filled templates; in the other rows its empty string
    // is a filler.
    if (filled)
        QCOMPARE(*filled, fetched<QString>("result"));
}

void TestToolkit::filledTemplateSelectsExactly()
{
    // The second div's id is the very value filled in first below. Pasted between the single
    // quotes unchanged, that value would give //div[@id='a'] | //div[@id='b']/text(), which finds
    // "one" and "three". Finding "two" alone shows that it was taken as one literal.
    const HtmlDocument doc("<html><body><div id=\"a\">one</div><div id=\"a'] | //div[@id='b\">two</div>"
                           "<div id=\"b\">three</div><div id=\"x'y\">four</div></body></html>");
    const QString tpl = QStringLiteral("//div[@id='%s']/text()");
    // a value that tries to widen the expression selects only its own element
    const auto hostile = fillTemplate(tpl, QStringLiteral("a'] | //div[@id='b"));
    QVERIFY(hostile);
    QCOMPARE(allNodeTexts(doc.eval(*hostile)), QStringList{"two"});
    const auto quoted = fillTemplate(tpl, QStringLiteral("x'y"));
    QVERIFY(quoted);
    QCOMPARE(allNodeTexts(doc.eval(*quoted)), QStringList{"four"});
}

void TestToolkit::documentStopsAtNul()
{
    QByteArray page("<html><body><p id='a'>before</p>");
    // The NUL is added as a single char, because a literal passed as a C string would end at it.
    // The QByteArray itself carries on past it, so it is the document that has to stop there.
    page.append('\0');
    page.append("<p id='b'>after</p></body></html>");
    const HtmlDocument doc(page);
    QVERIFY(doc.hasDocument());
    // With value_or() a missing node shows up as a failed comparison; dereferencing an empty
    // optional would be undefined behaviour.
    QCOMPARE(firstNodeText(doc.eval("//p[@id='a']/text()")).value_or(QString()), QString("before"));
    QVERIFY(!firstNodeText(doc.eval("//p[@id='b']")));
}

void TestToolkit::documentIsReadAsUtf8()
{
    // The page claims ISO-8859-1 while its bytes are UTF-8. Following the claim would turn each
    // multi-byte character into several wrong ones. The literal is split before the "e" because
    // that letter is a hex digit and would join the escape \x9f.
    const HtmlDocument doc("<html><head><meta http-equiv='Content-Type' content='text/html; charset=iso-8859-1'>"
                           "</head><body><p>Gr\xc3\xbc\xc3\x9f"
                           "e \xe2\x82\xac</p></body></html>");
    QCOMPARE(firstNodeText(doc.eval("//p/text()")).value_or(QString()), QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                                                                          "e \xe2\x82\xac"));
}

void TestToolkit::documentFailures_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("document");
    QTest::newRow("empty") << QByteArray() << false;
    // The length is given because the data starts with a NUL: 1 byte plus the 13 of the markup
    // make 14. Reading stops at that first byte, so this fails just like the empty page.
    QTest::newRow("nul first") << QByteArray("\0<html></html>", 14) << false;
    // Broken input is not a failure: words without tags, a tag cut off inside a quoted value and
    // bytes that are not valid UTF-8 still give a document.
    QTest::newRow("text only") << QByteArray("just words") << true;
    QTest::newRow("truncated") << QByteArray("<html><body><div class='a") << true;
    QTest::newRow("binary") << QByteArray("\x01\x02\xff\xfe<\x80\x81>", 8) << true;
}

void TestToolkit::documentFailures()
{
    QFETCH(QByteArray, page);
    const HtmlDocument doc(page);
    QCOMPARE(doc.hasDocument(), fetched<bool>("document"));
    // The document and its XPath context exist together or not at all, so a caller needs to test
    // just one of them.
    QCOMPARE(doc.hasContext(), doc.hasDocument());
    QCOMPARE(doc.state(), doc.hasDocument() ? PageState::Ok : PageState::DocumentFailed);
    // evaluating on a failed document is harmless
    QVERIFY(!firstNodeText(doc.eval("//div[@class='x']")));
    QVERIFY(!doc.isCaptcha());
}

void TestToolkit::firstNodeTextKinds()
{
    const HtmlDocument doc("<html><body><div class='c' title=' t '>a<b>b</b>c</div><div class='c'>second</div>"
                           "</body></html>");
    QCOMPARE(*firstNodeText(doc.eval("//div[@class='c']/@title")), QString(" t "));
    // What counts as a node's text depends on its kind. An attribute gives its value with the
    // spaces kept, an element joins the text of all its descendants ("a" + "b" + "c"), and text()
    // selects separate text nodes, the first of which is "a".
    QCOMPARE(*firstNodeText(doc.eval("//div[@class='c']")), QString("abc"));
    QCOMPARE(*firstNodeText(doc.eval("//div[@class='c']/text()")), QString("a"));
    QCOMPARE(allNodeTexts(doc.eval("//div[@class='c']")), (QStringList{"abc", "second"}));
    QVERIFY(!firstNodeText(doc.eval("//span")));
    // A valid expression that matches nothing still gives a result that exists, with size 0, and
    // asking it for node 0 returns null. An invalid expression gives no result at all, and
    // listState() tells the two apart.
    QVERIFY(doc.eval("//span").exists());
    QCOMPARE(doc.eval("//span").size(), 0);
    QVERIFY(!doc.eval("//span").node(0));
}

void TestToolkit::invalidExpressionGivesNoResult()
{
    const HtmlDocument doc("<html><body><p>x</p></body></html>");
    const XPathResult result = doc.eval("//p[");
    QVERIFY(!result.exists());
    // size() can be called on a missing result too and gives 0, so loops over the nodes need no
    // check first.
    QCOMPARE(result.size(), 0);
    QVERIFY(!firstNodeText(result));
}

void TestToolkit::relativeEvaluation()
{
    const HtmlDocument doc("<html><body><ul><li><a title='one'/></li><li><a title='two'/></li></ul>"
                           "<a title='outside'/></body></html>");
    const XPathResult items = doc.eval("//li");
    QCOMPARE(items.size(), 2);
    QCOMPARE(*firstNodeText(doc.eval(items.node(1), "./a/@title")), QString("two"));
    // a whole-page expression after a relative one still sees the whole page
    QCOMPARE(allNodeTexts(doc.eval("//a/@title")), (QStringList{"one", "two", "outside"}));
    // A null node gives no result and does not fall back to the whole page, where "./a" would be
    // evaluated from some other place.
    QVERIFY(!doc.eval(nullptr, "./a").exists());
}

void TestToolkit::captcha_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("captcha");
    // The form's action decides, and it is enough that it contains the path: the next row has a
    // host before it and a query after it. A link to the same address does not count.
    QTest::newRow("robot check") << QByteArray("<form method='get' action='/errors/validateCaptcha'></form>") << true;
    QTest::newRow("full action") << QByteArray("<form action='https://x/errors/validateCaptcha?a=1'></form>") << true;
    QTest::newRow("search form") << QByteArray("<form action='/s'><input name='k'></form>") << false;
    QTest::newRow("link only") << QByteArray("<a href='/errors/validateCaptcha'>x</a>") << false;
}

void TestToolkit::captcha()
{
    QFETCH(QByteArray, page);
    QCOMPARE(HtmlDocument(page).isCaptcha(), fetched<bool>("captcha"));
    QCOMPARE(HtmlDocument(page).state(), fetched<bool>("captcha") ? PageState::Captcha : PageState::Ok);
}

void TestToolkit::listStates_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<PageState>("state");
    QTest::newRow("items") << "//li" << PageState::Ok;
    QTest::newRow("no item") << "//tr" << PageState::NoResults;
    // count() is valid XPath but returns a number, so there is no node set to hold items. That
    // reads as an empty list, while an expression that cannot be evaluated reads as a missing one.
    QTest::newRow("no node set") << "count(//li)" << PageState::NoResults;
    QTest::newRow("invalid") << "//li[" << PageState::ListMissing;
}

void TestToolkit::listStates()
{
    QFETCH(QString, expression);
    const HtmlDocument doc("<html><body><ul><li>a</li><li>b</li></ul></body></html>");
    QCOMPARE(listState(doc.eval(expression)), fetched<PageState>("state"));
}

namespace {

// A page whose body nests `levels` divs, each with its level as id, and a span in the innermost.
QByteArray nestedPage(int levels)
{
    QByteArray page("<html><body>");
    for (int i = 1; i <= levels; ++i)
        page += "<div id='d" + QByteArray::number(i) + "'>";
    page += "<span class='leaf'>deep</span>";
    for (int i = 0; i < levels; ++i)
        page += "</div>";
    // This paragraph stands outside the nested divs, so a test can tell whether reading went on
    // after the deep part.
    page += "<p id='after'>after</p></body></html>";
    return page;
}

} // namespace

void TestToolkit::deepPages_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("leafKept");
    QTest::addColumn<int>("deepestDiv"); // the deepest div still in the document
    // past libxml2's old 256-level limit, the page used to read as empty
    QTest::newRow("300 levels") << 300 << true << 300;
    // Div d1000 sits at level 1001 and the span at 1002, which is still above the limit of 1024,
    // so the leaf survives.
    QTest::newRow("1000 levels") << 1000 << true << 1000;
    // html is level 0, body 1, div dN level N + 1: the element at level 1024 stays, without content
    QTest::newRow("1100 levels") << 1100 << false << 1023;
    // The cut depends on the level and not on the size of the page: d1023 is the deepest div here
    // as well.
    QTest::newRow("5000 levels") << 5000 << false << 1023;
}

void TestToolkit::deepPages()
{
    QFETCH(int, levels);
    QFETCH(bool, leafKept);
    QFETCH(int, deepestDiv);
    const HtmlDocument doc(nestedPage(levels));
    QVERIFY(doc.hasDocument());
    QCOMPARE(doc.state(), PageState::Ok);
    QCOMPARE(firstNodeText(doc.eval("//span[@class='leaf']/text()")).has_value(), leafKept);
    QCOMPARE(doc.eval(QStringLiteral("//div[@id='d%1']").arg(deepestDiv)).size(), 1);
    QCOMPARE(doc.eval(QStringLiteral("//div[@id='d%1']").arg(deepestDiv + 1)).size(), 0);
    // Together with the two checks above, the count shows that the divs are cut off at one depth:
    // none is missing higher up, and none beyond the limit has been moved to another place.
    QCOMPARE(int(doc.eval("//div").size()), deepestDiv);
    // the markup after the deep part is read as well
    QCOMPARE(firstNodeText(doc.eval("//p[@id='after']/text()")).value_or(QString()), QString("after"));
}

namespace {
// <div id="wide" a0="0" a1="1" ...> with `count` attributes after its id, then a paragraph.
QByteArray widePage(int count, const QByteArray& separator, bool quoted, const QByteArray& close)
{
    QByteArray page = "<html><body><div id=\"wide\"";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        // A quoted value ends in " >", so a scan that takes the first ">" as the end of the tag
        // would stop at a0 and miss the rest.
        page += separator + "a" + n + "=" + (quoted ? "\"" + n + " >\"" : n);
    }
    page += close + "inside</div><p id=\"after\">after</p></body></html>";
    return page;
}
} // namespace

void TestToolkit::attributesCapped_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("kept"); // attributes of the wide div, its id included
    QTest::addColumn<bool>("cut");
    const int cap = kMaxAttributesPerElement;
    // The id counts as well: cap - 1 numbered attributes plus the id make exactly the cap, and
    // nothing is cut. The next row has one more, which is the smallest page that must be cut.
    QTest::newRow("at the cap") << widePage(cap - 1, " ", true, ">") << cap << false;
    QTest::newRow("one past the cap") << widePage(cap, " ", true, ">") << cap << true;
    QTest::newRow("half a million quoted") << widePage(500000, " ", true, ">") << cap << true;
    QTest::newRow("bare values on new lines") << widePage(20000, "\n", false, ">") << cap << true;
    QTest::newRow("self-closing tag") << widePage(20000, " ", true, "/>") << cap << true;
}

// One element with more attributes than any page carries is cut at the cap, and the page after it
// reads as before: the duplicate check of libxml2 costs the square of an element's attributes.
void TestToolkit::attributesCapped()
{
    QFETCH(QByteArray, page);
    QFETCH(int, kept);
    const HtmlDocument doc(page);
    QVERIFY(doc.hasDocument());
    QCOMPARE(doc.eval("//div[@id='wide']/@*").size(), kept);
    QCOMPARE(doc.eval("//div[@id='wide']/@a0").size(), 1);
    // The id and a0 to a(cap - 2) fill the cap, so a(cap - 1) is the first to go. In the row at
    // the cap it was not on the page to begin with, so 0 holds there too.
    QCOMPARE(doc.eval(QStringLiteral("//div[@id='wide']/@a%1").arg(kMaxAttributesPerElement - 1)).size(), 0);
    QCOMPARE(firstNodeText(doc.eval("//p[@id='after']/text()")).value_or(QString()), QString("after"));
    QFETCH(bool, cut);
    // capAttributes() returns a null array when there is nothing to cut, so a caller can keep
    // using its own page without a copy. The document above was given the uncut page and kept to
    // the cap by itself.
    QCOMPARE(capAttributes(page, kMaxAttributesPerElement).isNull(), !cut);
}

void TestToolkit::capLeavesOrdinaryMarkup_data()
{
    QTest::addColumn<QByteArray>("page");
    QByteArray manyWords;
    // Three times the cap in words, each of which would count as an attribute if the text around
    // it were taken for a start tag.
    for (int i = 0; i < 3 * kMaxAttributesPerElement; ++i)
        manyWords += " w" + QByteArray::number(i);
    QTest::newRow("script text that looks like a tag")
        << QByteArray("<html><head><script>if (a <b" + manyWords + ">c) {}</script></head><body></body></html>");
    QTest::newRow("style text") << QByteArray("<html><head><style>a <i" + manyWords + "></style></head></html>");
    QTest::newRow("comment") << QByteArray("<html><body><!-- <div" + manyWords + "> --><p>x</p></body></html>");
    // The quoted value contains both "<b" and ">", yet the paragraph has a single attribute, its
    // title.
    QTest::newRow("quoted value holding the words") << QByteArray("<p title=\"<b" + manyWords + ">\">x</p>");
    QTest::newRow("end tag") << QByteArray("<p>x</p" + manyWords + ">");
    // The input ends before the tag does, so the scan has to stop at the last byte without finding
    // a ">".
    QTest::newRow("unclosed tag at the end") << QByteArray("<p a=1 b=2 c");
}

void TestToolkit::capLeavesOrdinaryMarkup()
{
    QFETCH(QByteArray, page);
    QVERIFY(capAttributes(page, kMaxAttributesPerElement).isNull());
}

// No element of a saved storefront page comes near the cap: every page is parsed as it came.
void TestToolkit::capLeavesEverySavedPage()
{
    QStringList cut;
    // The helper calls the lambda for each saved page and returns how many there were. Paths are
    // collected first and checked after the loop, so one failure names all the pages concerned.
    const int pages = forEachSavedPage([&](const QString&, const QString&, const QString& path) {
        const QByteArray page = readFile(path);
        if (!capAttributes(page, kMaxAttributesPerElement).isNull())
            cut << path;
    });
    // Without this an empty set of pages would pass as if it had been checked.
    if (pages == 0)
        QSKIP("the saved storefront pages are not here");
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

// The guiless main sets up a QCoreApplication, so the test needs no display. The .moc include
// after it is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestToolkit)
#include "TestToolkit.moc"

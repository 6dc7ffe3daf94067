// The elements a page's expressions start from, found in one walk, give the node each whole-page
// expression gives, elements inside one another and absent ones included.

#include "parsers/ElementIndex.h"
#include "parsers/Toolkit.h"

#include <QtTest>

using namespace parsers;

// Checks an ElementIndex against plain XPath on one small page. The data-driven test builds an
// index for a single tag and class, asks for the first text under a tail expression, and compares
// it with the first node text of the whole-page expression and with a literal expected value. The
// second test matches the elements the index holds, position by position, with the nodes of the
// equivalent query, so order counts as well as content.
class TestElementIndex : public QObject
{
    Q_OBJECT

private slots:
    void firstTextIsTheWholeExpressions_data();
    void firstTextIsTheWholeExpressions();
    void elementsInDocumentOrder();
};

namespace {

// Items apart, items inside one another, a link that comes after an inner item's, a class
// that only contains the name, and one that only equals part of it.
const QByteArray kPage =
    "<html><body>"
    "<ul><li class='pick'><span>no link</span></li></ul>"
    "<ul><li class='pick'><ul><li class='pick'><a href='/inner'>i</a></li></ul>"
    "<a href='/outer'>o</a></li></ul>"
    "<div class='box wide'><p>first box</p><div class='box'><h2><span>inner</span></h2></div></div>"
    "<div class='boxes'><h2><span>second</span></h2></div>"
    "<ol><li class='one'><a href='/one'>1</a></li><li class='one'><a href='/two'>2</a></li></ol>"
    "</body></html>";

} // namespace

void TestElementIndex::firstTextIsTheWholeExpressions_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("expected"); // "-" for no node

    // The outer item opens before the inner one, but its own link comes later, so the whole
    // expression yields /inner and then /outer. Stopping at the first item that has a link would
    // give /outer; the answer has to be the earliest node over all matching items.
    QTest::newRow("nested items, a link after the inner one's") << "li"
                                                                << "pick" << true << "./a/@href"
                                                                << "//li[@class='pick']/a/@href"
                                                                << "/inner";
    QTest::newRow("items apart") << "li"
                                 << "one" << true << "./a/@href"
                                 << "//li[@class='one']/a/@href"
                                 << "/one";
    QTest::newRow("contained class, nested boxes") << "div"
                                                   << "box" << false << ".//h2/span"
                                                   << "//div[contains(@class,'box')]//h2/span"
                                                   << "inner";
    QTest::newRow("the element itself") << "div"
                                        << "boxes" << false << "."
                                        << "//div[contains(@class,'boxes')]"
                                        << "second";
    // The only paragraph sits in the div whose class is 'box wide', which an exact match leaves
    // out; the div that is exactly 'box' holds just the h2, so nothing is found.
    QTest::newRow("exact class only") << "div"
                                      << "box" << true << ".//p"
                                      << "//div[@class='box']//p"
                                      << "-";
    QTest::newRow("no such element") << "li"
                                     << "none" << true << "./a/@href"
                                     << "//li[@class='none']/a/@href"
                                     << "-";
}

void TestElementIndex::firstTextIsTheWholeExpressions()
{
    QFETCH(QString, tag);
    QFETCH(QString, text);
    QFETCH(bool, exact);
    QFETCH(QString, tail);
    QFETCH(QString, whole);
    QFETCH(QString, expected);
    const HtmlDocument doc(kPage);
    QVERIFY(doc.hasContext());
    // The index receives raw constData() pointers, so the byte arrays are named locals that
    // outlive it, not temporaries.
    const QByteArray tagName = tag.toLatin1();
    const QByteArray value = text.toLatin1();
    const ElementIndex index(doc, {{tagName.constData(), "class", value.constData(), exact}});
    const std::optional<QString> found = index.firstText(0, tail, whole);
    // Two empty optionals compare equal, so an index and a query that both miss would pass here;
    // the literal expected value below catches that.
    QCOMPARE(found, firstNodeText(doc.eval(whole)));
    QCOMPARE(found.value_or(QStringLiteral("-")), expected);
}

void TestElementIndex::elementsInDocumentOrder()
{
    const HtmlDocument doc(kPage);
    const ElementIndex index(doc, {{"li", "class"}, {"a", "href"}});
    const XPathResult items = doc.eval(QStringLiteral("//li[@class]"));
    const XPathResult links = doc.eval(QStringLiteral("//a[@href]"));
    // A failed QCOMPARE returns from the test, so equal sizes are settled before the loops use one
    // index on both sides. The page holds five items with a class and four links.
    QCOMPARE(index.elements(0).size(), items.size());
    QCOMPARE(index.elements(1).size(), links.size());
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(index.elements(0).at(i), items.node(i));
    for (int i = 0; i < links.size(); ++i)
        QCOMPARE(index.elements(1).at(i), links.node(i));
}

QTEST_MAIN(TestElementIndex)
#include "TestElementIndex.moc"

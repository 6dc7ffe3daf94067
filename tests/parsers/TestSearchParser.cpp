/*
 * Feeds pages to parseSearch and checks the records, the page state and the next link that come
 * back. The pages are built in code from small card snippets, read from stored files, or taken
 * from real pages that may be absent. Qt Test calls each function ending in _data first to fill a
 * table, then runs the function of the same base name once per row, which reads its columns by
 * name. Several tests also run parseSearchLiteral on the same page and hold both parsers to one
 * result, so a change to one of them must keep the other in step.
 */
#include "ParserTestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace parsers;

namespace {

// VORLENT_TEST_DATA has to expand to a string literal, because it is joined with "/parsers/" at
// compile time; only the name is appended at run time.
QByteArray ownPage(const char* name)
{
    return readFile(QStringLiteral(VORLENT_TEST_DATA "/parsers/") + name);
}

// The fixed ids, keyword, origin and time come back in the expected values: recordFrame compares
// 11, 22, "kettle" and ctx.now, and followUp expects the next URL to start with this origin. The
// clock is never read, so time comparisons are exact. The site defaults to US, and tests of other
// number formats pass their own.
ParseContext context(const QString& site = QStringLiteral("US"))
{
    ParseContext ctx;
    ctx.taskId = 11;
    ctx.requestId = 22;
    ctx.task.site = site;
    ctx.task.input_str = QStringLiteral("kettle");
    ctx.origin = QStringLiteral("https://shop.test");
    ctx.now = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    return ctx;
}

// One result element per entry, inside the result list.
QByteArray resultsPage(const QStringList& results, const QString& extra = QString())
{
    QString html = QStringLiteral("<html><body><div class='s-main-slot s-result-list'>");
    for (const QString& r : results)
        html += r;
    // The extra markup lands after the closing tag of the result list, so toolbars, page links and
    // further elements with an ASIN passed this way lie outside the list but still in the body.
    html += QStringLiteral("</div>") + extra + QStringLiteral("</body></html>");
    return html.toUtf8();
}

// Both values go in unescaped, and a single quote in asin would end the attribute; quotedAsin
// therefore writes its own elements. The two-argument arg() fills both places in one pass, so a
// percent sign followed by a digit inside asin is not taken for a placeholder.
QString result(const QString& asin, const QString& inner)
{
    return QStringLiteral("<div data-component-type='s-search-result' data-asin='%1'>%2</div>").arg(asin, inner);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A _data slot is matched to its test purely by name, so the two must be renamed together.
class TestSearchParser : public QObject
{
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void recordFrame();
    void followUp_data();
    void followUp();
    void pageStates_data();
    void pageStates();
    void priceRules_data();
    void priceRules();
    void splitsOutOfRange_data();
    void splitsOutOfRange();
    void quotedAsin();
    void sameAsLiteral_data();
    void sameAsLiteral();
    void realPages_data();
    void realPages();
    void decimalCommaScore_data();
    void decimalCommaScore();
    void hostilePages_data();
    void hostilePages();
};

void TestSearchParser::fields_data()
{
    // The type streamed into a row must match the column's type exactly, which is why the rows
    // write 4.5f for float and 12345u for quint32; a plain 4.5 would be a double and stop the test
    // on a type mismatch. String literals are accepted for QString columns.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<double>("price");
    QTest::addColumn<float>("score");
    QTest::addColumn<quint32>("reviews");
    QTest::addColumn<int>("sponsored");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("bestseller");
    QTest::addColumn<quint32>("rankInPage");
    const QString green = QString::fromUtf8("Glass Kettle Gr\xc3\xbcn");
    QTest::newRow("full result") << 0 << "B000000001"
                                 << "Steel Kettle 1.7 L"
                                 << "$" << 1299.0 << 4.5f << 12345u << 1 << 1 << 0 << 1u;
    // Fields the card lacks come back as an empty string or zero, and the record is still kept
    // with its rank.
    QTest::newRow("sparse result") << 1 << "B000000002" << green << "" << 0.0 << 0.0f << 0u << 0 << 0 << 1 << 2u;
    // the whole-page expressions read the first element carrying the ASIN; the sponsored flag is
    // the card's own, and this card carries no ad mark
    QTest::newRow("duplicate ASIN") << 2 << "B000000001"
                                    << "Steel Kettle 1.7 L"
                                    << "$" << 1299.0 << 4.5f << 12345u << 0 << 1 << 0 << 1u;
    // A card with an empty ASIN still gives a record, but nothing is looked up by ASIN for it. Its
    // rank is 4, its own position, while the duplicate before it reports 1 rather than 3 because
    // that rank is read through the shared ASIN.
    QTest::newRow("empty ASIN") << 3 << ""
                                << ""
                                << "" << 0.0 << 0.0f << 0u << 0 << 0 << 0 << 4u;
}

void TestSearchParser::fields()
{
    QFETCH(int, index);
    const ListParse<AS_SEARCH_ITEM> parse = parseSearch(ownPage("search-basic.html"), context());
    QCOMPARE(parse.state, PageState::Ok);
    // QCOMPARE leaves the function on a mismatch, so the size check also protects at(index) below,
    // where the rows use 0 to 3.
    QCOMPARE(parse.items.size(), 4);
    const AS_SEARCH_ITEM& item = parse.items.at(index);
    QFETCH(QString, asin);
    QFETCH(QString, title);
    QFETCH(QString, currency);
    QFETCH(double, price);
    QFETCH(float, score);
    QFETCH(quint32, reviews);
    QFETCH(int, sponsored);
    QFETCH(int, choice);
    QFETCH(int, bestseller);
    QFETCH(quint32, rankInPage);
    QCOMPARE(item.asin, asin);
    QCOMPARE(item.title, title);
    QCOMPARE(item.currency, currency);
    QCOMPARE(item.price, price);
    QCOMPARE(item.product_score, score);
    QCOMPARE(item.reviews_count, reviews);
    QCOMPARE(item.is_sponsor, sponsored);
    QCOMPARE(item.is_amazon_choice, choice);
    QCOMPARE(item.is_bestseller, bestseller);
    QCOMPARE(item.rank_in_page, rankInPage);
    // page-wide values are the same on every record
    QCOMPARE(item.results_count, 50000u);
    QCOMPARE(item.page, 3u);
}

// Checks the values that come from the context rather than from the page, on each record of the
// list.
void TestSearchParser::recordFrame()
{
    const ParseContext ctx = context();
    const ListParse<AS_SEARCH_ITEM> parse = parseSearch(ownPage("search-basic.html"), ctx);
    // Without this an empty list would skip the loop and the test would pass having compared
    // nothing.
    QVERIFY(!parse.items.isEmpty());
    for (const AS_SEARCH_ITEM& item : parse.items) {
        QCOMPARE(item.task_id, 11u);
        QCOMPARE(item.request_id, 22u);
        QCOMPARE(item.keywords, QString("kettle"));
        QCOMPARE(item.rank, 0u); // the save slot numbers them
        QCOMPARE(item.status, 1);
        QCOMPARE(item.create_time, ctx.now);
        QCOMPARE(item.update_time, ctx.now);
    }
}

// A next page is followed when the link exists and downloaded is less than maxDepth. With a depth
// of 3, 2 pages downloaded still follows and 3 does not; a depth of 0 stops even the first page.
void TestSearchParser::followUp_data()
{
    QTest::addColumn<bool>("hasNext");
    QTest::addColumn<quint32>("downloaded");
    QTest::addColumn<int>("maxDepth");
    QTest::addColumn<bool>("follows");
    QTest::newRow("first page") << true << 0u << 10 << true;
    QTest::newRow("below depth") << true << 2u << 3 << true;
    QTest::newRow("depth reached") << true << 3u << 3 << false;
    QTest::newRow("past depth") << true << 7u << 3 << false;
    QTest::newRow("depth zero") << true << 0u << 0 << false;
    QTest::newRow("no link") << false << 0u << 10 << false;
}

void TestSearchParser::followUp()
{
    QFETCH(bool, hasNext);
    QFETCH(quint32, downloaded);
    QFETCH(int, maxDepth);
    QFETCH(bool, follows);
    // The disabled form has no anchor at all, so there is no href to read.
    const QString next = hasNext ? QStringLiteral("<li class='a-last'><a href='/s?k=x&amp;page=2'>Next</a></li>")
                                 : QStringLiteral("<li class='a-disabled a-last'>Next</li>");
    ParseContext ctx = context();
    ctx.downloadedPages = downloaded;
    ctx.maxCrawlDepth = maxDepth;
    const auto parse = parseSearch(resultsPage({result("B1", "")}, "<ul>" + next + "</ul>"), ctx);
    QCOMPARE(parse.state, PageState::Ok);
    QCOMPARE(parse.items.size(), 1);
    // On an Ok page finished and nextUrl are opposites: either there is a URL to fetch or the
    // crawl of this search is done.
    QCOMPARE(parse.finished, !follows);
    // The relative href gets the context's origin in front, and the entity &amp; arrives as a
    // plain ampersand.
    QCOMPARE(parse.nextUrl, follows ? QString("https://shop.test/s?k=x&page=2") : QString());
}

void TestSearchParser::pageStates_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<PageState>("state");
    QTest::newRow("no results") << ownPage("search-empty.html") << PageState::NoResults;
    // A readable page without a result list counts as NoResults, the same as a search that found
    // nothing; DocumentFailed is kept for input that gives no document.
    QTest::newRow("not a result page") << QByteArray("<html><body><p>hello</p></body></html>") << PageState::NoResults;
    QTest::newRow("robot check") << ownPage("captcha.html") << PageState::Captcha;
    QTest::newRow("empty page") << QByteArray() << PageState::DocumentFailed;
    // The explicit length matters: the bytes start with NUL, so without it the array would be
    // empty and this row would repeat the one above.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02", 3) << PageState::DocumentFailed;
    // Cutting the page at 900 bytes leaves tags open, and the state must still be Ok. How many
    // records survive the cut is not checked.
    QTest::newRow("truncated") << ownPage("search-basic.html").left(900) << PageState::Ok;
}

void TestSearchParser::pageStates()
{
    QFETCH(QByteArray, page);
    QFETCH(PageState, state);
    const auto parse = parseSearch(page, context());
    QCOMPARE(parse.state, state);
    // In each other state the result carries no records and no link, and finished stays false, so
    // callers cannot read it as the normal end of a search.
    if (state != PageState::Ok) {
        QVERIFY(parse.items.isEmpty());
        QVERIFY(parse.nextUrl.isEmpty());
        QVERIFY(!parse.finished);
    }
}

// The site decides which mark is the decimal one. For US a comma only groups digits, so "12,99"
// becomes 1299; for DE "1.234,56" becomes 1234.56, yet a DE page shown in English with "2.95"
// still gives 2.95. Text without a number gives 0.
void TestSearchParser::priceRules_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("price");
    const QString euro = QString::fromUtf8("\xe2\x82\xac");
    QTest::newRow("dollars") << "US"
                             << "$"
                             << "$1,299.00" << 1299.0;
    QTest::newRow("comma on a point site") << "US"
                                           << ""
                                           << "12,99" << 1299.0;
    QTest::newRow("DE comma") << "DE" << euro << "12,99 " + euro << 12.99;
    QTest::newRow("DE grouped") << "DE" << euro << "1.234,56" + euro << 1234.56;
    QTest::newRow("DE in English") << "DE" << euro << euro + "2.95" << 2.95;
    // The literal is split after \xa0 because a hex escape takes in every hex digit that follows,
    // and "234" would otherwise become part of it. The bytes are a no-break space, here used both
    // as the thousands gap and before the euro sign.
    QTest::newRow("FR gap") << "FR" << euro
                            << QString::fromUtf8("1\xc2\xa0"
                                                 "234,56\xc2\xa0\xe2\x82\xac")
                            << 1234.56;
    // Both copies of "US$" have to go before the number is read, leaving 5.50.
    QTest::newRow("symbol removed everywhere") << "US"
                                               << "US$"
                                               << "US$ 5.50 US$" << 5.5;
    QTest::newRow("words") << "US"
                           << "$"
                           << "see options" << 0.0;
}

void TestSearchParser::priceRules()
{
    QFETCH(QString, site);
    QFETCH(QString, symbol);
    QFETCH(QString, text);
    // An empty symbol leaves the whole element out instead of adding an empty one, which is the
    // case where no currency can be read from the card.
    const QString symbolSpan =
        symbol.isEmpty() ? QString() : QStringLiteral("<span class='a-price-symbol'>%1</span>").arg(symbol);
    const QString inner = QStringLiteral("<span class='a-price'><span>%1</span></span>%2").arg(text, symbolSpan);
    const auto parse = parseSearch(resultsPage({result("B1", inner)}), context(site));
    QCOMPARE(parse.items.size(), 1);
    QCOMPARE(parse.items[0].currency, symbol);
    // QCOMPARE allows a tiny relative difference between doubles, so 1234.56 need not match to the
    // last bit, but an expected 0 must be exactly 0.
    QCOMPARE(parse.items[0].price, fetched<double>("price"));

    // With the storefront's currency known, the row carries its code; the price reads the same.
    ParseContext coded = context(site);
    // EUR is set for the US rows too, so a "$" card must also report EUR: the code comes from the
    // context, while the symbol on the card only decides whether there is a currency at all.
    coded.currency = QStringLiteral("EUR");
    const auto withCode = parseSearch(resultsPage({result("B1", inner)}), coded);
    QCOMPARE(withCode.items.size(), 1);
    QCOMPARE(withCode.items[0].currency, symbol.isEmpty() ? QString() : QStringLiteral("EUR"));
    QCOMPARE(withCode.items[0].price, fetched<double>("price"));
}

// Each value here is a piece cut out of a longer text, and the piece may be missing. A missing or
// non-numeric piece must give 0 rather than an index out of range.
void TestSearchParser::splitsOutOfRange_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<float>("score");
    QTest::addColumn<quint32>("results");
    QTest::addColumn<quint32>("page");
    QTest::newRow("spaces-only star text") << ""
                                           << "<i class='a-icon-star-small'><span>   </span></i>" << 0.0f << 0u << 0u;
    QTest::newRow("star text with leading space")
        << ""
        << "<i class='a-icon-star-small'><span> 3.5 of 5</span></i>" << 3.5f << 0u << 0u;
    // The last word here is not a number, so the count is 0. The next two rows do give one: the
    // last word of "showing 1,234" is 1234, and the word before "results" in "1-48 of 732 results
    // for" is 732.
    QTest::newRow("toolbar without results word")
        << "<h1 class='s-desktop-toolbar'><span>1-16 von mehr als 1.000 Ergebnissen</span></h1>"
        << "" << 0.0f << 0u << 0u;
    QTest::newRow("toolbar last word a number") << "<h1 class='s-desktop-toolbar'><span>showing 1,234</span></h1>"
                                                << "" << 0.0f << 1234u << 0u;
    QTest::newRow("toolbar exact") << "<h1 class='s-desktop-toolbar'><span>1-48 of 732 results for</span></h1>"
                                   << "" << 0.0f << 732u << 0u;
    QTest::newRow("toolbar spaces only") << "<h1 class='s-desktop-toolbar'><span>   </span></h1>"
                                         << "" << 0.0f << 0u << 0u;
    // The page number is read from what follows sr_pg_ and not from page=2, so this link gives 0.
    QTest::newRow("link without sr_pg_") << "<li class='a-selected'><a href='/s?page=2'>2</a></li>"
                                         << "" << 0.0f << 0u << 0u;
    // The marker needs some text before it; at the very start of the link it gives 0.
    QTest::newRow("link starting with sr_pg_") << "<li class='a-selected'><a href='sr_pg_2'>2</a></li>"
                                               << "" << 0.0f << 0u << 0u;
    // What follows the marker must be a number as a whole: "2?x=1" gives 0, not 2, while "12" in
    // the next row gives 12.
    QTest::newRow("link with tail") << "<li class='a-selected'><a href='/s?ref=sr_pg_2?x=1'>2</a></li>"
                                    << "" << 0.0f << 0u << 0u;
    QTest::newRow("link sr_pg_12") << "<li class='a-selected'><a href='/s?k=a&amp;ref=sr_pg_12'>12</a></li>"
                                   << "" << 0.0f << 0u << 12u;
}

void TestSearchParser::splitsOutOfRange()
{
    QFETCH(QString, extra);
    QFETCH(QString, inner);
    const auto parse = parseSearch(resultsPage({result("B1", inner)}, extra), context());
    QCOMPARE(parse.items.size(), 1);
    QCOMPARE(parse.items[0].product_score, fetched<float>("score"));
    QCOMPARE(parse.items[0].results_count, fetched<quint32>("results"));
    QCOMPARE(parse.items[0].page, fetched<quint32>("page"));
}

// The second card's ASIN closes a single-quoted string and opens another. Pasted between single
// quotes it would read @data-asin='x'] | //div[@data-asin='B1', a union that also matches the
// first card, and the title would come back as "first" instead of "quoted".
void TestSearchParser::quotedAsin()
{
    // a value taken from the page cannot widen the expressions it is put into
    const QByteArray page =
        resultsPage({result("B1", "<h2><a><span>first</span></a></h2>"),
                     "<div data-component-type='s-search-result' data-asin=\"x'] | //div[@data-asin='B1\">"
                     "<h2><a><span>quoted</span></a></h2></div>",
                     "<div data-component-type='s-search-result' data-asin='both&apos;&quot;'>"
                     "<h2><a><span>both</span></a></h2></div>"});
    for (const auto& parse : {parseSearch(page, context()), parseSearchLiteral(page, context())}) {
        QCOMPARE(parse.items.size(), 3);
        QCOMPARE(parse.items[0].title, QString("first"));
        QCOMPARE(parse.items[1].title, QString("quoted"));
        QCOMPARE(parse.items[2].asin, QString("both'\""));
        QCOMPARE(parse.items[2].title, QString()); // no literal can hold it: the expressions are skipped
    }
}

// The rows hold no expected values, since the literal parser's result is the reference. Each page
// makes it matter which element is looked at: the same ASIN on several elements, on another tag,
// with padding spaces, or on a card inside another card.
void TestSearchParser::sameAsLiteral_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::newRow("own page") << ownPage("search-basic.html");
    // the first element in document order wins, whichever element the list node came from
    QTest::newRow("nested same ASIN") << resultsPage(
        {result("A1", "<div data-asin='A1'><h2><a><span>inner</span></a></h2></div>"
                      "<span class='a-price'><span>$3.00</span></span>"),
         result("A1", "<h2><a><span>later</span></a></h2><span class='a-price-symbol'>$</span>")});
    QTest::newRow("ASIN outside the list first")
        << resultsPage({result("A2", "<h2><a><span>in list</span></a></h2>")},
                       "<div data-asin='A2' data-index='9'><i class='a-icon-star-small'><span>1.0 x</span></i></div>");
    // Written out by hand because the span has to come before the list, and resultsPage can only
    // add markup after it.
    QTest::newRow("non-div carrier") << QByteArray(
        "<html><body><span data-asin='A3'><h2><a><span>span</span></a></h2></span>"
        "<div class='s-main-slot s-result-list'>" +
        result("A3", "<h2><a><span>div</span></a></h2>").toUtf8() + "</div></body></html>");
    QTest::newRow("padded attribute") << resultsPage(
        {result(" A4 ", "<h2><a><span>padded</span></a></h2>"), "<div data-asin='A4' data-index='5'></div>"});
    // The first card has a title but no price or label, and a later element with the same ASIN has
    // both. The parsers must agree on whether such fields are taken from there.
    QTest::newRow("field only on a later element")
        << resultsPage({result("A7", "<h2><a><span>first</span></a></h2>"),
                        "<div data-asin='A7' data-index='12'><span class='a-price'><span>$9.50</span></span>"
                        "<span id='x-best-seller-label'>b</span></div>"});
    QTest::newRow("inner result list") << resultsPage(
        {result("A5", "<div data-component-type='s-search-result' data-asin='A6'>"
                      "<h2><a><span>six</span></a></h2></div><h2><a><span>five</span></a></h2>")});
}

void TestSearchParser::sameAsLiteral()
{
    QFETCH(QByteArray, page);
    const auto fast = parseSearch(page, context());
    const auto literal = parseSearchLiteral(page, context());
    QCOMPARE(fast.state, literal.state);
    QString why;
    // sameItems is handed why so that a failing row can print a reason.
    QVERIFY2(sameItems(fast.items, literal.items, why), qPrintable(why));
    QCOMPARE(fast.nextUrl, literal.nextUrl);
}

// The rows come from a shared helper; the test below relies on it providing the columns site,
// stars and score.
void TestSearchParser::decimalCommaScore_data()
{
    addDecimalCommaScoreRows();
}

void TestSearchParser::decimalCommaScore()
{
    QFETCH(QString, site);
    QFETCH(QString, stars);
    // Swaps the star text for the row's wording inside the stored page. The search text must match
    // the file exactly, as replace() changes nothing when it is not found and the original 4.5
    // would then be parsed.
    const QByteArray page = ownPage("search-basic.html").replace("4.5 out of 5 stars", stars.toUtf8());
    const auto parse = parseSearch(page, context(site));
    QCOMPARE(parse.state, PageState::Ok);
    QCOMPARE(parse.items.first().product_score, fetched<float>("score"));
    QCOMPARE(parseSearchLiteral(page, context(site)).items.first().product_score, fetched<float>("score"));
}

// count is the number of records; asin, title, price and results describe the first one only. An
// empty title means it is not compared, and an empty next means the page must be reported as
// finished.
void TestSearchParser::realPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("site");
    QTest::addColumn<PageState>("state");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("price");
    QTest::addColumn<quint32>("results");
    QTest::addColumn<QString>("next");
    QTest::newRow("us sneakers") << "search/us-search-2022-sneakers.html"
                                 << "US" << PageState::Ok << 48 << "B07DDMQLDQ"
                                 << "Women's California Sneaker" << 29.95 << 50000u << "";
    QTest::newRow("us storefront") << "search/us-search-2020-seller-storefront.html"
                                   << "US" << PageState::Ok << 16 << "B07Y4Z6LBD"
                                   << "" << 17.99 << 28u
                                   << "https://shop.test/s?i=merchant-items&me=A2DP2EEPU3VU45&page=2&marketplaceID="
                                      "ATVPDKIKX0DER&qid=1591913227&ref=sr_pg_1";
    // A German storefront shown in English: the price is written with a point and must still read
    // as 2.95.
    QTest::newRow("de cat food")
        << "search/de-search-2022-katzenfutter.html"
        << "DE" << PageState::Ok << 60 << "B013JF5F0C"
        << "FELIX Countryside Sensations Dry Cat Food with Beef and Chicken, Pack of 1 (1 x 1 kg)" << 2.95 << 3000u
        << "";
    QTest::newRow("de legacy layout") << "search/de-search-2019-legacy-layout-plastikfrei-flasche.html"
                                      << "DE" << PageState::NoResults << 0 << ""
                                      << "" << 0.0 << 0u << "";
    QTest::newRow("captcha 2019") << "other/us-captcha-2019-amazon-page-parser.html"
                                  << "US" << PageState::Captcha << 0 << ""
                                  << "" << 0.0 << 0u << "";
    QTest::newRow("captcha 2024") << "other/us-captcha-2024-bargainhunter.html"
                                  << "US" << PageState::Captcha << 0 << ""
                                  << "" << 0.0 << 0u << "";
}

void TestSearchParser::realPages()
{
    QFETCH(QString, file);
    const QString path = QStringLiteral(VORLENT_FIXTURES "/") + file;
    // The skip applies to the current row only, so a partly filled fixture directory still tests
    // the pages it has.
    if (!QFile::exists(path))
        QSKIP("real pages are not available here");
    QFETCH(QString, site);
    QFETCH(int, count);
    QFETCH(QString, asin);
    QFETCH(QString, title);
    QFETCH(double, price);
    QFETCH(quint32, results);
    QFETCH(QString, next);
    const QByteArray page = readFile(path);
    // What the first expressions read on these pages; the fallbacks (which also find the newer next
    // link on two of them) are held in TestSearchModern.
    ParseContext ctx = context(site);
    ctx.fallbacks = false;
    const auto parse = parseSearch(page, ctx);
    QCOMPARE(parse.state, fetched<PageState>("state"));
    QCOMPARE(parse.items.size(), count);
    const auto literal = parseSearchLiteral(page, ctx);
    QString why;
    QVERIFY2(sameItems(parse.items, literal.items, why), qPrintable(why));
    // Pages without records are done once state, size and the literal result agree; first() below
    // needs a non-empty list.
    if (count == 0)
        return;
    const AS_SEARCH_ITEM& first = parse.items.first();
    QCOMPARE(first.asin, asin);
    if (!title.isEmpty())
        QCOMPARE(first.title, title);
    QCOMPARE(first.price, price);
    QCOMPARE(first.results_count, results);
    QCOMPARE(parse.nextUrl, next);
    // The crawl depth is left at the context's default here, so the link alone decides whether the
    // search goes on.
    QCOMPARE(parse.finished, next.isEmpty());
    for (const AS_SEARCH_ITEM& item : parse.items) {
        QCOMPARE(item.asin.size(), 10);
        QVERIFY2(!item.title.isEmpty(), qPrintable(item.asin));
    }
}

// count selects the check: -1 asks for more than 50 records that share a title, 3 is the exact
// number for the placeholder row, and 0 leaves the number open, so that row only requires the
// parser to return.
void TestSearchParser::hostilePages_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("count");
    QByteArray deep = "<html><body><div class='s-main-slot s-result-list'>";
    // Nothing is closed, so each round nests four more elements, 80,000 levels in the end, and all
    // the cards carry the same ASIN.
    for (int i = 0; i < 20000; ++i)
        deep += "<div data-component-type='s-search-result' data-asin='D'><h2><a><span>t";
    QTest::newRow("deeply nested results") << deep << -1;
    QByteArray large = "<html><body><div class='s-main-slot s-result-list'>";
    // One card is about 4,100 bytes, which makes roughly 2,550 cards with the same ASIN, so a
    // lookup that scans all matches for each card shows up as a very slow test.
    while (large.size() < 10 * 1024 * 1024)
        large += result("R", "<h2><a><span>same</span></a></h2><p>" + QString(4000, 'x') + "</p>").toUtf8();
    QTest::newRow("10 MiB page") << large << -1;
    // The ASIN must be treated as plain data, not as a format string: the card whose ASIN is "%s"
    // still has to find its own title, "pct".
    QTest::newRow("placeholders and quotes") << resultsPage({result("%s", "<h2><a><span>pct</span></a></h2>"),
                                                             result("%s%s'", ""), result("]' or '1'='1", "")})
                                             << 3;
    QByteArray nul = resultsPage({result("N1", "")});
    // Puts the zero byte between the N and the 1, in the middle of the attribute value.
    nul.insert(nul.indexOf("N1") + 1, '\0');
    QTest::newRow("NUL inside") << nul << 0;
}

void TestSearchParser::hostilePages()
{
    QFETCH(QByteArray, page);
    QFETCH(int, count);
    const auto parse = parseSearch(page, context());
    if (count >= 0) {
        QCOMPARE(parse.items.size(), count == 0 ? parse.items.size() : count);
    } else {
        // however much of the page the HTML parser keeps, every record reads the first element
        QVERIFY(parse.items.size() > 50);
        // All cards share one ASIN, so the last record must show the first card's title however
        // many cards were kept.
        QCOMPARE(parse.items.last().title, parse.items.first().title);
        QVERIFY(!parse.items.first().title.isEmpty());
    }
    if (count == 3) {
        QCOMPARE(parse.items[0].title, QString("pct"));
        QCOMPARE(parse.items[1].title, QString());
    }
}

// Runs with a core application only, so no display is needed. The .moc include has to follow
// because a Q_OBJECT class defined in a source file needs its generated code compiled into the
// same file.
QTEST_GUILESS_MAIN(TestSearchParser)
#include "TestSearchParser.moc"

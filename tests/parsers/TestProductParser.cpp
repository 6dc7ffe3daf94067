/*
 * Tests parseProduct column by column and holds it against parseProductLiteral, which must give
 * the same record for the same page and context. The _data slots fill tables of pages, sites,
 * columns and expected texts; the slot of the same name parses the row's page and reads the column
 * through field(), which prints numbers with fixed decimals. Pages come from the test data folder,
 * from short HTML strings and from saved real pages that are skipped or left out when absent. The
 * ParseContext supplies what does not come from the page: ids, site, currency, start URL, time and
 * the fallbacks switch, which some tests turn off to see a field's first expression alone.
 */
#include "ParserTestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace parsers;

namespace {

QByteArray dataPage(const QString& name)
{
    // The folder of the hand-made pages. Tests that take the name from a row check the result for
    // emptiness first, so a wrong name fails as such and not as a wrong field value.
    return readFile(QStringLiteral(VORLENT_TEST_DATA "/parsersB/") + name);
}

// Wraps the markup under test in a small page that already has a product title, so a row can be
// limited to the elements it is about. Rows that must do without this title, such as the one for a
// page that has none, write out the whole document instead.
QByteArray htmlPage(const QByteArray& body)
{
    return "<html><head><title>t</title></head><body><span id=\"productTitle\">T</span>" + body + "</body></html>";
}

// Builds the context that stands in for a crawl task. The parameters are the values that tests
// vary; the rest is fixed so that recordFrame can compare it. The fallbacks switch is not set here
// and keeps its default, so a test that wants it off changes the returned object.
ParseContext context(const QString& site = QStringLiteral("US"), const QString& currency = QStringLiteral("$"),
                     const QString& startUrl = QStringLiteral("https://www.amazon.com/dp/B0ABCDEFGH"))
{
    ParseContext ctx;
    // Task and request get different numbers, so a mix-up of the two ids in the record would show
    // in recordFrame.
    ctx.taskId = 11;
    ctx.requestId = 22;
    ctx.task.task_id = 11;
    ctx.task.site = site;
    ctx.task.entry = 2;
    ctx.task.start_url = startUrl;
    ctx.origin = QStringLiteral("https://www.amazon.com");
    ctx.currency = currency;
    // A fixed time, which lets a test prove that the record's times come from the context and not
    // from the system clock.
    ctx.now = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    return ctx;
}

// A field of the record by its column name, as text.
QString field(const AS_PRODUCT_ITEM& item, const QString& column);

// The columns on which shortcutsMatchLiteral compares the two parsers. Each name needs a getter in
// field() below: an unknown name would give the same placeholder text for both records, and the
// comparison would hold without testing anything. A new column therefore has to be added in both
// places.
const QStringList kColumns = {"asin",
                              "title",
                              "brand",
                              "currency",
                              "price",
                              "list_price",
                              "product_score",
                              "reviews_count",
                              "questions_count",
                              "colors",
                              "asin_group",
                              "feature_bullets",
                              "aplus_description",
                              "product_description",
                              "item_model_number",
                              "color",
                              "material",
                              "surface",
                              "product_dimensions",
                              "item_weight",
                              "item_package_quantity",
                              "shipping_weight",
                              "package_dimensions",
                              "date_first_available",
                              "bestsellers_rank"};

// Finds the getter for a column and applies it to the record. Prices come out with two decimals
// and the score with one, so a price of 8 reads "8.00" and a score of 3 reads "3.0"; expected
// values have to follow that form. Counts are printed as whole numbers and texts are returned as
// they are.
QString field(const AS_PRODUCT_ITEM& item, const QString& column)
{
    // Built on the first call and reused by later ones, since field() runs for many rows and
    // columns.
    static const QHash<QString, std::function<QString(const AS_PRODUCT_ITEM&)>> getters = {
        {"asin", [](const AS_PRODUCT_ITEM& i) { return i.asin; }},
        {"title", [](const AS_PRODUCT_ITEM& i) { return i.title; }},
        {"brand", [](const AS_PRODUCT_ITEM& i) { return i.brand; }},
        {"currency", [](const AS_PRODUCT_ITEM& i) { return i.currency; }},
        {"price", [](const AS_PRODUCT_ITEM& i) { return QString::number(i.price, 'f', 2); }},
        {"list_price", [](const AS_PRODUCT_ITEM& i) { return QString::number(i.list_price, 'f', 2); }},
        {"product_score", [](const AS_PRODUCT_ITEM& i) { return QString::number(i.product_score, 'f', 1); }},
        {"reviews_count", [](const AS_PRODUCT_ITEM& i) { return QString::number(i.reviews_count); }},
        {"questions_count", [](const AS_PRODUCT_ITEM& i) { return QString::number(i.questions_count); }},
        {"colors", [](const AS_PRODUCT_ITEM& i) { return i.colors; }},
        {"asin_group", [](const AS_PRODUCT_ITEM& i) { return i.asin_group; }},
        {"feature_bullets", [](const AS_PRODUCT_ITEM& i) { return i.feature_bullets; }},
        {"aplus_description", [](const AS_PRODUCT_ITEM& i) { return i.aplus_description; }},
        {"product_description", [](const AS_PRODUCT_ITEM& i) { return i.product_description; }},
        {"item_model_number", [](const AS_PRODUCT_ITEM& i) { return i.item_model_number; }},
        {"color", [](const AS_PRODUCT_ITEM& i) { return i.color; }},
        {"material", [](const AS_PRODUCT_ITEM& i) { return i.material; }},
        {"surface", [](const AS_PRODUCT_ITEM& i) { return i.surface; }},
        {"product_dimensions", [](const AS_PRODUCT_ITEM& i) { return i.product_dimensions; }},
        {"item_weight", [](const AS_PRODUCT_ITEM& i) { return i.item_weight; }},
        {"item_package_quantity", [](const AS_PRODUCT_ITEM& i) { return i.item_package_quantity; }},
        {"shipping_weight", [](const AS_PRODUCT_ITEM& i) { return i.shipping_weight; }},
        {"package_dimensions", [](const AS_PRODUCT_ITEM& i) { return i.package_dimensions; }},
        {"date_first_available", [](const AS_PRODUCT_ITEM& i) { return i.date_first_available; }},
        {"bestsellers_rank", [](const AS_PRODUCT_ITEM& i) { return i.bestsellers_rank; }},
    };
    // For an unknown column value() returns an empty std::function, which tests as false. Calling
    // it would throw, so the column's name is returned instead and shows up in the failed
    // comparison.
    const auto getter = getters.value(column);
    return getter ? getter(item) : QStringLiteral("<unknown column %1>").arg(column);
}

} // namespace

// Qt Test runs the private slots in the order in which they are declared; a slot whose name ends
// in _data only fills the table for its namesake and is not a test by itself. The object has no
// members, so no test relies on another having run before it, and each can be started alone by
// name.
class TestProductParser : public QObject
{
    Q_OBJECT

private slots:
    void recordFrame();
    void pageFields_data();
    void pageFields();
    void prices_data();
    void prices();
    void asinFromStartUrl_data();
    void asinFromStartUrl();
    void failedPages_data();
    void failedPages();
    void realPages_data();
    void realPages();
    void decimalCommaScore_data();
    void decimalCommaScore();
    void shortcutsMatchLiteral_data();
    void shortcutsMatchLiteral();
    void fallbackPages_data();
    void fallbackPages();
    void firstExpressionKept_data();
    void firstExpressionKept();
    void modernPages_data();
    void modernPages();
};

// Checks the parts of the result that do not depend on what the page says about the product. A
// product page stands for one record and has no following page, so the parse is finished, the next
// URL is empty and there is exactly one item.
void TestProductParser::recordFrame()
{
    const ParseContext ctx = context();
    const auto result = parseProduct(dataPage(QStringLiteral("product-layout1.html")), ctx);
    QCOMPARE(result.state, PageState::Ok);
    QVERIFY(result.finished);
    QVERIFY(result.nextUrl.isEmpty());
    // QCOMPARE leaves the test on a mismatch, so first() below is not reached with an empty list.
    QCOMPARE(result.items.size(), 1);
    const AS_PRODUCT_ITEM& item = result.items.first();
    // The cast gives both sides the same type, which QCOMPARE needs.
    QCOMPARE(item.task_id, quint64(11));
    QCOMPARE(item.request_id, quint64(22));
    QCOMPARE(item.status, 1);
    QCOMPARE(item.create_time, ctx.now);
    QCOMPARE(item.update_time, ctx.now);
}

// Reads four hand-made pages, one for each layout of the detail section. The same eleven detail
// columns are checked on all four, so a change that breaks one layout cannot hide behind the
// others. Layout 1 also covers the fields outside that section, such as title, price, swatches and
// descriptions.
void TestProductParser::pageFields_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");

    const QString l1 = QStringLiteral("product-layout1.html");
    QTest::newRow("title simplified") << l1 << "title"
                                      << "Stainless Steel Water Bottle, 750 ml";
    // The accented letter is the point of this row: read in a single-byte charset, the two UTF-8
    // bytes of é would come out as two wrong characters.
    QTest::newRow("brand read as utf-8 despite the declared charset")
        << l1 << "brand" << QString::fromUtf8("Visit the Hydré Store");
    QTest::newRow("score from rating title") << l1 << "product_score"
                                             << "4.5";
    // The thousands comma must not end the number, as 12,345 would otherwise be stored as 12.
    QTest::newRow("review count without commas") << l1 << "reviews_count"
                                                 << "12345";
    QTest::newRow("question count") << l1 << "questions_count"
                                    << "1024";
    QTest::newRow("price block") << l1 << "price"
                                 << "1299.00";
    QTest::newRow("strike-through list price") << l1 << "list_price"
                                               << "1499.99";
    QTest::newRow("currency") << l1 << "currency"
                              << "$";
    // A swatch without a name keeps its place in the joined text, hence the two commas in a row:
    // Red, nothing, Green.
    QTest::newRow("colours keep an empty swatch") << l1 << "colors"
                                                  << "Red,,Green";
    // Three ASINs stand beside three entries in colors, and the second belongs to the unnamed
    // swatch. Both lists are matched by position, so dropping the empty entry from colors would
    // pair Green with B0BLUE0002.
    QTest::newRow("colour asins") << l1 << "asin_group"
                                  << "B0RED00001,B0BLUE0002,B0GREEN003";
    // Bullets are joined by commas and their inner commas are kept. This text holds two bullets
    // but two commas, so the stored value cannot be split back at the commas. Empty bullets are
    // dropped here, unlike the swatches above.
    QTest::newRow("bullets skip empty, keep inner commas") << l1 << "feature_bullets"
                                                           << "Keeps drinks cold, for 24 hours,Leak proof lid";
    QTest::newRow("a+ escapes and commas") << l1 << "aplus_description"
                                           << "Say \"hello\" twice (big)";
    QTest::newRow("description first text, escapes gone") << l1 << "product_description"
                                                          << "Made for hikers and climbers";
    // The value is the part after /dp/ in the default start URL of context().
    QTest::newRow("asin from start url") << l1 << "asin"
                                         << "B0ABCDEFGH";

    // Layout 1 wins over the detail bullets present on the same page.
    QTest::newRow("l1 model number") << l1 << "item_model_number"
                                     << "HB-750";
    QTest::newRow("l1 colour, escaped break removed") << l1 << "color"
                                                      << "Ocean Blue";
    QTest::newRow("l1 material") << l1 << "material"
                                 << "Stainless Steel";
    // What the page calls the finish is stored in the column named surface.
    QTest::newRow("l1 finish") << l1 << "surface"
                               << "Matte";
    QTest::newRow("l1 product dimensions") << l1 << "product_dimensions"
                                           << "3 x 3 x 10 inches";
    QTest::newRow("l1 item weight") << l1 << "item_weight"
                                    << "12 ounces";
    QTest::newRow("l1 package quantity") << l1 << "item_package_quantity"
                                         << "1";
    // The value stops at the weight: text in child elements of the same node is not wanted in the
    // column.
    QTest::newRow("l1 shipping weight, own text only") << l1 << "shipping_weight"
                                                       << "14 ounces";
    QTest::newRow("l1 package dimensions") << l1 << "package_dimensions"
                                           << "4 x 4 x 11 inches";
    QTest::newRow("l1 date first available") << l1 << "date_first_available"
                                             << "March 3, 2021";
    // The ranks of all nodes go into one text with blanks between them, here the main category
    // followed by a subcategory.
    QTest::newRow("l1 rank joins every node") << l1 << "bestsellers_rank"
                                              << "#12 in Kitchen (See Top 100) #3 in Bottles";

    const QString l2 = QStringLiteral("product-layout2.html");
    QTest::newRow("l2 model number") << l2 << "item_model_number"
                                     << "LT-2";
    QTest::newRow("l2 colour") << l2 << "color"
                               << "Red";
    QTest::newRow("l2 material") << l2 << "material"
                                 << "Wood";
    QTest::newRow("l2 finish from the table row") << l2 << "surface"
                                                  << "Glossy";
    QTest::newRow("l2 product dimensions") << l2 << "product_dimensions"
                                           << "1 x 2 x 3 cm";
    QTest::newRow("l2 item weight") << l2 << "item_weight"
                                    << "200 g";
    QTest::newRow("l2 package quantity") << l2 << "item_package_quantity"
                                         << "2";
    QTest::newRow("l2 shipping weight") << l2 << "shipping_weight"
                                        << "300 g";
    QTest::newRow("l2 package dimensions") << l2 << "package_dimensions"
                                           << "4 x 5 x 6 cm";
    QTest::newRow("l2 date") << l2 << "date_first_available"
                             << "1 May 2020";
    // In contrast to layouts 1 and 4, this layout yields one rank, so its value ends after the
    // first category.
    QTest::newRow("l2 rank first node only") << l2 << "bestsellers_rank"
                                             << "#5 in Toys";

    const QString l3 = QStringLiteral("product-layout3.html");
    QTest::newRow("l3 model number") << l3 << "item_model_number"
                                     << "LT-3";
    QTest::newRow("l3 colour") << l3 << "color"
                               << "Green";
    QTest::newRow("l3 material") << l3 << "material"
                                 << "Glass";
    QTest::newRow("l3 finish") << l3 << "surface"
                               << "Satin";
    QTest::newRow("l3 product dimensions") << l3 << "product_dimensions"
                                           << "7 x 8 x 9 cm";
    QTest::newRow("l3 item weight") << l3 << "item_weight"
                                    << "1 kg";
    QTest::newRow("l3 package quantity") << l3 << "item_package_quantity"
                                         << "3";
    QTest::newRow("l3 shipping weight") << l3 << "shipping_weight"
                                        << "2 kg";
    QTest::newRow("l3 package dimensions") << l3 << "package_dimensions"
                                           << "10 x 11 x 12 cm";
    QTest::newRow("l3 date label") << l3 << "date_first_available"
                                   << "June 1, 2019";
    QTest::newRow("l3 rank") << l3 << "bestsellers_rank"
                             << "#7 in Garden (";

    const QString l4 = QStringLiteral("product-layout4.html");
    QTest::newRow("l4 model number") << l4 << "item_model_number"
                                     << "LT-4";
    QTest::newRow("l4 colour") << l4 << "color"
                               << "Black";
    QTest::newRow("l4 material") << l4 << "material"
                                 << "Plastic";
    QTest::newRow("l4 finish") << l4 << "surface"
                               << "Rough";
    QTest::newRow("l4 product dimensions") << l4 << "product_dimensions"
                                           << "5 x 5 x 5 in";
    QTest::newRow("l4 item weight") << l4 << "item_weight"
                                    << "5 lb";
    QTest::newRow("l4 package quantity") << l4 << "item_package_quantity"
                                         << "4";
    QTest::newRow("l4 shipping weight") << l4 << "shipping_weight"
                                        << "6 lb";
    QTest::newRow("l4 package dimensions") << l4 << "package_dimensions"
                                           << "6 x 6 x 6 in";
    QTest::newRow("l4 date") << l4 << "date_first_available"
                             << "July 4, 2018";
    QTest::newRow("l4 rank without its label") << l4 << "bestsellers_rank"
                                               << "#9 in Tools (See Top 100) #2 in Hammers";
    // A missing price is no error: the record is still made and the price is 0, which field()
    // prints as "0.00".
    QTest::newRow("l4 page without a price") << l4 << "price"
                                             << "0.00";
    // context() offers "$" on every run. It must not reach a record without any price, where it
    // would stand beside a zero amount.
    QTest::newRow("l4 page without a price: no currency") << l4 << "currency"
                                                          << "";
}

// Each row parses its page anew and checks a single column. That repeats work, but a broken field
// then fails under its own row name while the other fields of the page are still tested.
void TestProductParser::pageFields()
{
    QFETCH(QString, file);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    const QByteArray page = dataPage(file);
    QVERIFY2(!page.isEmpty(), qPrintable(file));
    const auto result = parseProduct(page, context());
    QCOMPARE(result.state, PageState::Ok);
    // Checked before the record is read, as first() needs a list that is not empty.
    QCOMPARE(result.items.size(), 1);
    QCOMPARE(field(result.items.first(), column), expected);
}

// Small bodies that each isolate one price rule: which element gives the price, how its text
// becomes a number on the given site, and when the currency is filled in. A 0.0 in either price
// column means that no such price may be read.
void TestProductParser::prices_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("site");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("listPrice");
    QTest::addColumn<bool>("hasCurrency");

    QTest::newRow("none") << QByteArray("<p>nothing</p>") << "US" << 0.0 << 0.0 << false;
    QTest::newRow("sale price block") << QByteArray("<span id='priceblock_saleprice'> $ 24.99 </span>") << "US" << 24.99
                                      << 0.0 << true;
    // The number is the last word of "US$ 1,299.99", so the letters and the sign before it fall
    // away, and on US the comma merely groups thousands. The second span holds an x that must not
    // be taken.
    QTest::newRow("apex fallback last word")
        << QByteArray("<span class='a-price apexPriceToPay'><span>US$ 1,299.99</span><span>x</span></span>") << "US"
        << 1299.99 << 0.0 << true;
    // Both elements carry a price. The apex value of 9.00 counts only when the price block matches
    // nothing, so 5.00 is expected.
    QTest::newRow("apex ignored when the block matched a node")
        << QByteArray(
               "<span id='priceblock_ourprice'>$5.00</span><span class='apexPriceToPay'><span>$9.00</span></span>")
        << "US" << 5.0 << 0.0 << true;
    // Blanks hold no word that could become a number, so the price stays 0 and the currency empty.
    QTest::newRow("apex of spaces only keeps the price")
        << QByteArray("<span class='apexPriceToPay'><span>   </span></span>") << "US" << 0.0 << 0.0 << false;
    // The struck element exists but its text is n/a. The price of 5.00 stays as read, while the
    // currency is emptied by the struck text that gave no number.
    QTest::newRow("strike without number empties the currency")
        << QByteArray("<span id='priceblock_ourprice'>$5.00</span>"
                      "<div id='corePrice_desktop'><span data-a-strike='true'><span>n/a</span></span></div>")
        << "US" << 5.0 << 0.0 << false;
    // A struck price is looked for inside corePrice_desktop. This one lies in another element, so
    // the list price stays 0 and, unlike in the row above, the currency is left as the price block
    // set it.
    QTest::newRow("strike outside corePrice_desktop ignored")
        << QByteArray("<span id='priceblock_ourprice'>$5.00</span>"
                      "<div id='other'><span data-a-strike='true'><span>$9.00</span></span></div>")
        << "US" << 5.0 << 0.0 << true;
    // The three escaped bytes are the euro sign in UTF-8. On DE the dot groups and the comma
    // starts the decimals, so 1.234,56 has to give 1234.56.
    QTest::newRow("decimal comma storefront")
        << QByteArray("<span id='priceblock_ourprice'>1.234,56 \xe2\x82\xac</span>") << "DE" << 1234.56 << 0.0 << true;
    // The last word here is the euro sign, so taking the last word as in the US row would find no
    // number; 12,99 in front of it is expected.
    QTest::newRow("decimal comma apex, currency after the number")
        << QByteArray("<span class='apexPriceToPay'><span>12,99 \xe2\x82\xac</span></span>") << "FR" << 12.99 << 0.0
        << true;
    // The escapes \xc2\xa0 are a no-break space that groups thousands, so the whole of 1 234,50 is
    // one number and neither 1 nor 234.50 may be stored. The string literal is split right after
    // them because the digit 2 would otherwise be read as part of the hex escape.
    QTest::newRow("thousands gap with no-break space") << QByteArray("<span class='apexPriceToPay'><span>1\xc2\xa0"
                                                                     "234,50 kr</span></span>")
                                                       << "SE" << 1234.50 << 0.0 << true;
    // The list price alone is enough to fill in the currency, although the price itself is 0.
    QTest::newRow("decimal comma list price")
        << QByteArray("<div id='corePrice_desktop'><span data-a-strike='true'><span>R$ 2.499,00</span></span></div>")
        << "BR" << 0.0 << 2499.0 << true;
}

void TestProductParser::prices()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, site);
    QFETCH(double, price);
    QFETCH(double, listPrice);
    QFETCH(bool, hasCurrency);
    // The made-up currency text appears in none of the bodies, so finding it in the record shows
    // that it was taken from the context and not from the sign on the page.
    const auto result = parseProduct(htmlPage(body), context(site, QStringLiteral("CUR")));
    QCOMPARE(result.items.size(), 1);
    const AS_PRODUCT_ITEM& item = result.items.first();
    // QCOMPARE allows doubles a tiny relative difference, so 1299.99 need not match to the last
    // bit. Against 0 that tolerance shrinks to nothing, so an absent price has to be exactly 0.
    QCOMPARE(item.price, price);
    QCOMPARE(item.list_price, listPrice);
    QCOMPARE(item.currency, hasCurrency ? QStringLiteral("CUR") : QString());
}

// The ASIN is the piece of the URL path after /dp/, up to the next '/' or '?'. A URL without such
// a piece gives an empty ASIN and still a record.
void TestProductParser::asinFromStartUrl_data()
{
    QTest::addColumn<QString>("startUrl");
    QTest::addColumn<QString>("asin");
    QTest::newRow("query after the asin") << "https://www.amazon.com/dp/B0ABCDEFGH?th=1"
                                          << "B0ABCDEFGH";
    // The text before /dp/ is skipped and the slash after the ASIN ends it, so neither Some-Thing
    // nor ref=x gets into the value.
    QTest::newRow("slug before dp") << "https://www.amazon.de/Some-Thing/dp/B012345678/ref=x"
                                    << "B012345678";
    QTest::newRow("nothing after dp") << "https://www.amazon.com/dp/"
                                      << "";
    // The address holds an ASIN, but not after /dp/, and the expected value is empty.
    QTest::newRow("no dp") << "https://www.amazon.com/gp/product/B0ABCDEFGH"
                           << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestProductParser::asinFromStartUrl()
{
    QFETCH(QString, startUrl);
    QFETCH(QString, asin);
    // The body brings nothing that could be mistaken for an ASIN, so the value can come only from
    // the start URL.
    const auto result = parseProduct(htmlPage("<p/>"), context(QStringLiteral("US"), QStringLiteral("$"), startUrl));
    QCOMPARE(result.items.size(), 1);
    QCOMPARE(result.items.first().asin, asin);
}

// Pages that are empty, blocked or incomplete, with the state and the number of records they must
// give. The line is drawn between pages that cannot be used, which give no record, and readable
// pages that lack something, which still give one.
void TestProductParser::failedPages_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<PageState>("state");
    QTest::addColumn<int>("items");

    QTest::newRow("empty page") << QByteArray() << PageState::DocumentFailed << 0;
    // The length has to be given, as a QByteArray built from the literal alone would end at the
    // first NUL and be just as empty as in the row above. The 60 bytes are the leading NUL, 58
    // bytes of markup and the NUL that closes the literal.
    QTest::newRow("nul first") << QByteArray("\0<html><body><span id='productTitle'>X</span></body></html>", 60)
                               << PageState::DocumentFailed << 0;
    // The page has a product title as well, so this row shows that the captcha form decides.
    // Otherwise "Robot" would be stored as a product.
    QTest::newRow("robot check")
        << QByteArray("<html><body><form action='/errors/validateCaptcha'><input name='field-keywords'></form>"
                      "<span id='productTitle'>Robot</span></body></html>")
        << PageState::Captcha << 0;
    // A missing title does not count as a failure: the state is Ok and one record comes out.
    QTest::newRow("no title still queued") << QByteArray("<html><body><p>gone</p></body></html>") << PageState::Ok << 1;
    // The repeated piece has 53 bytes, so 200000 copies make 10.6 million bytes, about 10.1 MiB.
    // Its ul and li tags are not closed, so the lists nest ever deeper instead of standing side by
    // side. The parse must come through this and still deliver its one record.
    QTest::newRow("10 MiB of nested lists")
        << htmlPage("<div id='detailBullets'>" +
                    QByteArray("<ul><li><span><span>Color</span><span>x</span></span>").repeated(200000) + "</div>")
        << PageState::Ok << 1;
    // The document breaks off inside a tag and closes nothing. HTML parsing repairs this, so the
    // page counts as readable.
    QTest::newRow("truncated markup") << QByteArray("<html><body><span id='productTitle'>Half<div><ul><li")
                                      << PageState::Ok << 1;
}

void TestProductParser::failedPages()
{
    QFETCH(QByteArray, page);
    QFETCH(PageState, state);
    QFETCH(int, items);
    const auto result = parseProduct(page, context());
    QCOMPARE(result.state, state);
    QCOMPARE(result.items.size(), items);
    // The finished flag follows the state: it is true for Ok and false for both failure states, so
    // a blocked or empty page is not reported as done.
    QCOMPARE(result.finished, state == PageState::Ok);
}

void TestProductParser::decimalCommaScore_data()
{
    // The rows and their columns are defined by this helper. The slot below fetches site and stars
    // as QString and score as float, so a change to the helper's columns has to be carried over
    // there.
    addDecimalCommaScoreRows();
}

void TestProductParser::decimalCommaScore()
{
    QFETCH(QString, site);
    QFETCH(QString, stars);
    QFETCH(float, score);
    // The rating text of layout 1 is exchanged in memory for the text of the row, so a single page
    // serves every storefront. The English text must stay in the file exactly as written here: if
    // it is not found, nothing is replaced and the page's own score is tested.
    const QByteArray page = dataPage("product-layout1.html").replace("4.5 out of 5 stars", stars.toUtf8());
    QCOMPARE(parseProduct(page, context(site)).items.first().product_score, score);
    // The literal parser is held to the same score, not just to agreement with the fast one.
    QCOMPARE(parseProductLiteral(page, context(site)).items.first().product_score, score);
}

// Values from saved real pages, one column per row, in the form that field() prints. The pages lie
// directly in the product folder of the fixtures, and each row names the site, which decides among
// other things how decimals are read.
void TestProductParser::realPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    const QString us19 = QStringLiteral("us-product-2019-B01LW7X0JJ.html");
    QTest::newRow("us19 title")
        << us19 << "US"
        << "title"
        << "uxcell Stretch Spandex Short Dining Chair Covers Slipcovers Parson Chair Covers White + Black";
    QTest::newRow("us19 price block") << us19 << "US"
                                      << "price"
                                      << "7.99";
    QTest::newRow("us19 reviews") << us19 << "US"
                                  << "reviews_count"
                                  << "105";
    QTest::newRow("us19 questions") << us19 << "US"
                                    << "questions_count"
                                    << "11";
    QTest::newRow("us19 model") << us19 << "US"
                                << "item_model_number"
                                << "US-SA-AJD-159579";
    QTest::newRow("us19 package dimensions") << us19 << "US"
                                             << "package_dimensions"
                                             << "6.5 x 4.1 x 2.6 inches";
    // The file is named after B01LW7X0JJ, while realPages passes a start URL that ends in
    // B0TESTTEST. The expected value thus tells the two possible sources apart.
    QTest::newRow("us19 asin from start url, not page") << us19 << "US"
                                                        << "asin"
                                                        << "B0TESTTEST";
    const QString us22 = QStringLiteral("us-product-2022-B00DHNZTLW.html");
    QTest::newRow("us22 apex price") << us22 << "US"
                                     << "price"
                                     << "36.28";
    QTest::newRow("us22 score") << us22 << "US"
                                << "product_score"
                                << "4.3";
    QTest::newRow("us22 reviews") << us22 << "US"
                                  << "reviews_count"
                                  << "15913";
    QTest::newRow("us22 colours") << us22 << "US"
                                  << "colors"
                                  << "Black/Black/Black,White/White/White";
    // Two ASINs for the two colours of the row above, in the same order.
    QTest::newRow("us22 colour asins") << us22 << "US"
                                       << "asin_group"
                                       << "B00BCVZ4ZC,B00B8IUXT6";
    QTest::newRow("us22 date") << us22 << "US"
                               << "date_first_available"
                               << "June 17, 2013";
    const QString br = QStringLiteral("br-product-2022-B076QFXQK5.html");
    // On BR the comma starts the decimals; read by US rules, 431,90 would become 43190.
    QTest::newRow("br decimal comma price") << br << "BR"
                                            << "price"
                                            << "431.90";
    QTest::newRow("br decimal comma list price") << br << "BR"
                                                 << "list_price"
                                                 << "479.90";
    QTest::newRow("br decimal comma score") << br << "BR"
                                            << "product_score"
                                            << "4.7";
    QTest::newRow("es24 decimal comma score") << "es-product-2024-metascraper.html"
                                              << "ES"
                                              << "product_score"
                                              << "4.1";
    // The text comes from the context that realPages builds; the sign shown on the page is not
    // copied into the record.
    QTest::newRow("br currency") << br << "BR"
                                 << "currency"
                                 << "CUR";
    QTest::newRow("de decimal comma price") << "de-product-2019-B01LW7X0JJ.html"
                                            << "DE"
                                            << "price"
                                            << "6.37";
    // The price stays 0 even though TestProductFields expects 14 other offers on a page of this
    // name: an offer is no substitute for the price.
    QTest::newRow("uk24 no price") << "uk-product-2024-metascraper.html"
                                   << "UK"
                                   << "price"
                                   << "0.00";
    QTest::newRow("uk24 no price, no currency") << "uk-product-2024-metascraper.html"
                                                << "UK"
                                                << "currency"
                                                << "";
    QTest::newRow("us24 book title") << "us-product-2024-metascraper.html"
                                     << "US"
                                     << "title"
                                     << "The Whole Truth (A. Shaw Book 1)";
    // The blanks just inside the brackets belong to the joined text. Expected ranks have to keep
    // them, as the comparison is exact.
    QTest::newRow("ae rank, feature spans") << "ae-product-2024-B0D4163L94.html"
                                            << "AE"
                                            << "bestsellers_rank"
                                            << "#124,401 in Home ( See Top 100 in Home ) #34 in Comfort Mats";
    QTest::newRow("ae date") << "ae-product-2024-B0D4163L94.html"
                             << "AE"
                             << "date_first_available"
                             << "20 May 2024";
}

void TestProductParser::realPages()
{
    QFETCH(QString, file);
    QFETCH(QString, site);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    const QString path = QStringLiteral(VORLENT_FIXTURES "/product/") + file;
    if (!QFile::exists(path))
        QSKIP("real pages are not available");
    // Currency and start URL are made up, so wherever the record shows them they cannot have come
    // from the page.
    const auto result = parseProduct(
        readFile(path), context(site, QStringLiteral("CUR"), QStringLiteral("https://example/dp/B0TESTTEST")));
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.items.size(), 1);
    QCOMPARE(field(result.items.first(), column), expected);
}

// The rows have no expected values, since the literal parser sets the measure. First come the
// saved and hand-made product pages found in their folders, then small bodies in which a quick
// lookup by id or by label could pick another node than the full expression does.
void TestProductParser::shortcutsMatchLiteral_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("site");

    // A folder that does not exist gives an empty list, so without the saved pages these rows are
    // simply not added. Sorting by name keeps the order of the rows the same on each run.
    QDir real(QStringLiteral(VORLENT_FIXTURES "/product"));
    const QStringList files = real.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    // The first two letters of the file name, in upper case, serve as the site: us-product-2019
    // gives US, uk-product-2019 gives UK.
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << readFile(real.filePath(file)) << file.left(2).toUpper();
    for (const char* file :
         {"product-layout1.html", "product-layout2.html", "product-layout3.html", "product-layout4.html"})
        QTest::newRow(file) << dataPage(QString::fromLatin1(file)) << "US";
    // The folder goes into the row name because both may hold a file of the same name, and a
    // failure should say which one is meant.
    for (const char* root : {"modern", "modern2"}) {
        QDir modern(QStringLiteral(VORLENT_FIXTURES "/../%1/product").arg(QLatin1String(root)));
        for (const QString& file : modern.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(root), file)))
                << readFile(modern.filePath(file)) << file.left(2).toUpper();
    }
    // The pattern takes the pages named by year and leaves out the product-layout pages, which
    // were added above.
    QDir own(QStringLiteral(VORLENT_TEST_DATA "/parsersB"));
    for (const QString& file : own.entryList({QStringLiteral("product-20*.html")}, QDir::Files, QDir::Name)) {
        // Labels and decimal marks depend on the site, so each page is read for five of them. The
        // parsers have to agree even where site and page do not fit together, for example a
        // Spanish page read as US.
        for (const char* site : {"US", "BR", "ES", "DE", "FR"})
            QTest::newRow(qPrintable(file + QLatin1Char(' ') + QLatin1String(site)))
                << readFile(own.filePath(file)) << site;
    }

    // Pages built to trip the shortcuts.
    QTest::newRow("duplicate id, first without text")
        << htmlPage("<span id='productTitle'><b>x</b></span><span id='productTitle'>Second</span>") << "US";
    // Two elements share the id and the first is a div. A lookup that stops at the first element
    // with the id and then looks at its tag would miss the span that follows.
    QTest::newRow("id on another tag first")
        << QByteArray("<html><body><div id='productTitle'>Div</div><span id='productTitle'>Span</span></body></html>")
        << "US";
    // Some HTML libraries also treat the name of an anchor as its id. Such a lookup would return
    // the first link, although only the second one has the id.
    QTest::newRow("anchor name takes the id")
        << QByteArray("<html><body><a name='bylineInfo'>Anchor</a><a id='bylineInfo'>Brand</a></body></html>") << "US";
    // The id occurs once, but on a div. Being unique is not enough; the tag has to be checked too.
    QTest::newRow("unique id, wrong tag") << htmlPage("<div id='bylineInfo'>Brand</div>") << "US";
    // The id value begins with a blank. Compared exactly it is not productTitle, while a lookup
    // that trims ids would accept it.
    QTest::newRow("id with blanks") << QByteArray("<html><body><span id=' productTitle'>Blank</span></body></html>")
                                    << "US";
    // Both the outer and the inner list item carry the label Color, and the outer one contains the
    // inner. Which value comes first, and whether text of the inner item counts for the outer,
    // must come out the same in both parsers. The second item repeats this for the rank, with the
    // label in two different tags.
    QTest::newRow("nested li labels")
        << htmlPage("<div id='detailBullets'><ul><li><span><span>Color</span><span>Outer</span></span><ul><li><span>"
                    "<span>Color</span><span>Inner</span></span></li></ul></li></ul></div>"
                    "<li><b>Best Sellers Rank</b><ul><li><i>Best Sellers Rank</i>inner</li></ul>outer</li>")
        << "US";
    // An element with an x stands before the label, so the full text of the span is xColor while
    // its own text is Color. A shortcut that looks at one of these where the expression looks at
    // the other would differ. Material adds a label that is followed by two values.
    QTest::newRow("label in a later text child")
        << htmlPage("<div id='detailBullets'><ul><li><span><span><i>x</i>Color</span><span>Late</span></span></li>"
                    "<li><span><span>Material:</span><span>Wood</span><span>Oak</span></span></li></ul></div>")
        << "US";
    // Loose comes first in the document but sits in a paragraph, Listed in a list item. A search
    // that starts from the label must still check what surrounds it.
    QTest::newRow("label outside any li")
        << htmlPage("<div id='detailBullets'><p><span><span>Color</span><span>Loose</span></span></p>"
                    "<ul><li><span><span>Color</span><span>Listed</span></span></li></ul></div>")
        << "US";
    // Labels appear in a paragraph, directly in a list item and one level deeper inside a span.
    // The parsers must agree on the colour, Off or On, and on the rank, #4 or #8.
    QTest::newRow("bold labels outside a list item")
        << htmlPage("<div id='detail-bullets'><p><b>Color</b> Off</p><ul><li><b>Color</b> On</li>"
                    "<li><span><b>Best Sellers Rank</b> #4 in Pens</span></li><li><b>Best Sellers Rank</b> #8 in "
                    "Ink</li></ul></div>")
        << "US";
    // The first row has a Color header and no cell, so a search that gives up after the first
    // header would miss Second. The header cell inside another cell is invalid HTML, and the
    // result rests on how the document was repaired.
    QTest::newRow("table rows twice")
        << htmlPage("<div id='prodDetails'><table><tr><th>Color</th></tr><tr><th>Color</th><td>Second</td></tr></table>"
                    "<table><tr><td><th>Material</th></td><td>Nested</td></tr></table></div>")
        << "US";
    // Two elements share the id, and only the second has a value after its label. Taking the first
    // element by id and going no further would find no colour.
    QTest::newRow("two feature containers")
        << htmlPage("<div id='detailBullets_feature_div'><span><span>Color :</span></span></div>"
                    "<div id='detailBullets_feature_div'><span><span>Color :</span><span>Two</span></span></div>")
        << "US";
    // The outer label is met first, but its value Late stands after the inner value Early in the
    // document. Taking the value of the first label found is therefore not the same as taking the
    // first value in document order.
    QTest::newRow("later candidate gives the earlier node")
        << htmlPage(
               "<div id='detailBullets'><ul><li><span><span>Color<ul><li><span><span>Color</span><span>Early</span>"
               "</span></li></ul></span><span>Late</span></span></li>"
               "<li><b>Best Sellers Rank</b><ol><li><i>Best Sellers Rank</i>inner</li></ol>outer</li></ul></div>")
        << "US";
    // 200 labels lead to the same single value cell, so a search that walks on from each label
    // meets that cell again and again. The value must still be the one that the literal parser
    // gives.
    QTest::newRow("many labelled cells") << htmlPage("<div id='prodDetails'><table><tr>" +
                                                     QByteArray("<th>Color</th>").repeated(200) +
                                                     "<td>Many</td></tr></table></div>")
                                         << "US";
    // 100 containers have the label without a value before the last one brings it. A shortcut must
    // not give up after the first few candidates.
    QTest::newRow("many containers")
        << htmlPage(
               QByteArray("<div id='detailBullets_feature_div'><span><span>Color</span></span></div>").repeated(100) +
               "<div id='detailBullets_feature_div'><span><span>Color</span><span>Last</span></span></div>")
        << "US";
    // The label follows 3000 pairs of unclosed li and div tags, and the detailBullets element
    // comes after it and is empty. The container exists on the page, yet the label is not inside
    // it.
    QTest::newRow("deep nesting") << htmlPage(QByteArray("<li><div>").repeated(3000) +
                                              "<span><span>Color</span><span>Deep</span></span>" +
                                              "<div id='detailBullets'></div>")
                                  << "US";
}

void TestProductParser::shortcutsMatchLiteral()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, site);
    // Both parsers get the same context object, so a difference between them can come only from
    // how they read the page.
    const ParseContext ctx = context(site, QStringLiteral("CUR"));
    const auto fast = parseProduct(page, ctx);
    const auto literal = parseProductLiteral(page, ctx);
    QCOMPARE(fast.state, literal.state);
    // Must hold before the loop, which uses one index for both lists. When neither parser gives a
    // record the loop does nothing and the equal states decide the row.
    QCOMPARE(fast.items.size(), literal.items.size());
    for (int i = 0; i < fast.items.size(); ++i) {
        // The values are compared as field() prints them, so prices have to agree to two decimals
        // and scores to one.
        for (const QString& column : kColumns)
            QCOMPARE(field(fast.items.at(i), column), field(literal.items.at(i), column));
    }
}

// Each row's field is read only by one fallback expression of today's layouts: with the fallbacks
// off it keeps its default, as the older crawls stored it.
void TestProductParser::fallbackPages_data()
{
    // expected applies with the fallbacks on and withoutFallbacks with them off, for both parsers.
    // Where a row gives the same value twice it is a counter-check: either nothing may be read in
    // both cases, as with labels of another language, or the first expression already finds the
    // value by itself.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("withoutFallbacks");
    const QString offscreen = QStringLiteral("product-2024-core-offscreen.html");
    QTest::newRow("core block offscreen price") << offscreen << "BR"
                                                << "price"
                                                << "1234.50"
                                                << "0.00";
    QTest::newRow("core block list price") << offscreen << "BR"
                                           << "list_price"
                                           << "1499.00"
                                           << "0.00";
    // The currency depends on a price having been read. When only a fallback finds the price,
    // turning the fallbacks off empties the currency too.
    QTest::newRow("currency of a fallback price") << offscreen << "BR"
                                                  << "currency"
                                                  << "CUR"
                                                  << "";
    // On BR the dot groups thousands, so the count has to be read as 79937 and must not end at the
    // dot.
    QTest::newRow("count in the aria-label, thousands dot") << offscreen << "BR"
                                                            << "reviews_count"
                                                            << "79937"
                                                            << "0";
    QTest::newRow("description paragraph after the colour line") << offscreen << "BR"
                                                                 << "product_description"
                                                                 << "Tape that holds."
                                                                 << "";
    const QString parts = QStringLiteral("product-2025-core-parts.html");
    // The price is shown in separate parts that have to be joined into one number, and the
    // thousands must survive this: 1016.85, not 16.85.
    QTest::newRow("core block visible price parts") << parts << "US"
                                                    << "price"
                                                    << "1016.85"
                                                    << "0.00";
    // Stays 0 with and without fallbacks: the one-time price is another way to buy the item and
    // must not be stored as a former price.
    QTest::newRow("one-time price is no list price") << parts << "US"
                                                     << "list_price"
                                                     << "0.00"
                                                     << "0.00";
    QTest::newRow("count in brackets") << parts << "US"
                                       << "reviews_count"
                                       << "2332"
                                       << "0";
    // The module's text is collected without its links and without the words that open the rest of
    // it, as neither describes the product.
    QTest::newRow("A+ module text past links and Read more") << parts << "US"
                                                             << "aplus_description"
                                                             << "Soft strong always ready"
                                                             << "";
    const QString apex = QStringLiteral("product-2026-apex-parts.html");
    QTest::newRow("apex block visible price parts") << apex << "US"
                                                    << "price"
                                                    << "8.00"
                                                    << "0.00";
    QTest::newRow("apex block list price") << apex << "US"
                                           << "list_price"
                                           << "10.49"
                                           << "0.00";
    const QString es = QStringLiteral("product-2025-detail-list-es.html");
    QTest::newRow("ES model number") << es << "ES"
                                     << "item_model_number"
                                     << "4780885"
                                     << "";
    // Detail values are kept as shown: the decimal commas stay, and so does the weight after the
    // semicolon. Only fields such as price, score and counts are turned into numbers.
    QTest::newRow("ES product dimensions") << es << "ES"
                                           << "product_dimensions"
                                           << "13,5 x 15,5 x 19,5 cm; 2,7 kg"
                                           << "";
    // Dates stay text in the language of the page; they are not converted.
    QTest::newRow("ES date first available") << es << "ES"
                                             << "date_first_available"
                                             << "17 octubre 2018"
                                             << "";
    // The literals are split after \xba because the digits that follow, 227 and 1, would otherwise
    // be read as part of the hex escape. The adjacent pieces are joined again at compile time,
    // with no blank between the sign and the number.
    QTest::newRow("ES rank beside the list")
        << es << "ES"
        << "bestsellers_rank"
        << QString::fromUtf8("n\xc2\xba"
                             "227 en Instrumentos musicales ( Ver el Top 100 en Instrumentos musicales ) "
                             "n\xc2\xba"
                             "1 en Cajas de altavoces")
        << "";
    QTest::newRow("MX reads the Spanish labels too") << es << "MX"
                                                     << "item_model_number"
                                                     << "4780885"
                                                     << "";
    // The site decides which label languages are tried. The same page gave 4780885 for ES and MX
    // and gives nothing for US, whatever the switch says.
    QTest::newRow("Spanish labels not read on US") << es << "US"
                                                   << "item_model_number"
                                                   << ""
                                                   << "";
    QTest::newRow("Spanish rank not read on US") << es << "US"
                                                 << "bestsellers_rank"
                                                 << ""
                                                 << "";
    const QString us = QStringLiteral("product-2025-detail-list-us.html");
    QTest::newRow("rank beside the list") << us << "US"
                                          << "bestsellers_rank"
                                          << "#3,505 in Beauty ( See Top 100 in Beauty ) #10 in Makeup Cleansing Water"
                                          << "";
    // The first expression reads this value alone, so the switch makes no difference, although the
    // rank of the same page needs a fallback.
    QTest::newRow("first expression of the list kept") << us << "US"
                                                       << "package_dimensions"
                                                       << "10 x 8 x 1 inches; 4.8 ounces"
                                                       << "10 x 8 x 1 inches; 4.8 ounces";
    const QString details = QStringLiteral("product-2025-tech-details.html");
    // The label is spelt Colour here, which the first expression does not match; the value still
    // goes into the column color.
    QTest::newRow("technical details: Colour") << details << "IN"
                                               << "color"
                                               << "Grey"
                                               << "";
    // The letter case of the label differs from what the first expression looks for, so without
    // fallbacks the column stays empty.
    QTest::newRow("technical details: package quantity in lower case") << details << "IN"
                                                                       << "item_package_quantity"
                                                                       << "1"
                                                                       << "";
    const QString swatches = QStringLiteral("product-2025-swatches.html");
    QTest::newRow("nested swatches: colours") << swatches << "US"
                                              << "colors"
                                              << "Black,Navy Blue"
                                              << "";
    // The ASIN is what follows the last '#' of the swatch's text. Cutting at an earlier one would
    // leave other parts in front of it.
    QTest::newRow("nested swatches: ASIN after the last #") << swatches << "US"
                                                            << "asin_group"
                                                            << "B0752XJYNL,B07537HQXD"
                                                            << "";
    QTest::newRow("product facts bullets") << swatches << "US"
                                           << "feature_bullets"
                                           << "Funny pickup, perfect gift,Lightweight"
                                           << "";
    const QString twister = QStringLiteral("product-2026-inline-twister.html");
    // A swatch can hold more than one image. Reading them all would give more names than there are
    // ASINs in the next row, where two stand for these two colours.
    QTest::newRow("inline twister: first image of each swatch") << twister << "MX"
                                                                << "colors"
                                                                << QString::fromUtf8("Negro,Marr\xc3\xb3"
                                                                                     "n real")
                                                                << "";
    QTest::newRow("inline twister: swatch ASINs") << twister << "MX"
                                                  << "asin_group"
                                                  << "B06ZZPNYHC,B06ZY8HTRD"
                                                  << "";
    const QString device = QStringLiteral("product-2025-device-table.html");
    QTest::newRow("device table size") << device << "BR"
                                       << "product_dimensions"
                                       << "100 mm x 100 mm x 89 mm"
                                       << "";
    // The whole cell is expected, including the sentence after the weight; the number is not cut
    // out of it.
    QTest::newRow("device table weight") << device << "BR"
                                         << "item_weight"
                                         << "304 gramas. O tamanho e o peso reais podem variar."
                                         << "";
    QTest::newRow("Portuguese labels not read on US") << device << "US"
                                                      << "product_dimensions"
                                                      << ""
                                                      << "";
    // The best sellers rank in the storefronts' languages and in the older rows of its own.
    QTest::newRow("DE rank row") << QStringLiteral("product-2022-rank-row-de.html") << "DE"
                                 << "bestsellers_rank"
                                 << QString::fromUtf8(
                                        "Nr. 117,767 in Drogerie & K\xc3\xb6rperpflege ( Siehe Top 100 in "
                                        "Drogerie & K\xc3\xb6rperpflege ) Nr. 130 in Cremes f\xc3\xbcr "
                                        "Vorbehandlung")
                                 << "";
    // The German page read as US: the German rank wording must not be tried there, so the column
    // stays empty in both cases.
    QTest::newRow("German rank not read on US") << QStringLiteral("product-2022-rank-row-de.html") << "US"
                                                << "bestsellers_rank"
                                                << ""
                                                << "";
    // Ranks are stored as text with the grouping marks of the page, dots here and a comma in the
    // German row above. The literals break after \xbc because the c of "che" is a hex digit and
    // would be drawn into the escape.
    QTest::newRow("SalesRank row") << QStringLiteral("product-2019-sales-rank-row.html") << "DE"
                                   << "bestsellers_rank"
                                   << QString::fromUtf8("Nr. 1.234.207 in K\xc3\xbc"
                                                        "che, Haushalt & Wohnen ( Siehe Top 100 in K\xc3\xbc"
                                                        "che, Haushalt & Wohnen ) Nr. 1345 in Hussen")
                                   << "";
    // The empty line in front of the rank must not be taken for its text.
    QTest::newRow("SalesRank bullet after a blank line")
        << QStringLiteral("product-2019-sales-rank-bullet.html") << "US"
        << "bestsellers_rank"
        << "#5 in Books ( See Top 100 in Books ) #1 in Children's "
           "Books > Girls & Women"
        << "";
    // French ranks have neither '#' nor "Nr." in front and group thousands with a blank, so "1
    // 135" is one number and the later "12 en Romans" the second rank.
    QTest::newRow("FR rank line") << QStringLiteral("product-2023-rank-bullets-fr.html") << "FR"
                                  << "bestsellers_rank"
                                  << "1 135 en Livres ( Voir les 100 premiers en Livres ) 12 en Romans"
                                  << "";
    // The same kind of bullet on a page that lacks the surrounding wrapper, so it has to be found
    // without it.
    QTest::newRow("FR rank bullet without the wrapper") << QStringLiteral("product-2021-rank-feature-fr.html") << "FR"
                                                        << "bestsellers_rank"
                                                        << "1 135 en Livres ( Voir les 100 premiers en Livres )"
                                                        << "";
    QTest::newRow("French rank not read on DE") << QStringLiteral("product-2021-rank-feature-fr.html") << "DE"
                                                << "bestsellers_rank"
                                                << ""
                                                << "";
    // A New Condition Price belongs to another offer of the item. It must not be stored as the
    // list price, so the value is 0 in both cases.
    QTest::newRow("New Condition Price is no list price") << QStringLiteral("product-2026-new-condition.html") << "US"
                                                          << "list_price"
                                                          << "0.00"
                                                          << "0.00";
    // On the same page the price to pay must still be found next to that other price.
    QTest::newRow("price beside a New Condition Price") << QStringLiteral("product-2026-new-condition.html") << "US"
                                                        << "price"
                                                        << "79.22"
                                                        << "0.00";
    QTest::newRow("book description") << QStringLiteral("product-2024-book-description.html") << "US"
                                      << "product_description"
                                      << QString::fromUtf8("Girls can rule the world \xe2\x80\x94 all they need is "
                                                           "confidence. An empowering, entertaining guide.")
                                      << "";
    // The two paragraphs are joined with a blank, so the sentences do not run into each other.
    QTest::newRow("older book description block") << QStringLiteral("product-2019-book-description-block.html") << "US"
                                                  << "product_description"
                                                  << "A story of three friends. Second paragraph."
                                                  << "";
    // On the page whose Colour needs a fallback, the date is found by the first expression.
    // Fallbacks are a matter of single fields and not of whole pages.
    QTest::newRow("technical details: date by the first expression") << details << "IN"
                                                                     << "date_first_available"
                                                                     << "6 February 2022"
                                                                     << "6 February 2022";
}

void TestProductParser::fallbackPages()
{
    QFETCH(QString, file);
    QFETCH(QString, site);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    QFETCH(QString, withoutFallbacks);
    const QByteArray page = dataPage(file);
    // An empty page would fail each row with a wrong field value; this check fails it for the real
    // reason.
    QVERIFY(!page.isEmpty());
    ParseContext ctx = context(site, QStringLiteral("CUR"));
    // Both parses are done before the loop body runs, and the list keeps them alive for the whole
    // loop. Each parser is held to the expected value itself, not merely to agreement with the
    // other.
    for (const auto& parse : {parseProduct(page, ctx), parseProductLiteral(page, ctx)}) {
        QCOMPARE(parse.items.size(), 1);
        QCOMPARE(field(parse.items.first(), column), expected);
    }
    // The context is reused and just the switch changes, so any difference from the first pass is
    // the work of the fallbacks.
    ctx.fallbacks = false;
    for (const auto& parse : {parseProduct(page, ctx), parseProductLiteral(page, ctx)}) {
        QCOMPARE(parse.items.size(), 1);
        QCOMPARE(field(parse.items.first(), column), withoutFallbacks);
    }
}

// Every field below is also offered by a fallback with another value; the first expression wins.
void TestProductParser::firstExpressionKept_data()
{
    // There is no file column, as one page serves all rows: it holds, for each of these columns,
    // both the place that the first expression reads and another one with a different value.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    QTest::newRow("price block") << "price"
                                 << "5.00";
    QTest::newRow("strike-through list price") << "list_price"
                                               << "7.00";
    QTest::newRow("rating text") << "reviews_count"
                                 << "12";
    QTest::newRow("A+ first text") << "aplus_description"
                                   << "First A+ text";
    QTest::newRow("description first text") << "product_description"
                                            << "First description";
    // The page has both spellings of the label; the fallback for Colour must not replace what
    // Color gave.
    QTest::newRow("Color before Colour") << "color"
                                         << "Black";
    QTest::newRow("rank in the list") << "bestsellers_rank"
                                      << "#9 in Tools";
}

void TestProductParser::firstExpressionKept()
{
    QFETCH(QString, column);
    QFETCH(QString, expected);
    const QByteArray page = dataPage(QStringLiteral("product-2024-first-kept.html"));
    QVERIFY(!page.isEmpty());
    // With the fallbacks on, their different value must not replace the first one. With them off,
    // the same result proves that the first expression found the value unaided.
    for (const bool fallbacks : {true, false}) {
        ParseContext ctx = context();
        ctx.fallbacks = fallbacks;
        QCOMPARE(field(parseProduct(page, ctx).items.first(), column), expected);
        QCOMPARE(field(parseProductLiteral(page, ctx).items.first(), column), expected);
    }
}

// Today's pages, each value as a person reads it on the page (title, price to pay, the struck list
// price, stars, rating count, rank).
void TestProductParser::modernPages_data()
{
    // One table for many pages, with each value as text in the form of field(). The rows are
    // grouped by page layout, and some pages appear in several groups.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    // Plain C strings keep the large table compact; they are turned into QString further down,
    // when the rows are added.
    struct Row
    {
        // Relative to modern/product. A page from another folder climbs out with ../.. and names
        // that folder itself.
        const char* file;
        // The site is given in each row and not taken from the file name: the uk page in this
        // table is read as GB.
        const char* site;
        // Must be a name that the getters in field() know.
        const char* column;
        // UTF-8 bytes, in the form that field() prints, so a price of 8 is written "8.00" and a
        // struck price that must not be read "0.00".
        const char* expected;
    };
    // Accented letters are written as hex escapes. A literal is broken after such an escape where
    // the next character is a hex digit, as in the a after \xa7 in the first title, because the
    // escape would otherwise swallow it.
    const Row rows[] = {
        // core price block with a blank offscreen copy, decimal commas
        {"br-product-2025-echo-dot.html", "BR", "title",
         "Echo Dot (Gera\xc3\xa7\xc3\xa3o mais recente) | O Echo Dot com o melhor som j\xc3\xa1 lan\xc3\xa7"
         "ado | Cor Preta"},
        {"br-product-2025-echo-dot.html", "BR", "price", "303.05"},
        {"br-product-2025-echo-dot.html", "BR", "list_price", "459.00"},
        {"br-product-2025-echo-dot.html", "BR", "product_score", "4.7"},
        {"br-product-2025-echo-dot.html", "BR", "reviews_count", "79937"},
        {"es-product-2025-djmonitor.html", "ES", "price", "52.41"},
        {"es-product-2025-djmonitor.html", "ES", "list_price", "66.11"},
        {"es-product-2025-djmonitor.html", "ES", "reviews_count", "972"},
        {"es-product-2025-djmonitor.html", "ES", "bestsellers_rank",
         "n\xc2\xba"
         "227 en Instrumentos musicales ( Ver el Top 100 en Instrumentos musicales ) n\xc2\xba"
         "1 en Cajas de "
         "altavoces el\xc3\xa9"
         "ctricas"},
        {"es-product-2025-djmonitor.html", "ES", "item_model_number", "4780885"},
        // technical-details tables, M.R.P. struck
        {"in-product-2023-car-cloth.html", "IN", "price", "499.00"},
        {"in-product-2023-car-cloth.html", "IN", "list_price", "549.00"},
        {"in-product-2023-car-cloth.html", "IN", "reviews_count", "5181"},
        {"in-product-2025-pasta-sauce.html", "IN", "title",
         "Pasta & Pizza Sauce Herby Tomato (280G) I Vegan I 0 Trans Fat"},
        {"in-product-2025-pasta-sauce.html", "IN", "price", "56.00"},
        {"in-product-2025-pasta-sauce.html", "IN", "list_price", "99.00"},
        {"in-product-2025-pasta-sauce.html", "IN", "reviews_count", "7015"},
        {"in-product-2025-pasta-sauce.html", "IN", "bestsellers_rank",
         "#409 in Grocery & Gourmet Foods ( See Top 100 in Grocery & Gourmet Foods ) #1 in Pasta & Pizza Sauces"},
        {"in-product-2025-wall-lamp.html", "IN", "price", "499.00"},
        {"in-product-2025-wall-lamp.html", "IN", "list_price", "1599.00"},
        {"in-product-2025-wall-lamp.html", "IN", "product_score", "3.0"},
        {"in-product-2025-wall-lamp.html", "IN", "reviews_count", "50"},
        {"in-product-2026-iphone16.html", "IN", "price", "0.00"}, // currently unavailable
        {"in-product-2026-iphone16.html", "IN", "reviews_count", "2332"},
        // detail list, Spanish labels
        {"mx-product-2026-work-boots.html", "MX", "price", "2281.82"},
        {"mx-product-2026-work-boots.html", "MX", "reviews_count", "5544"},
        {"mx-product-2026-work-boots.html", "MX", "bestsellers_rank",
         "n\xc2\xba"
         "39,091 en Ropa, Zapatos y Accesorios ( Ver el Top 100 en Ropa, Zapatos y Accesorios ) n\xc2\xba"
         "205 "
         "en Calzado de Industria y Construcci\xc3\xb3n de Hombre"},
        {"mx-product-2026-work-boots.html", "MX", "date_first_available", "23 junio 2022"},
        {"br-product-2025-echo-dot.html", "BR", "colors", "Preto,Azul,Branco"},
        {"br-product-2025-echo-dot.html", "BR", "product_dimensions", "100 mm x 100 mm x 89 mm"},
        {"br-product-2025-echo-dot.html", "BR", "asin_group", "B09B8VGCR8,B09B8QFYZ2,B09B8XVSDP"},
        // US detail list, Subscribe & Save pages
        {"us-product-2025-tshirt.html", "US", "title", "Got Data Funny Business Data Analyst T-Shirt"},
        {"us-product-2025-tshirt.html", "US", "price", "15.99"},
        {"us-product-2025-tshirt.html", "US", "reviews_count", "22"},
        {"us-product-2025-tshirt.html", "US", "feature_bullets",
         "Got Data is a funny pickup perfect for business analysts and data analysts. Great for any business analyst "
         "or "
         "data business consultant!,Lightweight, Classic fit, Double-needle sleeve and bottom hem"},
        {"us-product-2026-makeup-remover.html", "US", "price", "8.00"},
        {"us-product-2026-makeup-remover.html", "US", "list_price", "0.00"}, // only the one-time price is struck
        {"us-product-2026-makeup-remover.html", "US", "reviews_count", "3090"},
        {"us-product-2026-makeup-remover.html", "US", "bestsellers_rank",
         "#3,505 in Beauty & Personal Care ( See Top 100 in Beauty & Personal Care ) #10 in Makeup Cleansing Water"},
        {"us-product-2026-puffs-tissues.html", "US", "title",
         "Puffs Ultra Soft Non-Lotion Tissues, 10 Cubes, 56 Tissues Per Box"},
        {"us-product-2026-puffs-tissues.html", "US", "price", "16.85"},
        {"us-product-2026-puffs-tissues.html", "US", "list_price", "0.00"},
        {"us-product-2026-puffs-tissues.html", "US", "product_score", "4.7"},
        {"us-product-2026-puffs-tissues.html", "US", "reviews_count", "14369"},
        {"us-product-2026-puffs-tissues.html", "US", "product_description",
         "Keep the cushiony softness of Puffs Ultra Soft facial tissues around to ease your sniffles and sneezes. "
         "Puffs "
         "facial tissues cushions your nose from ordinary tissues so you can skip any sore, red nose issues. Puffs "
         "Ultra "
         "Soft is our strongest non-lotion tissue and is stronger when wet versus Kleenex Trusted Care. Puffs Ultra "
         "Soft "
         "is gentle and has the softness and strength your delicate nose needs, all year round. Puffs Ultra Soft "
         "facial "
         "tissues are available in both cube and rectangle box sizes, so you can chose the right size for your "
         "family's "
         "essential tissue needs! A nose in need deserves Puffs indeed!"},
        {"us-product-2021-gorilla-tape.html", "US", "price", "12.48"},
        {"us-product-2021-gorilla-tape.html", "US", "reviews_count", "8249"},
        // held-back pages: the rank row in German, a renewed offer's New Condition Price
        {"../../modern2/product/de-product-2022-old-spice.html", "DE", "bestsellers_rank",
         "Nr. 117,767 in Drogerie & K\xc3\xb6rperpflege ( Siehe Top 100 in Drogerie & K\xc3\xb6rperpflege ) Nr. 130 in "
         "Cremes f\xc3\xbcr Vorbehandlung"},
        {"../../modern2/product/us-product-2026-instant-pot-b.html", "US", "list_price", "0.00"},
        {"../../modern2/product/us-product-2026-instant-pot-b.html", "US", "bestsellers_rank",
         "#370 in Kitchen & Dining ( See Top 100 in Kitchen & Dining ) #2 in Slow Cookers #2 in Electric Pressure "
         "Cookers"},
        // the older rank rows of their own
        {"../../pages/product/de-product-2019-B01LW7X0JJ.html", "DE", "bestsellers_rank",
         "Nr. 1.234.207 in K\xc3\xbc"
         "che, Haushalt & Wohnen ( Siehe Top 100 in K\xc3\xbc"
         "che, Haushalt & Wohnen ) Nr. 1345 in Hussen"},
        {"../../pages/product/uk-product-2019-B01LW7X0JJ.html", "GB", "bestsellers_rank",
         "330,931 in Home & Kitchen ( See Top 100 in Home & Kitchen ) #233 in Dining Chair Slipcovers"},
        {"../../pages/product/us-product-2019-B01GAWQSFW.html", "US", "bestsellers_rank",
         "#103,676 in Clothing, Shoes & Jewelry ( See Top 100 in Clothing, Shoes & Jewelry ) #289 in Clothing, Shoes & "
         "Jewelry > Women > Watches > Wrist Watches #51235 in Clothing, Shoes & Jewelry > Women > Shops"},
        // the ES storefront shown in Portuguese
        {"../../pages/product/es-product-2022-B07ZCVN7YN.html", "ES", "bestsellers_rank",
         "9,283 em Bricolage e Ferramentas ( Ver Top 100 em Bricolage e Ferramentas ) 39 em Conjuntos de Ferramentas "
         "Manuais para Eletricistas"},
    };
    // File and column together make the row name, so each pair should appear once in the table.
    // The expected text is decoded as UTF-8 because of the escapes above; the other strings are
    // plain Latin-1.
    for (const Row& row : rows)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(row.file), QLatin1String(row.column))))
            << QString::fromLatin1(row.file) << QString::fromLatin1(row.site) << QString::fromLatin1(row.column)
            << QString::fromUtf8(row.expected);
}

void TestProductParser::modernPages()
{
    QFETCH(QString, file);
    QFETCH(QString, site);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    // The ../.. of some rows is resolved by the file system, so
    // modern/product/../../modern2/product leads to modern2/product next to modern.
    const QString path = QStringLiteral(VORLENT_FIXTURES "/../modern/product/") + file;
    if (!QFile::exists(path))
        QSKIP("real pages are not available");
    // The fallbacks switch keeps its default here. fallbackPages shows that this means on, and
    // values such as the Spanish model number depend on it.
    const auto result = parseProduct(
        readFile(path), context(site, QStringLiteral("CUR"), QStringLiteral("https://example/dp/B0TESTTEST")));
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.items.size(), 1);
    QCOMPARE(field(result.items.first(), column), expected);
}

// The generated main accepts a slot name as an argument, with a row name after a colon, which runs
// a single case instead of the whole set.
QTEST_GUILESS_MAIN(TestProductParser)
#include "TestProductParser.moc"

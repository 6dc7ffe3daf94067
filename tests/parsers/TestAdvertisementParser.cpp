/*
 * Checks parseAdvertisement, which turns a product page into one record per entry of its sponsored
 * carousels. Each test builds a ParseContext with context(), passes it to the parser with page
 * bytes and compares the returned state, finished flag and items with a row of its data table.
 * Pages come from three places: markup built in the test, small files under VORLENT_TEST_DATA, and
 * saved real pages under VORLENT_FIXTURES, whose rows are skipped where the file is absent.
 * Several pages are read both with ctx.fallbacks on and off, so the table pins what each setting
 * finds. The tests share no state and can run in any order.
 */
#include "ParserTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace parsers;

namespace {

// The ids and the time are fixed so that ownPage can find them again in the records. The currency
// stays USD whatever site is passed, so site changes here only affect how the page's text is read.
// ctx.fallbacks is left at its default, and the tests that do not touch it expect the fallback
// results.
ParseContext context(const QString& startUrl = QStringLiteral("https://shop.test/dp/B0BASE0001?th=1"),
                     const QString& site = QStringLiteral("US"))
{
    ParseContext ctx;
    ctx.taskId = 8;
    ctx.requestId = 9;
    ctx.task.site = site;
    ctx.task.start_url = startUrl;
    ctx.origin = QStringLiteral("https://shop.test");
    ctx.currency = QStringLiteral("USD");
    ctx.now = QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6));
    return ctx;
}

// Wraps a fragment in a page with one "sp_detail" carousel of one entry. The fragment lands inside
// the div that carries data-asin, so what it holds belongs to that entry, and the parse should
// give exactly one record.
QByteArray carouselPage(const QString& entryInner)
{
    return QStringLiteral("<html><body><div id='sp_detail'><ol><li><div data-asin='B0ENTRY001'>"
                          "<a title='Entry'></a>%1</div></li></ol></div></body></html>")
        .arg(entryInner)
        .toUtf8();
}

} // namespace

// Qt Test pairs a slot with the slot of the same name plus "_data": the latter fills a table and
// the former runs once for each row. The two slots ending in WithoutFallbacks have no table and
// run once.
class TestAdvertisementParser : public QObject
{
    Q_OBJECT

private slots:
    void ownPage_data();
    void ownPage();
    void everyCarouselId_data();
    void everyCarouselId();
    void entryRules_data();
    void entryRules();
    void baseAsin_data();
    void baseAsin();
    void pageStates_data();
    void pageStates();
    void realPages_data();
    void realPages();
    void todaysCarousels_data();
    void todaysCarousels();
    void todaysCarouselsWithoutFallbacks();
    void carouselsOfAnyName_data();
    void carouselsOfAnyName();
    void carouselsOfAnyNameWithoutFallbacks();
    void heldBackCarousels_data();
    void heldBackCarousels();
};

// The index column is the record's position in parse.items, so the rows pin the order of the
// carousels as well as the values of each entry.
void TestAdvertisementParser::ownPage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<quint32>("rank");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<float>("score");
    QTest::addColumn<quint32>("reviews");
    QTest::addColumn<int>("prime");
    QTest::addColumn<QString>("carousel");
    // ads type order: "sp_detail2-brand" (4) comes before "sp_detail" (5)
    QTest::newRow("brand 1") << 0 << 4u << 1u << "B0BRAND001"
                             << "Brand One" << 19.99 << "USD" << 5.0f << 1024u << 1 << "sp_detail2-brand";
    // An entry without a price keeps 0.0 and an empty currency; the context's USD is not filled in
    // for it.
    QTest::newRow("brand 2") << 1 << 4u << 2u << "B0BRAND002"
                             << "Brand Two" << 0.0 << "" << 0.0f << 0u << 0 << "sp_detail2-brand";
    // "EUR 7,50" on .com: the page's currency, and its number as the page writes it
    QTest::newRow("detail 1") << 2 << 5u << 1u << "B0DETAIL01"
                              << "Detail One" << 7.5 << "EUR" << 4.5f << 0u << 0 << "sp_detail";
    // "sp_detail-extra" is not the carousel "sp_detail": it is a carousel of another name, after
    // the known ones
    QTest::newRow("other carousel") << 3 << 10u << 1u << "B0NOTMINE1"
                                    << "Not an exact id" << 0.0 << "" << 0.0f << 0u << 0 << "sp_detail-extra";
}

void TestAdvertisementParser::ownPage()
{
    QFETCH(int, index);
    QFETCH(quint32, type);
    QFETCH(quint32, rank);
    QFETCH(QString, asin);
    QFETCH(QString, title);
    QFETCH(double, price);
    QFETCH(QString, currency);
    QFETCH(float, score);
    QFETCH(quint32, reviews);
    QFETCH(int, prime);
    QFETCH(QString, carousel);
    const ParseContext ctx = context();
    const auto parse = parseAdvertisement(readFile(VORLENT_TEST_DATA "/parsers/carousels.html"), ctx);
    QCOMPARE(parse.state, PageState::Ok);
    QVERIFY(parse.finished);
    QVERIFY(parse.nextUrl.isEmpty());
    // This has to come before at(index): a failed QCOMPARE leaves the function, so a short list is
    // reported as a wrong count instead of being read past its end.
    QCOMPARE(parse.items.size(), 4);
    const AS_ADVERTISEMENT_ITEM& item = parse.items.at(index);
    QCOMPARE(item.ads_type, type);
    QCOMPARE(item.rank, rank);
    QCOMPARE(item.asin, asin);
    QCOMPARE(item.title, title);
    QCOMPARE(item.price, price);
    QCOMPARE(item.currency, currency);
    QCOMPARE(item.product_score, score);
    QCOMPARE(item.reviews_count, reviews);
    QCOMPARE(item.is_prime, prime);
    QCOMPARE(item.carousel_id, carousel);
    // The base ASIN comes from the start URL in context(), not from the page, so it is the same
    // for each row.
    QCOMPARE(item.base_asin, QString("B0BASE0001"));
    QCOMPARE(item.task_id, 8u);
    QCOMPARE(item.request_id, 9u);
    QCOMPARE(item.status, 1);
    // Compared with the same ctx that went into the parser, which shows that the record takes its
    // time from ctx.now and not from the clock.
    QCOMPARE(item.create_time, ctx.now);
}

// Ads types 0 to 5 follow the order of these ids. The first two "sp_detail2" ids differ from the
// last id only by what follows the common start, so the match has to be on the whole id.
void TestAdvertisementParser::everyCarouselId_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<quint32>("type");
    QTest::newRow("highly rated") << "sp_detail_thematic-highly_rated" << 0u;
    QTest::newRow("top brands") << "sp_detail_thematic-top_brands" << 1u;
    QTest::newRow("deals") << "sp_detail_thematic-deals" << 2u;
    QTest::newRow("detail2 top brands") << "sp_detail2-top_brands" << 3u;
    QTest::newRow("detail2 brand") << "sp_detail2-brand" << 4u;
    QTest::newRow("detail") << "sp_detail" << 5u;
}

void TestAdvertisementParser::everyCarouselId()
{
    QFETCH(QString, id);
    QFETCH(quint32, type);
    // Three list entries of falling completeness: one with an ASIN and a title, one with an ASIN
    // only, and one with no div at all. The id is the only part that changes between rows.
    const QByteArray page =
        QStringLiteral("<html><body><div id='%1'><ul><li><div data-asin='A'><a title='t'/></div></li>"
                       "<li><div data-asin='B'/></li><li>no div</li></ul></div></body></html>")
            .arg(id)
            .toUtf8();
    const auto parse = parseAdvertisement(page, context());
    QCOMPARE(parse.items.size(), 3);
    // The rank counts list entries, not usable ones: the third entry has neither ASIN nor title
    // and still takes rank 3.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(parse.items[i].ads_type, type);
        QCOMPARE(parse.items[i].rank, quint32(i + 1));
    }
    QCOMPARE(parse.items[0].asin, QString("A"));
    QCOMPARE(parse.items[2].asin, QString()); // an entry without fields is still a record; the save slot drops it
}

// Each row feeds one fragment to carouselPage(), so the field it is about is the one that may
// change and the others must keep 0 or the empty string.
void TestAdvertisementParser::entryRules_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<float>("score");
    QTest::addColumn<quint32>("reviews");
    QTest::addColumn<int>("prime");
    // The score comes from the class name, where the hyphen stands for the decimal point:
    // "a-star-4-5" gives 4.5, and "a-star-5" in the next row gives 5.0.
    QTest::newRow("star 4-5") << "US"
                              << "<i class='a-icon a-icon-star a-star-4-5'></i>" << 0.0 << "" << 4.5f << 0u << 0;
    QTest::newRow("star 5") << "US"
                            << "<i class='a-icon-star a-star-5'></i>" << 0.0 << "" << 5.0f << 0u << 0;
    // The number must end the class attribute. With a space after "a-star-4" the score is expected
    // to be 0, not 4.
    QTest::newRow("star class trailing space")
        << "US"
        << "<i class='a-icon-star a-star-4 '></i>" << 0.0 << "" << 0.0f << 0u << 0;
    QTest::newRow("no star") << "US"
                             << "" << 0.0 << "" << 0.0f << 0u << 0;
    QTest::newRow("price text without digits")
        << "US"
        << "<span class='a-color-price'>Currently unavailable</span>" << 0.0 << "" << 0.0f << 0u << 0;
    // A price of zero counts as no price, so the currency stays empty although the text has a
    // dollar sign.
    QTest::newRow("zero price") << "US"
                                << "<span class='price'>$0.00</span>" << 0.0 << "" << 0.0f << 0u << 0;
    QTest::newRow("grouped price") << "US"
                                   << "<span class='price'>$1,299.00</span>" << 1299.0 << "USD" << 0.0f << 0u << 0;
    // On IT the point groups and the comma is the decimal mark, so "1.299,50" must give 1299.5.
    // The expected currency is the USD of context(), which does not follow the site.
    QTest::newRow("IT price") << "IT"
                              << "<span class='price'>1.299,50 \xe2\x82\xac</span>" << 1299.5 << "USD" << 0.0f << 0u
                              << 0;
    // The comma is taken as a grouping mark in a count: "16,641" gives 16641. Text that is no
    // number gives 0, as the next row shows.
    QTest::newRow("reviews") << "US"
                             << "<a class='adReviewLink'><span>16,641</span></a>" << 0.0 << "" << 0.0f << 16641u << 0;
    QTest::newRow("reviews not a number")
        << "US"
        << "<a class='adReviewLink'><span>many</span></a>" << 0.0 << "" << 0.0f << 0u << 0;
    QTest::newRow("prime") << "US"
                           << "<i class='a-icon a-icon-prime a-icon-small'></i>" << 0.0 << "" << 0.0f << 0u << 1;
}

void TestAdvertisementParser::entryRules()
{
    QFETCH(QString, site);
    QFETCH(QString, inner);
    QFETCH(double, price);
    QFETCH(QString, currency);
    QFETCH(float, score);
    QFETCH(quint32, reviews);
    QFETCH(int, prime);
    // The start URL here is only a path. The rows do not look at base_asin, which baseAsin()
    // covers.
    const auto parse = parseAdvertisement(carouselPage(inner), context(QStringLiteral("/x/dp/B0BASE0001"), site));
    QCOMPARE(parse.items.size(), 1);
    const AS_ADVERTISEMENT_ITEM& item = parse.items.first();
    QCOMPARE(item.price, price);
    QCOMPARE(item.currency, currency);
    QCOMPARE(item.product_score, score);
    QCOMPARE(item.reviews_count, reviews);
    QCOMPARE(item.is_prime, prime);
}

// The ASIN is what follows "/dp/", without the path and query behind it:
// "/dp/B01LW7X0JJ/ref=x?th=1" gives "B01LW7X0JJ". A URL without that part, or with nothing after
// it, gives an empty string and no failure.
void TestAdvertisementParser::baseAsin_data()
{
    QTest::addColumn<QString>("startUrl");
    QTest::addColumn<QString>("baseAsin");
    QTest::newRow("product URL") << "https://www.amazon.com/dp/B01LW7X0JJ"
                                 << "B01LW7X0JJ";
    QTest::newRow("long tail") << "https://www.amazon.com/dp/B01LW7X0JJ/ref=x?th=1"
                               << "B01LW7X0JJ";
    QTest::newRow("nothing after /dp/") << "https://www.amazon.com/dp/"
                                        << "";
    QTest::newRow("no /dp/") << "https://www.amazon.com/gp/product/B01"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestAdvertisementParser::baseAsin()
{
    QFETCH(QString, startUrl);
    QFETCH(QString, baseAsin);
    // The base ASIN is only visible on a record, so the page needs one entry even though its
    // contents do not matter here.
    const auto parse = parseAdvertisement(carouselPage(QString()), context(startUrl));
    QCOMPARE(parse.items.size(), 1);
    QCOMPARE(parse.items.first().base_asin, baseAsin);
}

void TestAdvertisementParser::pageStates_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<PageState>("state");
    QTest::addColumn<bool>("finished");
    // A product page without sponsored entries is a normal, completed result: Ok, finished and an
    // empty list.
    QTest::newRow("no carousel") << QByteArray("<html><body><p>plain product</p></body></html>") << PageState::Ok
                                 << true;
    // A page that could not be read as a product leaves finished false, so it can be told apart
    // from a page that has no carousels.
    QTest::newRow("robot check") << readFile(VORLENT_TEST_DATA "/parsers/captcha.html") << PageState::Captcha << false;
    // Empty bytes are also what readFile() returns for a file it cannot open. If the robot check
    // file were absent, the row above would therefore report DocumentFailed instead of Captcha.
    QTest::newRow("empty") << QByteArray() << PageState::DocumentFailed << false;
}

void TestAdvertisementParser::pageStates()
{
    QFETCH(QByteArray, page);
    QFETCH(PageState, state);
    QFETCH(bool, finished);
    const auto parse = parseAdvertisement(page, context());
    QCOMPARE(parse.state, state);
    QCOMPARE(parse.finished, finished);
    QVERIFY(parse.items.isEmpty());
}

// count is the number of records on the whole page, while type, asin and price describe the first
// record only. Some pages appear twice, once for each fallbacks setting.
void TestAdvertisementParser::realPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("fallbacks");
    // The first six carousels only: what the older crawls stored from these pages.
    QTest::newRow("us 2022 shoes") << "us-product-2022-B00DHNZTLW.html" << 10 << 0u << "B0998PTR8X" << 44.99 << false;
    // Book entries carry a ten-digit ASIN without the leading B, which still meets the length
    // check in realPages().
    QTest::newRow("us 2019 book") << "us-product-2019-book-0062796984.html" << 10 << 5u << "1598427601" << 10.92
                                  << false;
    QTest::newRow("us 2024") << "us-product-2024-metascraper.html" << 7 << 5u << "B09NQJ37D3" << 4.99 << false;
    // With a count of 0 the type, ASIN and price columns are never compared; they are there
    // because a row needs a value for each column.
    QTest::newRow("ae without carousels") << "ae-product-2024-B08CZDYNF7.html" << 0 << 0u << "" << 0.0 << false;
    // Parsed with recovery, the carousel's entries stay inside it (0 and 10 entries without it).
    QTest::newRow("ae 2024 mended carousel")
        << "ae-product-2024-B0D4163L94.html" << 10 << 5u << "B0B5YKC8ZR" << 0.0 << false;
    // Both carousels have ten entries. The first record has type 0 because the lower ads type
    // comes first.
    QTest::newRow("es 2024 both carousels")
        << "es-product-2024-metascraper.html" << 20 << 0u << "B09NLZZKNK" << 239.99 << false;
    // With the fallbacks: the later carousels and the entries' prices in parts.
    // ... and every carousel of another name: "sp_detail2" (10 entries) on the ae and es pages,
    // "sp_detail_thematic-browse_refinement_color" (10) on the shoes page
    QTest::newRow("ae 2024 price in parts")
        << "ae-product-2024-B0D4163L94.html" << 20 << 5u << "B0B5YKC8ZR" << 197.0 << true;
    QTest::newRow("es 2024 every carousel")
        << "es-product-2024-metascraper.html" << 30 << 0u << "B09NLZZKNK" << 239.99 << true;
    // The first record is the same as in the row for this page without fallbacks, while the count
    // rises from 10 to 30: the further carousels are added behind the known ones.
    QTest::newRow("us 2022 shoes, every carousel")
        << "us-product-2022-B00DHNZTLW.html" << 30 << 0u << "B0998PTR8X" << 44.99 << true;
    // The path is joined to the "product" folder of VORLENT_FIXTURES, so "../../modern" climbs out
    // of both folders and reaches the "modern" folder beside that root.
    QTest::newRow("us 2025 tshirt") << "../../modern/product/us-product-2025-tshirt.html" << 28 << 5u << "B09J4PGFKT"
                                    << 19.95 << true;
    QTest::newRow("us 2026 makeup remover")
        << "../../modern/product/us-product-2026-makeup-remover.html" << 14 << 5u << "B08T7DSZYD" << 21.0 << true;
    QTest::newRow("mx 2026 work boots") << "../../modern/product/mx-product-2026-work-boots.html" << 7 << 7u
                                        << "B0CPXMW7Z6" << 524.0 << true;
    QTest::newRow("in 2025 wall lamp") << "../../modern/product/in-product-2025-wall-lamp.html" << 7 << 7u
                                       << "B0CPJL48QD" << 2849.0 << true;
}

void TestAdvertisementParser::realPages()
{
    QFETCH(QString, file);
    const QString path = QStringLiteral(VORLENT_FIXTURES "/product/") + file;
    // QSKIP ends this row without a failure. It comes before the parse because readFile() would
    // turn an absent file into empty bytes, and the state check would then fail.
    if (!QFile::exists(path))
        QSKIP("real pages are not available here");
    QFETCH(int, count);
    QFETCH(quint32, type);
    QFETCH(QString, asin);
    QFETCH(double, price);
    QFETCH(bool, fallbacks);
    // the storefront of the page, from its file name ("es-product-...")
    ParseContext ctx =
        context(QStringLiteral("https://shop.test/dp/B0BASE0001?th=1"), QFileInfo(file).fileName().left(2).toUpper());
    // Set for each row, so the default of ParseContext plays no part in this table.
    ctx.fallbacks = fallbacks;
    const auto parse = parseAdvertisement(readFile(path), ctx);
    QCOMPARE(parse.state, PageState::Ok);
    QVERIFY(parse.finished);
    QCOMPARE(parse.items.size(), count);
    // first() needs a non-empty list, so the page without carousels must leave here.
    if (count == 0)
        return;
    QCOMPARE(parse.items.first().ads_type, type);
    QCOMPARE(parse.items.first().asin, asin);
    QCOMPARE(parse.items.first().price, price);
    // Walks the list and expects ranks to start again at 1 when the ads type changes: types 0, 0,
    // 5 need ranks 1, 2, 1. The restart hangs on ads_type and not on carousel_id, so a new row
    // needs a page whose neighbouring carousels differ in type.
    quint32 expectedRank = 0;
    quint32 lastType = parse.items.first().ads_type;
    for (const AS_ADVERTISEMENT_ITEM& item : parse.items) {
        if (item.ads_type != lastType)
            expectedRank = 0;
        lastType = item.ads_type;
        QCOMPARE(item.rank, ++expectedRank);
        QCOMPARE(item.asin.size(), 10);
        QVERIFY(!item.title.isEmpty());
    }
}

// The records come in the order of their ads types, 5 to 9, although one carousel has two entries.
// Ranks start at 1 for each type.
void TestAdvertisementParser::todaysCarousels_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<quint32>("rank");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<QString>("title");
    QTest::newRow("first six come first") << 0 << 5u << 1u << "B0NEWDET01"
                                          << "Heading Title";
    QTest::newRow("related with free delivery") << 1 << 6u << 1u << "B0PRIME001"
                                                << "Prime";
    QTest::newRow("without Prime, 1") << 2 << 7u << 1u << "B0NONPRIM1"
                                      << "Non Prime One";
    QTest::newRow("without Prime, 2") << 3 << 7u << 2u << "B0NONPRIM2"
                                      << "Non Prime Two";
    QTest::newRow("frequently viewed") << 4 << 8u << 1u << "B0VIEWED01"
                                       << "Viewed";
    QTest::newRow("recently viewed") << 5 << 9u << 1u << "B0RECENT01"
                                     << "Recent";
}

void TestAdvertisementParser::todaysCarousels()
{
    QFETCH(int, index);
    QFETCH(quint32, type);
    QFETCH(quint32, rank);
    QFETCH(QString, asin);
    QFETCH(QString, title);
    // The whole page is parsed again for each row, and the row then picks one record by index.
    const auto parse = parseAdvertisement(readFile(VORLENT_TEST_DATA "/parsers/carousels-2025.html"), context());
    QCOMPARE(parse.state, PageState::Ok);
    QCOMPARE(parse.items.size(), 6);
    const AS_ADVERTISEMENT_ITEM& item = parse.items.at(index);
    QCOMPARE(item.ads_type, type);
    QCOMPARE(item.rank, rank);
    QCOMPARE(item.asin, asin);
    QCOMPARE(item.title, title);
    // The values beyond the title are only known here for the first record, so the other rows must
    // not reach these checks.
    if (index == 0) {
        // the price symbol's own text gives no price; the offscreen copy does
        QCOMPARE(item.price, 21.0);
        QCOMPARE(item.currency, QString("USD"));
        QCOMPARE(item.product_score, 4.5f);
        QCOMPARE(item.is_prime, 1);
    }
}

// The counterpart of todaysCarousels() on the same page. Of the six records only the one from the
// first six carousel names is left, and it loses its title and price.
void TestAdvertisementParser::todaysCarouselsWithoutFallbacks()
{
    ParseContext ctx = context();
    ctx.fallbacks = false;
    const auto parse = parseAdvertisement(readFile(VORLENT_TEST_DATA "/parsers/carousels-2025.html"), ctx);
    QCOMPARE(parse.items.size(), 1);
    const AS_ADVERTISEMENT_ITEM& item = parse.items.first();
    QCOMPARE(item.ads_type, 5u);
    QCOMPARE(item.asin, QString("B0NEWDET01"));
    QCOMPARE(item.title, QString());
    QCOMPARE(item.price, 0.0);
    QCOMPARE(item.currency, QString());
    // The score is the same with and without fallbacks, so this entry's stars are found by the
    // first expressions already. The title and price above are not.
    QCOMPARE(item.product_score, 4.5f);
}

// Every sponsored carousel, known by name or not: the known ones keep their ads types and come
// first; each other one is an "other sponsored carousel" (ads type 10) told apart by its element id.
void TestAdvertisementParser::carouselsOfAnyName_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QString>("carousel");
    QTest::addColumn<quint32>("rank");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<QString>("title");
    QTest::newRow("known carousel, not its wrapper") << 0 << 5u << "sp_detail" << 1u << "B0KNOWN001"
                                                     << "Known";
    // A bare "sp_detail2" is not one of the first six names. It gets type 10, and its own id is
    // kept in carousel_id.
    QTest::newRow("plain sp_detail2, 1") << 1 << 10u << "sp_detail2" << 1u << "B0PLAIN001"
                                         << "Plain One";
    QTest::newRow("plain sp_detail2, 2") << 2 << 10u << "sp_detail2" << 2u << "B0PLAIN002"
                                         << "Plain Two";
    QTest::newRow("themed row, ASIN of the card JSON")
        << 3 << 10u << "sp_detail_thematic-hercules_hybrid_deals_T1" << 1u << "B0JSONCARD"
        << "Json Card";
    // The index jumps from 3 to 5. The record between them is covered only by the total count and
    // by this row's rank of 3.
    QTest::newRow("themed row, 3") << 5 << 10u << "sp_detail_thematic-hercules_hybrid_deals_T1" << 3u << "B0THEMED03"
                                   << "Themed Three";
}

void TestAdvertisementParser::carouselsOfAnyName()
{
    QFETCH(int, index);
    // The start URL is empty, which must not stop the carousels from being read. DE is passed so
    // that numbers are read with a decimal comma.
    const auto parse =
        parseAdvertisement(readFile(VORLENT_TEST_DATA "/parsers/carousels-unnamed.html"), context(QString(), "DE"));
    QCOMPARE(parse.state, PageState::Ok);
    // the wrapper, the heading rows and the feedback form's list are no carousels
    QCOMPARE(parse.items.size(), 6);
    const AS_ADVERTISEMENT_ITEM& item = parse.items.at(index);
    // fetched() reads the column in place instead of through a QFETCH variable. Its template
    // argument must be the type given to addColumn for that name, because Qt Test aborts on a
    // mismatch.
    QCOMPARE(item.ads_type, fetched<quint32>("type"));
    QCOMPARE(item.carousel_id, fetched<QString>("carousel"));
    QCOMPARE(item.rank, fetched<quint32>("rank"));
    QCOMPARE(item.asin, fetched<QString>("asin"));
    QCOMPARE(item.title, fetched<QString>("title"));
    // Only one record of this page has its price, score and review count spelled out, the first of
    // the plain "sp_detail2".
    if (index == 1) {
        // the entry's values as the card shows them on a decimal-comma storefront
        QCOMPARE(item.price, 14.0);
        QCOMPARE(item.product_score, 4.5f);
        QCOMPARE(item.reviews_count, 1193u);
    }
}

// With fallbacks off the five records of type 10 disappear and only the carousel with a known name
// is left.
void TestAdvertisementParser::carouselsOfAnyNameWithoutFallbacks()
{
    ParseContext ctx = context(QString(), "DE");
    ctx.fallbacks = false;
    const auto parse = parseAdvertisement(readFile(VORLENT_TEST_DATA "/parsers/carousels-unnamed.html"), ctx);
    QCOMPARE(parse.items.size(), 1);
    QCOMPARE(parse.items.first().ads_type, 5u);
    QCOMPARE(parse.items.first().carousel_id, QString("sp_detail"));
}

// The held-back pages' carousels, each entry as the page shows it.
void TestAdvertisementParser::heldBackCarousels_data()
{
    // A row describes one carousel of a page, not the whole page. The first two rows share a file
    // with 10 entries in each carousel, which is why both give a total of 20.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("carousel");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<double>("price");
    QTest::addColumn<quint32>("reviews");
    QTest::addColumn<int>("total"); // entries of every carousel of the page
    QTest::newRow("de 2022 related products") << "de-product-2022-old-spice.html"
                                              << "sp_detail" << 5u << 10 << "B07J5LV2WF" << 10.99 << 168u << 20;
    QTest::newRow("de 2022 plain sp_detail2") << "de-product-2022-old-spice.html"
                                              << "sp_detail2" << 10u << 10 << "B00YH25IWM" << 14.0 << 72u << 20;
    QTest::newRow("in 2025 plain sp_detail2") << "in-product-2025-ps5.html"
                                              << "sp_detail2" << 10u << 7 << "B08VH3ZGM4" << 57599.0 << 1432u << 7;
    QTest::newRow("us 2026 deals on related products")
        << "us-product-2026-instant-pot-b.html"
        << "sp_detail_thematic-hercules_hybrid_deals_T1" << 10u << 7 << "B0FNMT5CT1" << 71.98 << 37u << 7;
    // Here the carousel looked at holds 7 of the page's 14 entries; the other 7 only have to pass
    // the checks that apply to each record.
    QTest::newRow("us 2022 without Prime")
        << "us-product-2022-razer-basilisk.html"
        << "sp_detail2-prime_theme_for_non_prime_members" << 7u << 7 << "B082LVNJ4W" << 89.99 << 2545u << 14;
}

void TestAdvertisementParser::heldBackCarousels()
{
    QFETCH(QString, file);
    const QString path = QStringLiteral(VORLENT_FIXTURES "/../modern2/product/") + file;
    if (!QFile::exists(path))
        QSKIP("real pages are not available here");
    QFETCH(QString, carousel);
    // The first two letters of the file name become the site, so "de-product-..." is read as DE. A
    // new page must follow that naming.
    const auto parse = parseAdvertisement(
        readFile(path), context(QStringLiteral("https://shop.test/dp/B0BASE0001"), file.left(2).toUpper()));
    QCOMPARE(parse.state, PageState::Ok);
    QCOMPARE(parse.items.size(), fetched<int>("total"));
    QVector<AS_ADVERTISEMENT_ITEM> entries;
    // The ASIN length and the title are checked for each record before the filter, so a bad entry
    // in another carousel of the page fails the row too.
    for (const AS_ADVERTISEMENT_ITEM& item : parse.items) {
        QCOMPARE(item.asin.size(), 10);
        QVERIFY(!item.title.isEmpty());
        // Filtered by id because type 10 is shared by all carousels of other names and could not
        // tell two of them apart.
        if (item.carousel_id == carousel)
            entries.append(item);
    }
    // The count must hold before first() is used below, since an id that matches nothing leaves
    // the list empty.
    QCOMPARE(entries.size(), fetched<int>("count"));
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i].ads_type, fetched<quint32>("type"));
        // The filter keeps the parser's order, so ranks must run from 1 to the count without a
        // gap.
        QCOMPARE(entries[i].rank, quint32(i + 1));
    }
    QCOMPARE(entries.first().asin, fetched<QString>("asin"));
    QCOMPARE(entries.first().price, fetched<double>("price"));
    QCOMPARE(entries.first().reviews_count, fetched<quint32>("reviews"));
}

// Makes a main() with a QCoreApplication, so no display is needed. Since this file brings its own
// main(), it must be built as its own program. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestAdvertisementParser)
#include "TestAdvertisementParser.moc"

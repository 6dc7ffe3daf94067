// The search parser on the result cards of 2021-2026: the fallback expressions, the first
// expressions they must never overrule, and the real pages of those years.

#include "ParserTestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace parsers;

namespace {

// The folder comes from a macro fixed when the test is built, so the pages kept with the tests
// load whatever the working directory is. Unlike the saved real pages, these are read without an
// existence check, because the tests that use them have no skip path.
QByteArray ownPage(const char* name)
{
    return readFile(QStringLiteral(VORLENT_TEST_DATA "/parsers/") + name);
}

// Returns only a path and does not look at the disk. Callers test it with QFile::exists and skip
// the row when the page is absent, so a checkout without the real pages still passes.
QString modernPath(const QString& file)
{
    return QStringLiteral(VORLENT_FIXTURES "/../modern/search/") + file;
}

ParseContext context(const QString& site = QStringLiteral("US"), bool fallbacks = true)
{
    ParseContext ctx;
    ctx.taskId = 11;
    ctx.requestId = 22;
    ctx.task.site = site;
    ctx.task.input_str = QStringLiteral("kettle");
    ctx.origin = QStringLiteral("https://shop.test");
    // A fixed moment instead of the clock, so that two parses of one page can be compared without
    // a time difference between them.
    ctx.now = QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9));
    ctx.fallbacks = fallbacks;
    return ctx;
}

// One result card inside the result list, with page-wide markup after the list.
QByteArray cardPage(const QString& inner, const QString& cardClass = QString(), const QString& extra = QString())
{
    // The three texts go in through one arg call, which replaces all markers in a single pass.
    // Chained calls would search the inserted markup again, and the "%2F" in the ad links of
    // adMarks would then be taken for marker %2 and overwritten.
    return QStringLiteral("<html><body><div class='s-main-slot s-result-list'>"
                          "<div data-component-type='s-search-result' data-asin='B0TEST0001' class='s-result-item %1'>"
                          "%2</div></div>%3</body></html>")
        .arg(cardClass, inner, extra)
        .toUtf8();
}

// Gives the first card of the ASIN in page order, or null when there is none, so callers verify
// the pointer before using it. It points into `items` and lives only as long as that vector stays
// unchanged. A product shown twice needs the counting loop of heldBackCards instead.
const AS_SEARCH_ITEM* findItem(const QVector<AS_SEARCH_ITEM>& items, const QString& asin)
{
    for (const AS_SEARCH_ITEM& item : items)
        if (item.asin == asin)
            return &item;
    return nullptr;
}

// Whether another card of `items` than the one at `index` shows the same ASIN flagged sponsored.
bool adOfSameProduct(const QVector<AS_SEARCH_ITEM>& items, int index)
{
    // The card at `index` is left out, so it cannot serve as its own proof. Without a second card
    // of the ASIN the answer is false.
    for (int i = 0; i < items.size(); ++i) {
        if (i != index && items[i].asin == items[index].asin && items[i].is_sponsor == 1)
            return true;
    }
    return false;
}

// Every field the first expressions filled (a text, a number other than 0, a flag set) is the same
// in `after`; `why` names the first that is not. The one deliberate exception is the sponsored
// flag: read over the whole page, the first expression flags an organic card whose product is
// also shown as an ad; a card is sponsored by its own marks, so that flag may go, but only where
// another card of the same ASIN is the ad.
bool firstValuesKept(const QVector<AS_SEARCH_ITEM>& before, const QVector<AS_SEARCH_ITEM>& after, QString& why)
{
    // The sizes must agree before anything else, because the loop below uses one index for both
    // lists and would read past the end of a shorter `after`.
    if (before.size() != after.size()) {
        why = QStringLiteral("%1 against %2 items").arg(before.size()).arg(after.size());
        return false;
    }
    // Cards are paired by position, so a parse that reordered the cards would be reported as
    // changed fields. Two empty lists pass without a single comparison; a caller that needs real
    // evidence has to check for items itself.
    for (int i = 0; i < before.size(); ++i) {
        const AS_SEARCH_ITEM& x = before[i];
        const AS_SEARCH_ITEM& y = after[i];
        // A value that is empty or 0 in `before` counts as not found, so the fallbacks may put
        // anything there. With an empty title before and "Steel Kettle" after, `filled` is false
        // and the field passes; with 4.0 before and 4.5 after it fails. `why` is written only on
        // failure and otherwise keeps its old text.
        const auto kept = [&](bool filled, bool same, const char* field) {
            if (filled && !same)
                why = QStringLiteral("item %1 (%2): %3 changed").arg(i).arg(x.asin, QLatin1String(field));
            return !filled || same;
        };
        // The chain stops at the first failing field, which is the one `why` then names. Numbers
        // are compared exactly, with no tolerance. For the sponsored flag a change from 1 to 0
        // passes only if adOfSameProduct finds the ad among the other cards of `after`; choice and
        // best seller have no such way out.
        if (!kept(!x.title.isEmpty(), x.title == y.title, "title") ||
            !kept(!x.currency.isEmpty(), x.currency == y.currency, "currency") ||
            !kept(x.price != 0.0, x.price == y.price, "price") ||
            !kept(x.product_score != 0.0f, x.product_score == y.product_score, "score") ||
            !kept(x.reviews_count != 0, x.reviews_count == y.reviews_count, "reviews count") ||
            !kept(x.is_sponsor != 0, x.is_sponsor == y.is_sponsor || adOfSameProduct(after, i), "sponsored") ||
            !kept(x.is_amazon_choice != 0, x.is_amazon_choice == y.is_amazon_choice, "choice") ||
            !kept(x.is_bestseller != 0, x.is_bestseller == y.is_bestseller, "best seller") ||
            !kept(x.page != 0, x.page == y.page, "page") ||
            !kept(x.rank_in_page != 0, x.rank_in_page == y.rank_in_page, "rank in page") ||
            !kept(x.results_count != 0, x.results_count == y.results_count, "results count"))
            return false;
    }
    return true;
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs a test with the slot of the same
// name plus "_data", so renaming one means renaming both. A test with a table runs once per row.
// The tests go from small built pages, where one mark at a time is varied, to saved real pages.
// Many of them put the same page through parseSearch and parseSearchLiteral, which have to agree.
class TestSearchModern : public QObject
{
    Q_OBJECT

private slots:
    void ownCards_data();
    void ownCards();
    void ownPageWide();
    void lastPage();
    void fallbacksOff();
    void firstExpressionsWin();
    void titleLabels_data();
    void titleLabels();
    void starTexts_data();
    void starTexts();
    void countLabels_data();
    void countLabels();
    void ratingLinks_data();
    void ratingLinks();
    void adMarks_data();
    void adMarks();
    void sameProductAdAndOrganic();
    void resultsLines_data();
    void resultsLines();
    void nextLinks_data();
    void nextLinks();
    void realCards_data();
    void realCards();
    void realPages_data();
    void realPages();
    void olderPagesKeepTheirValues_data();
    void olderPagesKeepTheirValues();
    void heldBackCards_data();
    void heldBackCards();
};

// Each row names one card of the same page by its ASIN, so a failure points to the card and the
// form of markup it stands for.
void TestSearchModern::ownCards_data()
{
    QTest::addColumn<QString>("asin");
    QTest::addColumn<QString>("title");
    // The type of each value streamed into a row must be exactly the type of its column, which is
    // why the scores carry an f and the counts a u. A plain 4.5 would be a double and stop the
    // test program at run time. Only string literals are converted, to QString.
    QTest::addColumn<float>("score");
    QTest::addColumn<quint32>("reviews");
    QTest::addColumn<int>("sponsored");
    // title from the h2 that carries the label (not the brand h2, not the label); ad by class;
    // the full count of the label, not "(84.7K)"
    QTest::newRow("fashion card") << "B0CARD0001"
                                  << "Steel Kettle 1.7 L" << 4.5f << 84753u << 1;
    // title from the label without "Sponsored Ad - "; score from the star link's label; ad by link
    QTest::newRow("label only") << "B0CARD0002"
                                << "Glass Jug" << 3.5f << 0u << 1;
    // title from a bare h2; ad by its label
    QTest::newRow("bare h2") << "B0CARD0003"
                             << "Plain Title" << 0.0f << 0u << 1;
    // The control among the four cards: fallbacksOff expects the same title, score and count for
    // it, so the fallbacks must leave a card alone that the first expressions already read.
    QTest::newRow("first expressions") << "B0CARD0004"
                                       << "First title" << 4.0f << 12u << 0;
}

void TestSearchModern::ownCards()
{
    QFETCH(QString, asin);
    const QByteArray page = ownPage("search-2025-cards.html");
    // Both parsers have to return the same type for this list to work, and the temporary list
    // lives until the loop ends, so the reference stays valid. A failed check leaves the whole
    // test function, so if the first parser fails the second is not looked at for that row.
    for (const auto& parse : {parseSearch(page, context()), parseSearchLiteral(page, context())}) {
        QCOMPARE(parse.state, PageState::Ok);
        QCOMPARE(parse.items.size(), 4);
        const AS_SEARCH_ITEM* item = findItem(parse.items, asin);
        // Ends the row when the card is not found; the lines after it dereference the pointer.
        QVERIFY(item);
        QCOMPARE(item->title, fetched<QString>("title"));
        QCOMPARE(item->product_score, fetched<float>("score"));
        QCOMPARE(item->reviews_count, fetched<quint32>("reviews"));
        QCOMPARE(item->is_sponsor, fetched<int>("sponsored"));
    }
}

// The counterpart of ownCards for what belongs to the page and not to a card: the results count
// and the page number are stored on each item, while the next link and the finished flag belong to
// the parse.
void TestSearchModern::ownPageWide()
{
    const QByteArray page = ownPage("search-2025-cards.html");
    for (const auto& parse : {parseSearch(page, context()), parseSearchLiteral(page, context())}) {
        QCOMPARE(parse.items.first().price, 1299.0);
        QCOMPARE(parse.items.first().currency, QString("$"));
        for (const AS_SEARCH_ITEM& item : parse.items) {
            QCOMPARE(item.results_count, 100000u);
            QCOMPARE(item.page, 2u);
        }
        // The link leads to page 3 although its ref ends in 2: the items carry page 2, and ref
        // names the page the link stands on. A number taken from the wrong one of the two would be
        // off by one.
        QCOMPARE(parse.nextUrl, QString("https://shop.test/s?k=kettle&page=3&ref=sr_pg_2"));
        QVERIFY(!parse.finished);
    }
}

// A single card on page 7, with no further page. The page number must still be read although there
// is no link to follow, and a results count of 0 is how an unread count appears.
void TestSearchModern::lastPage()
{
    const QByteArray page = ownPage("search-2025-last-page.html");
    for (const auto& parse : {parseSearch(page, context()), parseSearchLiteral(page, context())}) {
        QCOMPARE(parse.items.size(), 1);
        QCOMPARE(parse.items.first().title, QString("Last Kettle"));
        QCOMPARE(parse.items.first().page, 7u);
        QCOMPARE(parse.items.first().results_count, 0u);
        // the disabled next is no link: the crawl ends here
        QVERIFY(parse.nextUrl.isEmpty());
        QVERIFY(parse.finished);
    }
}

// Reads the same file as ownCards and ownPageWide. The number of cards stays 4, so the switch
// affects the values read from cards and page and not which cards are found.
void TestSearchModern::fallbacksOff()
{
    // switched off, the page reads as the first expressions alone read it
    const QByteArray page = ownPage("search-2025-cards.html");
    for (const auto& parse : {parseSearch(page, context(QStringLiteral("US"), false)),
                              parseSearchLiteral(page, context(QStringLiteral("US"), false))}) {
        QCOMPARE(parse.items.size(), 4);
        // The first three cards are those whose title, score, count and flag in ownCards come from
        // the fallbacks. Here they must show the unset values, which also proves that the
        // fallbacks did the work there.
        for (int i = 0; i < 3; ++i) {
            const AS_SEARCH_ITEM& item = parse.items.at(i);
            // Qt treats a null and an empty string as equal, so this passes for either form of "no
            // title".
            QCOMPARE(item.title, QString());
            QCOMPARE(item.product_score, 0.0f);
            QCOMPARE(item.reviews_count, 0u);
            QCOMPARE(item.is_sponsor, 0);
            QCOMPARE(item.results_count, 0u);
            QCOMPARE(item.page, 0u);
        }
        // what the first expressions find is there either way
        QCOMPARE(parse.items.first().price, 1299.0);
        QCOMPARE(parse.items.at(3).title, QString("First title"));
        QCOMPARE(parse.items.at(3).product_score, 4.0f);
        QCOMPARE(parse.items.at(3).reviews_count, 12u);
        QVERIFY(parse.nextUrl.isEmpty());
        // With no next link read the parse counts as finished. On this page, which does have a
        // page 3, the crawl would stop at page 2 without the fallbacks.
        QVERIFY(parse.finished);
    }
}

// Each older form stands beside a newer one with a different number: 732 against 999 results, page
// 3 against 7, next page 4 against 8. The number that comes out therefore tells which form was
// read. Giving both forms the same value would make the test prove nothing.
void TestSearchModern::firstExpressionsWin()
{
    // page-wide: the toolbar, the selected list entry and the a-last link win over the newer forms
    const QString extra =
        QStringLiteral("<h1 class='s-desktop-toolbar'><span>1-48 of 732 results for</span></h1>"
                       "<div class='s-breadcrumb'><h2><span>1-48 of 999 results for</span></h2></div>"
                       "<ul><li class='a-selected'><a href='/s?k=x&amp;ref=sr_pg_3'>3</a></li>"
                       "<li class='a-last'><a href='/s?k=x&amp;page=4'>Next</a></li></ul>"
                       "<span class='s-pagination-item s-pagination-selected'>7</span>"
                       "<a class='s-pagination-item s-pagination-next' href='/s?k=x&amp;page=8'>Next</a>");
    const QByteArray page = cardPage(QStringLiteral("<h2><a><span>t</span></a></h2>"), QString(), extra);
    // The expected values are the same with the switch on and off. Together the two passes show
    // that the fallbacks change nothing once a first expression has an answer.
    for (bool fallbacks : {true, false}) {
        for (const auto& parse : {parseSearch(page, context(QStringLiteral("US"), fallbacks)),
                                  parseSearchLiteral(page, context(QStringLiteral("US"), fallbacks))}) {
            QCOMPARE(parse.items.size(), 1);
            QCOMPARE(parse.items.first().results_count, 732u);
            QCOMPARE(parse.items.first().page, 3u);
            // The page writes "&amp;" in the link, and the URL must hold a plain "&": the entity
            // is decoded before the path is joined to the origin.
            QCOMPARE(parse.nextUrl, QString("https://shop.test/s?k=x&page=4"));
        }
    }
    // per card: see the "first expressions" row of ownCards
}

// The rows mark out when the ad prefix is cut from a label: only at the very start, with a hyphen
// or a longer dash, in English or Japanese. A dash alone must not trigger the cut, or "Samsung
// T350 - Monitor Gamer" would shrink to "Monitor Gamer".
void TestSearchModern::titleLabels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    QTest::newRow("en dash") << QString::fromUtf8("Sponsored Ad \xe2\x80\x93 Men's Fleece Sweatshirt")
                             << "Men's Fleece Sweatshirt";
    QTest::newRow("hyphen") << "Sponsored Ad - HP Victus, 16GB"
                            << "HP Victus, 16GB";
    // No blanks around the dash here, so the cut cannot rely on finding " - " with spaces.
    QTest::newRow("em dash") << QString::fromUtf8("Sponsored Ad\xe2\x80\x94Kettle") << "Kettle";
    QTest::newRow("japanese") << QString::fromUtf8("\xe3\x82\xb9\xe3\x83\x9d\xe3\x83\xb3\xe3\x82\xb5\xe3\x83\xbc"
                                                   "\xe5\xba\x83\xe5\x91\x8a - BOX")
                              << "BOX";
    QTest::newRow("no prefix") << "Samsung T350 - Monitor Gamer"
                               << "Samsung T350 - Monitor Gamer";
    // The prefix words in the middle belong to the title and stay. A search for them anywhere in
    // the label would leave only "Steel".
    QTest::newRow("prefix inside") << "Kettle - Sponsored Ad - Steel"
                                   << "Kettle - Sponsored Ad - Steel";
}

void TestSearchModern::titleLabels()
{
    // The span in the h2 holds just a blank, so the heading gives no text and the title has to
    // come from the label. Escaping covers double quotes and ampersands in the label; the
    // apostrophe in "Men's" does no harm because the attribute stands in double quotes.
    QFETCH(QString, label);
    const QString inner = QStringLiteral("<a href='/dp/B0TEST0001'><h2 aria-label=\"%1\"><span> </span></h2></a>")
                              .arg(label.toHtmlEscaped());
    const QByteArray page = cardPage(inner);
    for (const auto& parse : {parseSearch(page, context()), parseSearchLiteral(page, context())}) {
        QCOMPARE(parse.items.size(), 1);
        QCOMPARE(parse.items.first().title, fetched<QString>("title"));
    }
}

// A score of 0 in a row means that no star text may be accepted, not that a product has zero
// stars. The rows vary the storefront's decimal mark, the order of the numbers and the place of
// the text.
void TestSearchModern::starTexts_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<float>("score");
    const QString mini = QStringLiteral("<i class='a-icon a-icon-star-mini'><span class='a-icon-alt'>%1</span></i>");
    QTest::newRow("US mini") << "US" << mini.arg("5.0 out of 5 stars") << 5.0f;
    QTest::newRow("BR mini") << "BR" << mini.arg("4,8 de 5 estrelas") << 4.8f;
    QTest::newRow("ES mini") << "ES" << mini.arg("4,5 de 5 estrellas") << 4.5f;
    // In this text the maximum comes first and the score last, so taking the first number would
    // give 5 instead of 3.9. The literal is cut before "3.9" because a hex escape takes in all hex
    // digits that follow it; joined, the 3 would become part of the last byte.
    QTest::newRow("JP mini") << "JP"
                             << mini.arg(QString::fromUtf8("5\xe3\x81\xa4\xe6\x98\x9f\xe3\x81\xae\xe3\x81\x86"
                                                           "\xe3\x81\xa1"
                                                           "3.9"))
                             << 3.9f;
    // The same shape of number as in the BR and ES rows, but the US storefront does not read a
    // comma as the decimal mark. The text is refused as a whole: neither 4.4 nor 4 may come out.
    QTest::newRow("US comma is no decimal point") << "US" << mini.arg("4,4 out of 5 stars") << 0.0f;
    // DE does use the decimal comma, yet "4,4,1" is not a number. It must give 0 and not the 4.4
    // at its start.
    QTest::newRow("DE two commas: no number") << "DE" << mini.arg("4,4,1 von 5") << 0.0f;
    // the small star of a raw 2025 page starts its text with a line break, which the first rule
    // splits off as its "first word"; the fallback reads the same text as a star text
    QTest::newRow("FR small star after a line break")
        << "FR"
        << QStringLiteral("<i class='a-icon a-icon-star-small'><span class='a-icon-alt'>\n   4,5 sur 5 "
                          "etoiles</span></i>")
        << 4.5f;
    // The star icon is empty here, so the score can only come from the label of the link around
    // it.
    QTest::newRow("label of the star link") << "IN"
                                            << "<a aria-label='3.8 out of 5 stars, rating details'>"
                                               "<i class='a-icon a-icon-star-mini'></i></a>"
                                            << 3.8f;
    // The label reads like a score, but no star icon is inside the link. That icon is what ties a
    // label to the rating; without it the score stays 0.
    QTest::newRow("label elsewhere is no star") << "US"
                                                << "<a aria-label='4.2 out of 5 stars'><span>x</span></a>" << 0.0f;
}

void TestSearchModern::starTexts()
{
    QFETCH(QString, site);
    QFETCH(QString, inner);
    const QByteArray page = cardPage(inner);
    for (const auto& parse : {parseSearch(page, context(site)), parseSearchLiteral(page, context(site))}) {
        QCOMPARE(parse.items.size(), 1);
        QCOMPARE(parse.items.first().product_score, fetched<float>("score"));
    }
}

// `shown` is the text inside the rating link and `label` its aria-label. The two differ on
// purpose, so the expected count tells which one was read.
void TestSearchModern::countLabels_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("label");
    QTest::addColumn<quint32>("count");
    // The label gives 84,753, which becomes 84753 once the thousands mark is dropped. Working from
    // "(84.7K)" would give at best 84700.
    QTest::newRow("abbreviated thousands") << "US"
                                           << "(84.7K)"
                                           << "84,753 ratings" << 84753u;
    QTest::newRow("abbreviated small") << "IN"
                                       << "(66)"
                                       << "66 ratings" << 66u;
    // On this storefront the dot groups thousands, so "1.051" is 1051 and not a little over one.
    // The US row with "1.529" below is the opposite case.
    QTest::newRow("BR dot thousands") << "BR"
                                      << "1.051"
                                      << QString::fromUtf8("1.051 classifica\xc3\xa7\xc3\xb5"
                                                           "es")
                                      << 1051u;
    // The shown text is empty, so the label alone must give the count. The space inside the number
    // is not the plain ASCII blank, and a reader that stopped there would return 6.
    QTest::newRow("FR spaced thousands") << "FR"
                                         << ""
                                         << QString::fromUtf8("6\xe2\x80\xaf"
                                                              "306 \xc3\xa9valuations")
                                         << 6306u;
    QTest::newRow("JP") << "JP"
                        << "(1057)"
                        << QString::fromUtf8(
                               "1,057 \xe3\x83\xac\xe3\x83\xbc\xe3\x83\x86\xe3\x82\xa3\xe3\x83\xb3\xe3\x82\xb0")
                        << 1057u;
    // For US a dot cannot group thousands, so "1.529" gives no count: not 1529, not 1, and not
    // 1500 from the rounded text either.
    QTest::newRow("US dot is no thousands mark") << "US"
                                                 << "(1.5K)"
                                                 << "1.529 ratings" << 0u;
    // A label without digits must not send the reader to "(1K)". A rounded figure would be stored
    // as if it were exact, so 0 is preferred.
    QTest::newRow("no number") << "US"
                               << "(1K)"
                               << "ratings" << 0u;
    // 2026 card: the link holds the stars and the count in a block, its label says both
    QTest::newRow("rated label") << "IN"
                                 << ""
                                 << "Rated 3.7 out of 5 stars by 277 reviews. Go to review section." << 277u;
    // Three numbers stand in this label: the score 5, the maximum 5 and the count 12. Because the
    // score has no decimal part it looks like a count itself, so the words around the numbers have
    // to decide.
    QTest::newRow("rated label, whole score") << "US"
                                              << ""
                                              << "Rated 5 out of 5 stars by 12 reviews." << 12u;
    QTest::newRow("rated label, thousands") << "US"
                                            << ""
                                            << "Rated 4.5 out of 5 stars by 7,446 reviews." << 7446u;
    // The label of a stars link alone. Neither the 4.5 nor the 5 may end up as a number of
    // ratings.
    QTest::newRow("a score is no count") << "US"
                                         << ""
                                         << "4.5 out of 5 stars" << 0u;
}

// The count of a card's own rating link in the 2022-2023 layout: the label sits on a span around
// the link, the link shows "(1,213)" or, on decimal-comma storefronts, "2.587".
void TestSearchModern::ratingLinks_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<quint32>("count");
    // The first marker is the label of the outer span, the second the text of the link. Both are
    // filled in one arg call, as in cardPage.
    const QString wrapped =
        QStringLiteral("<span aria-label='%1'><a href='/dp/B0TEST0001#customerReviews'><span>%2</span></a></span>");
    QTest::newRow("span label, count in brackets") << "US" << wrapped.arg("1,213", "(1,213)") << 1213u;
    QTest::newRow("ES span label, dot thousands") << "ES" << wrapped.arg("2.587", "2.587") << 2587u;
    QTest::newRow("DE span label, count in brackets") << "DE" << wrapped.arg("87", "(87)") << 87u;
    // There is no label at all here, so the count comes from the text: the brackets and the comma
    // go and 1213 remains. The extra div and span show that nested elements do not hide it.
    QTest::newRow("link text in brackets only")
        << "US" << QStringLiteral("<a href='/dp/B0TEST0001#customerReviews'><div><span>(1,213)</span></div></a>")
        << 1213u;
    QTest::newRow("ES link text only") << "ES"
                                       << QStringLiteral(
                                              "<a href='/dp/B0TEST0001#customerReviews'><div>2.587</div></a>")
                                       << 2587u;
    // the stars' link comes first and links to the reviews too; the count is in the next one
    QTest::newRow("stars link before the count link")
        << "US"
        << QStringLiteral("<a href='/dp/B0TEST0001#customerReviews' aria-label='4.5 out of 5 stars, rating details'>"
                          "<i class='a-icon a-icon-star-mini'></i></a>"
                          "<a href='/dp/B0TEST0001#customerReviews' aria-label='8,412 ratings'><div>(8.4K)</div></a>")
        << 8412u;
    // Without a label only the rounded text is left. It must give 0, since 10800 would look exact
    // without being so.
    QTest::newRow("rounded text is no count")
        << "IN" << QStringLiteral("<a href='/dp/B0TEST0001#customerReviews'><div>(10.8K)</div></a>") << 0u;
    // another number of the card (a unit price) is never taken for its count
    QTest::newRow("unit price beside the link")
        << "IN"
        << QString::fromUtf8("<span class='a-price'><span>â¹"
                             "3.39</span></span>/count"
                             "<a href='/dp/B0TEST0001#customerReviews' aria-label='277 ratings'><div>(277)</div></a>")
        << 277u;
}

// The last check is a control: with the fallbacks off each row must read 0. Were a row already
// answered by the first expression, the loop above could pass without the fallback being used at
// all.
void TestSearchModern::ratingLinks()
{
    QFETCH(QString, site);
    QFETCH(QString, inner);
    const QByteArray page = cardPage(inner);
    for (const auto& parse : {parseSearch(page, context(site)), parseSearchLiteral(page, context(site))}) {
        QCOMPARE(parse.items.size(), 1);
        QCOMPARE(parse.items.first().reviews_count, fetched<quint32>("count"));
    }
    // the first expression reads none of these
    QCOMPARE(parseSearch(page, context(site, false)).items.first().reviews_count, 0u);
}

// The link address ends in #customerReviews as in ratingLinks, and only the label, the shown text
// and the storefront change from row to row. The label is escaped before it goes into the
// attribute, while the shown text is inserted as it stands and so must not contain markup
// characters.
void TestSearchModern::countLabels()
{
    QFETCH(QString, site);
    QFETCH(QString, shown);
    QFETCH(QString, label);
    const QString inner =
        QStringLiteral("<a aria-label=\"%1\" href='/dp/B0TEST0001#customerReviews'><span>%2</span></a>")
            .arg(label.toHtmlEscaped(), shown);
    const QByteArray page = cardPage(inner);
    for (const auto& parse : {parseSearch(page, context(site)), parseSearchLiteral(page, context(site))}) {
        QCOMPARE(parse.items.size(), 1);
        QCOMPARE(parse.items.first().reviews_count, fetched<quint32>("count"));
    }
}

// Three separate marks can make a card an ad: a class on the card, a click link, or a label with a
// known word. Each positive row carries just one of them, so losing the support for one mark fails
// its own row. The rows expecting 0 are near misses of the same kinds.
void TestSearchModern::adMarks_data()
{
    QTest::addColumn<QString>("cardClass");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<int>("sponsored");
    QTest::newRow("AdHolder class") << "s-asin AdHolder"
                                    << "" << 1;
    QTest::newRow("class without it") << "s-asin"
                                      << "" << 0;
    QTest::newRow("ad click link") << ""
                                   << "<a href='/sspa/click?ie=UTF8&amp;url=%2Fdp%2FB0'>x</a>" << 1;
    QTest::newRow("product link") << ""
                                  << "<a href='/dp/B0TEST0001/ref=sr_1_3'>x</a>" << 0;
    // adMarks parses every row with the US context, so the Japanese and Portuguese words below
    // must be recognised whatever the storefront is. A page can be shown in a language other than
    // that of its site.
    QTest::newRow("English label") << ""
                                   << "<span class='puis-label-popover-default'><span>Sponsored</span></span>" << 1;
    QTest::newRow("Japanese label") << ""
                                    << QString::fromUtf8("<span class='puis-label-popover-default'><span>"
                                                         "\xe3\x82\xb9\xe3\x83\x9d\xe3\x83\xb3\xe3\x82\xb5\xe3\x83\xbc"
                                                         "</span></span>")
                                    << 1;
    QTest::newRow("Portuguese label") << ""
                                      << "<span class='puis-label-popover-default'><span>Patrocinado</span></span>"
                                      << 1;
    // The same element and class as in the label rows, with another text. The word decides,
    // because the class alone also serves labels that have nothing to do with ads.
    QTest::newRow("other label") << ""
                                 << "<span class='puis-label-popover-default'><span>Best value</span></span>" << 0;
}

// Cards without an inner text or a class are still found as items, so a 0 in a row means "not
// sponsored" and not "no card".
void TestSearchModern::adMarks()
{
    QFETCH(QString, cardClass);
    QFETCH(QString, inner);
    const QByteArray page = cardPage(inner, cardClass);
    for (const auto& parse : {parseSearch(page, context()), parseSearchLiteral(page, context())}) {
        QCOMPARE(parse.items.size(), 1);
        QCOMPARE(parse.items.first().is_sponsor, fetched<int>("sponsored"));
    }
}

// One product shown twice, as an ad and as an organic result: each card is sponsored by its own
// marks. Read over the whole page as the first expression does, both cards were flagged.
void TestSearchModern::sameProductAdAndOrganic()
{
    // The ad comes first, an unrelated card stands between, and the organic card of the same ASIN
    // comes last. The middle card shows that the flag does not spill over to neighbours, the last
    // one that it does not spill over through the ASIN.
    const QByteArray page = QByteArrayLiteral(
        "<html><body><div class='s-main-slot s-result-list'>"
        "<div data-component-type='s-search-result' data-asin='B0SAME0001' class='s-result-item AdHolder'>"
        "<h2><a href='/sspa/click?url=%2Fdp%2FB0SAME0001'><span>Kettle</span></a></h2>"
        "<a aria-label='Sponsored ad'><span><span>Sponsored</span></span></a></div>"
        "<div data-component-type='s-search-result' data-asin='B0OTHER001' class='s-result-item'>"
        "<h2><a href='/dp/B0OTHER001'><span>Other</span></a></h2></div>"
        "<div data-component-type='s-search-result' data-asin='B0SAME0001' class='s-result-item'>"
        "<h2><a href='/dp/B0SAME0001'><span>Kettle</span></a></h2></div>"
        "</div></body></html>");
    for (const auto& parse : {parseSearch(page, context()), parseSearchLiteral(page, context())}) {
        QCOMPARE(parse.items.size(), 3);
        QCOMPARE(parse.items[0].asin, QString("B0SAME0001"));
        QCOMPARE(parse.items[0].is_sponsor, 1);
        QCOMPARE(parse.items[1].is_sponsor, 0);
        QCOMPARE(parse.items[2].asin, QString("B0SAME0001"));
        QCOMPARE(parse.items[2].is_sponsor, 0);
    }
    // Pins down the older reading: the third card is flagged only because its ASIN also has an ad.
    // This change from 1 to 0 once the fallbacks run is the one that firstValuesKept lets through,
    // by asking adOfSameProduct.
    const auto asWritten = parseSearch(page, context(QStringLiteral("US"), false));
    QCOMPARE(asWritten.items[2].is_sponsor, 1);
}

// The total has to be told apart from the range of the cards shown. In "1-48 of over 100,000
// results" the answer is 100000, and neither 1 nor 48. The thousands mark follows the storefront,
// as it does for the rating counts.
void TestSearchModern::resultsLines_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("line");
    QTest::addColumn<quint32>("count");
    QTest::newRow("over") << "US"
                          << "1-48 of over 100,000 results for" << 100000u;
    QTest::newRow("exact") << "IN"
                           << "1-16 of 287 results" << 287u;
    // With a single page of results there is no range, so the only number is the total.
    QTest::newRow("one page") << "US"
                              << "16 results for" << 16u;
    QTest::newRow("BR") << "BR"
                        << "1-48 de mais de 1.000 resultados para" << 1000u;
    QTest::newRow("FR") << "FR"
                        << QString::fromUtf8("1-16 sur plus de 50\xc2\xa0"
                                             "000 r\xc3\xa9sultats pour")
                        << 50000u;
    QTest::newRow("DE") << "DE"
                        << "1-16 von mehr als 1.000 Ergebnissen" << 1000u;
    // Here the total stands before the range 1-24, the reverse of the other rows. Taking the last
    // number of the line would give 24.
    QTest::newRow("JP") << "JP"
                        << QString::fromUtf8(
                               "\xe6\xa4\x9c\xe7\xb4\xa2\xe7\xb5\x90\xe6\x9e\x9c 6,000 \xe4\xbb\xa5\xe4\xb8\x8a "
                               "\xe3\x81\xae\xe3\x81\x86\xe3\x81\xa1 1-24\xe4\xbb\xb6")
                        << 6000u;
    QTest::newRow("words only") << "US"
                                << "results for" << 0u;
}

void TestSearchModern::resultsLines()
{
    // The searched word sits in a span of its own beside the line, as a second piece of heading
    // text that must not disturb the count.
    QFETCH(QString, site);
    QFETCH(QString, line);
    // the toolbar of these pages holds only blank text; the line is the breadcrumb's
    const QString extra =
        QStringLiteral("<h1 class='s-desktop-toolbar'><span> </span></h1>"
                       "<div class='sg-col s-breadcrumb'><h2><span>%1</span><span>\"kettle\"</span></h2></div>")
            .arg(line);
    const QByteArray page = cardPage(QString(), QString(), extra);
    for (const auto& parse : {parseSearch(page, context(site)), parseSearchLiteral(page, context(site))}) {
        QCOMPARE(parse.items.size(), 1);
        QCOMPARE(parse.items.first().results_count, fetched<quint32>("count"));
    }
}

// An empty `next` means that the crawl has nowhere to go. The test derives the expected finished
// flag from it, so the rows need no column for that.
void TestSearchModern::nextLinks_data()
{
    QTest::addColumn<QString>("pagination");
    QTest::addColumn<QString>("next");
    QTest::newRow("path") << "<a class='s-pagination-item s-pagination-next' href='/s?k=a&amp;page=2'>Next</a>"
                          << "https://shop.test/s?k=a&page=2";
    // a page saved from a browser writes the whole URL
    QTest::newRow("whole URL") << "<a class='s-pagination-item s-pagination-next' "
                                  "href='https://www.amazon.in/s?k=a&amp;page=2'>Next</a>"
                               << "https://shop.test/s?k=a&page=2";
    // On a last page the button is a span without an address. Its class still contains
    // s-pagination-next, so the class alone does not make a link.
    QTest::newRow("disabled") << "<span class='s-pagination-item s-pagination-next s-pagination-disabled'>Next</span>"
                              << "";
    // An empty address must stay empty. Joined to the origin it would give a URL that looks valid
    // and leads to no further page.
    QTest::newRow("empty link") << "<a class='s-pagination-next' href=''>Next</a>"
                                << "";
    // Shares the s-pagination-item class with the next button. Taking it would send the crawl back
    // to page 1.
    QTest::newRow("previous only") << "<a class='s-pagination-item s-pagination-previous' href='/s?page=1'>Prev</a>"
                                   << "";
}

void TestSearchModern::nextLinks()
{
    QFETCH(QString, pagination);
    QFETCH(QString, next);
    const QByteArray page = cardPage(QString(), QString(), pagination);
    for (const auto& parse : {parseSearch(page, context()), parseSearchLiteral(page, context())}) {
        QCOMPARE(parse.nextUrl, next);
        // The finished flag must be the exact opposite of having a next link, so a caller can rely
        // on either one.
        QCOMPARE(parse.finished, next.isEmpty());
    }
    // at the crawl depth the link is not followed
    ParseContext deep = context();
    // Three pages loaded with a limit of three: the limit already applies when the two are equal.
    // This says something only for the rows that have a link, since in the others the URL is empty
    // anyway.
    deep.downloadedPages = 3;
    deep.maxCrawlDepth = 3;
    QVERIFY(parseSearch(page, deep).nextUrl.isEmpty());
}

// Cards as a person reads them on the page: title, price, stars and the rating count.
void TestSearchModern::realCards_data()
{
    // The values were read off the page by eye and not taken from the parser, so they are an
    // independent check. When a row is added, its numbers should come from the page in the same
    // way.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("asin");
    // An empty title in a row does not expect an empty title. realCards then only demands that
    // some title was found.
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("price");
    QTest::addColumn<float>("score");
    QTest::addColumn<quint32>("reviews");
    QTest::addColumn<int>("sponsored");
    // 2025 list card: h2 inside the link, star-mini, full count in the text
    QTest::newRow("us 2025 list, ad") << "us-search-2025-laptop.html"
                                      << "US"
                                      << "B0DTW26PXY"
                                      << QString::fromUtf8(
                                             "ASUS Vivobook 16 Laptop, Copilot+ PC, 16\xe2\x80\x9d WUXGA 60Hz "
                                             "Display, AMD Ryzen AI 7 350 with XDNA NPU, AMD Radeon Graphics, "
                                             "16GB RAM, 1TB SSD, Quiet Blue, M1607KA-DS76")
                                      << 874.99 << 4.5f << 132u << 1;
    QTest::newRow("us 2025 list") << "us-search-2025-laptop.html"
                                  << "US"
                                  << "B0DZZWMB2L"
                                  << "" << 1274.99 << 4.6f << 80u << 0;
    // 2025-2026 card with the abbreviated count "(29.2K)"
    QTest::newRow("in 2025 abbreviated count") << "in-search-2025-cmf-buds.html"
                                               << "IN"
                                               << "B0FBR6HGXM"
                                               << "" << 1299.0 << 4.0f << 29227u << 1;
    QTest::newRow("in 2025 small count") << "in-search-2025-cmf-buds.html"
                                         << "IN"
                                         << "B0FFMYZP7J"
                                         << "" << 2249.0 << 3.5f << 36u << 0;
    // 2025 fashion grid: a brand h2 before the title h2
    QTest::newRow("uk 2025 fashion") << "uk-search-2025-sweatshirt.html"
                                     << "GB"
                                     << "B075JV36VN"
                                     << "Men's Fleece Crew Neck Sweatshirt (Available in Big & Tall)" << 11.0 << 4.3f
                                     << 29531u << 0;
    QTest::newRow("uk 2025 fashion 2") << "uk-search-2025-sweatshirt.html"
                                       << "GB"
                                       << "B0881SFWSJ"
                                       << "Men's Raglan Sweatshirt, Opaque" << 11.44 << 4.3f << 1545u << 0;
    // 2026 grid without a price on the card
    QTest::newRow("us 2026 grid") << "us-search-2026-automotive-sun.html"
                                  << "US"
                                  << "B093NT15T1"
                                  << "" << 0.0 << 4.2f << 1529u << 0;
    // 2025 decimal-comma storefronts
    QTest::newRow("fr 2025 books") << "fr-search-2025-software-engineering.html"
                                   << "FR"
                                   << "0132350882"
                                   << "Clean Code: A Handbook of Agile Software Craftsmanship (Robert C. Martin)"
                                   << 28.67 << 4.7f << 6306u << 0;
    QTest::newRow("br 2025") << "br-search-2025-monitor.html"
                             << "BR"
                             << "B098ZLDFG7"
                             << "Samsung T350 - Monitor Gamer, 24\", FHD, 75Hz, HDMI, VGA, Freesync, Preto" << 589.0
                             << 4.8f << 8995u << 0;
    QTest::newRow("br 2025 2") << "br-search-2025-monitor.html"
                               << "BR"
                               << "B0D8DPT7ZY"
                               << "" << 899.0 << 4.7f << 2105u << 0;
    // 2026 Japanese card: "5つ星のうち4.2", "(1051)"
    QTest::newRow("jp 2026") << "jp-search-2026-pokemon-box.html"
                             << "JP"
                             << "B0FLCWJ1VK"
                             << "" << 5500.0 << 4.2f << 1051u << 0;
    // An ad that has no ratings yet: score and count stay 0 while price and flag are filled.
    QTest::newRow("jp 2026 ad") << "jp-search-2026-pokemon-box.html"
                                << "JP"
                                << "B0G1J6Y1TD"
                                << "" << 24800.0 << 0.0f << 0u << 1;
}

void TestSearchModern::realCards()
{
    QFETCH(QString, file);
    const QString path = modernPath(file);
    // In a test with a table the skip leaves only the current row, so rows whose page is present
    // still run.
    if (!QFile::exists(path))
        QSKIP("real pages are not available here");
    QFETCH(QString, site);
    QFETCH(QString, asin);
    QFETCH(QString, title);
    const QByteArray page = readFile(path);
    // One parser is enough here. realPages reads the same files and compares all their items
    // between the two parsers.
    const auto parse = parseSearch(page, context(site));
    const AS_SEARCH_ITEM* item = findItem(parse.items, asin);
    QVERIFY2(item, qPrintable(asin));
    if (!title.isEmpty())
        QCOMPARE(item->title, title);
    QVERIFY(!item->title.isEmpty());
    // For floating values QCOMPARE allows a tiny relative difference, so a price need not match to
    // the last bit. Against 0.0 that tolerance vanishes, and the row without a price accepts
    // nothing but zero.
    QCOMPARE(item->price, fetched<double>("price"));
    QCOMPARE(item->product_score, fetched<float>("score"));
    QCOMPARE(item->reviews_count, fetched<quint32>("reviews"));
    QCOMPARE(item->is_sponsor, fetched<int>("sponsored"));
}

// One row per saved page with what holds for all its cards. `count` is the number of items
// expected from the parser, while `results` is the total that the page itself states, so 22 items
// can stand beside 100000 results.
void TestSearchModern::realPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("site");
    QTest::addColumn<int>("count");
    QTest::addColumn<quint32>("results");
    QTest::addColumn<QString>("next");
    QTest::newRow("br 2025") << "br-search-2025-monitor.html"
                             << "BR" << 48 << 1000u
                             << "https://shop.test/s?k=monitor&page=2&xpid=tfbKei0BxJOXH&qid=1754595760&ref=sr_pg_1";
    QTest::newRow("fr 2025") << "fr-search-2025-software-engineering.html"
                             << "FR" << 16 << 50000u << "";
    QTest::newRow("in 2025") << "in-search-2025-cmf-buds.html"
                             << "IN" << 22 << 306u
                             << "https://shop.test/s?k=CMF+by+Nothing+Buds+2a&page=2&xpid=ymqfsxCHocA78&qid=1764188661&"
                                "ref=sr_pg_1";
    // saved from a browser: the next link is a whole URL
    QTest::newRow("in 2026 browser") << "in-search-2026-gaming-laptop.html"
                                     << "IN" << 22 << 5000u
                                     << "https://shop.test/s?k=gaming+laptop&page=2&xpid=Izt5I6qmzMBA_&qid=1775489328&"
                                        "ref=sr_pg_1";
    QTest::newRow("in 2026") << "in-search-2026-laptop.html"
                             << "IN" << 22 << 60000u << "";
    QTest::newRow("jp 2026") << "jp-search-2026-pokemon-box.html"
                             << "JP" << 33 << 6000u << "";
    QTest::newRow("uk 2025") << "uk-search-2025-sweatshirt.html"
                             << "GB" << 60 << 10000u
                             << "https://shop.test/s?k=sweatshirt&page=2&xpid=ZlhSY8Dr0sMky&qid=1748702277&ref=sr_pg_1";
    QTest::newRow("us 2025") << "us-search-2025-laptop.html"
                             << "US" << 22 << 100000u
                             << "https://shop.test/s?k=laptop&page=2&xpid=3C0slk-4acQZ7&qid=1756493406&ref=sr_pg_1";
    QTest::newRow("us 2026 grid") << "us-search-2026-automotive-sun.html"
                                  << "US" << 24 << 138u << "";
    QTest::newRow("us 2026 music") << "us-search-2026-shape-of-you.html"
                                   << "US" << 16 << 9000u << "";
}

void TestSearchModern::realPages()
{
    QFETCH(QString, file);
    const QString path = modernPath(file);
    if (!QFile::exists(path))
        QSKIP("real pages are not available here");
    QFETCH(QString, site);
    QFETCH(QString, next);
    const QByteArray page = readFile(path);
    const auto parse = parseSearch(page, context(site));
    QCOMPARE(parse.state, PageState::Ok);
    QCOMPARE(parse.items.size(), fetched<int>("count"));
    // Compares the parsers item by item over a whole real page. Cards that no row of realCards
    // names are covered this way.
    const auto literal = parseSearchLiteral(page, context(site));
    QString why;
    QVERIFY2(sameItems(parse.items, literal.items, why), qPrintable(why));
    QCOMPARE(literal.nextUrl, parse.nextUrl);
    // every card becomes a stored row: ASIN and title
    for (const AS_SEARCH_ITEM& item : parse.items) {
        // An ASIN has ten characters, so another length means that an attribute was read wrongly.
        QCOMPARE(item.asin.size(), 10);
        QVERIFY2(!item.title.isEmpty(), qPrintable(item.asin));
        // Catches a label taken over with its ad prefix, the case that titleLabels tests on built
        // cards. Only the English wording is looked for here.
        QVERIFY2(!item.title.startsWith(QLatin1String("Sponsored")), qPrintable(item.title));
        // All saved pages are the first page of their search, which is also why the next link
        // below must contain page=2.
        QCOMPARE(item.page, 1u);
        QCOMPARE(item.results_count, fetched<quint32>("results"));
    }
    // every page has a next link; where the row gives none, only its prefix is checked
    QVERIFY2(parse.nextUrl.startsWith(QLatin1String("https://shop.test/s?")), qPrintable(parse.nextUrl));
    QVERIFY(parse.nextUrl.contains(QLatin1String("page=2")));
    QVERIFY(!parse.finished);
    if (!next.isEmpty())
        QCOMPARE(parse.nextUrl, next);

    // switched off, the fallbacks leave the page as the first expressions read it
    const auto before = parseSearch(page, context(site, false));
    // The strict result serves as the baseline. Titles and page numbers are unset in it, as the
    // loop below confirms, so this check bears on the values that the first expressions do find on
    // these pages.
    QVERIFY2(firstValuesKept(before.items, parse.items, why), qPrintable(why));
    QVERIFY(before.nextUrl.isEmpty());
    for (const AS_SEARCH_ITEM& item : before.items) {
        QCOMPARE(item.title, QString());
        QCOMPARE(item.page, 0u);
    }
}

// Pages from before 2021 and from 2022, on which the first expressions still find values. Here the
// risk is the reverse of the newer pages: a fallback might replace something that was already
// right. The file column includes the search folder, unlike in the tables for the newer pages.
void TestSearchModern::olderPagesKeepTheirValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("next");
    QTest::newRow("us sneakers 2022") << "search/us-search-2022-sneakers.html"
                                      << "US"
                                      << "https://shop.test/s?k=sneakers&page=2&qid=1666551785&ref=sr_pg_1";
    QTest::newRow("us storefront 2020") << "search/us-search-2020-seller-storefront.html"
                                        << "US"
                                        << "https://shop.test/s?i=merchant-items&me=A2DP2EEPU3VU45&page=2&"
                                           "marketplaceID=ATVPDKIKX0DER&qid=1591913227&ref=sr_pg_1";
    QTest::newRow("de cat food 2022") << "search/de-search-2022-katzenfutter.html"
                                      << "DE"
                                      << "https://shop.test/-/en/s?k=katzenfutter&page=2&crid=2FDO0AEHVMNTK&"
                                         "qid=1671168846&sprefix=katzenfutter%2Caps%2C88&ref=sr_pg_1";
}

void TestSearchModern::olderPagesKeepTheirValues()
{
    QFETCH(QString, file);
    const QString path = QStringLiteral(VORLENT_FIXTURES "/") + file;
    if (!QFile::exists(path))
        QSKIP("real pages are not available here");
    QFETCH(QString, site);
    const QByteArray page = readFile(path);
    const auto before = parseSearch(page, context(site, false));
    const auto after = parseSearch(page, context(site));
    // Without this check a page that yields no cards would pass, because firstValuesKept accepts
    // two empty lists.
    QVERIFY(!before.items.isEmpty());
    QString why;
    QVERIFY2(firstValuesKept(before.items, after.items, why), qPrintable(why));
    QVERIFY2(sameItems(after.items, parseSearchLiteral(page, context(site)).items, why), qPrintable(why));
    // Where the strict reading already finds a next link, the fallback must give the very same
    // one. The comparison with the row below then applies in either case.
    if (!before.nextUrl.isEmpty())
        QCOMPARE(after.nextUrl, before.nextUrl);
    // the 2022 pages' next button, which the first expression does not know, is followed now
    QCOMPARE(after.nextUrl, fetched<QString>("next"));
    for (const AS_SEARCH_ITEM& item : after.items)
        QVERIFY(item.page >= 1);
}

// Cards of the held-back pages, each value as the page shows it: the ratings count of the card's own
// rating link, and the sponsored flag of the card itself where one product is shown twice.
void TestSearchModern::heldBackCards_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("asin");
    // findItem would stop at the first card of an ASIN, so the rows for products shown twice name
    // the card by its position among the cards of that ASIN.
    QTest::addColumn<int>("occurrence"); // which card of the ASIN, from 0
    QTest::addColumn<double>("price");
    QTest::addColumn<float>("score");
    QTest::addColumn<quint32>("reviews");
    QTest::addColumn<int>("sponsored");
    QTest::addColumn<quint32>("results");
    // 2022 ES card: "4,7 de 5 estrellas", a span labelled "2.587" around the link showing "2.587"
    QTest::newRow("es 2022 dot thousands") << "es-search-2022-tractor.html"
                                           << "ES"
                                           << "B07JLRX3BB" << 0 << 44.32 << 4.7f << 2587u << 0 << 90000u;
    // shown first as an organic result, later as an ad
    QTest::newRow("es 2022 organic first") << "es-search-2022-tractor.html"
                                           << "ES"
                                           << "B0797HFT8C" << 0 << 19.99 << 4.3f << 2326u << 0 << 90000u;
    // The same ASIN as in the row before, with the same price, score and count. Only the flag
    // differs, so it has to come from the card itself. The IN pair below has the ad first, which
    // shows that the order plays no part.
    QTest::newRow("es 2022 ad later") << "es-search-2022-tractor.html"
                                      << "ES"
                                      << "B0797HFT8C" << 1 << 19.99 << 4.3f << 2326u << 1 << 90000u;
    // 2026 IN card: "Rated 3.7 out of 5 stars by 277 reviews", the count is no score
    QTest::newRow("in 2026 rated label") << "in-search-2026-perfume.html"
                                         << "IN"
                                         << "B0DGLJDLGW" << 0 << 339.0 << 3.7f << 277u << 0 << 1000u;
    // 2025 IN: the ad first, the organic result of the same product later
    QTest::newRow("in 2025 ad") << "in-search-2025-shampoo.html"
                                << "IN"
                                << "B07L3ZCJ53" << 0 << 597.0 << 4.3f << 25333u << 1 << 50000u;
    QTest::newRow("in 2025 organic twin") << "in-search-2025-shampoo.html"
                                          << "IN"
                                          << "B07L3ZCJ53" << 1 << 597.0 << 4.3f << 25333u << 0 << 50000u;
}

void TestSearchModern::heldBackCards()
{
    QFETCH(QString, file);
    const QString path = QStringLiteral(VORLENT_FIXTURES "/../modern2/search/") + file;
    if (!QFile::exists(path))
        QSKIP("real pages are not available here");
    QFETCH(QString, site);
    QFETCH(QString, asin);
    QFETCH(int, occurrence);
    const auto parse = parseSearch(readFile(path), context(site));
    // Points into parse.items, which lives to the end of the test. The loop goes by reference for
    // this reason; a copy per step would leave the pointer dangling.
    const AS_SEARCH_ITEM* item = nullptr;
    int seen = 0;
    for (const AS_SEARCH_ITEM& candidate : parse.items) {
        // `seen` goes up only for cards of the wanted ASIN, because the right side of && is not
        // evaluated for others. For occurrence 1 the first match compares 0 with 1 and moves on,
        // the second compares 1 with 1 and is kept. Later matches compare higher numbers, so the
        // loop needs no break.
        if (candidate.asin == asin && seen++ == occurrence)
            item = &candidate;
    }
    // Also fails when the ASIN is on the page but has fewer cards than the row asks for.
    QVERIFY2(item, qPrintable(asin));
    QVERIFY(!item->title.isEmpty());
    QCOMPARE(item->price, fetched<double>("price"));
    QCOMPARE(item->product_score, fetched<float>("score"));
    QCOMPARE(item->reviews_count, fetched<quint32>("reviews"));
    QCOMPARE(item->is_sponsor, fetched<int>("sponsored"));
    QCOMPARE(item->results_count, fetched<quint32>("results"));
    QString why;
    QVERIFY2(sameItems(parse.items, parseSearchLiteral(readFile(path), context(site)).items, why), qPrintable(why));
}

// Provides a main without a graphical application, so the tests run on machines that have no
// display. The moc include has to stay in this source because the class with Q_OBJECT is defined
// here and not in a header.
QTEST_GUILESS_MAIN(TestSearchModern)
#include "TestSearchModern.moc"

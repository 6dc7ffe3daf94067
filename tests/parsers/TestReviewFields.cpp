/*
 * Checks the review parser from single strings up to whole pages. Small text rules (country, vote
 * count, image address, storable or not) are called directly, while page tests load a saved HTML
 * file, run parseReviews on it and compare the resulting items and page flags. Page tests share
 * one fixed context, and the request URL and the ids already read decide how a page is treated.
 * Expected values stand in the data tables, so a change to a saved page or a parsing rule has to
 * be matched there.
 */
#include "ParserTestSupport.h"

#include "parsers/ReviewFields.h"
#include "parsers/Storable.h"
#include "sites/Sites.h"

#include <QFileInfo>

#include <QtTest>

using namespace parsers;

// Each review's own fields: the text rules in every storefront language, a page of our own with
// every case, and the saved real pages as a person reads them.
class TestReviewFields : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs private slots as tests. A slot named like a test with _data added fills its
    // table first, and the test then runs once for each row; the two names must stay in step or
    // the rows are not found. Slots without such a partner run once.
    void country_data();
    void country();
    void helpfulVotes_data();
    void helpfulVotes();
    void fullSizeImage_data();
    void fullSizeImage();
    void ownPage_data();
    void ownPage();
    void titleWithoutBodyIsStored();
    void realPages_data();
    void realPages();
    void limitedSelection_data();
    void limitedSelection();
    void limitedPageIsStored();
    void repeatedPage_data();
    void repeatedPage();
};

namespace {

// One fixed crawl state for the page tests. The site is a parameter because number formats and
// wording differ between storefronts, while the start URL stays the same for all of them.
ParseContext laterPageContext(const QString& site = QStringLiteral("US"))
{
    ParseContext ctx;
    ctx.taskId = 7;
    ctx.requestId = 8;
    ctx.task.task_id = 7;
    ctx.task.site = site;
    ctx.task.entry = 4;
    // The address already carries a query, which lets repeatedPage append "&pageNumber=2" and
    // still get a valid URL.
    ctx.task.start_url = QStringLiteral("https://www.amazon.com/product-reviews/B0ABCDEFGH/?sortBy=recent");
    ctx.origin = QStringLiteral("https://www.amazon.com");
    // A fixed time keeps the context the same on each run, whatever the clock says.
    ctx.now = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    return ctx;
}

// A page read as a later page of a crawl with reviews stored, so that every review is read.
IncrementalParse<AS_REVIEW_ITEM> readLater(const QByteArray& page, const QString& site = QStringLiteral("US"))
{
    // The id sets are left as they are by default, so no review is named here as read before.
    IncrementalInput input;
    input.storedCount = 1000;
    // Differs from the start URL of the context, unlike the request in limitedPageIsStored, which
    // repeats the start URL and is taken as the first page.
    input.requestUrl = QStringLiteral("https://www.amazon.com/product-reviews/B0ABCDEFGH/?pageNumber=2");
    return parseReviews(page, laterPageContext(site), input);
}

} // namespace

void TestReviewFields::country_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("country");
    QTest::newRow("en") << "Reviewed in the United States on March 3, 2021"
                        << "United States";
    // The word before the date is followed by a line break and spaces instead of one space. The
    // country must still end before "on", with no trailing whitespace.
    QTest::newRow("en, line broken after on") << "Reviewed in the United States on\n    August 15, 2023"
                                              << "United States";
    QTest::newRow("en india") << "Reviewed in India on 5 May 2022"
                              << "India";
    QTest::newRow("de") << QString::fromUtf8("Rezension aus Deutschland vom 3. März 2021") << "Deutschland";
    QTest::newRow("fr") << QString::fromUtf8("Commenté en France le 3 mars 2021") << "France";
    // French changes the preposition with the country: "en France" but "au Canada". A rule that
    // knew only "en" would miss this row.
    QTest::newRow("fr au") << QString::fromUtf8("Commenté au Canada le 3 mars 2021") << "Canada";
    QTest::newRow("it") << "Recensito in Italia il 5 marzo 2019"
                        << "Italia";
    // "negli" takes the place of "in" before a plural name, and the name itself has two words, so
    // the match cannot stop at the first space.
    QTest::newRow("it negli") << "Recensito negli Stati Uniti il 5 marzo 2019"
                              << "Stati Uniti";
    QTest::newRow("es") << QString::fromUtf8("Revisado en España el 3 de marzo de 2021") << QString::fromUtf8("España");
    QTest::newRow("mx") << QString::fromUtf8("Calificado en México el 3 de marzo de 2021")
                        << QString::fromUtf8("México");
    QTest::newRow("pt") << QString::fromUtf8("Avaliado no Brasil em 3 de março de 2021") << "Brasil";
    QTest::newRow("nl") << "Beoordeeld in Nederland op 3 maart 2021"
                        << "Nederland";
    // Japanese puts the date first and the country after it, between に and で, so the order of the
    // parts is the reverse of the other languages.
    QTest::newRow("ja") << QString::fromUtf8("2021年3月5日に日本でレビュー済み") << QString::fromUtf8("日本");
    // A line with a date and no country gives an empty string, not a piece of the date. The
    // Italian page of 2019 in realPages expects the same.
    QTest::newRow("bare date (it 2019)") << "14 novembre 2018"
                                         << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestReviewFields::country()
{
    QFETCH(QString, line);
    QFETCH(QString, country);
    QCOMPARE(reviewCountry(line), country);
}

void TestReviewFields::helpfulVotes_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<quint32>("votes");
    // The single vote is written as a word, without a digit, and still has to count as 1. The
    // Italian "Una" and German "Eine" rows check the same for their languages.
    QTest::newRow("one person") << "US"
                                << "One person found this helpful" << 1u;
    QTest::newRow("twelve") << "US"
                            << "12 people found this helpful" << 12u;
    QTest::newRow("thousands") << "US"
                               << "1,039 people found this helpful" << 1039u;
    // The whitespace between number and words includes a line break; the result is still 1802.
    QTest::newRow("broken line (2026)") << "US"
                                        << "1,802\n      people found this helpful" << 1802u;
    QTest::newRow("it") << "IT"
                        << "921 persone l'hanno trovato utile" << 921u;
    QTest::newRow("it one") << "IT"
                            << "Una persona l'ha trovato utile" << 1u;
    // German groups thousands with a dot, so "1.234" is 1234 and not 1. The US row "1,039" uses a
    // comma for the same purpose, which is why the site is passed along with the statement.
    QTest::newRow("de thousands") << "DE"
                                  << "1.234 Personen fanden diese Informationen hilfreich" << 1234u;
    QTest::newRow("de one") << "DE"
                            << "Eine Person fand diese Informationen hilfreich" << 1u;
    // No space separates the number from the word after it, so splitting at whitespace would not
    // isolate the 12.
    QTest::newRow("ja") << "JP" << QString::fromUtf8("12人のお客様がこれが役に立ったと考えています") << 12u;
    // A review without a statement counts as 0 votes, not as an error.
    QTest::newRow("no statement") << "US"
                                  << "" << 0u;
}

void TestReviewFields::helpfulVotes()
{
    QFETCH(QString, site);
    QFETCH(QString, statement);
    QFETCH(quint32, votes);
    // The namespace is needed despite the using directive: inside this method the bare name finds
    // the test slot first, which takes no arguments. The same holds for fullSizeImage below.
    QCOMPARE(parsers::helpfulVotes(statement, site), votes);
}

void TestReviewFields::fullSizeImage_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("full");
    // The size part between the image id and the extension is cut out: "71IgvreoZtL._SY88.jpg"
    // becomes "71IgvreoZtL.jpg".
    QTest::newRow("thumbnail") << "https://m.media-amazon.com/images/I/71IgvreoZtL._SY88.jpg"
                               << "https://m.media-amazon.com/images/I/71IgvreoZtL.jpg";
    // The size part may hold commas, and image_urls joins addresses with commas. If one were left
    // in, splitting the list would break an address in two. The extension, here png, is kept.
    QTest::newRow("crop with commas") << "https://m.media-amazon.com/images/I/61ZyXwVuTsL._SY88_CR0,0,88,88_.png"
                                      << "https://m.media-amazon.com/images/I/61ZyXwVuTsL.png";
    // An address without a size part comes back unchanged, so applying the function twice does no
    // harm.
    QTest::newRow("already full size") << "https://m.media-amazon.com/images/I/71IgvreoZtL.jpg"
                                       << "https://m.media-amazon.com/images/I/71IgvreoZtL.jpg";
    QTest::newRow("empty") << ""
                           << "";
}

void TestReviewFields::fullSizeImage()
{
    QFETCH(QString, url);
    QFETCH(QString, full);
    QCOMPARE(parsers::fullSizeImage(url), full);
}

void TestReviewFields::ownPage_data()
{
    // Position in the parsed items, not on the page: a dropped review moves the later ones up.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<quint32>("votes");
    QTest::addColumn<QString>("country");
    QTest::addColumn<int>("vine");
    QTest::addColumn<QString>("images");
    QTest::newRow("vine, images, votes")
        << 0 << "R1VINEIMAGES1"
        << "Sturdy and quiet" << 1204u << "United Kingdom" << 1
        << "https://m.media-amazon.com/images/I/71AbCdEfGhL.jpg,https://m.media-amazon.com/images/I/61ZyXwVuTsL.png";
    // a reviewer named Vine (the second), a text about vines (the third): no badge
    QTest::newRow("title without body") << 1 << "R2TITLEONLY22"
                                        << "Does the job" << 1u << "United States" << 0 << "";
    // R4 stands at index 2 because the review R3 before it is dropped.
    QTest::newRow("german, no votes") << 2 << "R4GERMAN44444"
                                      << "Sehr gut" << 0u << "Deutschland" << 0 << "";
}

void TestReviewFields::ownPage()
{
    QFETCH(int, index);
    const auto result = readLater(
        readFile(QStringLiteral(VORLENT_TEST_DATA "/parsers/fill-report/reviews/us-reviews-2024-B0OWNFIELD.html")));
    QCOMPARE(result.state, PageState::Ok);
    // the review with neither text nor title is not kept
    QCOMPARE(result.items.size(), 3);
    // A failed QCOMPARE returns from the slot, so this line is reached only with three items, and
    // the rows use indexes 0 to 2. Keep the size check ahead of it.
    const AS_REVIEW_ITEM& r = result.items.at(index);
    QCOMPARE(r.review_id, fetched<QString>("id"));
    QCOMPARE(r.title, fetched<QString>("title"));
    QCOMPARE(r.helpful_votes, fetched<quint32>("votes"));
    QCOMPARE(r.country, fetched<QString>("country"));
    QCOMPARE(r.is_vine, fetched<int>("vine"));
    QCOMPARE(r.image_urls, fetched<QString>("images"));
}

// Walks one item through four states. It is storable with a reviewer name plus a title or a text;
// either of the two is enough, but the name cannot be missing.
void TestReviewFields::titleWithoutBodyIsStored()
{
    AS_REVIEW_ITEM r;
    r.reviewer_name = QStringLiteral("Vine Vera");
    // A name alone is not enough.
    QVERIFY(!isStorable(r));
    r.title = QStringLiteral("Does the job");
    QVERIFY(isStorable(r));
    r.title.clear();
    r.review_content = QStringLiteral("Fine.");
    QVERIFY(isStorable(r));
    // The text is still set here, so the refusal comes from the missing name alone.
    r.reviewer_name.clear();
    QVERIFY(!isStorable(r));
}

void TestReviewFields::realPages_data()
{
    // Read off the pages as a person sees them: the id, title, votes and country of two reviews,
    // and how many customer images the page shows in all.
    QTest::addColumn<QString>("file");
    // Position among the ten parsed items of the page, counted from 0.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<quint32>("votes");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("firstImage"); // of the review, "" for none
    // The country is empty because the date line of this page names none.
    QTest::newRow("it 2019") << "pages/reviews/it-reviews-2019-B07747FR44.html" << 1 << "RG0KOF6IEBCOF"
                             << QString::fromUtf8("IL KINDLE MIGLIORE DI SEMPRE!🔝🔝🔝") << 669u << ""
                             << "https://images-na.ssl-images-amazon.com/images/I/71LVyW10A1L.jpg";
    QTest::newRow("us 2020 book") << "pages/reviews/us-reviews-2020-080241270X-book.html" << 1 << "R3V3WQDDK3HGJ6"
                                  << "Sexist, heteronormative, triggering and Religious" << 1039u << "United States"
                                  << "";
    QTest::newRow("us 2020 one star page 2")
        << "pages/reviews/us-reviews-2020-B00ZGCKLE2-onestar-p2.html" << 0 << "R3UP6HYWH15PH1"
        << "Not happy" << 9u << "United States"
        << "";
    QTest::newRow("us 2020") << "pages/reviews/us-reviews-2020-B00ZGCKLE2.html" << 1 << "R3O0PJ77SG8O67"
                             << "An Eggcellent Investment!!!!!" << 29u << "United States"
                             << "";
    QTest::newRow("us 2024, no votes") << "pages/reviews/us-reviews-2024-B0BBPNPZTC.html" << 0 << "RIY0N097PYR7K"
                                       << "Name brand and performance" << 0u << "United States"
                                       << "";
    QTest::newRow("us 2024, one person") << "pages/reviews/us-reviews-2024-B0BBPNPZTC.html" << 2 << "RO2ELDP01KALS"
                                         << "Powerhouse in a bottle" << 1u << "United States"
                                         << "";
    QTest::newRow("us 2024 gillette") << "modern/reviews/us-reviews-2024-gillette-a.html" << 1 << "R1DA5OAH8FSNRR"
                                      << "more fluff than stuff" << 2u << "United States"
                                      << "";
    QTest::newRow("us 2024 samsung, image")
        << "modern/reviews/us-reviews-2024-samsung-monitor.html" << 2 << "R2L3I0DMBTSUJY"
        << QString::fromUtf8("I’m obsessed!") << 0u << "United States"
        << "https://m.media-amazon.com/images/I/71IgvreoZtL.jpg";
    QTest::newRow("us 2026 thorne, list items")
        << "modern/reviews/us-reviews-2026-thorne-berberine.html" << 0 << "R3TWGNGEHD9Q7B"
        << "Changed formulation without notice. Poor product. Sneaky tactic." << 1802u << "United States"
        << "https://m.media-amazon.com/images/I/71ahbKxfhaL.jpg";
    QTest::newRow("us 2024 chair, images")
        << "modern2/reviews/us-reviews-2024-mariannazapo-a.html" << 4 << "R3R8V1THJR90Z3"
        << "Fabrics on the armrest ripped." << 1u << "United States"
        << "https://m.media-amazon.com/images/I/71UVlOFCFKL.jpg";
}

void TestReviewFields::realPages()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    QFETCH(QString, firstImage);
    // The macro is a string literal that the compiler joins with "/../", so the file names in the
    // table are relative to the folder above it.
    const QString path = QStringLiteral(VORLENT_FIXTURES "/../") + file;
    // Without the saved pages a row is reported as skipped, not failed, so a passing run does not
    // prove that these rows were checked.
    if (!QFile::exists(path))
        QSKIP("real pages are not available");
    // The site comes from the first two letters of the file name:
    // "it-reviews-2019-B07747FR44.html" gives "IT". A new page must be named this way, or its
    // votes are read by the rules of another storefront.
    const auto result = readLater(readFile(path), QFileInfo(path).fileName().left(2).toUpper());
    QCOMPARE(result.state, PageState::Ok);
    // A page added to the table must hold ten reviews that are kept. The check also guards the
    // at(index) below it.
    QCOMPARE(result.items.size(), 10);
    const AS_REVIEW_ITEM& r = result.items.at(index);
    QCOMPARE(r.review_id, fetched<QString>("id"));
    QCOMPARE(r.title, fetched<QString>("title"));
    QCOMPARE(r.helpful_votes, fetched<quint32>("votes"));
    QCOMPARE(r.country, fetched<QString>("country"));
    QCOMPARE(r.is_vine, 0); // none of the saved pages shows a Vine review
    // Splitting an empty string gives a list with one empty entry, so first() is valid for a
    // review without images and equals the "" in the table.
    QCOMPARE(r.image_urls.split(QLatin1Char(',')).first(), firstImage);
    // every review of the page has its own id, and a title
    QSet<QString> ids;
    for (const AS_REVIEW_ITEM& each : result.items) {
        QVERIFY(each.review_id.startsWith(QLatin1Char('R')));
        QVERIFY(!each.title.isEmpty());
        ids.insert(each.review_id);
    }
    // The set drops duplicates, so the sizes differ as soon as two reviews share an id.
    QCOMPARE(ids.size(), result.items.size());
}

void TestReviewFields::limitedSelection_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("limited");
    // Pages write the apostrophe as ’ or as ', and one row has no "We're" at all, so the notice
    // must be recognised without depending on that word.
    QTest::newRow("curly apostrophe") << QString::fromUtf8(
                                             "<div><span>We’re showing a limited selection of reviews.</span></div>")
                                      << true;
    QTest::newRow("straight apostrophe") << "<div>We're showing a limited selection of reviews</div>" << true;
    QTest::newRow("without the we") << "<h3>Showing a limited selection of reviews</h3>" << true;
    // Letter case does not matter, and "Customer" may stand between "Of" and "Reviews".
    QTest::newRow("capitals, customer reviews")
        << "<p>We're Showing A Limited Selection Of Customer Reviews. Sign in for more.</p>" << true;
    // The same phrase inside a review block is something a reviewer wrote and must not mark the
    // page as limited.
    QTest::newRow("a reviewer's words")
        << "<div data-hook='review'><span>They are showing a limited selection of reviews!</span></div>" << false;
    // Script text is not shown to the reader, so the phrase does not count there.
    QTest::newRow("in a script") << "<script>var t = 'showing a limited selection of reviews';</script>" << false;
    QTest::newRow("no notice") << "<div>Top reviews from the United States</div>" << false;
}

void TestReviewFields::limitedSelection()
{
    QFETCH(QString, body);
    QFETCH(bool, limited);
    const HtmlDocument doc(QStringLiteral("<html><body>%1</body></html>").arg(body).toUtf8());
    QCOMPARE(showsLimitedSelection(doc), limited);
}

// What the page shows is stored all the same; the page says that it is not all.
void TestReviewFields::limitedPageIsStored()
{
    IncrementalInput input;
    // Asking for the start URL itself makes this the first page, which the firstPage check below
    // confirms.
    input.requestUrl = laterPageContext().task.start_url;
    const auto result =
        parseReviews(readFile(QStringLiteral(VORLENT_TEST_DATA "/parsers/reviews-limited-selection.html")),
                     laterPageContext(), input);
    QCOMPARE(result.state, PageState::Ok);
    QVERIFY(result.firstPage);
    QVERIFY(result.limitedSelection);
    // The total is the number the page states, 300, and not the 3 reviews it shows. The two are
    // kept apart, so a limited page still reports how many reviews exist.
    QCOMPARE(result.total, quint64(300));
    QCOMPARE(result.items.size(), 3);
    QVERIFY(result.finished);
    // The counterpart: a page without the notice must leave the flag unset.
    QVERIFY(!readLater(readFile(QStringLiteral(VORLENT_TEST_DATA
                                               "/parsers/fill-report/reviews/us-reviews-2024-B0OWNFIELD.html")))
                 .limitedSelection);
}

void TestReviewFields::repeatedPage_data()
{
    // The page of our own (R1VINEIMAGES1, R2TITLEONLY22, R4GERMAN44444; R3 is not kept) asked for
    // as page 2, with what this crawl read before it.
    QTest::addColumn<bool>("firstPage");
    QTest::addColumn<QStringList>("crawlIds");
    QTest::addColumn<bool>("pageLoader"); // the program has a page loader
    QTest::addColumn<bool>("pressed");    // the page was asked for through the listing's "Next page"
    QTest::addColumn<bool>("repeated");
    QTest::addColumn<bool>("throughLoader"); // the same page is asked for through the page loader
    // a review that is never stored (R3, without text or title) cannot have been read before
    const QStringList all{"R1VINEIMAGES1", "R2TITLEONLY22", "R4GERMAN44444"};
    QTest::newRow("every review read: page 1 again") << false << all << false << false << true << false;
    // R4GERMAN44444 is not among the ids, and a single unread review is enough to make the page
    // count as new.
    QTest::newRow("one review not read") << false << QStringList{"R1VINEIMAGES1", "R2TITLEONLY22", "R3NOTHING3333"}
                                         << false << false << false << false;
    // With no ids from this crawl there is nothing the page could repeat.
    QTest::newRow("nothing read yet") << false << QStringList{} << false << false << false << false;
    // All three ids are known, yet the start URL is exempt: the result is read as usual.
    QTest::newRow("the first page is never a repeat") << true << all << false << false << false << false;
    // with a page loader, a plain GET's repeat goes on through it; a repeat of what it showed ends
    QTest::newRow("page 1 again: through the page loader") << false << all << true << false << false << true;
    // The loader was already used for this request and still brought the same three reviews, so
    // there is no further way on and the listing ends.
    QTest::newRow("page 1 again through the page loader: the end") << false << all << true << true << true << false;
    // Being asked for through the loader does not by itself make a page a repeat; the ids decide.
    QTest::newRow("new reviews through the page loader") << false << QStringList{} << true << true << false << false;
}

void TestReviewFields::repeatedPage()
{
    QFETCH(bool, firstPage);
    QFETCH(QStringList, crawlIds);
    QFETCH(bool, pageLoader);
    QFETCH(bool, pressed);
    QFETCH(bool, repeated);
    QFETCH(bool, throughLoader);
    const ParseContext ctx = laterPageContext();
    IncrementalInput input;
    input.storedCount = 3;
    // The page number alone tells the two cases apart; the HTML read below is the same file in
    // every row.
    input.requestUrl = firstPage ? ctx.task.start_url : ctx.task.start_url + QStringLiteral("&pageNumber=2");
    // The mark for "Next page" is carried in the URL itself, so it has to be added after the page
    // number is in place.
    if (pressed)
        input.requestUrl = Sites::pressNextUrl(input.requestUrl);
    input.pageLoader = pageLoader;
    input.crawlIds = QSet<QString>(crawlIds.begin(), crawlIds.end());
    // Both sets are equal, so no review is held that this crawl has not read itself.
    input.heldIds = input.crawlIds;
    const auto result = parseReviews(
        readFile(QStringLiteral(VORLENT_TEST_DATA "/parsers/fill-report/reviews/us-reviews-2024-B0OWNFIELD.html")), ctx,
        input);
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.repeatedPage, repeated);
    // A repeat ends the listing without items, but it must not claim to be up to date: the crawl
    // stopped because the site served an old page, not because it reached reviews stored earlier.
    if (repeated) {
        QVERIFY(result.items.isEmpty());
        QVERIFY(result.finished);
        QVERIFY(!result.upToDate);
    }
    // The page gives no items here either, but the crawl goes on: the next URL is the same request
    // with the "Next page" mark added, so page 2 is asked for again in the other way.
    if (throughLoader) {
        // the same page, asked for through the listing's "Next page"
        QVERIFY(result.items.isEmpty());
        QVERIFY(!result.finished);
        QCOMPARE(result.nextUrl, Sites::pressNextUrl(input.requestUrl));
        QVERIFY(Sites::isPressNextUrl(result.nextUrl));
    } else {
        // In the remaining rows a marked next URL is allowed only if the request was marked too; a
        // plain request must not switch to the loader without a repeat.
        QVERIFY(!Sites::isPressNextUrl(result.nextUrl) || pressed);
    }
}

// Runs the slots with a core application and no GUI, so no display is needed. The include after it
// brings in the generated meta-object code, which a Q_OBJECT class declared in a .cpp file needs
// in order to link.
QTEST_GUILESS_MAIN(TestReviewFields)
#include "TestReviewFields.moc"

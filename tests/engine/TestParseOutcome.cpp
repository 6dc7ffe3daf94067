// The parse stage as a function: a page and its inputs in, the outcome out, with nothing read or
// written elsewhere. What the outcome asks for, kind by kind.

#include "TestParseDispatcherPages.h"
#include "engine/ParseOutcome.h"

#include <QFile>
#include <QtTest>

namespace {
// Has no trailing slash, because the paths joined to it begin with one and the URL checks compare
// whole strings.
const QString kOrigin = QStringLiteral("https://shop.test");

// An unreadable file yields an empty page instead of an error here, so a missing fixture shows up
// as a failed check in the test that asked for it.
QByteArray readPage(const QString& name)
{
    // VORLENT_TEST_DATA has to be defined as a string literal, since it is joined to "/parse/" at
    // compile time.
    QFile file(QStringLiteral(VORLENT_TEST_DATA "/parse/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Describes the first request of a task: `startUrl` serves both as the task's start and as the URL
// just fetched. A test that reads a later page or a filtered listing must overwrite
// `incremental.requestUrl` afterwards.
ParseInput inputFor(quint32 entry, const QByteArray& page, const QString& startUrl, const QString& input)
{
    ParseInput in;
    in.entry = entry;
    in.page = page;
    in.context.taskId = 11;
    in.context.requestId = 12;
    // Filled by position, so the order must follow the declaration of the task's members. `input`
    // and `startUrl` are both strings, and swapping them would still compile.
    in.context.task = {11, QStringLiteral("US"), entry, input, startUrl};
    in.context.origin = kOrigin;
    in.context.currency = QStringLiteral("USD");
    // A fixed time lets a test compare a stamped record exactly, as the rating counts'
    // `create_time` is.
    in.context.now = QDateTime(QDate(2024, 5, 1), QTime(8, 0));
    in.incremental.requestUrl = startUrl;
    return in;
}
} // namespace

// Each `_data` slot fills the table for the slot it is named after, which Qt Test then runs once
// per row; the other slots run once. Every test builds a ParseInput with inputFor, adjusts what
// differs and checks the ParseOutcome that comes back.
class TestParseOutcome : public QObject
{
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void walledPagesEndAsTheirState_data();
    void walledPagesEndAsTheirState();
    void incrementalFirstPageIsRead();
    void reviewsCarryTheirStorefront();
    void reviewsPastOneListingSplitByStars_data();
    void reviewsPastOneListingSplitByStars();
    void unknownEntryAsksForNothing();
};

void TestParseOutcome::outcomes_data()
{
    QTest::addColumn<quint32>("entry");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("before"); // request status set before the save (-100: none)
    QTest::addColumn<int>("after");  // request status set after the save
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("followUp");
    QTest::addColumn<bool>("endsTask");
    // Search is the row whose status changes after the save; in the others it is set before, and
    // the task ends with the page.
    QTest::newRow("search: saved while Parsing, then the next page")
        << quint32(Entry::Search) << "search-page.html" << -100 << int(Status::Parsed) << 3 << true << false;
    QTest::newRow("bestseller: Parsed first, the last page")
        << quint32(Entry::Bestseller) << "bestseller-page.html" << int(Status::Parsed) << -100 << 2 << false << true;
    QTest::newRow("product: Finished, the task ends")
        << quint32(Entry::Product) << "product-page.html" << int(Status::Finished) << -100 << 1 << false << true;
    QTest::newRow("carousels: Finished, the task ends") << quint32(Entry::Advertisement) << "advertisement-page.html"
                                                        << int(Status::Finished) << -100 << 3 << false << true;
}

void TestParseOutcome::outcomes()
{
    QFETCH(quint32, entry);
    QFETCH(QString, page);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, records);
    QFETCH(bool, followUp);
    QFETCH(bool, endsTask);
    // Only search gets a search URL; the other entries, bestseller included, share a product URL.
    const QString start = kOrigin + (entry == Entry::Search ? "/s?k=kettle&ref=nb_sb_noss" : "/dp/B0PRODUCT1");
    const ParseOutcome outcome = parseOutcome(inputFor(entry, readPage(page), start, "B0PRODUCT1"));

    QVERIFY(outcome.state == parsers::PageState::Ok);
    QCOMPARE(outcome.before.request, before);
    QCOMPARE(outcome.after.request, after);
    QCOMPARE(outcome.recordsEntry, entry);
    const PageRecords& r = outcome.records;
    // One column serves four kinds of record because the lists are summed: a search page gives 3 +
    // 0 + 0 + 0. Stray records in another list would raise the sum and fail the row.
    QCOMPARE(r.search.size() + r.bestseller.size() + r.product.size() + r.advertisement.size(), records);
    QCOMPARE(outcome.followUp.has_value(), followUp);
    // The comparison above has already left the test on a mismatch, so the optional holds a value
    // inside this branch.
    if (followUp) {
        QVERIFY(outcome.followUp->url.startsWith(kOrigin));
        QCOMPARE(outcome.followUp->taskId, quint64(11));
        QCOMPARE(outcome.followUp->entry, entry);
    }
    QCOMPARE(outcome.endsTask, endsTask);
    QVERIFY(!outcome.jump && outcome.images.isEmpty() && outcome.notice.isEmpty());
}

void TestParseOutcome::walledPagesEndAsTheirState_data()
{
    QTest::addColumn<quint32>("entry");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("state");
    // The captcha page is used again below for images, so the same wall has to be recognised under
    // two entries.
    QTest::newRow("search captcha") << quint32(Entry::Search) << "captcha.html" << int(parsers::PageState::Captcha);
    QTest::newRow("product sign-in") << quint32(Entry::Product) << "signin.html" << int(parsers::PageState::SignIn);
    QTest::newRow("bestseller not found")
        << quint32(Entry::Bestseller) << "not-found.html" << int(parsers::PageState::NotFound);
    QTest::newRow("images captcha") << quint32(Entry::Images) << "captcha.html" << int(parsers::PageState::Captcha);
    QTest::newRow("search without results")
        << quint32(Entry::Search) << "search-empty.html" << int(parsers::PageState::NoResults);
}

void TestParseOutcome::walledPagesEndAsTheirState()
{
    QFETCH(quint32, entry);
    QFETCH(QString, page);
    QFETCH(int, state);
    // All rows share one product URL, even the search ones, so the differing states can't come
    // from the address.
    const ParseOutcome outcome =
        parseOutcome(inputFor(entry, readPage(page), kOrigin + "/dp/B0PRODUCT1", "B0PRODUCT1"));
    QCOMPARE(int(outcome.state), state);
    QVERIFY(QByteArray(outcome.pageKind).startsWith("Parse "));
    // A failed page asks for nothing else.
    QCOMPARE(outcome.recordsEntry, quint32(Entry::Count));
    QVERIFY(!outcome.followUp && !outcome.jump && !outcome.endsTask && outcome.images.isEmpty());
}

// Reviews are read newest first: the start page stores the counts, its reviews, and asks for the
// next page; no page is jumped to.
void TestParseOutcome::incrementalFirstPageIsRead()
{
    const QString asin = QStringLiteral("B0REVIEW01");
    const QString start = kOrigin + testpages::reviewsStartPath(asin);
    // With 47 reviews, page 1 holds numbers 47 down to 38 and links to a next page.
    ParseInput in = inputFor(Entry::Reviews, testpages::reviewsPage(asin, 47, 1), start, asin);
    ParseOutcome outcome = parseOutcome(in);
    QVERIFY(!outcome.jump.has_value());
    QCOMPARE(outcome.before.request, int(Status::Parsed));
    QVERIFY(outcome.ratingCounts.has_value());
    QCOMPARE(outcome.ratingCounts->asin, asin);
    QCOMPARE(outcome.ratingCounts->create_time, in.context.now);
    QCOMPARE(outcome.recordsEntry, quint32(Entry::Reviews));
    QCOMPARE(outcome.records.reviews.size(), 10);
    QVERIFY(outcome.followUp.has_value());
    // The page writes its link with "&" escaped for HTML, while the URL expected here has it
    // plain.
    QCOMPARE(outcome.followUp->url, kOrigin + testpages::reviewsPagePath(asin, 2));
    QVERIFY(!outcome.endsTask);

    // Everything stored already: up to date, with its notice.
    in.incremental.storedCount = 47;
    outcome = parseOutcome(in);
    QVERIFY(!outcome.jump);
    QCOMPARE(outcome.before.task, int(Status::Finished));
    QCOMPARE(outcome.notice, asin + " reviews updated!");
    // Being up to date finishes the task through `before.task`, not through `endsTask`.
    QVERIFY(!outcome.endsTask);
}

// A review is kept per storefront: the same review may be shown on several.
void TestParseOutcome::reviewsCarryTheirStorefront()
{
    const QString asin = QStringLiteral("B0REVIEW01");
    ParseInput in = inputFor(Entry::Reviews, testpages::reviewsPage(asin, 47, 2),
                             kOrigin + testpages::reviewsStartPath(asin), asin);
    // Differs from the "US" set by inputFor, so a fixed storefront in the records would be
    // noticed.
    in.context.task.site = QStringLiteral("UK");
    in.incremental.requestUrl = kOrigin + testpages::reviewsPagePath(asin, 2);
    const ParseOutcome outcome = parseOutcome(in);
    QCOMPARE(outcome.recordsEntry, quint32(Entry::Reviews));
    // Checked before the loop, which would pass without comparing anything if the list were empty.
    QCOMPARE(outcome.records.reviews.size(), 10);
    for (const AS_REVIEW_ITEM& review : outcome.records.reviews)
        QCOMPARE(review.site, QStringLiteral("UK"));
}

void TestParseOutcome::reviewsPastOneListingSplitByStars_data()
{
    QTest::addColumn<QString>("filter"); // of the page read ("" the start listing)
    QTest::addColumn<int>("total");      // the page's count line
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("next"); // the filter of the follow-up's page 1, "page 2", or "" for the end
    // 100 and 101 mark the two sides of the limit: ten full pages are still walked, one review
    // more starts the split.
    QTest::newRow("one listing serves them all") << "" << 100 << 0 << "page 2";
    QTest::newRow("more than one listing serves: five stars next") << "" << 101 << 0 << "five_star";
    // 150 is above the limit too, but 40 reviews are already stored, so this is not a first crawl
    // and no split happens.
    QTest::newRow("a later crawl walks the listing") << "" << 150 << 40 << "page 2";
    // Eight reviews fit on one page, so it has no next link and the filter is at its end. The 10
    // already stored don't stop the move to the next filter.
    QTest::newRow("five stars at its end: four stars") << "five_star" << 8 << 10 << "four_star";
    QTest::newRow("two stars at its end: one star") << "two_star" << 8 << 10 << "one_star";
    QTest::newRow("one star at its end: the task ends") << "one_star" << 8 << 10 << "";
}

// A first crawl of a product with more reviews than one listing serves reads the first page, then
// each star filter in turn; a filter that ends hands on to the next.
void TestParseOutcome::reviewsPastOneListingSplitByStars()
{
    QFETCH(QString, filter);
    QFETCH(int, total);
    QFETCH(int, stored);
    QFETCH(QString, next);
    const QString asin = QStringLiteral("B0STARS001");
    const QString start = kOrigin + testpages::reviewsStartPath(asin);
    // The filter exists only in the URL: the generated reviews keep their n % 5 + 1 stars whatever
    // the listing.
    const QString listing = testpages::reviewsStartPath(asin) + (filter.isEmpty() ? "" : "&filterByStar=" + filter);
    QVector<int> numbers;
    for (int n = total; n >= 1; --n)
        numbers.append(n);
    // The task keeps the unfiltered start URL, and only the request URL set below carries the
    // filter.
    ParseInput in = inputFor(Entry::Reviews, testpages::reviewsListingPage(listing, numbers, total, 1), start, asin);
    in.incremental.requestUrl = kOrigin + listing;
    in.incremental.storedCount = quint64(stored);
    const ParseOutcome outcome = parseOutcome(in);
    QCOMPARE(outcome.records.reviews.size(), qMin(total, 10));
    if (next.isEmpty()) {
        QVERIFY(!outcome.followUp);
        QVERIFY(outcome.endsTask);
    } else if (next == "page 2") {
        QCOMPARE(outcome.followUp->url, kOrigin + listing + "&pageNumber=2");
    } else {
        // Built on the unfiltered start, so the new filter replaces the old one: after five_star
        // the URL holds four_star alone.
        QCOMPARE(outcome.followUp->url, start + "&filterByStar=" + next);
    }
}

void TestParseOutcome::unknownEntryAsksForNothing()
{
    // The page is the one that gives three records under Search, so it is the entry number 9 that
    // leaves nothing to store or follow.
    const ParseOutcome outcome = parseOutcome(inputFor(9, readPage("search-page.html"), kOrigin + "/s?k=a", "a"));
    QVERIFY(outcome.state == parsers::PageState::Ok);
    QCOMPARE(outcome.recordsEntry, quint32(Entry::Count));
    QCOMPARE(outcome.before.request, ParseOutcome::kKeep);
    QVERIFY(!outcome.followUp && !outcome.endsTask);
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestParseOutcome)
#include "TestParseOutcome.moc"

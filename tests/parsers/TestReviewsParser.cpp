/*
 * Checks how review pages are turned into rows and how a crawl walks through them. A test builds a
 * page with reviewsPage or reads a stored one, passes it to parseReviews with a context and an
 * IncrementalInput, and compares the result field by field. ReviewStore and crawl go further: they
 * run a whole crawl over generated pages and keep the stored rows from one run to the next. The
 * flag ctx.fallbacks splits many tests in two: what the first expressions read alone, and what the
 * fallbacks add. Tests on saved real pages are skipped where those files are absent.
 */
#include "ParserTestSupport.h"

#include "parsers/IncrementalFrame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace parsers;

namespace {

// The origin of the context and the prefix of the URLs built here. ReviewStore::page cuts off
// exactly this many characters to get the relative links a page carries.
const QString kOrigin = QStringLiteral("https://www.amazon.com");
const QString kAsin = QStringLiteral("B0ABCDEFGH");

// The task's start URL. The parser takes a page as the first one when its request URL equals this,
// so tests pass the same text in both places when they mean the start page.
QString startUrl()
{
    return kOrigin + QStringLiteral("/product-reviews/%1/?ie=UTF8&reviewerType=all_reviews&sortBy=recent").arg(kAsin);
}

// The page number goes in last on purpose: ReviewStore::page and crawl read everything after
// "pageNumber=" as the number, and toULongLong gives 0 when other text follows the digits.
QString pageUrl(quint64 page)
{
    return startUrl() + QStringLiteral("&pageNumber=%1").arg(page);
}

// A fixed context for every test. The task id 7 and the request id 8 differ so that a mix-up of
// the two shows in the rows. The fallbacks flag is left at its default; tests of the first
// expressions alone switch it off on their own copy.
ParseContext context(const QString& start = startUrl())
{
    ParseContext ctx;
    ctx.taskId = 7;
    ctx.requestId = 8;
    ctx.task.task_id = 7;
    ctx.task.site = QStringLiteral("US");
    ctx.task.entry = 4;
    ctx.task.start_url = start;
    ctx.origin = kOrigin;
    ctx.currency = QStringLiteral("$");
    // A constant time, not the clock: reviewFields compares create_time with the value of a second
    // context() call, which only works when both calls give the same moment.
    ctx.now = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    return ctx;
}

// What a generated review shows. An empty name or date leaves out the whole element rather than
// writing an empty one, while the body element is written even when its text is empty.
struct Review
{
    QString name;
    QString date; // shown as "Reviewed in the United States on <date>"; empty: no date element
    QString body;
};

// A review page of our own: the rating-count line (when total >= 0), the reviews and the
// previous-page link (none when empty).
QByteArray reviewsPage(qint64 total, const QVector<Review>& reviews, const QString& previousLink = QString(),
                       const QString& nextLink = QString())
{
    // Names, dates, bodies and links go into the markup unescaped, and links stand in single
    // quotes, so callers pass plain text without tags or single quotes.
    QByteArray html = "<html><body>";
    // The ratings are three times the reviews, so a parser that took the wrong number would show.
    // A total of 47 gives "141 global ratings | 47 global reviews". A total of 0 still writes the
    // line; only a negative one leaves it out.
    if (total >= 0)
        html += "<div data-hook='cr-filter-info-review-rating-count'><span>" + QByteArray::number(total * 3) +
                " global ratings | " + QByteArray::number(total) + " global reviews</span></div>";
    html += "<div id='cm_cr-review_list'>";
    for (const Review& r : reviews) {
        html += "<div data-hook='review'><div>";
        if (!r.name.isEmpty())
            html += "<span class='a-profile-name'>" + r.name.toUtf8() + "</span>";
        if (!r.date.isEmpty())
            html += "<span data-hook='review-date'>Reviewed in the United States on " + r.date.toUtf8() + "</span>";
        html += "<span data-hook='review-body'><span>" + r.body.toUtf8() + "</span></span></div></div>";
    }
    html += "</div><ul class='a-pagination'><li>";
    // Without a link the words "Previous page" stay as plain text, so the parser must look for a
    // link and not for the words. The next-page item below is left out altogether when it has no
    // link.
    if (!previousLink.isEmpty())
        html += "<a href='" + previousLink.toUtf8() + "'>Previous page</a>";
    else
        html += "Previous page";
    html += "</li>";
    if (!nextLink.isEmpty())
        html += "<li class='a-last'><a href='" + nextLink.toUtf8() + "'>Next page</a></li>";
    html += "</ul></body></html>";
    return html;
}

// Both ends are included: 41 to 47 gives seven reviews. A last below first gives an empty list.
QVector<Review> numberedReviews(int first, int last)
{
    QVector<Review> reviews;
    for (int i = first; i <= last; ++i)
        reviews.append(
            {QStringLiteral("Reviewer %1").arg(i), QStringLiteral("Day %1").arg(i), QStringLiteral("Body %1").arg(i)});
    return reviews;
}

// Lets a data row name a column as text, so one test function can check any field. Numbers are
// turned into the text the rows expect: the badge as "1" or "0", the score with one decimal.
QString field(const AS_REVIEW_ITEM& item, const QString& column)
{
    if (column == QLatin1String("asin"))
        return item.asin;
    if (column == QLatin1String("reviewer_name"))
        return item.reviewer_name;
    if (column == QLatin1String("publish_time"))
        return item.publish_time;
    if (column == QLatin1String("size"))
        return item.size;
    if (column == QLatin1String("color"))
        return item.color;
    if (column == QLatin1String("is_verified_purchase"))
        return QString::number(item.is_verified_purchase);
    if (column == QLatin1String("review_content"))
        return item.review_content;
    if (column == QLatin1String("reviewer_url"))
        return item.reviewer_url;
    // One fixed decimal, so a score of 4 reads "4.0" and an unread score "0.0", the form that
    // filled() tests for.
    if (column == QLatin1String("product_score"))
        return QString::number(item.product_score, 'f', 1);
    // A misspelt column gives a text that no expected value equals. An empty string here would let
    // a row that expects "" pass without checking anything.
    return QStringLiteral("<unknown column %1>").arg(column);
}

// The storefront of one product: reviews numbered 1 (newest) to total, ten to a page.
class ReviewStore
{
public:
    explicit ReviewStore(int total) : m_total(total) {}
    // The highest number is the newest review, so growing the total puts new ones in front and
    // moves all others down. With 47 reviews, number 47 is first on page 1; after 22 more it is
    // the 23rd, third on page 3.
    void addNewest(int count) { m_total += count; }

    // Page of a URL: the start URL is page 1.
    QByteArray page(const QString& url) const
    {
        // A URL without "pageNumber=" keeps this 1, which is how the plain start URL comes to mean
        // page 1. The 11 below is the length of "pageNumber=".
        quint64 number = 1;
        const int at = url.indexOf(QStringLiteral("pageNumber="));
        if (at >= 0)
            number = url.mid(at + 11).toULongLong();
        // Places are counted from 1. Page 5 of 47 runs from 41 to 47, since the limit 50 is cut to
        // the total. A page past the end has first above last, so the loop adds nothing and the
        // page holds no review.
        const int first = int(number - 1) * 10 + 1;
        const int last = qMin(m_total, int(number) * 10);
        QVector<Review> reviews;
        // Review i on the page is the product's i-th newest; its name stays fixed as newer ones arrive.
        for (int i = first; i <= last; ++i) {
            // Turns a place on the page into a fixed number: with 47 reviews, place 1 is number 47
            // and place 47 is number 1. The number must not depend on the page, or a second crawl
            // could not recognise a stored review.
            const int id = m_total - i + 1;
            reviews.append({QStringLiteral("Reviewer %1").arg(id), QStringLiteral("Day %1").arg(id),
                            QStringLiteral("Body %1").arg(id)});
        }
        // Links are relative, so the parser has to join them with the context's origin. Page 1 has
        // no previous link and the last page no next link, which is what ends a full walk.
        return reviewsPage(m_total, reviews, number > 1 ? pageUrl(number - 1).mid(kOrigin.size()) : QString(),
                           last < m_total ? pageUrl(number + 1).mid(kOrigin.size()) : QString());
    }

private:
    // Both the count shown on each page and the number of the newest review.
    int m_total;
};

// The columns that firstValuesKept compares one by one through field(), so each name must be one
// that field() knows. The asin is not among them.
const QStringList kColumns = {
    QStringLiteral("reviewer_name"), QStringLiteral("publish_time"),         QStringLiteral("size"),
    QStringLiteral("color"),         QStringLiteral("is_verified_purchase"), QStringLiteral("review_content"),
    QStringLiteral("reviewer_url"),  QStringLiteral("product_score")};

// A value the page gave: not the empty text, not 0.
bool filled(const QString& value)
{
    // "0" and "0.0" are what field() returns for a missing badge and an unread score. Such a value
    // counts as not found, so a fallback may still fill it in.
    return !value.isEmpty() && value != QLatin1String("0") && value != QLatin1String("0.0");
}

QString dataPage(const QString& file)
{
    return QStringLiteral(VORLENT_TEST_DATA "/parsersB/") + file;
}

// A later page (no jump, not up to date) of a product with one review stored and no marker.
IncrementalParse<AS_REVIEW_ITEM> parseLater(const QByteArray& page, const ParseContext& ctx)
{
    // The request URL differs from the task's start URL, which makes this a later page. The stored
    // count of 1 matters when a page has no count line: its total is then 0, and a stored count of
    // 0 would equal it, the sign of an up-to-date product. The marker stays empty, so no review
    // stops the reading.
    IncrementalInput input;
    input.storedCount = 1;
    input.requestUrl = pageUrl(2);
    return parseReviews(page, ctx, input);
}

// The start page of a first crawl.
IncrementalParse<AS_REVIEW_ITEM> parseFirst(const QByteArray& page, const ParseContext& ctx)
{
    // Taking the URL from the context, not from startUrl(), keeps this a first page for any start
    // URL a test chooses. The stored count and the marker stay at their defaults.
    IncrementalInput input;
    input.requestUrl = ctx.task.start_url;
    return parseReviews(page, ctx, input);
}

// Runs one crawl over the store and adds what it finds to rows, which the caller keeps for the
// next crawl. crawlIncremental drives the loop with three functions: one reads a page, one names
// the marker fields of a row, one tells the page number of a URL.
CrawlRun crawl(const ReviewStore& store, QVector<AS_REVIEW_ITEM>& rows)
{
    // The first function has its own copy of the input and adds the keys of the rows to it before
    // each parse. It holds rows by reference, so it sees their content at the time of the call and
    // not as it was when the crawl began.
    return crawlIncremental(
        startUrl(), rows,
        [&store, &rows](const QString& url, IncrementalInput input) {
            // what the engine reads of the stored rows (these carry no id)
            for (const AS_REVIEW_ITEM& row : rows)
                input.heldKeys.insert(reviewKey(row.reviewer_name, row.publish_time, row.review_content));
            return parseReviews(store.page(url), context(), input);
        },
        [](const AS_REVIEW_ITEM& row) {
            // Name first, then date: markers are compared by position, so this order has to match
            // the one the parser uses for a review. The markers in stopAtMarker_data are laid out
            // the same way.
            return QStringList{row.reviewer_name, row.publish_time};
        },
        [](const QString& url) {
            // Same reading as in ReviewStore::page, so the page numbers in pagesRead are those the
            // store served.
            const int at = url.indexOf(QStringLiteral("pageNumber="));
            return at < 0 ? quint64(1) : url.mid(at + 11).toULongLong();
        });
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The class has no fields, so each test builds its own state and can be run
// alone.
class TestReviewsParser : public QObject
{
    Q_OBJECT

private slots:
    void asin_data();
    void asin();
    void jump_data();
    void jump();
    void marker_data();
    void marker();
    void ratingCounts_data();
    void ratingCounts();
    void reviewFields_data();
    void reviewFields();
    void pageDecisions_data();
    void pageDecisions();
    void jumpToItself();
    void stopAtMarker_data();
    void stopAtMarker();
    void failedPages_data();
    void failedPages();
    void incrementalCrawls();
    void realPages_data();
    void realPages();
    void decimalCommaScore_data();
    void decimalCommaScore();
    void realFirstPage();
    void lineCounts_data();
    void lineCounts();
    void ratingCountFallbacks_data();
    void ratingCountFallbacks();
    void fallbackCounts_data();
    void fallbackCounts();
    void fallbackFields_data();
    void fallbackFields();
    void fallbacksOff_data();
    void fallbacksOff();
    void reviewDates_data();
    void reviewDates();
    void firstValuesKept_data();
    void firstValuesKept();
    void realPagesToday_data();
    void realPagesToday();
    void signInWall();
};

// The id is the path part right after "product-reviews/", wherever that stands in the path, and it
// ends at the next slash. Everything else gives an empty text, not an error.
void TestReviewsParser::asin_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("asin");
    QTest::newRow("start url") << startUrl() << kAsin;
    QTest::newRow("slug before") << "https://www.amazon.com/Some-Thing/product-reviews/B0ZZZZZZZZ/ref=cm?ie=UTF8"
                                 << "B0ZZZZZZZZ";
    // This link does hold a product id, but not behind a reviews part, so the result is empty.
    QTest::newRow("no reviews part") << "https://www.amazon.com/dp/B0ABCDEFGH"
                                     << "";
    QTest::newRow("nothing after reviews/") << "https://www.amazon.com/product-reviews/"
                                            << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestReviewsParser::asin()
{
    QFETCH(QString, url);
    QFETCH(QString, asin);
    QCOMPARE(reviewAsin(url), asin);
}

// The page wanted is the number of new reviews divided by ten and rounded up, and 0 stands for no
// jump. 69 against 47 stored leaves 22 new, so page 3. Up to ten new ones fit on page 1 and need
// no jump; the eleventh makes it page 2.
void TestReviewsParser::jump_data()
{
    QTest::addColumn<quint64>("total");
    QTest::addColumn<quint64>("stored");
    QTest::addColumn<quint64>("page");
    QTest::newRow("first crawl of 47") << quint64(47) << quint64(0) << quint64(5);
    QTest::newRow("22 new after 47") << quint64(69) << quint64(47) << quint64(3);
    QTest::newRow("exactly 10 new: no jump") << quint64(57) << quint64(47) << quint64(0);
    QTest::newRow("11 new") << quint64(58) << quint64(47) << quint64(2);
    QTest::newRow("8 reviews") << quint64(8) << quint64(0) << quint64(0);
    QTest::newRow("up to date") << quint64(47) << quint64(47) << quint64(0);
    // The counts are unsigned, so 40 minus 47 would wrap to a huge number and a huge page. The
    // larger stored count has to be caught before the subtraction.
    QTest::newRow("stored more than total") << quint64(40) << quint64(47) << quint64(0);
    // Forty reviews fill exactly four pages. Dividing by ten and adding one would give page 5,
    // which would be empty.
    QTest::newRow("round tens") << quint64(40) << quint64(0) << quint64(4);
}

void TestReviewsParser::jump()
{
    QFETCH(quint64, total);
    QFETCH(quint64, stored);
    QFETCH(quint64, page);
    QCOMPARE(jumpPage(total, stored), page);
}

// Fields and marker are compared place by place and all must be equal. The rows fix the edge
// cases: an empty stored value matches only an empty read one, missing places at the marker's end
// count as empty, and a marker without any text matches nothing.
void TestReviewsParser::marker_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("marker");
    QTest::addColumn<bool>("match");
    QTest::newRow("same") << QStringList{"Ann", "May 1"} << QStringList{"Ann", "May 1"} << true;
    QTest::newRow("other date") << QStringList{"Ann", "May 2"} << QStringList{"Ann", "May 1"} << false;
    // An empty stored date is a value like any other, not a wildcard. If it matched every date, a
    // second review by the same name would stop the crawl too early.
    QTest::newRow("stored date empty, read date present")
        << QStringList{"Ann", "May 1"} << QStringList{"Ann", ""} << false;
    QTest::newRow("both dates empty") << QStringList{"Ann", ""} << QStringList{"Ann", ""} << true;
    QTest::newRow("short marker counts as empty") << QStringList{"Ann", ""} << QStringList{"Ann"} << true;
    QTest::newRow("short marker, date present") << QStringList{"Ann", "May 1"} << QStringList{"Ann"} << false;
    QTest::newRow("empty answer stays in place")
        << QStringList{"Q?", "", "May 1"} << QStringList{"Q?", "", "May 1"} << true;
    // The same texts in other places do not match. Leaving out an empty answer would move the date
    // one place forward, so empty fields must keep their position in the list.
    QTest::newRow("answer absent, date not shifted")
        << QStringList{"Q?", "May 1", ""} << QStringList{"Q?", "", "May 1"} << false;
    // Both lists are equal once missing places count as empty, so only a rule of its own makes
    // this false. Without it, a review with no name and no date would look like the last stored
    // one.
    QTest::newRow("no marker") << QStringList{"", ""} << QStringList{} << false;
    QTest::newRow("all-empty marker") << QStringList{"", ""} << QStringList{"", ""} << false;
}

void TestReviewsParser::marker()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, marker);
    QFETCH(bool, match);
    QCOMPARE(matchesMarker(fields, marker), match);
}

// What the first expression reads from the count line alone. It needs text in a span and the form
// "ratings | reviews" within it to give both counts. The last three rows come back in
// ratingCountFallbacks_data, where the fallbacks also find the second number.
void TestReviewsParser::ratingCounts_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("found");
    QTest::addColumn<quint64>("ratings");
    QTest::addColumn<quint64>("reviews");
    QTest::newRow("both") << QByteArray("<span>1,234 global ratings | 567 global reviews</span>") << true
                          << quint64(1234) << quint64(567);
    QTest::newRow("pieces joined") << QByteArray("<span>12 global ratings</span><span> | 3 global reviews</span>")
                                   << true << quint64(12) << quint64(0);
    QTest::newRow("no separator") << QByteArray("<span>5,849 total ratings, 504 with reviews</span>") << true
                                  << quint64(5849) << quint64(0);
    QTest::newRow("text outside a span") << QByteArray("5,849 total ratings, 504 with reviews") << false << quint64(0)
                                         << quint64(0);
}

void TestReviewsParser::ratingCounts()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, found);
    QFETCH(quint64, ratings);
    QFETCH(quint64, reviews);
    // The review list is empty on purpose: the counts must be read even when no review follows.
    // The page state is therefore not compared here.
    const QByteArray page = "<html><body><div data-hook='cr-filter-info-review-rating-count'>" + line +
                            "</div><div id='cm_cr-review_list'></div></body></html>";
    IncrementalInput input;
    input.storedCount = 1;
    // The line's own reading; the fallbacks for today's blocks are held by ratingCountFallbacks.
    ParseContext ctx = context();
    ctx.fallbacks = false;
    const auto result = parseReviews(page, ctx, input);
    QCOMPARE(result.counts.found, found);
    QCOMPARE(result.counts.globalRatings, ratings);
    QCOMPARE(result.counts.globalReviews, reviews);
    // The total used for crawl decisions is the number of reviews, not of ratings: 567 in the
    // first row, not 1,234.
    QCOMPARE(result.total, reviews);
}

// All rows read the same page. The index is the place among the reviews that were kept, not the
// place on the page, so a dropped review takes up no index. Expected values are the texts that
// field() returns.
void TestReviewsParser::reviewFields_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    QTest::newRow("R1 name simplified") << 0 << "reviewer_name"
                                        << "Ann Lee";
    QTest::newRow("R2 genome link") << 0 << "reviewer_url"
                                    << "https://www.amazon.com/gp/profile/amzn1.account.ANN/ref=cm_cr";
    QTest::newRow("R3 date after on") << 0 << "publish_time"
                                      << "March 3, 2021";
    QTest::newRow("R4 size") << 0 << "size"
                             << "Large";
    QTest::newRow("R4 colour") << 0 << "color"
                               << "Navy Blue";
    QTest::newRow("R5 verified") << 0 << "is_verified_purchase"
                                 << "1";
    // The pieces of a body are joined with nothing between them, so no space stands after the
    // comma here.
    QTest::newRow("R6 body pieces joined") << 0 << "review_content"
                                           << "Great bottle,keeps it cold.";
    QTest::newRow("R7 stars") << 0 << "product_score"
                              << "4.0";
    QTest::newRow("asin of the task") << 0 << "asin" << kAsin;
    QTest::newRow("R1 author link text") << 1 << "reviewer_name"
                                         << "Bob";
    QTest::newRow("R2 author link") << 1 << "reviewer_url"
                                    << "https://www.amazon.com/gp/pdp/profile/BOB";
    // Without " on " in the line the first expression finds no date. With the fallbacks the same
    // review gives "3. Maerz 2021", as fallbackFields_data expects.
    QTest::newRow("R3 date without on") << 1 << "publish_time"
                                        << "";
    QTest::newRow("R5 no badge") << 1 << "is_verified_purchase"
                                 << "0";
    QTest::newRow("R7 hook containing the name") << 1 << "product_score"
                                                 << "5.0";
    QTest::newRow("R4 no strip") << 1 << "size"
                                 << "";
    QTest::newRow("nameless and bodiless dropped") << 2 << "reviewer_name"
                                                   << "Dora";
    QTest::newRow("R4 later size wins") << 2 << "size"
                                        << "Big";
    QTest::newRow("R4 Colour is no colour") << 2 << "color"
                                            << "";
    QTest::newRow("R5 blank badge") << 2 << "is_verified_purchase"
                                    << "0";
    // A score that cannot be read as a number becomes 0, the same value as a missing score. The
    // review itself is kept.
    QTest::newRow("R7 not a number") << 2 << "product_score"
                                     << "0.0";
    QTest::newRow("no date queued") << 3 << "publish_time"
                                    << "";
    // The same words reach two columns: size keeps "Color: Teal" whole, while the colour in the
    // next row is only "Teal". A change in the order in which the two are read would show in this
    // pair.
    QTest::newRow("R4 size removed before colour") << 3 << "size"
                                                   << "Color: Teal";
    QTest::newRow("R4 colour after size removal") << 3 << "color"
                                                  << "Teal";
    QTest::newRow("no link: empty url") << 3 << "reviewer_url"
                                        << "";
}

void TestReviewsParser::reviewFields()
{
    QFETCH(int, index);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    // The URL of page 2 makes this a later page, so the counts cannot end the reading before the
    // fields are looked at.
    IncrementalInput input;
    input.storedCount = 3;
    input.requestUrl = pageUrl(2);
    // The first expressions alone; what the fallbacks add to this page is held by fallbackFields.
    ParseContext ctx = context();
    ctx.fallbacks = false;
    const auto result =
        parseReviews(readFile(QStringLiteral(VORLENT_TEST_DATA "/parsersB/reviews-rules.html")), ctx, input);
    QCOMPARE(result.state, PageState::Ok);
    // This must come before at(index): QCOMPARE leaves the function when it fails, so a short list
    // fails here instead of being read past its end.
    QCOMPARE(result.items.size(), 4);
    QCOMPARE(field(result.items.at(index), column), expected);
    // These four do not come from the review's markup. The ids and the time are copied from the
    // context, so they are the same for whichever row is picked.
    QCOMPARE(result.items.at(index).status, 1);
    QCOMPARE(result.items.at(index).task_id, quint64(7));
    QCOMPARE(result.items.at(index).request_id, quint64(8));
    QCOMPARE(result.items.at(index).create_time, context().now);
    // newest first: the walk goes on through the "Next page" link, asked for newest first
    QVERIFY(result.previousUrl.isEmpty());
    QCOMPARE(result.nextUrl, QStringLiteral("https://www.amazon.com/next?sortBy=recent"));
    // No review stopped the reading and there is a next page, so the crawl still has work to do.
    QVERIFY(!result.finished);
}

// The page holds eight reviews whatever the total says, so 8 items mean that it was read and 0
// that it was left alone. Only one thing stops a first page from being read: a total equal to the
// stored count.
void TestReviewsParser::pageDecisions_data()
{
    QTest::addColumn<int>("total"); // -1: no rating-count line
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("firstPage");
    QTest::addColumn<QString>("jump"); // page number of the jump, "" for none
    QTest::addColumn<bool>("upToDate");
    QTest::addColumn<int>("items");
    // Newest first from page 1: no page is jumped to, whatever the totals.
    QTest::newRow("first crawl of 47 reads page 1") << 47 << 0 << true << "" << false << 8;
    QTest::newRow("first crawl of 8 reads the page") << 8 << 0 << true << "" << false << 8;
    QTest::newRow("22 new reads page 1") << 69 << 47 << true << "" << false << 8;
    QTest::newRow("3 new reads the page") << 50 << 47 << true << "" << false << 8;
    // 47 stored and 47 shown: nothing can be new, so the eight reviews on the page are not turned
    // into rows.
    QTest::newRow("nothing new") << 47 << 47 << true << "" << true << 0;
    // More stored than shown is not equal, so the page is read. Testing for "at least as many
    // stored" would take such a product as up to date and miss its new reviews.
    QTest::newRow("stored more than total") << 40 << 47 << true << "" << false << 8;
    // A missing count line reads as a total of 0, which equals the stored count of 0. So the crawl
    // counts as up to date although the page shows eight reviews.
    QTest::newRow("no line, nothing stored") << -1 << 0 << true << "" << true << 0;
    QTest::newRow("later page never jumps") << 47 << 0 << false << "" << false << 8;
}

void TestReviewsParser::pageDecisions()
{
    QFETCH(int, total);
    QFETCH(int, stored);
    QFETCH(bool, firstPage);
    QFETCH(QString, jump);
    QFETCH(bool, upToDate);
    QFETCH(int, items);
    IncrementalInput input;
    input.storedCount = quint64(stored);
    // Only this URL decides between first and later page; the page content is the same in both
    // cases.
    input.requestUrl = firstPage ? startUrl() : pageUrl(4);
    const auto result = parseReviews(reviewsPage(total, numberedReviews(1, 8)), context(), input);
    // The state tells whether the page could be read, not whether it gave rows: an up-to-date page
    // with no items is still Ok.
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.firstPage, firstPage);
    QCOMPARE(result.asin, kAsin);
    QCOMPARE(result.jumpUrl, jump.isEmpty()
                                 ? QString()
                                 : QStringLiteral("https://www.amazon.com/product-reviews/B0ABCDEFGH/"
                                                  "?ie=UTF8&reviewerType=all_reviews&sortBy=recent&pageNumber=") +
                                       jump);
    QCOMPARE(result.upToDate, upToDate);
    QCOMPARE(result.items.size(), items);
}

void TestReviewsParser::jumpToItself()
{
    // A task whose start URL is already the page the jump would lead to reads that page.
    const QString start = pageUrl(5);
    IncrementalInput input;
    // The page number in the URL is 5, yet this is a first page, because the request equals the
    // task's start URL. jumpPage(47, 0) is 5 as well, so a jump would ask for the very page just
    // read.
    input.requestUrl = start;
    const auto result = parseReviews(reviewsPage(47, numberedReviews(41, 47)), context(start), input);
    QVERIFY(result.firstPage);
    QVERIFY(result.jumpUrl.isEmpty());
    QCOMPARE(result.items.size(), 7);
}

// Each page shows five reviews, newest first, and the items column counts those before the marker.
// A marker at the third place leaves two; one that is not found leaves all five.
void TestReviewsParser::stopAtMarker_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("marker");
    QTest::addColumn<bool>("thirdHasDate");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("marker on the page") << 5 << QStringList{"Reviewer 3", "Day 3"} << true << 2 << true;
    // No row is left, but the stop is reported all the same. That flag tells this page from one
    // where nothing could be read.
    QTest::newRow("first review is the marker") << 5 << QStringList{"Reviewer 1", "Day 1"} << true << 0 << true;
    QTest::newRow("marker not on the page") << 5 << QStringList{"Reviewer 9", "Day 9"} << true << 5 << false;
    // With nothing stored there is no last stored review, so the marker is ignored although it
    // would match the third one.
    QTest::newRow("nothing stored: no stop") << 0 << QStringList{"Reviewer 3", "Day 3"} << true << 5 << false;
    QTest::newRow("empty stored date matches a dateless review")
        << 5 << QStringList{"Reviewer 3", ""} << false << 2 << true;
    QTest::newRow("empty stored date does not match a dated review")
        << 5 << QStringList{"Reviewer 3", ""} << true << 5 << false;
    QTest::newRow("no marker") << 5 << QStringList{} << true << 5 << false;
}

void TestReviewsParser::stopAtMarker()
{
    QFETCH(int, stored);
    QFETCH(QStringList, marker);
    QFETCH(bool, thirdHasDate);
    QFETCH(int, items);
    QFETCH(bool, stopped);
    // Built anew for each row, so the date removed below affects this row only. Index 2 is
    // "Reviewer 3", the one the markers name.
    QVector<Review> reviews = numberedReviews(1, 5);
    if (!thirdHasDate)
        reviews[2].date.clear();
    IncrementalInput input;
    input.storedCount = quint64(stored);
    input.marker = marker;
    // A later page, and the page's total of 100 differs from both stored counts in the rows, so
    // the marker alone can stop the reading.
    input.requestUrl = pageUrl(2);
    const auto result =
        parseReviews(reviewsPage(100, reviews, QStringLiteral("/prev"), QStringLiteral("/next")), context(), input);
    QCOMPARE(result.items.size(), items);
    QCOMPARE(result.stoppedAtMarker, stopped);
    // The kept reviews must be the ones before the marker and in page order. A count alone would
    // not notice if the wrong end of the list had been kept.
    for (int i = 0; i < items; ++i)
        QCOMPARE(result.items.at(i).reviewer_name, QStringLiteral("Reviewer %1").arg(i + 1));
    // Newest first: the marker and every review after it are older, so a stop ends the walk; else
    // it goes on to the next page. It never walks back.
    QVERIFY(result.previousUrl.isEmpty());
    // The "/next" link gets the origin in front and "sortBy=recent" behind it. Without the sort
    // order a followed link could list other reviews first, and then a known review would no
    // longer mean that the rest is older.
    QCOMPARE(result.nextUrl, stopped ? QString() : QStringLiteral("https://www.amazon.com/next?sortBy=recent"));
    QCOMPARE(result.finished, stopped);
}

// Pages that give no reviews, each with the state it must get. None may also claim to be up to
// date, since that would make a failed page look like a normal end.
void TestReviewsParser::failedPages_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("stored");
    QTest::addColumn<PageState>("state");
    QTest::newRow("empty page") << QByteArray() << 0 << PageState::DocumentFailed;
    // This page has no count, so its total of 0 equals the stored 0. The robot check therefore has
    // to be recognised before the counts are compared, or the crawl would end as up to date.
    QTest::newRow("robot check, not up to date")
        << QByteArray("<html><body><form method='get' action='/errors/validateCaptcha'><input "
                      "name='amzn'></form></body></html>")
        << 0 << PageState::Captcha;
    // The line promises 30 reviews and 25 are stored, so new ones are expected, but the list is
    // empty. That is NoResults and not an end of the crawl.
    QTest::newRow("no review nodes") << reviewsPage(30, {}) << 25 << PageState::NoResults;
    // Bytes that are not valid UTF-8 must not break the parser. The page is not empty, so the
    // state is NoResults and not DocumentFailed.
    QTest::newRow("binary bytes") << QByteArray("\x01\x02\xff\xfe<div data-hook='review'>\x80\x81", 20) << 3
                                  << PageState::NoResults;
}

void TestReviewsParser::failedPages()
{
    QFETCH(QByteArray, page);
    QFETCH(int, stored);
    QFETCH(PageState, state);
    IncrementalInput input;
    input.storedCount = quint64(stored);
    input.requestUrl = startUrl();
    const auto result = parseReviews(page, context(), input);
    QCOMPARE(result.state, state);
    QVERIFY(!result.upToDate);
    QVERIFY(result.items.isEmpty());
    QVERIFY(result.jumpUrl.isEmpty());
}

// Four crawls over one store and one list of rows. Each builds on what the one before has stored,
// so the steps cannot be reordered.
void TestReviewsParser::incrementalCrawls()
{
    ReviewStore store(47);
    QVector<AS_REVIEW_ITEM> rows;

    // Newest first, from page 1 forward; each page is stored bottom-up.
    const CrawlRun first = crawl(store, rows);
    // 47 reviews at ten to a page make five pages, the last one with seven.
    QCOMPARE(first.pagesRead, (QVector<quint64>{1, 2, 3, 4, 5}));
    QCOMPARE(first.stored, 47);
    QVERIFY(first.finished);
    QCOMPARE(rows.first().reviewer_name, QStringLiteral("Reviewer 38")); // the oldest of page 1
    // Pages 1 to 4 fill the rows 0 to 39, so row 40 is the first one stored from page 5. That page
    // shows numbers 7 down to 1 and is stored from the bottom, so number 1 comes first.
    QCOMPARE(rows.at(40).reviewer_name, QStringLiteral("Reviewer 1"));   // the oldest of all, at the bottom of page 5
    QCOMPARE(rows.last().reviewer_name, QStringLiteral("Reviewer 7"));   // page 5's newest, stored last

    store.addNewest(22);
    const CrawlRun second = crawl(store, rows);
    // Now 69 reviews: page 1 shows 69 to 60, page 2 shows 59 to 50, and page 3 begins with 49 and
    // 48, the last new ones. Number 47 is already stored, so the walk ends there with 10 + 10 + 2
    // = 22 new rows.
    QCOMPARE(second.pagesRead, (QVector<quint64>{1, 2, 3}));
    QCOMPARE(second.stored, 22);
    QCOMPARE(rows.size(), 69);
    QCOMPARE(rows.at(47).reviewer_name, QStringLiteral("Reviewer 60")); // page 1's oldest of the new ones
    // The row count alone could hide a mistake where one review is stored twice and another is
    // missed. Counting distinct names rules that out.
    QSet<QString> names;
    for (const AS_REVIEW_ITEM& r : rows)
        names.insert(r.reviewer_name);
    QCOMPARE(names.size(), 69); // no review stored twice

    store.addNewest(3);
    const CrawlRun third = crawl(store, rows);
    // Page 1 now shows 72 to 63. The first three are new and number 69 is already stored, so no
    // second page is needed.
    QCOMPARE(third.pagesRead, (QVector<quint64>{1}));
    QCOMPARE(third.stored, 3);
    QVERIFY(third.finished);

    const CrawlRun unchanged = crawl(store, rows);
    // The total of 72 equals the 47 + 22 + 3 rows stored, so the start page alone settles it and
    // no review is read.
    QVERIFY(unchanged.upToDate);
    QCOMPARE(unchanged.stored, 0);
    QCOMPARE(rows.size(), 72);
}

// The rows come from a helper shared with other tests. Its columns have to be called site, stars
// and score, with score a float, because decimalCommaScore fetches them by these names and types.
void TestReviewsParser::decimalCommaScore_data()
{
    addDecimalCommaScoreRows();
}

void TestReviewsParser::decimalCommaScore()
{
    QFETCH(QString, site);
    QFETCH(QString, stars);
    QFETCH(float, score);
    ParseContext ctx = context();
    ctx.task.site = site;
    IncrementalInput input;
    input.requestUrl = pageUrl(2);
    // The rules page is reused with another star text put in place of its own. If that exact text
    // were no longer in the file, nothing would be replaced and each row would be compared with
    // the old score of 4.
    const QByteArray page = readFile(QStringLiteral(VORLENT_TEST_DATA "/parsersB/reviews-rules.html"))
                                .replace("4.0 out of 5 stars", stars.toUtf8());
    const auto result = parseReviews(page, ctx, input);
    QCOMPARE(result.state, PageState::Ok);
    // The first review is the one that carries the replaced text; reviewFields_data expects 4.0
    // for it on the unchanged page.
    QCOMPARE(result.items.first().product_score, score);
}

// Values on saved pages, read without the fallbacks. The first two letters of a file name are its
// storefront and set the site in realPages, so a new file has to follow this naming.
void TestReviewsParser::realPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    const QString us20 = QStringLiteral("us-reviews-2020-B00ZGCKLE2.html");
    QTest::newRow("us20 name") << us20 << 0 << "reviewer_name"
                               << "bettylion";
    QTest::newRow("us20 date") << us20 << 0 << "publish_time"
                               << "January 10, 2018";
    QTest::newRow("us20 colour strip") << us20 << 0 << "color"
                                       << "Black";
    QTest::newRow("us20 verified") << us20 << 0 << "is_verified_purchase"
                                   << "1";
    QTest::newRow("us20 stars") << us20 << 0 << "product_score"
                                << "5.0";
    QTest::newRow("us20 second name") << us20 << 1 << "reviewer_name"
                                      << "Luckyd23";
    QTest::newRow("us20 second date") << us20 << 1 << "publish_time"
                                      << "December 21, 2017";
    const QString us24 = QStringLiteral("us-reviews-2024-B0BBPNPZTC.html");
    QTest::newRow("us24 name") << us24 << 0 << "reviewer_name"
                               << "Tina Haskett Cambar";
    QTest::newRow("us24 date") << us24 << 0 << "publish_time"
                               << "July 1, 2024";
    QTest::newRow("us24 url") << us24 << 0 << "reviewer_url"
                              << "https://www.amazon.com/gp/profile/amzn1.account.AGRF5MX43S4IU37JOGQ5LBIKLOWA/"
                                 "ref=cm_cr_arp_d_gw_btm?ie=UTF8";
    QTest::newRow("it19 name") << "it-reviews-2019-B07747FR44.html" << 0 << "reviewer_name"
                               << "Darkphoenix";
    // The score is 5.0 only if the comma is taken as the decimal sign, which depends on the site
    // being IT.
    QTest::newRow("it19 decimal comma stars") << "it-reviews-2019-B07747FR44.html" << 0 << "product_score"
                                              << "5.0";
    // The first expression looks for " on " and finds none in an Italian line. realPagesToday_data
    // expects "14 novembre 2018" for the same review once the fallbacks are on.
    QTest::newRow("it19 date has no ' on '") << "it-reviews-2019-B07747FR44.html" << 0 << "publish_time"
                                             << "";
}

void TestReviewsParser::realPages()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    const QString path = QStringLiteral(VORLENT_FIXTURES "/reviews/") + file;
    // A missing file skips the row instead of failing it, so the tests also run where only the
    // small data pages are present.
    if (!QFile::exists(path))
        QSKIP("real pages are not available");
    IncrementalInput input;
    input.storedCount = 1000; // a later page of a product with reviews stored
    input.requestUrl = pageUrl(2);
    ParseContext ctx = context();
    ctx.task.site = file.left(2).toUpper(); // the storefront of the saved page
    ctx.fallbacks = false;                  // what the first expressions read; realPagesToday adds the rest
    const auto result = parseReviews(readFile(path), ctx, input);
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.items.size(), 10);
    QCOMPARE(field(result.items.at(index), column), expected);
}

void TestReviewsParser::realFirstPage()
{
    const QString path = QStringLiteral(VORLENT_FIXTURES "/reviews/us-reviews-2024-B0BBPNPZTC.html");
    if (!QFile::exists(path))
        QSKIP("real pages are not available");
    // The 2024 page writes its counts ("5,849 total ratings, 504 with reviews") straight into the
    // rating-count block, not into a span: without the fallbacks the line is not found, G reads 0
    // and a first crawl with nothing stored counts as up to date.
    const QString start = QStringLiteral(
        "https://www.amazon.com/product-reviews/B0BBPNPZTC/?ie=UTF8&reviewerType=all_reviews&sortBy=recent");
    IncrementalInput input;
    input.requestUrl = start;
    // The context gets this product's start URL, so the asin in the result must come from it and
    // not from kAsin.
    ParseContext ctx = context(start);
    ctx.fallbacks = false;
    const auto result = parseReviews(readFile(path), ctx, input);
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.asin, QStringLiteral("B0BBPNPZTC"));
    QVERIFY(result.firstPage);
    QVERIFY(!result.counts.found);
    QCOMPARE(result.total, quint64(0));
    // Total 0 equals stored 0, so the crawl ends here and the items stay empty. This is the case
    // the fallbacks change: realPagesToday_data expects 504 reviews on the page of the same name.
    QVERIFY(result.upToDate);
    QVERIFY(result.items.isEmpty());
}

// lineCounts returns every count in a line, in order, but leaves out the range of reviews shown.
// How thousands are grouped depends on the storefront, so each row names its site.
void TestReviewsParser::lineCounts_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QVector<quint64>>("counts");
    QTest::newRow("range left out") << "US"
                                    << "Showing 21-30 of 4,574 reviews" << QVector<quint64>{4574};
    QTest::newRow("two counts") << "US"
                                << " 658 total ratings, 148 with reviews " << QVector<quint64>{658, 148};
    // The commas belong to the numbers, so "1,001-1,010" is one range and is dropped whole.
    // Splitting at commas would leave pieces of it in the result.
    QTest::newRow("range with thousands") << "US"
                                          << "Showing 1,001-1,010 of 4,574 reviews" << QVector<quint64>{4574};
    // The dot groups thousands here: "2.132" is 2132, not a little over two. The range "1-10" is
    // left out although it comes before the word for reviews and not after "Showing".
    QTest::newRow("dots group thousands") << "IT"
                                          << "Visualizzazione di 1-10 recensioni su 2.132" << QVector<quint64>{2132};
    // The literal is split after \xa0 because a hex escape takes in all hex digits that follow; in
    // one piece the "849" would become part of the escape. The same split is used for the other
    // byte strings in these tables.
    QTest::newRow("no-break space groups thousands") << "FR"
                                                     << QString::fromUtf8("5\xc2\xa0"
                                                                          "849 \xc3\xa9valuations")
                                                     << QVector<quint64>{5849};
    // The range may also be written with an en dash. A test for "-" alone would return 1 and 10 as
    // counts.
    QTest::newRow("en dash range") << "DE"
                                   << QString::fromUtf8("1\xe2\x80\x93"
                                                        "10 von 92.284")
                                   << QVector<quint64>{92284};
    QTest::newRow("no count") << "US"
                              << "Customer reviews" << QVector<quint64>{};
}

void TestReviewsParser::lineCounts()
{
    QFETCH(QString, site);
    QFETCH(QString, line);
    QFETCH(QVector<quint64>, counts);
    // The name is qualified because the test slot is also called lineCounts. Inside the class the
    // slot hides the parser's function.
    QCOMPARE(parsers::lineCounts(line, site), counts);
}

// The same kind of blocks as in ratingCounts_data, now with the fallbacks on. Ratings and reviews
// may come from different blocks, so the rows fix which source each count is taken from.
void TestReviewsParser::ratingCountFallbacks_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QByteArray>("blocks");
    QTest::addColumn<bool>("found");
    QTest::addColumn<quint64>("ratings");
    QTest::addColumn<quint64>("reviews");
    // Opens the block but does not close it; each row adds its text and the closing tag.
    const QByteArray block = "<div data-hook='cr-filter-info-review-rating-count'>";
    // The second count stands in a span of its own. The first expression gives 0 for it, while the
    // whole text of the block gives 3.
    QTest::newRow("pieces joined: the block's whole text")
        << "US" << block + "<span>12 global ratings</span><span> | 3 global reviews</span></div>" << true << quint64(12)
        << quint64(3);
    QTest::newRow("2024 line in a span") << "US" << block + "<span>5,849 total ratings, 504 with reviews</span></div>"
                                         << true << quint64(5849) << quint64(504);
    QTest::newRow("2024 line outside a span")
        << "US" << block + "5,849 total ratings, 504 with reviews</div>" << true << quint64(5849) << quint64(504);
    // A single count in this block is taken as the number of reviews, and the ratings stay 0.
    // Taking it as ratings would leave the total at 0 and end a first crawl at once.
    QTest::newRow("2026 one count is the reviews")
        << "US" << block + "229 matching customer reviews</div>" << true << quint64(0) << quint64(229);
    QTest::newRow("summary and the 2019 filter line, dots group thousands")
        << "IT"
        << QByteArray(
               "<div data-hook='total-review-count'><span>2.345 valutazioni clienti</span></div>"
               "<span data-hook='cr-filter-info-review-count'>Visualizzazione di 1-10 recensioni su 2.132</span>")
        << true << quint64(2345) << quint64(2132);
    QTest::newRow("decimal-comma storefront block")
        << "DE" << block + "92.284 Sternebewertungen insgesamt, 1.234 mit Rezensionen</div>" << true << quint64(92284)
        << quint64(1234);
    // Both blocks offer a number of ratings, 25,181 and 4,888, and the summary wins. The reviews
    // still come from the second block, so the result mixes the two.
    QTest::newRow("summary before the block's ratings")
        << "US"
        << QByteArray("<div data-hook='total-review-count'><span>25,181 global ratings</span></div>") + block +
               "4,888 total ratings, 523 with reviews</div>"
        << true << quint64(25181) << quint64(523);
    QTest::newRow("no count anywhere") << "US" << QByteArray("<div data-hook='total-review-count'></div>") << false
                                       << quint64(0) << quint64(0);
}

void TestReviewsParser::ratingCountFallbacks()
{
    QFETCH(QString, site);
    QFETCH(QByteArray, blocks);
    QFETCH(bool, found);
    QFETCH(quint64, ratings);
    QFETCH(quint64, reviews);
    ParseContext ctx = context();
    ctx.task.site = site;
    // These pages hold no review, so only the counts are compared and not the state.
    const auto result = parseLater("<html><body>" + blocks + "<div id='cm_cr-review_list'></div></body></html>", ctx);
    QCOMPARE(result.counts.found, found);
    QCOMPARE(result.counts.globalRatings, ratings);
    QCOMPARE(result.counts.globalReviews, reviews);
    QCOMPARE(result.total, reviews);
}

void TestReviewsParser::fallbackCounts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint64>("ratings");
    QTest::addColumn<quint64>("reviews");
    QTest::newRow("2026 summary and one-count block")
        << "reviews-2026-list-items.html" << quint64(5997) << quint64(229);
    QTest::newRow("2024 block of two counts") << "reviews-2024-rating-block.html" << quint64(658) << quint64(148);
    QTest::newRow("2020 summary and Showing line")
        << "reviews-2020-review-count.html" << quint64(10073) << quint64(4574);
    // Here the first expression already finds both counts, and the fallbacks must leave them as
    // they are. fallbacksOff_data expects the same 567 with the fallbacks off.
    QTest::newRow("the line's counts kept") << "reviews-2026-first-kept.html" << quint64(1234) << quint64(567);
}

void TestReviewsParser::fallbackCounts()
{
    QFETCH(QString, file);
    QFETCH(quint64, ratings);
    QFETCH(quint64, reviews);
    // A first crawl: the counts are stored and the start page itself is read, newest first.
    const auto result = parseFirst(readFile(dataPage(file)), context());
    QCOMPARE(result.state, PageState::Ok);
    QVERIFY(result.firstPage);
    QVERIFY(result.counts.found);
    QCOMPARE(result.counts.globalRatings, ratings);
    QCOMPARE(result.counts.globalReviews, reviews);
    QCOMPARE(result.total, reviews);
    // Nothing is stored, so any total above 0 means there is work to do. With the fallbacks off,
    // three of these four files give a total of 0 and end as up to date, as fallbacksOff shows.
    QVERIFY(!result.upToDate);
    QVERIFY(result.jumpUrl.isEmpty());
    QVERIFY(!result.items.isEmpty());
}

// The records column is the number of reviews on the page and is checked before the index is used.
// The rows cover markup that the first expressions miss, and at the end values they do find and
// the fallbacks must not replace.
void TestReviewsParser::fallbackFields_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    const QString li = QStringLiteral("reviews-2026-list-items.html");
    QTest::newRow("2026 list item name") << li << 2 << 0 << "reviewer_name"
                                         << "Amazonian";
    QTest::newRow("2026 list item link") << li << 2 << 0 << "reviewer_url"
                                         << "https://www.amazon.com/gp/profile/amzn1.account.AMAZONIAN/"
                                            "ref=cm_cr_arp_d_gw_btm";
    // The line breaks right after "on", so there is no " on " with a space behind it. The date has
    // to be found all the same and come out without the line break.
    QTest::newRow("2026 date broken after on") << li << 2 << 0 << "publish_time"
                                               << "August 15, 2023";
    QTest::newRow("2026 stars broken over lines") << li << 2 << 0 << "product_score"
                                                  << "1.0";
    QTest::newRow("2026 badge inside a link") << li << 2 << 0 << "is_verified_purchase"
                                              << "1";
    QTest::newRow("2026 body pieces joined") << li << 2 << 0 << "review_content"
                                             << "Not the same formulation.The pills look different.";
    QTest::newRow("2026 format strip") << li << 2 << 0 << "size"
                                       << "60 Count";
    QTest::newRow("2026 name over two lines") << li << 2 << 1 << "reviewer_name"
                                              << "Angie Tanksley";
    QTest::newRow("2026 date") << li << 2 << 1 << "publish_time"
                               << "April 4, 2025";
    // This is the small data page, not the saved one: realPagesToday_data expects 1.0 for the
    // review at the same place there.
    QTest::newRow("2026 stars") << li << 2 << 1 << "product_score"
                                << "4.0";
    QTest::newRow("2026 no badge") << li << 2 << 1 << "is_verified_purchase"
                                   << "0";
    const QString y2020 = QStringLiteral("reviews-2020-review-count.html");
    QTest::newRow("bare date") << y2020 << 2 << 0 << "publish_time"
                               << "14 novembre 2018";
    QTest::newRow("Italian date line") << y2020 << 2 << 1 << "publish_time"
                                       << "5 marzo 2019";
    // reviewFields_data expects an empty date for this same review with the fallbacks off. The
    // pair shows that the date comes from a fallback.
    QTest::newRow("German date line of the rules page") << "reviews-rules.html" << 4 << 1 << "publish_time"
                                                        << "3. Maerz 2021";
    // On this page the first expressions find a value of their own for each of these columns. The
    // rows fail if a fallback overwrites one.
    const QString kept = QStringLiteral("reviews-2026-first-kept.html");
    QTest::newRow("kept name") << kept << 1 << 0 << "reviewer_name"
                               << "Inner Name";
    QTest::newRow("kept link") << kept << 1 << 0 << "reviewer_url"
                               << "https://www.amazon.com/gp/profile/INNER";
    QTest::newRow("kept date") << kept << 1 << 0 << "publish_time"
                               << "March 3, 2021";
    QTest::newRow("kept size") << kept << 1 << 0 << "size"
                               << "Inner";
    QTest::newRow("kept body") << kept << 1 << 0 << "review_content"
                               << "Inner body";
    QTest::newRow("kept stars") << kept << 1 << 0 << "product_score"
                                << "4.0";
}

void TestReviewsParser::fallbackFields()
{
    QFETCH(QString, file);
    QFETCH(int, records);
    QFETCH(int, index);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    const auto result = parseLater(readFile(dataPage(file)), context());
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.items.size(), records);
    QCOMPARE(field(result.items.at(index), column), expected);
}

// The same data pages with the fallbacks off, to fix what the first expressions give on their own.
// The dates list has one entry for each review, empty where no date was read, so it also checks
// the number of reviews.
void TestReviewsParser::fallbacksOff_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("found");
    QTest::addColumn<quint64>("reviews");
    QTest::addColumn<PageState>("laterState");
    QTest::addColumn<QStringList>("dates");
    // Without the fallbacks these list items are not seen as reviews, so the later page gives
    // NoResults and no dates.
    QTest::newRow("2026 list items are no reviews")
        << "reviews-2026-list-items.html" << false << quint64(0) << PageState::NoResults << QStringList{};
    QTest::newRow("2024 block is no line")
        << "reviews-2024-rating-block.html" << false << quint64(0) << PageState::Ok << QStringList{"August 11, 2024"};
    QTest::newRow("2020 dates without on")
        << "reviews-2020-review-count.html" << false << quint64(0) << PageState::Ok << QStringList{"", ""};
    QTest::newRow("first values") << "reviews-2026-first-kept.html" << true << quint64(567) << PageState::Ok
                                  << QStringList{"March 3, 2021"};
}

void TestReviewsParser::fallbacksOff()
{
    QFETCH(QString, file);
    QFETCH(bool, found);
    QFETCH(quint64, reviews);
    QFETCH(PageState, laterState);
    QFETCH(QStringList, dates);
    ParseContext ctx = context();
    ctx.fallbacks = false;
    const QByteArray page = readFile(dataPage(file));
    // The page is read twice because a first page with total 0 counts as up to date and gives no
    // items. The dates can then only be seen by reading it as a later page.
    const auto first = parseFirst(page, ctx);
    QCOMPARE(first.counts.found, found);
    QCOMPARE(first.total, reviews);
    // Without a total a first crawl with nothing stored ends at once, as it did before.
    QCOMPARE(first.upToDate, reviews == 0);
    const auto later = parseLater(page, ctx);
    QCOMPARE(later.state, laterState);
    QStringList read;
    for (const AS_REVIEW_ITEM& r : later.items)
        read << r.publish_time;
    QCOMPARE(read, dates);
}

// One date line for each storefront. The expected text is the date as written, in its own language
// and order: it is cut out, not translated or put into one format.
void TestReviewsParser::reviewDates_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("date");
    QTest::newRow("US") << "US"
                        << "Reviewed in the United States on March 3, 2021"
                        << "March 3, 2021";
    QTest::newRow("GB") << "GB"
                        << "Reviewed in the United Kingdom on 3 March 2021"
                        << "3 March 2021";
    QTest::newRow("US line broken after on") << "US"
                                             << "Reviewed in the United States on\n      March 3, 2021"
                                             << "March 3, 2021";
    QTest::newRow("IT") << "IT"
                        << "Recensito in Italia il 5 marzo 2019"
                        << "5 marzo 2019";
    QTest::newRow("DE") << "DE" << QString::fromUtf8("Rezension aus Deutschland vom 3. M\xc3\xa4rz 2021")
                        << QString::fromUtf8("3. M\xc3\xa4rz 2021");
    QTest::newRow("DE review from abroad")
        << "DE" << QString::fromUtf8("Rezension aus dem Vereinigten K\xc3\xb6nigreich vom 8. Juni 2020")
        << "8. Juni 2020";
    QTest::newRow("FR") << "FR" << QString::fromUtf8("Comment\xc3\xa9 en France le 3 mars 2021") << "3 mars 2021";
    QTest::newRow("ES") << "ES"
                        << QString::fromUtf8("Revisado en Espa\xc3\xb1"
                                             "a el 3 de marzo de 2021")
                        << "3 de marzo de 2021";
    // The word "el" stands twice, before the country and before the date. Cutting at the first one
    // would give "Reino Unido el 12 de enero de 2022".
    QTest::newRow("ES review from abroad") << "ES"
                                           << "Revisado en el Reino Unido el 12 de enero de 2022"
                                           << "12 de enero de 2022";
    QTest::newRow("MX") << "MX" << QString::fromUtf8("Calificado en M\xc3\xa9xico el 3 de marzo de 2021")
                        << "3 de marzo de 2021";
    QTest::newRow("NL") << "NL"
                        << "Beoordeeld in Nederland op 3 maart 2021"
                        << "3 maart 2021";
    QTest::newRow("BR") << "BR" << QString::fromUtf8("Avaliado no Brasil em 3 de mar\xc3\xa7o de 2021")
                        << QString::fromUtf8("3 de mar\xc3\xa7o de 2021");
    QTest::newRow("SE") << "SE"
                        << "Recenserad i Sverige den 3 mars 2021"
                        << "3 mars 2021";
    QTest::newRow("PL") << "PL"
                        << "Zrecenzowano w Polsce dnia 3 marca 2021"
                        << "3 marca 2021";
    // The date stands at the start and the words follow it, so taking what comes after a certain
    // word does not work here.
    QTest::newRow("TR date first") << "TR"
                                   << QString::fromUtf8("3 Mart 2021 tarihinde T\xc3\xbcrkiye'de de\xc4\x9f"
                                                        "erlendirildi")
                                   << "3 Mart 2021";
    // The expected date is the start of the line, with no space between it and the text behind.
    // The end of the date has to be found from the date's own form.
    QTest::newRow("JP") << "JP"
                        << QString::fromUtf8("2021\xe5\xb9\xb4"
                                             "3\xe6\x9c\x88"
                                             "5\xe6\x97\xa5\xe3\x81\xab\xe6\x97\xa5"
                                             "\xe6\x9c\xac\xe3\x81\xa7\xe3\x83\xac\xe3\x83\x93\xe3\x83\xa5\xe3\x83\xbc"
                                             "\xe6\xb8\x88\xe3\x81\xbf")
                        << QString::fromUtf8("2021\xe5\xb9\xb4"
                                             "3\xe6\x9c\x88"
                                             "5\xe6\x97\xa5");
    QTest::newRow("AE") << "AE"
                        << QString::fromUtf8(
                               "\xd8\xaa\xd9\x85\xd8\xaa \xd8\xa7\xd9\x84\xd9\x85\xd8\xb1\xd8\xa7\xd8\xac"
                               "\xd8\xb9\xd8\xa9 \xd9\x81\xd9\x8a \xd8\xa7\xd9\x84\xd8\xa5\xd9\x85\xd8\xa7"
                               "\xd8\xb1\xd8\xa7\xd8\xaa \xd9\x81\xd9\x8a 3 \xd9\x85\xd8\xa7\xd8\xb1\xd8"
                               "\xb3 2021")
                        << QString::fromUtf8("3 \xd9\x85\xd8\xa7\xd8\xb1\xd8\xb3 2021");
    QTest::newRow("bare date") << "IT"
                               << "14 novembre 2018"
                               << "14 novembre 2018";
    // A line without a date gives an empty text. The country name must not end up in the date
    // column.
    QTest::newRow("no date in the line") << "US"
                                         << "Reviewed in the United States"
                                         << "";
}

void TestReviewsParser::reviewDates()
{
    QFETCH(QString, site);
    QFETCH(QString, line);
    QFETCH(QString, date);
    ParseContext ctx = context();
    ctx.task.site = site;
    // A page with one review and no count line. It has a name and a body so that the review is not
    // dropped, and the rest is kept to the least that lets the date line be read.
    const QByteArray page = "<html><body><div id='cm_cr-review_list'><div data-hook='review'><div>"
                            "<span class='a-profile-name'>Ann</span><span data-hook='review-date'>" +
                            line.toUtf8() +
                            "</span><span data-hook='review-body'><span>Body</span></span></div></div></div>"
                            "</body></html>";
    const auto result = parseLater(page, ctx);
    // Checked first because first() may not be called on an empty list.
    QCOMPARE(result.items.size(), 1);
    QCOMPARE(result.items.first().publish_time, date);
}

void TestReviewsParser::firstValuesKept_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("rules page") << dataPage(QStringLiteral("reviews-rules.html"));
    QTest::newRow("first values page") << dataPage(QStringLiteral("reviews-2026-first-kept.html"));
    // One row is added for each saved page found, in order of name. If the folder is missing the
    // list is empty and only the two data pages above are tested.
    const QDir fixtures(QStringLiteral(VORLENT_FIXTURES "/reviews"));
    for (const QString& file : fixtures.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(file)) << fixtures.filePath(file);
}

void TestReviewsParser::firstValuesKept()
{
    QFETCH(QString, path);
    const QByteArray page = readFile(path);
    // An empty result is taken as a missing file, so the row is skipped instead of comparing two
    // empty results and passing for no reason.
    if (page.isEmpty())
        QSKIP("page not available");
    ParseContext on = context();
    // The site decides how commas and dots in numbers are read, so it has to fit the page. Files
    // starting with "it-" are Italian, all others are treated as US pages.
    on.task.site =
        QFileInfo(path).fileName().startsWith(QLatin1String("it-")) ? QStringLiteral("IT") : QStringLiteral("US");
    // A copy that differs in one flag only, so any difference between the two results comes from
    // the fallbacks.
    ParseContext off = on;
    off.fallbacks = false;
    // Every value the first expressions find stays as it is with the fallbacks on.
    for (const bool firstPage : {true, false}) {
        const auto before = firstPage ? parseFirst(page, off) : parseLater(page, off);
        const auto after = firstPage ? parseFirst(page, on) : parseLater(page, on);
        // A count of 0 means that nothing was found, and a fallback may fill that in. Only counts
        // that were already there have to stay the same.
        if (before.counts.globalRatings)
            QCOMPARE(after.counts.globalRatings, before.counts.globalRatings);
        if (before.counts.globalReviews)
            QCOMPARE(after.counts.globalReviews, before.counts.globalReviews);
        // Items are compared on the later page only. As a first page, a missing count can end the
        // reading with the fallbacks off but not with them on, so the lists could differ in length
        // for a good reason.
        if (firstPage)
            continue;
        // The two lists are compared by index below, so they must be of equal length first.
        QCOMPARE(after.items.size(), before.items.size());
        for (int i = 0; i < before.items.size(); ++i) {
            for (const QString& column : kColumns) {
                const QString value = field(before.items.at(i), column);
                // An empty or zero value may change, since filling it is what the fallbacks are
                // for. A filled one must be exactly the same.
                if (filled(value))
                    QCOMPARE(field(after.items.at(i), column), value);
            }
        }
    }
}

void TestReviewsParser::realPagesToday_data()
{
    // Read off the pages as a person sees them: the counts at the top and the first two reviews.
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint64>("ratings");
    QTest::addColumn<quint64>("reviews");
    QTest::addColumn<QStringList>("first");  // name, stars, date
    QTest::addColumn<QStringList>("second"); // name, stars, date
    QTest::newRow("us 2024 gillette") << "modern/reviews/us-reviews-2024-gillette-a.html" << quint64(658)
                                      << quint64(148) << QStringList{"anthony", "5.0", "August 11, 2024"}
                                      << QStringList{"Zac Passaretti", "2.0", "July 28, 2024"};
    // The same two counts as in the row "summary before the block's ratings": ratings from the
    // summary, reviews from the block below it.
    QTest::newRow("us 2024 samsung, filtered by size")
        << "modern/reviews/us-reviews-2024-samsung-monitor.html" << quint64(25181) << quint64(523)
        << QStringList{"Paxton", "3.0", "January 6, 2024"} << QStringList{"notdoc", "4.0", "January 1, 2024"};
    QTest::newRow("us 2026 thorne, list items")
        << "modern/reviews/us-reviews-2026-thorne-berberine.html" << quint64(5997) << quint64(229)
        << QStringList{"Amazonian", "1.0", "August 15, 2023"} << QStringList{"Angie Tanksley", "1.0", "April 4, 2025"};
    QTest::newRow("it 2019") << "pages/reviews/it-reviews-2019-B07747FR44.html" << quint64(2345) << quint64(2132)
                             << QStringList{"Darkphoenix", "5.0", "14 novembre 2018"}
                             << QStringList{"Raffaele", "5.0", "12 novembre 2018"};
    QTest::newRow("us 2020 book, one star")
        << "pages/reviews/us-reviews-2020-080241270X-book.html" << quint64(20943) << quint64(128)
        << QStringList{"JKL", "1.0", "November 16, 2018"} << QStringList{"Beatrice B", "1.0", "December 8, 2018"};
    // This is page 2 of its list, yet realPagesToday also reads it as a start page. That works
    // because the parser compares URLs and does not look at which page the content belongs to.
    QTest::newRow("us 2020 one star page 2")
        << "pages/reviews/us-reviews-2020-B00ZGCKLE2-onestar-p2.html" << quint64(10004) << quint64(386)
        << QStringList{"Joudee", "1.0", "March 25, 2019"} << QStringList{"Lorene", "1.0", "March 29, 2019"};
    QTest::newRow("us 2020") << "pages/reviews/us-reviews-2020-B00ZGCKLE2.html" << quint64(10073) << quint64(4574)
                             << QStringList{"bettylion", "5.0", "January 10, 2018"}
                             << QStringList{"Luckyd23", "5.0", "December 21, 2017"};
    QTest::newRow("us 2024") << "pages/reviews/us-reviews-2024-B0BBPNPZTC.html" << quint64(5849) << quint64(504)
                             << QStringList{"Tina Haskett Cambar", "5.0", "July 1, 2024"}
                             << QStringList{"Kaylee Ingram", "5.0", "June 5, 2024"};
}

void TestReviewsParser::realPagesToday()
{
    QFETCH(QString, file);
    QFETCH(quint64, ratings);
    QFETCH(quint64, reviews);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    // These files lie in several folders beside and below the fixtures folder, so the path starts
    // one level above it.
    const QString path = QStringLiteral(VORLENT_FIXTURES "/../") + file;
    if (!QFile::exists(path))
        QSKIP("real pages are not available");
    const QByteArray page = readFile(path);
    ParseContext ctx = context();
    ctx.task.site = QFileInfo(path).fileName().left(2).toUpper();

    // With the fallbacks on, each saved page must give its counts and also be read as a first
    // page. The same bytes are parsed again below as a later page, where the counts play no part
    // in whether the reviews are read.
    const auto start = parseFirst(page, ctx);
    QCOMPARE(start.state, PageState::Ok);
    QVERIFY(start.counts.found);
    QCOMPARE(start.counts.globalRatings, ratings);
    QCOMPARE(start.total, reviews);
    QVERIFY(!start.upToDate);
    // newest first from the start page: it is read, not jumped from
    QVERIFY(start.jumpUrl.isEmpty());
    QCOMPARE(start.items.size(), 10);

    const auto later = parseLater(page, ctx);
    QCOMPARE(later.state, PageState::Ok);
    QCOMPARE(later.items.size(), 10);
    const QVector<QStringList> shown{first, second};
    for (int i = 0; i < 2; ++i) {
        const AS_REVIEW_ITEM& r = later.items.at(i);
        QCOMPARE(r.reviewer_name, shown.at(i).at(0));
        // Compared as text with one decimal, the form in which the expected values are written.
        QCOMPARE(field(r, QStringLiteral("product_score")), shown.at(i).at(1));
        QCOMPARE(r.publish_time, shown.at(i).at(2));
    }
    // Only the first two reviews are compared with known values; this loop checks that the other
    // fields hold something plausible in all ten. It would catch a fallback that works only for
    // the first reviews on a page.
    for (const AS_REVIEW_ITEM& r : later.items) {
        QVERIFY(!r.publish_time.isEmpty());
        // Profile links begin with the context's origin for the Italian page as well, since the
        // test changes only the site and not the origin.
        QVERIFY(r.reviewer_url.startsWith(QLatin1String("https://www.amazon.com/gp/profile/")));
        // An unread score is 0, so the lower limit of 1 also proves that a score was found.
        QVERIFY(r.product_score >= 1.0f && r.product_score <= 5.0f);
        QVERIFY(r.review_content.size() > 1);
    }
}

void TestReviewsParser::signInWall()
{
    const QString path = QStringLiteral(VORLENT_FIXTURES "/../modern/reviews/in-reviews-2025-signin-wall.html");
    if (!QFile::exists(path))
        QSKIP("real pages are not available");
    // The page holds no review data: whatever the page state says, nothing is read from it.
    const QByteArray page = readFile(path);
    const auto start = parseFirst(page, context());
    QVERIFY(start.items.isEmpty());
    QVERIFY(start.jumpUrl.isEmpty());
    // The fallbacks are on here, so this also shows that they take no number elsewhere on the page
    // for a review count.
    QCOMPARE(start.total, quint64(0));
    const auto later = parseLater(page, context());
    QVERIFY(later.items.isEmpty());
}

QTEST_GUILESS_MAIN(TestReviewsParser)
#include "TestReviewsParser.moc"

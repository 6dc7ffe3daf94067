#include "ParserTestSupport.h"

#include <QFile>
#include <QtTest>

using namespace parsers;

namespace {

const QString kOrigin = QStringLiteral("https://www.amazon.com");
const QString kAsin = QStringLiteral("B0ABCDEFGH");

QString startUrl()
{
    return kOrigin + QStringLiteral("/product-reviews/%1/?ie=UTF8&reviewerType=all_reviews&sortBy=recent").arg(kAsin);
}

QString pageUrl(quint64 page)
{
    return startUrl() + QStringLiteral("&pageNumber=%1").arg(page);
}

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
    ctx.now = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    return ctx;
}

struct Review
{
    QString name;
    QString date; // shown as "Reviewed in the United States on <date>"; empty: no date element
    QString body;
};

// A review page of our own: the rating-count line (when total >= 0), the reviews and the
// previous-page link (none when empty).
QByteArray reviewsPage(qint64 total, const QVector<Review>& reviews, const QString& previousLink = QString())
{
    QByteArray html = "<html><body>";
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
    if (!previousLink.isEmpty())
        html += "<a href='" + previousLink.toUtf8() + "'>Previous page</a>";
    else
        html += "Previous page";
    html += "</li></ul></body></html>";
    return html;
}

QVector<Review> numberedReviews(int first, int last)
{
    QVector<Review> reviews;
    for (int i = first; i <= last; ++i)
        reviews.append(
            {QStringLiteral("Reviewer %1").arg(i), QStringLiteral("Day %1").arg(i), QStringLiteral("Body %1").arg(i)});
    return reviews;
}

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
    if (column == QLatin1String("product_score"))
        return QString::number(item.product_score, 'f', 1);
    return QStringLiteral("<unknown column %1>").arg(column);
}

// The storefront of one product: reviews numbered 1 (newest) to total, ten to a page.
class ReviewStore
{
public:
    explicit ReviewStore(int total) : m_total(total) {}
    void addNewest(int count) { m_total += count; }

    // Page of a URL: the start URL is page 1.
    QByteArray page(const QString& url) const
    {
        quint64 number = 1;
        const int at = url.indexOf(QStringLiteral("pageNumber="));
        if (at >= 0)
            number = url.mid(at + 11).toULongLong();
        const int first = int(number - 1) * 10 + 1;
        const int last = qMin(m_total, int(number) * 10);
        QVector<Review> reviews;
        // Review i on the page is the product's i-th newest; its name stays fixed as newer ones arrive.
        for (int i = first; i <= last; ++i) {
            const int id = m_total - i + 1;
            reviews.append({QStringLiteral("Reviewer %1").arg(id), QStringLiteral("Day %1").arg(id),
                            QStringLiteral("Body %1").arg(id)});
        }
        return reviewsPage(m_total, reviews, number > 1 ? pageUrl(number - 1).mid(kOrigin.size()) : QString());
    }

private:
    int m_total;
};

CrawlRun crawl(const ReviewStore& store, QVector<AS_REVIEW_ITEM>& rows)
{
    return crawlIncremental(
        startUrl(), rows,
        [&store](const QString& url, const IncrementalInput& input) {
            return parseReviews(store.page(url), context(), input);
        },
        [](const AS_REVIEW_ITEM& row) {
            return QStringList{row.reviewer_name, row.publish_time};
        },
        [](const QString& url) {
            const int at = url.indexOf(QStringLiteral("pageNumber="));
            return at < 0 ? quint64(1) : url.mid(at + 11).toULongLong();
        });
}

} // namespace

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
};

void TestReviewsParser::asin_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("asin");
    QTest::newRow("start url") << startUrl() << kAsin;
    QTest::newRow("slug before") << "https://www.amazon.com/Some-Thing/product-reviews/B0ZZZZZZZZ/ref=cm?ie=UTF8"
                                 << "B0ZZZZZZZZ";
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
    QTest::newRow("stored more than total") << quint64(40) << quint64(47) << quint64(0);
    QTest::newRow("round tens") << quint64(40) << quint64(0) << quint64(4);
}

void TestReviewsParser::jump()
{
    QFETCH(quint64, total);
    QFETCH(quint64, stored);
    QFETCH(quint64, page);
    QCOMPARE(jumpPage(total, stored), page);
}

void TestReviewsParser::marker_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("marker");
    QTest::addColumn<bool>("match");
    QTest::newRow("same") << QStringList{"Ann", "May 1"} << QStringList{"Ann", "May 1"} << true;
    QTest::newRow("other date") << QStringList{"Ann", "May 2"} << QStringList{"Ann", "May 1"} << false;
    QTest::newRow("stored date empty, read date present")
        << QStringList{"Ann", "May 1"} << QStringList{"Ann", ""} << false;
    QTest::newRow("both dates empty") << QStringList{"Ann", ""} << QStringList{"Ann", ""} << true;
    QTest::newRow("short marker counts as empty") << QStringList{"Ann", ""} << QStringList{"Ann"} << true;
    QTest::newRow("short marker, date present") << QStringList{"Ann", "May 1"} << QStringList{"Ann"} << false;
    QTest::newRow("empty answer stays in place")
        << QStringList{"Q?", "", "May 1"} << QStringList{"Q?", "", "May 1"} << true;
    QTest::newRow("answer absent, date not shifted")
        << QStringList{"Q?", "May 1", ""} << QStringList{"Q?", "", "May 1"} << false;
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
    QCOMPARE(result.total, reviews);
}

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
    QTest::newRow("R6 body pieces joined") << 0 << "review_content"
                                           << "Great bottle,keeps it cold.";
    QTest::newRow("R7 stars") << 0 << "product_score"
                              << "4.0";
    QTest::newRow("asin of the task") << 0 << "asin" << kAsin;
    QTest::newRow("R1 author link text") << 1 << "reviewer_name"
                                         << "Bob";
    QTest::newRow("R2 author link") << 1 << "reviewer_url"
                                    << "https://www.amazon.com/gp/pdp/profile/BOB";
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
    QTest::newRow("R7 not a number") << 2 << "product_score"
                                     << "0.0";
    QTest::newRow("no date queued") << 3 << "publish_time"
                                    << "";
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
    IncrementalInput input;
    input.storedCount = 3;
    input.requestUrl = pageUrl(2);
    // The first expressions alone; what the fallbacks add to this page is held by fallbackFields.
    ParseContext ctx = context();
    ctx.fallbacks = false;
    const auto result =
        parseReviews(readFile(QStringLiteral(VORLENT_TEST_DATA "/parsersB/reviews-rules.html")), ctx, input);
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.items.size(), 4);
    QCOMPARE(field(result.items.at(index), column), expected);
    QCOMPARE(result.items.at(index).status, 1);
    QCOMPARE(result.items.at(index).task_id, quint64(7));
    QCOMPARE(result.items.at(index).request_id, quint64(8));
    QCOMPARE(result.items.at(index).create_time, context().now);
    QCOMPARE(result.previousUrl, QStringLiteral("https://www.amazon.com/product-reviews/B0ABCDEFGH/?pageNumber=1"));
    QVERIFY(!result.finished);
}

void TestReviewsParser::pageDecisions_data()
{
    QTest::addColumn<int>("total"); // -1: no rating-count line
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("firstPage");
    QTest::addColumn<QString>("jump"); // page number of the jump, "" for none
    QTest::addColumn<bool>("upToDate");
    QTest::addColumn<int>("items");
    QTest::newRow("first crawl of 47 jumps to 5") << 47 << 0 << true << "5" << false << 0;
    QTest::newRow("first crawl of 8 reads the page") << 8 << 0 << true << "" << false << 8;
    QTest::newRow("22 new jumps to 3") << 69 << 47 << true << "3" << false << 0;
    QTest::newRow("3 new reads the page") << 50 << 47 << true << "" << false << 8;
    QTest::newRow("nothing new") << 47 << 47 << true << "" << true << 0;
    QTest::newRow("stored more than total") << 40 << 47 << true << "" << false << 8;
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
    input.requestUrl = firstPage ? startUrl() : pageUrl(4);
    const auto result = parseReviews(reviewsPage(total, numberedReviews(1, 8)), context(), input);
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
    input.requestUrl = start;
    const auto result = parseReviews(reviewsPage(47, numberedReviews(41, 47)), context(start), input);
    QVERIFY(result.firstPage);
    QVERIFY(result.jumpUrl.isEmpty());
    QCOMPARE(result.items.size(), 7);
}

void TestReviewsParser::stopAtMarker_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("marker");
    QTest::addColumn<bool>("thirdHasDate");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("marker on the page") << 5 << QStringList{"Reviewer 3", "Day 3"} << true << 2 << true;
    QTest::newRow("first review is the marker") << 5 << QStringList{"Reviewer 1", "Day 1"} << true << 0 << true;
    QTest::newRow("marker not on the page") << 5 << QStringList{"Reviewer 9", "Day 9"} << true << 5 << false;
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
    QVector<Review> reviews = numberedReviews(1, 5);
    if (!thirdHasDate)
        reviews[2].date.clear();
    IncrementalInput input;
    input.storedCount = quint64(stored);
    input.marker = marker;
    input.requestUrl = pageUrl(2);
    const auto result = parseReviews(reviewsPage(100, reviews, QStringLiteral("/prev")), context(), input);
    QCOMPARE(result.items.size(), items);
    QCOMPARE(result.stoppedAtMarker, stopped);
    for (int i = 0; i < items; ++i)
        QCOMPARE(result.items.at(i).reviewer_name, QStringLiteral("Reviewer %1").arg(i + 1));
    // Stopping at the marker still walks on to the previous page.
    QCOMPARE(result.previousUrl, QStringLiteral("https://www.amazon.com/prev"));
}

void TestReviewsParser::failedPages_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("stored");
    QTest::addColumn<PageState>("state");
    QTest::newRow("empty page") << QByteArray() << 0 << PageState::DocumentFailed;
    QTest::newRow("robot check, not up to date")
        << QByteArray("<html><body><form method='get' action='/errors/validateCaptcha'><input "
                      "name='amzn'></form></body></html>")
        << 0 << PageState::Captcha;
    QTest::newRow("no review nodes") << reviewsPage(30, {}) << 25 << PageState::NoResults;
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

void TestReviewsParser::incrementalCrawls()
{
    ReviewStore store(47);
    QVector<AS_REVIEW_ITEM> rows;

    const CrawlRun first = crawl(store, rows);
    QCOMPARE(first.pagesRead, (QVector<quint64>{5, 4, 3, 2, 1}));
    QCOMPARE(first.stored, 47);
    QVERIFY(first.finished);
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows.at(i).reviewer_name, QStringLiteral("Reviewer %1").arg(i + 1)); // oldest first, newest last

    store.addNewest(22);
    const CrawlRun second = crawl(store, rows);
    QCOMPARE(second.pagesRead, (QVector<quint64>{3, 2, 1}));
    QCOMPARE(second.stored, 22);
    QCOMPARE(rows.size(), 69);
    QCOMPARE(rows.last().reviewer_name, QStringLiteral("Reviewer 69"));
    QSet<QString> names;
    for (const AS_REVIEW_ITEM& r : rows)
        names.insert(r.reviewer_name);
    QCOMPARE(names.size(), 69); // no review stored twice

    store.addNewest(3);
    const CrawlRun third = crawl(store, rows);
    QCOMPARE(third.pagesRead, (QVector<quint64>{1}));
    QCOMPARE(third.stored, 3);
    QVERIFY(third.finished);

    const CrawlRun unchanged = crawl(store, rows);
    QVERIFY(unchanged.upToDate);
    QCOMPARE(unchanged.stored, 0);
    QCOMPARE(rows.size(), 72);
}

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
    const QByteArray page = readFile(QStringLiteral(VORLENT_TEST_DATA "/parsersB/reviews-rules.html"))
                                .replace("4.0 out of 5 stars", stars.toUtf8());
    const auto result = parseReviews(page, ctx, input);
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.items.first().product_score, score);
}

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
    QTest::newRow("it19 decimal comma stars") << "it-reviews-2019-B07747FR44.html" << 0 << "product_score"
                                              << "5.0";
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
    ParseContext ctx = context(start);
    ctx.fallbacks = false;
    const auto result = parseReviews(readFile(path), ctx, input);
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.asin, QStringLiteral("B0BBPNPZTC"));
    QVERIFY(result.firstPage);
    QVERIFY(!result.counts.found);
    QCOMPARE(result.total, quint64(0));
    QVERIFY(result.upToDate);
    QVERIFY(result.items.isEmpty());
}

QTEST_GUILESS_MAIN(TestReviewsParser)
#include "TestReviewsParser.moc"

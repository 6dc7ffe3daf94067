#include "parsers/IncrementalFrame.h"
#include "parsers/ReviewFields.h"
#include "parsers/ReviewsWalk.h"
#include "parsers/Storable.h"
#include "sites/Sites.h"

#include <QRegularExpression>

namespace parsers {

namespace {

// First piece of a rating-count part ("1,234 global ratings") as a number.
quint64 ratingNumber(const QString& part)
{
    return unsignedNumber64(commasRemoved(splitPart(simplified(part), QStringLiteral(" "), 0, true)));
}

// Text rules of the count fallbacks: the count they give, in decimal, or "" for none.
QString countText(const QVector<quint64>& counts, int index)
{
    if (index < 0 || index >= counts.size() || counts.at(index) == 0)
        return QString();
    return QString::number(counts.at(index));
}
QString firstCount(const QString& text, const ParseContext& ctx)
{
    return countText(lineCounts(text, ctx.task.site), 0);
}
QString lastCount(const QString& text, const ParseContext& ctx)
{
    const QVector<quint64> counts = lineCounts(text, ctx.task.site);
    return countText(counts, counts.size() - 1);
}
// "658 total ratings, 148 with reviews": the ratings come first; a line of one count holds none.
QString firstOfTwoCounts(const QString& text, const ParseContext& ctx)
{
    const QVector<quint64> counts = lineCounts(text, ctx.task.site);
    return counts.size() < 2 ? QString() : countText(counts, 0);
}

// The older pages' rating-count line: "1,234 global ratings | 567 global reviews".
const QString kRatingCountLine = QStringLiteral("//div[@data-hook='cr-filter-info-review-rating-count']/span/text()");
// Read only when the line gives no count.
const Readings kGlobalRatingsFallbacks = {
    // 2019-2026 summary under the average stars: "658 global ratings", "2.345 valutazioni clienti"
    {QStringLiteral("//*[@data-hook='total-review-count']"), firstCount},
    // 2023-2026 filter block, written without a span: "658 total ratings, 148 with reviews"
    {QStringLiteral("//div[@data-hook='cr-filter-info-review-rating-count']"), firstOfTwoCounts},
};
const Readings kGlobalReviewsFallbacks = {
    // 2023-2026 filter block: "658 total ratings, 148 with reviews", "229 matching customer reviews"
    {QStringLiteral("//div[@data-hook='cr-filter-info-review-rating-count']"), lastCount},
    // 2019-2020 filter line: "Showing 21-30 of 4,574 reviews", "Visualizzazione di 1-10 recensioni su 2.132"
    {QStringLiteral("//*[@data-hook='cr-filter-info-review-count']"), lastCount},
};

RatingCounts readRatingCounts(const HtmlDocument& doc, const ParseContext& ctx)
{
    RatingCounts counts;
    const QStringList texts = allNodeTexts(doc.eval(kRatingCountLine));
    if (!texts.isEmpty()) {
        QString line;
        for (const QString& text : texts)
            line += simplified(text);
        counts.found = true;
        counts.globalRatings = ratingNumber(splitPart(line, QStringLiteral(" | "), 0, true));
        counts.globalReviews = ratingNumber(splitPart(line, QStringLiteral(" | "), 1, true));
    }
    if (!ctx.fallbacks)
        return counts;
    if (counts.globalRatings == 0) {
        if (const quint64 n = readField(doc, nullptr, kGlobalRatingsFallbacks, ctx).toULongLong()) {
            counts.globalRatings = n;
            counts.found = true;
        }
    }
    if (counts.globalReviews == 0) {
        if (const quint64 n = readField(doc, nullptr, kGlobalReviewsFallbacks, ctx).toULongLong()) {
            counts.globalReviews = n;
            counts.found = true;
        }
    }
    return counts;
}

// The date part of a review-date line in any storefront language, as the page writes it:
// "Reviewed in the United States on March 3, 2021" gives "March 3, 2021", "Recensito in Italia
// il 5 marzo 2019" "5 marzo 2019", "Rezension aus Deutschland vom 3. März 2021" "3. März 2021",
// "Revisado en España el 3 de marzo de 2021" "3 de marzo de 2021", "2021年3月5日に日本でレビュー済み"
// "2021年3月5日"; a line without a date gives "".
QString reviewDatePart(const QString& line)
{
    static const QRegularExpression date(
        QStringLiteral("\\d{4}\\s*年\\s*\\d{1,2}\\s*月\\s*\\d{1,2}\\s*日"                // 2021年3月5日
                       "|[^\\s\\d,.]+\\.?\\s\\d{1,2},\\s\\d{4}"                          // March 3, 2021
                       "|\\d{1,2}\\.?\\s(?:de\\s)?[^\\s\\d,.]+\\.?\\s(?:de\\s)?\\d{4}"), // 3. März 2021
        QRegularExpression::UseUnicodePropertiesOption);
    return date.match(simplified(line)).captured(0);
}

QString simplifiedRule(const QString& text, const ParseContext&)
{
    return simplified(text);
}
QString linkRule(const QString& text, const ParseContext& ctx)
{
    return simplified(ctx.origin + text);
}
// A fallback link gives nothing when the link is empty (the origin alone is no reviewer).
QString fallbackLinkRule(const QString& text, const ParseContext& ctx)
{
    return simplified(text).isEmpty() ? QString() : simplified(ctx.origin + text);
}
// The text after " on " ("Reviewed in the United States on March 3, 2021").
QString afterOnRule(const QString& text, const ParseContext&)
{
    return simplified(splitPart(text, QStringLiteral(" on "), 1, true));
}
QString datePartRule(const QString& text, const ParseContext&)
{
    return reviewDatePart(text);
}
QString badgeRule(const QString& text, const ParseContext&)
{
    return simplified(text).isEmpty() ? QString() : QStringLiteral("1");
}
// "4.0 out of 5 stars" gives "4.0"; a text without a score gives "".
QString scoreRule(const QString& text, const ParseContext& ctx)
{
    const QString number = normalizeScoreText(splitPart(simplified(text), QStringLiteral(" "), 0, true), ctx.task.site);
    return decimalNumberF(number) == 0.0f ? QString() : number;
}

// The review list and each review's fields: the first expression of each is the one the older
// layouts are read with; the fallbacks after it read today's layouts.
const QStringList kReviewList = {
    QStringLiteral("//div[@id='cm_cr-review_list']//div[@data-hook='review']"),
    // 2026: each review is a list item
    QStringLiteral("//div[@id='cm_cr-review_list']//li[@data-hook='review']"),
};
const Readings kReviewerName = {
    {QStringLiteral("div//span[@class='a-profile-name']/text()|div//span[@data-hook='review-author']/a/text()"),
     simplifiedRule},
    // 2026 list item: the review's markup sits in a span.a-list-item, not in a div
    {QStringLiteral(".//span[@class='a-profile-name']/text()"), simplifiedRule},
};
const Readings kReviewerUrl = {
    {QStringLiteral("div//div[@data-hook='genome-widget']/a/@href|div//span[@data-hook='review-author']/a/@href"),
     linkRule},
    // 2026 list item
    {QStringLiteral(".//div[@data-hook='genome-widget']/a/@href"), fallbackLinkRule},
};
const Readings kPublishTime = {
    {QStringLiteral("div//span[@data-hook='review-date']/text()"), afterOnRule},
    // every storefront language ("Recensito in Italia il 5 marzo 2019", "2021年3月5日に…"), a bare
    // date (2019 IT), the 2026 line broken after "on", and the 2026 list item
    {QStringLiteral(".//span[@data-hook='review-date']/text()"), datePartRule},
};
const QStringList kFormatStrip = {
    QStringLiteral("div//a[@data-hook='format-strip']/text()"),
    // 2026 list item
    QStringLiteral(".//a[@data-hook='format-strip']/text()"),
};
const Readings kVerifiedBadge = {
    {QStringLiteral("div//span[@data-hook='avp-badge']/text()"), badgeRule},
    // 2026 list item
    {QStringLiteral(".//span[@data-hook='avp-badge']/text()"), badgeRule},
};
const QStringList kReviewBody = {
    QStringLiteral("div//span[@data-hook='review-body']/span/text()"),
    // 2026 list item
    QStringLiteral(".//span[@data-hook='review-body']/span/text()"),
};
const Readings kProductScore = {
    {QStringLiteral("div//i[contains(@data-hook,'review-star-rating')]/span/text()"), scoreRule},
    // 2026 list item
    {QStringLiteral(".//i[contains(@data-hook,'review-star-rating')]/span/text()"), scoreRule},
};

void readFormatStrip(const HtmlDocument& doc, xmlNodePtr node, const QString& expression, AS_REVIEW_ITEM& item)
{
    for (const QString& raw : allNodeTexts(doc.eval(node, expression))) {
        QString text = simplified(raw);
        if (text.contains(QStringLiteral("Size"))) {
            text.remove(QStringLiteral("Size: "));
            if (!text.isEmpty())
                item.size = text;
        }
        if (text.contains(QStringLiteral("Color"))) {
            QString color = text;
            color.remove(QStringLiteral("Color: "));
            if (!color.isEmpty())
                item.color = color;
        }
    }
}

AS_REVIEW_ITEM readReview(const HtmlDocument& doc, xmlNodePtr node, const ParseContext& ctx, const QString& asin)
{
    AS_REVIEW_ITEM item;
    item.task_id = ctx.taskId;
    item.request_id = ctx.requestId;
    if (!asin.isEmpty())
        item.asin = asin;

    item.reviewer_name = readField(doc, node, kReviewerName, ctx);
    item.reviewer_url = readField(doc, node, kReviewerUrl, ctx);
    item.publish_time = readField(doc, node, kPublishTime, ctx);
    readFormatStrip(doc, node, kFormatStrip.first(), item);
    if (ctx.fallbacks && item.size.isEmpty() && item.color.isEmpty())
        for (int i = 1; i < kFormatStrip.size() && item.size.isEmpty() && item.color.isEmpty(); ++i)
            readFormatStrip(doc, node, kFormatStrip.at(i), item);
    item.is_verified_purchase = readField(doc, node, kVerifiedBadge, ctx).isEmpty() ? 0 : 1;
    item.review_content = readJoined(doc, node, kReviewBody, ctx);
    item.product_score = decimalNumberF(readField(doc, node, kProductScore, ctx));
    readReviewOwnFields(doc, node, ctx, item);
    return item;
}

} // namespace

QString reviewAsin(const QString& startUrl)
{
    if (startUrl.isEmpty())
        return QString();
    return splitPart(splitPart(startUrl, QStringLiteral("reviews/"), 1), QStringLiteral("/"), 0);
}

quint64 reviewsPageNumber(const QString& url)
{
    static const QRegularExpression number(QStringLiteral("[?&]pageNumber=(\\d+)"));
    const QRegularExpressionMatch match = number.match(url);
    const quint64 page = match.hasMatch() ? match.captured(1).toULongLong() : 0;
    return page == 0 ? 1 : page;
}

namespace {

// Whether a review is one the product already holds: by its id, or for the rows stored before ids
// were read by its reviewer, date and text (also as the first expressions read them, for rows stored
// before the fallbacks), or as the newest stored row (the marker).
bool isHeld(const HtmlDocument& doc, xmlNodePtr node, const ParseContext& ctx, const IncrementalInput& input,
            const QString& asin, const AS_REVIEW_ITEM& item)
{
    if (!item.review_id.isEmpty() && input.heldIds.contains(item.review_id))
        return true;
    auto markerFields = [](const AS_REVIEW_ITEM& r) { return QStringList{r.reviewer_name, r.publish_time}; };
    if (input.storedCount > 0 && isMarker(doc, node, ctx, input, asin, item, readReview, markerFields))
        return true;
    if (input.heldKeys.isEmpty())
        return false;
    if (input.heldKeys.contains(reviewKey(item.reviewer_name, item.publish_time, item.review_content)))
        return true;
    if (!ctx.fallbacks)
        return false;
    ParseContext firstOnly = ctx;
    firstOnly.fallbacks = false;
    const AS_REVIEW_ITEM first = readReview(doc, node, firstOnly, asin);
    return input.heldKeys.contains(reviewKey(first.reviewer_name, first.publish_time, first.review_content));
}

bool readInThisCrawl(const IncrementalInput& input, const AS_REVIEW_ITEM& item);

// Whether every review of the list is one this crawl has read already.
bool onlyReadInThisCrawl(const HtmlDocument& doc, const XPathResult& list, const ParseContext& ctx,
                         const IncrementalInput& input, const QString& asin)
{
    if (input.crawlIds.isEmpty() && input.crawlKeys.isEmpty())
        return false;
    // a review that is never stored cannot have been read before
    int stored = 0;
    for (int i = 0; i < list.size(); ++i) {
        const AS_REVIEW_ITEM item = readReview(doc, list.node(i), ctx, asin);
        if (!isStorable(item))
            continue;
        ++stored;
        if (!readInThisCrawl(input, item))
            return false;
    }
    return stored > 0;
}

bool readInThisCrawl(const IncrementalInput& input, const AS_REVIEW_ITEM& item)
{
    return item.review_id.isEmpty()
               ? input.crawlKeys.contains(reviewKey(item.reviewer_name, item.publish_time, item.review_content))
               : input.crawlIds.contains(item.review_id);
}

} // namespace

IncrementalParse<AS_REVIEW_ITEM> parseReviews(const QByteArray& page, const ParseContext& ctx,
                                              const IncrementalInput& input)
{
    IncrementalParse<AS_REVIEW_ITEM> result;
    const HtmlDocument doc(page);
    // A robot check holds no counts; read as data it would pass for an up-to-date product.
    result.state = doc.state();
    if (result.state != PageState::Ok)
        return result;

    result.asin = reviewAsin(ctx.task.start_url);
    result.counts = readRatingCounts(doc, ctx);
    result.total = result.counts.globalReviews;
    result.firstPage = ctx.task.start_url == input.requestUrl;
    result.limitedSelection = showsLimitedSelection(doc);
    // Only the first page compares the totals: a later page may show no count line at all.
    if (result.firstPage && result.total == input.storedCount) {
        result.upToDate = true;
        return result;
    }

    const QString star = starFilterOf(input.requestUrl);
    const bool verifiedView = !star.isEmpty() && isVerifiedView(input.requestUrl);
    const XPathResult list = readList(doc, kReviewList, ctx);
    result.state = listState(list);
    // A star's verified view that counts no more reviews than the crawl read of them, or shows none
    // on this page, has nothing further.
    if (verifiedView &&
        (result.state == PageState::NoResults ||
         (result.counts.found && result.total <= quint64(input.crawlVerifiedByStar.value(starsOf(star)))))) {
        result.state = PageState::Ok;
        nextListing(result, ctx, input, star, verifiedView);
        result.finished = result.nextUrl.isEmpty();
        return result;
    }
    if (result.state != PageState::Ok)
        return result;

    // A page number above 1 that holds only what this crawl read is page 1 served again. (Page 1
    // of a star filter holds the first page's reviews too; it is a listing of its own.)
    // The listing's own page serves the further pages by script when its "Next page" is pressed:
    // the page loader does that, and only when that too shows nothing new is the walk over.
    const bool pressed = Sites::isPressNextUrl(input.requestUrl);
    if (reviewsPageNumber(input.requestUrl) > 1 && onlyReadInThisCrawl(doc, list, ctx, input, result.asin)) {
        if (input.pageLoader && !pressed) {
            result.nextUrl = Sites::pressNextUrl(input.requestUrl);
            return result;
        }
        result.repeatedPage = true;
        result.finished = true;
        return result;
    }

    // Newest first: the first review the product already holds ends the walk, and every review
    // after it is older still.
    const QDateTime now = parseTime(ctx);
    for (int i = 0; i < list.size(); ++i) {
        AS_REVIEW_ITEM item = readReview(doc, list.node(i), ctx, result.asin);
        // Read on another page of this crawl (a star filter meets the first page's reviews): stored
        // once already, and no sign of where the reviews held from before begin.
        if (readInThisCrawl(input, item))
            continue;
        if (isHeld(doc, list.node(i), ctx, input, result.asin, item)) {
            result.stoppedAtMarker = true;
            break;
        }
        if (!isStorable(item))
            continue;
        stampRead(item, now);
        result.items.append(item);
    }

    if (!result.stoppedAtMarker) {
        // A page the loader showed goes on the same way: its listing, one press further.
        QString next = nextPageUrl(doc, ctx.origin);
        if (pressed && !next.isEmpty())
            next = Sites::pressNextUrl(listingPageUrl(input.requestUrl, reviewsPageNumber(input.requestUrl) + 1));
        if (!next.isEmpty() && reviewsPageNumber(input.requestUrl) >= kReviewsPageCap)
            result.cappedAt = true;
        else
            result.nextUrl = next;
    }
    // One listing serves at most kReviewsPageCap pages of ten: a first crawl of a product with more
    // reviews reads the first page and then each star filter in turn, newest first, and a filter's
    // walk goes on with the next filter when it ends.
    // (A page that shows a limited selection shows it under every filter: signing in is the way on.)
    if (result.firstPage && star.isEmpty() && input.storedCount == 0 && result.total > kReviewsPageCap * 10 &&
        !result.items.isEmpty() && !result.limitedSelection) {
        result.nextUrl = firstStarListingUrl(ctx.task.start_url);
        result.cappedAt = false;
    } else if (!star.isEmpty() && result.nextUrl.isEmpty()) {
        nextListing(result, ctx, input, star, verifiedView);
    }
    result.finished = result.nextUrl.isEmpty();
    return result;
}

} // namespace parsers

#include "parsers/IncrementalFrame.h"

namespace parsers {

namespace {

// First piece of a rating-count part ("1,234 global ratings") as a number.
quint64 ratingNumber(const QString& part)
{
    return unsignedNumber64(commasRemoved(splitPart(simplified(part), QStringLiteral(" "), 0, true)));
}

RatingCounts readRatingCounts(const HtmlDocument& doc)
{
    RatingCounts counts;
    const QStringList texts =
        allNodeTexts(doc.eval(QStringLiteral("//div[@data-hook='cr-filter-info-review-rating-count']/span/text()")));
    if (texts.isEmpty())
        return counts;
    QString line;
    for (const QString& text : texts)
        line += simplified(text);
    counts.found = true;
    counts.globalRatings = ratingNumber(splitPart(line, QStringLiteral(" | "), 0, true));
    counts.globalReviews = ratingNumber(splitPart(line, QStringLiteral(" | "), 1, true));
    return counts;
}

void readFormatStrip(const HtmlDocument& doc, xmlNodePtr node, AS_REVIEW_ITEM& item)
{
    for (const QString& raw :
         allNodeTexts(doc.eval(node, QStringLiteral("div//a[@data-hook='format-strip']/text()")))) {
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

    if (const auto t = firstNodeText(doc.eval(
            node, QStringLiteral(
                      "div//span[@class='a-profile-name']/text()|div//span[@data-hook='review-author']/a/text()"))))
        item.reviewer_name = simplified(*t);
    if (const auto t = firstNodeText(doc.eval(
            node, QStringLiteral(
                      "div//div[@data-hook='genome-widget']/a/@href|div//span[@data-hook='review-author']/a/@href"))))
        item.reviewer_url = simplified(ctx.origin + *t);
    if (const auto t = firstNodeText(doc.eval(node, QStringLiteral("div//span[@data-hook='review-date']/text()"))))
        item.publish_time = simplified(splitPart(*t, QStringLiteral(" on "), 1, true));
    readFormatStrip(doc, node, item);
    if (const auto t = firstNodeText(doc.eval(node, QStringLiteral("div//span[@data-hook='avp-badge']/text()"))))
        item.is_verified_purchase = simplified(*t).isEmpty() ? 0 : 1;
    for (const QString& text :
         allNodeTexts(doc.eval(node, QStringLiteral("div//span[@data-hook='review-body']/span/text()"))))
        item.review_content += simplified(text);
    if (const auto t = firstNodeText(
            doc.eval(node, QStringLiteral("div//i[contains(@data-hook,'review-star-rating')]/span/text()"))))
        item.product_score =
            decimalNumberF(normalizeScoreText(splitPart(simplified(*t), QStringLiteral(" "), 0, true), ctx.task.site));
    return item;
}

} // namespace

QString reviewAsin(const QString& startUrl)
{
    if (startUrl.isEmpty())
        return QString();
    return splitPart(splitPart(startUrl, QStringLiteral("reviews/"), 1), QStringLiteral("/"), 0);
}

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
    result.counts = readRatingCounts(doc);
    result.total = result.counts.globalReviews;
    readIncremental(
        result, doc, ctx, input,
        QStringLiteral("%1/product-reviews/%2/?ie=UTF8&reviewerType=all_reviews&sortBy=recent&pageNumber=%3"),
        QStringLiteral("//div[@id='cm_cr-review_list']//div[@data-hook='review']"), readReview,
        [](const AS_REVIEW_ITEM& r) {
            return QStringList{r.reviewer_name, r.publish_time};
        },
        [](const AS_REVIEW_ITEM& r) { return !r.reviewer_name.isEmpty() && !r.review_content.isEmpty(); });
    return result;
}

} // namespace parsers

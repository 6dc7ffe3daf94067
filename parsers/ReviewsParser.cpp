#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

#include <QDateTime>

namespace parsers {

namespace {

QString previousPageUrl(const HtmlDocument& doc, const QString& origin)
{
    const auto link = firstNodeText(doc.eval(QStringLiteral("//ul[@class='a-pagination']/li[1]/a/@href")));
    // An empty link would send the crawl to the storefront's home page.
    if (!link || simplified(*link).isEmpty())
        return QString();
    return simplified(origin + *link);
}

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

quint64 jumpPage(quint64 total, quint64 stored)
{
    if (total <= stored || total - stored <= 10)
        return 0;
    return (total + 9) / 10 - stored / 10;
}

bool matchesMarker(const QStringList& fields, const QStringList& marker)
{
    bool anyEntry = false;
    for (const QString& entry : marker)
        anyEntry = anyEntry || !entry.isEmpty();
    if (!anyEntry)
        return false;
    for (int i = 0; i < fields.size(); ++i) {
        const QString expected = i < marker.size() ? marker.at(i) : QString();
        if (fields.at(i) != expected)
            return false;
    }
    return true;
}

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
    ensureLibxmlInitialised();
    const HtmlDocument doc(page);
    // A robot check holds no counts; read as data it would pass for an up-to-date product.
    result.state = doc.state();
    if (result.state != PageState::Ok)
        return result;

    result.asin = reviewAsin(ctx.task.start_url);
    const quint64 stored = input.storedCount;
    result.counts = readRatingCounts(doc);
    result.total = result.counts.globalReviews;
    result.firstPage = ctx.task.start_url == input.requestUrl;

    if (result.firstPage) {
        if (const quint64 jump = jumpPage(result.total, stored)) {
            result.jumpUrl =
                QStringLiteral("%1/product-reviews/%2/?ie=UTF8&reviewerType=all_reviews&sortBy=recent&pageNumber=%3")
                    .arg(ctx.origin, result.asin, QString::number(jump));
            // A jump back to this very page would be requested again on every visit.
            if (result.jumpUrl != input.requestUrl)
                return result;
            result.jumpUrl.clear();
        }
    }
    if (result.total == stored) {
        result.upToDate = true;
        return result;
    }

    const XPathResult list = doc.eval(QStringLiteral("//div[@id='cm_cr-review_list']//div[@data-hook='review']"));
    result.state = listState(list);
    if (result.state != PageState::Ok)
        return result;

    const QDateTime now = ctx.now.isValid() ? ctx.now : QDateTime::currentDateTime();
    for (int i = 0; i < list.size(); ++i) {
        AS_REVIEW_ITEM item = readReview(doc, list.node(i), ctx, result.asin);
        if (stored > 0 && matchesMarker({item.reviewer_name, item.publish_time}, input.marker)) {
            result.stoppedAtMarker = true;
            break;
        }
        if (item.reviewer_name.isEmpty() || item.review_content.isEmpty())
            continue;
        item.status = 1;
        item.create_time = now;
        item.update_time = now;
        result.items.append(item);
    }

    result.previousUrl = previousPageUrl(doc, ctx.origin);
    result.finished = result.previousUrl.isEmpty();
    return result;
}

} // namespace parsers

#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

namespace parsers {

namespace {

// Searched in this order; the position is the ads type.
const QString kCarouselIds[] = {
    QStringLiteral("sp_detail_thematic-highly_rated"),
    QStringLiteral("sp_detail_thematic-top_brands"),
    QStringLiteral("sp_detail_thematic-deals"),
    QStringLiteral("sp_detail2-top_brands"),
    QStringLiteral("sp_detail2-brand"),
    QStringLiteral("sp_detail"),
};
const QString kCarousel = QStringLiteral("//div[@id='%s']//li");
const QString kAsin = QStringLiteral("./div/@data-asin");
const QString kTitle = QStringLiteral("./div/a/@title");
const QString kPrice = QStringLiteral("./div//span[contains(@class,'price')]/text()");
const QString kStars = QStringLiteral("./div//i[contains(@class, 'a-icon-star')]/@class");
const QString kReviews = QStringLiteral("./div//a[contains(@class, 'adReviewLink')]/span/text()");
const QString kPrime = QStringLiteral("./div//i[contains(@class,'prime')]/@class");

} // namespace

ListParse<AS_ADVERTISEMENT_ITEM> parseAdvertisement(const QByteArray& page, const ParseContext& ctx)
{
    ListParse<AS_ADVERTISEMENT_ITEM> out;
    const HtmlDocument doc(page);
    out.state = doc.state();
    if (out.state != PageState::Ok)
        return out;

    const QDateTime now = parseTime(ctx);
    const QString baseAsin = splitPart(ctx.task.start_url, QStringLiteral("/dp/"), 1).left(10);
    quint32 adsType = 0;
    for (const QString& id : kCarouselIds) {
        const quint32 type = adsType++;
        const std::optional<QString> expression = fillTemplate(kCarousel, id);
        if (!expression)
            continue;
        const XPathResult entries = doc.eval(*expression);
        const int n = entries.size();
        for (int i = 0; i < n; ++i) {
            xmlNodePtr node = entries.node(i);
            AS_ADVERTISEMENT_ITEM item;
            item.task_id = ctx.taskId;
            item.request_id = ctx.requestId;
            item.ads_type = type;
            item.base_asin = baseAsin;
            item.rank = static_cast<quint32>(i + 1);
            if (const auto t = firstNodeText(doc.eval(node, kAsin)))
                item.asin = simplified(*t);
            if (const auto t = firstNodeText(doc.eval(node, kTitle)))
                item.title = simplified(*t);
            if (const auto t = firstNodeText(doc.eval(node, kPrice))) {
                extractPrice(simplified(normalizePriceText(*t, ctx.task.site)), item.price);
                item.currency = item.price > 0 ? ctx.currency : QString();
            }
            if (const auto t = firstNodeText(doc.eval(node, kStars))) {
                QString score = lastSplitPart(*t, QStringLiteral(" "), true);
                score.remove(QLatin1String("a-star-"));
                score.replace(QLatin1Char('-'), QLatin1Char('.'));
                item.product_score = decimalNumberF(score);
            }
            if (const auto t = firstNodeText(doc.eval(node, kReviews)))
                item.reviews_count = unsignedNumber(commasRemoved(*t));
            if (const auto t = firstNodeText(doc.eval(node, kPrime))) {
                if (simplified(*t).contains(QLatin1String("prime")))
                    item.is_prime = 1;
            }
            stampRead(item, now);
            out.items.append(item);
        }
    }
    out.finished = true;
    return out;
}

} // namespace parsers

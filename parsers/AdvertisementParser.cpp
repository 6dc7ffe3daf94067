#include "parsers/DeliveryLine.h"
#include "parsers/PageCurrency.h"
#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

#include <iterator>

namespace parsers {

namespace {

// Searched in this order; the position is the ads type. The first six are the carousels every
// crawl reads; the rest are read only with the fallbacks on, after them, so the ads types of the
// first six never move.
const QString kCarouselIds[] = {
    QStringLiteral("sp_detail_thematic-highly_rated"),
    QStringLiteral("sp_detail_thematic-top_brands"),
    QStringLiteral("sp_detail_thematic-deals"),
    QStringLiteral("sp_detail2-top_brands"),
    QStringLiteral("sp_detail2-brand"),
    QStringLiteral("sp_detail"),
    // 2021-2025 "Related products with free delivery"
    QStringLiteral("sp_detail2-prime"),
    // 2025-2026 the same row as shown to shoppers without Prime
    QStringLiteral("sp_detail2-prime_theme_for_non_prime_members"),
    // 2025 themed rows: "customers frequently viewed" and "related to items you've viewed"
    QStringLiteral("sp_detail_thematic-cfv"),
    QStringLiteral("sp_detail_thematic-recent_history"),
};
constexpr int kFirstCarousels = 6;

// An entry field's first expression, then the expressions tried in order when it yields nothing.
struct EntryExpressions
{
    QString first;
    QStringList fallbacks;
};

const QString kCarousel = QStringLiteral("//div[@id='%s']//li");
const QString kAsin = QStringLiteral("./div/@data-asin");
const EntryExpressions kTitle = {QStringLiteral("./div/a/@title"),
                                 {
                                     // 2025 entry: the title link sits in a heading block
                                     QStringLiteral("./div/div[@role='heading']/a/@title"),
                                 }};
const EntryExpressions kPrice = {
    QStringLiteral("./div//span[contains(@class,'price')]/text()"),
    {
        // 2024-2026 entry: the price in parts, read whole from its
        // offscreen copy ("$21.00")
        QStringLiteral("./div//span[contains(@class,'a-price')]/span[@class='a-offscreen']/text()"),
    }};
const QString kStars = QStringLiteral("./div//i[contains(@class, 'a-icon-star')]/@class");
const QString kReviews = QStringLiteral("./div//a[contains(@class, 'adReviewLink')]/span/text()");
const QString kPrime = QStringLiteral("./div//i[contains(@class,'prime')]/@class");

// The price of an entry and the currency the page prints beside it ("" for the storefront's);
// false when the text held no price.
bool readPrice(const QString& text, const QString& site, double& price, QString& foreign)
{
    foreign = foreignCurrency(text, site);
    return extractPrice(simplified(priceTextIn(text, site, foreign)), price);
}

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
    const QString& site = ctx.task.site;
    const DeliveryLine delivery = deliveryLine(doc, site);
    out.delivery = delivery.text;
    out.deliveryAbroad = delivery.abroad;
    const int carousels = ctx.fallbacks ? int(std::size(kCarouselIds)) : kFirstCarousels;
    for (int type = 0; type < carousels; ++type) {
        const std::optional<QString> expression = fillTemplate(kCarousel, kCarouselIds[type]);
        if (!expression)
            continue;
        const XPathResult entries = doc.eval(*expression);
        const int n = entries.size();
        for (int i = 0; i < n; ++i) {
            xmlNodePtr node = entries.node(i);
            AS_ADVERTISEMENT_ITEM item;
            item.task_id = ctx.taskId;
            item.request_id = ctx.requestId;
            item.ads_type = quint32(type);
            item.base_asin = baseAsin;
            item.rank = static_cast<quint32>(i + 1);
            if (const auto t = firstNodeText(doc.eval(node, kAsin)))
                item.asin = simplified(*t);
            if (const auto t = firstNodeText(doc.eval(node, kTitle.first)))
                item.title = simplified(*t);
            if (item.title.isEmpty() && ctx.fallbacks) {
                for (const QString& fallback : kTitle.fallbacks) {
                    if (const auto t = firstNodeText(doc.eval(node, fallback)))
                        item.title = simplified(*t);
                    if (!item.title.isEmpty())
                        break;
                }
            }
            QString foreign;
            if (const auto t = firstNodeText(doc.eval(node, kPrice.first))) {
                readPrice(*t, site, item.price, foreign);
                item.currency = item.price > 0 ? rowCurrency(foreign, ctx) : QString();
            }
            if (item.price == 0 && ctx.fallbacks) {
                for (const QString& fallback : kPrice.fallbacks) {
                    const auto t = firstNodeText(doc.eval(node, fallback));
                    if (t && readPrice(*t, site, item.price, foreign) && item.price > 0) {
                        item.currency = rowCurrency(foreign, ctx);
                        break;
                    }
                }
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
            item.delivery_place = delivery.text;
            stampRead(item, now);
            out.items.append(item);
        }
    }
    out.finished = true;
    return out;
}

} // namespace parsers

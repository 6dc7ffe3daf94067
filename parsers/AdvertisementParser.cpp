#include "parsers/DeliveryLine.h"
#include "parsers/PageCurrency.h"
#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

#include <QRegularExpression>
#include <QSet>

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
constexpr int kKnownCarousels = int(std::size(kCarouselIds));
// Every other sponsored carousel on the page, whatever its name ("sp_detail2",
// "sp_detail_thematic-hercules_hybrid_deals_T1", ...): one ads type for all of them, the element
// id telling them apart.
constexpr quint32 kOtherCarousel = quint32(kKnownCarousels);

// A sponsored carousel of any name: a div whose id starts with "sp_detail" and whose list items
// hold cards (an element with the card's ASIN, or the ad's card JSON). A card's own div carries
// the ASIN itself and is no carousel; neither is the heading row, which holds no list.
const QString kAnyCarousel = QStringLiteral("//div[starts-with(@id,'sp_detail')][not(@data-asin)]"
                                            "[.//li[.//*[@data-asin or @data-adfeedbackdetails]]]");
// The entries of such a carousel: its list items that hold a card.
const QString kOtherEntries = QStringLiteral(".//li[.//*[@data-asin or @data-adfeedbackdetails]]");
// A card without its ASIN attribute: the ASIN in the ad's card JSON.
const QString kCardJson = QStringLiteral("./div/@data-adfeedbackdetails");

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

QString idOf(xmlNodePtr element)
{
    xmlChar* value = xmlGetProp(element, BAD_CAST "id");
    if (!value)
        return QString();
    const QString id = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return id;
}

bool isKnownCarousel(const QString& id)
{
    for (const QString& known : kCarouselIds) {
        if (id == known)
            return true;
    }
    return false;
}

// The carousels of kAnyCarousel that no known id names, in document order. A carousel inside a
// known one, or holding a known one or another carousel, is the wrapper or a part of that one:
// only the innermost is a carousel of its own.
QVector<xmlNodePtr> otherCarousels(const HtmlDocument& doc)
{
    const XPathResult found = doc.eval(kAnyCarousel);
    const int n = found.size();
    QVector<xmlNodePtr> all;
    all.reserve(n);
    for (int i = 0; i < n; ++i)
        all.append(found.node(i));
    QSet<xmlNodePtr> holders; // elements that hold another carousel
    QSet<xmlNodePtr> inKnown; // carousels below a known one
    for (xmlNodePtr carousel : all) {
        bool belowKnown = false;
        for (xmlNodePtr up = carousel->parent; up && up->type == XML_ELEMENT_NODE; up = up->parent) {
            holders.insert(up);
            belowKnown = belowKnown || isKnownCarousel(idOf(up));
        }
        if (belowKnown)
            inKnown.insert(carousel);
    }
    QVector<xmlNodePtr> out;
    for (xmlNodePtr carousel : all) {
        if (!holders.contains(carousel) && !inKnown.contains(carousel) && !isKnownCarousel(idOf(carousel)))
            out.append(carousel);
    }
    return out;
}

// The "asin" of a card's JSON ('{"asin":"B0...","title":...}'), or "".
QString cardJsonAsin(const QString& json)
{
    static const QRegularExpression asin(QStringLiteral("\"asin\"\\s*:\\s*\"([^\"]+)\""));
    return asin.match(json).captured(1);
}

struct CarouselRead
{
    const HtmlDocument& doc;
    const ParseContext& ctx;
    const QDateTime now;
    const QString baseAsin;
    const QString delivery;
    QVector<AS_ADVERTISEMENT_ITEM>& items;

    // One record per entry node, ranked from 1 in document order.
    void entries(const XPathResult& nodes, quint32 type, const QString& carouselId) const
    {
        const int n = nodes.size();
        for (int i = 0; i < n; ++i)
            items.append(entry(nodes.node(i), type, quint32(i + 1), carouselId));
    }

    AS_ADVERTISEMENT_ITEM entry(xmlNodePtr node, quint32 type, quint32 rank, const QString& carouselId) const
    {
        const QString& site = ctx.task.site;
        AS_ADVERTISEMENT_ITEM item;
        item.task_id = ctx.taskId;
        item.request_id = ctx.requestId;
        item.ads_type = type;
        item.base_asin = baseAsin;
        item.rank = rank;
        item.carousel_id = carouselId;
        if (const auto t = firstNodeText(doc.eval(node, kAsin)))
            item.asin = simplified(*t);
        if (item.asin.isEmpty() && ctx.fallbacks) {
            if (const auto t = firstNodeText(doc.eval(node, kCardJson)))
                item.asin = simplified(cardJsonAsin(*t));
        }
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
        if (const auto t = firstNodeText(doc.eval(node, kReviews))) {
            item.reviews_count = unsignedNumber(commasRemoved(*t));
            // "1.193" on the decimal-comma storefronts, " 1,204 " with its spaces
            if (item.reviews_count == 0 && ctx.fallbacks)
                item.reviews_count = quint32(qMin<quint64>(countNumber(simplified(*t), site), 0xffffffffu));
        }
        if (const auto t = firstNodeText(doc.eval(node, kPrime))) {
            if (simplified(*t).contains(QLatin1String("prime")))
                item.is_prime = 1;
        }
        item.delivery_place = delivery;
        stampRead(item, now);
        return item;
    }
};

} // namespace

ListParse<AS_ADVERTISEMENT_ITEM> parseAdvertisement(const QByteArray& page, const ParseContext& ctx)
{
    ListParse<AS_ADVERTISEMENT_ITEM> out;
    const HtmlDocument doc(page);
    out.state = doc.state();
    if (out.state != PageState::Ok)
        return out;

    const DeliveryLine delivery = deliveryLine(doc, ctx.task.site);
    out.delivery = delivery.text;
    out.deliveryAbroad = delivery.abroad;
    const CarouselRead read{
        doc,           ctx,      parseTime(ctx), splitPart(ctx.task.start_url, QStringLiteral("/dp/"), 1).left(10),
        delivery.text, out.items};
    const int carousels = ctx.fallbacks ? kKnownCarousels : kFirstCarousels;
    for (int type = 0; type < carousels; ++type) {
        const std::optional<QString> expression = fillTemplate(kCarousel, kCarouselIds[type]);
        if (expression)
            read.entries(doc.eval(*expression), quint32(type), kCarouselIds[type]);
    }
    if (ctx.fallbacks) {
        for (xmlNodePtr carousel : otherCarousels(doc))
            read.entries(doc.eval(carousel, kOtherEntries), kOtherCarousel, idOf(carousel));
    }
    out.finished = true;
    return out;
}

} // namespace parsers

#include "parsers/DeliveryLine.h"
#include "parsers/PageCurrency.h"
#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

namespace parsers {

namespace {

// Each list holds a field's expressions in the order they are tried. The first reads the grid as it
// always has; the later ones back it up on today's pages and are read only when it gives no value
// (and only with ParseContext::fallbacks on).
const QStringList kItemList = {
    QStringLiteral("//div[@id='gridItemRoot']"),
    // 2025-2026 landing page (/gp/bestsellers): category carousels instead of the grid; a card is
    // an item when it carries its rank badge (the rank restarts in every category)
    QStringLiteral("//li[contains(concat(' ', normalize-space(@class), ' '), ' a-carousel-card ')]"
                   "[.//span[@class='zg-bdg-text']]"),
};
const QString kRank = QStringLiteral(".//span[@class='zg-bdg-text']/text()");
const QStringList kTitle = {
    QStringLiteral(".//img/@alt"),
    // 2025 landing card: the lazy image has an empty alt; a title cut short keeps its whole text
    // in the title attribute of its line
    QStringLiteral(".//div[contains(@class, 'p13n-sc-truncate')]/@title"),
    // 2025 landing card: a title short enough to show whole has no title attribute
    QStringLiteral(".//div[contains(@class, 'p13n-sc-truncate')]"),
};
const QString kLink = QStringLiteral(".//a[@tabindex='-1']/@href");
const QString kScore = QStringLiteral(".//span[@class='a-icon-alt']/text()");
const QString kReviews = QStringLiteral(".//span[@class='a-size-small']/text()");
const QString kPrice = QStringLiteral(".//span[contains(@class, 'sc-price')]/text()");
const QString kNextLink = QStringLiteral("//li[@class='a-last']/a/@href");

// The ten characters that start four after the first "/dp/"; without "/dp/" they start at 3.
QString asinOfLink(const QString& link)
{
    const int at = link.indexOf(QLatin1String("/dp/"));
    return link.mid(at + 4, 10);
}

float scoreOf(const QString& starText, const QString& site)
{
    return decimalNumberF(normalizeScoreText(splitPart(starText, QStringLiteral(" "), 0), site));
}

// The first expression whose node list is not empty; the first one's result when none is, so that
// a page without any item list fails as it always did.
XPathResult itemList(const HtmlDocument& doc, const ParseContext& ctx)
{
    XPathResult list = doc.eval(kItemList.first());
    for (int i = 1; ctx.fallbacks && list.size() == 0 && i < kItemList.size(); ++i) {
        XPathResult other = doc.eval(kItemList.at(i));
        if (other.size() > 0)
            return other;
    }
    return list;
}

} // namespace

ListParse<AS_BESTSELLER_ITEM> parseBestseller(const QByteArray& page, const ParseContext& ctx)
{
    ListParse<AS_BESTSELLER_ITEM> out;
    const HtmlDocument doc(page);
    out.state = doc.state();
    if (out.state != PageState::Ok)
        return out;
    const XPathResult list = itemList(doc, ctx);
    out.state = listState(list);
    if (out.state != PageState::Ok)
        return out;

    const QDateTime now = parseTime(ctx);
    const DeliveryLine delivery = deliveryLine(doc, ctx.task.site);
    out.delivery = delivery.text;
    out.deliveryAbroad = delivery.abroad;
    const int n = list.size();
    out.items.reserve(n);
    for (int i = 0; i < n; ++i) {
        xmlNodePtr node = list.node(i);
        AS_BESTSELLER_ITEM item;
        item.task_id = ctx.taskId;
        item.request_id = ctx.requestId;
        if (const auto t = firstNodeText(doc.eval(node, kRank)))
            item.rank = unsignedNumber(trimmed(*t).mid(1));
        if (const auto t = firstNodeText(doc.eval(node, kTitle.first())))
            item.title = simplified(*t);
        for (int f = 1; ctx.fallbacks && item.title.isEmpty() && f < kTitle.size(); ++f) {
            if (const auto t = firstNodeText(doc.eval(node, kTitle.at(f))))
                item.title = simplified(*t);
        }
        item.asin = asinOfLink(firstNodeText(doc.eval(node, kLink)).value_or(QString()));
        if (const auto t = firstNodeText(doc.eval(node, kScore))) {
            item.product_score = scoreOf(*t, ctx.task.site);
            // 2026 grid, served indented: the star text starts with white space, where the split
            // at " " finds no number; the same text is read again with its spaces simplified
            if (ctx.fallbacks && item.product_score == 0.0f)
                item.product_score = scoreOf(simplified(*t), ctx.task.site);
        }
        if (const auto t = firstNodeText(doc.eval(node, kReviews))) {
            const QString count = commasRemoved(trimmed(*t));
            item.reviews_count = count.isEmpty() ? 0 : unsignedNumber(count);
        }
        if (const auto t = firstNodeText(doc.eval(node, kPrice))) {
            const QString foreign = foreignCurrency(*t, ctx.task.site);
            extractPrice(simplified(commasRemoved(priceTextIn(*t, ctx.task.site, foreign))), item.price);
            item.currency = item.price > 0 ? rowCurrency(foreign, ctx) : QString();
        }
        item.delivery_place = delivery.text;
        stampRead(item, now);
        out.items.append(item);
    }

    const std::optional<QString> next = firstNodeText(doc.eval(kNextLink));
    // An empty link would only lead back to the storefront's home page.
    if (next && !next->isEmpty())
        out.nextUrl = QStringLiteral("%1%2").arg(ctx.origin, *next);
    else
        out.finished = true;
    return out;
}

} // namespace parsers

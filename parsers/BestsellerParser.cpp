#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

namespace parsers {

namespace {

const QString kItemList = QStringLiteral("//div[@id='gridItemRoot']");
const QString kRank = QStringLiteral(".//span[@class='zg-bdg-text']/text()");
const QString kTitle = QStringLiteral(".//img/@alt");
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

} // namespace

ListParse<AS_BESTSELLER_ITEM> parseBestseller(const QByteArray& page, const ParseContext& ctx)
{
    ListParse<AS_BESTSELLER_ITEM> out;
    const HtmlDocument doc(page);
    out.state = doc.state();
    if (out.state != PageState::Ok)
        return out;
    const XPathResult list = doc.eval(kItemList);
    out.state = listState(list);
    if (out.state != PageState::Ok)
        return out;

    const QDateTime now = parseTime(ctx);
    const int n = list.size();
    out.items.reserve(n);
    for (int i = 0; i < n; ++i) {
        xmlNodePtr node = list.node(i);
        AS_BESTSELLER_ITEM item;
        item.task_id = ctx.taskId;
        item.request_id = ctx.requestId;
        if (const auto t = firstNodeText(doc.eval(node, kRank)))
            item.rank = unsignedNumber(trimmed(*t).mid(1));
        if (const auto t = firstNodeText(doc.eval(node, kTitle)))
            item.title = simplified(*t);
        item.asin = asinOfLink(firstNodeText(doc.eval(node, kLink)).value_or(QString()));
        if (const auto t = firstNodeText(doc.eval(node, kScore)))
            item.product_score =
                decimalNumberF(normalizeScoreText(splitPart(*t, QStringLiteral(" "), 0), ctx.task.site));
        if (const auto t = firstNodeText(doc.eval(node, kReviews))) {
            const QString count = commasRemoved(trimmed(*t));
            item.reviews_count = count.isEmpty() ? 0 : unsignedNumber(count);
        }
        if (const auto t = firstNodeText(doc.eval(node, kPrice))) {
            extractPrice(simplified(commasRemoved(normalizePriceText(*t, ctx.task.site))), item.price);
            item.currency = item.price > 0 ? ctx.currency : QString();
        }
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

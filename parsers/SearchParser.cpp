#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

#include <QHash>

namespace parsers {

namespace {

const QString kResultList = QStringLiteral("//div[contains(@class,'s-main-slot s-result-list')]"
                                           "//div[contains(@data-component-type, 's-search-result')]/@data-asin");
const QString kResultElement = QStringLiteral("//div[@data-asin='%s']");

// The per-result expressions all start with kResultElement; the tail is what follows it.
enum ResultExpression
{
    RankInPage,
    Title,
    Currency,
    Price,
    Sponsored,
    AmazonChoice,
    BestSeller,
    Score,
    Reviews,
    Count
};
const QString kTails[Count] = {
    QStringLiteral("/@data-index"),
    QStringLiteral("//h2/a/span/text()"),
    QStringLiteral("//span[@class='a-price-symbol']/text()"),
    QStringLiteral("//span[@class='a-price']/span/text()"),
    QStringLiteral("//a[contains(@aria-label,'Sponsored')]/span/span/text()"),
    QStringLiteral("//span[contains(@id, 'amazons-choice-label')]/@id"),
    QStringLiteral("//span[contains(@id, 'best-seller-label')]/@id"),
    QStringLiteral("//i[contains(@class,'a-icon-star-small')]/span/text()"),
    QStringLiteral("//a[contains(@href,'#customerReviews')]/span/text()"),
};
const QString kResultsCount = QStringLiteral("//h1[contains(@class,'s-desktop-toolbar')]//span/text()");
const QString kSelectedPage = QStringLiteral("//li[@class='a-selected']/a/@href");
const QString kNextLink = QStringLiteral("//li[@class='a-last']/a/@href");

// Evaluates the per-result expressions of one ASIN. Each whole-page expression selects the tail's
// nodes below every result element carrying the ASIN and reads the first of them in document
// order; the same node is found by evaluating the tail relative to each such element and keeping
// the earliest first node. The elements are found in one pass, and an ASIN met again (duplicates)
// reuses its texts, so a page costs one pass plus its result subtrees however it repeats itself.
class ResultLookup
{
public:
    ResultLookup(const HtmlDocument& doc, bool literal) : m_doc(doc), m_literal(literal)
    {
        if (literal)
            return;
        m_elements = doc.eval(QStringLiteral("//div[@data-asin]"));
        const int n = m_elements.size();
        m_byAsin.reserve(n);
        for (int i = 0; i < n; ++i) {
            xmlNodePtr node = m_elements.node(i);
            xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("data-asin"));
            if (!value)
                continue;
            m_byAsin[QString::fromUtf8(reinterpret_cast<const char*>(value))].append(node);
            xmlFree(value);
        }
    }

    std::optional<QString> text(const QString& asin, ResultExpression which)
    {
        if (m_literal) {
            const std::optional<QString> expression = fillTemplate(kResultElement + kTails[which], asin);
            if (!expression)
                return std::nullopt;
            return firstNodeText(m_doc.eval(*expression));
        }
        Texts& texts = m_texts[asin];
        if (!texts.done[which]) {
            texts.done[which] = true;
            // An ASIN no literal can carry skips the whole-page expression, as in literal mode.
            if (fillTemplate(kResultElement, asin))
                texts.value[which] = earliest(m_byAsin.value(asin), QLatin1Char('.') + kTails[which]);
        }
        return texts.value[which];
    }

private:
    struct Texts
    {
        bool done[Count] = {};
        std::optional<QString> value[Count];
    };

    std::optional<QString> earliest(const QVector<xmlNodePtr>& elements, const QString& tail) const
    {
        xmlNodePtr best = nullptr;
        for (xmlNodePtr element : elements) {
            const XPathResult result = m_doc.eval(element, tail);
            xmlNodePtr first = result.node(0);
            if (first && (!best || xmlXPathCmpNodes(first, best) == 1))
                best = first;
        }
        if (!best)
            return std::nullopt;
        return nodeText(best);
    }

    const HtmlDocument& m_doc;
    bool m_literal;
    XPathResult m_elements;
    QHash<QString, QVector<xmlNodePtr>> m_byAsin;
    QHash<QString, Texts> m_texts;
};

ListParse<AS_SEARCH_ITEM> parse(const QByteArray& page, const ParseContext& ctx, bool literal)
{
    ListParse<AS_SEARCH_ITEM> out;
    const HtmlDocument doc(page);
    out.state = doc.state();
    if (out.state != PageState::Ok)
        return out;
    const XPathResult list = doc.eval(kResultList);
    out.state = listState(list);
    if (out.state != PageState::Ok)
        return out;

    const QDateTime now = parseTime(ctx);
    ResultLookup lookup(doc, literal);

    // The same for every result of the page.
    quint32 resultsCount = 0;
    if (const auto text = firstNodeText(doc.eval(kResultsCount))) {
        const QString before = splitPart(simplified(*text), QStringLiteral(" results"), 0);
        resultsCount = unsignedNumber(commasRemoved(lastSplitPart(before, QStringLiteral(" "))));
    }
    quint32 pageNumber = 0;
    if (const auto text = firstNodeText(doc.eval(kSelectedPage)))
        pageNumber = unsignedNumber(splitPart(simplified(*text), QStringLiteral("sr_pg_"), 1));

    const int n = list.size();
    out.items.reserve(n);
    for (int i = 0; i < n; ++i) {
        AS_SEARCH_ITEM item;
        item.task_id = ctx.taskId;
        item.request_id = ctx.requestId;
        item.keywords = ctx.task.input_str;
        item.asin = simplified(nodeText(list.node(i)));
        const QString& asin = item.asin;

        if (const auto t = lookup.text(asin, RankInPage))
            item.rank_in_page = unsignedNumber(simplified(*t));
        if (const auto t = lookup.text(asin, Title))
            item.title = simplified(*t);
        if (const auto t = lookup.text(asin, Currency))
            item.currency = simplified(*t);
        if (const auto t = lookup.text(asin, Price)) {
            QString price = simplified(commasRemoved(normalizePriceText(*t, ctx.task.site)));
            if (!item.currency.isEmpty())
                price.remove(item.currency);
            item.price = decimalNumber(simplified(price));
        }
        if (const auto t = lookup.text(asin, Sponsored))
            item.is_sponsor = simplified(*t).contains(QLatin1String("Sponsored")) ? 1 : 0;
        if (lookup.text(asin, AmazonChoice))
            item.is_amazon_choice = 1;
        if (const auto t = lookup.text(asin, BestSeller))
            item.is_bestseller = simplified(*t).contains(QLatin1String("best-seller")) ? 1 : 0;
        if (const auto t = lookup.text(asin, Score))
            item.product_score =
                decimalNumberF(normalizeScoreText(splitPart(*t, QStringLiteral(" "), 0), ctx.task.site));
        if (const auto t = lookup.text(asin, Reviews)) {
            const QString count = commasRemoved(simplified(*t));
            item.reviews_count = count.isEmpty() ? 0 : unsignedNumber(count);
        }
        item.results_count = resultsCount;
        item.page = pageNumber;
        stampRead(item, now);
        out.items.append(item);
    }

    const std::optional<QString> next = firstNodeText(doc.eval(kNextLink));
    // An empty link would only lead back to the storefront's home page.
    if (next && !next->isEmpty() && ctx.downloadedPages < static_cast<quint32>(qMax(0, ctx.maxCrawlDepth)))
        out.nextUrl = QStringLiteral("%1%2").arg(ctx.origin, *next);
    else
        out.finished = true;
    return out;
}

} // namespace

ListParse<AS_SEARCH_ITEM> parseSearch(const QByteArray& page, const ParseContext& ctx)
{
    return parse(page, ctx, false);
}

ListParse<AS_SEARCH_ITEM> parseSearchLiteral(const QByteArray& page, const ParseContext& ctx)
{
    return parse(page, ctx, true);
}

} // namespace parsers

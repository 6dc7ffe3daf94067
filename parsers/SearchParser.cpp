#include "parsers/DeliveryLine.h"
#include "parsers/ElementIndex.h"
#include "parsers/PageCurrency.h"
#include "parsers/Parsers.h"
#include "parsers/ProductFields.h"
#include "parsers/Toolkit.h"

#include <QHash>
#include <QRegularExpression>

#include <limits>

namespace parsers {

namespace {

// The results: the ASIN attribute of every result card below a result list. Evaluated as one
// expression from the root, each list's descendants would be gathered once per list and merged
// into one set by comparing every node with every other, which grows with the square of the page;
// the lists are found first and each is read on its own (resultList below).
const QString kResultSlot = QStringLiteral("//div[contains(@class,'s-main-slot s-result-list')]");
const QString kResultInSlot = QStringLiteral(".//div[contains(@data-component-type, 's-search-result')]/@data-asin");
const QString kResultElement = QStringLiteral("//div[@data-asin='%s']");

enum Field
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
    FieldCount
};

// How the text of one expression becomes its field's value.
enum class Rule
{
    RankNumber,     // simplified, unsigned number
    Text,           // simplified
    LabelTitle,     // simplified, a leading "Sponsored Ad – " (any storefront language) removed
    Price,          // commas removed, currency removed, decimal number
    MarkedPrice,    // a price text that prints its currency itself ("$24.99", "INR 1,218.34")
    SponsoredText,  // 1 when it contains "Sponsored"
    SponsoredLabel, // 1 when it is the ad label in any storefront language
    Found,          // 1 when a node is found
    BestSellerId,   // 1 when it contains "best-seller"
    ScoreFirstWord, // first part of a split at " ", decimal number
    ScoreText,      // the number of a star text: "4,5 de 5 estrellas", "5つ星のうち4.5"
    ReviewsText,    // simplified, commas removed, unsigned number
    CountLabel,     // the count of "84,753 ratings" or "Rated 3.7 out of 5 stars by 277 reviews"
    CountText,      // a rating link's own count: "(1,213)", "2.587" where dots group thousands
};

// Where an expression is read. The page's own expressions select below every element carrying the
// ASIN, anywhere on the page; a card's own are read below the result card itself, so that another
// card of the same ASIN (an ad and an organic result of one product) lends it nothing.
enum class Scope
{
    Page,        // the whole page, every mode
    PageLiteral, // the whole page, only while the fallbacks are off (a card's own test replaces it)
    Card,        // the result card, only with the fallbacks on
};

// The per-result expressions all start with kResultElement; the tail is what follows it. The first
// expression of a field is read as it always was; the ones after it are fallbacks for today's
// layouts, tried in order only while the field still has no value.
struct Expression
{
    Field field;
    Rule rule;
    QString tail;
    Scope scope = Scope::Page;
};
const Expression kExpressions[] = {
    {RankInPage, Rule::RankNumber, QStringLiteral("/@data-index")},

    {Title, Rule::Text, QStringLiteral("//h2/a/span/text()")},
    // 2023-2026 result card: the link wraps the title h2 (h2/span), which carries an aria-label;
    // a fashion card's brand line is a second h2 without one
    {Title, Rule::Text, QStringLiteral("//h2[@aria-label]")},
    // the same card while its text is not filled in yet: the label, after "Sponsored Ad – "
    {Title, Rule::LabelTitle, QStringLiteral("//h2/@aria-label")},
    // any other card with a title h2
    {Title, Rule::Text, QStringLiteral("//h2")},

    {Currency, Rule::Text, QStringLiteral("//span[@class='a-price-symbol']/text()")},

    {Price, Rule::Price, QStringLiteral("//span[@class='a-price']/span/text()")},
    // a card without its symbol element: the same text gives the currency as well as the number
    {Price, Rule::MarkedPrice, QStringLiteral("//span[@class='a-price']/span/text()")},

    // A card is sponsored by its own marks. Read over the whole page, the first expression finds
    // the ad of the same product elsewhere on the page and flags its organic card too; with the
    // fallbacks on, it and the marks below are read in the card only.
    {Sponsored, Rule::SponsoredText, QStringLiteral("//a[contains(@aria-label,'Sponsored')]/span/span/text()"),
     Scope::PageLiteral},
    {Sponsored, Rule::SponsoredText, QStringLiteral("//a[contains(@aria-label,'Sponsored')]/span/span/text()"),
     Scope::Card},
    // 2021-2026 ad card: the result element's own class names it
    {Sponsored, Rule::Found, QStringLiteral("/@class[contains(.,'AdHolder')]"), Scope::Card},
    // 2021-2026 ad card: its links go through the ad click counter
    {Sponsored, Rule::Found, QStringLiteral("//a[contains(@href,'/sspa/click')]/@href"), Scope::Card},
    // 2023-2026 ad card: the "Sponsored" label above the title
    {Sponsored, Rule::SponsoredLabel, QStringLiteral("//span[contains(@class,'puis-label-popover-default')]"),
     Scope::Card},

    {AmazonChoice, Rule::Found, QStringLiteral("//span[contains(@id, 'amazons-choice-label')]/@id")},

    {BestSeller, Rule::BestSellerId, QStringLiteral("//span[contains(@id, 'best-seller-label')]/@id")},

    {Score, Rule::ScoreFirstWord, QStringLiteral("//i[contains(@class,'a-icon-star-small')]/span/text()")},
    // 2023-2026 result card: a star-mini (or star-small) icon whose hidden text is "4.5 out of 5 stars"
    {Score, Rule::ScoreText, QStringLiteral("//i[contains(@class,'a-icon-star')]/span[contains(@class,'a-icon-alt')]")},
    // 2023-2026 result card: the star link's label "4.5 out of 5 stars, rating details"
    {Score, Rule::ScoreText, QStringLiteral("//a[i[contains(@class,'a-icon-star')]]/@aria-label")},

    {Reviews, Rule::ReviewsText, QStringLiteral("//a[contains(@href,'#customerReviews')]/span/text()")},
    // The fallbacks read the card's own rating link, never another number of the card.
    // 2024-2026 result card: the link shows "(84.7K)", its label holds the full "84,753 ratings"
    // (2026: "Rated 3.7 out of 5 stars by 277 reviews. Go to review section.")
    {Reviews, Rule::CountLabel, QStringLiteral("//a[contains(@href,'#customerReviews')]/@aria-label"), Scope::Card},
    // 2022-2023 result card: the label is on the span around the link ("1,213", "2.587")
    {Reviews, Rule::CountLabel,
     QStringLiteral("//span[@aria-label][a[contains(@href,'#customerReviews')]]/@aria-label"), Scope::Card},
    // the link's own text: "(1,213)", "2.587"
    {Reviews, Rule::CountText, QStringLiteral("//a[contains(@href,'#customerReviews')]"), Scope::Card},
};
constexpr int kExpressionCount = int(sizeof(kExpressions) / sizeof(kExpressions[0]));

// The page-wide expressions, each with its fallbacks after it.
const QString kResultsCount = QStringLiteral("//h1[contains(@class,'s-desktop-toolbar')]//span/text()");
const QString kResultsCountTail = QStringLiteral(".//span/text()");
// 2023-2026 page: "1-48 of over 100,000 results for" in the breadcrumb's h2 (inside the toolbar, or in
// its own header), in the storefront's language
const QString kBreadcrumb = QStringLiteral("//div[contains(@class,'s-breadcrumb')]");
const QString kResultsCountHeaderTail = QStringLiteral(".//h2/span");
// 2021-2022 page: the same line in the breadcrumb's first span, without a heading
const QString kResultsCountSpanTail = QStringLiteral(".//span");
const QString kSelectedPage = QStringLiteral("//li[@class='a-selected']/a/@href");
const QString kLinkTail = QStringLiteral("./a/@href"); // of kSelectedPage and kNextLink
// 2021-2026 pagination: the selected page is a span holding its number
const QString kSelectedPageSpan = QStringLiteral("//span[contains(@class,'s-pagination-selected')]");
const QString kNextLink = QStringLiteral("//li[@class='a-last']/a/@href");
// 2021-2026 pagination: the next link (a disabled next is a span without a link)
const QString kNextLinkButton = QStringLiteral("//a[contains(@class,'s-pagination-next')]/@href");

// Text rules of the fallbacks, kept here while only the search parser needs them.

// "Sponsored Ad – Title", "スポンサー広告 - Title": the title without the ad prefix.
QString withoutAdPrefix(const QString& text)
{
    static const QRegularExpression prefix(
        QStringLiteral("^(?:Sponsored Ad|Sponsored|スポンサー広告|Anuncio patrocinado|Anúncio patrocinado|"
                       "Annonce sponsorisée|Gesponserte Anzeige|Annuncio sponsorizzato|Gesponsorde advertentie)"
                       "\\s*[-\\x{2010}-\\x{2015}\\x{2212}:]\\s*"));
    QString out = text;
    out.remove(prefix);
    return out;
}

// The ad label above a sponsored card's title, as the storefronts write it.
bool isAdLabel(const QString& text)
{
    static const QRegularExpression words(
        QStringLiteral("Sponsored|Patrocinado|Sponsorisé|Gesponsert|Sponsorizzato|Gesponsord|Sponsorowane|"
                       "Sponsorlu|Sponsrad|スポンサー|مُموَّل|ممول"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(text).hasMatch();
}

// The score of a star text: the first number of "4.5 out of 5 stars" or "4,5 de 5 estrellas", the
// number after "のうち" of "5つ星のうち4.5". A decimal comma counts only on the sites that write it.
float starScore(const QString& text, const QString& site)
{
    QString rest = simplified(text);
    const int of = rest.indexOf(QStringLiteral("のうち"));
    if (of >= 0)
        rest = rest.mid(of + 3);
    static const QRegularExpression number(QStringLiteral("\\d+(?:[.,]\\d+)*"));
    const QRegularExpressionMatch m = number.match(rest);
    if (!m.hasMatch())
        return 0.0f;
    return decimalNumberF(normalizeScoreText(m.captured(), site));
}

// The leading count of a label ("84,753 ratings", "1.051 classificações", "6 306 évaluations").
quint32 leadingCount(const QString& text, const QString& site)
{
    static const QRegularExpression number(QStringLiteral("\\d+(?:[.,\\s\\x{202F}]\\d{3}(?!\\d))*"));
    const QRegularExpressionMatch m = number.match(simplified(text));
    if (!m.hasMatch())
        return 0;
    const quint64 value = countNumber(m.captured(), site);
    return value > std::numeric_limits<quint32>::max() ? 0 : static_cast<quint32>(value);
}

// The count a rating link's label gives: its last number ("84,753 ratings", "1.051 classificações",
// "Rated 3.7 out of 5 stars by 277 reviews"), storefront thousands marks read. A label holding a
// score ("3.7") and no number besides the scale ("4.5 out of 5 stars") holds no count.
quint32 labelCount(const QString& text, const QString& site)
{
    static const QRegularExpression score(QStringLiteral("(?<![\\d.,])\\d[.,]\\d(?![\\d.,])"));
    static const QRegularExpression number(QStringLiteral("\\d+(?:[.,\\s\\x{202F}]\\d{3}(?!\\d))*"));
    QString rest = simplified(text);
    const bool scored = rest.contains(score);
    rest.replace(score, QStringLiteral(" "));
    QStringList counts;
    QRegularExpressionMatchIterator it = number.globalMatch(rest);
    while (it.hasNext())
        counts << it.next().captured();
    if (counts.isEmpty() || (scored && counts.size() < 2))
        return 0;
    const quint64 value = countNumber(counts.last(), site);
    return value > std::numeric_limits<quint32>::max() ? 0 : static_cast<quint32>(value);
}

// A rating link's own text as a count: "(1,213)", "2.587" where dots group thousands; a rounded
// "(10.8K)" is no count.
quint32 linkCount(const QString& text, const QString& site)
{
    QString count = simplified(text);
    count.remove(QLatin1Char('('));
    count.remove(QLatin1Char(')'));
    for (const QChar c : count) {
        if (c.isLetter())
            return 0;
    }
    const quint64 value = countNumber(count, site);
    return value > std::numeric_limits<quint32>::max() ? 0 : static_cast<quint32>(value);
}

// The total of a results line in any storefront language: "1-48 of over 100,000 results for",
// "1-48 de mais de 1.000 resultados para", "検索結果 6,000 以上 のうち 1-24件", "287 results": the first
// number that is not the shown range.
quint32 resultsTotal(const QString& text, const QString& site)
{
    static const QRegularExpression range(QStringLiteral("\\d+\\s*[-\\x{2013}]\\s*\\d+"));
    QString rest = simplified(text);
    rest.replace(range, QStringLiteral(" | "));
    return leadingCount(rest, site);
}

// A next link written as a whole URL ("https://www.amazon.in/s?k=...", as a browser saves the page)
// keeps its path, so that origin and link still make the follow-up URL.
QString storefrontPath(const QString& link)
{
    const int scheme = link.indexOf(QStringLiteral("://"));
    if (scheme <= 0 || link.leftRef(scheme).contains(QLatin1Char('/')))
        return link;
    const int path = link.indexOf(QLatin1Char('/'), scheme + 3);
    return path < 0 ? QStringLiteral("/") : link.mid(path);
}

// Evaluates the per-result expressions of one ASIN. Each whole-page expression selects the tail's
// nodes below every result element carrying the ASIN and reads the first of them in document
// order; the same node is found by evaluating the tail relative to each such element and keeping
// the earliest first node. The elements are found in one pass, and an ASIN met again (duplicates)
// reuses its texts, so a page costs one pass plus its result subtrees however it repeats itself.
class ResultLookup
{
public:
    // `elements`: the page's "//div[@data-asin]", in document order.
    ResultLookup(const HtmlDocument& doc, bool literal, const QVector<xmlNodePtr>& elements)
        : m_doc(doc), m_literal(literal)
    {
        if (literal)
            return;
        const int n = elements.size();
        m_byAsin.reserve(n);
        for (int i = 0; i < n; ++i) {
            xmlNodePtr node = elements.at(i);
            xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("data-asin"));
            if (!value)
                continue;
            m_byAsin[QString::fromUtf8(reinterpret_cast<const char*>(value))].append(node);
            xmlFree(value);
        }
    }

    // The text of expression `which` (an index of kExpressions) for the ASIN.
    std::optional<QString> text(const QString& asin, int which)
    {
        const QString& tail = kExpressions[which].tail;
        if (m_literal) {
            const std::optional<QString> expression = fillTemplate(kResultElement + tail, asin);
            if (!expression)
                return std::nullopt;
            return firstNodeText(m_doc.eval(*expression));
        }
        Texts& texts = m_texts[asin];
        if (!texts.done[which]) {
            texts.done[which] = true;
            // An ASIN no literal can carry skips the whole-page expression, as in literal mode.
            if (fillTemplate(kResultElement, asin))
                texts.value[which] = earliest(m_byAsin.value(asin), QLatin1Char('.') + tail);
        }
        return texts.value[which];
    }

private:
    struct Texts
    {
        bool done[kExpressionCount] = {};
        std::optional<QString> value[kExpressionCount];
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
    QHash<QString, QVector<xmlNodePtr>> m_byAsin;
    QHash<QString, Texts> m_texts;
};

// What the parse reads from the whole page, found in one walk (ElementIndex); each entry is the
// start of the whole-page expression beside it.
enum PageElement
{
    ResultSlot,   // kResultSlot
    AsinElement,  // "//div[@data-asin]"
    Toolbar,      // kResultsCount
    Breadcrumb,   // kBreadcrumb, the fallbacks of the results count
    SelectedItem, // kSelectedPage
    SelectedSpan, // kSelectedPageSpan
    LastItem,     // kNextLink
    NextButton,   // kNextLinkButton
};

ElementIndex pageElements(const HtmlDocument& doc)
{
    return ElementIndex(doc, {
                                 {"div", "class", "s-main-slot s-result-list"},
                                 {"div", "data-asin"},
                                 {"h1", "class", "s-desktop-toolbar"},
                                 {"div", "class", "s-breadcrumb"},
                                 {"li", "class", "a-selected", true},
                                 {"span", "class", "s-pagination-selected"},
                                 {"li", "class", "a-last", true},
                                 {"a", "class", "s-pagination-next"},
                             });
}

// The nodes "//div[contains(@class,'s-main-slot s-result-list')]//div[contains(@data-component-type,
// 's-search-result')]/@data-asin" selects, in document order: the cards of each list, a list inside
// another counted with the outer one only.
QVector<xmlNodePtr> resultList(const HtmlDocument& doc, const ElementIndex& index)
{
    QVector<xmlNodePtr> attributes;
    xmlNodePtr outer = nullptr;
    for (xmlNodePtr slot : index.elements(ResultSlot)) {
        bool inside = false;
        for (xmlNodePtr up = slot->parent; up && outer && !inside; up = up->parent)
            inside = up == outer;
        if (inside)
            continue; // its cards are among the outer list's, in their order
        outer = slot;
        const XPathResult cards = doc.eval(slot, kResultInSlot);
        for (int k = 0; k < cards.size(); ++k)
            attributes.append(cards.node(k));
    }
    return attributes;
}

// Applies an expression's rule to its text; true when the field now holds a value (a text, a
// number other than 0, a flag set), which ends the field's fallbacks.
bool readInto(AS_SEARCH_ITEM& item, Field field, Rule rule, const QString& text, const QString& site)
{
    switch (field) {
    case RankInPage:
        item.rank_in_page = unsignedNumber(simplified(text));
        return item.rank_in_page != 0;
    case Title:
        item.title = rule == Rule::LabelTitle ? simplified(withoutAdPrefix(simplified(text))) : simplified(text);
        return !item.title.isEmpty();
    case Currency:
        item.currency = simplified(text);
        return !item.currency.isEmpty();
    case Price: {
        if (rule == Rule::MarkedPrice) {
            const QString code = item.currency.isEmpty() ? printedCurrency(text, site) : QString();
            if (code.isEmpty())
                return false;
            const QString foreign = foreignCurrency(text, site);
            double price = 0;
            if (!extractPrice(simplified(commasRemoved(priceTextIn(text, site, foreign))), price) || price <= 0)
                return false;
            item.currency = code;
            item.price = price;
            return true;
        }
        // The symbol read before the price tells its currency and so how its number is written.
        const QString foreign = item.currency.isEmpty() ? QString() : foreignCurrency(item.currency, site);
        QString price = simplified(commasRemoved(priceTextIn(text, site, foreign)));
        if (!item.currency.isEmpty())
            price.remove(item.currency);
        item.price = decimalNumber(simplified(price));
        return item.price != 0.0;
    }
    case Sponsored:
        if (rule == Rule::SponsoredText)
            item.is_sponsor = simplified(text).contains(QLatin1String("Sponsored")) ? 1 : 0;
        else if (rule == Rule::SponsoredLabel)
            item.is_sponsor = isAdLabel(simplified(text)) ? 1 : 0;
        else
            item.is_sponsor = 1;
        return item.is_sponsor != 0;
    case AmazonChoice:
        item.is_amazon_choice = 1;
        return true;
    case BestSeller:
        item.is_bestseller = simplified(text).contains(QLatin1String("best-seller")) ? 1 : 0;
        return item.is_bestseller != 0;
    case Score:
        item.product_score = rule == Rule::ScoreText
                                 ? starScore(text, site)
                                 : decimalNumberF(normalizeScoreText(splitPart(text, QStringLiteral(" "), 0), site));
        return item.product_score != 0.0f;
    case Reviews:
        if (rule == Rule::CountLabel) {
            item.reviews_count = labelCount(text, site);
        } else if (rule == Rule::CountText) {
            item.reviews_count = linkCount(text, site);
        } else {
            const QString count = commasRemoved(simplified(text));
            item.reviews_count = count.isEmpty() ? 0 : unsignedNumber(count);
        }
        return item.reviews_count != 0;
    case FieldCount:
        break;
    }
    return false;
}

// 2023-2026 result card: its sales line among the card's secondary texts ("2K+ bought in past
// month"), read in the card itself.
quint32 cardBoughtPastMonth(const HtmlDocument& doc, xmlNodePtr card)
{
    const XPathResult texts = doc.eval(card, QStringLiteral(".//span[contains(@class,'a-color-secondary')]"));
    for (int k = 0; k < texts.size(); ++k) {
        if (const quint32 count = boughtPastMonth(nodeText(texts.node(k))))
            return count;
    }
    return 0;
}

ListParse<AS_SEARCH_ITEM> parse(const QByteArray& page, const ParseContext& ctx, bool literal)
{
    ListParse<AS_SEARCH_ITEM> out;
    const HtmlDocument doc(page);
    out.state = doc.state();
    if (out.state != PageState::Ok)
        return out;
    const ElementIndex index = pageElements(doc);
    const QVector<xmlNodePtr> list = resultList(doc, index);
    out.state = list.isEmpty() ? PageState::NoResults : PageState::Ok;
    if (out.state != PageState::Ok)
        return out;

    const QDateTime now = parseTime(ctx);
    const QString& site = ctx.task.site;
    ResultLookup lookup(doc, literal, index.elements(AsinElement));
    const DeliveryLine delivery = deliveryLine(doc, site);
    out.delivery = delivery.text;
    out.deliveryAbroad = delivery.abroad;

    // The same for every result of the page.
    quint32 resultsCount = 0;
    if (const auto text = index.firstText(Toolbar, kResultsCountTail, kResultsCount)) {
        const QString before = splitPart(simplified(*text), QStringLiteral(" results"), 0);
        resultsCount = unsignedNumber(commasRemoved(lastSplitPart(before, QStringLiteral(" "))));
    }
    if (resultsCount == 0 && ctx.fallbacks) {
        for (const QString& tail : {kResultsCountHeaderTail, kResultsCountSpanTail}) {
            if (const auto text = index.firstText(Breadcrumb, tail, kBreadcrumb + tail.mid(1)))
                resultsCount = resultsTotal(*text, site);
            if (resultsCount != 0)
                break;
        }
    }
    quint32 pageNumber = 0;
    if (const auto text = index.firstText(SelectedItem, kLinkTail, kSelectedPage))
        pageNumber = unsignedNumber(splitPart(simplified(*text), QStringLiteral("sr_pg_"), 1));
    if (pageNumber == 0 && ctx.fallbacks) {
        if (const auto text = index.firstText(SelectedSpan, QStringLiteral("."), kSelectedPageSpan))
            pageNumber = unsignedNumber(simplified(*text));
    }

    const int n = list.size();
    out.items.reserve(n);
    for (int i = 0; i < n; ++i) {
        AS_SEARCH_ITEM item;
        item.task_id = ctx.taskId;
        item.request_id = ctx.requestId;
        item.keywords = ctx.task.input_str;
        item.asin = simplified(nodeText(list.at(i)));
        // the result card: the element the list's ASIN attribute belongs to
        const xmlNodePtr card = list.at(i)->parent;

        // Fields in table order (the price reads the currency found before it). A field's first
        // expression is always read; its fallbacks only while the field has no value.
        bool done[FieldCount] = {};
        bool first[FieldCount] = {};
        for (int e = 0; e < kExpressionCount; ++e) {
            const Expression& expression = kExpressions[e];
            const Field field = expression.field;
            if (done[field] || (first[field] && !ctx.fallbacks))
                continue;
            if ((expression.scope == Scope::PageLiteral && ctx.fallbacks) ||
                (expression.scope == Scope::Card && !ctx.fallbacks))
                continue;
            first[field] = true;
            if (expression.scope == Scope::Card) {
                // every node the card holds, until one gives the value (a card may show its stars
                // in a rating link before the link with the count)
                const XPathResult nodes = doc.eval(card, QLatin1Char('.') + expression.tail);
                for (int k = 0; k < nodes.size() && !done[field]; ++k)
                    done[field] = readInto(item, field, expression.rule, nodeText(nodes.node(k)), site);
            } else if (const auto t = lookup.text(item.asin, e)) {
                done[field] = readInto(item, field, expression.rule, *t, site);
            }
        }
        // The symbol the page shows ("$", "€", "INR") has served to read the price; the row
        // carries its currency code: the page's where it prints another currency than the
        // storefront's, else the storefront's, like the other item kinds.
        if (!item.currency.isEmpty()) {
            const QString foreign = foreignCurrency(item.currency, site);
            if (!foreign.isEmpty() || !ctx.currency.isEmpty())
                item.currency = rowCurrency(foreign, ctx);
        }
        item.bought_past_month = cardBoughtPastMonth(doc, card);
        item.delivery_place = delivery.text;
        item.results_count = resultsCount;
        item.page = pageNumber;
        stampRead(item, now);
        out.items.append(item);
    }

    std::optional<QString> next = index.firstText(LastItem, kLinkTail, kNextLink);
    if ((!next || next->isEmpty()) && ctx.fallbacks) {
        next = index.firstText(NextButton, QStringLiteral("./@href"), kNextLinkButton);
        if (next)
            next = storefrontPath(trimmed(*next));
    }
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

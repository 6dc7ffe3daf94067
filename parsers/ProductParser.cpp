#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

#include <QDateTime>

namespace parsers {

namespace {

// The eleven technical details; every layout names the first ten by the same labels.
struct DetailExpressions
{
    const char* itemModelNumber;
    const char* color;
    const char* material;
    const char* finish;
    const char* productDimensions;
    const char* itemWeight;
    const char* itemPackageQuantity;
    const char* shippingWeight;
    const char* packageDimensions;
    const char* dateFirstAvailable;
};

const char* const kLayoutContainers[4] = {
    "//div[@id='prodDetails']",
    "//div[@id='detailBullets']",
    "//div[@id='detail-bullets']",
    "//div[@id='detailBullets_feature_div']",
};

const DetailExpressions kLayouts[4] = {
    // 1: table rows
    {"//th[contains(text(),'Item model number')]/parent::tr/td//text()",
     "//th[contains(text(),'Color')]/parent::tr/td//text()",
     "//th[contains(text(),'Material')]/parent::tr/td//text()",
     "//th[contains(text(),'Finish')]/parent::tr/td//text()",
     "//th[contains(text(),'Product Dimensions')]/parent::tr/td//text()",
     "//th[contains(text(),'Item Weight')]/parent::tr/td//text()",
     "//th[contains(text(),'Item Package Quantity')]/parent::tr/td//text()",
     "//th[contains(text(),'Shipping Weight')]/parent::tr/td/text()",
     "//th[contains(text(),'Package Dimensions')]/parent::tr/td//text()",
     "//th[contains(text(),'Date First Available')]/parent::tr/td/text()"},
    // 2: bullet spans (the finish is read with the table-row expression)
    {"//li//*[contains(text(),'Item model number')]/parent::span/span[2]/text()",
     "//li//*[contains(text(),'Color')]/parent::span/span[2]/text()",
     "//li//*[contains(text(),'Material')]/parent::span/span[2]/text()",
     "//th[contains(text(),'Finish')]/parent::tr/td//text()",
     "//li//*[contains(text(),'Product Dimensions')]/parent::span/span[2]/text()",
     "//li//*[contains(text(),'Item Weight')]/parent::span/span[2]/text()",
     "//li//*[contains(text(),'Item Package Quantity')]/parent::span/span[2]/text()",
     "//li//*[contains(text(),'Shipping Weight')]/parent::span/span[2]/text()",
     "//li//*[contains(text(),'Package Dimensions')]/parent::span/span[2]/text()",
     "//li//*[contains(text(),'Date ')]/parent::span/span[2]/text()"},
    // 3: bold labels
    {"//li/b[contains(text(),'Item model number')]/parent::li/text()",
     "//li/b[contains(text(),'Color')]/parent::li/text()",
     "//li/b[contains(text(),'Material')]/parent::li/text()",
     "//li/b[contains(text(),'Finish')]/parent::li/text()",
     "//li/b[contains(text(),'Product Dimensions')]/parent::li/text()",
     "//li/b[contains(text(),'Item Weight')]/parent::li/text()",
     "//li/b[contains(text(),'Item Package Quantity')]/parent::li/text()",
     "//li/b[contains(text(),'Shipping Weight')]/parent::li/text()",
     "//li/b[contains(text(),'Package Dimensions')]/parent::li/text()",
     "//li/b[contains(text(),'Date ')]/parent::li/text()"},
    // 4: feature spans
    {"//div[@id='detailBullets_feature_div']//span[contains(text(),'Item model number')]/following-sibling::span/text()",
     "//div[@id='detailBullets_feature_div']//span[contains(text(),'Color')]/following-sibling::span/text()",
     "//div[@id='detailBullets_feature_div']//span[contains(text(),'Material')]/following-sibling::span/text()",
     "//div[@id='detailBullets_feature_div']//span[contains(text(),'Finish')]/following-sibling::span/text()",
     "//div[@id='detailBullets_feature_div']//span[contains(text(),'Product Dimensions')]/following-sibling::span/"
     "text()",
     "//div[@id='detailBullets_feature_div']//span[contains(text(),'Item Weight')]/following-sibling::span/text()",
     "//div[@id='detailBullets_feature_div']//span[contains(text(),'Item Package Quantity')]/following-sibling::span/"
     "text()",
     "//div[@id='detailBullets_feature_div']//span[contains(text(),'Shipping Weight')]/following-sibling::span/text()",
     "//div[@id='detailBullets_feature_div']//span[contains(text(),'Package Dimensions')]/following-sibling::span/"
     "text()",
     "//div[@id='detailBullets_feature_div']//span[contains(text(),'Date ')]/following-sibling::span/text()"},
};

const char* const kRankTableRows = "//th[contains(text(),'Best Sellers Rank')]/parent::tr/td//text()";
const char* const kRankListItems =
    "//li//*[contains(text(),'Best Sellers Rank')]/parent::li/text()|//li//*[contains(text(), 'Best Sellers "
    "Rank')]/parent::li/a/text()|//li//*[contains(text(),'Best Sellers Rank')]/parent::li/ul//text()";
const char* const kRankFeatureSpans =
    "//div[@id='detailBullets_feature_div']//span[contains(text(),'Best Sellers Rank')]/parent::span//text()";

// The detail texts carry escaped line breaks as the two characters backslash and n.
QString detailText(const QString& text)
{
    QString t = text;
    t.remove(QStringLiteral("\\n"));
    return simplified(t);
}

void readDetail(const HtmlDocument& doc, const char* expression, QString& field)
{
    if (const auto text = firstNodeText(doc.eval(QString::fromLatin1(expression))))
        field = detailText(*text);
}

// Every node's detail text followed by one space, the whole simplified.
QString joinedRank(const HtmlDocument& doc, const char* expression)
{
    QString joined;
    for (const QString& text : allNodeTexts(doc.eval(QString::fromLatin1(expression))))
        joined += detailText(text) + QLatin1Char(' ');
    return simplified(joined);
}

void readDetails(const HtmlDocument& doc, AS_PRODUCT_ITEM& item)
{
    int layout = -1;
    for (int i = 0; i < 4 && layout < 0; ++i) {
        if (doc.eval(QString::fromLatin1(kLayoutContainers[i])).size() > 0)
            layout = i;
    }
    if (layout < 0)
        return;

    const DetailExpressions& e = kLayouts[layout];
    readDetail(doc, e.itemModelNumber, item.item_model_number);
    readDetail(doc, e.color, item.color);
    readDetail(doc, e.material, item.material);
    readDetail(doc, e.finish, item.surface);
    readDetail(doc, e.productDimensions, item.product_dimensions);
    readDetail(doc, e.itemWeight, item.item_weight);
    readDetail(doc, e.itemPackageQuantity, item.item_package_quantity);
    readDetail(doc, e.shippingWeight, item.shipping_weight);
    readDetail(doc, e.packageDimensions, item.package_dimensions);
    readDetail(doc, e.dateFirstAvailable, item.date_first_available);

    switch (layout) {
    case 0:
        item.bestsellers_rank = joinedRank(doc, kRankTableRows);
        break;
    case 1:
    case 2:
        readDetail(doc, kRankListItems, item.bestsellers_rank);
        break;
    default: {
        QString rank = joinedRank(doc, kRankFeatureSpans);
        rank.remove(QStringLiteral("Best Sellers Rank:"));
        item.bestsellers_rank = simplified(rank);
        break;
    }
    }
}

// A price text: decimal-comma storefronts are normalised first, then commas go and white space
// is simplified.
QString priceText(const QString& raw, const QString& site)
{
    return simplified(commasRemoved(normalizePriceText(raw, site)));
}

bool holdsDigit(const QString& text)
{
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return true;
    }
    return false;
}

// The last word of the fallback price; where the currency follows the number, the last word that
// holds a digit.
QString fallbackPriceWord(const QString& text, const QString& site)
{
    if (!usesDecimalComma(site))
        return lastSplitPart(text, QStringLiteral(" "));
    const QStringList words = split(text, QStringLiteral(" "));
    for (int i = words.size() - 1; i >= 0; --i) {
        if (holdsDigit(words.at(i)))
            return words.at(i);
    }
    return QString();
}

void readPrices(const HtmlDocument& doc, const ParseContext& ctx, AS_PRODUCT_ITEM& item)
{
    const QString& site = ctx.task.site;
    auto currencyFor = [&ctx](double price) { return price > 0 ? ctx.currency : QString(); };

    const XPathResult block = doc.eval(
        QStringLiteral("//span[@id='priceblock_ourprice']/text()|//span[@id='priceblock_saleprice']/text()"));
    if (block.exists()) {
        if (block.size() > 0) {
            if (const auto text = firstNodeText(block)) {
                extractPrice(priceText(*text, site), item.price);
                item.currency = currencyFor(item.price);
            }
        } else {
            const XPathResult apex =
                doc.eval(QStringLiteral("//span[contains(@class,'apexPriceToPay')]/span[1]/text()"));
            if (const auto text = firstNodeText(apex)) {
                extractPrice(fallbackPriceWord(priceText(*text, site), site), item.price);
                item.currency = currencyFor(item.price);
            }
        }
    }

    const XPathResult strike =
        doc.eval(QStringLiteral("//div[@id='corePrice_desktop']//span[@data-a-strike='true']/span[1]/text()"));
    if (const auto text = firstNodeText(strike)) {
        extractPrice(priceText(*text, site), item.list_price);
        item.currency = currencyFor(item.list_price);
    }
}

// Every node simplified and joined with ","; empty texts keep their place.
QString joinedVariants(const XPathResult& result)
{
    QStringList parts;
    for (const QString& text : allNodeTexts(result))
        parts << simplified(text);
    return parts.join(QLatin1Char(','));
}

QString featureBullets(const HtmlDocument& doc)
{
    QStringList bullets;
    for (const QString& text : allNodeTexts(doc.eval(QStringLiteral("//div[@id='feature-bullets']//ul//li/span/text()")))) {
        const QString bullet = simplified(text);
        if (!bullet.isEmpty())
            bullets << bullet;
    }
    return bullets.join(QLatin1Char(','));
}

// The A+ block's first text, with the page's literal escapes of a full-width ")" and of a right
// double quotation mark turned back into plain characters.
QString aplusText(const QString& text)
{
    QString t = text;
    t.remove(QStringLiteral("\\n"));
    t.remove(QLatin1Char(','));
    t.remove(QStringLiteral("View larger"));
    t.remove(QStringLiteral("Read more"));
    t.replace(QStringLiteral("\\xef"), QStringLiteral(")"));
    t.replace(QStringLiteral("\\xe2"), QStringLiteral("\""));
    t.remove(QStringLiteral("\\xbc"));
    t.remove(QStringLiteral("\\x80"));
    t.remove(QStringLiteral("\\x89"));
    t.remove(QStringLiteral("\\x9d"));
    return simplified(t);
}

QString descriptionText(const QString& text)
{
    QString t = text;
    t.remove(QStringLiteral("\\n"));
    t.remove(QStringLiteral("\\t"));
    t.remove(QLatin1Char('~'));
    return simplified(t);
}

QString productAsin(const QString& startUrl)
{
    return splitPart(startUrl, QStringLiteral("/dp/"), 1).left(10);
}

} // namespace

ListParse<AS_PRODUCT_ITEM> parseProduct(const QByteArray& page, const ParseContext& ctx)
{
    ListParse<AS_PRODUCT_ITEM> result;
    ensureLibxmlInitialised();
    const HtmlDocument doc(page);
    if (!doc.hasDocument()) {
        result.state = PageState::DocumentFailed;
        return result;
    }
    if (!doc.hasContext()) {
        result.state = PageState::ContextFailed;
        return result;
    }
    if (doc.isCaptcha()) {
        result.state = PageState::Captcha;
        return result;
    }

    AS_PRODUCT_ITEM item;
    item.task_id = ctx.taskId;
    item.request_id = ctx.requestId;
    item.asin = productAsin(ctx.task.start_url);

    if (const auto t = firstNodeText(doc.eval(QStringLiteral("//span[@id='productTitle']/text()"))))
        item.title = simplified(*t);
    if (const auto t = firstNodeText(doc.eval(QStringLiteral("//a[@id='bylineInfo']/text()"))))
        item.brand = simplified(*t);
    if (const auto t = firstNodeText(doc.eval(QStringLiteral("//span[@id='acrPopover']/@title"))))
        item.product_score = decimalNumberF(splitPart(simplified(*t), QStringLiteral(" "), 0));
    if (const auto t = firstNodeText(doc.eval(QStringLiteral("//span[@id='acrCustomerReviewText']/text()"))))
        item.reviews_count = unsignedNumber(splitPart(commasRemoved(simplified(*t)), QStringLiteral(" "), 0));
    if (const auto t = firstNodeText(doc.eval(QStringLiteral("//div[@id='ask_feature_div']/span[2]/a/span/text()"))))
        item.questions_count = unsignedNumber(splitPart(commasRemoved(simplified(*t)), QStringLiteral(" "), 0));

    readPrices(doc, ctx, item);

    const XPathResult colors = doc.eval(QStringLiteral("//div[@id='variation_color_name']/ul//li//img/@alt"));
    if (colors.size() > 0)
        item.colors = joinedVariants(colors);
    const XPathResult asins = doc.eval(QStringLiteral("//div[@id='variation_color_name']/ul//li/@data-defaultasin"));
    if (asins.size() > 0)
        item.asin_group = joinedVariants(asins);

    item.feature_bullets = featureBullets(doc);

    if (const auto t = firstNodeText(doc.eval(QStringLiteral("//div[@id='aplus']/div//div//text()"))))
        item.aplus_description = aplusText(*t);
    if (const auto t = firstNodeText(doc.eval(QStringLiteral("//div[@id='productDescription']//text()"))))
        item.product_description = descriptionText(*t);

    readDetails(doc, item);

    const QDateTime now = ctx.now.isValid() ? ctx.now : QDateTime::currentDateTime();
    item.status = 1;
    item.create_time = now;
    item.update_time = now;
    result.items.append(item);
    result.finished = true;
    return result;
}

} // namespace parsers

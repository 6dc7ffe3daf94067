#include "parsers/DeliveryLine.h"
#include "parsers/PageCurrency.h"
#include "parsers/PageReader.h"
#include "parsers/Parsers.h"
#include "parsers/ProductFields.h"
#include "parsers/Toolkit.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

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
     "//th[contains(text(),'Color')]/parent::tr/td//text()", "//th[contains(text(),'Material')]/parent::tr/td//text()",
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
     "//li/b[contains(text(),'Color')]/parent::li/text()", "//li/b[contains(text(),'Material')]/parent::li/text()",
     "//li/b[contains(text(),'Finish')]/parent::li/text()",
     "//li/b[contains(text(),'Product Dimensions')]/parent::li/text()",
     "//li/b[contains(text(),'Item Weight')]/parent::li/text()",
     "//li/b[contains(text(),'Item Package Quantity')]/parent::li/text()",
     "//li/b[contains(text(),'Shipping Weight')]/parent::li/text()",
     "//li/b[contains(text(),'Package Dimensions')]/parent::li/text()",
     "//li/b[contains(text(),'Date ')]/parent::li/text()"},
    // 4: feature spans
    {"//div[@id='detailBullets_feature_div']//span[contains(text(),'Item model "
     "number')]/following-sibling::span/text()",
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

// Labels tried, in order, when a detail's first expression yields nothing; each is read in the
// found layout's own shape (kLabelShapes). A label with a language is tried only on the
// storefronts whose pages are written in it (storefrontLanguage).
struct DetailFallback
{
    QString AS_PRODUCT_ITEM::*field;
    const char* language; // "" for every storefront
    const char* label;    // UTF-8
};

const DetailFallback kDetailFallbacks[] = {
    // 2023-2026 technical details of the UK and IN storefronts: "Colour"
    {&AS_PRODUCT_ITEM::color, "", "Colour"},
    // 2025 technical details: "Item package quantity" in lower case
    {&AS_PRODUCT_ITEM::item_package_quantity, "", "Item package quantity"},
    // 2025-2026 Spanish detail list (ES, MX)
    {&AS_PRODUCT_ITEM::item_model_number, "es", "N\xc3\xbamero de modelo del producto"},
    {&AS_PRODUCT_ITEM::product_dimensions, "es", "Dimensiones del producto"},
    // "Producto en Amazon.es desde", "Producto en Amazon.com.mx desde"
    {&AS_PRODUCT_ITEM::date_first_available, "es", "Producto en Amazon"},
};

// Per layout, the expression a fallback label is read with ("%1" is the label).
const char* const kLabelShapes[4] = {
    "//th[contains(text(),'%1')]/parent::tr/td//text()",
    "//li//*[contains(text(),'%1')]/parent::span/span[2]/text()",
    "//li/b[contains(text(),'%1')]/parent::li/text()",
    "//div[@id='detailBullets_feature_div']//span[contains(text(),'%1')]/following-sibling::span/text()",
};

// Layout 4: when the detail list holds no rank, the 2023-2026 rank line beside it inside its
// wrapper, in the storefront's language; the label and its colon are removed from the text.
const char* const kRankWrapperShape =
    "//div[@id='detailBulletsWrapper_feature_div']//span[contains(text(),'%1')]/parent::span//text()";
const DetailFallback kRankFallbacks[] = {
    {&AS_PRODUCT_ITEM::bestsellers_rank, "", "Best Sellers Rank"},
    {&AS_PRODUCT_ITEM::bestsellers_rank, "es", "Clasificaci\xc3\xb3n en los m\xc3\xa1s vendidos de Amazon"},
};

// The rank's label in every storefront language of the pages read so far, each read in the found
// layout's own shape when the English label finds nothing, and only on the storefronts whose pages
// are written in its language ("" for every storefront). Labels end before any apostrophe
// ("Classement des meilleures ventes d'Amazon"), so that they sit inside a quoted literal.
struct RankLabel
{
    const char* sites; // storefront codes separated by spaces, "" for every storefront
    const char* label; // UTF-8
};
const RankLabel kRankLabels[] = {
    {"", "Best Sellers Rank"},
    {"", "Bestsellers Rank"},  // GB, DE shown in English
    {"DE", "Bestseller-Rang"}, // "Amazon Bestseller-Rang"
    {"ES MX", "Clasificaci\xc3\xb3n en los m\xc3\xa1s vendidos"},
    {"BR", "Ranking dos mais vendidos"},
    {"ES BR", "Classifica\xc3\xa7\xc3\xa3o dos produtos mais vendidos"}, // ES shown in Portuguese
    {"FR BE", "Classement des meilleures ventes"},
    {"IT", "Posizione nella classifica Bestseller"},
    {"NL BE", "Plaats in bestsellerlijst"},
    {"JP", "\xe5\xa3\xb2\xe3\x82\x8c\xe7\xad\x8b\xe3\x83\xa9\xe3\x83\xb3\xe3\x82\xad\xe3\x83\xb3\xe3\x82\xb0"},
};

bool rankLabelApplies(const RankLabel& label, const QString& site)
{
    return !*label.sites || QString::fromLatin1(label.sites).split(QLatin1Char(' ')).contains(site);
}

// Per layout, the nodes of a rank labelled "%1": the cell beside a row's label, every text of a
// bullet holding the label, every text of the feature span (or of its 2023-2026 wrapper) holding it.
const char* const kRankShapes[4] = {
    "//th[contains(text(),'%1')]/parent::tr/td//text()",
    "//li//*[contains(text(),'%1')]/parent::li//text()[not(parent::style)][not(parent::script)]",
    "//li/b[contains(text(),'%1')]/parent::li//text()[not(parent::style)][not(parent::script)]",
    // one expression over two lines (the parentheses say so to the compiler)
    ("//div[@id='detailBullets_feature_div']//span[contains(text(),'%1')]/parent::span//text()|"
     "//div[@id='detailBulletsWrapper_feature_div']//span[contains(text(),'%1')]/parent::span//text()"),
};

// 2014-2020 pages: the rank in its own row or bullet with the id "SalesRank", outside any layout;
// the bullet's bold label and the style sheet inside it are no part of the rank.
const char* const kSalesRankNodes =
    "//tr[@id='SalesRank']/td[@class='value']//text()[not(parent::style)][not(parent::script)]|"
    "//li[@id='SalesRank']//text()[not(parent::style)][not(parent::script)]"
    "[not(parent::b/parent::li[@id='SalesRank'])]";

// 2025 pages of the storefront's own devices have none of the four layouts, only a table of
// technical details (a bold label in one cell, the value in the next), in the storefront's language.
const char* const kDeviceTable = "//div[@id='tech']//table";
const char* const kDeviceLabelShape =
    "//div[@id='tech']//strong[contains(text(),'%1')]/ancestor::td[1]/following-sibling::td[1]";
const DetailFallback kDeviceLabels[] = {
    {&AS_PRODUCT_ITEM::product_dimensions, "pt", "Tamanho"},
    {&AS_PRODUCT_ITEM::item_weight, "pt", "Peso"},
};

// The language a storefront's pages are written in, for the labels above.
QString storefrontLanguage(const QString& site)
{
    if (site == QLatin1String("ES") || site == QLatin1String("MX"))
        return QStringLiteral("es");
    if (site == QLatin1String("BR"))
        return QStringLiteral("pt");
    return QString();
}

bool labelApplies(const DetailFallback& fallback, const QString& language)
{
    return !*fallback.language || language == QLatin1String(fallback.language);
}

// The detail texts carry escaped line breaks as the two characters backslash and n.
QString detailText(const QString& text)
{
    QString t = text;
    t.remove(QStringLiteral("\\n"));
    return simplified(t);
}

void readDetail(const PageReader& reader, const char* expression, QString& field)
{
    if (const auto text = reader.first(QString::fromLatin1(expression)))
        field = detailText(*text);
}

// Every node's detail text followed by one space, the whole simplified.
QString joinedRank(const PageReader& reader, const char* expression)
{
    QString joined;
    for (const QString& text : allNodeTexts(reader.eval(QString::fromLatin1(expression))))
        joined += detailText(text) + QLatin1Char(' ');
    return simplified(joined);
}

// A detail's fallback labels, read in the layout's shape, until one gives a text.
void readDetailFallbacks(const PageReader& reader, int layout, const QString& language, AS_PRODUCT_ITEM& item)
{
    for (const DetailFallback& fallback : kDetailFallbacks) {
        QString& field = item.*fallback.field;
        if (!field.isEmpty() || !labelApplies(fallback, language))
            continue;
        const QString expression = QString::fromLatin1(kLabelShapes[layout]).arg(QString::fromUtf8(fallback.label));
        if (const auto text = reader.first(expression))
            field = detailText(*text);
    }
}

// Layout 4's rank from the wrapper around the detail list, without its label.
QString wrapperRank(const PageReader& reader, const QString& language)
{
    for (const DetailFallback& fallback : kRankFallbacks) {
        if (!labelApplies(fallback, language))
            continue;
        const QString label = QString::fromUtf8(fallback.label);
        QString joined;
        for (const QString& text : allNodeTexts(reader.eval(QString::fromLatin1(kRankWrapperShape).arg(label))))
            joined += detailText(text) + QLatin1Char(' ');
        joined.remove(label + QLatin1Char(':'));
        joined = simplified(joined);
        if (!joined.isEmpty())
            return joined;
    }
    return QString();
}

// Every node's detail text joined, with a leading label and its colon removed ("Amazon Best Sellers
// Rank:", "Classement des meilleures ventes d'Amazon :").
QString rankWithoutLabel(const QStringList& texts, const QString& label)
{
    QString joined;
    for (const QString& text : texts)
        joined += detailText(text) + QLatin1Char(' ');
    joined = simplified(joined);
    const int at = label.isEmpty() ? -1 : joined.indexOf(label);
    if (at >= 0 && at < 16) {
        const int colon = joined.indexOf(QLatin1Char(':'), at + label.size());
        joined = joined.mid(colon >= 0 && colon <= at + label.size() + 12 ? colon + 1 : at + label.size());
    }
    return simplified(joined);
}

// The rank when the layout's own expression found none: the label in each storefront language in
// the layout's shape, then the older "SalesRank" row or bullet.
QString fallbackRank(const PageReader& reader, int layout, const QString& site)
{
    if (layout >= 0) {
        for (const RankLabel& label : kRankLabels) {
            if (!rankLabelApplies(label, site))
                continue;
            const QString text = QString::fromUtf8(label.label);
            const QStringList nodes = reader.all(QString::fromLatin1(kRankShapes[layout]).arg(text));
            if (nodes.isEmpty())
                continue;
            const QString rank = rankWithoutLabel(nodes, text);
            if (!rank.isEmpty())
                return rank;
        }
    }
    return rankWithoutLabel(allNodeTexts(reader.eval(QString::fromLatin1(kSalesRankNodes))), QString());
}

// The device table's details, each the whole text of the cell beside its label.
void readDeviceDetails(const PageReader& reader, const QString& language, AS_PRODUCT_ITEM& item)
{
    if (reader.eval(QString::fromLatin1(kDeviceTable)).size() == 0)
        return;
    for (const DetailFallback& label : kDeviceLabels) {
        QString& field = item.*label.field;
        if (!field.isEmpty() || !labelApplies(label, language))
            continue;
        const QString expression = QString::fromLatin1(kDeviceLabelShape).arg(QString::fromUtf8(label.label));
        if (const auto text = reader.first(expression))
            field = detailText(*text);
    }
}

void readDetails(const PageReader& reader, const ParseContext& ctx, AS_PRODUCT_ITEM& item)
{
    int layout = -1;
    for (int i = 0; i < 4 && layout < 0; ++i) {
        if (reader.eval(QString::fromLatin1(kLayoutContainers[i])).size() > 0)
            layout = i;
    }
    if (layout < 0) {
        if (ctx.fallbacks) {
            readDeviceDetails(reader, storefrontLanguage(ctx.task.site), item);
            item.bestsellers_rank = fallbackRank(reader, layout, ctx.task.site);
        }
        return;
    }

    const DetailExpressions& e = kLayouts[layout];
    readDetail(reader, e.itemModelNumber, item.item_model_number);
    readDetail(reader, e.color, item.color);
    readDetail(reader, e.material, item.material);
    readDetail(reader, e.finish, item.surface);
    readDetail(reader, e.productDimensions, item.product_dimensions);
    readDetail(reader, e.itemWeight, item.item_weight);
    readDetail(reader, e.itemPackageQuantity, item.item_package_quantity);
    readDetail(reader, e.shippingWeight, item.shipping_weight);
    readDetail(reader, e.packageDimensions, item.package_dimensions);
    readDetail(reader, e.dateFirstAvailable, item.date_first_available);

    switch (layout) {
    case 0:
        item.bestsellers_rank = joinedRank(reader, kRankTableRows);
        break;
    case 1:
    case 2:
        readDetail(reader, kRankListItems, item.bestsellers_rank);
        break;
    default: {
        QString rank = joinedRank(reader, kRankFeatureSpans);
        rank.remove(QStringLiteral("Best Sellers Rank:"));
        item.bestsellers_rank = simplified(rank);
        break;
    }
    }

    if (!ctx.fallbacks)
        return;
    const QString language = storefrontLanguage(ctx.task.site);
    readDetailFallbacks(reader, layout, language, item);
    if (layout == 3 && item.bestsellers_rank.isEmpty())
        item.bestsellers_rank = wrapperRank(reader, language);
    if (item.bestsellers_rank.isEmpty())
        item.bestsellers_rank = fallbackRank(reader, layout, ctx.task.site);
}

// A price text: decimal-comma storefronts are normalised first (a price in another currency is
// read with the separators the page wrote), then commas go and white space is simplified.
QString priceText(const QString& raw, const QString& site, const QString& foreign)
{
    return simplified(commasRemoved(priceTextIn(raw, site, foreign)));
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

// Tried in order when the price block and the price to pay give no price text.
const char* const kPriceFallbacks[] = {
    // 2024-2026 core price block: priceToPay, its offscreen copy ("$16.85")
    ("//div[@id='corePriceDisplay_desktop_feature_div']//span[contains(@class,'priceToPay')]/"
     "span[@class='a-offscreen']/"
     "text()"),
    // 2025-2026 core price block with a blank offscreen copy: the visible parts ("$", "16", ".", "85")
    "//div[@id='corePriceDisplay_desktop_feature_div']//span[contains(@class,'priceToPay')]/span[@aria-hidden='true']",
    // 2025-2026 apex price block without the core block: the visible parts of its priceToPay
    "//div[@id='apex_desktop']//span[contains(@class,'priceToPay')]/span[@aria-hidden='true']",
};

// Tried in order when the strike-through price gives no text: the struck "List Price", "Typical
// price", "M.R.P.", "De:" or "Precio recomendado" beside the price, never the Subscribe & Save
// "One-Time Price" (the one-time purchase price, struck beside the subscription price) nor the
// "New Condition Price" of a used or renewed offer (the price of the product new, no list price).
const char* const kListPriceFallbacks[] = {
    // 2024-2026 core price block
    "//div[@id='corePriceDisplay_desktop_feature_div']//span[contains(@class,'basisPrice')][not(contains(text(),"
    "'One-Time Price'))][not(contains(text(),'New Condition Price'))]//span[contains(@class,'a-text-price')]/"
    "span[@class='a-offscreen']/text()",
    // 2025-2026 apex price block without the core block
    "//div[@id='apex_desktop']//span[contains(@class,'basisPrice')][not(contains(text(),'One-Time Price'))]"
    "[not(contains(text(),'New Condition Price'))]//span[contains(@class,'a-text-price')]/span[@class='a-offscreen']/"
    "text()",
};

// The first fallback whose text holds a price, stored in `price` with the currency the page
// prints beside it in `foreign` ("" for the storefront's); false when none does.
template <size_t N>
bool readPriceFallbacks(const PageReader& reader, const char* const (&expressions)[N], const QString& site,
                        double& price, QString& foreign)
{
    for (const char* expression : expressions) {
        const auto text = reader.first(QString::fromLatin1(expression));
        if (!text)
            continue;
        const QString code = foreignCurrency(*text, site);
        if (extractPrice(priceText(*text, site, code), price)) {
            foreign = code;
            return true;
        }
    }
    return false;
}

bool blank(const std::optional<QString>& text)
{
    return !text || simplified(*text).isEmpty();
}

void readPrices(const PageReader& reader, const ParseContext& ctx, AS_PRODUCT_ITEM& item)
{
    const QString& site = ctx.task.site;
    // The currency of the text a price was read from: the page's where it prints another one.
    QString foreign;
    auto currencyFor = [&ctx, &foreign](double price) { return price > 0 ? rowCurrency(foreign, ctx) : QString(); };

    const XPathResult block = reader.eval(
        QStringLiteral("//span[@id='priceblock_ourprice']/text()|//span[@id='priceblock_saleprice']/text()"));
    const std::optional<QString> blockText = firstNodeText(block);
    std::optional<QString> apex;
    if (blockText) {
        foreign = foreignCurrency(*blockText, site);
        extractPrice(priceText(*blockText, site, foreign), item.price);
        item.currency = currencyFor(item.price);
    } else if (block.exists()) {
        // Only a price block that came back without nodes falls back to the price to pay.
        apex = reader.first(QStringLiteral("//span[contains(@class,'apexPriceToPay')]/span[1]/text()"));
        if (apex) {
            foreign = foreignCurrency(*apex, site);
            extractPrice(fallbackPriceWord(priceText(*apex, site, foreign), site), item.price);
            item.currency = currencyFor(item.price);
        }
    }
    if (ctx.fallbacks && blank(blockText) && blank(apex) &&
        readPriceFallbacks(reader, kPriceFallbacks, site, item.price, foreign))
        item.currency = currencyFor(item.price);

    const XPathResult strike =
        reader.eval(QStringLiteral("//div[@id='corePrice_desktop']//span[@data-a-strike='true']/span[1]/text()"));
    const std::optional<QString> strikeText = firstNodeText(strike);
    if (strikeText) {
        foreign = foreignCurrency(*strikeText, site);
        extractPrice(priceText(*strikeText, site, foreign), item.list_price);
        item.currency = currencyFor(item.list_price);
    }
    if (ctx.fallbacks && blank(strikeText) &&
        readPriceFallbacks(reader, kListPriceFallbacks, site, item.list_price, foreign))
        item.currency = currencyFor(item.list_price);
}

// Every node simplified and joined with ","; empty texts keep their place.
QString joinedVariants(const XPathResult& result)
{
    QStringList parts;
    for (const QString& text : allNodeTexts(result))
        parts << simplified(text);
    return parts.join(QLatin1Char(','));
}

// Tried in order when the swatch list gives no colours (or no colour ASINs), each joined as the
// first expression's nodes are.
const char* const kColorFallbacks[] = {
    // 2024-2025 swatches nested deeper below the colour row
    "//div[@id='variation_color_name']//li//img/@alt",
    // 2025-2026 inline twister: the first image of each swatch (a second copy follows it)
    "//div[@id='inline-twister-row-color_name']//li[@data-asin]/descendant::img[1]/@alt",
};
const char* const kColorAsinFallbacks[] = {
    // 2024-2025 nested swatches: "MC_Assembly_1#B0752XJYNL", the ASIN after the last "#"
    "//div[@id='variation_color_name']//li/@data-defaultasin",
    // 2025-2026 inline twister: the ASIN on each swatch
    "//div[@id='inline-twister-row-color_name']//li[@data-asin]/@data-asin",
};

// A fallback's colour ASIN: what follows the last "#" of a swatch's value, or the whole value.
QString variantAsin(const QString& text)
{
    const QString t = simplified(text);
    return t.mid(t.lastIndexOf(QLatin1Char('#')) + 1);
}

void readVariantFallbacks(const PageReader& reader, AS_PRODUCT_ITEM& item)
{
    for (const char* expression : kColorFallbacks) {
        if (!item.colors.isEmpty())
            break;
        const XPathResult colors = reader.eval(QString::fromLatin1(expression));
        if (colors.size() > 0)
            item.colors = joinedVariants(colors);
    }
    for (const char* expression : kColorAsinFallbacks) {
        if (!item.asin_group.isEmpty())
            break;
        QStringList parts;
        for (const QString& text : allNodeTexts(reader.eval(QString::fromLatin1(expression))))
            parts << variantAsin(text);
        item.asin_group = parts.join(QLatin1Char(','));
    }
}

QString featureBullets(const PageReader& reader, const char* expression)
{
    QStringList bullets;
    for (const QString& text : allNodeTexts(reader.eval(QString::fromLatin1(expression)))) {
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

// Tried in order when the rating line's text gives no count (the first expression reads the first
// word of "12,345 ratings"; a count in brackets or written with a thousands dot reads as nothing).
const char* const kReviewsCountFallbacks[] = {
    // 2023-2026 rating line: the whole count in its aria-label ("79.937 Analises", "2,332 Reviews")
    "//span[@id='acrCustomerReviewText']/@aria-label",
    // 2025-2026 compact rating line: the count in brackets ("(2,332)"), or "92.284 avaliacoes"
    "//span[@id='acrCustomerReviewText']/text()",
};

// A fallback's count: the first word without brackets, thousands marks as the storefront writes them.
quint32 fallbackCount(const QString& text, const QString& site)
{
    QString word = splitPart(simplified(text), QStringLiteral(" "), 0);
    word.remove(QLatin1Char('('));
    word.remove(QLatin1Char(')'));
    const quint64 count = countNumber(word, site);
    return count > std::numeric_limits<quint32>::max() ? 0 : quint32(count);
}

quint32 fallbackReviewsCount(const PageReader& reader, const QString& site)
{
    for (const char* expression : kReviewsCountFallbacks) {
        if (const auto t = reader.first(QString::fromLatin1(expression))) {
            if (const quint32 count = fallbackCount(*t, site))
                return count;
        }
    }
    return 0;
}

// Tried in order when the description's first text node is blank.
const char* const kDescriptionFallbacks[] = {
    // 2021-2026 description: the text in paragraphs after blank lines and a colour/size line
    "//div[@id='productDescription']//p[normalize-space()]",
};

// A book has no product description but its own block: 2021-2026 its expander's content, before
// that the block's text; scripts, style sheets and the "Read more" links are no part of it. Every
// text is joined, as the reader sees the paragraphs one after the other.
const char* const kBookDescriptions[] = {
    "//div[@id='bookDescription_feature_div']//div[contains(@class,'a-expander-content')]//text()"
    "[normalize-space()][not(ancestor::script)][not(ancestor::style)]",
    "//div[@id='bookDescription_feature_div']//text()[normalize-space()][not(ancestor::script)]"
    "[not(ancestor::style)][not(ancestor::a)]",
};

QString bookDescription(const PageReader& reader)
{
    for (const char* expression : kBookDescriptions) {
        QString joined;
        for (const QString& text : allNodeTexts(reader.eval(QString::fromLatin1(expression))))
            joined += text + QLatin1Char(' ');
        joined = descriptionText(joined);
        if (!joined.isEmpty())
            return joined;
    }
    return QString();
}

// 2021-2026 A+ content: the first text of its modules that is more than "Read more" or "View
// larger" (the A+ rule removes those), outside scripts, style sheets and links.
const char* const kAplusFallback =
    "//div[@id='aplus_feature_div']//div[contains(@class,'aplus-module')]//text()[normalize-space()]"
    "[not(parent::script)][not(parent::style)][not(ancestor::a)]";

QString fallbackAplus(const PageReader& reader)
{
    for (const QString& text : allNodeTexts(reader.eval(QString::fromLatin1(kAplusFallback)))) {
        const QString aplus = aplusText(text);
        if (!aplus.isEmpty())
            return aplus;
    }
    return QString();
}

QString productAsin(const QString& startUrl)
{
    return splitPart(startUrl, QStringLiteral("/dp/"), 1).left(10);
}

ListParse<AS_PRODUCT_ITEM> readProduct(const QByteArray& page, const ParseContext& ctx, bool literal)
{
    ListParse<AS_PRODUCT_ITEM> result;
    const HtmlDocument doc(page);
    result.state = doc.state();
    if (result.state != PageState::Ok)
        return result;
    const PageReader reader(doc, literal);

    AS_PRODUCT_ITEM item;
    item.task_id = ctx.taskId;
    item.request_id = ctx.requestId;
    item.asin = productAsin(ctx.task.start_url);

    if (const auto t = reader.first(QStringLiteral("//span[@id='productTitle']/text()")))
        item.title = simplified(*t);
    if (const auto t = reader.first(QStringLiteral("//a[@id='bylineInfo']/text()")))
        item.brand = simplified(*t);
    if (const auto t = reader.first(QStringLiteral("//span[@id='acrPopover']/@title")))
        item.product_score =
            decimalNumberF(normalizeScoreText(splitPart(simplified(*t), QStringLiteral(" "), 0), ctx.task.site));
    if (const auto t = reader.first(QStringLiteral("//span[@id='acrCustomerReviewText']/text()")))
        item.reviews_count = unsignedNumber(splitPart(commasRemoved(simplified(*t)), QStringLiteral(" "), 0));
    if (ctx.fallbacks && item.reviews_count == 0)
        item.reviews_count = fallbackReviewsCount(reader, ctx.task.site);
    if (const auto t = reader.first(QStringLiteral("//div[@id='ask_feature_div']/span[2]/a/span/text()")))
        item.questions_count = unsignedNumber(splitPart(commasRemoved(simplified(*t)), QStringLiteral(" "), 0));

    readPrices(reader, ctx, item);
    readAvailability(reader, ctx, item);
    readOffers(reader, ctx, item);
    readShownFields(reader, ctx, item);

    const XPathResult colors = reader.eval(QStringLiteral("//div[@id='variation_color_name']/ul//li//img/@alt"));
    if (colors.size() > 0)
        item.colors = joinedVariants(colors);
    const XPathResult asins = reader.eval(QStringLiteral("//div[@id='variation_color_name']/ul//li/@data-defaultasin"));
    if (asins.size() > 0)
        item.asin_group = joinedVariants(asins);
    if (ctx.fallbacks)
        readVariantFallbacks(reader, item);

    item.feature_bullets = featureBullets(reader, "//div[@id='feature-bullets']//ul//li/span/text()");
    if (ctx.fallbacks && item.feature_bullets.isEmpty()) {
        // 2025-2026 product facts: the "About this item" list
        item.feature_bullets = featureBullets(reader, "//div[@id='productFactsDesktopExpander']//ul//li/span/text()");
    }

    if (const auto t = reader.first(QStringLiteral("//div[@id='aplus']/div//div//text()")))
        item.aplus_description = aplusText(*t);
    if (ctx.fallbacks && item.aplus_description.isEmpty())
        item.aplus_description = fallbackAplus(reader);
    if (const auto t = reader.first(QStringLiteral("//div[@id='productDescription']//text()")))
        item.product_description = descriptionText(*t);
    if (ctx.fallbacks && item.product_description.isEmpty()) {
        for (const char* expression : kDescriptionFallbacks) {
            if (const auto t = reader.first(QString::fromLatin1(expression)))
                item.product_description = descriptionText(*t);
            if (!item.product_description.isEmpty())
                break;
        }
        if (item.product_description.isEmpty())
            item.product_description = bookDescription(reader);
    }

    readDetails(reader, ctx, item);

    const DeliveryLine delivery = deliveryLine(doc, ctx.task.site);
    item.delivery_place = delivery.text;
    result.delivery = delivery.text;
    result.deliveryAbroad = delivery.abroad;

    const QDateTime now = parseTime(ctx);
    stampRead(item, now);
    result.items.append(item);
    result.finished = true;
    return result;
}

} // namespace

ListParse<AS_PRODUCT_ITEM> parseProduct(const QByteArray& page, const ParseContext& ctx)
{
    return readProduct(page, ctx, false);
}

ListParse<AS_PRODUCT_ITEM> parseProductLiteral(const QByteArray& page, const ParseContext& ctx)
{
    return readProduct(page, ctx, true);
}

} // namespace parsers

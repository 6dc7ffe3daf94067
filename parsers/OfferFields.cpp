#include "parsers/PageCurrency.h"
#include "parsers/PageReader.h"
#include "parsers/ProductFields.h"
#include "parsers/Toolkit.h"

#include <QRegularExpression>

// The buy box's offer: who sells and ships it, its price, the other offers and the coupon.

namespace parsers {

namespace {

// A price as the page writes it, read with the storefront's number rules (or the rules of the
// currency it prints when that is another one); false when the text holds no price.
bool pagePrice(const QString& text, const QString& site, double& price)
{
    const QString foreign = foreignCurrency(text, site);
    double read = 0;
    if (!extractPrice(simplified(commasRemoved(priceTextIn(text, site, foreign))), read) || read <= 0)
        return false;
    price = read;
    return true;
}

std::optional<QString> firstOf(const PageReader& reader, const ParseContext& ctx, const char* expression,
                               std::initializer_list<const char*> fallbacks)
{
    auto text = reader.first(QLatin1String(expression));
    if (text && !simplified(*text).isEmpty())
        return simplified(*text);
    if (!ctx.fallbacks)
        return std::nullopt;
    for (const char* fallback : fallbacks) {
        text = reader.first(QLatin1String(fallback));
        if (text && !simplified(*text).isEmpty())
            return simplified(*text);
    }
    return std::nullopt;
}

// ---- seller and shipper ----

// 2023-2026 offer display: the seller's and the shipper's rows.
const char* const kSoldBy =
    "//div[@id='merchantInfoFeature_feature_div']//span[contains(@class,'offer-display-feature-text-message')]";
const char* const kShipsFrom =
    "//div[@id='fulfillerInfoFeature_feature_div']//span[contains(@class,'offer-display-feature-text-message')]";

// 2021-2023 tabular buy box: each row's label names it in the page's language, and the row's
// second cell holds the value.
const char* const kTabularShipLabels[] = {"Ships from",     "Dispatches from", "Enviado por", "Enviado de",
                                          "Envío desde",    "Versand",         "Expédié par", "Spedizione",
                                          "Verzonden door", "Skickas från",    "発送元"};
const char* const kTabularSoldLabels[] = {"Sold by",    "Vendido por",   "Verkäufer", "Verkauf durch", "Vendu par",
                                          "Venduto da", "Verkocht door", "Säljs av",  "Sprzedawca",    "販売元"};
const char* const kTabularValue =
    "(//div[@id='tabular-buybox']//div[@tabular-attribute-name=\"%s\"])[2]//span[normalize-space()]";

QString tabularValue(const PageReader& reader, const char* const* labels, int count)
{
    for (int i = 0; i < count; ++i) {
        const auto expression = fillTemplate(QLatin1String(kTabularValue), QString::fromUtf8(labels[i]));
        if (!expression)
            continue;
        if (const auto t = reader.first(*expression)) {
            if (!simplified(*t).isEmpty())
                return simplified(*t);
        }
    }
    return QString();
}

// 2019-2023 merchant line: one sentence names both ("Ships from and sold by Amazon.com.", "Verkauf
// und Versand durch Merc Enterprises.") or each ("Sold by uxcell and Fulfilled by Amazon.").
const char* const kMerchantLine =
    "//div[@id='merchant-info']//text()[normalize-space()][not(ancestor::script)][not(ancestor::style)]";

struct Seller
{
    QString soldBy;
    QString shipsFrom;
};

Seller merchantSentence(QString text)
{
    text = simplified(text);
    // the first sentence only: "Amazon.com. Gift-wrap available." keeps "Amazon.com"
    static const QRegularExpression sentenceEnd(QStringLiteral("\\s\\.(\\s|$)|\\.\\s+(?=\\S)"));
    const QRegularExpressionMatch end = sentenceEnd.match(text);
    if (end.hasMatch())
        text = text.left(end.capturedStart());
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    static const QRegularExpression both(
        QStringLiteral("(?:ships from and sold by|dispatched from and sold by|verkauf und versand durch|vendido y "
                       "enviado por|vendido e enviado por|expédié et vendu par|venduto e spedito da)\\s+(.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression each(
        QStringLiteral("(?:sold by|vendido por|verkauf durch|vendu par|venduto da)\\s+(.+?)\\s+(?:and|y|e|und|et)\\s+"
                       "(?:fulfilled|ships from|gestionado|enviado|versand|expédié|spedito)\\s+(?:by|por|durch|par|"
                       "da)?\\s*(.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    Seller seller;
    if (const QRegularExpressionMatch m = both.match(text); m.hasMatch()) {
        seller.soldBy = simplified(m.captured(1));
        seller.shipsFrom = seller.soldBy;
    } else if (const QRegularExpressionMatch m2 = each.match(text); m2.hasMatch()) {
        seller.soldBy = simplified(m2.captured(1));
        seller.shipsFrom = simplified(m2.captured(2));
    }
    return seller;
}

void readSeller(const PageReader& reader, const ParseContext& ctx, AS_PRODUCT_ITEM& item)
{
    if (const auto t = reader.first(QLatin1String(kSoldBy)))
        item.sold_by = simplified(*t);
    if (const auto t = reader.first(QLatin1String(kShipsFrom)))
        item.ships_from = simplified(*t);
    // The older layouts only where the offer display shows neither: a page's other lines may
    // speak of another offer (its used one), never to be mixed with the buy box's.
    if (!ctx.fallbacks || !item.sold_by.isEmpty() || !item.ships_from.isEmpty())
        return;
    item.sold_by = tabularValue(reader, kTabularSoldLabels, int(std::size(kTabularSoldLabels)));
    item.ships_from = tabularValue(reader, kTabularShipLabels, int(std::size(kTabularShipLabels)));
    if (item.sold_by.isEmpty() && item.ships_from.isEmpty()) {
        QString line;
        for (const QString& text : allNodeTexts(reader.eval(QLatin1String(kMerchantLine))))
            line += text + QLatin1Char(' ');
        const Seller seller = merchantSentence(line);
        item.sold_by = seller.soldBy;
        item.ships_from = seller.shipsFrom;
    }
}

// ---- prices of the offers ----

// 2019-2022 buy box price.
const char* const kBuyboxPrice = "//span[@id='price_inside_buybox']";
const std::initializer_list<const char*> kBuyboxPriceFallbacks = {
    // 2019-2021 buy box of a new offer beside others
    "//span[@id='newBuyBoxPrice']",
    // 2022-2026 desktop buy box: the first price it shows (its offscreen copy)
    "//div[@id='desktop_buybox']//span[contains(@class,'a-price')]//span[@class='a-offscreen']",
};

// "New (7) from $18.99": the other offers' link below the buy box, 2019-2026.
const char* const kOtherOffers =
    "//div[@id='olpLinkWidget_feature_div']//text()[normalize-space()][not(ancestor::script)][not(ancestor::style)]";
// 2019-2020 "Other Sellers on Amazon" box: its first line names them ("New (2) from $7.98").
const char* const kOtherOffersBox =
    "//div[@id='mbc']//text()[normalize-space()][not(ancestor::script)][not(ancestor::style)]";

// The count and the lowest price of "New (7) from $18.99", "Nuevos y de 2ª mano: 237 desde 151,88 €",
// "Comparar otras 3 opciones a partir de $2,361.73"; false when the text says neither.
bool offersLine(const QString& text, const QString& site, quint32& count, double& price)
{
    static const QRegularExpression inBrackets(QStringLiteral("\\((\\d[\\d.,]*)\\)"));
    static const QRegularExpression word(QStringLiteral("(?:^|\\s|:)(\\d+)(?=\\s)"));
    QRegularExpressionMatch m = inBrackets.match(text);
    if (!m.hasMatch())
        m = word.match(text);
    if (!m.hasMatch())
        return false;
    static const QRegularExpression priceText(QStringLiteral("\\S*\\d\\S*"));
    const QString rest = text.mid(m.capturedEnd());
    QRegularExpressionMatchIterator it = priceText.globalMatch(rest);
    double read = 0;
    while (it.hasNext() && !pagePrice(it.next().captured(0), site, read)) {
    }
    if (read <= 0)
        return false;
    count = unsignedNumber(QString(m.captured(1)).remove(QLatin1Char('.')).remove(QLatin1Char(',')));
    price = read;
    return true;
}

QString joinedTexts(const XPathResult& result, int limit)
{
    QString joined;
    const QStringList texts = allNodeTexts(result);
    for (int i = 0; i < texts.size() && i < limit; ++i)
        joined += simplified(texts.at(i)) + QLatin1Char(' ');
    return simplified(joined);
}

void readOfferPrices(const PageReader& reader, const ParseContext& ctx, AS_PRODUCT_ITEM& item)
{
    const QString& site = ctx.task.site;
    if (const auto t = firstOf(reader, ctx, kBuyboxPrice, kBuyboxPriceFallbacks))
        pagePrice(*t, site, item.buybox_price);
    // The link's first texts: its price comes before the delivery terms.
    constexpr int kLineTexts = 6;
    offersLine(joinedTexts(reader.eval(QLatin1String(kOtherOffers)), kLineTexts), site, item.other_offers_count,
               item.other_offers_price);
    if (ctx.fallbacks && item.other_offers_count == 0) {
        const XPathResult box = reader.eval(QLatin1String(kOtherOffersBox));
        // the box's heading and its first line, never the offers listed below it
        const QString line = joinedTexts(box, kLineTexts);
        if (!line.contains(QLatin1String("Add to Cart")))
            offersLine(line, site, item.other_offers_count, item.other_offers_price);
    }
}

// ---- coupon ----

// 2021-2026 coupon line of the buy box ("Save 10%: Coupon available when you select ...").
const char* const kCoupon = "//span[contains(@class,'couponLabelText')]";
const std::initializer_list<const char*> kCouponFallbacks = {
    // 2019-2022 coupon badge and label ("Save $5.00 with coupon")
    "//*[starts-with(@id,'couponText')]",
    "//label[starts-with(@id,'couponTextpctch')]",
};

// "Save 10%", "Save an extra 15 %": a percent; "Save $5.00", "5,00 € Rabatt": an amount.
void couponValue(const QString& text, const QString& site, AS_PRODUCT_ITEM& item)
{
    static const QRegularExpression percent(QStringLiteral("(\\d+(?:[.,]\\d+)?)\\s*%"));
    if (const QRegularExpressionMatch m = percent.match(text); m.hasMatch()) {
        item.coupon_kind = QStringLiteral("percent");
        item.coupon_value = decimalNumber(QString(m.captured(1)).replace(QLatin1Char(','), QLatin1Char('.')));
        return;
    }
    static const QRegularExpression amount(QStringLiteral("\\S*\\d\\S*"));
    QRegularExpressionMatchIterator it = amount.globalMatch(text);
    while (it.hasNext()) {
        double value = 0;
        if (pagePrice(it.next().captured(0), site, value)) {
            item.coupon_kind = QStringLiteral("amount");
            item.coupon_value = value;
            return;
        }
    }
}

void readCoupon(const PageReader& reader, const ParseContext& ctx, AS_PRODUCT_ITEM& item)
{
    if (const auto t = firstOf(reader, ctx, kCoupon, kCouponFallbacks)) {
        item.coupon_text = *t;
        couponValue(item.coupon_text, ctx.task.site, item);
    }
}

} // namespace

void readOffers(const PageReader& reader, const ParseContext& ctx, AS_PRODUCT_ITEM& item)
{
    readSeller(reader, ctx, item);
    readOfferPrices(reader, ctx, item);
    readCoupon(reader, ctx, item);
}

} // namespace parsers

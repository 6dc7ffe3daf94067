#include "parsers/PageReader.h"
#include "parsers/ProductFields.h"
#include "parsers/Toolkit.h"

#include <QRegularExpression>

// What a product page shows of its sales and reviews, and the variant it shows.

namespace parsers {

namespace {

// ---- bought in past month ----

// The words of the sales line, lower case, in the storefronts' languages.
const QStringList& boughtWords()
{
    static const QStringList words = {
        "bought in past month",
        "past month",
        "comprados",
        "compras no mês",
        "comprado",
        "letzten monat",
        "gekauft",
        "achetés",
        "acheté",
        "acquistat",
        "gekocht",
        "kupion",
        "köpt",
        "satın alın",
        "購入されました",
        "تم شراء",
        "اشترى",
    };
    return words;
}

// A count as the line writes it: "2K" 2000, "5 mil" 5000, "1万" 10000, "1.000" 1000, "1,5K" 1500.
quint32 scaledCount(const QString& number, const QString& unit)
{
    QString digits = number;
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}([.,\\s]\\d{3})+$"));
    if (grouped.match(digits).hasMatch())
        digits.remove(QRegularExpression(QStringLiteral("[.,\\s]")));
    else
        digits.replace(QLatin1Char(','), QLatin1Char('.'));
    double value = decimalNumber(digits);
    const QString u = unit.toLower();
    if (u == QLatin1String("k") || u == QLatin1String("mil") || u == QLatin1String("mille") ||
        u.startsWith(QLatin1String("tsd")) || u == QString::fromUtf8("千"))
        value *= 1000;
    else if (u == QString::fromUtf8("万"))
        value *= 10000;
    return value > 0 && value < 4e9 ? quint32(value + 0.5) : 0;
}

// ---- star histogram ----

// 2019-2026 histogram: a table of rows or a list of them, five stars first. The row's own share
// is the last percentage it shows (2025-2026 rows repeat the others' before their own).
const char* const kHistogram = "//table[@id='histogramTable']|//ul[@id='histogramTable']";
const char* const kHistogramRows = "./tbody/tr|./tr|./li";

quint32 rowPercent(const QString& row)
{
    static const QRegularExpression percent(QStringLiteral("(\\d{1,3})\\s*%"));
    quint32 value = 0;
    QRegularExpressionMatchIterator it = percent.globalMatch(row);
    while (it.hasNext())
        value = unsignedNumber(it.next().captured(1));
    return value <= 100 ? value : 0;
}

// The five shares of one histogram element; fewer or more rows than five give nothing.
QList<quint32> histogramShares(const HtmlDocument& doc, xmlNodePtr histogram)
{
    const XPathResult rows = doc.eval(histogram, QLatin1String(kHistogramRows));
    QList<quint32> read;
    for (int i = 0; i < rows.size(); ++i) {
        QString text;
        for (const QString& t : allNodeTexts(
                 doc.eval(rows.node(i), QStringLiteral(".//text()[not(ancestor::script)][not(ancestor::style)]"))))
            text += t + QLatin1Char(' ');
        if (text.contains(QLatin1Char('%')))
            read << rowPercent(text);
    }
    return read.size() == 5 ? read : QList<quint32>();
}

void readHistogram(const PageReader& reader, AS_PRODUCT_ITEM& item)
{
    // The first histogram with five rows: a 2019-2022 page nests its table in another of the same id.
    const XPathResult histograms = reader.eval(QLatin1String(kHistogram));
    quint32* const shares[] = {&item.star_5_pct, &item.star_4_pct, &item.star_3_pct, &item.star_2_pct,
                               &item.star_1_pct};
    for (int h = 0; h < histograms.size(); ++h) {
        const QList<quint32> read = histogramShares(reader.document(), histograms.node(h));
        if (read.isEmpty())
            continue;
        for (int i = 0; i < 5; ++i)
            *shares[i] = read.at(i);
        return;
    }
}

// ---- "Customers say" ----

// 2023-2025 review summary: its paragraph below the heading.
const char* const kCustomersSay = "//div[@id='product-summary']//p[normalize-space()]";
// 2025-2026 review summary of the new reviews block.
const char* const kCustomersSayFallback =
    "//div[@data-testid='overall-summary']//text()[normalize-space()][not(ancestor::script)][not(ancestor::style)]";

QString customersSay(const PageReader& reader, const ParseContext& ctx)
{
    if (const auto t = reader.first(QLatin1String(kCustomersSay)))
        if (!simplified(*t).isEmpty())
            return simplified(*t);
    if (!ctx.fallbacks)
        return QString();
    QString joined;
    for (const QString& text : allNodeTexts(reader.eval(QLatin1String(kCustomersSayFallback))))
        joined += text + QLatin1Char(' ');
    return simplified(joined);
}

// ---- the chosen variant ----

struct Dimension
{
    QString AS_PRODUCT_ITEM::*field;
    const char* classic;     // 2019-2024 twister: the chosen value beside the dimension's name
    const char* inlineNames; // 2024-2026 inline twister: the dimensions whose chosen value it is
};

const Dimension kDimensions[] = {
    {&AS_PRODUCT_ITEM::variant_size, "//div[@id='variation_size_name']//span[@class='selection']", "size_name"},
    {&AS_PRODUCT_ITEM::variant_color, "//div[@id='variation_color_name']//span[@class='selection']", "color_name"},
    // a pattern is the style of the products that have one
    {&AS_PRODUCT_ITEM::variant_style, "//div[@id='variation_style_name']//span[@class='selection']",
     "style_name pattern_name"},
};

// "Select Size", "Selecionar Tamanho": the prompt of a dimension not chosen yet, no value.
bool isPrompt(const QString& text)
{
    static const QRegularExpression prompt(QStringLiteral("^(select|selecionar|seleccionar|sélectionner|auswählen|"
                                                          "seleziona|selecteer|wybierz|välj|seç)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return prompt.match(text).hasMatch();
}

void readVariant(const PageReader& reader, const ParseContext& ctx, AS_PRODUCT_ITEM& item)
{
    for (const Dimension& dimension : kDimensions) {
        QString& value = item.*(dimension.field);
        if (const auto t = reader.first(QLatin1String(dimension.classic)))
            value = simplified(*t);
        if (!ctx.fallbacks || !value.isEmpty())
            continue;
        for (const QString& name : QString::fromLatin1(dimension.inlineNames).split(QLatin1Char(' '))) {
            const auto t =
                reader.first(QStringLiteral("//span[@id='inline-twister-expanded-dimension-text-%1']").arg(name));
            if (t && !isPrompt(simplified(*t)))
                value = simplified(*t);
            if (!value.isEmpty())
                break;
        }
    }
}

// 2023-2026 sales line below the title.
const char* const kBoughtLine = "//span[@id='social-proofing-faceout-title-tk_bought']";

} // namespace

quint32 boughtPastMonth(const QString& text)
{
    const QString lower = simplified(text).toLower();
    bool isLine = false;
    for (const QString& word : boughtWords())
        isLine = isLine || lower.contains(word);
    if (!isLine)
        return 0;
    // The count before its "+" or "点" ("2K+", "50点以上"), else after "more than" ("Mais de 5 mil").
    static const QRegularExpression before(
        QString::fromUtf8("(\\d[\\d.,]*)\\s*(k|mil|mille|tsd\\.?|万|千)?\\s*(?:\\+|点)"));
    static const QRegularExpression after(
        QString::fromUtf8("(?:more than|over|mais de|más de|plus de|über|oltre|meer dan|ponad|över|fazla|"
                          "أكثر من)\\s+(\\d[\\d.,]*)\\s*(k|mil|mille|tsd\\.?)?\\b"));
    QRegularExpressionMatch m = before.match(lower);
    if (!m.hasMatch())
        m = after.match(lower);
    return m.hasMatch() ? scaledCount(m.captured(1), m.captured(2)) : 0;
}

void readShownFields(const PageReader& reader, const ParseContext& ctx, AS_PRODUCT_ITEM& item)
{
    if (const auto t = reader.first(QLatin1String(kBoughtLine)))
        item.bought_past_month = boughtPastMonth(*t);
    readHistogram(reader, item);
    item.customers_say = customersSay(reader, ctx);
    readVariant(reader, ctx, item);
}

} // namespace parsers

#include "parsers/PageReader.h"
#include "parsers/ProductFields.h"
#include "parsers/Toolkit.h"
#include "records/ProductFields.h"

#include <QRegularExpression>

namespace parsers {

namespace {

// The buy box's availability line: its first message, 2019-2026.
const char* const kAvailability = "//div[@id='availability']/span[normalize-space()]";

// Tried in order when that finds nothing: the 2025-2026 line nested in the offers' link, the box
// of a product that cannot be bought ("Currently unavailable."), and the line's first text where
// it stands outside a span ("Usually dispatched within 2 to 3 days.").
const char* const kAvailabilityFallbacks[] = {
    "//div[@id='availability']//span[contains(@class,'primary-availability-message')][normalize-space()]",
    "//div[@id='outOfStock']//span[contains(@class,'a-text-bold')][normalize-space()]",
    "//div[@id='availability']//text()[normalize-space()][not(ancestor::script)][not(ancestor::style)]",
};

// The words of each state, lower case, in every language the storefronts write; a text is of the
// first state one of whose words it holds. A state's words never hold an earlier state's.
struct StateWords
{
    const char* state;
    QStringList words; // UTF-8 in the source
};

const QVector<StateWords>& stateWords()
{
    static const QVector<StateWords> table = {
        {records::availability::kPreOrder,
         {"pre-order", "preorder", "pre order", "will be released on", "vorbestell", "erscheint am", "précommande",
          "precommande", "preventa", "pré-venda", "pré-encomenda", "preordine", "ön sipariş", "przedsprzedaż",
          "förbeställ", "予約", "طلب مسبق"}},
        // "Temporarily out of stock" before "unavailable": the Italian, Polish and Turkish words of a
        // passing shortage hold the words of an unavailable product.
        {records::availability::kOutOfStock,
         {"out of stock", "nicht auf lager", "vorübergehend nicht", "agotado", "rupture de stock", "esgotado",
          "fora de estoque", "sem estoque", "momentaneamente non disponibile", "tijdelijk niet", "tillfälligt slut",
          "tymczasowo niedostępny", "geçici olarak", "stokta yok", "一時的に在庫切れ"}},
        {records::availability::kUnavailable,
         {"unavailable", "nicht verfügbar", "no disponible", "indisponible", "indisponível", "non disponibile",
          "niet beschikbaar", "niet leverbaar", "niedostępny", "inte tillgänglig", "mevcut değil", "在庫切れ",
          "お取り扱いできません", "غير متوفر"}},
        // "Only 3 left in stock": a word of scarcity beside a number.
        {records::availability::kFewLeft,
         {"left in stock", "only", "nur noch", "queda", "il ne reste", "restam", "apenas", "solo ", "nog maar",
          "slechts", "tylko", "endast", "bara ", "yalnızca", "sadece", "残り", "فقط"}},
        // In stock, or ready to ship within a few days (an offer that can be ordered now).
        {records::availability::kInStock,
         {"in stock",           "auf lager",     "en stock",          "em estoque",   "em stock",
          "disponible",         "disponibile",   "disponível",        "op voorraad",  "i lager",
          "w magazynie",        "stokta",        "在庫あり",          "متوفر",        "usually ships",
          "usually dispatched", "versandfertig", "available to ship", "ships within", "dispatched within"}},
    };
    return table;
}

bool holdsAny(const QString& text, const QStringList& words)
{
    for (const QString& word : words)
        if (text.contains(word))
            return true;
    return false;
}

} // namespace

QString availabilityState(const QString& text, quint32& fewLeft)
{
    fewLeft = 0;
    const QString lower = simplified(text).toLower();
    if (lower.isEmpty())
        return QString();
    static const QRegularExpression number(QStringLiteral("(\\d+)"));
    const QRegularExpressionMatch count = number.match(lower);
    for (const StateWords& state : stateWords()) {
        if (!holdsAny(lower, state.words))
            continue;
        const bool scarce = QLatin1String(state.state) == QLatin1String(records::availability::kFewLeft);
        if (scarce && !count.hasMatch())
            continue; // "only" without a number says nothing of the stock
        if (scarce)
            fewLeft = unsignedNumber(count.captured(1));
        return QLatin1String(state.state);
    }
    return QString();
}

void readAvailability(const PageReader& reader, const ParseContext& ctx, AS_PRODUCT_ITEM& item)
{
    if (const auto t = reader.first(QLatin1String(kAvailability)))
        item.availability = simplified(*t);
    for (const char* expression : kAvailabilityFallbacks) {
        if (!ctx.fallbacks || !item.availability.isEmpty())
            break;
        if (const auto t = reader.first(QLatin1String(expression)))
            item.availability = simplified(*t);
    }
    item.availability_state = availabilityState(item.availability, item.few_left_count);
}

} // namespace parsers

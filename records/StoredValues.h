#pragma once

// How a stored item value reads where its stored form is not the value a user reads: a price the
// page did not show, a list price kept in a text column, and lists joined into one text. The Data
// page shows prices this way and every export writes them this way; the stored form stays.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>

namespace records {

// `price` (every table of listed products), `list_price` and the two offers' prices (products).
inline bool isPriceColumn(const QString& column)
{
    return column == QLatin1String("price") || column == QLatin1String("list_price") ||
           column == QLatin1String("buybox_price") || column == QLatin1String("other_offers_price");
}

// Whether a value holds a number of its own (not a text that reads as one).
inline bool isNumber(const QVariant& value)
{
    switch (static_cast<QMetaType::Type>(value.userType())) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A stored price as a number, or a null value when the row holds none. A price the page does not
// show is stored as the record's 0 (`list_price` is a text column: "0.0", or "" in rows of the
// column's default), so a stored 0 reads as missing: an empty cell says "no price read", where 0
// would say "free". A text that is no number (written by something else) is kept as it is.
inline QVariant priceValue(const QVariant& stored)
{
    if (stored.isNull())
        return QVariant();
    double number = 0;
    if (isNumber(stored)) {
        number = stored.toDouble();
    } else {
        const QString text = stored.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        bool ok = false;
        number = text.toDouble(&ok); // the C locale: "12.5", "100.0", "1.0e+20" as SQLite writes them
        if (!ok)
            return stored;
    }
    if (!std::isfinite(number))
        return stored;
    return number == 0 ? QVariant() : QVariant(number);
}

// A stored price as the Data page shows it: empty when the row holds none, a number in its
// shortest form with "." ("12345.67", where a table view's default would round it to "12345.7").
inline QString priceText(const QVariant& stored)
{
    const QVariant price = priceValue(stored);
    if (price.userType() == QMetaType::Double)
        return QString::number(price.toDouble(), 'g', QLocale::FloatingPointShortest);
    return price.toString();
}

// The columns that hold a list joined into one text with ",".
enum class ListKind
{
    None,
    Bullets, // `feature_bullets`: texts of the page, none empty
    Texts,   // `colors`: texts of the page, an empty one keeps its place (beside `asin_group`)
    Codes,   // `asin_group`: ASINs, which hold no comma
};

inline ListKind listKindOf(const QString& column)
{
    if (column == QLatin1String("feature_bullets"))
        return ListKind::Bullets;
    if (column == QLatin1String("colors"))
        return ListKind::Texts;
    if (column == QLatin1String("asin_group"))
        return ListKind::Codes;
    return ListKind::None;
}

// The items of a stored list. Each item was simplified before the join, so it neither begins nor
// ends with a blank, while a comma inside a sentence is followed by one: a comma is where two
// items meet unless a blank follows it or it stands between two digits ("2,4 GHz", "10,000
// hours"). A comma without a blank inside one text still splits it; the stored form cannot tell.
inline QStringList listItems(const QString& stored, ListKind kind)
{
    QStringList items;
    if (stored.isEmpty() || kind == ListKind::None)
        return stored.isEmpty() ? items : QStringList{stored};
    if (kind == ListKind::Codes)
        return stored.split(QLatin1Char(','));
    int from = 0;
    for (int i = 0; i <= stored.size(); ++i) {
        if (i < stored.size()) {
            if (stored.at(i) != QLatin1Char(','))
                continue;
            const QChar after = i + 1 < stored.size() ? stored.at(i + 1) : QChar();
            if (after.isSpace() || (i > 0 && stored.at(i - 1).isDigit() && after.isDigit()))
                continue;
        }
        const QString item = stored.mid(from, i - from);
        if (kind != ListKind::Bullets || !item.isEmpty())
            items << item;
        from = i + 1;
    }
    return items;
}

} // namespace records

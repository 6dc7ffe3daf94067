#pragma once

// The currency a page prints beside its prices. A storefront shows its prices in the visitor's
// currency when asked to ("XOF 6,765" on .com, "TWD" on .co.jp), so a row carries the code the
// page prints, and the storefront's own code only where the page prints that currency or a
// symbol that stands for it there ("$" on .com).

#include "parsers/Parsers.h"

#include <QString>

namespace parsers {

// The ISO 4217 code of the currency a price text, or the symbol read beside a price, prints
// when that is not the storefront's own currency; "" when it is the storefront's, when the
// symbol stands for it on that storefront, or when the text prints no currency.
QString foreignCurrency(const QString& text, const QString& site);

// The ISO 4217 code of the currency a price text prints, the storefront's own included; "" when
// it prints none.
QString printedCurrency(const QString& text, const QString& site);

// The code a row stores beside its price: the page's foreign currency, else the storefront's.
QString rowCurrency(const QString& foreign, const ParseContext& ctx);

// A price text ready for the price rules. In the storefront's own currency it is
// normalizePriceText's; in a foreign one the number beside the currency mark alone, written with
// "." as its decimal point and no grouping, read from the separators the page wrote (the
// storefront's or the currency's: a mark followed by three digits groups thousands, by one or
// two it is the decimal point; "XOF 6,765" -> "6765", "USD 12,99" -> "12.99").
QString priceTextIn(const QString& text, const QString& site, const QString& foreign);

} // namespace parsers

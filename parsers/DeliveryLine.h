#pragma once

// The place a page delivers to, as its header shows it: "Deliver to Senegal", "Delivering to New
// York 10001", "Entrega en Murcia 30001". A storefront prices its pages for that place, in that
// place's currency when it lies abroad, so every row read from a page keeps the line beside its
// price.

#include "parsers/Toolkit.h"

#include <QString>

namespace parsers {

struct DeliveryLine
{
    // The line as the page shows it, its two parts joined ("Deliver to" and "Senegal"), without
    // the picker's own button text ("Update location"); "" when the page shows no place (a
    // "Hello, select your address" prompt, or no header).
    QString text;
    // The place lies outside the storefront's country: a country the page names (not the
    // storefront's own), where the page says it delivers to a country.
    bool abroad = false;
};

DeliveryLine deliveryLine(const HtmlDocument& doc, const QString& site);

} // namespace parsers

#pragma once

// The header's location picker, as a storefront page carries it: the popover the "Deliver to"
// line opens (`data-a-modal` of "glow-modal", on #nav-global-location-data-modal-action since
// 2021), whose request headers hold the session's CSRF token ("anti-csrftoken-a2z"), and the
// header form's "glow-validation-token". The picker's address change is asked with that token.

#include <QByteArray>
#include <QString>

namespace parsers {

struct LocationPicker
{
    bool found = false;   // the page has the picker's popover
    QString token;        // the popover's anti-csrftoken-a2z, else the glow-validation-token
    QString selections;   // the popover's own address (its "url"), as the page writes it
    QString pageType;     // its "pageType" ("Search", "Detail", ...), "" when it names none
    QString storeContext; // its "storeContext" ("NoStoreName", "kitchen", ...)
    QString deliveryLine; // the page's delivery line (parsers/DeliveryLine.h)
};

// The picker of a page of storefront `site` (bytes before the first NUL, as the parsers read them).
LocationPicker locationPicker(const QByteArray& page, const QString& site);

} // namespace parsers

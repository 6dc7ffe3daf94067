/*
 * Reads one page's markup into a LocationPicker by way of XPath lookups and the JSON held in a
 * popover attribute. Nothing here reports an error: whatever the page lacks stays at its default,
 * so callers check the fields they need.
 */
#include "parsers/LocationPicker.h"

#include "parsers/DeliveryLine.h"
#include "parsers/Toolkit.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace parsers {

namespace {

// Today's header names the picker's element; older ones leave it a bare span, found by its popover.
const QString kModalById = QStringLiteral("id('nav-global-location-data-modal-action')/@data-a-modal");
const QString kModalAnywhere = QStringLiteral("//span[contains(@data-a-modal, 'glow-modal')]/@data-a-modal");
const QString kValidationToken = QStringLiteral("id('glowValidationToken')/@value");

// A token goes out as a request header: anything but the base64-like text tokens are made of
// (a line break, say) is no token.
QString checkedToken(const QString& token)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9+/=;:._\\-]{1,1024}$"));
    return pattern.match(token).hasMatch() ? token : QString();
}

// No match and a blank attribute both come back as "", which is what lets callers chain fallbacks
// on isEmpty().
QString firstValue(const HtmlDocument& doc, const QString& expression)
{
    const XPathResult result = doc.eval(expression);
    return result.size() > 0 ? nodeText(result.node(0)).trimmed() : QString();
}

} // namespace

LocationPicker locationPicker(const QByteArray& page, const QString& site)
{
    LocationPicker picker;
    ensureLibxmlInitialised();
    const HtmlDocument doc(page);
    if (!doc.hasDocument() || !doc.hasContext())
        return picker;
    // Read ahead of the popover and independent of it, so a page without a picker can still give
    // its delivery line.
    picker.deliveryLine = deliveryLine(doc, site).text;

    QString modal = firstValue(doc, kModalById);
    if (modal.isEmpty())
        modal = firstValue(doc, kModalAnywhere);
    // Empty or malformed JSON gives an empty object, so the name test fails and `found` stays
    // false.
    const QJsonObject popover = QJsonDocument::fromJson(modal.toUtf8()).object();
    if (popover.value(QStringLiteral("name")).toString() == QLatin1String("glow-modal")) {
        picker.found = true;
        picker.token = popover.value(QStringLiteral("ajaxHeaders"))
                           .toObject()
                           .value(QStringLiteral("anti-csrftoken-a2z"))
                           .toString()
                           .trimmed();
        picker.selections = popover.value(QStringLiteral("url")).toString();
        // A url ending in "?pageType=Search&storeContext=kitchen" gives "Search" and "kitchen"; a
        // missing key gives "".
        const QUrlQuery query(QUrl(picker.selections).query());
        picker.pageType = query.queryItemValue(QStringLiteral("pageType"), QUrl::FullyDecoded);
        picker.storeContext = query.queryItemValue(QStringLiteral("storeContext"), QUrl::FullyDecoded);
    }
    picker.token = checkedToken(picker.token);
    // Also reached when there is no popover or its token was rejected, so `token` can be set while
    // `found` is false.
    if (picker.token.isEmpty())
        picker.token = checkedToken(firstValue(doc, kValidationToken));
    return picker;
}

} // namespace parsers

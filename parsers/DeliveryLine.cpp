#include "parsers/DeliveryLine.h"

#include "sites/Sites.h"

#include <QStringList>

namespace parsers {

namespace {

// The header's two lines and the kind of place the storefront chose ("COUNTRY", "IP2LOCATION",
// "DEFAULT_ADDRESS", ...; older pages do not say), found through the document's id table rather
// than a walk over a page of a few megabytes.
const QString kParts = QStringLiteral("id('glow-ingress-line1 glow-ingress-line2 glowDestinationType')");

// Today's header: the place on the first line, the picker's button on the second.
const QStringList kButtonTexts = {
    QStringLiteral("Update location"),
    QStringLiteral("Atualizar CEP"),
    QStringLiteral("Atualizar localização"),
    QStringLiteral("Actualizar ubicación"),
    QStringLiteral("場所を更新する"),
    QStringLiteral("Standort aktualisieren"),
    QStringLiteral("Aggiorna posizione"),
    QStringLiteral("Aggiorna la posizione"),
    QStringLiteral("Mettre à jour la position"),
    QStringLiteral("Mettre à jour l'emplacement"),
    QStringLiteral("Locatie bijwerken"),
    QStringLiteral("Zaktualizuj lokalizację"),
    QStringLiteral("Uppdatera plats"),
    QStringLiteral("Konumu güncelle"),
    QStringLiteral("تحديث الموقع"),
    QStringLiteral("更新位置"),
};

// A header that greets and asks for an address shows no place.
const QStringList kGreetings = {
    QStringLiteral("Hello"),   QStringLiteral("Hi"),      QStringLiteral("Hallo"), QStringLiteral("Hola"),
    QStringLiteral("Olá"),     QStringLiteral("Bonjour"), QStringLiteral("Ciao"),  QStringLiteral("Hej"),
    QStringLiteral("Merhaba"), QStringLiteral("Witaj"),   QStringLiteral("Cześć"), QStringLiteral("こんにちは"),
    QStringLiteral("您好"),    QStringLiteral("مرحبا"),
};

bool listed(const QStringList& texts, const QString& text)
{
    return texts.contains(text, Qt::CaseInsensitive);
}

// The text of a line: white space simplified, the invisible joiners the header ends with removed.
QString lineText(xmlNodePtr node)
{
    QString text = nodeText(node);
    text.remove(QChar(0x200C));
    text.remove(QChar(0x200B));
    return simplified(text);
}

QString attribute(xmlNodePtr node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    const QString text = value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
    xmlFree(value);
    return text;
}

bool holdsDigit(const QString& text)
{
    for (const QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

} // namespace

DeliveryLine deliveryLine(const HtmlDocument& doc, const QString& site)
{
    QString first;
    QString second;
    QString kind;
    const XPathResult parts = doc.eval(kParts);
    for (int i = 0; i < parts.size(); ++i) {
        xmlNodePtr node = parts.node(i);
        const QString name = attribute(node, "id");
        if (name == QLatin1String("glow-ingress-line1") && first.isEmpty())
            first = lineText(node);
        else if (name == QLatin1String("glow-ingress-line2") && second.isEmpty())
            second = lineText(node);
        else if (name == QLatin1String("glowDestinationType") && kind.isEmpty())
            kind = simplified(attribute(node, "value"));
    }

    DeliveryLine out;
    QString greeting = first;
    if (greeting.endsWith(QLatin1Char(',')))
        greeting.chop(1);
    if (first.isEmpty() && second.isEmpty())
        return out;
    if (listed(kGreetings, greeting))
        return out;
    const bool button = listed(kButtonTexts, second);
    out.text = button ? first : simplified(first + QLatin1Char(' ') + second);
    const QString place = button ? first : second;
    if (!kind.isEmpty())
        out.abroad = kind.compare(QLatin1String("COUNTRY"), Qt::CaseInsensitive) == 0;
    else
        // Older headers do not say: a place with a postcode or a street is an address at home; a
        // bare name under a "Deliver to" is a country.
        out.abroad = !button && !place.isEmpty() && !holdsDigit(place) && !place.contains(QLatin1Char(','));
    const QString country = Sites::countryOf(site);
    if (out.abroad && !country.isEmpty() && place.contains(country, Qt::CaseInsensitive))
        out.abroad = false;
    return out;
}

} // namespace parsers

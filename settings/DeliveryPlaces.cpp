#include "settings/DeliveryPlaces.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

namespace deliveryplaces {

namespace {

struct Country
{
    QString english;
    QString native;
};

// Every country Qt knows, by its two-letter code, with its names (built once).
const QHash<QString, Country>& countries()
{
    static const QHash<QString, Country> table = [] {
        QHash<QString, Country> byCode;
        for (const QLocale& locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry)) {
            const QString code = locale.name().section(QLatin1Char('_'), 1, 1);
            if (code.size() != 2 || byCode.contains(code))
                continue;
            // Its own name in the language most spoken there ("Deutschland", not Sorbian's).
            const QLocale own(QLocale::AnyLanguage, locale.country());
            byCode.insert(code, {QLocale::countryToString(locale.country()), own.nativeCountryName()});
        }
        return byCode;
    }();
    return table;
}

// Letters, digits, spaces and hyphens, with at least one digit: the postcodes of every storefront.
const QRegularExpression& postcodePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(?=.*[0-9])[A-Za-z0-9][A-Za-z0-9 \\-]{1,10}$"));
    return pattern;
}

const QRegularExpression& storefrontPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z]{2,3}$"));
    return pattern;
}

} // namespace

QString countryCode(const QString& place)
{
    const QString trimmed = place.trimmed();
    if (trimmed.size() == 2 && countries().contains(trimmed.toUpper()))
        return trimmed.toUpper();
    for (auto it = countries().cbegin(); it != countries().cend(); ++it)
        if (it->english.compare(trimmed, Qt::CaseInsensitive) == 0)
            return it.key();
    return QString();
}

Kind kindOf(const QString& place)
{
    const QString trimmed = place.trimmed();
    if (postcodePattern().match(trimmed).hasMatch())
        return Kind::Postcode;
    return countryCode(trimmed).isEmpty() ? Kind::Invalid : Kind::Country;
}

QStringList countryNames(const QString& code)
{
    const Country country = countries().value(code.toUpper());
    QStringList names;
    for (const QString& name : {country.english, country.native})
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    return names;
}

QString text(const QVariantMap& places)
{
    QStringList lines;
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        lines << QStringLiteral("%1: %2").arg(it.key(), it.value().toString());
    return lines.join(QLatin1Char('\n'));
}

namespace {
bool acceptable(const QString& storefront, const QString& place, const QStringList& storefronts)
{
    if (!storefrontPattern().match(storefront).hasMatch())
        return false;
    if (!storefronts.isEmpty() && !storefronts.contains(storefront))
        return false;
    return kindOf(place) != Kind::Invalid;
}
} // namespace

bool parse(const QString& text, const QStringList& storefronts, QVariantMap& places, QString* badLine)
{
    QVariantMap read;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const int colon = line.indexOf(QLatin1Char(':'));
        const QString storefront = line.left(colon).trimmed().toUpper();
        const QString place = colon < 0 ? QString() : line.mid(colon + 1).simplified();
        if (colon > 0 && place.isEmpty() && storefrontPattern().match(storefront).hasMatch())
            continue; // "DE:" chooses no place for that storefront
        if (colon < 0 || !acceptable(storefront, place, storefronts)) {
            if (badLine)
                *badLine = line;
            return false;
        }
        read.insert(storefront, place);
    }
    places = read;
    return true;
}

bool isValid(const QVariantMap& places, const QStringList& storefronts)
{
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        if (!acceptable(it.key(), it.value().toString().simplified(), storefronts))
            return false;
    return true;
}

} // namespace deliveryplaces

#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The place each storefront is asked to deliver to: a ZIP code or postcode ("10001", "SW1A 1AA"),
// or a country (its two-letter code "DE", or its English name "Germany"). The setting is a map
// from storefront code to place; the settings page shows it one storefront a line ("DE: 10115").
namespace deliveryplaces {

enum class Kind
{
    Invalid,
    Postcode,
    Country,
};

// What a place names; a text that is neither a postcode nor a known country is Invalid.
Kind kindOf(const QString& place);
// The two-letter code of a country place ("DE" for "de" and for "Germany"); "" for any other.
QString countryCode(const QString& place);
// The names a page may give the country of `code`: in English and in its own language.
QStringList countryNames(const QString& code);

// The page's form: one "CODE: place" a line, codes in order.
QString text(const QVariantMap& places);
// The page's text read back. Empty lines are skipped; a storefront with an empty place is left
// out. `storefronts` are the codes a line may name (empty: any two or three letters). False, with
// the first line that is not one, when a line names no storefront or no usable place.
bool parse(const QString& text, const QStringList& storefronts, QVariantMap& places, QString* badLine = nullptr);
// The same check for a map read back from the store.
bool isValid(const QVariantMap& places, const QStringList& storefronts);

} // namespace deliveryplaces

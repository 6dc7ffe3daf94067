#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The twenty storefronts: index in listSites -> English country name, site code, currency (ISO 4217)
// and storefront origin (secure scheme and host, no trailing "/").
class Sites
{
public:
    Sites();

    int count() const { return m_codes.size(); }
    const QStringList& countryNames() const { return m_countryNames; }
    const QStringList& codes() const { return m_codes; }
    const QStringList& currencies() const { return m_currencies; }

    QString code(int index) const;           // "" outside the table
    QString currency(int index) const;       // "" outside the table
    QString currencyOf(const QString& code) const; // exact, case-sensitive lookup; "" when unknown
    // The same lookup without a table at hand (the parsers' currency rules use it).
    static QString storefrontCurrency(const QString& code);
    // The English country name of a site code; "" when unknown.
    static QString countryOf(const QString& code);
    QString origin(const QString& code) const;     // "" when unknown
    int indexOfCountry(const QString& countryName) const;

    // Points a storefront at another origin (tests use a loopback server).
    void setOrigin(const QString& code, const QString& origin);

    // ".jpg", ".png", ".svg", ".tif", ".gif", ".bmp", ".eps"
    static const QStringList& imageExtensions();
    // True when the last four characters are exactly one of the image extensions.
    static bool isImageUrl(const QString& url);
    // True when the text contains "/Best-Sellers" or "/bestsellers", in any case.
    static bool isBestsellerUrl(const QString& url);

private:
    QStringList m_countryNames;
    QStringList m_codes;
    QStringList m_currencies;
    QMap<QString, QString> m_origins;
};

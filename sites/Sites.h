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

    QString code(int index) const;                 // "" outside the table
    QString currency(int index) const;             // "" outside the table
    QString currencyOf(const QString& code) const; // exact, case-sensitive lookup; "" when unknown
    // The same lookup without a table at hand (the parsers' currency rules use it).
    static QString storefrontCurrency(const QString& code);
    // The English country name of a site code; "" when unknown.
    static QString countryOf(const QString& code);
    QString origin(const QString& code) const; // "" when unknown
    int indexOfCountry(const QString& countryName) const;

    // The storefront a URL is on: the index of the site whose origin (as set, or the storefront's
    // own) has the URL's host, its "www." or another subdomain of it, and its port when the origin
    // names one. `preferred` wins when it is one of them (every storefront may point at one test
    // origin). -1 when the URL is on none. A text without a scheme is read as "https://" + text.
    int indexOfUrl(const QString& url, int preferred = -1) const;
    // The URL's host as a person names it: without "www.", with the port when it has one
    // ("amazon.de", "127.0.0.1:8080"); "" when the text names no host.
    static QString hostOfUrl(const QString& url);

    // Points a storefront at another origin (tests use a loopback server).
    void setOrigin(const QString& code, const QString& origin);

    // ".jpg", ".png", ".svg", ".tif", ".gif", ".bmp", ".eps"
    static const QStringList& imageExtensions();
    // True when the last four characters are exactly one of the image extensions.
    static bool isImageUrl(const QString& url);
    // True when the text contains "/Best-Sellers" or "/bestsellers", in any case.
    static bool isBestsellerUrl(const QString& url);
    // A listing page the storefront serves only through the "Next page" control of the listing's
    // own page (a plain GET of its page number answers page 1 again): the page's URL with this
    // mark, for the page loader to open the listing and press "Next page" until the page shows.
    static QString pressNextUrl(const QString& url);
    static bool isPressNextUrl(const QString& url);

private:
    QStringList m_countryNames;
    QStringList m_codes;
    QStringList m_currencies;
    QMap<QString, QString> m_origins;
    QMap<QString, QString> m_ownOrigins; // the storefronts' own, whatever setOrigin points them at
};

#include "sites/Sites.h"

#include <QUrl>

namespace {
struct SiteRow
{
    const char* country;
    const char* code;
    const char* currency;
    const char* origin;
};

// The ISO 4217 code of the currency each storefront prices in; rows carry it next to their prices.
constexpr SiteRow kSites[] = {
    {"Australia", "AU", "AUD", "https://www.amazon.com.au"},
    {"Brazil", "BR", "BRL", "https://www.amazon.com.br"},
    {"Canada", "CA", "CAD", "https://www.amazon.ca"},
    {"China", "CN", "CNY", "https://www.amazon.cn"},
    {"France", "FR", "EUR", "https://www.amazon.fr"},
    {"Germany", "DE", "EUR", "https://www.amazon.de"},
    {"India", "IN", "INR", "https://www.amazon.in"},
    {"Italy", "IT", "EUR", "https://www.amazon.it"},
    {"Japan", "JP", "JPY", "https://www.amazon.co.jp"},
    {"Mexico", "MX", "MXN", "https://www.amazon.com.mx"},
    {"Netherlands", "NL", "EUR", "https://www.amazon.nl"},
    {"Poland", "PL", "PLN", "https://www.amazon.pl"},
    {"Saudi Arabia", "SA", "SAR", "https://www.amazon.sa"},
    {"Singapore", "SG", "SGD", "https://www.amazon.sg"},
    {"Spain", "ES", "EUR", "https://www.amazon.es"},
    {"Sweden", "SE", "SEK", "https://www.amazon.se"},
    {"Turkey", "TR", "TRY", "https://www.amazon.com.tr"},
    {"United Arab Emirates", "AE", "AED", "https://www.amazon.ae"},
    {"United Kingdom", "GB", "GBP", "https://www.amazon.co.uk"},
    {"United States", "US", "USD", "https://www.amazon.com"},
};
} // namespace

Sites::Sites()
{
    for (const SiteRow& row : kSites) {
        m_countryNames << QString::fromLatin1(row.country);
        m_codes << QString::fromLatin1(row.code);
        m_currencies << QString::fromLatin1(row.currency);
        m_origins.insert(QString::fromLatin1(row.code), QString::fromLatin1(row.origin));
        m_ownOrigins.insert(QString::fromLatin1(row.code), QString::fromLatin1(row.origin));
    }
}

QString Sites::code(int index) const
{
    return index >= 0 && index < m_codes.size() ? m_codes.at(index) : QString();
}

QString Sites::currency(int index) const
{
    return index >= 0 && index < m_currencies.size() ? m_currencies.at(index) : QString();
}

// "DE" sits at index 5 and gives "EUR". An unknown code makes indexOf return -1, which currency()
// turns into an empty string.
QString Sites::currencyOf(const QString& code) const
{
    return currency(m_codes.indexOf(code));
}

QString Sites::storefrontCurrency(const QString& code)
{
    for (const SiteRow& row : kSites)
        if (code == QLatin1String(row.code))
            return QString::fromLatin1(row.currency);
    return QString();
}

QString Sites::countryOf(const QString& code)
{
    for (const SiteRow& row : kSites)
        if (code == QLatin1String(row.code))
            return QString::fromLatin1(row.country);
    return QString();
}

QString Sites::origin(const QString& code) const
{
    return m_origins.value(code);
}

int Sites::indexOfCountry(const QString& countryName) const
{
    return m_countryNames.indexOf(countryName);
}

namespace {

QUrl parsedUrl(const QString& url)
{
    const QString text = url.trimmed();
    // A bestseller list may be typed without its scheme ("www.amazon.de/gp/bestsellers").
    if (!text.contains(QLatin1String("://")) && !text.startsWith(QLatin1Char('/')))
        return QUrl(QStringLiteral("https://") + text, QUrl::TolerantMode);
    return QUrl(text, QUrl::TolerantMode);
}

QString bareHost(const QUrl& url)
{
    QString host = url.host().toLower();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

// The URL is on the origin: the same host or a subdomain of it (without "www."), and the
// origin's port when it names one.
bool isOn(const QUrl& url, const QString& origin)
{
    const QUrl home(origin);
    const QString host = bareHost(home);
    const QString urlHost = bareHost(url);
    if (host.isEmpty() || urlHost.isEmpty())
        return false;
    if (urlHost != host && !urlHost.endsWith(QLatin1Char('.') + host))
        return false;
    return home.port() < 0 || url.port(url.scheme() == QLatin1String("http") ? 80 : 443) == home.port();
}

} // namespace

int Sites::indexOfUrl(const QString& url, int preferred) const
{
    const QUrl parsed = parsedUrl(url);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return -1;
    const QString preferredCode = code(preferred);
    if (!preferredCode.isEmpty() &&
        (isOn(parsed, m_origins.value(preferredCode)) || isOn(parsed, m_ownOrigins.value(preferredCode))))
        return preferred;
    for (int i = 0; i < m_codes.size(); ++i)
        if (isOn(parsed, m_origins.value(m_codes.at(i))))
            return i;
    for (int i = 0; i < m_codes.size(); ++i)
        if (isOn(parsed, m_ownOrigins.value(m_codes.at(i))))
            return i;
    return -1;
}

QString Sites::hostOfUrl(const QString& url)
{
    const QUrl parsed = parsedUrl(url);
    const QString host = bareHost(parsed);
    if (host.isEmpty())
        return host;
    return parsed.port() >= 0 ? QStringLiteral("%1:%2").arg(host).arg(parsed.port()) : host;
}

// Replaces the origin of a known code. An unknown code gains a map entry only, so origin() finds
// it while the lists and count() stay unchanged.
void Sites::setOrigin(const QString& code, const QString& origin)
{
    m_origins.insert(code, origin);
}

const QStringList& Sites::imageExtensions()
{
    // isImageUrl compares exactly four characters, so an entry of another length would never
    // match.
    static const QStringList extensions = {".jpg", ".png", ".svg", ".tif", ".gif", ".bmp", ".eps"};
    return extensions;
}

// Case counts here: "a.jpg" passes, "a.JPG" does not, and "a.jpeg" fails because its last four
// characters are "jpeg".
bool Sites::isImageUrl(const QString& url)
{
    return url.size() >= 4 && imageExtensions().contains(url.right(4));
}

bool Sites::isBestsellerUrl(const QString& url)
{
    return url.contains(QLatin1String("/Best-Sellers"), Qt::CaseInsensitive) ||
           url.contains(QLatin1String("/bestsellers"), Qt::CaseInsensitive);
}

namespace {
// A fragment is never sent: the storefront sees the listing's URL alone.
const QString kPressNextMark = QStringLiteral("#pressNext");
} // namespace

QString Sites::pressNextUrl(const QString& url)
{
    const int fragment = url.indexOf(QLatin1Char('#'));
    return (fragment < 0 ? url : url.left(fragment)) + kPressNextMark;
}

bool Sites::isPressNextUrl(const QString& url)
{
    return url.endsWith(kPressNextMark);
}

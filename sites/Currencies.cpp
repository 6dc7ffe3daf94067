#include "sites/Currencies.h"

#include "sites/Sites.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace currencies {

namespace {

// The ISO 4217 codes in use (funds and precious metals left out: no storefront prices in them).
const char* const kCodes =
    "AED AFN ALL AMD ANG AOA ARS AUD AWG AZN BAM BBD BDT BGN BHD BIF BMD BND BOB BRL BSD BTN BWP BYN BZD "
    "CAD CDF CHF CLP CNY COP CRC CUC CUP CVE CZK DJF DKK DOP DZD EGP ERN ETB EUR FJD FKP GBP GEL GHS GIP "
    "GMD GNF GTQ GYD HKD HNL HRK HTG HUF IDR ILS INR IQD IRR ISK JMD JOD JPY KES KGS KHR KMF KPW KRW KWD "
    "KYD KZT LAK LBP LKR LRD LSL LYD MAD MDL MGA MKD MMK MNT MOP MRU MUR MVR MWK MXN MYR MZN NAD NGN NIO "
    "NOK NPR NZD OMR PAB PEN PGK PHP PKR PLN PYG QAR RON RSD RUB RWF SAR SBD SCR SDG SEK SGD SHP SLE SLL "
    "SOS SRD SSP STN SVC SYP SZL THB TJS TMT TND TOP TRY TTD TWD TZS UAH UGX USD UYU UZS VES VND VUV WST "
    "XAF XCD XCG XOF XPF YER ZAR ZMW ZWG ZWL";

const char* const kNoMinorUnits = "BIF CLP DJF GNF ISK JPY KMF KRW PYG RWF UGX VND VUV XAF XOF XPF";
const char* const kThreeMinorUnits = "BHD IQD JOD KWD LYD OMR TND";

QSet<QString> codeSet(const char* codes)
{
    QSet<QString> set;
    for (const QString& code : QString::fromLatin1(codes).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        set.insert(code);
    return set;
}

const QSet<QString>& allCodes()
{
    static const QSet<QString> set = codeSet(kCodes);
    return set;
}

// A symbol and the currencies it is written for, the most common first.
struct Symbol
{
    const char* text; // UTF-8
    const char* codes;
};

const Symbol kSymbols[] = {
    {"$", "USD CAD AUD MXN SGD NZD HKD TWD"},
    {"US$", "USD"},
    {"U$S", "USD"},
    {"C$", "CAD"},
    {"CA$", "CAD"},
    {"CDN$", "CAD"},
    {"A$", "AUD"},
    {"AU$", "AUD"},
    {"MX$", "MXN"},
    {"S$", "SGD"},
    {"SG$", "SGD"},
    {"NZ$", "NZD"},
    {"HK$", "HKD"},
    {"NT$", "TWD"},
    {"R$", "BRL"},
    {"€", "EUR"},
    {"£", "GBP"},
    {"₹", "INR"},
    {"Rs", "INR"},
    {"Rs.", "INR"},
    {"¥", "JPY CNY"},
    {"￥", "JPY CNY"},
    {"円", "JPY"},
    {"元", "CNY"},
    {"JP¥", "JPY"},
    {"CN¥", "CNY"},
    {"RMB", "CNY"},
    {"zł", "PLN"},
    {"kr", "SEK NOK DKK ISK"},
    {"kr.", "DKK ISK"},
    {"₺", "TRY"},
    {"TL", "TRY"},
    {"د.إ", "AED"},
    {"ر.س", "SAR"},
    {"﷼", "SAR"},
    {"₩", "KRW"},
    {"₱", "PHP"},
    {"฿", "THB"},
    {"₫", "VND"},
    {"₦", "NGN"},
    {"₪", "ILS"},
    {"₽", "RUB"},
    {"₴", "UAH"},
    {"₸", "KZT"},
    {"Kč", "CZK"},
    {"Ft", "HUF"},
    {"lei", "RON"},
    {"RM", "MYR"},
    {"Rp", "IDR"},
    {"E£", "EGP"},
    {"CFA", "XOF XAF"},
    {"FCFA", "XAF XOF"},
};

const QHash<QString, QStringList>& symbolTable()
{
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> out;
        for (const Symbol& symbol : kSymbols)
            out.insert(QString::fromUtf8(symbol.text),
                       QString::fromLatin1(symbol.codes).split(QLatin1Char(' '), Qt::SkipEmptyParts));
        return out;
    }();
    return table;
}

} // namespace

bool isCode(const QString& text)
{
    return allCodes().contains(text);
}

QString codeOfMark(const QString& mark, const QString& siteCode)
{
    const QString text = mark.trimmed();
    if (isCode(text))
        return text;
    const auto it = symbolTable().constFind(text);
    if (it == symbolTable().constEnd())
        return QString();
    const QString own = Sites::storefrontCurrency(siteCode);
    if (it->contains(own))
        return own;
    // A shared symbol on no known storefront stands for nothing certain.
    return own.isEmpty() && it->size() > 1 ? QString() : it->first();
}

int minorUnits(const QString& code)
{
    static const QSet<QString> none = codeSet(kNoMinorUnits);
    static const QSet<QString> three = codeSet(kThreeMinorUnits);
    if (none.contains(code))
        return 0;
    return three.contains(code) ? 3 : 2;
}

} // namespace currencies

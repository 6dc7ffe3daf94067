#include "engine/StartUrl.h"

#include "records/Records.h"
#include "sites/Sites.h"

#include <QCoreApplication>
#include <QUrl>

namespace starturl {

namespace {
const char* const kEntryNames[Entry::Count] = {
    QT_TRANSLATE_NOOP("Engine", "Search"),  QT_TRANSLATE_NOOP("Engine", "Bestseller"),
    QT_TRANSLATE_NOOP("Engine", "Product"), QT_TRANSLATE_NOOP("Engine", "Advertisement"),
    QT_TRANSLATE_NOOP("Engine", "Reviews"), QT_TRANSLATE_NOOP("Engine", "Questions"),
    QT_TRANSLATE_NOOP("Engine", "Images"),
};

const char* const kPlaceholders[Entry::Count] = {
    QT_TRANSLATE_NOOP("Engine", "Input keywords or type a search URL"),
    QT_TRANSLATE_NOOP("Engine", "Input bestseller URL"),
    QT_TRANSLATE_NOOP("Engine", "Input ASIN or product URL"),
    QT_TRANSLATE_NOOP("Engine", "Input ASIN or product URL"),
    QT_TRANSLATE_NOOP("Engine", "Input ASIN or reviews URL"),
    QT_TRANSLATE_NOOP("Engine", "Input ASIN or questions URL"),
    QT_TRANSLATE_NOOP("Engine", "Input ASIN or product URL"),
};

const char* const kUnknownStorefront = QT_TRANSLATE_NOOP("Engine", "Unknown storefront! The URL is on %1.");
const char* const kOtherStorefront = QT_TRANSLATE_NOOP("Engine", "the URL is on %1: the task uses %2");

QString tr(const char* text)
{
    return QCoreApplication::translate("Engine", text);
}

Result accepted(const QString& url)
{
    Result result;
    result.url = url;
    return result;
}

Result rejected(const char* message)
{
    Result result;
    result.error = tr(message);
    return result;
}

bool has(const QString& input, const char* marker, Qt::CaseSensitivity cs)
{
    return input.contains(QLatin1String(marker), cs);
}

// Keywords as the value of the query's "k": the query's own delimiters are percent-encoded, since
// "&" and "=" would split the value into other parameters, "#" would end the query and "+" reads
// as a space. "%" is encoded too: the request's URL parsing (tolerant mode) keeps a "%" followed
// by two hex digits as an escape, so a typed "%20" would reach the server as a space. Everything
// else stays as typed; that parsing encodes spaces and the like when the page is fetched, and the
// stored URL stays readable.
QString keywordValue(const QString& keywords)
{
    QString value;
    value.reserve(keywords.size());
    for (const QChar c : keywords) {
        if (c == QLatin1Char('&') || c == QLatin1Char('=') || c == QLatin1Char('#') || c == QLatin1Char('+') ||
            c == QLatin1Char('%'))
            value += QString::fromLatin1(QUrl::toPercentEncoding(QString(c)));
        else
            value += c;
    }
    return value;
}
} // namespace

bool isAsin(const QString& input)
{
    if (input.size() != 10)
        return false;
    for (const QChar c : input) {
        const bool asciiLetterOrDigit = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                                        (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        if (!asciiLetterOrDigit)
            return false;
    }
    return true;
}

QStringList entryNames()
{
    QStringList names;
    for (const char* name : kEntryNames)
        names << tr(name);
    return names;
}

QString placeholder(int entry)
{
    if (entry < 0 || entry >= int(Entry::Count))
        return {};
    return tr(kPlaceholders[entry]);
}

namespace {

Result entryUrl(const Sites& sites, int siteIndex, int entry, const QString& input)
{
    if (siteIndex < 0 || siteIndex >= sites.count() || entry < 0 || entry >= int(Entry::Count) || input.isEmpty())
        return {};

    const QString origin = sites.origin(sites.code(siteIndex));
    const bool isUrl = has(input, "http", Qt::CaseInsensitive);
    // An ASIN goes into the path of the product, reviews or questions page: anything but ten letters
    // or digits would ask the storefront for another page ("/dp/hello world"), so it is refused.
    auto fill = [&](const char* tmpl) {
        if (!isAsin(input))
            return rejected(QT_TRANSLATE_NOOP("Engine", "Incorrect ASIN! An ASIN has 10 letters or digits."));
        return accepted(QString::fromLatin1(tmpl).arg(origin, input));
    };

    switch (entry) {
    case Entry::Search:
        if (!isUrl)
            return accepted(QStringLiteral("%1/s?k=%2&ref=nb_sb_noss").arg(origin, keywordValue(input)));
        return has(input, "/s?k=", Qt::CaseInsensitive)
                   ? accepted(input)
                   : rejected(QT_TRANSLATE_NOOP("Engine", "Incorrect Search URL!"));
    case Entry::Bestseller:
        // A bestseller list has no keyword form: the input is always taken as its URL.
        if (Sites::isBestsellerUrl(input))
            return accepted(input);
        return rejected(QT_TRANSLATE_NOOP("Engine", "Incorrect Bestseller URL!"));
    case Entry::Product:
    case Entry::Advertisement:
        if (!isUrl)
            return fill("%1/dp/%2");
        return has(input, "/dp/", Qt::CaseInsensitive)
                   ? accepted(input)
                   : rejected(QT_TRANSLATE_NOOP("Engine", "Incorrect Product URL!"));
    case Entry::Reviews:
        if (!isUrl)
            return fill("%1/product-reviews/%2/?ie=UTF8&reviewerType=all_reviews&sortBy=recent");
        return has(input, "reviews", Qt::CaseSensitive)
                   ? accepted(input)
                   : rejected(QT_TRANSLATE_NOOP("Engine", "Incorrect Reviews URL!"));
    case Entry::Questions:
        if (!isUrl)
            return fill("%1/ask/questions/asin/%2/1/?sort=SUBMIT_DATE&isAnswered=true");
        return has(input, "questions", Qt::CaseSensitive)
                   ? accepted(input)
                   : rejected(QT_TRANSLATE_NOOP("Engine", "Incorrect Questions URL!"));
    case Entry::Images:
        if (!isUrl)
            return fill("%1/dp/%2");
        if (Sites::isImageUrl(input) || has(input, "/dp/", Qt::CaseInsensitive))
            return accepted(input);
        return rejected(QT_TRANSLATE_NOOP("Engine", "Incorrect Product URL!"));
    default:
        return {};
    }
}

} // namespace

Result build(const Sites& sites, int siteIndex, int entry, const QString& input)
{
    Result result = entryUrl(sites, siteIndex, entry, input);
    if (result.url.isEmpty())
        return result;
    result.siteIndex = siteIndex;
    // A URL filled from a template is on the chosen site's origin; only a typed one can be elsewhere.
    const bool typedUrl = result.url == input;
    if (!typedUrl || (entry == Entry::Images && Sites::isImageUrl(input)))
        return result;
    const int onSite = sites.indexOfUrl(input, siteIndex);
    if (onSite < 0) {
        const QString host = Sites::hostOfUrl(input);
        if (host.isEmpty())
            return rejected(QT_TRANSLATE_NOOP("Engine", "Unknown storefront! The URL names no host."));
        Result refused;
        refused.error = tr(kUnknownStorefront).arg(host);
        return refused;
    }
    if (onSite != siteIndex) {
        result.siteIndex = onSite;
        result.siteNote =
            tr(kOtherStorefront)
                .arg(Sites::hostOfUrl(input),
                     QCoreApplication::translate("Widget", sites.countryNames().at(onSite).toUtf8().constData()));
    }
    return result;
}

} // namespace starturl

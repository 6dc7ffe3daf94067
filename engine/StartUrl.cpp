#include "engine/StartUrl.h"

#include "records/Records.h"
#include "sites/Sites.h"

#include <QCoreApplication>

namespace starturl {

namespace {
const char* const kEntryNames[Entry::Count] = {
    QT_TRANSLATE_NOOP("Engine", "Search"),       QT_TRANSLATE_NOOP("Engine", "Bestseller"),
    QT_TRANSLATE_NOOP("Engine", "Product"),      QT_TRANSLATE_NOOP("Engine", "Advertisement"),
    QT_TRANSLATE_NOOP("Engine", "Reviews"),      QT_TRANSLATE_NOOP("Engine", "Questions"),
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

QString tr(const char* text)
{
    return QCoreApplication::translate("Engine", text);
}

Result accepted(const QString& url)
{
    return {url, {}};
}

Result rejected(const char* message)
{
    return {{}, tr(message)};
}

bool has(const QString& input, const char* marker, Qt::CaseSensitivity cs)
{
    return input.contains(QLatin1String(marker), cs);
}
} // namespace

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

Result build(const Sites& sites, int siteIndex, int entry, const QString& input)
{
    if (siteIndex < 0 || siteIndex >= sites.count() || entry < 0 || entry >= int(Entry::Count) || input.isEmpty())
        return {};

    const QString origin = sites.origin(sites.code(siteIndex));
    const bool isUrl = has(input, "http", Qt::CaseInsensitive);
    auto fill = [&](const char* tmpl) { return accepted(QString::fromLatin1(tmpl).arg(origin, input)); };

    switch (entry) {
    case Entry::Search:
        if (!isUrl)
            return fill("%1/s?k=%2&ref=nb_sb_noss");
        return has(input, "/s?k=", Qt::CaseInsensitive) ? accepted(input)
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
        return has(input, "/dp/", Qt::CaseInsensitive) ? accepted(input)
                                                       : rejected(QT_TRANSLATE_NOOP("Engine", "Incorrect Product URL!"));
    case Entry::Reviews:
        if (!isUrl)
            return fill("%1/product-reviews/%2/?ie=UTF8&reviewerType=all_reviews&sortBy=recent");
        return has(input, "reviews", Qt::CaseSensitive) ? accepted(input)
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

} // namespace starturl

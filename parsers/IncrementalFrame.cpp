#include "parsers/IncrementalFrame.h"

namespace parsers {

QString previousPageUrl(const HtmlDocument& doc, const QString& origin)
{
    const auto link = firstNodeText(doc.eval(QStringLiteral("//ul[@class='a-pagination']/li[1]/a/@href")));
    // An empty link would send the crawl to the storefront's home page.
    if (!link || simplified(*link).isEmpty())
        return QString();
    return simplified(origin + *link);
}

quint64 jumpPage(quint64 total, quint64 stored)
{
    if (total <= stored || total - stored <= 10)
        return 0;
    return (total + 9) / 10 - stored / 10;
}

bool matchesMarker(const QStringList& fields, const QStringList& marker)
{
    bool anyEntry = false;
    for (const QString& entry : marker)
        anyEntry = anyEntry || !entry.isEmpty();
    if (!anyEntry)
        return false;
    for (int i = 0; i < fields.size(); ++i) {
        const QString expected = i < marker.size() ? marker.at(i) : QString();
        if (fields.at(i) != expected)
            return false;
    }
    return true;
}

} // namespace parsers

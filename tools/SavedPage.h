#pragma once

// What a crawl would have known about a saved page, read back from its file name and its bytes:
// the storefront (the name's prefix, "uk" for GB), the ASIN of a product, reviews or questions
// page, and the keywords of a search page. Saved pages are named <site>-<kind>-<year>-<words>.html.

#include <QByteArray>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace savedpage {

inline QString siteOf(const QString& fileName)
{
    const QString prefix = QFileInfo(fileName).fileName().section(QLatin1Char('-'), 0, 0).toUpper();
    return prefix == QLatin1String("UK") ? QStringLiteral("GB") : prefix;
}

// The words after the year, "us-search-2025-gaming-laptop.html" -> "gaming laptop".
inline QString keywordsOf(const QString& fileName)
{
    const QStringList parts = QFileInfo(fileName).completeBaseName().split(QLatin1Char('-'));
    return parts.mid(3).join(QLatin1Char(' '));
}

// An ASIN named in the file, else the page's canonical link, its ASIN field, or its first product
// or reviews link; "" when the page names none.
inline QString asinOf(const QByteArray& page, const QString& fileName)
{
    static const QRegularExpression inName(QStringLiteral("(?:^|-)([0-9][0-9X]{9}|B0[0-9A-Z]{8})(?:-|$)"));
    const QRegularExpressionMatch named = inName.match(QFileInfo(fileName).completeBaseName());
    if (named.hasMatch())
        return named.captured(1);
    static const QList<QRegularExpression> patterns = {
        QRegularExpression(QStringLiteral("<link rel=\"canonical\"[^>]*/(?:dp|product-reviews)/([0-9A-Z]{10})")),
        QRegularExpression(QStringLiteral("name=\"ASIN\" value=\"([0-9A-Z]{10})\"")),
        QRegularExpression(QStringLiteral("/(?:dp|product-reviews|asin)/([0-9A-Z]{10})[/?\"]"))};
    const QString text = QString::fromUtf8(page);
    for (const QRegularExpression& p : patterns) {
        const QRegularExpressionMatch m = p.match(text);
        if (m.hasMatch())
            return m.captured(1);
    }
    return {};
}

} // namespace savedpage

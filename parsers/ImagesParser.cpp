#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace parsers {

namespace {

// The image URL of one matched text: from the first "https" to before the closing quote, quotes
// removed; empty when there is no "https".
QString cutImageUrl(const QString& matched)
{
    const int start = matched.indexOf(QStringLiteral("https"));
    if (start < 0)
        return QString();
    QString url = matched.mid(start, matched.size() - 1 - start);
    url.remove(QLatin1Char('"'));
    return url;
}

bool isUsableUrl(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

QStringList parseImageLinks(const QByteArray& page)
{
    // The page ends at its first NUL byte.
    const int end = page.indexOf('\0');
    const QString text = QString::fromUtf8(page.constData(), end < 0 ? page.size() : end);
    if (text.isEmpty())
        return {};

    // The image data is written '{"hiRes":"https://..."', and by some page versions with spaces
    // around the colon ('{ "hiRes": "https://..."'); a null image ('"hiRes":null') is no match.
    static const QRegularExpression pattern(QStringLiteral("\\{\\s*\"hiRes\"\\s*:\\s*\"(.*?)\""));
    // A repeated matched text cuts to a URL already taken, and two different matched texts can cut
    // to one URL too: keeping each URL once covers both, and one download of it is enough.
    QSet<QString> seenUrls;
    QStringList urls;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QString url = cutImageUrl(it.next().captured(0));
        if (!isUsableUrl(url) || seenUrls.contains(url))
            continue;
        seenUrls.insert(url);
        urls << url;
    }
    return urls;
}

ImageParse parseImages(const QByteArray& page)
{
    ImageParse result;
    // Building a document of a whole product page only to rule out the walls would double the
    // cost; the bytes must hint at one of them first (the sign-in link of an ordinary page does not).
    if (wallHints(page).any()) {
        const PageState wall = HtmlDocument(page).wall();
        if (wall != PageState::Ok) {
            result.state = wall;
            return result;
        }
    }
    result.urls = parseImageLinks(page);
    return result;
}

} // namespace parsers

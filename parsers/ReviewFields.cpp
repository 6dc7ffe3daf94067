#include "parsers/ReviewFields.h"

#include "parsers/IncrementalFrame.h"

#include <QRegularExpression>

namespace parsers {

namespace {

QString elementId(const HtmlDocument& doc, xmlNodePtr node)
{
    // Every review element carries its id ("R" and letters and digits); the 2026 list item too.
    static const QRegularExpression id(QStringLiteral("^R[0-9A-Z]{6,}$"));
    const QString own = simplified(firstNodeText(doc.eval(node, QStringLiteral("@id"))).value_or(QString()));
    if (id.match(own).hasMatch())
        return own;
    // An element without its own id still holds the review card's, "customer_review-R…".
    const QString card =
        simplified(firstNodeText(doc.eval(node, QStringLiteral(".//*[starts-with(@id,'customer_review-')]/@id")))
                       .value_or(QString()));
    const QString rest = card.mid(int(qstrlen("customer_review-")));
    return id.match(rest).hasMatch() ? rest : QString();
}

// The title link holds the star icon (its text is the score), a spacer and the title's own span;
// a review shown in another language adds its original beside the translation.
QString reviewTitle(const HtmlDocument& doc, xmlNodePtr node)
{
    QStringList parts;
    for (const QString& text : allNodeTexts(doc.eval(
             node, QStringLiteral(".//*[@data-hook='review-title']/span[not(contains(@class,'a-letter-space'))]"
                                  "[not(contains(@class,'cr-translated-review-content'))]"))))
        if (!simplified(text).isEmpty())
            parts << simplified(text);
    if (!parts.isEmpty())
        return parts.join(QLatin1Char(' '));
    // A title written straight into its element, without a span.
    QString own;
    for (const QString& text : allNodeTexts(doc.eval(node, QStringLiteral(".//*[@data-hook='review-title']/text()"))))
        own += QLatin1Char(' ') + text;
    return simplified(own);
}

bool vineBadge(const HtmlDocument& doc, xmlNodePtr node)
{
    // The badge names the programme in every language ("Vine Customer Review of Free Product",
    // "Vine Kundenrezension eines kostenfreien Produkts", "Avis client Vine…"); the title and the
    // text are the reviewer's own words and may mention a vine.
    const XPathResult badge = doc.eval(
        node,
        QStringLiteral(
            ".//*[@data-hook='vine-badge' or contains(@class,'vine-badge')]"
            "|.//span[contains(., 'Vine')][not(*)]"
            "[not(ancestor::*[@data-hook='review-body' or @data-hook='review-title' or @data-hook='genome-widget'])]"));
    return badge.size() > 0;
}

QString imageUrls(const HtmlDocument& doc, xmlNodePtr node)
{
    QStringList urls;
    for (const QString& raw :
         allNodeTexts(doc.eval(node, QStringLiteral(".//img[@data-hook='review-image-tile']/@data-src"
                                                    "|.//img[@data-hook='review-image-tile'][not(@data-src)]/@src")))) {
        QString url = fullSizeImage(simplified(raw));
        // The URLs are joined by ","; a comma left in one is written the way a URL writes it.
        url.replace(QLatin1Char(','), QStringLiteral("%2C"));
        if (!url.isEmpty() && !urls.contains(url))
            urls << url;
    }
    return urls.join(QLatin1Char(','));
}

} // namespace

QString reviewCountry(const QString& line)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("Reviewed in (?:the )?(.+?) on ")),
        QRegularExpression(QStringLiteral("Rezension aus (?:der |dem |den )?(.+?) vom ")),
        QRegularExpression(QStringLiteral("Comment\\x{e9} (?:en |au |aux |\\x{e0} )(.+?) le ")),
        QRegularExpression(
            QStringLiteral("Recensito (?:in |negli |nei |nel |nella |nell')(.+?) (?:il |l'|l\\x{2019})")),
        QRegularExpression(QStringLiteral("(?:Revisado|Calificado|Rese\\x{f1}ado) en (.+?) el ")),
        QRegularExpression(QStringLiteral("Avaliado (?:no |na |nos |nas |em )(.+?) em ")),
        QRegularExpression(QStringLiteral("Beoordeeld in (?:de |het )?(.+?) op ")),
        QRegularExpression(QStringLiteral("Recenserad i (.+?) den ")),
        QRegularExpression(QStringLiteral("\\x{65e5}\\x{306b}(.+?)\\x{3067}\\x{30ec}\\x{30d3}\\x{30e5}\\x{30fc}")),
    };
    const QString text = simplified(line);
    for (const QRegularExpression& pattern : patterns) {
        const QRegularExpressionMatch match = pattern.match(text);
        if (match.hasMatch())
            return simplified(match.captured(1));
    }
    return QString();
}

quint32 helpfulVotes(const QString& statement, const QString& siteCode)
{
    const QString text = simplified(statement);
    if (text.isEmpty())
        return 0;
    static const QRegularExpression count(QStringLiteral("\\d{1,3}(?:[.,\\s]\\d{3})+(?!\\d)|\\d+"));
    const QRegularExpressionMatch match = count.match(text);
    if (!match.hasMatch())
        return 1;
    return quint32(qMin<quint64>(countNumber(match.captured(0), siteCode), 0xffffffffu));
}

QString fullSizeImage(const QString& url)
{
    // The last segment is the image's name, its size and crop parts, and its extension.
    static const QRegularExpression sized(QStringLiteral("(/[^/.]+)\\.[^/]*(\\.[A-Za-z0-9]+)$"));
    QString full = url;
    full.replace(sized, QStringLiteral("\\1\\2"));
    return full;
}

bool showsLimitedSelection(const HtmlDocument& doc)
{
    static const QRegularExpression notice(
        QStringLiteral("showing (?:only )?a limited selection of (?:customer )?reviews"),
        QRegularExpression::CaseInsensitiveOption);
    // The notice stands above the list; a reviewer's own words are not the storefront's.
    const XPathResult texts =
        doc.eval(QStringLiteral("//text()[contains(translate(., 'LIMITEDSN', 'limitedsn'), 'limited selection')]"
                                "[not(ancestor::script)][not(ancestor::*[@data-hook='review'])]"));
    for (const QString& text : allNodeTexts(texts))
        if (notice.match(simplified(text)).hasMatch())
            return true;
    return false;
}

void readReviewOwnFields(const HtmlDocument& doc, xmlNodePtr node, const ParseContext& ctx, AS_REVIEW_ITEM& item)
{
    item.review_id = elementId(doc, node);
    item.title = reviewTitle(doc, node);
    item.helpful_votes = helpfulVotes(
        firstNodeText(doc.eval(node, QStringLiteral(".//*[@data-hook='helpful-vote-statement']"))).value_or(QString()),
        ctx.task.site);
    item.country = reviewCountry(
        firstNodeText(doc.eval(node, QStringLiteral(".//*[@data-hook='review-date']"))).value_or(QString()));
    item.is_vine = vineBadge(doc, node) ? 1 : 0;
    item.image_urls = imageUrls(doc, node);
}

} // namespace parsers

/*
 * Evaluates XPath expressions on a page and turns the results into field values, item lists,
 * counts and links. Field and list reads share one scheme: the first expression decides, and later
 * ones run only with fallbacks on and nothing found yet. The functions keep no state between
 * calls; readIncremental joins the list, link, jump and marker steps into the page walk.
 */
#include "parsers/IncrementalFrame.h"

#include <QRegularExpression>

namespace parsers {

namespace {

XPathResult evalAt(const HtmlDocument& doc, xmlNodePtr node, const QString& expression)
{
    return node ? doc.eval(node, expression) : doc.eval(expression);
}

} // namespace

QString readField(const HtmlDocument& doc, xmlNodePtr node, const Readings& readings, const ParseContext& ctx,
                  const QString& current)
{
    QString value = current;
    for (int i = 0; i < readings.size(); ++i) {
        // A non-empty `current` counts as a value too: if the first expression finds no node, it
        // still keeps the fallbacks from running.
        if (i > 0 && (!ctx.fallbacks || !value.isEmpty()))
            break;
        const Reading& reading = readings.at(i);
        if (const auto text = firstNodeText(evalAt(doc, node, reading.xpath))) {
            const QString read = reading.rule(*text, ctx);
            // The first expression sets the field whenever it has a node, as it always did; a
            // fallback only when it gives a value.
            if (i == 0 || !read.isEmpty())
                value = read;
        }
    }
    return value;
}

QString readJoined(const HtmlDocument& doc, xmlNodePtr node, const QStringList& expressions, const ParseContext& ctx)
{
    QString value;
    for (int i = 0; i < expressions.size(); ++i) {
        // Nodes holding only white space leave the value empty, so the next expression is still
        // tried.
        if (i > 0 && (!ctx.fallbacks || !value.isEmpty()))
            break;
        for (const QString& text : allNodeTexts(evalAt(doc, node, expressions.at(i))))
            value += simplified(text);
    }
    return value;
}

XPathResult readList(const HtmlDocument& doc, const QStringList& expressions, const ParseContext& ctx)
{
    if (expressions.isEmpty())
        return {};
    XPathResult first = doc.eval(expressions.first());
    if (first.size() > 0 || !ctx.fallbacks)
        return first;
    for (int i = 1; i < expressions.size(); ++i) {
        XPathResult list = doc.eval(expressions.at(i));
        if (list.size() > 0)
            return list;
    }
    // Returning the first result, not the last one tried, lets listState judge the page by the
    // first expression.
    return first;
}

QVector<quint64> lineCounts(const QString& line, const QString& siteCode)
{
    static const QRegularExpression range(QStringLiteral("\\d[\\d.,]*\\s*[-\\x{2010}-\\x{2014}]\\s*\\d[\\d.,]*"));
    // A count groups its thousands with ",", "." or a space; anything else ends it.
    static const QRegularExpression count(QStringLiteral("\\d{1,3}(?:[.,\\s]\\d{3})+(?!\\d)|\\d+"));
    QString rest = simplified(line);
    // Must run before the counting, or "21-30" would add 21 and 30 to the list.
    rest.replace(range, QStringLiteral(" "));
    QVector<quint64> counts;
    auto it = count.globalMatch(rest);
    while (it.hasNext()) {
        counts.append(countNumber(it.next().captured(0), siteCode));
    }
    return counts;
}

QString previousPageUrl(const HtmlDocument& doc, const QString& origin)
{
    const auto link = firstNodeText(doc.eval(QStringLiteral("//ul[@class='a-pagination']/li[1]/a/@href")));
    // An empty link would send the crawl to the storefront's home page.
    if (!link || simplified(*link).isEmpty())
        return QString();
    // readIncremental takes an empty return as the end of the crawl.
    return simplified(origin + *link);
}

quint64 jumpPage(quint64 total, quint64 stored)
{
    // Testing total <= stored first keeps the unsigned subtraction from wrapping.
    if (total <= stored || total - stored <= 10)
        return 0;
    // With total 95 and stored 30 this gives 10 - 3 = 7.
    return (total + 9) / 10 - stored / 10;
}

bool matchesMarker(const QStringList& fields, const QStringList& marker)
{
    bool anyEntry = false;
    for (const QString& entry : marker)
        anyEntry = anyEntry || !entry.isEmpty();
    // Without this test, an item whose fields are all empty would match a blank marker and stop
    // the crawl.
    if (!anyEntry)
        return false;
    // Marker entries beyond the last field are not compared.
    for (int i = 0; i < fields.size(); ++i) {
        const QString expected = i < marker.size() ? marker.at(i) : QString();
        if (fields.at(i) != expected)
            return false;
    }
    return true;
}

} // namespace parsers

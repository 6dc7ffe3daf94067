#pragma once

// The page walk the reviews and questions parsers share once a page is read and its total known.

#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

namespace parsers {

// The pagination's first link joined to the origin, or "" when there is none.
QString previousPageUrl(const HtmlDocument& doc, const QString& origin);

// One expression of a field and the text rule that turns the text of its first node into the
// field's value ("" when the text holds none).
using TextRule = QString (*)(const QString& text, const ParseContext& ctx);
struct Reading
{
    QString xpath;
    TextRule rule;
};
// A field's expressions in the order they are tried. The first is the one the older layouts are
// read with; the others back it up for today's layouts.
using Readings = QVector<Reading>;

// The value of a field: the first expression is read as it always was (without a node the field
// keeps `current`); only when that gives no value, and only with ParseContext::fallbacks on, each
// later expression is tried in order until one gives a value. `node` null reads the whole page.
QString readField(const HtmlDocument& doc, xmlNodePtr node, const Readings& readings, const ParseContext& ctx,
                  const QString& current = QString());
// The same for a field made of every node's text, each simplified and joined with nothing between.
QString readJoined(const HtmlDocument& doc, xmlNodePtr node, const QStringList& expressions, const ParseContext& ctx);
// The item list: the first expression as always; when it holds no node (or no result object)
// and fallbacks are on, the first later expression that holds nodes. Without one, the first
// expression's result stands, so the page fails as it did before.
XPathResult readList(const HtmlDocument& doc, const QStringList& expressions, const ParseContext& ctx);

// The counts of a line as the storefront writes them, in order, with the range of the items shown
// ("1-10", "21-30") left out: "Showing 21-30 of 4,574 reviews" gives {4574}, "658 total ratings,
// 148 with reviews" gives {658, 148}, "1-10 von 1.234 Fragen" on a decimal-comma site {1234}.
QVector<quint64> lineCounts(const QString& line, const QString& siteCode);

// Whether the item read from `node` is the newest stored row. A row stored before the fallbacks
// existed holds only what the first expressions read (an empty date from a date line in another
// language), so the item is also compared as the first expressions read it: otherwise the crawl
// would walk past the rows it already has and store them again.
template <class Item, class Read, class MarkerFields>
bool isMarker(const HtmlDocument& doc, xmlNodePtr node, const ParseContext& ctx, const IncrementalInput& input,
              const QString& asin, const Item& item, Read read, MarkerFields markerFields)
{
    if (matchesMarker(markerFields(item), input.marker))
        return true;
    if (!ctx.fallbacks)
        return false;
    ParseContext firstOnly = ctx;
    firstOnly.fallbacks = false;
    return matchesMarker(markerFields(read(doc, node, firstOnly, asin)), input.marker);
}

// With `result.asin` and `result.total` set: a first page may jump toward the oldest unread page
// (`jumpTemplate` takes the origin, the ASIN and the page number), an unchanged total is up to
// date, else the items of the list (`listExpressions`, see readList) are read by `read` until one
// whose `markerFields` match the stored marker; those `keep` accepts are stored.
template <class Item, class Read, class MarkerFields, class Keep>
void readIncremental(IncrementalParse<Item>& result, const HtmlDocument& doc, const ParseContext& ctx,
                     const IncrementalInput& input, const QString& jumpTemplate, const QStringList& listExpressions,
                     Read read, MarkerFields markerFields, Keep keep)
{
    const quint64 stored = input.storedCount;
    result.firstPage = ctx.task.start_url == input.requestUrl;

    if (result.firstPage) {
        if (const quint64 jump = jumpPage(result.total, stored)) {
            result.jumpUrl = jumpTemplate.arg(ctx.origin, result.asin, QString::number(jump));
            // A jump back to this very page would be requested again on every visit.
            if (result.jumpUrl != input.requestUrl)
                return;
            result.jumpUrl.clear();
        }
    }
    if (result.total == stored) {
        result.upToDate = true;
        return;
    }

    const XPathResult list = readList(doc, listExpressions, ctx);
    result.state = listState(list);
    if (result.state != PageState::Ok)
        return;

    const QDateTime now = parseTime(ctx);
    for (int i = 0; i < list.size(); ++i) {
        Item item = read(doc, list.node(i), ctx, result.asin);
        if (stored > 0 && isMarker(doc, list.node(i), ctx, input, result.asin, item, read, markerFields)) {
            result.stoppedAtMarker = true;
            break;
        }
        if (!keep(item))
            continue;
        stampRead(item, now);
        result.items.append(item);
    }

    result.previousUrl = previousPageUrl(doc, ctx.origin);
    result.finished = result.previousUrl.isEmpty();
}

} // namespace parsers

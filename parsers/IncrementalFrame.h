#pragma once

// The page walk the reviews and questions parsers share once a page is read and its total known.

#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

#include <QDateTime>
#include <QStringList>

namespace parsers {

// The pagination's first link joined to the origin, or "" when there is none.
QString previousPageUrl(const HtmlDocument& doc, const QString& origin);

// With `result.asin` and `result.total` set: a first page may jump toward the oldest unread page
// (`jumpTemplate` takes the origin, the ASIN and the page number), an unchanged total is up to
// date, else the items of `listExpression` are read by `read` until one whose `markerFields` match
// the stored marker; those `keep` accepts are stored.
template <class Item, class Read, class MarkerFields, class Keep>
void readIncremental(IncrementalParse<Item>& result, const HtmlDocument& doc, const ParseContext& ctx,
                     const IncrementalInput& input, const QString& jumpTemplate, const QString& listExpression,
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

    const XPathResult list = doc.eval(listExpression);
    result.state = listState(list);
    if (result.state != PageState::Ok)
        return;

    const QDateTime now = parseTime(ctx);
    for (int i = 0; i < list.size(); ++i) {
        Item item = read(doc, list.node(i), ctx, result.asin);
        if (stored > 0 && matchesMarker(markerFields(item), input.marker)) {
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

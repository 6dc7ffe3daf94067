/*
 * Chooses the page loader or the downloader from the URL alone.
 */
#include "engine/RouteRule.h"

#include "sites/Sites.h"

void RouteRule::prepare(Outgoing& out) const
{
    const QString url = out.url.toString();
    out.pageLoader = Sites::isBestsellerUrl(url) || Sites::isPressNextUrl(url);
}

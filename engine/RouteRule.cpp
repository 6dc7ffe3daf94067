#include "engine/RouteRule.h"

#include "sites/Sites.h"

void RouteRule::prepare(Outgoing& out) const
{
    out.pageLoader = Sites::isBestsellerUrl(out.url.toString());
}

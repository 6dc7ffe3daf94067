#pragma once

#include "engine/DownloadRule.h"

// The way a request goes: a page that builds itself with scripts (a bestseller list) through the
// page loader, and so does a listing page that only the listing's "Next page" control shows;
// everything else through the network downloader.
class RouteRule : public DownloadRule
{
public:
    void prepare(Outgoing& out) const override;
};

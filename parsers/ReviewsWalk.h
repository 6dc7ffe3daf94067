#pragma once

// Where a reviews crawl goes after a page: the listing's next page, and the listings a first crawl
// splits a product into when one listing cannot serve all its reviews (each star rating, and a
// star's verified-only view).

#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

#include <QString>

namespace parsers {

// The "Next page" link of the pagination joined to the origin, newest first ("" on the last page).
QString nextPageUrl(const HtmlDocument& doc, const QString& origin);

// Page `page` of the listing of a listing page's URL (its pageNumber set, or added); a mark after
// the query stays.
QString listingPageUrl(const QString& url, quint64 page);

// The star filter of a listing URL ("five_star"), "" for the listing of every rating.
QString starFilterOf(const QString& url);
// Whether the URL is a listing's verified-only view.
bool isVerifiedView(const QString& url);
// The stars of a star filter: 5 for "five_star", 1 for "one_star".
int starsOf(const QString& star);
// Page 1 of the first star listing a split reads (five stars), from the task's start URL.
QString firstStarListingUrl(const QString& startUrl);

// A star's listing (or its verified view) has ended: sets `result.nextUrl` to the listing the split
// goes on with, or when none is left, `result.cappedAt` when the crawl read fewer reviews than its
// first page counted.
void nextListing(IncrementalParse<AS_REVIEW_ITEM>& result, const ParseContext& ctx, const IncrementalInput& input,
                 const QString& star, bool verifiedView);

} // namespace parsers

#pragma once

// The fields of a review the storefront has shown since 2019 beside the reviewer, date and text:
// its id, title, helpful votes, country, Vine badge and customer images. The text rules are
// exposed for their tests; readReviewOwnFields fills them from a review's element.

#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

namespace parsers {

// The country of a review-date line in any storefront language, as the page writes it:
// "Reviewed in the United States on March 3, 2021" gives "United States", "Rezension aus
// Deutschland vom 3. März 2021" "Deutschland", "2021年3月5日に日本でレビュー済み" "日本";
// a line without a country (a bare date) gives "".
QString reviewCountry(const QString& line);
// "12 people found this helpful" gives 12, "1.234 Personen fanden…" on a decimal-comma site 1234;
// a statement without a number is the storefront's "One person…" in its language and gives 1;
// an empty text gives 0.
quint32 helpfulVotes(const QString& statement, const QString& siteCode);
// The image itself rather than the thumbnail the list shows: "…/I/71IgvreoZtL._SY88.jpg" gives
// "…/I/71IgvreoZtL.jpg"; a URL without a size part is kept as it is.
QString fullSizeImage(const QString& url);

// Whether the page says it shows only a limited selection of the reviews ("We're showing a
// limited selection of reviews", with either apostrophe, or "Showing a limited selection…").
bool showsLimitedSelection(const HtmlDocument& doc);

// Fills review_id, title, helpful_votes, country, is_vine and image_urls from the review's element.
void readReviewOwnFields(const HtmlDocument& doc, xmlNodePtr node, const ParseContext& ctx, AS_REVIEW_ITEM& item);

} // namespace parsers

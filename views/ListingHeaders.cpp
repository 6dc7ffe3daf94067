/*
 * Takes the column headers from the record types through records::headers and gives some columns a
 * width in pixels, keyed by zero-based position. The keys rest on the column order, so they must
 * follow when a column is added or moved.
 */
#include "views/ListingHeaders.h"

#include "records/Columns.h"

namespace ListingHeaders {

QStringList tasks()
{
    return records::headers<AS_TASK>();
}

QStringList requests()
{
    return records::headers<AS_REQUEST>();
}

QStringList data(int category)
{
    switch (category) {
    case 0:
        return records::headers<AS_SEARCH_ITEM>();
    case 1:
        return records::headers<AS_BESTSELLER_ITEM>();
    case 2:
        return records::headers<AS_PRODUCT_ITEM>();
    case 3:
        return records::headers<AS_ADVERTISEMENT_ITEM>();
    case 4:
        return records::headers<AS_REVIEW_ITEM>();
    case 5:
        return records::headers<AS_QUESTION_ITEM>();
    // An unknown category gives an empty list, not an error.
    default:
        return {};
    }
}

QStringList images()
{
    return records::headers<AS_IMAGE_ITEM>();
}

QMap<int, int> taskWidths()
{
    return {{7, 170}, {8, 170}};
}

QMap<int, int> requestWidths()
{
    return {{10, 170}, {13, 170}, {14, 170}};
}

QMap<int, int> imageWidths()
{
    return {{6, 200}, {9, 160}, {10, 160}};
}

} // namespace ListingHeaders

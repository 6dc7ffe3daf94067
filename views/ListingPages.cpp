/*
 * Holds the shared states and listing engine; the controllers start null and, declared last, are
 * destroyed before both.
 */
#include "views/ListingPages.h"

ListingPages::ListingPages(Listing::Connection connection, Listing::EnsureOpen ensureOpen, Listing::Warn warn,
                           Listing::ShowStatus showStatus, QObject* parent)
    : QObject(parent), pageStates(makePageStates()),
      listing(std::move(connection), std::move(ensureOpen), std::move(warn), std::move(showStatus))
{
}

ListingPages::~ListingPages() = default;

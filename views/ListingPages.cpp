#include "views/ListingPages.h"

ListingPages::ListingPages(Listing::Connection connection, Listing::EnsureOpen ensureOpen, Listing::Warn warn,
                           Listing::ShowStatus showStatus, QObject* parent)
    : QObject(parent), pageStates(makePageStates()),
      listing(std::move(connection), std::move(ensureOpen), std::move(warn), std::move(showStatus))
{
    // A page read off the GUI thread greys the rows of the page it is for until it arrives.
    listing.setBusyChanged([this](PageState& state, bool busy) {
        for (PageController* page : {tasks.get(), requests.get(), data.get(), images.get()}) {
            if (page && &page->state() == &state)
                page->showBusy(busy);
        }
    });
}

ListingPages::~ListingPages() = default;

#pragma once

#include "views/IndexBuilder.h"
#include "views/Listing.h"
#include "views/PageController.h"
#include "views/PageState.h"

#include <QObject>
#include <QVector>

#include <memory>

// What the window keeps for its four paged pages: the page states of the seventeen filters, the
// listing engine they share and one controller per page. A child of the window, so the window
// releases it without knowing its parts.
class ListingPages : public QObject
{
    Q_OBJECT

public:
    ListingPages(Listing::Connection connection, Listing::EnsureOpen ensureOpen, Listing::Warn warn,
                 Listing::ShowStatus showStatus, QObject* parent);
    ~ListingPages() override;

    QVector<PageState> pageStates;
    Listing listing;
    std::unique_ptr<PageController> tasks;
    std::unique_ptr<PageController> requests;
    std::unique_ptr<PageController> data;
    std::unique_ptr<PageController> images;
    // Last, so it is stopped first: its thread ends before the pages go.
    IndexBuilder keywordIndex;
};

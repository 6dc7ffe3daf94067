#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

// One listing filter: the status range it selects and the figures of its last listing, so that
// every filter remembers its own page for the life of the window.
struct PageState
{
    qint32 statusFrom = 0;
    qint32 statusTo = 0;
    qint64 totalRows = 0;
    quint64 currentPage = 0;
    qint64 totalPages = 0;

    // The count of the last listing is being made off the GUI thread: totalRows and totalPages are
    // not known yet (the status bar says so), and countKey names the filter it is made for.
    bool counting = false;
    QString countKey;
    // The page is being read off the GUI thread; the rows on screen are the previous page's.
    bool busy = false;

    // The page on screen, for paging from it by id instead of by position: the listing it belongs
    // to (filter and page size), its page, the ids of its first and last rows as shown and how
    // many rows it holds.
    QString shownKey;
    int shownPageSize = 0;
    quint64 shownPage = 0;
    qint64 firstId = 0;
    qint64 lastId = 0;
    int shownRows = 0;

    // Stores the count of a new listing, recomputes the page count (rounded up) and keeps the
    // current page on the last page when the rows shrank (page 0 when nothing is left).
    void applyCount(qint64 rows, int pageSize);
};

// The positions of the seventeen filters in pageStates.
namespace ListingFilter {
enum : int
{
    TaskAll = 0,
    TaskRunning,
    TaskFinished,
    TaskFailed,
    TaskTrash,
    RequestAll,
    RequestRunning,
    RequestFinished,
    RequestFailed,
    RequestTrash,
    DataSearch,
    DataBestseller,
    DataProduct,
    DataAdvertisement,
    DataReviews,
    DataQuestions,
    ImageAll,
    Count,
};
}

// Every filter with its status range and all counters 0.
QVector<PageState> makePageStates();

// Number of pages needed for `rows` rows (0 rows give 0 pages); 0 when pageSize is not positive.
qint64 pageCount(qint64 rows, int pageSize);

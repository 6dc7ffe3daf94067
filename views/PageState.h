#pragma once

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

    // Stores the count of a new listing, recomputes the page count (rounded up) and keeps the
    // current page on the last page when the rows shrank.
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

#include "views/PageState.h"

qint64 pageCount(qint64 rows, int pageSize)
{
    if (pageSize <= 0 || rows <= 0)
        return 0;
    return (rows + pageSize - 1) / pageSize;
}

void PageState::applyCount(qint64 rows, int pageSize)
{
    totalRows = rows;
    totalPages = pageCount(rows, pageSize);
    // No rows: the first page, so that the figures read "Current Page: 1" of none and a wider
    // filter later starts from a page that exists.
    if (totalPages == 0)
        currentPage = 0;
    else if (currentPage > quint64(totalPages - 1))
        currentPage = quint64(totalPages - 1);
}

QVector<PageState> makePageStates()
{
    struct Range
    {
        qint32 from;
        qint32 to;
    };
    // Same order as ListingFilter. "All" leaves out Deleted (-4); a finished task is 5 only while a
    // finished request is 4 or 5; item rows are stored with status 1.
    static const Range ranges[ListingFilter::Count] = {
        {-3, 5}, {0, 3}, {5, 5}, {-3, -2}, {-4, -4},         // tasks
        {-3, 5}, {0, 3}, {4, 5}, {-3, -2}, {-4, -4},         // requests
        {1, 1},  {1, 1}, {1, 1}, {1, 1},   {1, 1},   {1, 1}, // data categories
        {-3, 5},                                             // images
    };
    QVector<PageState> states;
    states.reserve(ListingFilter::Count);
    for (const Range& range : ranges) {
        PageState state;
        state.statusFrom = range.from;
        state.statusTo = range.to;
        states.append(state);
    }
    return states;
}

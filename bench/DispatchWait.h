#pragma once

// The dispatcher hands its result back from the event loop; a benchmark times the whole dispatch
// of a page, so it runs the loop until the result is there.

#include "engine/ParseDispatcher.h"

#include <QEventLoop>

inline ParseDispatcher::Result dispatchAndWait(ParseDispatcher& dispatcher, quint64 taskId, quint64 requestId,
                                               uint entry, const char* page, quint32 downloadedPages)
{
    ParseDispatcher::Result kept;
    bool done = false;
    QEventLoop loop;
    dispatcher.parsePage(taskId, requestId, entry, page, downloadedPages, [&](const ParseDispatcher::Result& result) {
        kept = result;
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
    return kept;
}

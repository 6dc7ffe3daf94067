#pragma once

// The made-up search rows the save benchmarks write: one result of a page, numbered `i`.

#include "records/Items.h"

#include <QDateTime>
#include <QString>

inline AS_SEARCH_ITEM benchSearchRow(quint64 taskId, quint64 requestId, const QString& keywords, quint32 rank, int i,
                                     const QString& title, double price)
{
    AS_SEARCH_ITEM item;
    item.task_id = taskId;
    item.request_id = requestId;
    item.keywords = keywords;
    item.rank = rank;
    item.asin = QStringLiteral("B0BENCH%1").arg(i, 3, 10, QLatin1Char('0'));
    item.title = title;
    item.currency = QStringLiteral("USD");
    item.price = price;
    item.status = 1;
    item.create_time = item.update_time = QDateTime::currentDateTime();
    return item;
}

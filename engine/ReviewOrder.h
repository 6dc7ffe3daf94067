#pragma once

#include "storage/Database.h"

#include <QPair>
#include <QVector>

// A reviews crawl reads the listing newest first, and a split by stars reads five listings in
// turn; the rows it stores keep the order every listing of the program shows rows in, oldest
// review first (the smallest id), so a later crawl's newer reviews come after them too.
namespace revieworder {

// The moves (old id, new id) that give a crawl's rows their ids in the order of the reviews' age,
// among the ids they hold. By date when every row's date reads; otherwise (and between rows of one
// date) a later page holds older reviews and a page's rows keep their order.
QVector<QPair<qint64, qint64>> ageOrderMoves(const QVector<Database::CrawlReviewRow>& rows);

// Reads the rows of the task's crawl and moves their ids into that order. False when a read or a
// move failed.
bool orderCrawl(Database& db, quint64 taskId, const QString& startUrl);

} // namespace revieworder

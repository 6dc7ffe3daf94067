#pragma once

// Rows of the three tables a history reads (product crawls: their snapshots), stored as the columns hold them: the
// values are bound as given, so a test can store what a crawl stores (numbers) or what an older file may hold (a price
// text with its currency, an empty or unreadable text).

#include "app/HistoryPoints.h"
#include "records/Records.h"
#include "storage/Database.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>

struct StoredRow
{
    HistoryPoints::Source source = HistoryPoints::Search;
    QString asin;
    QString time; // create_time as stored
    QVariant price;
    QVariant score;
    QVariant count;
    QVariant listPrice; // product only
    QVariant rank;      // bestseller: its rank; product: its best sellers rank text
    quint64 taskId = 1;
};
Q_DECLARE_METATYPE(StoredRow)
Q_DECLARE_METATYPE(QVector<StoredRow>)

// The ASIN the history tests follow, the input of storeTask's task.
inline const QString kAsin = QStringLiteral("B0TARGET01");

// A row of kAsin; a value not given is stored as the crawl stores a missing one.
inline StoredRow row(HistoryPoints::Source source, const QString& time, QVariant price, QVariant score = {},
                     QVariant count = {}, QVariant listPrice = {}, QVariant rank = {})
{
    StoredRow r;
    r.source = source;
    r.asin = kAsin;
    r.time = time;
    r.price = std::move(price);
    r.score = std::move(score);
    r.count = std::move(count);
    r.listPrice = std::move(listPrice);
    r.rank = std::move(rank);
    return r;
}

inline bool storeTask(Database& db, quint64 taskId, const QString& site)
{
    AS_TASK task;
    task.task_id = taskId;
    task.site = site;
    task.entry = 2;
    task.input_str = kAsin;
    task.start_url = QStringLiteral("https://127.0.0.1/dp/") + kAsin;
    task.create_time = task.update_time = QDateTime::currentDateTime();
    return db.saveTask(task);
}

inline bool storeRow(Database& db, const StoredRow& row)
{
    const QVariant nothing = QVariant(QStringLiteral(""));
    auto orZero = [](const QVariant& v) { return v.isValid() ? v : QVariant(0); };
    switch (row.source) {
    case HistoryPoints::Search:
        return db.exec(
            QStringLiteral("INSERT INTO `%1_search` (`task_id`, `request_id`, `keywords`, `rank`, `asin`, "
                           "`title`, `price`, `product_score`, `reviews_count`, `rank_in_page`, `status`, "
                           "`create_time`, `update_time`) VALUES (?, 2, 'mouse', 1, ?, 'A mouse', ?, ?, ?, "
                           "1, 1, ?, ?);"),
            {row.taskId, row.asin, orZero(row.price), orZero(row.score), orZero(row.count), row.time, row.time});
    case HistoryPoints::Bestseller:
        return db.exec(QStringLiteral("INSERT INTO `%1_bestseller` (`task_id`, `request_id`, `rank`, `asin`, `title`, "
                                      "`price`, `product_score`, `reviews_count`, `status`, `create_time`, "
                                      "`update_time`) VALUES (?, 2, ?, ?, 'A mouse', ?, ?, ?, 1, ?, ?);"),
                       {row.taskId, orZero(row.rank), row.asin, orZero(row.price), orZero(row.score), orZero(row.count),
                        row.time, row.time});
    case HistoryPoints::Product:
    case HistoryPoints::SourceCount:
        break;
    }
    // A product crawl stores its latest row and a snapshot, on the storefront of its task.
    const bool latest = db.exec(
        QStringLiteral(
            "INSERT OR REPLACE INTO `%1_product` (`task_id`, `request_id`, `asin`, `title`, `feature_bullets`, "
            "`price`, `list_price`, `product_score`, `reviews_count`, `bestsellers_rank`, `status`, "
            "`create_time`, `update_time`, `site`) VALUES (?, 2, ?, 'A mouse', '', ?, ?, ?, ?, ?, 1, ?, ?, "
            "COALESCE((SELECT `site` FROM `%1_tasks` WHERE `task_id`=?), ''));"),
        {row.taskId, row.asin, orZero(row.price), row.listPrice.isValid() ? row.listPrice : nothing, orZero(row.score),
         orZero(row.count), row.rank.isValid() ? row.rank : nothing, row.time, row.time, row.taskId});
    return latest &&
           db.exec(QStringLiteral("INSERT INTO `%1_product_history` (`task_id`, `request_id`, `asin`, `site`, "
                                  "`price`, `list_price`, `product_score`, `reviews_count`, `bestsellers_rank`, "
                                  "`status`, `create_time`, `update_time`) VALUES (?, 2, ?, COALESCE((SELECT `site` "
                                  "FROM `%1_tasks` WHERE `task_id`=?), ''), ?, ?, ?, ?, ?, 1, ?, ?);"),
                   {row.taskId, row.asin, row.taskId, orZero(row.price),
                    row.listPrice.isValid() ? row.listPrice : nothing, orZero(row.score), orZero(row.count),
                    row.rank.isValid() ? row.rank : nothing, row.time, row.time});
}

inline qint64 storedTime(const QString& text)
{
    return QDateTime::fromString(text, QLatin1String(kTimeFormat)).toMSecsSinceEpoch();
}

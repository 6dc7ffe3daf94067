/*
 * Keeps watches, their alerts and the rank points and brand shares of each run in tables reached
 * through m_db, and reads the products, reviews and search cards that a request or task left in
 * other tables. The tables made by create() have to be there before the other methods touch them.
 * Values go in through nn, stamp and readStamp, which turn missing text and times into '', and
 * come out through watchOf, timeOf and readTimeOf, which turn '' back into an invalid time. Writes
 * of several steps run inside a Database::Transaction and commit last. Lists come back as nullopt
 * when the query failed and as an empty list when nothing matched.
 */
#include "storage/WatchTables.h"

#include "records/Clock.h"
#include "records/Records.h"
#include "storage/Database.h"

#include <QSqlRecord>

namespace {

// One statement per entry, run in this order, so each index comes after its table. IF NOT EXISTS
// leaves a table that is already there untouched: a column added to this text does not reach an
// existing file by itself.
constexpr const char* kCreate[] = {
    "CREATE TABLE IF NOT EXISTS `%1_watches` (`id` integer PRIMARY KEY AUTOINCREMENT, "
    "`kind` integer NOT NULL DEFAULT 0, `site` varchar(8) NOT NULL DEFAULT '', `subject` text NOT NULL DEFAULT '', "
    "`asins` text NOT NULL DEFAULT '', `price_target` real NOT NULL DEFAULT 0, "
    "`drop_percent` real NOT NULL DEFAULT 0, `drop_from` integer NOT NULL DEFAULT 0, "
    "`back_in_stock` integer NOT NULL DEFAULT 0, `out_of_stock` integer NOT NULL DEFAULT 0, "
    "`rank_better` integer NOT NULL DEFAULT 0, `rank_worse` integer NOT NULL DEFAULT 0, "
    "`review_stars` integer NOT NULL DEFAULT 0, `first_page` integer NOT NULL DEFAULT 0, "
    "`move_places` integer NOT NULL DEFAULT 0, `task_id` integer NOT NULL DEFAULT 0, "
    "`state` text NOT NULL DEFAULT '', `confirming` integer NOT NULL DEFAULT 0, "
    "`create_time` datetime NOT NULL DEFAULT '');",
    "CREATE TABLE IF NOT EXISTS `%1_alerts` (`id` integer PRIMARY KEY AUTOINCREMENT, "
    "`alert_time` datetime NOT NULL, `watch_id` integer NOT NULL, `rule` varchar(32) NOT NULL, "
    "`asin` varchar(16) NOT NULL DEFAULT '', `old_value` text NOT NULL DEFAULT '', "
    "`new_value` text NOT NULL DEFAULT '', `first_read` datetime NOT NULL DEFAULT '', "
    "`second_read` datetime NOT NULL DEFAULT '');",
    "CREATE INDEX IF NOT EXISTS `%1_alerts_time` ON `%1_alerts` (`alert_time`);",
    "CREATE TABLE IF NOT EXISTS `%1_watch_ranks` (`id` integer PRIMARY KEY AUTOINCREMENT, "
    "`watch_id` integer NOT NULL, `run_id` integer NOT NULL, `crawl_time` datetime NOT NULL, "
    "`asin` varchar(16) NOT NULL, `organic_rank` integer NOT NULL DEFAULT 0, "
    "`sponsored_position` integer NOT NULL DEFAULT 0, `page` integer NOT NULL DEFAULT 0);",
    "CREATE INDEX IF NOT EXISTS `%1_watch_ranks_watch` ON `%1_watch_ranks` (`watch_id`, `run_id`);",
    "CREATE TABLE IF NOT EXISTS `%1_watch_brands` (`id` integer PRIMARY KEY AUTOINCREMENT, "
    "`watch_id` integer NOT NULL, `run_id` integer NOT NULL, `crawl_time` datetime NOT NULL, "
    "`brand` text NOT NULL, `cards` integer NOT NULL DEFAULT 0, `share` real NOT NULL DEFAULT 0);",
    "CREATE INDEX IF NOT EXISTS `%1_watch_brands_watch` ON `%1_watch_brands` (`watch_id`, `run_id`);",
};

// The 18 columns in the order in which watchValues lists its values; addWatch has 18 placeholders
// for them, so a new column has to go into all three places. `id` is left out because the database
// gives it. The separator must stay a comma and one space, as updateWatch splits the text on it.
constexpr const char* kWatchColumns =
    "`kind`, `site`, `subject`, `asins`, `price_target`, `drop_percent`, `drop_from`, `back_in_stock`, "
    "`out_of_stock`, `rank_better`, `rank_worse`, `review_stars`, `first_page`, `move_places`, `task_id`, "
    "`state`, `confirming`, `create_time`";

// A text bound as a value: never NULL, the columns hold '' for nothing.
QVariant nn(const QString& value)
{
    // A null QString would be bound as SQL NULL, which a NOT NULL column refuses, and the DEFAULT
    // does not help when a value is given. An empty but non-null string passes as it is.
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// An invalid time is stored as '', which timeOf reads back as an invalid time, so "not set"
// survives the round trip.
QVariant stamp(const QDateTime& time)
{
    return nn(time.isValid() ? time.toString(QLatin1String(kTimeFormat)) : QString());
}

QDateTime timeOf(const QVariant& value)
{
    return QDateTime::fromString(value.toString(), QLatin1String(kTimeFormat));
}

// The two reads of an alert are kept to the millisecond: they are often within one second.
constexpr const char* kReadFormat = "yyyy-MM-dd hh:mm:ss.zzz";

QVariant readStamp(const QDateTime& time)
{
    return nn(time.isValid() ? time.toString(QLatin1String(kReadFormat)) : QString());
}

// Must parse with the format readStamp writes: text stored with the seconds-only stamp would not
// match it and would give an invalid time.
QDateTime readTimeOf(const QVariant& value)
{
    return QDateTime::fromString(value.toString(), QLatin1String(kReadFormat));
}

// Positional: the n-th value belongs to the n-th name in kWatchColumns. Swapping two of them
// raises no error here, it only puts values into the wrong columns. The row's id is not among
// them; updateWatch appends it for its WHERE.
QVariantList watchValues(const WatchRow& row)
{
    return {row.kind,
            nn(row.site),
            nn(row.subject),
            nn(row.asins.join(QLatin1Char(','))),
            row.priceTarget,
            row.dropPercent,
            row.dropFrom,
            int(row.backInStock),
            int(row.outOfStock),
            row.rankBetter,
            row.rankWorse,
            row.reviewStars,
            int(row.firstPage),
            row.movePlaces,
            QVariant::fromValue<qulonglong>(row.taskId),
            nn(row.state),
            int(row.confirming),
            stamp(row.created)};
}

// Reads by column name, so the order of the columns in the file does not matter, but the query has
// to select all of them, as SELECT * does.
WatchRow watchOf(const QSqlRecord& r)
{
    WatchRow row;
    row.id = r.value(QStringLiteral("id")).toULongLong();
    row.kind = r.value(QStringLiteral("kind")).toInt();
    row.site = r.value(QStringLiteral("site")).toString();
    row.subject = r.value(QStringLiteral("subject")).toString();
    // The list is stored joined with commas, so a single entry must not contain one.
    // SkipEmptyParts makes the '' of an empty list come back as no entries; without it the result
    // would be one empty entry.
    row.asins = r.value(QStringLiteral("asins")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    row.priceTarget = r.value(QStringLiteral("price_target")).toDouble();
    row.dropPercent = r.value(QStringLiteral("drop_percent")).toDouble();
    row.dropFrom = r.value(QStringLiteral("drop_from")).toInt();
    row.backInStock = r.value(QStringLiteral("back_in_stock")).toInt() != 0;
    row.outOfStock = r.value(QStringLiteral("out_of_stock")).toInt() != 0;
    row.rankBetter = r.value(QStringLiteral("rank_better")).toUInt();
    row.rankWorse = r.value(QStringLiteral("rank_worse")).toUInt();
    row.reviewStars = r.value(QStringLiteral("review_stars")).toInt();
    row.firstPage = r.value(QStringLiteral("first_page")).toInt() != 0;
    row.movePlaces = r.value(QStringLiteral("move_places")).toUInt();
    row.taskId = r.value(QStringLiteral("task_id")).toULongLong();
    row.state = r.value(QStringLiteral("state")).toString();
    row.confirming = r.value(QStringLiteral("confirming")).toInt() != 0;
    row.created = timeOf(r.value(QStringLiteral("create_time")));
    return row;
}

// Passes a failed query on as nullopt, so that callers can tell it from a query that found no
// watch and gives an empty list.
std::optional<QList<WatchRow>> watchesOf(const std::optional<QVector<QSqlRecord>>& rows)
{
    if (!rows)
        return std::nullopt;
    QList<WatchRow> watches;
    for (const QSqlRecord& r : *rows)
        watches << watchOf(r);
    return watches;
}

QVariant id(quint64 value)
{
    return QVariant::fromValue<qulonglong>(value);
}

} // namespace

// All tables are made as one unit: the commit is reached only when each statement and
// createRemovals() have succeeded. It can run at each start, since existing tables and indexes are
// skipped.
bool WatchTables::create()
{
    Database::Transaction unit(m_db);
    for (const char* statement : kCreate)
        if (!m_db.exec(QString::fromLatin1(statement), {}))
            return false;
    return createRemovals() && unit.commit();
}

// Takes the row by copy so that a missing creation time can be filled in without touching the
// caller's row. The id in the row is ignored; the new one is returned, or 0 on failure, which is
// no valid id because AUTOINCREMENT starts at 1.
quint64 WatchTables::addWatch(WatchRow row)
{
    if (!row.created.isValid())
        row.created = Clock::now();
    // Filled with replace() and not arg(), because arg() would fill the lowest marker first, and
    // that is %1, which has to stay in the text handed to m_db.
    const QString insert =
        QStringLiteral("INSERT INTO `%1_watches` (%2) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);")
            .replace(QLatin1String("%2"), QLatin1String(kWatchColumns));
    if (!m_db.exec(insert, watchValues(row)))
        return 0;
    // AUTOINCREMENT gives a new row an id above all earlier ones, so right after the insert the
    // highest id is the new one. This holds as long as nothing else inserts into the table in
    // between.
    const auto rows = m_db.select(QStringLiteral("SELECT MAX(`id`) FROM `%1_watches`;"), {});
    return rows && !rows->isEmpty() ? rows->first().value(0).toULongLong() : 0;
}

// Overwrites all columns except the id, so pass a complete row, for example one read with watch()
// and then changed. Unlike addWatch it does not fill in a missing creation time: an invalid one is
// stored as ''.
bool WatchTables::updateWatch(const WatchRow& row)
{
    QStringList sets;
    // Turns the column list into "`kind`=?, `site`=?" and so on, so the placeholders follow the
    // order of watchValues. The id is then bound last, as the 19th value, for the WHERE.
    for (const QString& column : QString::fromLatin1(kWatchColumns).split(QStringLiteral(", ")))
        sets << column + QStringLiteral("=?");
    QVariantList values = watchValues(row);
    values << id(row.id);
    return m_db.exec(QStringLiteral("UPDATE `%1_watches` SET %2 WHERE `id`=?;")
                         .replace(QLatin1String("%2"), sets.join(QStringLiteral(", "))),
                     values);
}

// Deletes the watch with its rank points and brand shares in one unit. Its alerts stay in their
// table and still carry the old watch id.
bool WatchTables::removeWatch(quint64 watchId)
{
    Database::Transaction unit(m_db);
    // Has to come before the deletes, since it copies the task, kind, site and subject out of the
    // watch's own row. A watch without a task leaves no removal record, because the copy skips
    // task_id 0.
    if (!keepRemoval(watchId))
        return false;
    for (const char* table : {"watches", "watch_ranks", "watch_brands"}) {
        // The watch's own table is keyed by `id`, the two others by `watch_id`: "watches" gives
        // DELETE FROM `%1_watches` WHERE `id`=?, "watch_ranks" gives DELETE FROM `%1_watch_ranks`
        // WHERE `watch_id`=?.
        const QString column =
            QLatin1String(table) == QLatin1String("watches") ? QStringLiteral("id") : QStringLiteral("watch_id");
        if (!m_db.exec(QStringLiteral("DELETE FROM `%1_%2` WHERE `%3`=?;")
                           .replace(QLatin1String("%2"), QLatin1String(table))
                           .replace(QLatin1String("%3"), column),
                       {id(watchId)}))
            return false;
    }
    return unit.commit();
}

std::optional<QList<WatchRow>> WatchTables::watches()
{
    return watchesOf(m_db.select(QStringLiteral("SELECT * FROM `%1_watches` ORDER BY `id`;"), {}));
}

// Returns nullopt both when no watch has this id and when the query failed; the two cases cannot
// be told apart here.
std::optional<WatchRow> WatchTables::watch(quint64 watchId)
{
    const auto found =
        watchesOf(m_db.select(QStringLiteral("SELECT * FROM `%1_watches` WHERE `id`=?;"), {id(watchId)}));
    if (!found || found->isEmpty())
        return std::nullopt;
    return found->first();
}

std::optional<WatchRow> WatchTables::watchOfTask(quint64 taskId)
{
    // 0 is the column's default and means that a watch has no task. Without this check the query
    // would return some watch that merely has no task.
    if (taskId == 0)
        return std::nullopt;
    const auto found =
        watchesOf(m_db.select(QStringLiteral("SELECT * FROM `%1_watches` WHERE `task_id`=?;"), {id(taskId)}));
    if (!found || found->isEmpty())
        return std::nullopt;
    return found->first();
}

// Fills in a missing alert time with the current one, but leaves missing read times as ''. Returns
// the new id in the same way as addWatch, with 0 for failure.
quint64 WatchTables::addAlert(AlertRow row)
{
    if (!row.time.isValid())
        row.time = Clock::now();
    if (!m_db.exec(QStringLiteral("INSERT INTO `%1_alerts` (`alert_time`, `watch_id`, `rule`, `asin`, `old_value`, "
                                  "`new_value`, `first_read`, `second_read`) VALUES(?, ?, ?, ?, ?, ?, ?, ?);"),
                   {stamp(row.time), id(row.watchId), nn(row.rule), nn(row.asin), nn(row.oldValue), nn(row.newValue),
                    readStamp(row.firstRead), readStamp(row.secondRead)}))
        return 0;
    const auto rows = m_db.select(QStringLiteral("SELECT MAX(`id`) FROM `%1_alerts`;"), {});
    return rows && !rows->isEmpty() ? rows->first().value(0).toULongLong() : 0;
}

std::optional<QList<AlertRow>> WatchTables::alerts(const QDateTime& since, quint64 watchId)
{
    // The time is compared as text, which follows real time only while kTimeFormat writes the
    // larger units first. An alert at exactly `since` is included, and an invalid `since` becomes
    // '', which no stored time sorts below. The watch id is bound twice because each placeholder
    // takes a value of its own. Alerts with the same stored time keep the order in which they were
    // added.
    const auto rows = m_db.select(QStringLiteral("SELECT * FROM `%1_alerts` WHERE `alert_time`>=? AND (?=0 OR "
                                                 "`watch_id`=?) ORDER BY `alert_time`, `id`;"),
                                  {stamp(since), id(watchId), id(watchId)});
    if (!rows)
        return std::nullopt;
    QList<AlertRow> alerts;
    for (const QSqlRecord& r : *rows) {
        AlertRow alert;
        alert.id = r.value(QStringLiteral("id")).toULongLong();
        alert.time = timeOf(r.value(QStringLiteral("alert_time")));
        alert.watchId = r.value(QStringLiteral("watch_id")).toULongLong();
        alert.rule = r.value(QStringLiteral("rule")).toString();
        alert.asin = r.value(QStringLiteral("asin")).toString();
        alert.oldValue = r.value(QStringLiteral("old_value")).toString();
        alert.newValue = r.value(QStringLiteral("new_value")).toString();
        alert.firstRead = readTimeOf(r.value(QStringLiteral("first_read")));
        alert.secondRead = readTimeOf(r.value(QStringLiteral("second_read")));
        alerts << alert;
    }
    return alerts;
}

// Replaces what is stored for this watch and run, so saving the same run twice does not double its
// points, and an empty list just clears them. The delete and the inserts are one unit: the old
// points are not given up unless the new ones are all written. The ids come from the arguments,
// not from the points.
bool WatchTables::setRankPoints(quint64 watchId, quint64 runId, const QList<RankPoint>& points)
{
    Database::Transaction unit(m_db);
    if (!m_db.exec(QStringLiteral("DELETE FROM `%1_watch_ranks` WHERE `watch_id`=? AND `run_id`=?;"),
                   {id(watchId), id(runId)}))
        return false;
    for (const RankPoint& p : points)
        if (!m_db.exec(QStringLiteral("INSERT INTO `%1_watch_ranks` (`watch_id`, `run_id`, `crawl_time`, `asin`, "
                                      "`organic_rank`, `sponsored_position`, `page`) VALUES(?, ?, ?, ?, ?, ?, ?);"),
                       {id(watchId), id(runId), stamp(p.time), nn(p.asin), p.organicRank, p.sponsoredPosition, p.page}))
            return false;
    return unit.commit();
}

std::optional<QList<RankPoint>> WatchTables::rankPoints(quint64 watchId)
{
    // Oldest crawl first; runs with the same time are kept apart by run_id, and within a run `id`
    // keeps the order in which setRankPoints wrote the points.
    const auto rows = m_db.select(
        QStringLiteral("SELECT * FROM `%1_watch_ranks` WHERE `watch_id`=? ORDER BY `crawl_time`, `run_id`, `id`;"),
        {id(watchId)});
    if (!rows)
        return std::nullopt;
    QList<RankPoint> points;
    for (const QSqlRecord& r : *rows) {
        RankPoint p;
        p.watchId = watchId;
        p.runId = r.value(QStringLiteral("run_id")).toULongLong();
        p.time = timeOf(r.value(QStringLiteral("crawl_time")));
        p.asin = r.value(QStringLiteral("asin")).toString();
        p.organicRank = r.value(QStringLiteral("organic_rank")).toUInt();
        p.sponsoredPosition = r.value(QStringLiteral("sponsored_position")).toUInt();
        p.page = r.value(QStringLiteral("page")).toUInt();
        points << p;
    }
    return points;
}

// Works like setRankPoints: the shares of this watch and run are replaced as a whole, and the ids
// inside the given shares are not used.
bool WatchTables::setBrandShares(quint64 watchId, quint64 runId, const QList<BrandShare>& shares)
{
    Database::Transaction unit(m_db);
    if (!m_db.exec(QStringLiteral("DELETE FROM `%1_watch_brands` WHERE `watch_id`=? AND `run_id`=?;"),
                   {id(watchId), id(runId)}))
        return false;
    for (const BrandShare& s : shares)
        if (!m_db.exec(QStringLiteral("INSERT INTO `%1_watch_brands` (`watch_id`, `run_id`, `crawl_time`, `brand`, "
                                      "`cards`, `share`) VALUES(?, ?, ?, ?, ?, ?);"),
                       {id(watchId), id(runId), stamp(s.time), nn(s.brand), s.cards, s.share}))
            return false;
    return unit.commit();
}

std::optional<QList<BrandShare>> WatchTables::brandShares(quint64 watchId)
{
    // Within one crawl time and run the brand with the most cards comes first, and equal counts
    // are ordered by brand, so the order is the same on each read.
    const auto rows = m_db.select(QStringLiteral("SELECT * FROM `%1_watch_brands` WHERE `watch_id`=? ORDER BY "
                                                 "`crawl_time`, `run_id`, `cards` DESC, `brand`;"),
                                  {id(watchId)});
    if (!rows)
        return std::nullopt;
    QList<BrandShare> shares;
    for (const QSqlRecord& r : *rows) {
        BrandShare s;
        s.watchId = watchId;
        s.runId = r.value(QStringLiteral("run_id")).toULongLong();
        s.time = timeOf(r.value(QStringLiteral("crawl_time")));
        s.brand = r.value(QStringLiteral("brand")).toString();
        s.cards = r.value(QStringLiteral("cards")).toUInt();
        s.share = r.value(QStringLiteral("share")).toDouble();
        shares << s;
    }
    return shares;
}

bool WatchTables::hasColumn(const QString& table, const QString& column)
{
    const auto rows =
        m_db.select(QStringLiteral("PRAGMA table_info(`%1_%2`);").replace(QLatin1String("%2"), table), {});
    if (!rows)
        return false;
    for (const QSqlRecord& r : *rows)
        if (r.value(QStringLiteral("name")).toString() == column)
            return true;
    return false;
}

std::optional<WatchTables::ProductRead> WatchTables::productOfRequest(quint64 requestId, const QString& asin,
                                                                      const QString& site)
{
    // The availability columns come with a later form of the product table.
    const bool availability = hasColumn(QStringLiteral("product_history"), QStringLiteral("availability_state"));
    // Naming a column that the table lacks would make the whole query fail, so
    // `availability_state` is added only when it is there. It comes last, so price, currency and
    // rank keep positions 0 to 2 either way. If the request stored the product more than once, the
    // newest row wins.
    const QString statement =
        QStringLiteral("SELECT `price`, `currency`, `bestsellers_rank`%2 FROM `%1_product_history` WHERE "
                       "`request_id`=? AND `asin`=? AND `site`=? ORDER BY `id` DESC LIMIT 1;")
            .replace(QLatin1String("%2"), availability ? QStringLiteral(", `availability_state`") : QString());
    const auto rows = m_db.select(statement, {id(requestId), asin, site});
    if (!rows || rows->isEmpty())
        return std::nullopt;
    ProductRead read;
    read.price = rows->first().value(0).toDouble();
    read.currency = rows->first().value(1).toString();
    read.bestsellersRank = rows->first().value(2).toString();
    // Position 3 exists only when the column was selected; otherwise the field keeps its initial
    // value.
    if (availability)
        read.availability = rows->first().value(3).toString();
    return read;
}

std::optional<QList<WatchTables::ReviewRead>> WatchTables::reviewsOfRequest(quint64 requestId, const QString& asin)
{
    const auto rows =
        m_db.select(QStringLiteral("SELECT `review_id`, `product_score`, `title`, `review_content` FROM `%1_reviews` "
                                   "WHERE `request_id`=? AND `asin`=? ORDER BY `id`;"),
                    {id(requestId), asin});
    if (!rows)
        return std::nullopt;
    QList<ReviewRead> reviews;
    // Filled by position: the order of the selected columns has to match the order of the fields
    // in ReviewRead.
    for (const QSqlRecord& r : *rows)
        reviews << ReviewRead{r.value(0).toString(), r.value(1).toFloat(), r.value(2).toString(),
                              r.value(3).toString()};
    return reviews;
}

// Reads the task's cards from the given request onward, that request included, in the order of the
// requests and, within one, of the stored rows. A request id of 0 thus takes in all requests of
// the task.
std::optional<QList<WatchTables::SearchCard>> WatchTables::searchCards(quint64 taskId, quint64 fromRequestId)
{
    const auto rows = m_db.select(QStringLiteral("SELECT `request_id`, `asin`, `title`, `is_sponsor` FROM `%1_search` "
                                                 "WHERE `task_id`=? AND `request_id`>=? ORDER BY `request_id`, `id`;"),
                                  {id(taskId), id(fromRequestId)});
    if (!rows)
        return std::nullopt;
    QList<SearchCard> cards;
    for (const QSqlRecord& r : *rows)
        cards << SearchCard{r.value(0).toULongLong(), r.value(1).toString(), r.value(2).toString(),
                            r.value(3).toInt() != 0};
    return cards;
}

QString WatchTables::brandOf(const QString& asin, const QString& site)
{
    const auto rows = m_db.select(
        QStringLiteral("SELECT `brand` FROM `%1_product` WHERE `asin`=? AND `site`=? ORDER BY `id` DESC LIMIT 1;"),
        {asin, site});
    // simplified() trims the ends and turns each run of white space into one space, so "  Some
    // Brand " gives "Some Brand" and differently spaced spellings compare equal. The result is
    // empty when the product is not stored, has no brand, or the query failed.
    return rows && !rows->isEmpty() ? rows->first().value(0).toString().simplified() : QString();
}

#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// A product or a keyword the user watches on one storefront, with the rules that raise alerts.
// A rule whose figure is 0 (or whose switch is off) is not in force.
struct WatchRow
{
    enum Kind : qint32
    {
        Product = 0, // `subject` is an ASIN
        Keyword = 1, // `subject` is the keyword, `asins` the ASINs tracked on its result pages
    };
    enum DropFrom : qint32
    {
        PreviousCrawl = 0,
        Lowest30Days = 1,
    };
    quint64 id = 0;
    qint32 kind = Product;
    QString site; // the storefront's code ("US")
    QString subject;
    QStringList asins;
    double priceTarget = 0.0; // alert when the price is at or below it
    double dropPercent = 0.0; // alert when the price drops by at least this much
    qint32 dropFrom = PreviousCrawl;
    bool backInStock = false;
    bool outOfStock = false;
    quint32 rankBetter = 0;  // best sellers rank better (lower) than this
    quint32 rankWorse = 0;   // best sellers rank worse (higher) than this
    qint32 reviewStars = 0;  // a new review with at most this many stars
    bool firstPage = false;  // a tracked ASIN enters or leaves the first page
    quint32 movePlaces = 0;  // a tracked ASIN moves by at least this many places
    quint64 taskId = 0;      // the watch's own repeating task
    QString state;           // what the rules last confirmed and the changes waiting for a second read (JSON)
    bool confirming = false; // the task's current run is a second read
    QDateTime created;
};

// One alert: what changed, from what to what, and the times of the two reads that agreed.
struct AlertRow
{
    quint64 id = 0;
    QDateTime time;
    quint64 watchId = 0;
    QString rule; // the rule's code ("price_target", "drop", "back_in_stock", ...)
    QString asin;
    QString oldValue;
    QString newValue;
    QDateTime firstRead;
    QDateTime secondRead;
};

Q_DECLARE_METATYPE(WatchRow)
Q_DECLARE_METATYPE(AlertRow)

// Where a tracked ASIN stood in one search crawl of a keyword watch (0: not found).
struct RankPoint
{
    quint64 watchId = 0;
    quint64 runId = 0; // the crawl's first request
    QDateTime time;
    QString asin;
    quint32 organicRank = 0;       // among the organic cards only
    quint32 sponsoredPosition = 0; // the place of its ad on its page
    quint32 page = 0;
};

// How many cards of one crawl's first page a brand held.
struct BrandShare
{
    quint64 watchId = 0;
    quint64 runId = 0;
    QDateTime time;
    QString brand;
    quint32 cards = 0;
    double share = 0.0; // percent of the page's cards
};

// The rows of the watches, their alerts and their rank points, in tables created at start-up,
// and the reads of the crawled rows the rules look at.
class WatchTables
{
public:
    explicit WatchTables(Database& database) : m_db(database) {}

    // Creates the tables a file does not have yet; rows already stored are kept.
    bool create();

    // ---- watches ----
    quint64 addWatch(WatchRow row); // its id, 0 when it was not stored
    bool updateWatch(const WatchRow& row);
    // The watch and its rank points go; what it was stays known by its task (WatchRemovals.cpp).
    bool removeWatch(quint64 id);
    std::optional<QList<WatchRow>> watches();
    std::optional<WatchRow> watch(quint64 id);
    std::optional<WatchRow> watchOfTask(quint64 taskId);
    // The watch a task was made for, when that watch was removed (its id, kind, storefront,
    // subject and task only); no value for any other task.
    std::optional<WatchRow> removedWatchOfTask(quint64 taskId);
    bool forgetRemoval(quint64 taskId);

    // ---- alerts ----
    quint64 addAlert(AlertRow row);
    // Alerts raised at or after `since` (a null time: every one), oldest first; of one watch when
    // `watchId` is not 0.
    std::optional<QList<AlertRow>> alerts(const QDateTime& since = QDateTime(), quint64 watchId = 0);

    // ---- rank tracking ----
    // The points of one crawl replace what that crawl stored before (a crawl is read page by page).
    bool setRankPoints(quint64 watchId, quint64 runId, const QList<RankPoint>& points);
    std::optional<QList<RankPoint>> rankPoints(quint64 watchId);
    bool setBrandShares(quint64 watchId, quint64 runId, const QList<BrandShare>& shares);
    std::optional<QList<BrandShare>> brandShares(quint64 watchId);

    // ---- the crawled rows the rules read ----
    struct ProductRead
    {
        double price = 0.0; // 0: the page showed none
        QString currency;
        QString bestsellersRank;
        QString availability; // the state code ("in_stock", ...; "" when the table has none)
    };
    // The product row the request stored for the ASIN on the storefront.
    std::optional<ProductRead> productOfRequest(quint64 requestId, const QString& asin, const QString& site);
    struct ReviewRead
    {
        QString reviewId;
        float stars = 0.0f;
        QString title;
        QString content;
    };
    std::optional<QList<ReviewRead>> reviewsOfRequest(quint64 requestId, const QString& asin);
    struct SearchCard
    {
        quint64 requestId = 0;
        QString asin;
        QString title;
        bool sponsored = false;
    };
    // The cards a task stored from `fromRequestId` on, in the order they were read.
    std::optional<QList<SearchCard>> searchCards(quint64 taskId, quint64 fromRequestId);
    // The brand the product table holds for the ASIN on the storefront ("" when none).
    QString brandOf(const QString& asin, const QString& site);

private:
    bool createRemovals();
    bool keepRemoval(quint64 watchId);
    bool hasColumn(const QString& table, const QString& column);

    Database& m_db;
};

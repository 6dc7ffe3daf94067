#pragma once

#include "storage/WatchTables.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

// The rules of a watch, as pure functions of what a crawl read and what the rules last confirmed.
// A quantity (a price, the stock, the best sellers rank, a place on the first page) changes only
// on two reads that agree: the first read that differs from the confirmed value is kept as
// pending and asks for a second read; the second read that shows the same value confirms it, and
// only then do the rules decide whether the change alerts. A second read that shows the old value
// again drops the pending change. A price that moved by one cent or less is the same price.
namespace watchrules {

enum class Quantity
{
    Price,
    Stock,        // 1: can be bought now, 0: cannot
    SellersRank,  // the best sellers rank's first number
    FirstPageRank // the organic place on the first search page, 0 when not on it
};

enum class Rule
{
    PriceTarget,
    Drop,
    BackInStock,
    OutOfStock,
    RankBetter,
    RankWorse,
    EntersFirstPage,
    LeavesFirstPage,
    Moves,
    NewReview,
};

// The code an alert row keeps ("price_target", "drop", ...).
QString code(Rule rule);
// The rules of `watch` that follow `quantity`.
QList<Rule> rulesOf(const WatchRow& watch, Quantity quantity);

struct Reading
{
    QString asin;
    Quantity quantity = Quantity::Price;
    double value = 0.0;
};

struct Fired
{
    Rule rule = Rule::Drop;
    QString asin;
    double oldValue = 0.0;
    double newValue = 0.0;
    QDateTime firstRead;
};

struct Evaluation
{
    QList<Fired> fired;
    bool needsSecondRead = false; // a change waits for its second read
};

// Applies the readings of one page (request `requestId`, read at `now`) to `state`, the rules'
// memory of the watch, and says what fired. A quantity the page did not show is not read: it
// neither fires nor clears a rule.
Evaluation evaluate(const WatchRow& watch, QJsonObject& state, const QList<Reading>& readings, quint64 requestId,
                    const QDateTime& now);

// The state code of the product row's availability in stock terms: 1 can be bought, 0 cannot,
// -1 neither ("pre_order", or nothing read).
int stockOf(const QString& availabilityState);
// The first number of a best sellers rank text ("#1,234 in Kitchen" is 1234; 0 when none).
quint32 sellersRankOf(const QString& text);

} // namespace watchrules

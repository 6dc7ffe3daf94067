/*
 * Turns page readings into alerts by keeping one JSON entry per ASIN and quantity. evaluate drives
 * the work: rulesOf picks the rules switched on, same filters noise, significant decides whether a
 * change must wait, and fires decides whether a confirmed change alerts. An entry holds the
 * confirmed value "c", the pending value with its time and request ("p", "pt", "pr") and replaced
 * values in "lows". Nothing is remembered outside `state`, so the second read must be evaluated
 * with the state the first one left.
 */
#include "watch/WatchRules.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace watchrules {

namespace {

// A price that moved by this much or less has not changed: a one-cent flap never alerts.
constexpr double kPriceNoise = 0.015;
constexpr qint64 kLowestDays = 30;

// The quantity goes into the key as its enum number ("ASIN|0" for a price), so reordering Quantity
// would attach stored entries to the wrong quantity.
QString keyOf(const QString& asin, Quantity quantity)
{
    return asin + QLatin1Char('|') + QString::number(int(quantity));
}

// For prices 19.99 and 20.00 are the same, 19.99 and 20.01 are not. The other quantities are whole
// numbers, so they compare exactly.
bool same(Quantity quantity, double a, double b)
{
    return quantity == Quantity::Price ? std::fabs(a - b) < kPriceNoise : a == b;
}

// The lowest confirmed price of the last 30 days before `now` (the confirmed one included).
double lowest30(const QJsonObject& entry, double confirmed, const QDateTime& now)
{
    double low = confirmed;
    const qint64 since = now.toSecsSinceEpoch() - kLowestDays * 24 * 3600;
    // Each pair is the second at which a value was replaced, then that value.
    for (const QJsonValue& v : entry.value(QStringLiteral("lows")).toArray()) {
        const QJsonArray pair = v.toArray();
        if (qint64(pair.at(0).toDouble()) >= since)
            low = qMin(low, pair.at(1).toDouble());
    }
    return low;
}

struct Context
{
    // Held by reference: a Context must not outlive the watch it was built from.
    const WatchRow& watch;
    double low; // the lowest of 30 days (price only)
};

// Whether a change from `from` to `to` is one the rule must see confirmed (and may alert on).
bool significant(Rule rule, const Context& c, double from, double to)
{
    switch (rule) {
    case Rule::PriceTarget:
        // A crossing in either direction counts, so a rise back over the target is confirmed by
        // two reads too, though it does not alert. With a target of 20, 25 to 19 crosses and 19 to
        // 18 does not.
        return (from <= c.watch.priceTarget) != (to <= c.watch.priceTarget);
    case Rule::Drop:
        // Against the previous crawl any change waits, whatever its size. Against the 30-day low,
        // a low of 50 and 10 percent give 45 as the highest price that matters; 1e-9 absorbs
        // rounding at that limit.
        return c.watch.dropFrom == WatchRow::PreviousCrawl || to <= c.low * (1.0 - c.watch.dropPercent / 100.0) + 1e-9;
    case Rule::BackInStock:
    case Rule::OutOfStock:
        return from != to;
    case Rule::RankBetter:
        return (from < c.watch.rankBetter) != (to < c.watch.rankBetter);
    case Rule::RankWorse:
        return (from > c.watch.rankWorse) != (to > c.watch.rankWorse);
    case Rule::EntersFirstPage:
    case Rule::LeavesFirstPage:
        return (from > 0) != (to > 0);
    case Rule::Moves:
        // Both places must be on the page: a fall from 3 to 0 belongs to the first page rules, not
        // to a move of three places.
        return from > 0 && to > 0 && std::fabs(to - from) >= c.watch.movePlaces;
    case Rule::NewReview:
        return false;
    }
    return false;
}

// Unlike significant, this looks at the direction: a target fires on the way down, not on the way
// up.
bool fires(Rule rule, const Context& c, double from, double to)
{
    switch (rule) {
    case Rule::PriceTarget:
        return from > c.watch.priceTarget && to <= c.watch.priceTarget;
    case Rule::Drop: {
        const double reference = c.watch.dropFrom == WatchRow::PreviousCrawl ? from : c.low;
        // A zero reference would divide by zero. From 50 to 45 is exactly 10 percent and fires at
        // a limit of 10.
        return reference > 0 && (reference - to) / reference * 100.0 >= c.watch.dropPercent - 1e-9;
    }
    case Rule::BackInStock:
        return from == 0 && to == 1;
    case Rule::OutOfStock:
        return from == 1 && to == 0;
    case Rule::RankBetter:
        return from >= c.watch.rankBetter && to < c.watch.rankBetter;
    case Rule::RankWorse:
        return from <= c.watch.rankWorse && to > c.watch.rankWorse;
    case Rule::EntersFirstPage:
        return from == 0 && to > 0;
    case Rule::LeavesFirstPage:
        return from > 0 && to == 0;
    case Rule::Moves:
        return significant(rule, c, from, to);
    case Rule::NewReview:
        return false;
    }
    return false;
}

// Makes `value` the confirmed one, drops outdated lows and clears the pending read.
void confirm(QJsonObject& entry, double value, const QDateTime& now)
{
    QJsonArray lows;
    const qint64 since = now.toSecsSinceEpoch() - kLowestDays * 24 * 3600;
    for (const QJsonValue& v : entry.value(QStringLiteral("lows")).toArray())
        if (qint64(v.toArray().at(0).toDouble()) >= since)
            lows.append(v);
    // The old value is saved before "c" is overwritten, stamped with the time it was replaced. A
    // price that held for 60 days therefore still counts as a low for 30 days after it changed.
    if (entry.contains(QStringLiteral("c")))
        lows.append(QJsonArray{double(now.toSecsSinceEpoch()), entry.value(QStringLiteral("c")).toDouble()});
    entry.insert(QStringLiteral("lows"), lows);
    entry.insert(QStringLiteral("c"), value);
    for (const char* key : {"p", "pt", "pr"})
        entry.remove(QLatin1String(key));
}

} // namespace

QString code(Rule rule)
{
    switch (rule) {
    case Rule::PriceTarget:
        return QStringLiteral("price_target");
    case Rule::Drop:
        return QStringLiteral("drop");
    case Rule::BackInStock:
        return QStringLiteral("back_in_stock");
    case Rule::OutOfStock:
        return QStringLiteral("out_of_stock");
    case Rule::RankBetter:
        return QStringLiteral("rank_better");
    case Rule::RankWorse:
        return QStringLiteral("rank_worse");
    case Rule::EntersFirstPage:
        return QStringLiteral("enters_first_page");
    case Rule::LeavesFirstPage:
        return QStringLiteral("leaves_first_page");
    case Rule::Moves:
        return QStringLiteral("moves");
    case Rule::NewReview:
        return QStringLiteral("new_review");
    }
    return QString();
}

// A zero threshold or an unset flag leaves its rule out. When none is left, evaluate skips the
// reading and stores nothing for it.
QList<Rule> rulesOf(const WatchRow& watch, Quantity quantity)
{
    QList<Rule> rules;
    switch (quantity) {
    case Quantity::Price:
        if (watch.priceTarget > 0)
            rules << Rule::PriceTarget;
        if (watch.dropPercent > 0)
            rules << Rule::Drop;
        break;
    case Quantity::Stock:
        if (watch.backInStock)
            rules << Rule::BackInStock;
        if (watch.outOfStock)
            rules << Rule::OutOfStock;
        break;
    case Quantity::SellersRank:
        if (watch.rankBetter > 0)
            rules << Rule::RankBetter;
        if (watch.rankWorse > 0)
            rules << Rule::RankWorse;
        break;
    case Quantity::FirstPageRank:
        if (watch.firstPage)
            rules << Rule::EntersFirstPage << Rule::LeavesFirstPage;
        if (watch.movePlaces > 0)
            rules << Rule::Moves;
        break;
    }
    return rules;
}

// With a confirmed 25 and a target of 20, a read of 19 in request 7 becomes pending; 19 again in
// request 8 is confirmed and fires PriceTarget.
Evaluation evaluate(const WatchRow& watch, QJsonObject& state, const QList<Reading>& readings, quint64 requestId,
                    const QDateTime& now)
{
    Evaluation evaluation;
    for (const Reading& reading : readings) {
        const QList<Rule> rules = rulesOf(watch, reading.quantity);
        if (rules.isEmpty())
            continue;
        const QString key = keyOf(reading.asin, reading.quantity);
        QJsonObject entry = state.value(key).toObject();
        const double to = reading.value;
        // No alert comes from this read, even when the price is already under the target: it must
        // first rise above it and fall again.
        if (!entry.contains(QStringLiteral("c"))) {
            // The first read of a quantity is where its changes are counted from.
            confirm(entry, to, now);
            state.insert(key, entry);
            continue;
        }
        const double from = entry.value(QStringLiteral("c")).toDouble();
        // The low is taken before confirm changes the entry, so the new price is not measured
        // against itself.
        const Context context{watch, lowest30(entry, from, now)};
        if (same(reading.quantity, from, to)) {
            // Back where it was (or a flap): a pending change was not real.
            for (const char* k : {"p", "pt", "pr"})
                entry.remove(QLatin1String(k));
            state.insert(key, entry);
            continue;
        }
        // One interested rule is enough to make the change wait.
        bool matters = false;
        for (Rule rule : rules)
            matters = matters || significant(rule, context, from, to);
        if (!matters) {
            // A change no rule looks at is taken as it is.
            confirm(entry, to, now);
            state.insert(key, entry);
            continue;
        }
        // The request must differ, or the same page evaluated twice would confirm itself. Its id
        // is kept as text because a JSON double holds whole numbers exactly only up to 2^53.
        const bool agrees = entry.contains(QStringLiteral("p")) &&
                            same(reading.quantity, entry.value(QStringLiteral("p")).toDouble(), to) &&
                            entry.value(QStringLiteral("pr")).toString() != QString::number(requestId);
        // A read that disagrees with the pending one replaces it: 25, then 19, then 18 leaves 18
        // pending with a new time, and another read is asked for.
        if (!agrees) {
            entry.insert(QStringLiteral("p"), to);
            entry.insert(QStringLiteral("pt"), double(now.toMSecsSinceEpoch()));
            entry.insert(QStringLiteral("pr"), QString::number(requestId));
            state.insert(key, entry);
            evaluation.needsSecondRead = true;
            continue;
        }
        const QDateTime firstRead =
            QDateTime::fromMSecsSinceEpoch(qint64(entry.value(QStringLiteral("pt")).toDouble()));
        // One change can fire several rules, or none when it went the other way; it is confirmed
        // in both cases.
        for (Rule rule : rules)
            if (fires(rule, context, from, to))
                evaluation.fired << Fired{rule, reading.asin, from, to, firstRead};
        confirm(entry, to, now);
        state.insert(key, entry);
    }
    return evaluation;
}

// A -1 must not be passed on as a Reading: evaluate would treat it as a stock value that changed.
int stockOf(const QString& availabilityState)
{
    if (availabilityState == QLatin1String("in_stock") || availabilityState == QLatin1String("few_left"))
        return 1;
    if (availabilityState == QLatin1String("out_of_stock") || availabilityState == QLatin1String("unavailable"))
        return 0;
    return -1;
}

quint32 sellersRankOf(const QString& text)
{
    // Accepts comma, point, apostrophe and the two no-break spaces as thousands separators; an
    // ordinary space ends the number.
    static const QRegularExpression number(QStringLiteral("\\d[\\d,.'\\x{a0}\\x{202f}]*"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    QString digits = m.captured(0);
    digits.remove(QRegularExpression(QStringLiteral("[^\\d]")));
    // A number too large for 32 bits also gives 0, as toUInt does on overflow.
    return digits.toUInt();
}

} // namespace watchrules

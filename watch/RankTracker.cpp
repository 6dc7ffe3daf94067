/*
 * Turns the stored cards of one search crawl into ranks, first-page places and brand shares,
 * holding no state between calls. points() walks the cards once in the order given;
 * firstPagePlaces() runs the same walk over the first page alone, and brandShares() counts that
 * page by brand. The cards must come in reading order with those of one request side by side,
 * because a change of request id is what starts a new page.
 */
#include "watch/RankTracker.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace ranktracker {

namespace {

// An empty list gives an empty page, as the loop that calls first() is then not entered.
QList<WatchTables::SearchCard> firstPage(const QList<WatchTables::SearchCard>& cards)
{
    QList<WatchTables::SearchCard> page;
    for (const WatchTables::SearchCard& card : cards)
        if (card.requestId == cards.first().requestId)
            page << card;
    return page;
}

} // namespace

QList<RankPoint> points(const QList<WatchTables::SearchCard>& cards, const QStringList& asins)
{
    QHash<QString, RankPoint> found;
    quint32 organic = 0;
    quint32 page = 0;
    quint32 place = 0;
    quint64 request = 0;
    for (const WatchTables::SearchCard& card : cards) {
        // Testing page as well opens page 1 even if the first request id equals the start value of
        // request.
        if (page == 0 || card.requestId != request) {
            request = card.requestId;
            ++page;
            place = 0;
        }
        ++place;
        if (!card.sponsored)
            ++organic;
        if (!asins.contains(card.asin))
            continue;
        RankPoint& point = found[card.asin];
        if (card.sponsored) {
            if (point.sponsoredPosition == 0) {
                point.sponsoredPosition = place;
                // An ad sets the page only while none is known; the first organic card overwrites
                // it. With an ad on page 1 and the organic card on page 2, the result is page 2.
                if (point.page == 0)
                    point.page = page;
            }
        } else if (point.organicRank == 0) {
            point.organicRank = organic;
            point.page = page;
        }
    }
    QList<RankPoint> result;
    for (const QString& asin : asins) {
        RankPoint point = found.value(asin);
        point.asin = asin;
        result << point;
    }
    return result;
}

QList<QPair<QString, quint32>> firstPagePlaces(const QList<WatchTables::SearchCard>& cards, const QStringList& asins)
{
    QList<QPair<QString, quint32>> places;
    const QList<RankPoint> onPage = cards.isEmpty() ? points({}, asins) : points(firstPage(cards), asins);
    for (const RankPoint& point : onPage)
        places << qMakePair(point.asin, point.organicRank);
    return places;
}

QList<BrandShare> brandShares(const QList<WatchTables::SearchCard>& cards,
                              const std::function<QString(const QString& asin)>& brandOf)
{
    if (cards.isEmpty())
        return {};
    const QList<WatchTables::SearchCard> page = firstPage(cards);
    QMap<QString, quint32> counts;
    for (const WatchTables::SearchCard& card : page) {
        QString brand = brandOf ? brandOf(card.asin) : QString();
        if (brand.isEmpty())
            brand = card.title.simplified().section(QLatin1Char(' '), 0, 0);
        ++counts[brand];
    }
    QList<BrandShare> shares;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        BrandShare share;
        share.brand = it.key();
        share.cards = it.value();
        share.share = 100.0 * it.value() / page.size();
        shares << share;
    }
    // The map yields brands in key order and the sort is stable, so brands with equal counts stay
    // in that order.
    std::stable_sort(shares.begin(), shares.end(),
                     [](const BrandShare& a, const BrandShare& b) { return a.cards > b.cards; });
    return shares;
}

} // namespace ranktracker

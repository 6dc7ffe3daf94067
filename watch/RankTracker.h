#pragma once

#include "storage/WatchTables.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Where the tracked ASINs of a keyword stand in one search crawl, from the cards the crawl stored
// in the order it read them: the organic rank counts the organic cards only (ads take no place),
// the sponsored position is the place of the ASIN's first ad among all cards of its page, and the
// page is the one its organic card (else its ad) was on, counted in the crawl's own requests.
namespace ranktracker {

QList<RankPoint> points(const QList<WatchTables::SearchCard>& cards, const QStringList& asins);

// The organic place of each tracked ASIN among the cards of the crawl's first page (0: absent).
QList<QPair<QString, quint32>> firstPagePlaces(const QList<WatchTables::SearchCard>& cards, const QStringList& asins);

// The cards of the first page by brand, most first; `brandOf` names an ASIN's brand ("" when the
// product is not known: the first word of the card's title stands for it).
QList<BrandShare> brandShares(const QList<WatchTables::SearchCard>& cards,
                              const std::function<QString(const QString& asin)>& brandOf);

} // namespace ranktracker

#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVariant>
#include <QVector>

#include <array>
#include <optional>

class Database;

// What the stored rows of one ASIN tell over time: its price, list price, rating, rating count and
// best-seller rank, each a series of points in time order. A point comes from one search or
// bestseller row or one snapshot of a product crawl (every crawl, on every storefront), at the
// row's creation time; a field the row leaves at 0, empty or unreadable gives no point there (a 0
// is what a page that showed nothing stores).
class HistoryPoints
{
    Q_DECLARE_TR_FUNCTIONS(HistoryPoints)

public:
    enum Field
    {
        Price,
        ListPrice,
        Rating,
        RatingCount,
        BestSellersRank,
        FieldCount
    };
    // The tables the points are read from, in the order they are read.
    enum Source
    {
        Search,
        Bestseller,
        Product,
        SourceCount
    };

    struct Point
    {
        qint64 time = 0; // ms since the epoch, from the row's local creation time
        double value = 0;
        Source source = Search;
    };

    // Reads every point of the ASIN: one statement per table, each in time order. `ok` is false
    // when a statement failed (the points are then empty).
    static HistoryPoints read(Database& database, const QString& asin);
    // The statement that reads one table ("%1": the table prefix; bound: the ASIN).
    static QString statement(Source source);

    // A price as a column holds it: a number stored as a number or as its own text, or a text
    // with a currency, read with the storefront's number rules ("1.234,56 €" on a decimal-comma
    // site). Nothing when it is empty, unreadable or not above 0.
    static std::optional<double> priceOf(const QVariant& stored, const QString& siteCode);
    // The first rank of a best-sellers rank text ("#1,234 in Electronics (...) #5 in Mice" gives
    // 1234), or a rank stored as a number. Nothing when there is none.
    static std::optional<double> rankOf(const QVariant& stored, const QString& siteCode);

    // Translated names, as the chart and the CSV file show them.
    static QString fieldName(Field field);
    static QString sourceName(Source source);

    bool ok = false;
    QString asin;
    int rows = 0; // stored rows read
    std::array<QVector<Point>, FieldCount> fields;

    int pointCount() const;
    bool isEmpty() const { return pointCount() == 0; }
};

#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class Database;

// The stored rows that follow one ASIN over time: its search and bestseller rows and every
// snapshot of its product crawls. The values come as the columns hold them; what they mean
// (a price text read with a storefront's rules, a rank in a text) is the reader's.
namespace historyread {

enum Source
{
    Search,
    Bestseller,
    Product,
    SourceCount
};

struct Row
{
    Source source = Search;
    QVariant time; // create_time as stored
    QVariant price;
    QVariant score;
    QVariant count;
    QVariant listPrice; // product snapshots only
    QVariant rank;      // bestseller: its rank; product: its best sellers rank text
    QString site;       // product snapshots: the storefront they were read on
};

// The statement that reads one table ("%1": the table prefix; bound: the ASIN).
QString statement(Source source);

// Every row of the ASIN, table by table (search, bestseller, product), each in time order (rows
// of one moment in the order they were stored). False when a statement failed.
bool read(Database& database, const QString& asin, const std::function<void(const Row& row)>& each);

} // namespace historyread

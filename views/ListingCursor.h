#pragma once

#include <QDate>

#include "views/Listing.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// The rows of a listing read straight from its table in batches, for an export: the same
// conditions and the same order as the page shows (plain listings newest first, filtered ones
// oldest first), without LIMIT/OFFSET paging. The rows are those present when the cursor is
// opened; rows a running crawl adds meanwhile are left for the next export.
class ListingCursor
{
public:
    // The first and the last second of a day, local time, in ms since the epoch: the bounds a
    // date filter gives a listing.
    static qint64 dayStart(const QDate& date);
    static qint64 dayEnd(const QDate& date);

    // What the page lists: its table, status range, keywords and, for a filtered listing, the
    // task id and date bounds (ms since the epoch, as Listing takes them).
    struct Filter
    {
        QString table;
        qint32 statusFrom = 1;
        qint32 statusTo = 1;
        QString keywords;
        bool filtered = false;
        quint64 taskId = 0;
        qint64 start = 0;
        qint64 end = 0;
    };

    ListingCursor(QSqlDatabase db, Filter filter);

    // Counts the rows and reads the column names; false with errorString() when it cannot.
    bool open();
    qint64 total() const { return m_total; }
    QStringList columnNames() const { return m_columns; }
    // Appends up to `max` further rows, one value per column; none appended at the end.
    bool next(int max, QVector<QVariantList>* rows);
    QString errorString() const { return m_error; }

private:
    bool fail(const QString& what);

    QSqlDatabase m_db;
    Filter m_filter;
    QString m_conditions;  // "WHERE ..." shared by the count and the batches
    QVariantList m_values; // bound to m_conditions
    qint64 m_total = 0;
    qint64 m_maxId = 0;  // the newest row when opened: the cursor's snapshot
    qint64 m_lastId = 0; // the id of the last row given
    bool m_started = false;
    bool m_done = false;
    QStringList m_columns;
    QString m_error;
};

#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>

// One column of an export: the column name (the key of a JSON Lines object) and the header text
// the data page shows for it (the header row of a workbook or CSV file).
struct ExportColumn
{
    QString name;
    QString header;
};

// The rows an export writes, read in batches by whoever owns the query. The export knows no
// statement: the listing that builds one hands its rows over through this interface.
class ExportRowSource
{
public:
    virtual ~ExportRowSource() = default;
    // The number of rows the source will give, known before the first batch.
    virtual qint64 total() const = 0;
    // Appends the next rows, at most `max`, one value per column in column order; false when
    // the rows cannot be read (errorString() says why). No row appended means the end.
    virtual bool next(int max, QVector<QVariantList>* rows) = 0;
    virtual QString errorString() const = 0;
};

// The rows of a cursor that reads a listing in batches (the data page's ListingCursor): its
// total, batches and error are already what an export asks, so they are handed on as they are.
// A template, so that the export needs no header of the listings.
template <typename Cursor> class CursorRowSource : public ExportRowSource
{
public:
    explicit CursorRowSource(Cursor& cursor) : m_cursor(cursor) {}
    qint64 total() const override { return m_cursor.total(); }
    bool next(int max, QVector<QVariantList>* rows) override { return m_cursor.next(max, rows); }
    QString errorString() const override { return m_cursor.errorString(); }

private:
    Cursor& m_cursor;
};

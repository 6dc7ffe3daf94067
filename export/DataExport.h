#pragma once

#include "export/ExportRows.h"
#include "records/StoredValues.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <functional>

// Writes the rows of a source into a file of one of four formats: a workbook (.xlsx, .xls) with
// typed cells, CSV (RFC 4180, UTF-8 with a byte-order mark) or JSON Lines. Every format is
// written beside the target and takes its place only when complete, so a cancelled or failed
// export leaves the old file as it was and no partial one.
class DataExport
{
    Q_DECLARE_TR_FUNCTIONS(DataExport)

public:
    enum class Format
    {
        Xlsx,
        Xls,
        Csv,
        JsonLines
    };
    enum class Result
    {
        Written,
        NothingToExport, // the source has no row; no file was made
        Cancelled,       // the progress callback said stop; the target is untouched
        Failed,          // errorString() says why; the target is untouched
    };
    // Rows done and the total; returning false cancels.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // By the file ending; anything unknown is an .xlsx workbook.
    static Format formatOf(const QString& fileName);
    // The row limit of the format, header row included (0: none).
    static qint64 maxRows(Format format);

    // Rows read from the source at a time.
    int batchRows = 2000;
    // The user confirmed replacing an existing workbook: its written sheet keeps no old cell.
    bool replacing = false;

    Result run(const QString& fileName, const QVector<ExportColumn>& columns, ExportRowSource& source,
               const Progress& progress = {});

    qint64 rowsWritten() const { return m_rows; }
    // "<file>: <reason>"
    QString errorString() const { return m_error; }

private:
    Result fail(const QString& fileName, const QString& reason);

    qint64 m_rows = 0;
    QString m_error;
};

namespace dataexport {
// One CSV field: quoted (with inner quotes doubled) when it holds a quote, a comma or a line break.
QByteArray csvField(const QString& text);
// One CSV field of a text cell: a text starting with "=", "+", "-", "@", a tab or a carriage
// return gets a leading apostrophe, so a spreadsheet program shows it as text, not as a formula.
QByteArray csvTextField(const QString& text);
// A value as a CSV field: numbers and null as they are, everything else a text cell.
QByteArray csvValue(const QVariant& value);
// A JSON string literal, quotes included.
QByteArray jsonString(const QString& text);
// A value as JSON: numbers as numbers, null as null, a list as an array of strings, everything
// else as a string.
QByteArray jsonValue(const QVariant& value);
// True for the integer and real values a database returns.
bool isNumeric(const QVariant& value);

// Where a workbook or CSV cell holds a list, its items are joined with this.
inline constexpr const char* kListSeparator = " | ";
// The text of a value in a cell: a list's items joined with kListSeparator.
QString cellText(const QVariant& value);

// What a column's stored values become in a file, known by the column's stored name.
struct ColumnRule
{
    bool price = false; // a number, or null when the row has no price
    records::ListKind list = records::ListKind::None;
};
ColumnRule ruleOf(const QString& column);
// The value written for a stored one: a price by records::priceValue, a list as a QStringList
// of its items, anything else as stored.
QVariant exportValue(const ColumnRule& rule, const QVariant& stored);
} // namespace dataexport

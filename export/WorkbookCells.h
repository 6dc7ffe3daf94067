#pragma once

#include <QString>
#include <QVariant>

#include <map>

// One cell an export writes: a text, or a number together with the text the data page shows
// for it (used where a format has no numbers).
struct WorkbookCell
{
    WorkbookCell() = default;
    WorkbookCell(const QString& t) : text(t) {} // NOLINT: a text is the usual cell
    static WorkbookCell numberCell(double value, const QString& text)
    {
        WorkbookCell cell(text);
        cell.number = value;
        cell.isNumber = true;
        return cell;
    }

    QString text;
    double number = 0;
    bool isNumber = false;
};

// The cells an export writes, by row then column (both from 1), kept sorted so every writer
// can emit them in order.
using WorkbookRow = std::map<int, WorkbookCell>;
using WorkbookCells = std::map<int, WorkbookRow>;

namespace workbook {

// Excel's limit for the text of one cell; longer texts are cut there.
inline constexpr int kMaxCellText = 32767;

// Removes what XML 1.0 cannot carry (control characters other than tab, line feed and carriage
// return, lone surrogates) and cuts the text at kMaxCellText.
QString cleanCellText(const QString& text);

// "A", "Z", "AA" ... for column 1, 26, 27 ...
QString columnName(int column);

// The cell a database value becomes: integers and reals are numbers, unless an integer has more
// digits than a spreadsheet keeps exactly (it stays text then, so no digit is lost); everything
// else is text, whatever it starts with, so "=1+1" never becomes a formula.
WorkbookCell cellOf(const QVariant& value);
// True, with the number, when cellOf() makes a number cell of the value.
bool numberOf(const QVariant& value, double* number);
// The text the data page shows for a database value.
QString displayText(const QVariant& value);
// A number as a spreadsheet file stores it: the shortest text that reads back the same.
QString numberText(double value);

// Writers; each writes a complete file at `path` or returns false with *error set.
bool writeNewXlsx(const QString& path, const WorkbookCells& cells, QString* error);
// `output` becomes a copy of the existing .xlsx `source` with the cells written into its first
// sheet. With `clearRest` every cell of that sheet that the export does not write is removed
// (rows below its last row, and cells right of its last column), so no old row survives a
// replaced export; styles stay.
bool editXlsx(const QString& source, const QString& output, const WorkbookCells& cells, QString* error,
              bool clearRest = false);
// Checks that `path` is a .xlsx whose first sheet can be found.
bool probeXlsx(const QString& path, QString* error);
bool writeBiff8(const QString& path, const WorkbookCells& cells, QString* error);

// Replaces `target` by `source` in one step, so the target is either the old or the new file.
bool replaceFile(const QString& source, const QString& target);

} // namespace workbook

#pragma once

#include <QString>

#include <map>

// The cells an export writes, by row then column (both from 1), kept sorted so every writer
// can emit them in order.
using WorkbookRow = std::map<int, QString>;
using WorkbookCells = std::map<int, WorkbookRow>;

namespace workbook {

// Excel's limit for the text of one cell; longer texts are cut there.
inline constexpr int kMaxCellText = 32767;

// Removes what XML 1.0 cannot carry (control characters other than tab, line feed and carriage
// return, lone surrogates) and cuts the text at kMaxCellText.
QString cleanCellText(const QString& text);

// "A", "Z", "AA" ... for column 1, 26, 27 ...
QString columnName(int column);

// Writers; each writes a complete file at `path` or returns false with *error set.
bool writeNewXlsx(const QString& path, const WorkbookCells& cells, QString* error);
// `path` is a copy of an existing .xlsx, edited in place.
bool editXlsx(const QString& path, const WorkbookCells& cells, QString* error);
// Checks that `path` is a .xlsx whose first sheet can be found.
bool probeXlsx(const QString& path, QString* error);
bool writeBiff8(const QString& path, const WorkbookCells& cells, QString* error);

} // namespace workbook

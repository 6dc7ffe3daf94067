#pragma once

#include "export/WorkbookCells.h"

#include <QString>

#include <memory>

// Writes rows into the first sheet of an existing .xlsx without holding the sheet: the old sheet
// is read as a stream next to the new rows (both in ascending row order) and the merged sheet
// goes to a temporary file beside the workbook, which replaces the sheet in a copy at save().
// Cells the export writes keep their old style; every other cell, sheet and part stays, unless
// `clearRest` asks that no old cell outside the written rows and columns survive.
class XlsxEditor
{
public:
    XlsxEditor();
    ~XlsxEditor();
    XlsxEditor(const XlsxEditor&) = delete;
    XlsxEditor& operator=(const XlsxEditor&) = delete;

    // `lastColumn` bounds the written columns when `clearRest` is set.
    bool open(const QString& source, bool clearRest, int lastColumn, QString* error);
    // Rows in ascending order, from 1; columns from 1.
    bool addRow(int row, const WorkbookRow& cells, QString* error);
    // Writes the edited sheet into `package`, a copy of the source (it may be the source itself).
    bool save(const QString& package, QString* error);

private:
    struct State;
    std::unique_ptr<State> d;
};

#pragma once

#include "export/WorkbookCells.h"

#include <QString>

#include <memory>

// Writes rows into the first sheet of an existing .xlsx without holding the sheet: the old sheet
// is read as a stream next to the new rows (both in ascending row order), and a new workbook is
// written as they come: the other parts copied as they are stored, then the merged sheet.
// Cells the export writes keep their old style; every other cell, sheet and part stays, unless
// `clearRest` asks that no old cell outside the written rows and columns survive. A sheet replaced
// so (`clearRest`) keeps its head, its header row and what follows its rows; its other rows are
// passed over unread and the new ones written as a new workbook writes them.
class XlsxEditor
{
public:
    XlsxEditor();
    ~XlsxEditor();
    XlsxEditor(const XlsxEditor&) = delete;
    XlsxEditor& operator=(const XlsxEditor&) = delete;

    // The edited copy of `source` goes to `output`. `lastColumn` bounds the written columns when
    // `clearRest` is set.
    bool open(const QString& source, const QString& output, bool clearRest, int lastColumn, QString* error);
    // Rows in ascending order, from 1; columns from 1.
    bool addRow(int row, const WorkbookRow& cells, QString* error);
    // Completes the output; false leaves it incomplete, for the caller to remove.
    bool save(QString* error);

private:
    struct State;
    std::unique_ptr<State> d;
};

#pragma once

#include "export/WorkbookCells.h"

#include <QObject>
#include <QString>

// Writes the data page into a spreadsheet workbook without any spreadsheet application: a new
// .xlsx streamed into its zip, an existing .xlsx edited in place (only the written cells of its
// first sheet change), a new .xls as BIFF8. An existing .xls is refused, so nothing of it is
// lost. Cells are collected and the file is written at saveAndClose, into a temporary file
// beside the target that replaces it only when complete.
class ExcelExport : public QObject
{
    Q_OBJECT

public:
    enum class Format
    {
        Xlsx,
        Xls
    };

    explicit ExcelExport(QObject* parent = nullptr);
    ~ExcelExport() override;

    // Checks that the workbook can be written; false with errorString() when it cannot.
    bool openWorkbook(const QString& fileName);
    // Rows and columns counted from 1.
    bool setCellValue(int row, int column, const QString& text);
    // A typed cell (a number stays a number where the format has them).
    bool setCell(int row, int column, const WorkbookCell& cell);
    bool saveAndClose(const QString& fileName);

    // False with errorString() when `rows` rows do not fit the format (checked before paging).
    bool canHoldRows(qint64 rows);
    static qint64 maxRows(Format format);
    static Format formatOf(const QString& fileName);

    // "<file>: <reason>", for the message the window shows.
    QString errorString() const { return m_error; }

private:
    bool fail(const QString& fileName, const QString& reason);

    WorkbookCells m_cells;
    QString m_fileName;
    QString m_error;
    bool m_existing = false;
    bool m_open = false;
};

#pragma once

#include "export/WorkbookCells.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

namespace workbook {

// A new Excel 97-2003 workbook gathered cell by cell in its final form: the sheet's cell records
// as bytes and the shared strings once each, instead of a map of every cell. The sheet can hold
// at most 65,536 rows, so what is kept stays bounded.
class Biff8Book
{
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;

    // Rows and columns from 1, in any order; write() refuses a book beyond the sheet's limits.
    void addCell(int row, int column, const WorkbookCell& cell);
    bool write(const QString& path, QString* error) const;

private:
    bool buildGlobals(QByteArray* out) const;

    QByteArray m_sheet;                // NUMBER and LABELSST records
    QVector<QString> m_strings;        // the shared string table
    QHash<QString, quint32> m_indexOf; // short strings already in the table
    quint32 m_labels = 0;
    int m_minRow = 0;
    int m_maxRow = 0;
    int m_maxColumn = 0;
};

} // namespace workbook

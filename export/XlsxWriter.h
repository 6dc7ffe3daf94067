#pragma once

#include "export/ZipWriter.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Pieces of worksheet XML shared by the new-workbook writer and the editor of existing ones.
namespace workbook {

// Appends a cell text as inline-string content, "<is><t>...</t></is>" with the element prefix
// `prefix` ("" or "x:"): cleaned as cleanCellText does, XML-escaped, a carriage return as
// "_x000D_" (XML would turn a bare one into a line feed) and a literal "_xHHHH_" escaped so a
// spreadsheet does not read it as a character code.
void appendInlineText(QByteArray& out, const QByteArray& prefix, const QString& text);
// A number as a cell value: integers in full, others in the shortest form that reads back the same.
void appendNumber(QByteArray& out, double value);
void appendDecimal(QByteArray& out, qint64 value);
// A cell reference such as "AB12".
void appendReference(QByteArray& out, int column, int row);

} // namespace workbook

// A new .xlsx written row by row straight into its zip, so memory stays flat however many rows
// come. Rows are given in ascending order from 1, and the cells of a row from left to right.
class XlsxStreamWriter
{
public:
    bool open(const QString& path);
    void beginRow(int row);
    void number(int column, double value);
    // An empty text writes no cell.
    void text(int column, const QString& value);
    // Passes the rows written so far to the compressor once enough are gathered.
    bool flushIfFull() { return m_xml.size() < (1 << 20) || flush(); }
    bool finish();
    QString errorString() const { return m_zip.errorString(); }

private:
    void cellStart(int column);
    bool flush();

    ZipWriter m_zip;
    QByteArray m_xml;
    QVector<QByteArray> m_columnNames;
    QByteArray m_rowText; // the current row's number, as text
    int m_row = 0;
    bool m_rowOpen = false;
    int m_minRow = 0, m_maxRow = 0, m_minColumn = 0, m_maxColumn = 0;
};

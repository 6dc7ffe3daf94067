#pragma once

#include <QMap>
#include <QPair>
#include <QString>

// Our own small readers of what the export writes, so tests check cells, not just files.
struct XlsxCell
{
    QString text;    // shown text (inline, shared or plain value)
    QString formula; // the <f> text, if any
    QString style;   // the "s" attribute
    QString type;    // the "t" attribute: "" for a number, "inlineStr", "s", "str" ...
};

struct XlsxSheet
{
    bool ok = false;
    QString name;
    QString dimension;
    QMap<QString, XlsxCell> cells; // by reference, "A1"
    QStringList merged;            // "F20:G21"
};

namespace readers {
// Sheet `index` (0 = first) in workbook order, found through the workbook's relationships.
XlsxSheet readXlsxSheet(const QString& path, int index = 0);
QByteArray readZipEntry(const QString& path, const QString& entry); // empty when missing
bool zipHasEntry(const QString& path, const QString& entry);

struct XlsBook
{
    bool ok = false;
    QMap<QPair<int, int>, QString> cells;  // (row, column) counted from 1; a number as its shortest text
    QMap<QPair<int, int>, double> numbers; // the cells that are NUMBER records
    int sharedStrings = 0;
    int continueRecords = 0;
};
XlsBook readXls(const QString& path);
} // namespace readers

/*
 * Turns loose values into typed cells and writes a finished set of cells as a new workbook. cellOf
 * asks numberOf whether a value can be stored as a number and otherwise keeps its text;
 * writeNewXlsx then feeds the cells row by row to an XlsxStreamWriter. The text helpers keep no
 * state between calls.
 */
#include "export/WorkbookCells.h"
#include "export/XlsxWriter.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace workbook {

QString cleanCellText(const QString& text)
{
    QString out;
    out.reserve(qMin(text.size(), kMaxCellText));
    for (int i = 0; i < text.size() && out.size() < kMaxCellText; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // Stops one unit short of the limit rather than splitting a pair.
            if (out.size() + 2 > kMaxCellText)
                break;
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate())
            continue;
        const ushort u = c.unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

QString columnName(int column)
{
    QString name;
    // Base 26 without a zero digit, hence the n - 1: 28 gives B (27 % 26 = 1), then n = 1 gives A,
    // so "AB". Zero or less gives an empty name.
    for (int n = column; n > 0; n = (n - 1) / 26)
        name.prepend(QChar('A' + (n - 1) % 26));
    return name;
}

QString displayText(const QVariant& value)
{
    return value.toString();
}

QString numberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool numberOf(const QVariant& value, double* number)
{
    // Spreadsheets keep 15 significant digits; longer integers would come back changed.
    constexpr qint64 kExactDigits = 1000000000000000LL;
    switch (static_cast<QMetaType::Type>(value.userType())) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        // 999999999999999 passes as a number; 1000000000000000 is refused, and cellOf then stores
        // it as text.
        if (ok && n < kExactDigits && n > -kExactDigits && !value.isNull()) {
            *number = static_cast<double>(n);
            return true;
        }
        return false;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        *number = value.toDouble();
        // NaN and infinity have no numeric cell form, so cellOf turns them into text.
        return !value.isNull() && std::isfinite(*number);
    default:
        return false;
    }
}

WorkbookCell cellOf(const QVariant& value)
{
    double number = 0;
    if (numberOf(value, &number))
        return WorkbookCell::numberCell(number, displayText(value));
    return WorkbookCell(displayText(value));
}

bool writeNewXlsx(const QString& path, const WorkbookCells& cells, QString* error)
{
    XlsxStreamWriter writer;
    bool ok = writer.open(path);
    for (auto row = cells.begin(); ok && row != cells.end(); ++row) {
        writer.beginRow(row->first);
        for (const auto& cell : row->second) {
            if (cell.second.isNumber)
                writer.number(cell.first, cell.second.number);
            else
                writer.text(cell.first, cell.second.text);
        }
        // A failed flush ends the loop, skips finish() and leaves the partial file at `path`.
        ok = writer.flushIfFull();
    }
    ok = ok && writer.finish();
    if (!ok)
        *error = writer.errorString();
    return ok;
}

} // namespace workbook

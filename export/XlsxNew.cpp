#include "export/WorkbookCells.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

#include <xlsxwriter.h>

namespace workbook {

QString cleanCellText(const QString& text)
{
    QString out;
    out.reserve(qMin(text.size(), kMaxCellText));
    for (int i = 0; i < text.size() && out.size() < kMaxCellText; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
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

WorkbookCell cellOf(const QVariant& value)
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
        if (ok && n < kExactDigits && n > -kExactDigits && !value.isNull())
            return WorkbookCell::numberCell(static_cast<double>(n), displayText(value));
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        if (!value.isNull() && std::isfinite(value.toDouble()))
            return WorkbookCell::numberCell(value.toDouble(), displayText(value));
        break;
    default:
        break;
    }
    return WorkbookCell(displayText(value));
}

bool writeNewXlsx(const QString& path, const WorkbookCells& cells, QString* error)
{
    const QByteArray file = path.toLocal8Bit();
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) {
        *error = QCoreApplication::translate("ExcelExport", "cannot create the workbook");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_error failure = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (auto row = cells.begin(); failure == LXW_NO_ERROR && row != cells.end(); ++row) {
        for (const auto& cell : row->second) {
            const auto r = static_cast<lxw_row_t>(row->first - 1);
            const auto c = static_cast<lxw_col_t>(cell.first - 1);
            if (cell.second.isNumber) {
                failure = worksheet_write_number(sheet, r, c, cell.second.number, nullptr);
            } else {
                const QByteArray text = cleanCellText(cell.second.text).toUtf8();
                failure = worksheet_write_string(sheet, r, c, text.constData(), nullptr);
            }
            if (failure != LXW_NO_ERROR)
                break;
        }
    }
    // workbook_close frees the workbook in every case, and writes the file when all went well.
    const lxw_error closed = workbook_close(book);
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(failure));
        return false;
    }
    return true;
}

} // namespace workbook

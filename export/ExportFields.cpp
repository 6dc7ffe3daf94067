/*
 * Turns stored values into the text and bytes of an export file. A value first passes exportValue,
 * under the rule ruleOf found for its column, and the result goes to csvValue, jsonValue or
 * cellText depending on the format. The CSV path takes its text from cellText and quotes it last,
 * in csvField. None of these functions keeps state between calls.
 */
#include "export/DataExport.h"

#include "export/WorkbookCells.h"
#include "records/StoredValues.h"

#include <cmath>

namespace dataexport {

QByteArray csvField(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    bool quote = false;
    for (const char c : utf8) {
        // Comparing single bytes is enough, since no byte of a multi-byte UTF-8 character equals
        // an ASCII one.
        if (c == '"' || c == ',' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    }
    if (!quote)
        return utf8;
    // Inner quotes are doubled before the outer ones are added, or those would be doubled too: a"b
    // becomes "a""b".
    utf8.replace('"', "\"\"");
    utf8.prepend('"');
    utf8.append('"');
    return utf8;
}

QByteArray jsonString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out.append('"');
    static const char hex[] = "0123456789abcdef";
    for (const char ch : utf8) {
        // Where char is signed, bytes from 0x80 up would be negative and be escaped below as
        // control characters.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (c < 0x20) {
                out.append("\\u00");
                out.append(hex[c >> 4]);
                out.append(hex[c & 0xF]);
            } else {
                out.append(ch);
            }
        }
    }
    out.append('"');
    return out;
}

QByteArray jsonValue(const QVariant& value)
{
    // Tested before the type, so a null of an integer type is written as null and not as 0.
    if (value.isNull())
        return QByteArrayLiteral("null");
    if (value.userType() == QMetaType::QStringList) {
        QByteArray out("[");
        const QStringList items = value.toStringList();
        for (int i = 0; i < items.size(); ++i) {
            if (i)
                out.append(',');
            out.append(jsonString(items.at(i)));
        }
        return out.append(']');
    }
    switch (static_cast<QMetaType::Type>(value.userType())) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QByteArray::number(value.toLongLong());
    // Kept apart from the signed types, as values above the signed 64-bit maximum would not
    // survive toLongLong.
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QByteArray::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // JSON has no NaN or infinity.
        return std::isfinite(d) ? workbook::numberText(d).toLatin1() : QByteArrayLiteral("null");
    }
    default:
        return jsonString(workbook::displayText(value));
    }
}

QByteArray csvTextField(const QString& text)
{
    // A spreadsheet program opening the file reads these as the start of a formula (a tab or a
    // carriage return first can hide one); the apostrophe makes the cell text, as typed.
    if (!text.isEmpty()) {
        switch (text.at(0).unicode()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            // The apostrophe goes in before quoting and so ends up inside the quotes: =A1,B1
            // becomes "'=A1,B1".
            return csvField(QLatin1Char('\'') + text);
        default:
            break;
        }
    }
    return csvField(text);
}

QByteArray csvValue(const QVariant& value)
{
    // Numbers skip the apostrophe, so a negative one keeps its leading minus and stays a number.
    if (isNumeric(value) || value.isNull())
        return csvField(cellText(value));
    return csvTextField(cellText(value));
}

bool isNumeric(const QVariant& value)
{
    return records::isNumber(value);
}

QString cellText(const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1String(kListSeparator));
    return workbook::displayText(value);
}

ColumnRule ruleOf(const QString& column)
{
    ColumnRule rule;
    rule.price = records::isPriceColumn(column);
    rule.list = records::listKindOf(column);
    return rule;
}

QVariant exportValue(const ColumnRule& rule, const QVariant& stored)
{
    // The price rule wins if a column has both, and it passes nulls on to priceValue as well.
    if (rule.price)
        return records::priceValue(stored);
    // A null list stays null, so JSON shows null for it, while a list without items shows [].
    if (rule.list != records::ListKind::None && !stored.isNull())
        return records::listItems(stored.toString(), rule.list);
    return stored;
}

} // namespace dataexport

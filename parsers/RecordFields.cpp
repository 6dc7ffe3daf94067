/*
 * Flattens any record into a list of named JSON values and turns such values into JSON objects,
 * fill checks or readable text. The recordFields overloads share one template that walks the
 * record type's column table, so a column added there shows up here without further code. The list
 * keeps the table's order.
 */
#include "parsers/RecordFields.h"

#include "records/Columns.h"

namespace parsers {

namespace {

// The fields a parser fills, read from the record's column table in column order: the row's own
// status and times are not the parser's. Scores come as they read on the page (4.6, not
// 4.599999904632568), as they are stored.
template <class Item> RecordFields fieldsOf(const Item& item)
{
    RecordFields fields;
    for (const records::Column<Item>& column : records::Table<Item>::columns()) {
        const QLatin1String name(column.name);
        // A column without a value reader is skipped too, before anything could call it.
        if (!column.value || name == QLatin1String("status") || name == QLatin1String("create_time") ||
            name == QLatin1String("update_time"))
            continue;
        const QVariant value = column.value(item);
        // Whatever is not a string goes through double, so flags arrive as 0 or 1, not as Bool,
        // and integers above 2^53 lose exact digits.
        fields.append(
            {name, value.type() == QVariant::String ? QJsonValue(value.toString()) : QJsonValue(value.toDouble())});
    }
    return fields;
}

} // namespace

RecordFields recordFields(const AS_SEARCH_ITEM& item, int rank)
{
    RecordFields fields = fieldsOf(item);
    // The rank is replaced in place, which keeps its position among the columns; without a "rank"
    // column nothing is added.
    for (RecordField& field : fields)
        if (field.name == QLatin1String("rank"))
            field.value = rank;
    return fields;
}

RecordFields recordFields(const AS_BESTSELLER_ITEM& item)
{
    return fieldsOf(item);
}

RecordFields recordFields(const AS_PRODUCT_ITEM& item)
{
    return fieldsOf(item);
}

RecordFields recordFields(const AS_ADVERTISEMENT_ITEM& item)
{
    return fieldsOf(item);
}

RecordFields recordFields(const AS_REVIEW_ITEM& item)
{
    return fieldsOf(item);
}

RecordFields recordFields(const AS_QUESTION_ITEM& item)
{
    return fieldsOf(item);
}

QJsonObject toJson(const RecordFields& fields)
{
    QJsonObject out;
    // QJsonObject orders its keys by name, so column order ends here, and a repeated name keeps
    // the last value.
    for (const RecordField& f : fields)
        out.insert(f.name, f.value);
    return out;
}

bool isFilled(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return !value.toString().isEmpty();
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    case QJsonValue::Bool:
        return value.toBool();
    // Null, undefined, arrays and objects count as not filled.
    default:
        return false;
    }
}

QString displayValue(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String: {
        QString text = value.toString();
        // A text of 201 UTF-16 units shows its first 200 and three dots; one of exactly 200 stays
        // whole.
        if (text.size() > 200)
            text = text.left(200) + QStringLiteral("...");
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QStringLiteral("null");
    }
}

} // namespace parsers

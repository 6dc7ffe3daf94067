#pragma once

// The fields of each record by name, in the column order of its table, as the developer tools
// print and compare them. One list per record kind, so the JSON of vorlent-parse, its fill report
// and the tests that compare two parses never describe a record's shape twice.

#include "records/Items.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVector>

namespace parsers {

struct RecordField
{
    QString name;
    QJsonValue value;
};
using RecordFields = QVector<RecordField>;

// Search results carry the rank the save slot gives them (their place in the page's list, from 1),
// which the record itself does not hold yet.
RecordFields recordFields(const AS_SEARCH_ITEM& item, int rank);
RecordFields recordFields(const AS_BESTSELLER_ITEM& item);
RecordFields recordFields(const AS_PRODUCT_ITEM& item);
RecordFields recordFields(const AS_ADVERTISEMENT_ITEM& item);
RecordFields recordFields(const AS_REVIEW_ITEM& item);
RecordFields recordFields(const AS_QUESTION_ITEM& item);

QJsonObject toJson(const RecordFields& fields);
// A text that is not empty, a number that is not 0, a flag that is set.
bool isFilled(const QJsonValue& value);
// The value as a person reads it in a message: texts quoted, numbers as printed.
QString displayValue(const QJsonValue& value);

} // namespace parsers

/*
 * Hands the entry and status column positions, 3 and 12, to CodeNameSqlModel.
 */
#include "views/RequestSqlModel.h"

RequestSqlModel::RequestSqlModel(const QStringList& entryNames, const QMap<int, QString>& statusNames, QObject* parent)
    : CodeNameSqlModel(kEntryColumn, kStatusColumn, entryNames, statusNames, parent)
{
}

#include "views/TaskSqlModel.h"

TaskSqlModel::TaskSqlModel(const QStringList& entryNames, const QMap<int, QString>& statusNames, QObject* parent)
    : CodeNameSqlModel(kEntryColumn, kStatusColumn, entryNames, statusNames, parent)
{
}

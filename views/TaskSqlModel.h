#pragma once

#include "views/CodeNameSqlModel.h"

// Rows of as_tasks with the stored entry and status codes shown by name.
class TaskSqlModel : public CodeNameSqlModel
{
    Q_OBJECT

public:
    static constexpr int kEntryColumn = 3;
    static constexpr int kStatusColumn = 6;

    TaskSqlModel(const QStringList& entryNames, const QMap<int, QString>& statusNames, QObject* parent = nullptr);
};

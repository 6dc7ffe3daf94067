#pragma once

#include "views/CodeNameSqlModel.h"

// Rows of as_requests with the stored entry and status codes shown by name.
class RequestSqlModel : public CodeNameSqlModel
{
    Q_OBJECT

public:
    static constexpr int kEntryColumn = 3;
    static constexpr int kStatusColumn = 12;

    RequestSqlModel(const QStringList& entryNames, const QMap<int, QString>& statusNames, QObject* parent = nullptr);
};

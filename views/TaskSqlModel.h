#pragma once

#include "views/CodeNameSqlModel.h"

#include <functional>

// Rows of as_tasks with the stored entry and status codes shown by name, and how a task repeats
// in words ("Daily", "Monday"; nothing for a task that does not repeat).
class TaskSqlModel : public CodeNameSqlModel
{
    Q_OBJECT

public:
    static constexpr int kEntryColumn = 3;
    static constexpr int kStatusColumn = 6;

    TaskSqlModel(const QStringList& entryNames, const QMap<int, QString>& statusNames, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // What a task's status cell says beyond its stored status while the crawl works on it (its
    // page and rows, a wall it waits out); "" shows the status name alone.
    using LiveStatus = std::function<QString(quint64 taskId, int entry, int status, const QString& statusName)>;
    void setLiveStatus(LiveStatus live) { m_live = std::move(live); }
    static constexpr int kTaskIdColumn = 1;

protected:
    void queryChange() override;

private:
    // Where the query put the repeat columns (-1: not in it).
    int m_repeatColumn = -1;
    int m_dayColumn = -1;
    LiveStatus m_live;
};

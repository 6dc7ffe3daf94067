#include "views/TaskSqlModel.h"

#include "records/TaskSchedule.h"
#include "views/RepeatTexts.h"

#include <QSqlRecord>

TaskSqlModel::TaskSqlModel(const QStringList& entryNames, const QMap<int, QString>& statusNames, QObject* parent)
    : CodeNameSqlModel(kEntryColumn, kStatusColumn, entryNames, statusNames, parent)
{
}

void TaskSqlModel::queryChange()
{
    CodeNameSqlModel::queryChange();
    const QSqlRecord columns = record();
    m_repeatColumn = columns.indexOf(QStringLiteral("repeat"));
    m_dayColumn = columns.indexOf(QStringLiteral("repeat_day"));
}

QVariant TaskSqlModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || (index.column() != m_repeatColumn && index.column() != m_dayColumn))
        return CodeNameSqlModel::data(index, role);
    const QVariant value = QSqlQueryModel::data(index, role);
    if (!value.isValid())
        return value;
    const int repeat = QSqlQueryModel::data(this->index(index.row(), m_repeatColumn), Qt::EditRole).toInt();
    if (repeat == Repeat::Never)
        return QString();
    if (index.column() == m_repeatColumn)
        return RepeatTexts::repeatName(repeat);
    return repeat == Repeat::Weekly ? RepeatTexts::dayName(value.toInt()) : QString();
}

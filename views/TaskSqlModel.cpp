/*
 * Turns a task row's stored codes into the words a view shows, one cell at a time. A new query
 * first has its repeat columns looked up by name; data() then words the status and repeat cells
 * itself and hands other cells and roles to CodeNameSqlModel. The row's raw codes are read
 * straight through QSqlQueryModel, past the naming of the base class.
 */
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
    if (role == Qt::DisplayRole && m_live && index.column() == kStatusColumn) {
        const QVariant stored = QSqlQueryModel::data(index, Qt::EditRole);
        const QString name = CodeNameSqlModel::data(index, role).toString();
        if (!stored.isValid())
            return stored;
        const quint64 taskId =
            QSqlQueryModel::data(this->index(index.row(), kTaskIdColumn), Qt::EditRole).toULongLong();
        const int entry = QSqlQueryModel::data(this->index(index.row(), kEntryColumn), Qt::EditRole).toInt();
        // The name goes to the callback and is also the fallback when that has nothing to say.
        const QString live = m_live(taskId, entry, stored.toInt(), name);
        return live.isEmpty() ? QVariant(name) : QVariant(live);
    }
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
    // A daily task shows a blank day even if one is stored.
    return repeat == Repeat::Weekly ? RepeatTexts::dayName(value.toInt()) : QString();
}

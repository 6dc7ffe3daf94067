#include "views/CodeNameSqlModel.h"

#include <QSqlRecord>

CodeNameSqlModel::CodeNameSqlModel(int entryColumn, int statusColumn, const QStringList& entryNames,
                                   const QMap<int, QString>& statusNames, QObject* parent)
    : QSqlQueryModel(parent), m_entryColumn(entryColumn), m_statusColumn(statusColumn), m_entryNames(entryNames),
      m_statusNames(statusNames)
{
}

QVariant CodeNameSqlModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole || !value.isValid())
        return value;
    // Codes without a name (never written by the program) show an empty cell.
    if (index.column() == m_entryColumn)
        return m_entryNames.value(value.toInt());
    if (index.column() == m_statusColumn)
        return m_statusNames.value(value.toInt());
    const QString column = record().fieldName(index.column());
    // A time the row never had (a task not yet updated, a repeat never run) is stored as zeros.
    if (column.endsWith(QLatin1String("_time")) || column == QLatin1String("next_run")) {
        const QString text = value.toString();
        return text.isEmpty() || text.startsWith(QLatin1String("0000-00-00")) ? QStringLiteral("—") : value;
    }
    // KB/s, as the header says, to one decimal.
    if (column == QLatin1String("speed"))
        return QString::number(value.toDouble(), 'f', 1);
    return value;
}

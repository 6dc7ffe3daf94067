/*
 * Swaps the stored entry and status codes for their names as a view reads a cell, and passes the
 * other columns through as the query gave them.
 */
#include "views/CodeNameSqlModel.h"

CodeNameSqlModel::CodeNameSqlModel(int entryColumn, int statusColumn, const QStringList& entryNames,
                                   const QMap<int, QString>& statusNames, QObject* parent)
    : QSqlQueryModel(parent), m_entryColumn(entryColumn), m_statusColumn(statusColumn), m_entryNames(entryNames),
      m_statusNames(statusNames)
{
}

QVariant CodeNameSqlModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = QSqlQueryModel::data(index, role);
    // Only display text is translated; Qt::EditRole still gives the raw code.
    if (role != Qt::DisplayRole || !value.isValid())
        return value;
    // Codes without a name (never written by the program) show an empty cell.
    if (index.column() == m_entryColumn)
        return m_entryNames.value(value.toInt());
    if (index.column() == m_statusColumn)
        return m_statusNames.value(value.toInt());
    return value;
}

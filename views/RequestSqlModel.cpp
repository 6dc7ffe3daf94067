#include "views/RequestSqlModel.h"

RequestSqlModel::RequestSqlModel(const QStringList& entryNames, const QMap<int, QString>& statusNames, QObject* parent)
    : QSqlQueryModel(parent), m_entryNames(entryNames), m_statusNames(statusNames)
{
}

QVariant RequestSqlModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole || !value.isValid())
        return value;
    // Codes without a name (never written by the program) show an empty cell.
    if (index.column() == kEntryColumn)
        return m_entryNames.value(value.toInt());
    if (index.column() == kStatusColumn)
        return m_statusNames.value(value.toInt());
    return value;
}

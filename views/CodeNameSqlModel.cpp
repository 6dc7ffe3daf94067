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
    // A time the row never had (a task not yet updated, a repeat never run) is stored as zeros.
    if (m_timeColumns.contains(index.column())) {
        const QString text = value.toString();
        return text.isEmpty() || text.startsWith(QLatin1String("0000-00-00")) ? QStringLiteral("—") : value;
    }
    // A request not yet answered has no HTTP status; 0 is no code a server sends.
    if (index.column() == m_statusCodeColumn && value.toInt() == 0)
        return QStringLiteral("—");
    // KB/s, as the header says, to one decimal.
    if (index.column() == m_speedColumn)
        return QString::number(value.toDouble(), 'f', 1);
    return value;
}

// The columns are looked up once per query, not for every cell painted.
void CodeNameSqlModel::queryChange()
{
    QSqlQueryModel::queryChange();
    const QSqlRecord columns = record();
    m_timeColumns.clear();
    for (int c = 0; c < columns.count(); ++c) {
        const QString name = columns.fieldName(c);
        if (name.endsWith(QLatin1String("_time")) || name == QLatin1String("next_run"))
            m_timeColumns.insert(c);
    }
    m_speedColumn = columns.indexOf(QStringLiteral("speed"));
    m_statusCodeColumn = columns.indexOf(QStringLiteral("status_code"));
}

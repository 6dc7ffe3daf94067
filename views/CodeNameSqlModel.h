#pragma once

#include <QMap>
#include <QSet>
#include <QSqlQueryModel>
#include <QStringList>

// A query model that shows the stored entry and status codes of two of its columns by name, a
// time the row never had and a status code never received as "—", and the speed to one decimal.
class CodeNameSqlModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    void queryChange() override;
    CodeNameSqlModel(int entryColumn, int statusColumn, const QStringList& entryNames,
                     const QMap<int, QString>& statusNames, QObject* parent);

private:
    int m_entryColumn;
    int m_statusColumn;
    QStringList m_entryNames;
    QMap<int, QString> m_statusNames;
    QSet<int> m_timeColumns;
    int m_speedColumn = -1;
    int m_statusCodeColumn = -1;
};

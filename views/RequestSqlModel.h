#pragma once

#include <QMap>
#include <QSqlQueryModel>
#include <QStringList>

// Rows of as_requests with the stored entry and status codes shown by name.
class RequestSqlModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    static constexpr int kEntryColumn = 3;
    static constexpr int kStatusColumn = 12;

    RequestSqlModel(const QStringList& entryNames, const QMap<int, QString>& statusNames, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_entryNames;
    QMap<int, QString> m_statusNames;
};

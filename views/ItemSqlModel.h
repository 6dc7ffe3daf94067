#pragma once

#include <QSqlQueryModel>

// The Data page's model of an item table: a price (and the list price, kept as text) is shown as
// the number it is, every digit of it, or as an empty cell where the row holds none (a stored 0
// would read as "free"). Other roles give the stored values.
class ItemSqlModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    explicit ItemSqlModel(QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

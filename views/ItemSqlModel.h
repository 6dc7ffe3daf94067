#pragma once

#include <QSqlQueryModel>

// The Data page's model of an item table: prices are shown as what they are, a number, or an
// empty cell where the row holds none (a stored 0 would read as "free"); the list price, kept as
// text, is shown as the number it is. Other roles give the stored values.
class ItemSqlModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    explicit ItemSqlModel(QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

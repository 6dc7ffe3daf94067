#include "views/ItemSqlModel.h"

#include "records/StoredValues.h"

#include <QSqlRecord>

ItemSqlModel::ItemSqlModel(QObject* parent) : QSqlQueryModel(parent) {}

QVariant ItemSqlModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = QSqlQueryModel::data(index, role);
    // The column is known by its stored name, whichever statement the page listed it with.
    if (role != Qt::DisplayRole || !value.isValid() || !records::isPriceColumn(record().fieldName(index.column())))
        return value;
    return records::priceText(value);
}

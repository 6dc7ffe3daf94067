/*
 * Turns a failed select into an empty list, so callers can't tell failure from a statement without
 * rows.
 */
#include "tests/support/SqlColumn.h"

#include "storage/Database.h"

#include <QSqlRecord>
#include <QVariant>

QStringList sqlColumn(Database& database, const QString& statement, const QVariantList& values)
{
    QStringList result;
    for (const QSqlRecord& row : database.select(statement, values).value_or(QVector<QSqlRecord>()))
        result << row.value(0).toString();
    return result;
}

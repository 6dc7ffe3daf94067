#include "tests/support/SqlColumn.h"

#include "storage/Database.h"

#include <QSqlQuery>
#include <QVariant>

QStringList sqlColumn(Database& database, const QString& statement, const QVariantList& values)
{
    QSqlQuery query(database.connection());
    QStringList result;
    if (!database.exec(statement, values, &query))
        return result;
    while (query.next())
        result << query.value(0).toString();
    return result;
}

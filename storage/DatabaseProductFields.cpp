#include "storage/Database.h"

#include "storage/Statements.h"

#include <QCoreApplication>
#include <QSqlRecord>

// What a product page and a search card show beyond the price, in columns after the tables' own:
// a file from before gets them at start-up, appended in the order a new file has them, its rows
// kept. Each definition is the one of the table's CREATE statement (a test holds them together).

namespace {

QStringList presentColumns(Database& db, const char* table, bool& ok)
{
    QStringList names;
    const auto columns =
        db.select(QString::fromLatin1(sql::kTableColumns).replace(QLatin1String("%2"), QLatin1String(table)), {});
    ok = columns.has_value();
    for (const QSqlRecord& column : columns.value_or(QVector<QSqlRecord>()))
        names << column.value(QStringLiteral("name")).toString();
    return names;
}

} // namespace

bool Database::addProductFieldColumns()
{
    const char* const failure = QT_TRANSLATE_NOOP("Database", "Update Table Product Fields failed!");
    QStringList missing;
    QString table;
    QStringList present;
    for (const sql::LaterColumn& column : sql::kProductFieldColumns) {
        if (table != QLatin1String(column.table)) {
            table = QLatin1String(column.table);
            bool ok = false;
            present = presentColumns(*this, column.table, ok);
            if (!ok) {
                warn(failure);
                return false;
            }
        }
        if (!present.contains(QLatin1String(column.name)))
            missing << QStringLiteral("ALTER TABLE `%1_%2` ADD COLUMN `%3` %4;")
                           .arg(QStringLiteral("%1"), table, QLatin1String(column.name),
                                QLatin1String(column.definition));
    }
    if (missing.isEmpty())
        return true;
    // All or none: a file is never left with half of them.
    Transaction unit(*this);
    for (const QString& add : missing) {
        if (!write(add, {}, failure))
            return false;
    }
    if (!unit.commit()) {
        warn(failure);
        return false;
    }
    return true;
}

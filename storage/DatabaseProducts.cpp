#include "storage/Database.h"

#include "storage/Statements.h"

#include <QSqlError>
#include <QSqlRecord>

// The product table keeps the latest row per ASIN and storefront; every product crawl also adds a
// snapshot to the history table. A file from before both has its product table rebuilt once.

namespace {

QString backQuoted(const QStringList& names, const QString& qualifier = QString())
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << QStringLiteral("%1`%2`").arg(qualifier, name);
    return quoted.join(QStringLiteral(", "));
}

QString statement(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

// A product row and its snapshot are stored together or not at all; a failure leaves the unit
// around it (the page's) to go on, as the failure of any other item does.
bool Database::saveItem(const AS_PRODUCT_ITEM& item)
{
    if (!exec(QStringLiteral("SAVEPOINT `product_row`;"), {}))
        return false;
    const bool stored = exec(records::insertStatement<AS_PRODUCT_ITEM>(), records::insertValues(item)) &&
                        exec(records::productSnapshotInsert(), records::productSnapshotValues(item));
    if (!stored) {
        const QSqlError failure = lastError();
        exec(QStringLiteral("ROLLBACK TO `product_row`;"), {});
        exec(QStringLiteral("RELEASE `product_row`;"), {});
        *m_lastError = failure;
        return false;
    }
    return exec(QStringLiteral("RELEASE `product_row`;"), {});
}

bool Database::upgradeProductTable()
{
    const char* const failure = QT_TRANSLATE_NOOP("Database", "Update Table Product failed!");
    const auto columns = select(statement(sql::kProductColumns), {});
    if (!columns) {
        warn(failure);
        return false;
    }
    QStringList old;
    for (const QSqlRecord& column : *columns)
        old << column.value(QStringLiteral("name")).toString();
    if (!old.contains(QLatin1String("site"))) {
        // The columns both forms have are copied by name, whatever order the old file holds them in.
        QStringList kept;
        for (const QString& name : records::columnNames<AS_PRODUCT_ITEM>())
            if (old.contains(name))
                kept << name;
        QString create = statement(sql::kCreateProduct);
        create.replace(QLatin1String("`%1_product`"), QLatin1String(sql::kRebuiltProduct));
        QString snapshots = statement(sql::kFirstSnapshots);
        snapshots.replace(QLatin1String("%2"), backQuoted(records::productSnapshotColumns()));
        Transaction unit(*this);
        const bool rebuilt = unit.isOpen() && exec(create, {}) &&
                             exec(statement(sql::kCopyProductRows)
                                      .replace(QLatin1String("%2"), backQuoted(kept))
                                      .replace(QLatin1String("%3"), backQuoted(kept, QStringLiteral("p."))),
                                  {}) &&
                             exec(statement(sql::kDropOldProduct), {}) &&
                             exec(statement(sql::kRenameRebuiltProduct), {}) && exec(snapshots, {}) && unit.commit();
        if (!rebuilt) {
            warn(failure);
            return false;
        }
    }
    return write(statement(sql::kCreateProductIndex), {},
                 QT_TRANSLATE_NOOP("Database", "Create Product Index failed!"));
}

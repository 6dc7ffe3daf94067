#include "storage/Database.h"

#include "storage/Statements.h"

#include <QSqlRecord>

// The uniqueness of a review: its id on the product's storefront where the id is known, what it
// holds for the rows stored before ids were read.
bool Database::upgradeReviewIndexes()
{
    const char* const failure = "Create Review Index failed!";
    const auto found = select(QString::fromLatin1(sql::kReviewIndexSql), {});
    if (!found) {
        warn(failure);
        return false;
    }
    const QString current = found->isEmpty() ? QString() : found->first().value(0).toString();
    // An index over every row would refuse a review read on a second storefront, and two reviews
    // with ids that happen to hold the same name, date and text.
    if (!current.contains(QLatin1String("WHERE"), Qt::CaseInsensitive)) {
        Transaction unit(*this);
        const bool made = unit.isOpen() && exec(QString::fromLatin1(sql::kDropReviewIndex), {}) &&
                          exec(QString::fromLatin1(sql::kCreateReviewIndexWithoutId), {}) && unit.commit();
        if (!made) {
            warn(failure);
            return false;
        }
    }
    return write(QString::fromLatin1(sql::kCreateReviewIdIndex), {}, failure);
}

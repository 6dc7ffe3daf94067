#include "storage/Database.h"

#include "records/Records.h"

#include <QSqlRecord>

// Counts the status bar shows of the whole file, not of this run.

namespace {
// %2: the status Deleted.
constexpr const char* kCountDownloadedRequests =
    "SELECT COUNT(*) FROM `%1_requests` WHERE `progress`=100 AND `status`!=%2;";
} // namespace

Database::Read<quint64> Database::downloadedRequestCount()
{
    Read<quint64> read;
    const QString statement =
        QString::fromLatin1(kCountDownloadedRequests).replace(QLatin1String("%2"), QString::number(Status::Deleted));
    const auto rows = select(statement, {});
    read.ok = rows.has_value();
    if (rows && !rows->isEmpty())
        read.value = rows->first().value(0).toULongLong();
    return read;
}

/*
 * Inserts task and review rows straight into the as_ tables over a named connection that is
 * already open. The SQL helpers look the connection up by name on each call and report failure as
 * false, and reviews draw their reviewer names from a shared counter.
 */
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Row helpers for the listing tests, on the program's own schema (TempDatabase).
namespace ListingTestTables {

// Test files need no durability; this keeps the many small inserts fast.
inline bool speedUp(const QString& connectionName)
{
    QSqlQuery query(QSqlDatabase::database(connectionName));
    return query.exec("PRAGMA synchronous = OFF;");
}

// Values bind by position, so they must follow the order of the question marks. A statement that
// fails to prepare is never executed.
inline bool exec(const QString& connectionName, const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query(QSqlDatabase::database(connectionName));
    if (!query.prepare(statement))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

inline bool insertTask(const QString& connection, quint64 taskId, quint32 entry, const QString& input, int status,
                       const QString& createTime = "2024-03-01 12:00:00")
{
    return exec(connection,
                "INSERT INTO `as_tasks` (`task_id`,`site`,`entry`,`input_str`,`start_url`,`status`,`create_time`,"
                "`update_time`) VALUES (?,?,?,?,?,?,?,?);",
                {taskId, "US", entry, input, "https://127.0.0.1/", status, createTime, createTime});
}

// Reviewer names keep rows apart under the unique review index.
inline int& reviewerNumber()
{
    // One counter for the whole test program, as an inline function shares its static across
    // source files. It isn't reset between tests.
    static int number = 0;
    return number;
}

inline bool insertReview(const QString& connection, quint64 taskId, const QString& asin, const QString& content,
                         int status, const QString& createTime)
{
    // The request id is derived: task 7 stores request 8. The counter steps before use, so the
    // first name is Reviewer 1.
    return exec(connection,
                "INSERT INTO `as_reviews` (`task_id`,`request_id`,`asin`,`reviewer_name`,`publish_time`,"
                "`review_content`,`status`,`create_time`,`update_time`) VALUES (?,?,?,?,?,?,?,?,?);",
                {taskId, taskId + 1, asin, QString("Reviewer %1").arg(++reviewerNumber()), "2024-01-01", content,
                 status, createTime, createTime});
}

} // namespace ListingTestTables

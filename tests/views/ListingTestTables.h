#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A plain SQLite file with the listed tables in their stored column order, for the listing tests.
namespace ListingTestTables {

inline QStringList createStatements()
{
    return {
        "CREATE TABLE IF NOT EXISTS `as_search` (`id` integer PRIMARY KEY AUTOINCREMENT,`task_id` integer NOT "
        "NULL,`request_id` integer NOT NULL,`keywords` varchar(255) NOT NULL DEFAULT '',`rank` integer NOT NULL "
        "DEFAULT 0,`asin` varchar(15) NOT NULL DEFAULT '',`title` varchar(1023) NOT NULL DEFAULT '',`currency` "
        "varchar(5) DEFAULT '$',`price` decimal(12,2) DEFAULT 0.00,`product_score` decimal(2,1) DEFAULT "
        "0.0,`reviews_count` integer DEFAULT 0,`is_sponsor` integer DEFAULT 0,`is_amazon_choice` integer DEFAULT "
        "0,`is_bestseller` integer DEFAULT 0,`page` integer NOT NULL DEFAULT 1,`rank_in_page` integer NOT NULL "
        "DEFAULT 0,`results_count` integer NOT NULL DEFAULT 0,`status` tinyint(1) NOT NULL DEFAULT 0,`create_time` "
        "datetime DEFAULT '0000-00-00 00:00:00',`update_time` datetime DEFAULT '0000-00-00 00:00:00');",
        "CREATE TABLE IF NOT EXISTS `as_reviews` (`id` integer PRIMARY KEY AUTOINCREMENT,`task_id` integer NOT "
        "NULL,`request_id` integer NOT NULL,`asin` varchar(15) NOT NULL DEFAULT '',`reviewer_name` varchar(95) NOT "
        "NULL DEFAULT '',`publish_time` varchar(47) NOT NULL DEFAULT '',`size` varchar(95) DEFAULT '',`color` "
        "varchar(95) DEFAULT '',`is_verified_purchase` integer DEFAULT 0,`review_content` varchar(1023) NOT NULL "
        "DEFAULT '',`reviewer_url` varchar(255) NOT NULL DEFAULT '',`product_score` decimal(2,1) DEFAULT "
        "0.0,`status` tinyint(1) NOT NULL DEFAULT 0,`create_time` datetime DEFAULT '0000-00-00 "
        "00:00:00',`update_time` datetime DEFAULT '0000-00-00 00:00:00');",
        "CREATE TABLE IF NOT EXISTS `as_images` (`id` integer PRIMARY KEY AUTOINCREMENT,`task_id` integer NOT "
        "NULL,`request_id` integer NOT NULL,`asin` varchar(15) NOT NULL DEFAULT '',`image_url` varchar(255) NOT NULL "
        "DEFAULT '',`path` varchar(255) NOT NULL DEFAULT '',`filename` varchar(255) NOT NULL DEFAULT '',`size` "
        "integer DEFAULT 0,`status` tinyint(1) NOT NULL DEFAULT 0,`create_time` datetime DEFAULT '0000-00-00 "
        "00:00:00',`update_time` datetime DEFAULT '0000-00-00 00:00:00');",
        "CREATE TABLE IF NOT EXISTS `as_tasks` (`id` integer PRIMARY KEY AUTOINCREMENT,`task_id` integer NOT "
        "NULL,`site` varchar(255) NOT NULL DEFAULT 'US',`entry` integer NOT NULL DEFAULT 0,`input_str` "
        "varchar(255) NOT NULL DEFAULT '',`start_url` varchar(1023) NOT NULL DEFAULT '',`status` tinyint(1) NOT "
        "NULL DEFAULT 0,`create_time` datetime DEFAULT '0000-00-00 00:00:00',`update_time` datetime DEFAULT "
        "'0000-00-00 00:00:00');",
        "CREATE TABLE IF NOT EXISTS `as_requests` (`id` integer PRIMARY KEY AUTOINCREMENT,`task_id` integer NOT "
        "NULL,`request_id` integer NOT NULL,`entry` integer NOT NULL DEFAULT 0,`input_str` varchar(256) NOT NULL "
        "DEFAULT '',`url` varchar(1023) NOT NULL DEFAULT '',`progress` integer NOT NULL DEFAULT 0,`status_code` "
        "integer DEFAULT 0,`size` integer DEFAULT 0,`speed` double DEFAULT 0,`elapsed_time` integer DEFAULT "
        "0,`retry_count` integer DEFAULT 0,`status` tinyint(1) NOT NULL DEFAULT 0,`create_time` datetime DEFAULT "
        "'0000-00-00 00:00:00',`update_time` datetime DEFAULT '0000-00-00 00:00:00');",
        "CREATE TABLE IF NOT EXISTS `as_reviews_count` (`id` integer PRIMARY KEY AUTOINCREMENT,`task_id` integer "
        "NOT NULL,`request_id` integer NOT NULL,`asin` varchar(15) NOT NULL DEFAULT '' UNIQUE,`global_ratings` "
        "integer DEFAULT 0,`global_reviews` integer DEFAULT 0,`status` tinyint(1) NOT NULL DEFAULT 0,`create_time` "
        "datetime DEFAULT '0000-00-00 00:00:00',`update_time` datetime DEFAULT '0000-00-00 00:00:00');",
    };
}

inline bool open(const QString& connectionName, const QString& path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        return false;
    // Test files need no durability; this keeps the many small inserts fast.
    QSqlQuery pragma(db);
    pragma.exec("PRAGMA synchronous = OFF;");
    pragma.exec("PRAGMA journal_mode = MEMORY;");
    for (const QString& statement : createStatements()) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            return false;
    }
    return true;
}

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

inline bool insertReview(const QString& connection, quint64 taskId, const QString& asin, const QString& content,
                         int status, const QString& createTime)
{
    return exec(connection,
                "INSERT INTO `as_reviews` (`task_id`,`request_id`,`asin`,`reviewer_name`,`publish_time`,"
                "`review_content`,`status`,`create_time`,`update_time`) VALUES (?,?,?,?,?,?,?,?,?);",
                {taskId, taskId + 1, asin, "Reviewer", "2024-01-01", content, status, createTime, createTime});
}

} // namespace ListingTestTables

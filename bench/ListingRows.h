#pragma once

// The generated review rows of the listing benchmarks and the folder their files live in: under
// TMPDIR (QDir::tempPath), never in the build folder, removed when the program ends unless
// VORLENT_BENCH_KEEP is set (then a later run finds the rows already written).

#include "storage/Database.h"
#include "storage/Statements.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <cstdio>

namespace benchrows {

inline int rowCount()
{
    const int rows = qEnvironmentVariableIntValue("VORLENT_BENCH_ROWS");
    return rows > 0 ? rows : 1000000;
}

inline QString key()
{
    return Database::databaseKey(QStringLiteral("bench-machine"));
}

inline QString folder()
{
    return QDir::tempPath() + QStringLiteral("/vorlent-bench-listing");
}

inline bool keep()
{
    return qEnvironmentVariableIsSet("VORLENT_BENCH_KEEP");
}

// Removes the folder at the end of the run (atexit order: after the benchmarks).
inline void removeAtEnd()
{
    if (keep()) {
        std::fprintf(stderr, "bench files kept in %s (VORLENT_BENCH_KEEP)\n", qPrintable(folder()));
        return;
    }
    QDir(folder()).removeRecursively();
}

inline qint64 storedRows(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT max(`id`) FROM `as_reviews`;")) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// Review rows of 18 words each from a list of 16, one a second from 2024-01-01, 200 per ASIN and
// 500 per task.
inline bool fill(QSqlDatabase db, int rows)
{
    static const char* const words[] = {"great", "poor",  "battery", "screen", "fast", "slow",   "cable", "sound",
                                        "cheap", "solid", "broke",   "works",  "love", "return", "size",  "color"};
    QRandomGenerator random(42);
    if (!db.transaction())
        return false;
    QSqlQuery insert(db);
    if (!insert.prepare(QString::fromLatin1("INSERT INTO `%1_reviews` (`task_id`,`request_id`,`asin`,`reviewer_name`,"
                                            "`publish_time`,`size`,`color`,`is_verified_purchase`,`review_content`,"
                                            "`reviewer_url`,`product_score`,`status`,`create_time`,`update_time`) "
                                            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?);")
                            .arg(QLatin1String(sql::kTablePrefix))))
        return false;
    const QDateTime base = QDateTime::fromString("2024-01-01 00:00:00", "yyyy-MM-dd hh:mm:ss");
    for (int i = 0; i < rows; ++i) {
        QString content;
        for (int w = 0; w < 18; ++w)
            content += QLatin1String(words[random.bounded(16)]) + QLatin1Char(' ');
        const QString time = base.addSecs(i).toString("yyyy-MM-dd hh:mm:ss");
        insert.addBindValue(quint64(1700000000000ULL + quint64(i / 500)));
        insert.addBindValue(quint64(1700000000000ULL + quint64(i / 10)));
        insert.addBindValue(QStringLiteral("B0%1").arg(i / 200, 8, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("Reviewer %1").arg(i));
        insert.addBindValue(time);
        insert.addBindValue(QStringLiteral("Large"));
        insert.addBindValue(QStringLiteral("Black"));
        insert.addBindValue(i % 3 ? 1 : 0);
        insert.addBindValue(content);
        insert.addBindValue(QStringLiteral("https://127.0.0.1/profile/%1").arg(i));
        insert.addBindValue(double(random.bounded(50)) / 10.0);
        insert.addBindValue(1);
        insert.addBindValue(time);
        insert.addBindValue(time);
        if (!insert.exec())
            return false;
    }
    return db.commit();
}

} // namespace benchrows

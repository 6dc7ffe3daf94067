/*
 * Checks through Database that a task's schedule can be written, read back, cleared, listed and
 * moved on, with raw SQL where the stored text matters. The first test closes and reopens a file
 * of its own, because the columns are added on opening; the others each build a TempDatabase, so
 * they share no rows. A task is saved before its schedule is set, since the schedule lives in
 * columns of the task's row.
 */
#include "storage/Database.h"
#include "storage/Statements.h"
#include "tests/support/SqlColumn.h"
#include "tests/support/TempDatabase.h"

#include <QSqlRecord>
#include <QStandardPaths>
#include <QtTest>

// How tasks repeat, in four columns after the tasks' own: a file made before them gets them on
// opening with every row kept; schedules are stored and read back; a task in the trash never
// comes back as repeating.
class TestTaskSchedules : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests; in test mode QStandardPaths answers with locations apart from
    // the user's real settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void olderFileGetsTheColumns_data();
    void olderFileGetsTheColumns();
    void scheduleIsStoredAndRead();
    void deletedAndPlainTasksAreNotListed();
    void nextRunMoves();
};

namespace {
// A text that does not fit the format gives an invalid QDateTime without an error. The result is
// in local time.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
} // namespace

void TestTaskSchedules::olderFileGetsTheColumns_data()
{
    QTest::addColumn<QStringList>("alreadyThere");
    QTest::newRow("a file from before") << QStringList();
    // A file another build left with part of them: the rest are added after those.
    QTest::newRow("half of them") << QStringList{"repeat", "repeat_day"};
}

void TestTaskSchedules::olderFileGetsTheColumns()
{
    QFETCH(QStringList, alreadyThere);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("older.db"));
    const QString name = TempDatabase::uniqueConnectionName();
    {
        // Closed and gone before `again` opens the file, as both use the same connection name and
        // Qt keeps connections by name for the whole process.
        Database older;
        QVERIFY(openFile(older, name, path));
        // Back to the table as an earlier version made it, with three tasks.
        QVERIFY(older.exec(QStringLiteral("DROP TABLE `%1_tasks`;"), {}));
        // Opening has already made the current table, so it is dropped and made anew with nine
        // columns.
        QVERIFY(older.exec(QString::fromLatin1(sql::kCreateTasks), {}));
        if (alreadyThere.contains(QStringLiteral("repeat")))
            QVERIFY(older.exec(QStringLiteral("ALTER TABLE `%1_tasks` ADD COLUMN `repeat` integer NOT NULL DEFAULT 0;"),
                               {}));
        if (alreadyThere.contains(QStringLiteral("repeat_day")))
            QVERIFY(older.exec(
                QStringLiteral("ALTER TABLE `%1_tasks` ADD COLUMN `repeat_day` integer NOT NULL DEFAULT 0;"), {}));
        for (quint64 id : {11u, 12u, 13u})
            QVERIFY(saveUsTask(older, id, 0, QStringLiteral("lamp %1").arg(id),
                               QStringLiteral("https://www.amazon.com/s?k=lamp%1").arg(id)));
        // Proves the setup: 9 columns in the first case, 9 + 2 = 11 in the second. Were the table
        // already complete, the reopening below would test nothing.
        QCOMPARE(older.connection().record(QStringLiteral("as_tasks")).count(), 9 + alreadyThere.size());
        older.close();
    }

    Database again;
    QStringList warnings;
    again.setWarn([&warnings](const QString& t) { warnings << t; });
    QVERIFY(openFile(again, name, path));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    const QSqlRecord columns = again.connection().record(QStringLiteral("as_tasks"));
    QCOMPARE(columns.count(), 13);
    // The last of the nine old columns keeps index 8, so the new ones stand at 9 to 12 in both
    // cases, whether four or two were added.
    QCOMPARE(columns.fieldName(8), QStringLiteral("update_time"));
    QStringList added;
    for (int i = 9; i < 13; ++i)
        added << columns.fieldName(i);
    QCOMPARE(added, (QStringList{"repeat", "repeat_day", "repeat_at", "next_run"}));

    // Every row is there, and none of them repeats.
    QCOMPARE(sqlColumn(again, QStringLiteral("SELECT `task_id` || ':' || `input_str` || ':' || `repeat` || ':' || "
                                             "`repeat_day` || ':' || `repeat_at` || ':' || `next_run` FROM "
                                             "`%1_tasks` ORDER BY `task_id`;")),
             (QStringList{"11:lamp 11:0:0::", "12:lamp 12:0:0::", "13:lamp 13:0:0::"}));
    const Database::Read<QList<TaskSchedule>> none = again.taskSchedules();
    QVERIFY(none.ok);
    QVERIFY(none.value.isEmpty());

    // A schedule can then be kept.
    TaskSchedule daily;
    daily.task_id = 12;
    daily.repeat = Repeat::Daily;
    daily.repeat_at = QTime(7, 45);
    daily.next_run = at("2026-12-17 07:45:00");
    QVERIFY(again.setTaskSchedule(daily));
    QCOMPARE(sqlColumn(again, QStringLiteral("SELECT `next_run` FROM `%1_tasks` WHERE `task_id`=12;")),
             QStringList{"2026-12-17 07:45:00"});

    // A second start finds the columns and changes nothing.
    again.close();
    // initDatabase() meets a table that has all 13 columns; adding them a second time would show
    // in the count or in a warning.
    QVERIFY(again.initDatabase(name, path, QStringLiteral("as")));
    QCOMPARE(again.connection().record(QStringLiteral("as_tasks")).count(), 13);
    QCOMPARE(sqlColumn(again, QStringLiteral("SELECT COUNT(*) FROM `%1_tasks`;")), QStringList{"3"});
    QCOMPARE(sqlColumn(again, QStringLiteral("SELECT `repeat_at` FROM `%1_tasks` WHERE `task_id`=12;")),
             QStringList{"07:45"});
    QVERIFY(warnings.isEmpty());
}

void TestTaskSchedules::scheduleIsStoredAndRead()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    Database& db = temp.database();
    QVERIFY(saveUsTask(db, 21, 4, QStringLiteral("B000000001"), QStringLiteral("https://www.amazon.com/r")));

    TaskSchedule weekly;
    weekly.task_id = 21;
    weekly.repeat = Repeat::Weekly;
    weekly.repeat_day = 5;
    weekly.repeat_at = QTime(18, 5);
    weekly.next_run = at("2026-12-18 18:05:00");
    QVERIFY(db.setTaskSchedule(weekly));

    // Two answers in one: `ok` says whether the read worked, the optional whether the task exists.
    // Both are checked before the value is dereferenced.
    const Database::Read<std::optional<TaskSchedule>> read = db.taskSchedule(21);
    QVERIFY(read.ok);
    QVERIFY(read.value);
    QCOMPARE(read.value->task_id, quint64(21));
    QCOMPARE(read.value->repeat, qint32(Repeat::Weekly));
    QCOMPARE(read.value->repeat_day, 5);
    QCOMPARE(read.value->repeat_at, QTime(18, 5));
    QCOMPARE(read.value->next_run, weekly.next_run);
    QCOMPARE(read.value->status, qint32(Status::Pending));

    // Never again: the next run goes with it.
    TaskSchedule never;
    // Only the id is filled in, so the remaining fields go in with their defaults and overwrite
    // the weekly schedule.
    never.task_id = 21;
    QVERIFY(db.setTaskSchedule(never));
    const Database::Read<std::optional<TaskSchedule>> cleared = db.taskSchedule(21);
    QVERIFY(cleared.ok && cleared.value);
    QCOMPARE(cleared.value->repeat, qint32(Repeat::Never));
    QVERIFY(cleared.value->next_run.isNull());
    QVERIFY(!cleared.value->repeat_at.isValid());
    QVERIFY(db.taskSchedules().value.isEmpty());

    // An unknown id is no failure: `ok` stays true, the optional is empty and no warning is given.
    const Database::Read<std::optional<TaskSchedule>> missing = db.taskSchedule(99);
    QVERIFY(missing.ok);
    QVERIFY(!missing.value);
    QVERIFY(temp.warnings().isEmpty());
}

void TestTaskSchedules::deletedAndPlainTasksAreNotListed()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    Database& db = temp.database();
    for (quint64 id : {31u, 32u, 33u, 34u})
        QVERIFY(saveUsTask(db, id, 0, QStringLiteral("t%1").arg(id), QStringLiteral("https://www.amazon.com/s?k=t")));
    for (quint64 id : {31u, 33u, 34u}) {
        TaskSchedule s;
        s.task_id = id;
        s.repeat = Repeat::Daily;
        s.repeat_at = QTime(6, 0);
        s.next_run = at("2026-12-17 06:00:00");
        QVERIFY(db.setTaskSchedule(s));
    }
    // The statuses change after the schedules are stored, so 33 drops out because of this change
    // and not for want of a schedule from the start.
    QVERIFY(db.updateTaskStatus(33, Status::Deleted));
    QVERIFY(db.updateTaskStatus(34, Status::Canceled));
    const Database::Read<QList<TaskSchedule>> listed = db.taskSchedules();
    QVERIFY(listed.ok);
    // Kept in the order returned: the comparison wants 31 before 34, and last() below relies on it
    // to reach the canceled task.
    QList<quint64> ids;
    for (const TaskSchedule& s : listed.value)
        ids << s.task_id;
    // A stopped task still repeats; one in the trash does not.
    QCOMPARE(ids, (QList<quint64>{31, 34}));
    QCOMPARE(listed.value.last().status, qint32(Status::Canceled));
}

void TestTaskSchedules::nextRunMoves()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    Database& db = temp.database();
    QVERIFY(saveUsTask(db, 41, 0, QStringLiteral("x"), QStringLiteral("https://www.amazon.com/s?k=x")));
    TaskSchedule s;
    s.task_id = 41;
    s.repeat = Repeat::Daily;
    s.repeat_at = QTime(6, 0);
    s.next_run = at("2026-12-17 06:00:00");
    QVERIFY(db.setTaskSchedule(s));
    // Read after the schedule is set, so that only setNextRun() lies between the two readings.
    const QStringList updated = sqlColumn(db, QStringLiteral("SELECT `update_time` FROM `%1_tasks`;"));
    QVERIFY(db.setNextRun(41, at("2026-12-18 06:00:00")));
    // value(0) gives a default schedule for an empty list, so a missing task shows as a failed
    // comparison and not as a crash.
    QCOMPARE(db.taskSchedules().value.value(0).next_run, at("2026-12-18 06:00:00"));
    // The scheduler's bookkeeping is not a change of the task.
    QCOMPARE(sqlColumn(db, QStringLiteral("SELECT `update_time` FROM `%1_tasks`;")), updated);
}

// Needs no display, as it runs on a QCoreApplication. The moc file is included because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTaskSchedules)
#include "TestTaskSchedules.moc"

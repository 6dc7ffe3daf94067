/*
 * Tables of moments are fed to the two halves of the schedule code: computing the next run from a
 * repeat kind, a day and a time, and deciding whether a stored run is due. Each row is turned into
 * a TaskSchedule by a helper, passed to the function and compared with a moment worked out by
 * hand. The main test also chains the halves, storing the computed run, asking whether it is due
 * and then computing the run after it. Schedules that are incomplete have to be refused by
 * validation and give a null moment.
 */
#include "engine/Schedule.h"

#include <QtTest>

// When a repeating task is next due: the first moment after a given one at the time of day, on
// the next day or on the chosen day of the week. The moments are UTC so the table reads the same
// in every time zone.
class TestSchedule : public QObject
{
    Q_OBJECT

private slots:
    void nextRun_data();
    void nextRun();
    void localTimeStaysLocal();
    void isDue_data();
    void isDue();
    void incompleteSchedules_data();
    void incompleteSchedules();
};

namespace {
// Parsing yields a local time; setTimeSpec then relabels the same clock reading as UTC without
// shifting it, whereas a conversion would move it by the zone's offset.
QDateTime utc(const char* text)
{
    QDateTime moment = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    moment.setTimeSpec(Qt::UTC);
    return moment;
}

// The next run is not set here, so a test of isDue has to fill it in first.
TaskSchedule make(qint32 repeat, qint32 day, const QTime& at)
{
    TaskSchedule s;
    s.task_id = 1;
    s.repeat = repeat;
    s.repeat_day = day;
    s.repeat_at = at;
    return s;
}
} // namespace

void TestSchedule::nextRun_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("day");
    QTest::addColumn<QTime>("at");
    QTest::addColumn<QDateTime>("after");
    QTest::addColumn<QDateTime>("expected");

    // 2026-12-14 is a Monday; 2026-12-20 a Sunday.
    QTest::newRow("daily, before the time: today")
        << int(Repeat::Daily) << 0 << QTime(9, 0) << utc("2026-12-16 08:59:59") << utc("2026-12-16 09:00:00");
    // The next run is strictly later than the given moment. Were 09:00:00 itself returned,
    // computing the following run at the due moment would give the same run again.
    QTest::newRow("daily, at the time: tomorrow")
        << int(Repeat::Daily) << 0 << QTime(9, 0) << utc("2026-12-16 09:00:00") << utc("2026-12-17 09:00:00");
    QTest::newRow("daily, after the time: tomorrow")
        << int(Repeat::Daily) << 0 << QTime(9, 0) << utc("2026-12-16 17:30:00") << utc("2026-12-17 09:00:00");
    QTest::newRow("daily, across midnight")
        << int(Repeat::Daily) << 0 << QTime(0, 15) << utc("2026-12-16 23:50:00") << utc("2026-12-17 00:15:00");
    // "Next" may still be today: at 00:05 the run at 00:15 is ten minutes away.
    QTest::newRow("daily, just after midnight, later that night")
        << int(Repeat::Daily) << 0 << QTime(0, 15) << utc("2026-12-17 00:05:00") << utc("2026-12-17 00:15:00");
    QTest::newRow("daily, across the year end")
        << int(Repeat::Daily) << 0 << QTime(6, 0) << utc("2026-12-31 22:00:00") << utc("2027-01-01 06:00:00");
    // 2027 is not a leap year, so the day after 28 February is 1 March.
    QTest::newRow("daily, across a month end")
        << int(Repeat::Daily) << 0 << QTime(6, 0) << utc("2027-02-28 07:00:00") << utc("2027-03-01 06:00:00");
    // 09:00:42 is treated as 09:00:00, which 09:00:10 has already passed, so the run moves to the
    // 17th. With the seconds kept it would be due 32 seconds later on the 16th.
    QTest::newRow("daily, seconds of the time are dropped")
        << int(Repeat::Daily) << 0 << QTime(9, 0, 42) << utc("2026-12-16 09:00:10") << utc("2026-12-17 09:00:00");

    // Days count from 1 for Monday to 7 for Sunday, as in QDate::dayOfWeek, and 2026-12-16 is a
    // Wednesday, day 3.
    QTest::newRow("weekly, the day, before the time")
        << int(Repeat::Weekly) << 3 << QTime(9, 0) << utc("2026-12-16 08:00:00") << utc("2026-12-16 09:00:00");
    QTest::newRow("weekly, the day, after the time: a week on")
        << int(Repeat::Weekly) << 3 << QTime(9, 0) << utc("2026-12-16 10:00:00") << utc("2026-12-23 09:00:00");
    // From day 3 to day 5 is two days, from the 16th to the 18th.
    QTest::newRow("weekly, a later day this week")
        << int(Repeat::Weekly) << 5 << QTime(9, 0) << utc("2026-12-16 10:00:00") << utc("2026-12-18 09:00:00");
    // Day 1 lies two days back, so the run is 7 - 2 = 5 days ahead, on the 21st.
    QTest::newRow("weekly, an earlier day: next week")
        << int(Repeat::Weekly) << 1 << QTime(9, 0) << utc("2026-12-16 10:00:00") << utc("2026-12-21 09:00:00");
    QTest::newRow("weekly, Sunday night to Monday")
        << int(Repeat::Weekly) << 1 << QTime(0, 30) << utc("2026-12-20 23:45:00") << utc("2026-12-21 00:30:00");
    // The day matches but 23:00 has passed, so a full week is added: the 20th becomes the 27th.
    QTest::newRow("weekly, Sunday across the week end")
        << int(Repeat::Weekly) << 7 << QTime(23, 0) << utc("2026-12-20 23:30:00") << utc("2026-12-27 23:00:00");
    QTest::newRow("weekly, Saturday to Sunday")
        << int(Repeat::Weekly) << 7 << QTime(8, 0) << utc("2026-12-19 20:00:00") << utc("2026-12-20 08:00:00");
    // The 26th is a Saturday, day 6, and the next Friday is six days on, which falls in the new
    // year.
    QTest::newRow("weekly, across the year end")
        << int(Repeat::Weekly) << 5 << QTime(12, 0) << utc("2026-12-26 12:00:00") << utc("2027-01-01 12:00:00");
}

void TestSchedule::nextRun()
{
    QFETCH(int, repeat);
    QFETCH(int, day);
    QFETCH(QTime, at);
    QFETCH(QDateTime, after);
    QFETCH(QDateTime, expected);
    const QDateTime next = schedule::nextRun(make(repeat, day, at), after);
    QCOMPARE(next, expected);
    // Comparing two QDateTime values compares the moments, so a result in another time spec could
    // pass the line above; the spec is checked on its own.
    QCOMPARE(next.timeSpec(), Qt::UTC);
    // Due at that moment, not a second before.
    TaskSchedule stored = make(repeat, day, at);
    // nextRun leaves storing its result to the caller, and isDue reads the stored value.
    stored.next_run = next;
    QVERIFY(!schedule::isDue(stored, next.addSecs(-1)));
    QVERIFY(schedule::isDue(stored, next));
    // The run after it is one day or one week later.
    QCOMPARE(schedule::nextRun(stored, next), next.addDays(repeat == Repeat::Weekly ? 7 : 1));
}

void TestSchedule::localTimeStaysLocal()
{
    // 10:00 is past 09:30, so the run falls on the next day. Date, time and spec are checked one
    // by one, which states the expected wall clock reading in whatever zone the test runs.
    const QDateTime after(QDate(2026, 12, 16), QTime(10, 0), Qt::LocalTime);
    const QDateTime next = schedule::nextRun(make(Repeat::Daily, 0, QTime(9, 30)), after);
    QCOMPARE(next.timeSpec(), Qt::LocalTime);
    QCOMPARE(next.date(), QDate(2026, 12, 17));
    QCOMPARE(next.time(), QTime(9, 30));
}

void TestSchedule::isDue_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QDateTime>("nextRun");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("due");
    QTest::newRow("before") << int(Repeat::Daily) << utc("2026-12-16 09:00:00") << utc("2026-12-16 08:59:59") << false;
    QTest::newRow("at") << int(Repeat::Daily) << utc("2026-12-16 09:00:00") << utc("2026-12-16 09:00:00") << true;
    // A missed run does not expire: two weeks late it is still due.
    QTest::newRow("long after") << int(Repeat::Weekly) << utc("2026-12-16 09:00:00") << utc("2026-12-30 09:00:00")
                                << true;
    // A null next run is never due, which is also what an incomplete schedule gets from nextRun.
    QTest::newRow("no next run") << int(Repeat::Daily) << QDateTime() << utc("2026-12-16 09:00:00") << false;
    // The repeat kind is checked as well as the moment, so a next run left over from an earlier
    // setting does not start a task that no longer repeats.
    QTest::newRow("does not repeat") << int(Repeat::Never) << utc("2026-12-16 09:00:00") << utc("2026-12-17 09:00:00")
                                     << false;
}

void TestSchedule::isDue()
{
    QFETCH(int, repeat);
    QFETCH(QDateTime, nextRun);
    QFETCH(QDateTime, now);
    QFETCH(bool, due);
    // Day 3 and 09:00 complete the schedule for both repeating kinds, so the answer depends only
    // on the kind and the two moments of the row.
    TaskSchedule s = make(repeat, 3, QTime(9, 0));
    s.next_run = nextRun;
    QCOMPARE(schedule::isDue(s, now), due);
}

void TestSchedule::incompleteSchedules_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("day");
    QTest::addColumn<QTime>("at");
    QTest::newRow("never") << int(Repeat::Never) << 0 << QTime(9, 0);
    QTest::newRow("daily without a time") << int(Repeat::Daily) << 0 << QTime();
    // Day 0 is fine for a daily task, which ignores it, but a weekly one needs 1 to 7; the next
    // row tests the other side of that range.
    QTest::newRow("weekly without a day") << int(Repeat::Weekly) << 0 << QTime(9, 0);
    QTest::newRow("weekly on day 8") << int(Repeat::Weekly) << 8 << QTime(9, 0);
    // Day and time are usable here, so the unknown kind alone has to cause the refusal.
    QTest::newRow("an unknown kind") << 3 << 1 << QTime(9, 0);
}

void TestSchedule::incompleteSchedules()
{
    QFETCH(int, repeat);
    QFETCH(int, day);
    QFETCH(QTime, at);
    QVERIFY(!schedule::isValid(repeat, day, at));
    // Validation and computation have to agree, so a caller that skips isValid still gets a null
    // moment and not an invented date.
    QVERIFY(schedule::nextRun(make(repeat, day, at), utc("2026-12-16 09:00:00")).isNull());
}

QTEST_GUILESS_MAIN(TestSchedule)
#include "TestSchedule.moc"

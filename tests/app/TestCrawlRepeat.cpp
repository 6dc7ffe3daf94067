#include "TestCrawlHarness.h"

#include "app/RepeatDialog.h"
#include "engine/Engine.h"
#include "engine/Schedule.h"
#include "engine/Scheduler.h"
#include "records/Clock.h"
#include "records/Records.h"
#include "tests/engine/TestParseDispatcherPages.h"

#include "ui_Widget.h"

#include <QTableView>
#include <QtTest>

// Tasks that repeat, through the real window against the loopback storefront. The test moves the
// program's clock and sets the scheduler's timer off itself, so nothing waits for real time.
// Each due run is a new run of the task: a new first request and new rows with their own times.
// A run still going when the next is due is skipped and logged; the times that passed while the
// program was closed are made up by one run.
class TestCrawlRepeat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void dailyTaskRunsAgainTwice();
    void weeklyChoiceShowsOnTasksPage();
    void runStillGoingIsSkipped();
    void repeatedReviewsOnlyFetchNewOnes();
    void missedTimesRunOnceAtStart();
    void repeatNeedsSelectedTasks();

private:
    QVariant id(quint64 value) const { return QVariant::fromValue(value); }
    QString shownCell(quint64 taskId, int column) const;
    QDateTime nextRun(quint64 taskId) const;
    // The clock moves to `moment` (never back) and the scheduler's timer goes off.
    void moveClockAndFire(const QDateTime& moment);

    LoopbackStorefront m_store;
    TestCrawlHarness m_crawl;
    QList<qint64> m_armed; // what the scheduler asked its timer for
};

void TestCrawlRepeat::initTestCase()
{
    TestCrawlHarness::prepareProcess();
    QVERIFY(m_store.start());
}

void TestCrawlRepeat::init()
{
    m_store.clearHits();
    m_armed.clear();
    QVERIFY(m_crawl.open(m_store));
    m_crawl.window()->scheduler()->setTimer([this](qint64 ms) { m_armed << ms; });
    m_store.setRoute("/s?k=lamp&ref=nb_sb_noss",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));
}

void TestCrawlRepeat::cleanup()
{
    RepeatDialog::setHandler({});
    m_crawl.close();
}

void TestCrawlRepeat::cleanupTestCase()
{
    Clock::reset();
}

QString TestCrawlRepeat::shownCell(quint64 taskId, int column) const
{
    const QAbstractItemModel* model = m_crawl.ui()->tableViewTasks->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 1).data(Qt::EditRole).toULongLong() == taskId)
            return model->index(row, column).data().toString();
    return QStringLiteral("<no row>");
}

QDateTime TestCrawlRepeat::nextRun(quint64 taskId) const
{
    return QDateTime::fromString(
        m_crawl.column(QStringLiteral("SELECT `next_run` FROM `%1_tasks` WHERE `task_id`=?;"), {id(taskId)}).value(0),
        QLatin1String(kTimeFormat));
}

void TestCrawlRepeat::moveClockAndFire(const QDateTime& moment)
{
    if (moment > Clock::now())
        Clock::setNow(moment);
    m_crawl.window()->scheduler()->check();
}

void TestCrawlRepeat::dailyTaskRunsAgainTwice()
{
    const quint64 task = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `task_id`=?;", {id(task)}), 2);

    // Repeat, daily at 03:00, chosen in the dialog of the tasks page.
    QVERIFY(m_crawl.clickTaskRow(task));
    RepeatDialog::Choice offered;
    RepeatDialog::setHandler([&](QWidget*, const RepeatDialog::Choice& initial) {
        offered = initial;
        RepeatDialog::Choice daily;
        daily.repeat = Repeat::Daily;
        daily.at = QTime(3, 0);
        return std::optional<RepeatDialog::Choice>(daily);
    });
    const QDateTime setAt = Clock::now();
    QTest::mouseClick(m_crawl.ui()->btnTaskRepeat, Qt::LeftButton);
    QCOMPARE(offered.repeat, qint32(Repeat::Never));

    QDateTime first = nextRun(task);
    QVERIFY(first.isValid());
    QCOMPARE(first.time(), QTime(3, 0));
    QVERIFY(first > setAt && first <= setAt.addDays(1));
    // The tasks page shows it, in the columns after the task's own.
    const QAbstractItemModel* model = m_crawl.ui()->tableViewTasks->model();
    QCOMPARE(model->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Repeat"));
    QCOMPARE(model->headerData(12, Qt::Horizontal).toString(), QStringLiteral("Next Run"));
    QCOMPARE(shownCell(task, 9), QStringLiteral("Daily"));
    QCOMPARE(shownCell(task, 10), QString());
    QCOMPARE(shownCell(task, 11), QStringLiteral("03:00"));
    QCOMPARE(shownCell(task, 12), first.toString(QLatin1String(kTimeFormat)));
    // The scheduler sleeps until then, or a minute at most.
    QVERIFY(!m_armed.isEmpty());
    QVERIFY(m_armed.last() > 0 && m_armed.last() <= Scheduler::kLongestSleepMs);

    // Before the time nothing happens.
    moveClockAndFire(first.addSecs(-60));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_requests` WHERE `task_id`=?;", {id(task)}), 1);
    QCOMPARE(m_armed.last(), qint64(60000));

    for (int run = 1; run <= 2; ++run) {
        const QDateTime due = nextRun(task);
        moveClockAndFire(due.addSecs(5));
        // A new first request, queued and crawled to the end.
        QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_requests` WHERE `task_id`=?;", {id(task)}), 1 + run);
        QVERIFY(m_crawl.waitTaskEnd(task));
        QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
        QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `task_id`=?;", {id(task)}), 2 * (1 + run));
        // The new rows carry the time of their own run.
        const QString since = due.toString(QLatin1String(kTimeFormat));
        QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `task_id`=? AND `create_time`>=?;",
                               {id(task), since}),
                 2);
        QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_requests` WHERE `task_id`=? AND `create_time`>=?;",
                               {id(task), since}),
                 1);
        // The next run is the day after, and the log says what happened.
        QCOMPARE(nextRun(task), due.addDays(1));
        QVERIFY(m_crawl.window()->log().buffer().contains(
            QStringLiteral("Repeat task completed, TaskID:%1, Due:'%2', Next Run:'%3'")
                .arg(task)
                .arg(due.toString(QLatin1String(kTimeFormat)), due.addDays(1).toString(QLatin1String(kTimeFormat)))));
    }
    QCOMPARE(m_store.hitCount("/s"), 3);
    QCOMPARE(shownCell(task, 12), nextRun(task).toString(QLatin1String(kTimeFormat)));
    QVERIFY2(m_crawl.notifier()->boxes().isEmpty(), qPrintable(m_crawl.notifier()->texts().join('\n')));

    // Never again: no next run, and a later time does nothing.
    QVERIFY(m_crawl.clickTaskRow(task));
    RepeatDialog::setHandler([&](QWidget*, const RepeatDialog::Choice& initial) {
        offered = initial;
        return std::optional<RepeatDialog::Choice>(RepeatDialog::Choice{});
    });
    const QDateTime last = nextRun(task);
    QTest::mouseClick(m_crawl.ui()->btnTaskRepeat, Qt::LeftButton);
    QCOMPARE(offered.repeat, qint32(Repeat::Daily));
    QCOMPARE(offered.at, QTime(3, 0));
    QVERIFY(nextRun(task).isNull());
    QCOMPARE(shownCell(task, 9), QString());
    moveClockAndFire(last.addSecs(5));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_requests` WHERE `task_id`=?;", {id(task)}), 3);
}

void TestCrawlRepeat::weeklyChoiceShowsOnTasksPage()
{
    m_store.setRoute("/s?k=desk&ref=nb_sb_noss",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));
    const quint64 lamp = m_crawl.submit("US", Entry::Search, "lamp");
    const quint64 desk = m_crawl.submit("US", Entry::Search, "desk");
    QVERIFY(lamp && desk);
    QVERIFY(m_crawl.waitTaskEnd(lamp) && m_crawl.waitTaskEnd(desk));

    // Both rows selected, weekly on Sunday at 23:30: each gets it.
    QVERIFY(m_crawl.clickTaskRow(lamp));
    QTableView* view = m_crawl.ui()->tableViewTasks;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (view->model()->index(row, 1).data(Qt::EditRole).toULongLong() == desk)
            view->selectionModel()->select(view->model()->index(row, 1),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    RepeatDialog::setHandler([](QWidget*, const RepeatDialog::Choice&) {
        RepeatDialog::Choice weekly;
        weekly.repeat = Repeat::Weekly;
        weekly.day = 7;
        weekly.at = QTime(23, 30);
        return std::optional<RepeatDialog::Choice>(weekly);
    });
    const QDateTime setAt = Clock::now();
    QTest::mouseClick(m_crawl.ui()->btnTaskRepeat, Qt::LeftButton);
    for (quint64 task : {lamp, desk}) {
        const QDateTime next = nextRun(task);
        QCOMPARE(next.date().dayOfWeek(), 7);
        QCOMPARE(next.time(), QTime(23, 30));
        QVERIFY(next > setAt && next <= setAt.addDays(7));
        QCOMPARE(shownCell(task, 9), QStringLiteral("Weekly"));
        QCOMPARE(shownCell(task, 10), QStringLiteral("Sunday"));
        QCOMPARE(shownCell(task, 11), QStringLiteral("23:30"));
    }
    QVERIFY(m_crawl.window()->log().buffer().contains(
        QStringLiteral("Set repeat completed, TaskID:%1, Repeat:'Weekly', At:'23:30', Next Run:'%2'")
            .arg(desk)
            .arg(nextRun(desk).toString(QLatin1String(kTimeFormat)))));
}

void TestCrawlRepeat::runStillGoingIsSkipped()
{
    m_store.setRoute("/s?k=stuck&ref=nb_sb_noss", LoopbackStorefront::hang());
    const quint64 stuck = m_crawl.submit("US", Entry::Search, "stuck");
    QVERIFY(stuck);
    QTRY_COMPARE(m_crawl.taskStatus(stuck), int(Status::Downloading));
    Scheduler* scheduler = m_crawl.window()->scheduler();
    QVERIFY(scheduler->isRunning(stuck));
    QVERIFY(scheduler->setSchedule(stuck, Repeat::Daily, 0, QTime(6, 15)));
    const QDateTime due = nextRun(stuck);
    QVERIFY(due.isValid());

    // Due while the first run still hangs: skipped, logged, and its next time is the day after.
    moveClockAndFire(due.addSecs(1));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_requests` WHERE `task_id`=?;", {id(stuck)}), 1);
    QCOMPARE(nextRun(stuck), due.addDays(1));
    QVERIFY(m_crawl.window()->log().buffer().contains(
        QStringLiteral("Repeat task skipped, TaskID:%1, Reason:'the run before is still going', Due:'%2', "
                       "Next Run:'%3'")
            .arg(stuck)
            .arg(due.toString(QLatin1String(kTimeFormat)), due.addDays(1).toString(QLatin1String(kTimeFormat)))));
    QTRY_COMPARE(m_store.hitCount("/s"), 1);

    // Stopped, the task still repeats: at its next time it runs, and this time the page answers.
    QVERIFY(m_crawl.window()->stopTask(stuck, Status::Canceled));
    QVERIFY(m_crawl.waitIdle());
    QVERIFY(!scheduler->isRunning(stuck));
    m_store.setRoute("/s?k=stuck&ref=nb_sb_noss",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));
    moveClockAndFire(due.addDays(1).addSecs(1));
    QVERIFY(m_crawl.waitTaskEnd(stuck));
    QCOMPARE(m_crawl.taskStatus(stuck), int(Status::Finished));
    QCOMPARE(m_crawl.requestStatuses(stuck), (QList<int>{Status::Canceled, Status::Finished}));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `task_id`=?;", {id(stuck)}), 2);
}

// A repeating reviews task goes on incrementally, as a second task would: its next run reads the
// start page down to the newest stored review and stores only the new ones, under the same task.
void TestCrawlRepeat::repeatedReviewsOnlyFetchNewOnes()
{
    const QString asin = QStringLiteral("B0E2EREPT1");
    TestCrawlHarness::serveReviews(m_store, asin, 23);
    const quint64 task = m_crawl.submit("US", Entry::Reviews, asin);
    QVERIFY(task && m_crawl.waitTaskEnd(task));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", {id(task)}), 23);
    // newest first: the start page and pages 2 and 3
    QCOMPARE(m_store.hitCount(QStringLiteral("/product-reviews/%1/").arg(asin)), 3);

    QVERIFY(m_crawl.window()->scheduler()->setSchedule(task, Repeat::Weekly, 1, QTime(8, 0)));
    TestCrawlHarness::serveReviews(m_store, asin, 27);
    m_store.clearHits();
    moveClockAndFire(nextRun(task).addSecs(1));
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    // The start page alone, and the four new reviews.
    QCOMPARE(m_store.hitCount(QStringLiteral("/product-reviews/%1/").arg(asin)), 1);
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_reviews` WHERE `asin`=?;", {asin}), 27);
    QCOMPARE(m_crawl.column("SELECT `reviewer_name` FROM `%1_reviews` WHERE `task_id`=? ORDER BY `id` DESC LIMIT 4;",
                            {id(task)}),
             (QStringList{"Reviewer 27", "Reviewer 26", "Reviewer 25", "Reviewer 24"}));
    QVERIFY2(m_crawl.notifier()->boxes().isEmpty(), qPrintable(m_crawl.notifier()->texts().join('\n')));
}

void TestCrawlRepeat::missedTimesRunOnceAtStart()
{
    const quint64 task = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(task && m_crawl.waitTaskEnd(task));
    const quint64 trashed = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(trashed && m_crawl.waitTaskEnd(trashed));
    Scheduler* windowScheduler = m_crawl.window()->scheduler();
    QVERIFY(windowScheduler->setSchedule(task, Repeat::Weekly, 2, QTime(10, 0)));
    QVERIFY(windowScheduler->setSchedule(trashed, Repeat::Daily, 0, QTime(10, 0)));
    QVERIFY(m_crawl.window()->updateTaskStatus(trashed, Status::Deleted));
    const QDateTime due = nextRun(task);

    // A program started two weeks after the time: one run makes up for the times missed, and the
    // next time comes as usual.
    Widget& window = *m_crawl.window();
    Scheduler later(window.database(), *window.engine(), window.log());
    const QDateTime startedAt = due.addDays(14).addSecs(3600);
    if (startedAt > Clock::now())
        Clock::setNow(startedAt);
    later.setClock([&] { return startedAt; });
    QList<qint64> armed;
    later.setTimer([&](qint64 ms) { armed << ms; });
    later.start();
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_requests` WHERE `task_id`=?;", {id(task)}), 2);
    const QDateTime next = nextRun(task);
    QCOMPARE(next, due.addDays(21));
    QVERIFY(window.log().buffer().contains(
        QStringLiteral("Repeat task completed, TaskID:%1, Due:'%2', Next Run:'%3'")
            .arg(task)
            .arg(due.toString(QLatin1String(kTimeFormat)), next.toString(QLatin1String(kTimeFormat)))));
    QCOMPARE(armed, QList<qint64>{Scheduler::kLongestSleepMs});
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `task_id`=?;", {id(task)}), 4);
    // The timer going off again before the next time changes nothing.
    later.check();
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_requests` WHERE `task_id`=?;", {id(task)}), 2);
    // A task in the trash is left alone.
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_requests` WHERE `task_id`=?;", {id(trashed)}), 1);
    QVERIFY(!window.log().buffer().contains(QStringLiteral("Repeat task completed, TaskID:%1").arg(trashed)));
}

void TestCrawlRepeat::repeatNeedsSelectedTasks()
{
    bool asked = false;
    RepeatDialog::setHandler([&](QWidget*, const RepeatDialog::Choice&) {
        asked = true;
        return std::optional<RepeatDialog::Choice>();
    });
    QTest::mouseClick(m_crawl.ui()->btnTasks, Qt::LeftButton);
    m_crawl.ui()->tableViewTasks->clearSelection();
    QTest::mouseClick(m_crawl.ui()->btnTaskRepeat, Qt::LeftButton);
    QVERIFY(!asked);
    QCOMPARE(m_crawl.notifier()->texts(), QStringList{"Please select the tasks to repeat!"});
}

QTEST_MAIN(TestCrawlRepeat)
#include "TestCrawlRepeat.moc"

#include "TestCrawlHarness.h"

#include "engine/Engine.h"
#include "records/Records.h"

#include "ui_Widget.h"

#include <QAction>
#include <QTableView>
#include <QtTest>

// Stop and Start pressed on the tasks page of the real window while a crawl runs: a download
// that never answers is stopped, the task ends Canceled and the queue goes on with the next task;
// Start then crawls the canceled task again from its first page.
class TestCrawlControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stopHangingTaskThenStartItAgain();
    void pagesShowTheirOwnFigures();
    void resumedWorkStartsOnceTheWindowRuns();
    void quitAsksWhileACrawlRuns();

private:
    QVariant id(quint64 value) const { return QVariant::fromValue(value); }
    void serveThreePages();

    LoopbackStorefront m_store;
    TestCrawlHarness m_crawl;
};

void TestCrawlControl::initTestCase()
{
    TestCrawlHarness::prepareProcess();
    QVERIFY(m_store.start());
}

void TestCrawlControl::init()
{
    m_store.clearHits();
    QVERIFY(m_crawl.open(m_store));
}

void TestCrawlControl::cleanup()
{
    m_crawl.close();
}

void TestCrawlControl::serveThreePages()
{
    m_store.setRoute("/s?k=lamp&ref=nb_sb_noss",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-1.html")));
    m_store.setRoute("/s?k=lamp&page=2&ref=sr_pg_2",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-2.html")));
    m_store.setRoute("/s?k=lamp&page=3&ref=sr_pg_3",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));
}

void TestCrawlControl::stopHangingTaskThenStartItAgain()
{
    m_store.setRoute("/s?k=stuck&ref=nb_sb_noss", LoopbackStorefront::hang());
    m_store.setRoute("/s?k=lamp&ref=nb_sb_noss",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));

    const quint64 stuck = m_crawl.submit("US", Entry::Search, "stuck");
    QVERIFY(stuck);
    const quint64 next = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(next);
    QTRY_COMPARE(m_store.hitCount("/s"), 1);
    QCOMPARE(m_crawl.taskStatus(stuck), int(Status::Downloading));
    QCOMPARE(m_crawl.taskStatus(next), int(Status::Pending));

    QVERIFY(m_crawl.clickTaskRow(stuck));
    m_crawl.notifier()->setNextAnswers({true});
    QTest::mouseClick(m_crawl.ui()->btnTaskStop, Qt::LeftButton);
    QCOMPARE(m_crawl.notifier()->texts(), QStringList{"Current Task is still running! Do you confirm stop it?"});

    // The stopped task is Canceled and the chain goes on with the queued one.
    QVERIFY(m_crawl.waitTaskEnd(next));
    QCOMPARE(m_crawl.taskStatus(stuck), int(Status::Canceled));
    QCOMPARE(m_crawl.requestStatuses(stuck), QList<int>{Status::Canceled});
    QCOMPARE(m_crawl.taskStatus(next), int(Status::Finished));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `task_id`=?;", {id(next)}), 2);
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `task_id`=?;", {id(stuck)}), 0);

    // Start on the canceled task makes a new first request; this time the page answers.
    m_store.setRoute("/s?k=stuck&ref=nb_sb_noss",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));
    m_crawl.notifier()->clear();
    QVERIFY(m_crawl.clickTaskRow(stuck));
    QTest::mouseClick(m_crawl.ui()->btnTaskStart, Qt::LeftButton);
    QVERIFY(m_crawl.waitTaskEnd(stuck));
    QCOMPARE(m_crawl.taskStatus(stuck), int(Status::Finished));
    QCOMPARE(m_crawl.requestStatuses(stuck), (QList<int>{Status::Canceled, Status::Finished}));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `task_id`=?;", {id(stuck)}), 2);
    QVERIFY2(m_crawl.notifier()->boxes().isEmpty(), qPrintable(m_crawl.notifier()->texts().join('\n')));
}

// Quit (Ctrl+Q, the menus, the tray) and closing the window ask while a crawl runs; idle, they
// ask nothing.
void TestCrawlControl::quitAsksWhileACrawlRuns()
{
    const QString question = QStringLiteral("A crawl is running. Quit anyway? It goes on at the next start.");
    m_crawl.ui()->chkCloseMinimized->setChecked(false);
    QVERIFY(m_crawl.window()->mayQuitNow());
    QCOMPARE(m_crawl.notifier()->questionCount(), 0);

    m_store.setRoute("/s?k=stuck&ref=nb_sb_noss", LoopbackStorefront::hang());
    const quint64 stuck = m_crawl.submit("US", Entry::Search, "stuck");
    QVERIFY(stuck);
    QTRY_COMPARE(m_store.hitCount("/s"), 1);
    m_crawl.notifier()->clear();

    m_crawl.notifier()->setNextAnswers({false});
    m_crawl.window()->quitAct()->trigger();
    QCOMPARE(m_crawl.notifier()->texts(), QStringList{question});
    m_crawl.notifier()->setNextAnswers({false});
    QVERIFY(!m_crawl.window()->close());
    QCOMPARE(m_crawl.notifier()->questionCount(), 2);
    QVERIFY(m_crawl.window()->isVisible());
    m_crawl.notifier()->setNextAnswers({true});
    QVERIFY(m_crawl.window()->mayQuitNow());
    QCOMPARE(m_crawl.notifier()->questionCount(), 3);

    // Stopped, the queue is idle again and nothing is asked.
    QVERIFY(m_crawl.clickTaskRow(stuck));
    m_crawl.notifier()->setNextAnswers({true});
    QTest::mouseClick(m_crawl.ui()->btnTaskStop, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_crawl.window()->engine()->queueRunning(), 30000);
    const int asked = m_crawl.notifier()->questionCount();
    QVERIFY(m_crawl.window()->mayQuitNow());
    QCOMPARE(m_crawl.notifier()->questionCount(), asked);
}

// A restart finds the request an earlier run left mid-download. The window queues it while it is
// built, but the request goes out only once the event loop runs, after the window is shown.
void TestCrawlControl::resumedWorkStartsOnceTheWindowRuns()
{
    m_store.setRoute("/s?k=lamp&ref=nb_sb_noss", LoopbackStorefront::hang());
    const quint64 task = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(task);
    QTRY_COMPARE(m_store.hitCount("/s"), 1);
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Downloading));

    m_store.setRoute("/s?k=lamp&ref=nb_sb_noss",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));
    bool queuedNotStarted = false;
    QStringList queuedUrls;
    QVERIFY(m_crawl.reopen(m_store, [&](Widget& window) {
        const Engine& engine = *window.engine();
        for (const AS_REQUEST& request : engine.requestQueue())
            queuedUrls << request.url;
        queuedNotStarted = !engine.queueRunning() && !engine.currentRequest();
    }));
    QCOMPARE(queuedUrls.size(), 1);
    QVERIFY(queuedUrls.first().endsWith("/s?k=lamp&ref=nb_sb_noss"));
    QVERIFY(queuedNotStarted);

    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    QCOMPARE(m_store.hitCount("/s"), 2);
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `task_id`=?;", {id(task)}), 2);
}

// The tasks page on screen shows its own totals whichever page the engine lists, and its rows
// follow the statuses: a running task does not stay "Pending" in the table.
void TestCrawlControl::pagesShowTheirOwnFigures()
{
    m_store.setRoute("/s?k=stuck&ref=nb_sb_noss", LoopbackStorefront::hang());
    serveThreePages();
    QTest::mouseClick(m_crawl.ui()->btnTasks, Qt::LeftButton);
    // The second task waits behind the first: it is listed Pending, and nothing but its own start
    // lists the tasks again before it hangs.
    const quint64 lamp = m_crawl.submit("US", Entry::Search, "lamp");
    const quint64 stuck = m_crawl.submit("US", Entry::Search, "stuck");
    QVERIFY(lamp && stuck);
    // The first page of the lamp search queued its next page behind the waiting task, which now hangs.
    QTRY_COMPARE(m_store.hitCount("/s"), 2);
    QTRY_COMPARE(m_crawl.taskStatus(stuck), int(Status::Downloading));
    QCOMPARE(m_crawl.taskStatus(lamp), int(Status::Parsed));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_requests`;"), 3);

    // The engine lists the requests page (3 rows); the tasks page's figure stays 2.
    m_crawl.window()->on_btnRequestAll_clicked();
    QCOMPARE(m_crawl.ui()->lblStatusBarColFirst->text(), QStringLiteral("Total Results: 2"));

    const QAbstractItemModel* tasks = m_crawl.ui()->tableViewTasks->model();
    auto shownStatus = [&](quint64 taskId) {
        for (int row = 0; row < tasks->rowCount(); ++row)
            if (tasks->index(row, 1).data(Qt::EditRole).toULongLong() == taskId)
                return tasks->index(row, 6).data(Qt::EditRole).toInt();
        return -100;
    };
    QCOMPARE(shownStatus(stuck), int(Status::Downloading));
    QCOMPARE(shownStatus(lamp), int(Status::Parsed));

    // A row the user selected stays selected when the statuses list the page again.
    QVERIFY(m_crawl.clickTaskRow(lamp));
    m_crawl.window()->refreshVisibleStatusPage();
    const QModelIndexList selected = m_crawl.ui()->tableViewTasks->selectionModel()->selectedRows(1);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data(Qt::EditRole).toULongLong(), lamp);

    // Stopped, the hanging task lets the search go on to its last page.
    QVERIFY(m_crawl.window()->stopTask(stuck, Status::Canceled));
    QVERIFY(m_crawl.waitTaskEnd(lamp));
    QCOMPARE(m_crawl.taskStatus(lamp), int(Status::Finished));
    QCOMPARE(m_store.hitCount("/s"), 4);
}

QTEST_MAIN(TestCrawlControl)
#include "TestCrawlControl.moc"

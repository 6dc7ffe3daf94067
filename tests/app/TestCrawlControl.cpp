#include "TestCrawlHarness.h"

#include "engine/Engine.h"
#include "records/Records.h"

#include "ui_Widget.h"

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

private:
    QVariant id(quint64 value) const { return QVariant::fromValue(value); }
    bool clickTaskRow(quint64 taskId);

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

// Shows every task and clicks the row of `taskId`, as the user selects it.
bool TestCrawlControl::clickTaskRow(quint64 taskId)
{
    QTest::mouseClick(m_crawl.ui()->btnTasks, Qt::LeftButton);
    QTest::mouseClick(m_crawl.ui()->btnTaskAll, Qt::LeftButton);
    QTableView* view = m_crawl.ui()->tableViewTasks;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex cell = model->index(row, 1);
        if (cell.data(Qt::EditRole).toULongLong() != taskId)
            continue;
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
        return view->selectionModel()->isSelected(cell);
    }
    return false;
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

    QVERIFY(clickTaskRow(stuck));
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
    QVERIFY(clickTaskRow(stuck));
    QTest::mouseClick(m_crawl.ui()->btnTaskStart, Qt::LeftButton);
    QVERIFY(m_crawl.waitTaskEnd(stuck));
    QCOMPARE(m_crawl.taskStatus(stuck), int(Status::Finished));
    QCOMPARE(m_crawl.requestStatuses(stuck), (QList<int>{Status::Canceled, Status::Finished}));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `task_id`=?;", {id(stuck)}), 2);
    QVERIFY2(m_crawl.notifier()->boxes().isEmpty(), qPrintable(m_crawl.notifier()->texts().join('\n')));
}

QTEST_MAIN(TestCrawlControl)
#include "TestCrawlControl.moc"

/*
 * Presses the real window's buttons and checks three things: the boxes the recorder kept, the
 * statuses read back from the database, and the figures and rows on screen. The storefront is
 * started once, while each test row gets a new window with its own session. A test saves its rows,
 * presses a filter button so that the table lists them, selects, scripts the answers and only then
 * presses the button under test. g_notifier ties the tests to the recorder that the current window
 * owns.
 */
#include "app/Widget.h"
#include "engine/Engine.h"
#include "engine/Ids.h"
#include "tests/support/LoopbackStorefront.h"
#include "tests/support/RecordingNotifier.h"
#include "views/ListingPages.h"
#include "views/SearchIndex.h"

#include "ui_Widget.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QtTest>

namespace {
// Not owned: the factory sets it while handing the recorder to the window, and it dangles once
// that window is gone, which is why cleanup() clears it.
RecordingNotifier* g_notifier = nullptr;
// Stands for "do not compare" in the data tables; it lies outside the statuses used there, -4 to
// 5.
const int kUnchecked = 99;
} // namespace

// Start, Stop and Delete on the real window: one press per row of the tables, questions answered
// by the recorder, results read back from the database.
class TestControlPages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the tests as private slots. It runs initTestCase() once, and init() and
    // cleanup() around every data row of every test, so no row sees the window of the row before.
    void initTestCase();
    void init();
    void cleanup();

    void keywordIndexMadeAfterStart();
    void taskButtons_data();
    void taskButtons();
    void requestButtons_data();
    void requestButtons();
    void oneQuestionPerPress();
    void stopSelectedUnderRunningFilter();
    void trashFilterStaysInForce();
    void dataPageKeepsOwnFigures();
    void stopCurrentDownload();
    void imagesFilter();
    void screenshots();
    void restoreFromTrash_data();
    void restoreFromTrash();

private:
    // Usable only between init() and cleanup(), while m_window is set.
    Ui::Widget* ui() const { return m_window->form(); }
    quint64 addTask(qint32 status, const QString& input = "shoe");
    quint64 addRequest(quint64 taskId, qint32 status);
    int statusOf(const char* table, const char* idColumn, quint64 id);
    int requestCount(quint64 taskId);
    QPushButton* button(bool requests, const QString& which);

    // Declared before the window, so it is destroyed after it and a window still alive at the end
    // keeps its server.
    LoopbackStorefront m_store;
    QScopedPointer<Widget> m_window;
};

void TestControlPages::initTestCase()
{
    // Test mode moves the standard paths to separate test folders, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    // The tests show and destroy windows one after another; closing the last one must not end the
    // application.
    QApplication::setQuitOnLastWindowClosed(false);
    // Installed before init() makes the first Widget. The raw pointer is taken before ownership
    // passes to the caller.
    Widget::setNotifierFactory([](QWidget*) {
        auto notifier = std::make_unique<RecordingNotifier>();
        g_notifier = notifier.get();
        return notifier;
    });
    QVERIFY(m_store.start());
    // The address that addTask() and addRequest() store, so a restarted task gets an answer from
    // the loopback server.
    m_store.setRoute("/s?k=shoe", LoopbackStorefront::page("<html><body>no results</body></html>"));
}

void TestControlPages::init()
{
    SessionOptions options;
    options.storefrontOrigin = m_store.httpOrigin();
    options.intervalUnitMs = 0;
    options.skipDelayMs = 5;
    // A held page must stay the current download until the test stops it: with a short no-data
    // timeout a loaded machine saw it given up and retried before the test looked.
    options.noDataTimeoutMs = 120000;
    m_window.reset(new Widget(std::make_unique<Session>(options)));
    // Set only if the new window has asked the factory for its notifier by now.
    QVERIFY(g_notifier);
    // The two-argument arg() fills both places in one pass and puts "%1" back for the database to
    // fill with its prefix: `%1_%2` becomes `%1_tasks`. Reviews are cleared here because cleanup()
    // leaves them.
    for (const char* table : {"tasks", "requests", "reviews"})
        QVERIFY(m_window->database().exec(QString("DELETE FROM `%1_%2`;").arg("%1", table), {}));
    // Drops whatever the window showed or fetched while starting, so each test counts from zero.
    g_notifier->clear();
    m_store.clearHits();
}

void TestControlPages::cleanup()
{
    // A restarted task may still be downloading when the test body ends; its rows are deleted only
    // after the queue has come to rest.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->engine()->queueRunning(), 30000);
    // The next window must find no unfinished work to resume.
    for (const char* table : {"tasks", "requests"})
        QVERIFY(m_window->database().exec(QString("DELETE FROM `%1_%2`;").arg("%1", table), {}));
    // The window goes first, then the pointer to its recorder. The null lets the check in init()
    // notice a window that never asked for a notifier.
    m_window.reset();
    g_notifier = nullptr;
}

// Writes the task straight to the database without starting it, so it can have any status and has
// no request yet. The start URL is the "shoe" route whatever `input` says. Returns 0 when saving
// fails.
quint64 TestControlPages::addTask(qint32 status, const QString& input)
{
    AS_TASK task;
    task.task_id = nextId();
    task.site = "US";
    task.entry = 0;
    task.input_str = input;
    task.start_url = m_store.url("/s?k=shoe");
    task.status = status;
    task.create_time = QDateTime::currentDateTime();
    return m_window->saveTask(task) ? task.task_id : 0;
}

// The task is not looked up, so a request may name one that was never saved, as
// dataPageKeepsOwnFigures() does with 7. Returns 0 when saving fails.
quint64 TestControlPages::addRequest(quint64 taskId, qint32 status)
{
    AS_REQUEST request;
    request.task_id = taskId;
    request.request_id = nextId();
    request.url = m_store.url("/s?k=shoe");
    request.input_str = "shoe";
    request.status = status;
    request.create_time = QDateTime::currentDateTime();
    return m_window->saveRequest(request) ? request.request_id : 0;
}

// A failed query or a missing row gives -100, which no test expects, so the comparison fails
// instead of passing by accident.
int TestControlPages::statusOf(const char* table, const char* idColumn, quint64 id)
{
    const auto rows = m_window->database().select(
        QString("SELECT `status` FROM `%1_%2` WHERE `%3`=?;").arg("%1", table, idColumn), {id});
    if (!rows || rows->isEmpty())
        return -100;
    return rows->first().value(0).toInt();
}

// Counts the task's requests of every status. A failed query gives -1, which cannot be mistaken
// for "no requests".
int TestControlPages::requestCount(quint64 taskId)
{
    const auto rows = m_window->database().select("SELECT COUNT(*) FROM `%1_requests` WHERE `task_id`=?;", {taskId});
    if (!rows || rows->isEmpty())
        return -1;
    return rows->first().value(0).toInt();
}

// Builds the object name from its parts: true and "Stop" give "btnRequestStop". Null when the form
// has no such button.
QPushButton* TestControlPages::button(bool requests, const QString& which)
{
    return m_window->findChild<QPushButton*>((requests ? "btnRequest" : "btnTask") + which);
}

// Each row is one stored status and one button. Rows without a question carry an answer too, which
// then goes unused; the expected texts show whether a box appears at all.
void TestControlPages::taskButtons_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("after");      // the task's status afterwards (kUnchecked: the chain moves it)
    QTest::addColumn<bool>("restarted"); // a new first request was created

    const QStringList none;
    QTest::newRow("start pending") << 0 << "Start" << false << QStringList{"Task is pending in queue!"} << 0 << false;
    // The row says 1, but the task has no request and the engine is not fetching it, so Start
    // begins again without asking.
    QTest::newRow("start downloading, not current") << 1 << "Start" << false << none << kUnchecked << true;
    QTest::newRow("start downloaded") << 2 << "Start" << false << QStringList{"Task is waiting for parsing!"} << 2
                                      << false;
    QTest::newRow("start parsing") << 3 << "Start" << false << QStringList{"Task is parsing now!"} << 3 << false;
    QTest::newRow("start finished") << 5 << "Start" << false << none << kUnchecked << true;
    QTest::newRow("start failed") << -3 << "Start" << false << none << kUnchecked << true;
    QTest::newRow("start deleted yes") << -4 << "Start" << true
                                       << QStringList{"Current Task is deleted! Do you want to restart it?"}
                                       << kUnchecked << true;
    // No leaves the task in the Trash and creates no request.
    QTest::newRow("start deleted no") << -4 << "Start" << false
                                      << QStringList{"Current Task is deleted! Do you want to restart it?"} << -4
                                      << false;
    QTest::newRow("stop pending yes") << 0 << "Stop" << true
                                      << QStringList{"Current Task is pending in queue! Do you want to stop it?"} << -1
                                      << false;
    QTest::newRow("stop downloading no") << 1 << "Stop" << false
                                         << QStringList{"Current Task is still running! Do you want to stop it?"} << 1
                                         << false;
    // For a parsed task Stop neither shows a box nor changes the status.
    QTest::newRow("stop parsed") << 4 << "Stop" << false << none << 4 << false;
    QTest::newRow("stop finished") << 5 << "Stop" << false << QStringList{"Task has been finished already!"} << 5
                                   << false;
    QTest::newRow("stop canceled") << -1 << "Stop" << false << QStringList{"Task has been stopped already!"} << -1
                                   << false;
    QTest::newRow("stop failed") << -2 << "Stop" << false << QStringList{"Task has been failed already!"} << -2
                                 << false;
    QTest::newRow("stop deleted") << -4 << "Stop" << false << QStringList{"Task has been deleted already!"} << -4
                                  << false;
    QTest::newRow("delete pending yes") << 0 << "Delete" << true
                                        << QStringList{"Current Task is pending in queue! Do you want to delete it?"}
                                        << -4 << false;
    QTest::newRow("delete parsing yes") << 3 << "Delete" << true
                                        << QStringList{"Current Task is still running! Do you want to delete it?"} << -4
                                        << false;
    // Tasks that are neither waiting nor running share this question, whether they finished,
    // failed or were canceled.
    const QStringList deleteTask{"Delete this task? It moves to the Trash."};
    QTest::newRow("delete finished yes") << 5 << "Delete" << true << deleteTask << -4 << false;
    QTest::newRow("delete canceled yes") << -1 << "Delete" << true << deleteTask << -4 << false;
    QTest::newRow("delete failed no") << -2 << "Delete" << false << deleteTask << -2 << false;
    // A second Delete does nothing: no box, and the status stays -4.
    QTest::newRow("delete deleted") << -4 << "Delete" << false << none << -4 << false;
}

void TestControlPages::taskButtons()
{
    QFETCH(int, status);
    QFETCH(QString, which);
    QFETCH(bool, answer);
    QFETCH(QStringList, texts);
    QFETCH(int, after);
    QFETCH(bool, restarted);
    const quint64 taskId = addTask(status);
    QVERIFY(taskId);
    (status == -4 ? ui()->btnTaskTrash : ui()->btnTaskAll)->click();
    // Deleted tasks are listed only under Trash, hence the choice of filter by status. One row is
    // certain because init() emptied the table.
    QCOMPARE(ui()->tableViewTasks->model()->rowCount(), 1);
    ui()->tableViewTasks->selectRow(0); // every cell of the row: handled once
    g_notifier->setNextAnswers({answer});
    button(false, which)->click();
    // Compares the whole list, so an extra box fails as surely as a wrong text.
    QCOMPARE(g_notifier->texts(), texts);
    // After a restart the engine moves the status on by itself, so no fixed value could be
    // expected.
    if (after != kUnchecked)
        QCOMPARE(statusOf("tasks", "task_id", taskId), after);
    // addTask() made no request, so a count of 1 can only come from the restart. It is read
    // without waiting: the request has to exist when the press returns.
    QCOMPARE(requestCount(taskId), restarted ? 1 : 0);
}

// The owning task has status 1 in every row, so a 1 in taskAfter means that the press left the
// task alone.
void TestControlPages::requestButtons_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("requestAfter");
    QTest::addColumn<int>("taskAfter");
    QTest::addColumn<bool>("restarted");

    const QStringList none;
    QTest::newRow("start pending") << 0 << "Start" << false << QStringList{"Task is pending in queue already!"} << 0
                                   << 1 << false;
    QTest::newRow("start downloaded") << 2 << "Start" << false << QStringList{"Task is waiting for parsing!"} << 2 << 1
                                      << false;
    // A restart adds a new request and keeps the old one as a record, here still at -3.
    QTest::newRow("start parse failed") << -3 << "Start" << false << none << -3 << kUnchecked << true;
    QTest::newRow("start deleted yes") << -4 << "Start" << true
                                       << QStringList{"Current Task is deleted! Do you want to restart it?"} << -4
                                       << kUnchecked << true;
    // Stopping the task's only request stops the task as well, from 1 to -1. The Delete rows below
    // differ: the request goes to -4 and the task stays at 1.
    QTest::newRow("stop pending yes") << 0 << "Stop" << true
                                      << QStringList{"Current Task is pending in queue! Do you want to stop it?"} << -1
                                      << -1 << false;
    QTest::newRow("stop parsing no") << 3 << "Stop" << false
                                     << QStringList{"Current Task is still running! Do you want to stop it?"} << 3 << 1
                                     << false;
    QTest::newRow("stop finished") << 5 << "Stop" << false << QStringList{"Task has been finished already!"} << 5 << 1
                                   << false;
    QTest::newRow("stop deleted") << -4 << "Stop" << false << QStringList{"Task has been deleted!"} << -4 << 1 << false;
    QTest::newRow("delete pending yes") << 0 << "Delete" << true
                                        << QStringList{"Current Task is pending in queue! Do you want to delete it?"}
                                        << -4 << 1 << false;
    QTest::newRow("delete downloading yes")
        << 1 << "Delete" << true << QStringList{"Current Task is still running! Do you want to delete it?"} << -4 << 1
        << false;
    const QStringList deleteRequest{"Delete this request? It moves to the Trash."};
    QTest::newRow("delete parsed yes") << 4 << "Delete" << true << deleteRequest << -4 << 1 << false;
    QTest::newRow("delete finished no") << 5 << "Delete" << false << deleteRequest << 5 << 1 << false;
    // Already in the Trash, so Delete asks nothing and changes nothing.
    QTest::newRow("delete deleted") << -4 << "Delete" << false << none << -4 << 1 << false;
}

void TestControlPages::requestButtons()
{
    QFETCH(int, status);
    QFETCH(QString, which);
    QFETCH(bool, answer);
    QFETCH(QStringList, texts);
    QFETCH(int, requestAfter);
    QFETCH(int, taskAfter);
    QFETCH(bool, restarted);
    // The task is put in as running whatever the request's status, to show what the press does to
    // it.
    const quint64 taskId = addTask(1);
    const quint64 requestId = addRequest(taskId, status);
    QVERIFY(taskId && requestId);
    (status == -4 ? ui()->btnRequestTrash : ui()->btnRequestAll)->click();
    QCOMPARE(ui()->tableViewRequests->model()->rowCount(), 1);
    ui()->tableViewRequests->selectRow(0);
    g_notifier->setNextAnswers({answer});
    button(true, which)->click();
    QCOMPARE(g_notifier->texts(), texts);
    // Checked in every row, unlike the task's status, because even a restart leaves the old
    // request's status as it was.
    QCOMPARE(statusOf("requests", "request_id", requestId), requestAfter);
    if (taskAfter != kUnchecked)
        QCOMPARE(statusOf("tasks", "task_id", taskId), taskAfter);
    // One is the request saved above; a restart brings the count to 2.
    QCOMPARE(requestCount(taskId), restarted ? 2 : 1);
}

// One press over two selected tasks asks once, and a No covers both. The second answer is a trap:
// a second question would receive Yes, raise the count to 2 and could stop a task.
void TestControlPages::oneQuestionPerPress()
{
    const quint64 first = addTask(1);
    const quint64 second = addTask(2);
    ui()->btnTaskAll->click();
    ui()->tableViewTasks->selectAll();
    g_notifier->setNextAnswers({false, true});
    ui()->btnTaskStop->click();
    QCOMPARE(g_notifier->questionCount(), 1);
    QCOMPARE(statusOf("tasks", "task_id", first), 1);
    QCOMPARE(statusOf("tasks", "task_id", second), 2);
}

// A stopped task drops out of the Running list, which shifts the rows below it. Rows 0 and 2 are
// selected around b, so a press that went by row numbers while the list shrank could stop the
// wrong task. A single selected cell in column 1 is enough to name its row.
void TestControlPages::stopSelectedUnderRunningFilter()
{
    const quint64 a = addTask(1);
    const quint64 b = addTask(1);
    const quint64 c = addTask(1);
    const quint64 requestOfA = addRequest(a, 0);
    ui()->btnTaskRunning->click();
    QCOMPARE(ui()->tableViewTasks->model()->rowCount(), 3);
    // Newest first: rows 0 and 2 are c and a.
    ui()->tableViewTasks->selectionModel()->select(ui()->tableViewTasks->model()->index(0, 1),
                                                   QItemSelectionModel::Select);
    ui()->tableViewTasks->selectionModel()->select(ui()->tableViewTasks->model()->index(2, 1),
                                                   QItemSelectionModel::Select);
    // Only one answer is given, for both selected tasks.
    g_notifier->setNextAnswers({true});
    ui()->btnTaskStop->click();
    QCOMPARE(g_notifier->questionCount(), 1);
    QCOMPARE(statusOf("tasks", "task_id", a), -1);
    QCOMPARE(statusOf("tasks", "task_id", c), -1);
    QCOMPARE(statusOf("tasks", "task_id", b), 1);
    // Stopping a task takes its pending request along, from 0 to -1.
    QCOMPARE(statusOf("requests", "request_id", requestOfA), -1);
    QCOMPARE(ui()->tableViewTasks->model()->rowCount(), 1); // still the Running filter
}

// Covers both ways a list can behave after a press: Stop on a deleted task only shows a message,
// while Delete under All lists the tasks again without the deleted one.
void TestControlPages::trashFilterStaysInForce()
{
    addTask(-4);
    const quint64 finished = addTask(5);
    ui()->btnTaskTrash->click();
    // The finished task is not in the Trash, so only the deleted one shows.
    QCOMPARE(ui()->tableViewTasks->model()->rowCount(), 1);
    ui()->tableViewTasks->selectRow(0);
    ui()->btnTaskStop->click(); // a message only: the tasks page is not listed again
    QCOMPARE(g_notifier->texts(), QStringList{"Task has been deleted already!"});
    ui()->btnTaskAll->click();
    ui()->tableViewTasks->selectRow(0);
    g_notifier->setNextAnswers({true});
    ui()->btnTaskDelete->click();
    QCOMPARE(statusOf("tasks", "task_id", finished), -4);
    QCOMPARE(ui()->tableViewTasks->model()->rowCount(), 0); // All again, without the deleted task
}

// The data page and the requests page are given different page counts, so that figures from the
// wrong page would show up in the status bar.
void TestControlPages::dataPageKeepsOwnFigures()
{
    for (int i = 0; i < 30; ++i)
        QVERIFY(m_window->database().exec(
            "INSERT INTO `%1_reviews` (`task_id`,`request_id`,`asin`,`reviewer_name`,`publish_time`,"
            "`review_content`,`status`,`create_time`) VALUES (?,?,?,?,?,?,1,?);",
            {i, i, "B0ABCDEF12", QString("R%1").arg(i), "2024-01-01", "fine", "2024-03-01 10:00:00"}));
    // At 20 rows a page, 90 requests make 5 pages and the 30 reviews make 2.
    for (int i = 0; i < 90; ++i)
        addRequest(7, 0);
    // Entry 4 is Reviews, the category the rows above were inserted for.
    ui()->listDataCategories->setCurrentIndex(4);
    m_window->on_btnData_clicked();
    QCOMPARE(ui()->lblStatusBarColThird->text(), QString("Total Pages: 2"));
    ui()->btnDataNextPage->click();
    // currentPage counts from 0, so 1 is the second page. The page box further down counts from 1,
    // which puts "3" outside the range 1 - 2.
    QCOMPARE(m_window->dataCategoryState().currentPage, quint64(1));
    // The engine lists the requests page (5 pages) during a crawl; the status bar keeps showing the
    // data page's own figures (it used to show the requests' "Total Pages: 5").
    m_window->on_btnRequestAll_clicked();
    QCOMPARE(ui()->lblStatusBarColThird->text(), QString("Total Pages: 2"));
    ui()->btnDataNextPage->click(); // already on the data page's last page
    QCOMPARE(m_window->dataCategoryState().currentPage, quint64(1));
    // What is left for the second page: 30 rows less the 20 of the first.
    QCOMPARE(m_window->currentDataModel()->rowCount(), 10);
    ui()->txtDataPage->setText("3");
    ui()->btnDataGotoPage->click();
    QCOMPARE(g_notifier->texts().last(), QString("Page number fall outside of range 1 - 2"));

    // Filter by the ASIN on Reviews writes the totals (none stored: 0 and 0).
    ui()->txtDataKeywords->setText("B0ABCDEF12");
    ui()->dateDataStart->setDate(QDate(2024, 3, 1));
    ui()->dateDataEnd->setDate(QDate(2024, 3, 1));
    // Both dates are the day the reviews were created, at 10:00. All 30 must be found, so the end
    // date has to include its whole day.
    ui()->btnDataFilter->click();
    QCOMPARE(ui()->lblStatusBarColFifth->text(), QString("0 global ratings | 0 global reviews"));
    QCOMPARE(ui()->lblStatusBarColFirst->text(), QString("Total Results: 30"));
    QCOMPARE(m_window->currentDataModel()->rowCount(), 10); // Filter keeps the second page
}

// Stops a task while its page is being fetched. The hanging route never answers, so the download
// stays current until the press, and the second task shows that the queue goes on afterwards.
void TestControlPages::stopCurrentDownload()
{
    m_store.setRoute("/s?k=hang", LoopbackStorefront::hang());
    m_store.setRoute("/s?k=next", LoopbackStorefront::page("<html><body>next</body></html>"));
    // Built by hand because addTask() would give it the "shoe" address instead of the hanging one.
    AS_TASK task;
    task.task_id = nextId();
    task.site = "US";
    task.input_str = "hang";
    task.start_url = m_store.url("/s?k=hang");
    task.create_time = QDateTime::currentDateTime();
    QVERIFY(m_window->saveTask(task));
    // Saved as canceled; startTask() below is what puts it in the queue.
    const quint64 other = addTask(-1, "next");
    // Started first, so that it is the one being downloaded while the other waits.
    QVERIFY(m_window->startTask(task.task_id));
    QVERIFY(m_window->startTask(other));
    m_window->on_startRequest();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_window->engine()->currentRequest() && m_window->engine()->currentRequest()->task_id == task.task_id, 30000);
    // Being current is not enough: the request must also have reached the server. hitCount()
    // ignores the query, so the requests of both tasks add up under "/s", 1 now and 2 later.
    QTRY_COMPARE_WITH_TIMEOUT(m_store.hitCount("/s"), 1, 30000);

    // Both tasks may be listed here, so the row is found by the task id in column 1 and not
    // assumed.
    ui()->btnTaskRunning->click();
    const QAbstractItemModel* model = ui()->tableViewTasks->model();
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 1).data(Qt::EditRole).toULongLong() == task.task_id)
            row = r;
    QVERIFY(row >= 0);
    ui()->tableViewTasks->selectRow(row);
    g_notifier->setNextAnswers({true});
    ui()->btnTaskStop->click();
    QCOMPARE(g_notifier->questionCount(), 1);
    QCOMPARE(statusOf("tasks", "task_id", task.task_id), -1);
    // startTask() made the request, so its id is unknown here and the row is found through its
    // task.
    const auto rows =
        m_window->database().select("SELECT `status` FROM `%1_requests` WHERE `task_id`=?;", {task.task_id});
    QVERIFY(rows.has_value());
    QVERIFY(!rows->isEmpty());
    QCOMPARE(rows->first().value(0).toInt(), -1);
    // The chain goes on with the other task and never retries the stopped one.
    QTRY_COMPARE_WITH_TIMEOUT(m_store.hitCount("/s"), 2, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->engine()->queueRunning(), 30000);
    // Read again after the queue has ended, since the broken-off download must not overwrite the
    // -1 later on.
    QCOMPARE(statusOf("tasks", "task_id", task.task_id), -1);
    QVERIFY(!g_notifier->texts().contains("Download failed!"));
}

void TestControlPages::imagesFilter()
{
    // init() does not clear the images table, and the totals below need exactly 25 rows.
    QVERIFY(m_window->database().exec("DELETE FROM `%1_images`;", {}));
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime old = now.addDays(-60);
    // Images 0 to 21 get B0XY00ZZZZ to B0XY21ZZZZ and the last three share B0QQ00ZZZZ; the task
    // ids run from 500 to 524.
    for (int i = 0; i < 25; ++i) {
        AS_IMAGE_ITEM image;
        image.task_id = 500 + quint64(i);
        image.request_id = 900 + quint64(i);
        image.asin = i < 22 ? QString("B0XY%1ZZZZ").arg(i, 2, 10, QLatin1Char('0')) : QString("B0QQ00ZZZZ");
        image.image_url = "https://127.0.0.1/i.jpg";
        image.status = 2;
        image.create_time = now;
        QVERIFY(m_window->saveImage(image));
    }
    // Moves the last image, i = 24, 60 days back once it is saved.
    QVERIFY(m_window->database().exec("UPDATE `%1_images` SET `create_time`=? WHERE `task_id`=524;",
                                      {old.toString("yyyy-MM-dd hh:mm:ss")}));
    m_window->on_btnImages_clicked();
    QCOMPARE(ui()->lblStatusBarColFirst->text(), QString("Total Results: 25"));
    // The last three images saved carry this ASIN, so it heads a list with the newest first.
    QCOMPARE(ui()->tableViewImages->model()->index(0, 3).data().toString(), QString("B0QQ00ZZZZ"));
    // 25 images at 20 a page leave a second page to go to. The filter below must then return to
    // page 1 by itself.
    ui()->btnImageNextPage->click();
    QCOMPARE(ui()->lblStatusBarColSecond->text(), QString("Current Page: 2"));

    // Filter starts on page 1 and stays within the filtered rows (the old image is outside the dates).
    ui()->txtImageASIN->setText("B0XY");
    ui()->btnImageFilter->click();
    QCOMPARE(ui()->lblStatusBarColFirst->text(), QString("Total Results: 22"));
    QCOMPARE(ui()->lblStatusBarColSecond->text(), QString("Current Page: 1"));
    QCOMPARE(ui()->tableViewImages->model()->index(0, 3).data().toString(), QString("B0XY00ZZZZ")); // oldest first
    ui()->btnImageEndPage->click();
    // The last page of 22 filtered rows holds 22 - 20 = 2.
    QCOMPARE(ui()->tableViewImages->model()->rowCount(), 2);
    ui()->txtImageASIN->clear();
    ui()->txtImageTaskID->setText("52"); // 520..524 within the dates
    ui()->btnImageFilter->click();
    // The box matches part of an id. Five ids contain "52", 520 to 524, but 524 is the image moved
    // out of the date range, which leaves 4.
    QCOMPARE(ui()->lblStatusBarColFirst->text(), QString("Total Results: 4"));
    ui()->txtImagePage->clear();
    // Return in the empty box must bring a message and not a jump to some page.
    QTest::keyClick(ui()->txtImagePage, Qt::Key_Return);
    QCOMPARE(g_notifier->texts().last(), QString("Please input page number!"));
    QCOMPARE(ui()->tableViewImages->columnWidth(6), 200);
    QCOMPARE(ui()->tableViewImages->columnWidth(9), 160);
    // Showing the page again lists all images, newest first.
    m_window->on_btnImages_clicked();
    // Back to 25: the ASIN and task id filters do not survive showing the page again.
    QCOMPARE(ui()->lblStatusBarColFirst->text(), QString("Total Results: 25"));
    QCOMPARE(ui()->tableViewImages->model()->index(0, 3).data().toString(), QString("B0QQ00ZZZZ"));
}

void TestControlPages::screenshots()
{
    // i % 7 - 2 runs from -2 to 4 and starts over. It never reaches -4, so all 12 tasks are listed
    // outside the Trash.
    for (int i = 0; i < 12; ++i)
        addTask(i % 7 - 2, QString("keyword %1").arg(i));
    for (int i = 0; i < 8; ++i)
        QVERIFY(m_window->database().exec(
            "INSERT INTO `%1_reviews` (`task_id`,`request_id`,`asin`,`reviewer_name`,`publish_time`,"
            "`review_content`,`status`,`create_time`) VALUES (?,?,?,?,?,?,1,?);",
            {i, i, "B0ABCDEF12", QString("Reviewer %1").arg(i), "2024-01-01", "Works as described", "2024-03-01"}));
    m_window->resize(1280, 760);
    m_window->show();
    // The pictures are taken only after the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.data()));
    // VORLENT_SCREENSHOT_DIR keeps the pictures for a look; otherwise they go with the scratch folder.
    const QString folder =
        qEnvironmentVariable("VORLENT_SCREENSHOT_DIR", qEnvironmentVariable("VORLENT_TEST_TMP", QDir::tempPath()));
    m_window->on_btnTasks_clicked();
    QCOMPARE(ui()->tableViewTasks->model()->rowCount(), 12);
    const QImage tasks = m_window->grab().toImage();
    QVERIFY(tasks.save(folder + "/views-tasks-page.png"));
    ui()->listDataCategories->setCurrentIndex(4);
    m_window->on_btnData_clicked();
    QCOMPARE(ui()->tableViewData->model()->rowCount(), 8);
    const QImage data = m_window->grab().toImage();
    QVERIFY(data.save(folder + "/views-data-page.png"));
    // Two equal pictures would mean that the window never changed from one page to the other.
    QVERIFY(tasks != data);
}

void TestControlPages::keywordIndexMadeAfterStart()
{
    // The window makes the keyword index of its file once it is on screen.
    QSqlDatabase db = m_window->database().connection();
    // The wait keeps the event loop running, which lets the window do this work after its start.
    // SearchIndex takes the full table names, with the prefix "as" already in place of "%1".
    QTRY_VERIFY_WITH_TIMEOUT(SearchIndex::exists(db, "as_reviews") && SearchIndex::exists(db, "as_tasks"), 30000);
    // Checked without a further wait: once the other two indexes are there, this one must be too.
    QVERIFY(SearchIndex::exists(db, "as_search"));
}

// Task and request begin with the same status, so each row reads as one value before Delete and
// two after Restore.
void TestControlPages::restoreFromTrash_data()
{
    QTest::addColumn<bool>("requests"); // the page the row is deleted and restored on
    QTest::addColumn<int>("status");    // of the task and its one request
    QTest::addColumn<int>("taskAfter");
    QTest::addColumn<int>("requestAfter");
    QTest::newRow("finished task") << false << 5 << 5 << 5;
    QTest::newRow("failed task") << false << -2 << -2 << -2;
    // Deleted while pending: the task and its request were stopped with it, and come back stopped.
    QTest::newRow("pending task") << false << 0 << -1 << -1;
    // Deleting a request leaves its task alone, so the task must still be at 4 at the end.
    QTest::newRow("parsed request") << true << 4 << 4 << 4;
}

// Delete puts a row in the Trash; the Trash offers Restore in Delete's place, and Restore puts
// the row back as it was.
void TestControlPages::restoreFromTrash()
{
    QFETCH(bool, requests);
    QFETCH(int, status);
    QFETCH(int, taskAfter);
    QFETCH(int, requestAfter);
    const quint64 taskId = addTask(status);
    const quint64 requestId = addRequest(taskId, status);
    QVERIFY(taskId && requestId);
    QTableView* view = requests ? ui()->tableViewRequests : ui()->tableViewTasks;
    QPushButton* all = requests ? ui()->btnRequestAll : ui()->btnTaskAll;
    QPushButton* trash = requests ? ui()->btnRequestTrash : ui()->btnTaskTrash;
    QPushButton* restore = button(requests, "Restore");
    QVERIFY(restore);

    all->click();
    // isHidden() and not isVisible(): the window is never shown in this test, so isVisible() would
    // be false for both buttons and tell nothing.
    QVERIFY(restore->isHidden());
    QVERIFY(!button(requests, "Delete")->isHidden());
    view->selectRow(0);
    g_notifier->setNextAnswers({true});
    button(requests, "Delete")->click();
    // Only the row on the page under test is expected in the Trash; the other one is checked after
    // Restore.
    QCOMPARE(
        statusOf(requests ? "requests" : "tasks", requests ? "request_id" : "task_id", requests ? requestId : taskId),
        -4);

    trash->click();
    QCOMPARE(view->model()->rowCount(), 1);
    QVERIFY(!restore->isHidden());
    QVERIFY(button(requests, "Delete")->isHidden());
    view->selectRow(0);
    // Removes the question Delete asked, so that an empty list below proves Restore asked none.
    g_notifier->clear();
    restore->click();
    QVERIFY(g_notifier->texts().isEmpty()); // nothing asked
    // Both rows are checked, because restoring a task has to bring back its request as well.
    QCOMPARE(statusOf("tasks", "task_id", taskId), taskAfter);
    QCOMPARE(statusOf("requests", "request_id", requestId), requestAfter);
    QCOMPARE(view->model()->rowCount(), 0); // the Trash listed again, without it

    // Leaving the Trash hides Restore again, and the restored row is back under All.
    all->click();
    QVERIFY(restore->isHidden());
    QCOMPARE(view->model()->rowCount(), 1);
}

// Makes the application object and runs the slots. The .moc file is included because the Q_OBJECT
// class is defined in a .cpp.
QTEST_MAIN(TestControlPages)
#include "TestControlPages.moc"

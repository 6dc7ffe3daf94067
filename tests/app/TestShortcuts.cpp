/*
 * Presses the program's keyboard shortcuts on a real, active window and checks their effect on
 * pages, tables, message boxes and the export dialog. initTestCase() first replaces the parts that
 * would wait for a person: message boxes go to a recording notifier and the save dialog answers
 * Cancel. After that init() builds a fresh window with its own session for each test or data row,
 * and press() turns a key sequence into a key click on it. The tests then read the form, the
 * recorded boxes and the recorded dialog captions.
 */
#include "app/SaveFileDialog.h"
#include "app/WatchPanel.h"
#include "app/Widget.h"
#include "app/WidgetShortcuts.h"
#include "session/Session.h"
#include "tests/support/RecordingNotifier.h"
#include "watch/WatchMonitor.h"

#include "ui_Widget.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

// The window's keys, pressed on the real window as a user would.
class TestShortcuts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newTask();
    void findInLogs();
    void enterInFindBox_data();
    void enterInFindBox();
    void refreshListsThePageAgain_data();
    void refreshListsThePageAgain();
    void refreshListsTheWatchesAgain();
    void exportFromAnyPage_data();
    void exportFromAnyPage();
    void toolTipsListTheKeys_data();
    void toolTipsListTheKeys();
    void quitIsInOptionsMenu();
    // Last: quitting ends every event loop of the test program for good.
    void ctrlQQuits();

private:
    // The unchecked cast holds because the factory set in initTestCase() is in place before the
    // first window is built. Another notifier type there would make this undefined behaviour.
    RecordingNotifier* notifier() const { return static_cast<RecordingNotifier*>(m_window->notifier()); }
    // Without a target the key goes to the window itself.
    void press(const QKeySequence& keys, QWidget* target = nullptr);

    QScopedPointer<Widget> m_window;
    // Captions of the save dialogs asked for during the current test, written by the handler from
    // initTestCase() and emptied by init().
    QStringList m_exportCaptions;
};

void TestShortcuts::initTestCase()
{
    // Sends the standard paths to Qt's test locations, so it has to run before a window or session
    // asks for one.
    QStandardPaths::setTestModeEnabled(true);
    // cleanup() destroys the only window after each test. With Qt's default, losing the last
    // window could quit the application and cut short the event loops of later tests.
    QApplication::setQuitOnLastWindowClosed(false);
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
    SaveFileDialog::setHandler([this](QWidget*, const QString& caption, const QString&, const QString&, QString*) {
        m_exportCaptions << caption;
        return QString(); // cancelled
    });
}

// Shortcuts are matched only in the active window, hence the wait for activation before a test may
// press anything.
void TestShortcuts::init()
{
    m_exportCaptions.clear();
    m_window.reset(new Widget(std::make_unique<Session>()));
    m_window->show();
    QApplication::setActiveWindow(m_window.data());
    QVERIFY(QTest::qWaitForWindowActive(m_window.data()));
    // Out of the line edits, which keep some Ctrl keys for themselves.
    m_window->form()->tableViewTasks->setFocus();
    // Last, so that boxes raised while the window was being built and shown do not count towards a
    // test's expected list.
    notifier()->clear();
}

void TestShortcuts::cleanup()
{
    m_window.reset();
}

// Sends only the first chord of the sequence, which is an int holding key and modifiers together.
// Ctrl+E is 0x04000045: masking the modifiers out leaves 0x45, the E key, and masking them in
// leaves Ctrl. F5 has no modifier bits and passes through unchanged.
void TestShortcuts::press(const QKeySequence& keys, QWidget* target)
{
    const int combined = keys[0];
    QTest::keyClick(target ? target : m_window.data(), Qt::Key(combined & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
}

void TestShortcuts::newTask()
{
    // The New Task button's own check answers: an empty input bar asks for words.
    m_window->form()->txtInputString->clear();
    press(QKeySequence(QStringLiteral("Ctrl+N")));
    // Compares the whole list, so a shortcut that fired twice would fail as well.
    QCOMPARE(notifier()->texts(), QStringList{QStringLiteral("Please input words")});
}

// The key must switch to the logs page, focus the box and select the earlier words, so that typing
// replaces them.
void TestShortcuts::findInLogs()
{
    Ui::Widget* ui = m_window->form();
    ui->txtLogsKeywords->setText(QStringLiteral("earlier"));
    press(QKeySequence(QStringLiteral("Ctrl+F")));
    QCOMPARE(ui->stackedWidget->currentIndex(), 4);
    QVERIFY(ui->btnLogs->isChecked());
    QCOMPARE(QApplication::focusWidget(), ui->txtLogsKeywords);
    QCOMPARE(ui->txtLogsKeywords->selectedText(), QStringLiteral("earlier"));
}

void TestShortcuts::enterInFindBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("found") << "needle-4711"
                           << "needle-4711" << QStringList();
    QTest::newRow("empty box") << ""
                               << "" << QStringList{QStringLiteral("Please input search keywords!")};
}

// A line with the needle is logged first, so Return has something to find and the log's own cursor
// must select exactly that text. In the second row nothing is typed: nothing gets selected and the
// one box asks for keywords.
void TestShortcuts::enterInFindBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    QFETCH(QStringList, boxes);
    Ui::Widget* ui = m_window->form();
    m_window->logger(QtInfoMsg, QStringLiteral("a line holding needle-4711 for the find"));
    ui->btnLogs->click();
    ui->txtLogsKeywords->setFocus();
    QTest::keyClicks(ui->txtLogsKeywords, typed);
    QTest::keyClick(ui->txtLogsKeywords, Qt::Key_Return);
    QCOMPARE(ui->txtLogs->textCursor().selectedText(), selected);
    QCOMPARE(notifier()->texts(), boxes);
}

void TestShortcuts::refreshListsThePageAgain_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("tasks") << 0;
    QTest::newRow("requests") << 1;
}

void TestShortcuts::refreshListsThePageAgain()
{
    QFETCH(int, page);
    Ui::Widget* ui = m_window->form();
    QTableView* view = page == 0 ? ui->tableViewTasks : ui->tableViewRequests;
    (page == 0 ? ui->btnTasks : ui->btnRequests)->click();
    view->setFocus();
    // Counted after the click has listed the page, so the later difference comes from the stored
    // row alone.
    const int before = view->model()->rowCount();

    // A row stored behind the page's back shows only once the page is listed again.
    const QDateTime now = QDateTime::currentDateTime();
    AS_TASK task;
    task.task_id = 1700000000001;
    task.site = QStringLiteral("US");
    task.input_str = QStringLiteral("kettle");
    task.start_url = QStringLiteral("https://www.amazon.com/s?k=kettle");
    task.status = 5;
    task.create_time = task.update_time = now;
    QVERIFY(m_window->saveTask(task));
    // A task and a request are both stored, which lets one body serve both rows: whichever table
    // is watched gains exactly one row.
    AS_REQUEST request;
    request.task_id = task.task_id;
    request.request_id = task.task_id + 1;
    request.input_str = task.input_str;
    request.url = task.start_url;
    request.status = 5;
    request.create_time = request.update_time = now;
    QVERIFY(m_window->saveRequest(request));
    // Proves that saving alone does not touch the table; without it the growth after F5 would say
    // nothing about the key.
    QCOMPARE(view->model()->rowCount(), before);

    press(QKeySequence(QStringLiteral("F5")));
    QCOMPARE(ui->stackedWidget->currentIndex(), page);
    QCOMPARE(view->model()->rowCount(), before + 1);
}

void TestShortcuts::exportFromAnyPage_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("from the tasks page") << 0;
    QTest::newRow("on the data page") << 2;
}

// From another page the key must also bring up the data page, index 2, before asking for a file
// name. Exactly one caption is expected, so one key press opens one dialog.
void TestShortcuts::exportFromAnyPage()
{
    QFETCH(int, page);
    Ui::Widget* ui = m_window->form();
    if (page == 2)
        ui->btnData->click();
    ui->tableViewTasks->setFocus();
    press(QKeySequence(QStringLiteral("Ctrl+E")));
    QCOMPARE(ui->stackedWidget->currentIndex(), 2);
    QCOMPARE(m_exportCaptions, QStringList{QStringLiteral("Export Data to Excel")});
    // The test's dialog answers Cancel, which ends the export without a box.
    QCOMPARE(notifier()->texts(), QStringList());
}

// A watch stored behind the page's back (as the command line does in another run) shows after F5.
void TestShortcuts::refreshListsTheWatchesAgain()
{
    WatchMonitor* monitor = m_window->session().watchMonitor();
    QVERIFY(monitor);
    m_window->form()->btnWatches->click();
    WatchPanel* panel = watchwindow::panel(*m_window);
    QVERIFY(panel);
    const int before = panel->watchTable()->rowCount();
    WatchRow watch;
    watch.site = QStringLiteral("US");
    watch.subject = QStringLiteral("B0REFRESH1");
    // Writes through the monitor's tables, bypassing the panel; a result of 0 means that nothing
    // was stored.
    QVERIFY(monitor->tables().addWatch(watch) != 0);
    QCOMPARE(panel->watchTable()->rowCount(), before);
    m_window->form()->tableViewTasks->setFocus();
    press(QKeySequence(QStringLiteral("F5")));
    QCOMPARE(panel->watchTable()->rowCount(), before + 1);
    // Rows count from zero, so the old row count is the index of the new last row: with 2 rows
    // before, the watch is at index 2. Column 3 holds the subject.
    QCOMPARE(panel->watchTable()->item(before, 3)->text(), QStringLiteral("B0REFRESH1"));
}

void TestShortcuts::toolTipsListTheKeys_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("tip");
    QTest::newRow("new task") << "btnDownload"
                              << "New Task (Ctrl+N)";
    QTest::newRow("logs page") << "btnLogs"
                               << "Logs (Ctrl+F)";
    QTest::newRow("find box") << "txtLogsKeywords"
                              << "Input Keywords (Ctrl+F)";
    QTest::newRow("find button") << "btnLogsFind"
                                 << "Find (Enter)";
    QTest::newRow("export") << "btnDataExport"
                            << "Export Data to File (Ctrl+E)";
    QTest::newRow("tasks page") << "btnTasks"
                                << "Tasks, F5 refreshes the page";
    QTest::newRow("data page") << "btnData"
                               << "Data, F5 refreshes the page";
    QTest::newRow("images page") << "btnImages"
                                 << "Images, F5 refreshes the page";
    QTest::newRow("watches page") << "btnWatches"
                                  << "Watches, F5 refreshes the page";
}

// Checks each tip twice, before and after a retranslation.
void TestShortcuts::toolTipsListTheKeys()
{
    QFETCH(QString, objectName);
    QFETCH(QString, tip);
    auto* widget = m_window->findChild<QWidget*>(objectName);
    QVERIFY(widget);
    QCOMPARE(widget->toolTip(), tip);
    // A retranslation puts the form's own tips back; the keys must come back with them.
    m_window->retranslate();
    QCOMPARE(widget->toolTip(), tip);
}

void TestShortcuts::quitIsInOptionsMenu()
{
    QStringList texts;
    for (const QAction* action : m_window->optionsMenu()->actions())
        texts << action->text();
    QCOMPARE(texts, QStringList({" Import list…", " Settings", "Sign in to storefront…", "Sign out of storefront",
                                 "Forget all sessions", " Watches", " About", " Help", " Quit"}));
    QCOMPARE(m_window->quitAct()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QCOMPARE(m_window->quitAct()->toolTip(), QStringLiteral("Quit (Ctrl+Q)"));
}

// The key is pressed from a zero timer because quitting ends only loops that are already running.
// A working shortcut makes exec() return 0; otherwise the second timer ends the loop with 1 after
// ten seconds, so the test fails instead of hanging.
void TestShortcuts::ctrlQQuits()
{
    QEventLoop loop;
    // Ends the loop with another code only if the key did not quit.
    QTimer::singleShot(0, this, [this] { press(QKeySequence(QStringLiteral("Ctrl+Q"))); });
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
    QCOMPARE(loop.exec(), 0);
}

QTEST_MAIN(TestShortcuts)
#include "TestShortcuts.moc"

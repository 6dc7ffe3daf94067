/*
 * Drives the window's real widgets and checks the outcome in three places: the boxes the notifier
 * recorded, the rows of the tasks table, and the hits and pages of the loopback store. One store
 * and one temporary folder serve the whole class, while init and cleanup open and close the window
 * around each test. A test first sets routes, clipboard or file and queues its answers, then acts,
 * then compares. Tests that create tasks by paste, drop or import wait for the crawls to end
 * before they return.
 */
#include "TestCrawlHarness.h"

#include "app/ListFileDialog.h"
#include "engine/Engine.h"
#include "records/Records.h"

#include "ui_Widget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Many inputs at once through the real window against the loopback storefront: text with several
// lines pasted (keys, context menu) or dropped into the input bar, and "Import list…" from a CSV
// file, each give one task per line after one question; the lines the start-URL rules refuse are
// listed in one box at the end. One line pasted, and typing, stay as they were.
class TestCrawlLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pastedLinesBecomeTasks();
    void refusedLinesAreListedOnce();
    void answeringNoCreatesNothing();
    void oneLinePastesAsBefore();
    void contextMenuPasteAndDrop();
    void importCsvList();
    void importEmptyList();
    void longListShowsProgressAndCancels();

private:
    void serveLamp(const QString& keywords);
    void selectSearch();
    QStringList inputsOfTasks() const;
    bool waitAllEnded(int tasks);

    // Declared before m_crawl, so it is destroyed after it: members go in reverse order.
    LoopbackStorefront m_store;
    TestCrawlHarness m_crawl;
    // Shared by the import tests, so each uses its own file name.
    QTemporaryDir m_files;
};

void TestCrawlLists::initTestCase()
{
    TestCrawlHarness::prepareProcess();
    // A failure here makes Qt Test skip every test of the class.
    QVERIFY(m_store.start());
    QVERIFY(m_files.isValid());
}

void TestCrawlLists::init()
{
    m_store.clearHits();
    QVERIFY(m_crawl.open(m_store));
}

void TestCrawlLists::cleanup()
{
    // The import tests install lambdas that hold references to their own locals. Dropping the
    // handler here, which also runs after a failed check, keeps such a lambda from outliving its
    // test.
    ListFileDialog::setHandler({});
    m_crawl.close();
}

// Gives every keyword the same page, which yields 2 rows and leads to no further page. Row totals
// are therefore twice the number of tasks. The keyword goes into the URL unescaped, so it should
// be one plain word.
void TestCrawlLists::serveLamp(const QString& keywords)
{
    m_store.setRoute(QStringLiteral("/s?k=%1&ref=nb_sb_noss").arg(keywords),
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));
}

void TestCrawlLists::selectSearch()
{
    // The position of "US" in codes() is used as the row, so the widget must list the sites in
    // that same order.
    m_crawl.ui()->listSites->setCurrentIndex(m_crawl.window()->sites().codes().indexOf(QStringLiteral("US")));
    // The enum value doubles as the row index.
    m_crawl.ui()->listEntries->setCurrentIndex(Entry::Search);
}

QStringList TestCrawlLists::inputsOfTasks() const
{
    // The tests compare the whole list, so the order must be fixed; SQL promises none without
    // ORDER BY.
    return m_crawl.column(QStringLiteral("SELECT `input_str` FROM `%1_tasks` ORDER BY `task_id`;"));
}

// Checks the number of tasks first and fails at once, without waiting, if it differs. It then
// waits for the tasks one after another. True means they ended, not that they succeeded; a test
// that cares reads the status itself.
bool TestCrawlLists::waitAllEnded(int tasks)
{
    const QStringList ids = m_crawl.column(QStringLiteral("SELECT `task_id` FROM `%1_tasks`;"));
    if (ids.size() != tasks)
        return false;
    for (const QString& id : ids)
        if (!m_crawl.waitTaskEnd(id.toULongLong()))
            return false;
    return true;
}

void TestCrawlLists::pastedLinesBecomeTasks()
{
    for (const char* k : {"lamp", "desk", "chair"})
        serveLamp(QString::fromLatin1(k));
    selectSearch();
    QLineEdit* field = m_crawl.ui()->txtInputString;
    field->setText(QStringLiteral("typed before"));
    // Five pieces once split at the line ends: "lamp", an empty one, "desk", "  chair  " and the
    // empty tail. Three are not blank, and the spaces around "chair" must be gone from its task.
    QApplication::clipboard()->setText(QStringLiteral("lamp\r\n\r\ndesk\r\n  chair  \r\n"));
    // Queued before the key press, because the question is asked and answered while the key is
    // being handled; the checks below do not wait.
    m_crawl.notifier()->setNextAnswers({true});
    field->setFocus();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);

    // One question with the real number, then one task per line that is not blank.
    QCOMPARE(m_crawl.notifier()->texts(), QStringList{"Create 3 tasks?"});
    QCOMPARE(m_crawl.notifier()->questionCount(), 1);
    QCOMPARE(inputsOfTasks(), (QStringList{"lamp", "desk", "chair"}));
    // The text is not pasted into the field: it became the tasks.
    QCOMPARE(field->text(), QStringLiteral("typed before"));

    QVERIFY(waitAllEnded(3));
    for (const QString& id : m_crawl.column(QStringLiteral("SELECT `task_id` FROM `%1_tasks`;"))) {
        QCOMPARE(m_crawl.taskStatus(id.toULongLong()), int(Status::Finished));
        QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `task_id`=?;", {id.toULongLong()}), 2);
    }
    // All three tasks got the same page, so only this column shows that each task's rows were
    // saved under its own keyword. The order is alphabetical, not that of the lines.
    QCOMPARE(m_crawl.column(QStringLiteral("SELECT DISTINCT `keywords` FROM `%1_search` ORDER BY `keywords`;")),
             (QStringList{"chair", "desk", "lamp"}));
    // The start URL of each is the one a typed input gets.
    QCOMPARE(m_crawl.column(QStringLiteral("SELECT `start_url` FROM `%1_tasks` WHERE `input_str`='desk';")),
             QStringList{m_store.httpOrigin() + QStringLiteral("/s?k=desk&ref=nb_sb_noss")});
    // Still just the question: three crawls that end well add no box.
    QCOMPARE(m_crawl.notifier()->boxes().size(), 1);
    // The tasks page lists them.
    QCOMPARE(m_crawl.ui()->tableViewTasks->model()->rowCount(), 3);
}

void TestCrawlLists::refusedLinesAreListedOnce()
{
    serveLamp(QStringLiteral("lamp"));
    serveLamp(QStringLiteral("desk"));
    selectSearch();
    QApplication::clipboard()->setText(
        QStringLiteral("lamp\nhttps://www.amazon.com/gp/nothing\ndesk\nhttp://example.com/s?x=1\n"));
    m_crawl.notifier()->setNextAnswers({true});
    QTest::keyClick(m_crawl.ui()->txtInputString, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(inputsOfTasks(), (QStringList{"lamp", "desk"}));
    // The question, then one box for both refused lines (not one each).
    const QList<RecordingNotifier::Box>& boxes = m_crawl.notifier()->boxes();
    QCOMPARE(boxes.size(), 2);
    QVERIFY(boxes.at(0).question);
    // The question counts all 4 lines, because the refusals only come after the answer, as each
    // line is tried.
    QCOMPARE(boxes.at(0).text, QStringLiteral("Create 4 tasks?"));
    QCOMPARE(boxes.at(1).icon, Notifier::Icon::Warning);
    QCOMPARE(boxes.at(1).text, QStringLiteral("2 of 4 inputs did not become tasks:\n"
                                              "Line 2, \"https://www.amazon.com/gp/nothing\": Incorrect Search URL!\n"
                                              "Line 4, \"http://example.com/s?x=1\": Incorrect Search URL!"));
    QVERIFY(m_crawl.window()->log().buffer().contains(
        QStringLiteral("Create task failed, Line:2, Input:'https://www.amazon.com/gp/nothing', "
                       "Reason:'Incorrect Search URL!'")));
    QVERIFY(waitAllEnded(2));
}

void TestCrawlLists::answeringNoCreatesNothing()
{
    selectSearch();
    QApplication::clipboard()->setText(QStringLiteral("lamp\ndesk"));
    m_crawl.notifier()->setNextAnswers({false});
    QTest::keyClick(m_crawl.ui()->txtInputString, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_crawl.notifier()->texts(), QStringList{"Create 2 tasks?"});
    QVERIFY(inputsOfTasks().isEmpty());
    QVERIFY(m_crawl.ui()->txtInputString->text().isEmpty());
    // Meaningful because init clears the hits that earlier tests left in the shared store.
    QCOMPARE(m_store.hitCount("/s"), 0);
}

void TestCrawlLists::oneLinePastesAsBefore()
{
    serveLamp(QStringLiteral("lamp"));
    selectSearch();
    QLineEdit* field = m_crawl.ui()->txtInputString;
    // A single line, even with a line end and blank lines around it, is pasted into the field.
    QApplication::clipboard()->setText(QStringLiteral("lamp\n\n"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(m_crawl.notifier()->boxes().isEmpty());
    QVERIFY(inputsOfTasks().isEmpty());
    // Only the start is compared, which leaves open what the field makes of the two line ends.
    QVERIFY(field->text().startsWith(QStringLiteral("lamp")));
    // Typing and New Task are as before.
    const quint64 typed = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(typed);
    QVERIFY(m_crawl.waitTaskEnd(typed));
    QCOMPARE(inputsOfTasks(), QStringList{"lamp"});
    QVERIFY(m_crawl.notifier()->boxes().isEmpty());
}

void TestCrawlLists::contextMenuPasteAndDrop()
{
    serveLamp(QStringLiteral("lamp"));
    serveLamp(QStringLiteral("desk"));
    selectSearch();
    QLineEdit* field = m_crawl.ui()->txtInputString;
    QApplication::clipboard()->setText(QStringLiteral("lamp\ndesk"));
    // One answer for the menu's paste and one for the drop.
    m_crawl.notifier()->setNextAnswers({true, true});

    // The context menu's Paste.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(field, &menuEvent);
    QMenu* menu = nullptr;
    // Searches again on each try until the menu exists and is visible.
    QTRY_VERIFY((menu = field->findChild<QMenu*>()) != nullptr && menu->isVisible());
    QAction* paste = nullptr;
    // Matched by prefix, since Qt may append the shortcut to the action's text.
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QLatin1String("&Paste")))
            paste = action;
    QVERIFY(paste);
    paste->trigger();
    menu->close();
    QCOMPARE(m_crawl.notifier()->texts(), QStringList{"Create 2 tasks?"});
    QCOMPARE(inputsOfTasks(), (QStringList{"lamp", "desk"}));

    // Text dropped on the field.
    QMimeData data;
    data.setText(QStringLiteral("desk\nlamp"));
    // A drop follows an accepted drag enter, so that is checked first. Both events only point to
    // data, which must outlive them.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    QCOMPARE(m_crawl.notifier()->texts(), (QStringList{"Create 2 tasks?", "Create 2 tasks?"}));
    // Repeated inputs are kept: the drop adds "desk" and "lamp" again, in its own order, making
    // four tasks.
    QCOMPARE(inputsOfTasks(), (QStringList{"lamp", "desk", "desk", "lamp"}));
    QVERIFY(field->text().isEmpty());
    QVERIFY(waitAllEnded(4));
}

void TestCrawlLists::importCsvList()
{
    for (const char* k : {"lamp", "desk", "chair"})
        serveLamp(QString::fromLatin1(k));
    selectSearch();
    const QString path = m_files.filePath(QStringLiteral("keywords.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Covers a byte order mark, a header row, quoted and bare cells, a blank row and a comma
    // inside quotes. Only the first column of the three data rows may become inputs.
    file.write("\xEF\xBB\xBF"
               "Keyword,Volume\r\n\"lamp\",120\r\ndesk,80\r\n\r\n\"chair\",\"1,000\"\r\n");
    // Closing flushes the text to disk before the import reads it.
    file.close();
    QString caption;
    // Stands in for the file dialog and returns the path at once, keeping the title for the check
    // below.
    ListFileDialog::setHandler([&](QWidget*, const QString& title, const QString&) {
        caption = title;
        return path;
    });
    m_crawl.notifier()->setNextAnswers({true});

    QAction* import = m_crawl.window()->importListAct();
    QVERIFY(import);
    QVERIFY(m_crawl.window()->optionsMenu()->actions().contains(import));
    QCOMPARE(import->text(), QStringLiteral(" Import list…"));
    import->trigger();

    QCOMPARE(caption, QStringLiteral("Import list"));
    QCOMPARE(m_crawl.notifier()->texts(), QStringList{"Create 3 tasks?"});
    QCOMPARE(inputsOfTasks(), (QStringList{"lamp", "desk", "chair"}));
    QVERIFY(waitAllEnded(3));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search`;"), 6);
}

void TestCrawlLists::importEmptyList()
{
    const QString path = m_files.filePath(QStringLiteral("empty.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A header and a blank line, so nothing is left to create and no question is asked.
    file.write("ASIN\n\n");
    file.close();
    ListFileDialog::setHandler([&](QWidget*, const QString&, const QString&) { return path; });
    m_crawl.window()->importListAct()->trigger();
    QCOMPARE(m_crawl.notifier()->texts(), QStringList{"The list has no inputs!"});
    QVERIFY(inputsOfTasks().isEmpty());

    // A file that cannot be read says so.
    m_crawl.notifier()->clear();
    // This file is never created, so opening it must fail.
    const QString missing = m_files.filePath(QStringLiteral("missing.csv"));
    ListFileDialog::setHandler([&](QWidget*, const QString&, const QString&) { return missing; });
    m_crawl.window()->importListAct()->trigger();
    QCOMPARE(m_crawl.notifier()->texts(), QStringList{QStringLiteral("Open file %1 failed!").arg(missing)});
    // Cancelled: nothing at all.
    m_crawl.notifier()->clear();
    // An empty path stands for a dialog that was cancelled.
    ListFileDialog::setHandler([](QWidget*, const QString&, const QString&) { return QString(); });
    m_crawl.window()->importListAct()->trigger();
    QVERIFY(m_crawl.notifier()->boxes().isEmpty());
}

// A long list counts its tasks in a box with Cancel; a cancel keeps what was created and says so.
void TestCrawlLists::longListShowsProgressAndCancels()
{
    selectSearch();
    QList<InputList::Line> lines;
    for (int i = 1; i <= 1000; ++i)
        lines.append({i, QStringLiteral("item%1").arg(i)});
    m_crawl.notifier()->setNextAnswers({true});
    QStringList labels;
    QTimer watch;
    // createTasksFromList does not return until it is done, so this can only fire if events are
    // processed while it runs.
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* box = m_crawl.window()->findChild<QProgressDialog*>(QStringLiteral("taskCreationProgress"));
        // Waiting for a value above 0 means some tasks exist before the cancel, which the check
        // created > 0 relies on.
        if (!box || !box->isVisible() || box->value() <= 0)
            return;
        // Read before cancelling, so the first label is a genuine progress text.
        labels << box->labelText();
        if (!box->wasCanceled())
            box->cancel();
    });
    watch.start(5);
    const int created = m_crawl.window()->createTasksFromList(lines);
    watch.stop();

    QVERIFY2(!labels.isEmpty(), "the progress box was never seen");
    // The number is left open, as it depends on when the timer fires.
    const QRegularExpression count(QStringLiteral("^Creating tasks: (\\d+) of 1000$"));
    QVERIFY2(count.match(labels.first()).hasMatch(), qPrintable(labels.first()));
    QVERIFY(created > 0 && created < 1000);
    // The returned count must match the rows kept: the cancel does not undo them.
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_tasks`;"), created);
    QVERIFY2(m_crawl.notifier()->texts().contains(
                 QStringLiteral("Cancelled: %1 of 1000 inputs became tasks, the others were left out.").arg(created)),
             qPrintable(m_crawl.notifier()->texts().join('\n')));
    // The box is gone once the tasks are made.
    QVERIFY(!m_crawl.window()->findChild<QProgressDialog*>(QStringLiteral("taskCreationProgress")));
}

// Supplies main() with a QApplication, which the widgets need.
QTEST_MAIN(TestCrawlLists)
#include "TestCrawlLists.moc"

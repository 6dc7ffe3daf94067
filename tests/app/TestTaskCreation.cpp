#include "TestCrawlHarness.h"
#include "engine/Engine.h"

#include "ui_Widget.h"

#include <QApplication>
#include <QSqlQuery>
#include <QtTest>

// The input bar of the real window: New Task and Enter turn its three inputs into a task row, its
// first request and the log lines.
class TestTaskCreation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyInputWarnsAndFocusesInput();
    void rejectedInputStoresNothing();
    void createsTaskRequestAndLogLines();
    void spacesAreKeywords();
    void hostileInputIsStoredAsTyped();
    void enterDoesWhatTheButtonDoes();
    void entryHintFollowsEntryOnly();

private:
    // These shortcuts reach into the harness, so they are for use between open() in init() and
    // close() in cleanup().
    Widget* window() const { return m_crawl.window(); }
    RecordingNotifier* notifier() const { return m_crawl.notifier(); }
    int count(const QString& statement) const { return m_crawl.count(statement); }
    Ui::Widget* ui() const { return m_crawl.ui(); }

    TestCrawlHarness m_crawl;
    LoopbackStorefront m_store;
};

void TestTaskCreation::initTestCase()
{
    TestCrawlHarness::prepareProcess();
    QVERIFY(m_store.start());
    // The search start URL has the path /s, so tasks of the Search entry get this page.
    m_store.setRoute("/s", LoopbackStorefront::page("<html><body>nothing</body></html>"));
}

void TestTaskCreation::init()
{
    // Each case starts from an empty database, so nothing is resumed from an earlier case.
    QVERIFY(m_crawl.open(m_store));
    // The store outlives the cases, so its counters are reset; otherwise hitCount() would include
    // earlier downloads.
    m_store.clearHits();
}

void TestTaskCreation::cleanup()
{
    m_crawl.close();
}

void TestTaskCreation::emptyInputWarnsAndFocusesInput()
{
    // A widget has focus only in the active window, so the focus check below depends on this.
    QApplication::setActiveWindow(window());
    // Focus is put elsewhere first, so that finding it in the input later shows createTask() moved
    // it.
    ui()->listSites->setFocus();
    ui()->txtInputString->clear();
    QVERIFY(!window()->createTask());
    QCOMPARE(notifier()->texts(), QStringList{"Please input words"});
    QCOMPARE(notifier()->boxes().first().titleWord, QStringLiteral("Warning"));
    QTRY_VERIFY(ui()->txtInputString->hasFocus());
    QCOMPARE(count("SELECT COUNT(*) FROM as_tasks"), 0);
}

void TestTaskCreation::rejectedInputStoresNothing()
{
    ui()->listEntries->setCurrentIndex(Entry::Reviews);
    ui()->txtInputString->setText("https://x.test/product-Reviews/B01");
    QVERIFY(!window()->createTask());
    QCOMPARE(notifier()->texts(), QStringList{"Incorrect Reviews URL!"});
    // A warning box is titled as one (it used to say "Error"); the refusal is a warning in the log.
    QCOMPARE(notifier()->boxes().first().titleWord, QStringLiteral("Warning"));
    QCOMPARE(notifier()->boxes().first().icon, Notifier::Icon::Warning);
    QCOMPARE(count("SELECT COUNT(*) FROM as_tasks"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM as_requests"), 0);
    QVERIFY(window()->engine()->requestQueue().isEmpty());
}

void TestTaskCreation::createsTaskRequestAndLogLines()
{
    ui()->listSites->setCurrentIndex(5); // Germany
    ui()->listEntries->setCurrentIndex(Entry::Search);
    ui()->txtInputString->setText("wireless mouse");
    QVERIFY(window()->createTask());
    QVERIFY(notifier()->boxes().isEmpty());

    QSqlQuery task(window()->database().connection());
    QVERIFY(task.exec("SELECT task_id, site, entry, input_str, start_url, status FROM as_tasks"));
    QVERIFY(task.next());
    const quint64 taskId = task.value(0).toULongLong();
    // The store's address stands where the site's would, and the space between the keywords stays
    // unescaped in the stored URL.
    const QString startUrl = m_store.httpOrigin() + "/s?k=wireless mouse&ref=nb_sb_noss";
    QCOMPARE(task.value(1).toString(), QStringLiteral("DE"));
    QCOMPARE(task.value(2).toInt(), int(Entry::Search));
    QCOMPARE(task.value(3).toString(), QStringLiteral("wireless mouse"));
    QCOMPARE(task.value(4).toString(), startUrl);
    QCOMPARE(task.value(5).toInt(), int(Status::Pending));
    QVERIFY(!task.next());

    const QList<AS_REQUEST>& queue = window()->engine()->requestQueue();
    QCOMPARE(queue.size(), 1);
    QCOMPARE(queue.first().task_id, taskId);
    QCOMPARE(queue.first().url, startUrl);
    // The request is made after its task and is expected to carry the larger id.
    QVERIFY(queue.first().request_id > taskId);
    // The event loop has not run since createTask(), so nothing is downloaded yet and the request
    // still has its first status.
    QCOMPARE(window()->engine()->downloadedPageCount(taskId), 0u);
    QCOMPARE(count("SELECT COUNT(*) FROM as_requests WHERE status=0"), 1);

    const QString log = window()->log().buffer();
    QVERIFY2(log.contains(QStringLiteral("Save task completed, TaskID:%1, Site:'DE', Entry:'Search'").arg(taskId)),
             qPrintable(log));
    QVERIFY(log.contains("Save request completed, URL:" + startUrl));
}

void TestTaskCreation::spacesAreKeywords()
{
    ui()->listEntries->setCurrentIndex(Entry::Search);
    // Text is not trimmed: three spaces make a task, whereas an empty field is refused with a
    // warning.
    ui()->txtInputString->setText("   ");
    QVERIFY(window()->createTask());
    QSqlQuery task(window()->database().connection());
    QVERIFY(task.exec("SELECT input_str FROM as_tasks"));
    QVERIFY(task.next());
    QCOMPARE(task.value(0).toString(), QStringLiteral("   "));
}

void TestTaskCreation::hostileInputIsStoredAsTyped()
{
    // A quote that would end an SQL string, a statement, a comment mark, a backslash, LIKE
    // wildcards, a non-ASCII character and 10000 more letters: joined into the statement as plain
    // text, this would break it or change its meaning.
    const QString input = QStringLiteral("x'); DROP TABLE as_tasks; -- \\ %_ \u6d4b") + QString(10000, 'y');
    ui()->listEntries->setCurrentIndex(Entry::Search);
    ui()->txtInputString->setText(input);
    QVERIFY(window()->createTask());
    QSqlQuery task(window()->database().connection());
    QVERIFY(task.exec("SELECT input_str FROM as_tasks"));
    QVERIFY(task.next());
    QCOMPARE(task.value(0).toString(), input);
}

void TestTaskCreation::enterDoesWhatTheButtonDoes()
{
    ui()->listSites->setCurrentIndex(19);
    ui()->listEntries->setCurrentIndex(Entry::Search);
    ui()->txtInputString->setText("shoes");
    QTest::mouseClick(ui()->btnDownload, Qt::LeftButton);
    // Works without typing again because the click leaves the text in the field, which is checked
    // below.
    QTest::keyClick(ui()->txtInputString, Qt::Key_Return);

    // Two tasks with different ids, two identical first requests, and both downloaded by one chain.
    QCOMPARE(count("SELECT COUNT(DISTINCT task_id) FROM as_tasks"), 2);
    QCOMPARE(count("SELECT COUNT(DISTINCT url) FROM as_requests"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM as_requests"), 2);
    // Equal URLs are not merged: each of the two tasks gets its own download, hence two hits.
    QTRY_COMPARE(m_store.hitCount("/s"), 2);
    QCOMPARE(ui()->txtInputString->text(), QStringLiteral("shoes"));
    // The tasks page lists the new tasks.
    QTRY_COMPARE(ui()->tableViewTasks->model()->rowCount(), 2);
}

void TestTaskCreation::entryHintFollowsEntryOnly()
{
    QTest::keyClick(ui()->listEntries, Qt::Key_Down); // activates the next entry, as the user would
    const int entry = ui()->listEntries->currentIndex();
    QVERIFY(entry > 0);
    // Setting the index in code does not emit activated(), the signal sent when a user picks an
    // entry, so the hint must not change here.
    ui()->listEntries->setCurrentIndex(Entry::Questions);
    QTRY_VERIFY(ui()->txtInputString->placeholderText() != QStringLiteral("Input ASIN or questions URL"));
    // Calls the slot by name as that signal would; in the same thread it has run when the call
    // returns.
    QMetaObject::invokeMethod(window(), "on_listEntries_activated", Q_ARG(int, int(Entry::Questions)));
    QCOMPARE(ui()->txtInputString->placeholderText(), QStringLiteral("Input ASIN or questions URL"));
    ui()->listSites->setCurrentIndex(3);
    QCOMPARE(ui()->txtInputString->placeholderText(), QStringLiteral("Input ASIN or questions URL"));
    // Index 7 must leave the last hint in place.
    QMetaObject::invokeMethod(window(), "on_listEntries_activated", Q_ARG(int, 7));
    QCOMPARE(ui()->txtInputString->placeholderText(), QStringLiteral("Input ASIN or questions URL"));
}

QTEST_MAIN(TestTaskCreation)
#include "TestTaskCreation.moc"

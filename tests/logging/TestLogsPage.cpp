/*
 * Builds the program's main window for each test, feeds lines through its logger and compares the
 * logs page with the log's own buffer. The init step opens a fresh window through start(), and the
 * cleanup step destroys it and deletes its log file, so tests share no lines. Searches go through
 * find(), which fills in the form and clicks the real button; results are then read from the text
 * cursor, the log's last find position or the recorded message boxes.
 */
#include "app/Widget.h"
#include "tests/support/RecordingNotifier.h"

#include "ui_Widget.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTextCursor>
#include <QtTest>

// The logs page of the real window: what it shows and what the find selects.
class TestLogsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageShowsExactlyTheLog();
    void secondStartShowsTheFirstRunsLines();
    void findSelectsTheKeyword_data();
    void findSelectsTheKeyword();
    void findWalksDownwardsAndUpwards();
    void emptyKeywordWarns();
    void blanksAreSearchedAsAnEmptyKeyword();

private:
    void start();
    Ui::Widget* ui() const { return m_window->form(); }
    // The cast is unchecked and holds because initTestCase() installs a factory that makes this
    // type before the first window is built.
    RecordingNotifier* boxes() const { return static_cast<RecordingNotifier*>(m_window->notifier()); }
    void find(const QString& keyword, bool upwards);

    QScopedPointer<Widget> m_window;
};

void TestLogsPage::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Tests destroy their only window and open another, which must not end the application in
    // between.
    QApplication::setQuitOnLastWindowClosed(false);
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
}

void TestLogsPage::init()
{
    start();
}

void TestLogsPage::cleanup()
{
    // Each test starts from an empty day's file.
    const QString file = m_window->log().fileName();
    // The name was copied beforehand because the log is reached through the window, which is gone
    // after this.
    m_window.reset();
    QFile::remove(file);
}

void TestLogsPage::start()
{
    // Needed as a step of its own: reset(new Widget) alone would construct the new window before
    // deleting the old one.
    m_window.reset(); // one window at a time, as in the program
    m_window.reset(new Widget(std::make_unique<Session>()));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.data()));
}

void TestLogsPage::find(const QString& keyword, bool upwards)
{
    ui()->txtLogsKeywords->setText(keyword);
    (upwards ? ui()->radioUpwards : ui()->radioDownwards)->setChecked(true);
    // The click is delivered synchronously, so callers can check the selection as soon as this
    // returns.
    QTest::mouseClick(ui()->btnLogsFind, Qt::LeftButton);
}

void TestLogsPage::pageShowsExactlyTheLog()
{
    m_window->logger(QtInfoMsg, "Save task completed, TaskID:1");
    m_window->logger(QtWarningMsg, "odd <b>markup</b> & %1 stays text");
    m_window->logger(QtInfoMsg, "tab\there");
    m_window->logger(QtInfoMsg, "windows\r\nline ends\r\n");
    QCOMPARE(ui()->txtLogs->toPlainText(), m_window->log().buffer());
    QVERIFY(ui()->txtLogs->toPlainText().contains("[WARNING] odd <b>markup</b> & %1 stays text\n"));
    // A QTextDocument also counts its final paragraph separator, so a buffer of 20 characters
    // gives 21 here.
    QCOMPARE(ui()->txtLogs->document()->characterCount(), m_window->log().buffer().size() + 1);
}

void TestLogsPage::secondStartShowsTheFirstRunsLines()
{
    m_window->logger(QtInfoMsg, "from the first run");
    // A copy, since start() destroys the window this log belongs to.
    const QString firstRun = m_window->log().buffer();
    start();
    QVERIFY(m_window->log().buffer().startsWith(firstRun));
    QCOMPARE(ui()->txtLogs->toPlainText(), m_window->log().buffer());
    m_window->logger(QtInfoMsg, "from the second run");
    QVERIFY(ui()->txtLogs->toPlainText().endsWith("[INFO] from the second run\n"));
}

void TestLogsPage::findSelectsTheKeyword_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::newRow("word") << "needle";
    // Must be matched literally; read as a pattern it would not find itself.
    QTest::newRow("regex characters") << "(a+)*[b]?.";
    QTest::newRow("quotes") << "Entry:'Reviews'";
    QTest::newRow("inner blanks") << "two words";
}

void TestLogsPage::findSelectsTheKeyword()
{
    QFETCH(QString, keyword);
    // The line break before the keyword makes the position check below strict: a "\r\n" kept as
    // two characters in the buffer but shown as one would shift the two apart.
    m_window->logger(QtInfoMsg, "first line\r\nwith a windows line end");
    m_window->logger(QtInfoMsg, "the " + keyword + " is here");
    m_window->logger(QtInfoMsg, "last line");

    find(keyword, false);
    const QTextCursor cursor = ui()->txtLogs->textCursor();
    QCOMPARE(cursor.selectedText(), keyword);
    QCOMPARE(cursor.selectionStart(), m_window->log().buffer().indexOf(keyword));
}

void TestLogsPage::findWalksDownwardsAndUpwards()
{
    for (int i = 0; i < 3; ++i)
        m_window->logger(QtInfoMsg, QString("step %1 marker").arg(i));
    const QString& text = m_window->log().buffer();
    // Adding 2 skips the digit and the blank: "0 marker" found at 30 puts "marker" at 32.
    const QList<int> at{text.indexOf("0 marker") + 2, text.indexOf("1 marker") + 2, text.indexOf("2 marker") + 2};
    ui()->chkLogsCaseSensitive->setChecked(true);

    for (int i = 0; i < 3; ++i) {
        find("marker", false);
        QCOMPARE(ui()->txtLogs->textCursor().selectionStart(), at.at(i));
    }
    find("marker", false); // past the last one: nothing is selected anew
    QCOMPARE(m_window->log().lastFindPosition("marker"), -1);

    // Another keyword walks upwards from its last occurrence.
    find("step", true);
    QCOMPARE(ui()->txtLogs->textCursor().selectionStart(), text.lastIndexOf("step"));
    QCOMPARE(ui()->txtLogs->textCursor().selectedText(), QString("step"));
    find("step", true);
    // Searching back from one before the last hit gives the previous one, the "step" of "step 1
    // marker".
    QCOMPARE(ui()->txtLogs->textCursor().selectionStart(), text.lastIndexOf("step", text.lastIndexOf("step") - 1));

    // Case-insensitive when the box is off.
    ui()->chkLogsCaseSensitive->setChecked(false);
    // The last search stopped at the middle line, yet a new keyword starts again from the bottom,
    // hence the third marker.
    find("MARKER", true);
    QCOMPARE(ui()->txtLogs->textCursor().selectionStart(), at.at(2));
}

void TestLogsPage::emptyKeywordWarns()
{
    // Drops boxes recorded earlier, so the list below must hold this one warning alone.
    boxes()->clear();
    find("", false);
    QCOMPARE(boxes()->texts(), QStringList{"Please input search keywords!"});
    QCOMPARE(boxes()->boxes().at(0).icon, Notifier::Icon::Warning);
}

void TestLogsPage::blanksAreSearchedAsAnEmptyKeyword()
{
    m_window->logger(QtInfoMsg, "something");
    boxes()->clear();
    find("   ", false);
    QVERIFY(boxes()->texts().isEmpty());
    // Unlike the empty field, blanks raise no box; the search counts under the empty keyword,
    // found at position 0, where -1 would mean no match.
    QCOMPARE(m_window->log().lastFindPosition(""), 0);
}

// Real widgets need the QApplication this macro creates.
QTEST_MAIN(TestLogsPage)
#include "TestLogsPage.moc"

/*
 * Checks a pure decision table: given a page, a button, a status number and two facts about the
 * task, which message, question and action come out. The data slots list the cases as rows, and
 * the test slots replay a row through ControlRules::decide() and compare the result. A second
 * table takes the decided rule further and checks which lists are reloaded, depending on whether
 * the action was really carried out. The texts are compared exactly, so a changed wording in the
 * rules must be changed in the rows as well.
 */
#include "views/ControlRules.h"

#include <QtTest>

using Page = ControlRules::Page;
using Button = ControlRules::Button;
using Act = ControlRules::Act;
// QTest keeps column values by meta type, so the three enums are declared as such before
// addColumn() and QFETCH use them.
Q_DECLARE_METATYPE(ControlRules::Page)
Q_DECLARE_METATYPE(ControlRules::Button)
Q_DECLARE_METATYPE(ControlRules::Act)

class TestControlRules : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs a slot with its data by name: rules_data() fills the table, then rules() runs
    // once per row. Renaming one without the other breaks the pair.
    void rules_data();
    void rules();
    void refresh_data();
    void refresh();
};

void TestControlRules::rules_data()
{
    // The order of the columns is the order in which the row helper streams its values, and QFETCH
    // finds them by these names and types. A new column has to be added in all three places.
    QTest::addColumn<Page>("page");
    QTest::addColumn<Button>("button");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("isCurrent");
    QTest::addColumn<bool>("isQueued");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Act>("act");

    // Stands for "no text" in the rows: the rule is expected to leave that field empty.
    const QString n;
    const Page T = Page::Tasks, R = Page::Requests;
    const Button S = Button::Start, P = Button::Stop, D = Button::Delete;
    // The name may come from a temporary, as with qPrintable() below, because newRow() makes its
    // own copy.
    auto row = [&](const char* name, Page page, Button b, int st, bool cur, bool q, const QString& m,
                   const QString& ques, const QString& title,
                   Act a) { QTest::newRow(name) << page << b << st << cur << q << m << ques << title << a; };
    // Tasks page.
    row("t start pending", T, S, 0, false, false, "Task is pending in queue!", n, n, Act::None);
    // At status 1 the facts decide. Being current wins over being queued: a message and no action.
    row("t start downloading current", T, S, 1, true, true, "Task is running already!", n, n, Act::None);
    // Queued but not current gives both a message and an action, so a message alone does not mean
    // that nothing is started.
    row("t start downloading queued", T, S, 1, false, true, "Task is running in queue!", n, n, Act::StartTask);
    row("t start downloading elsewhere", T, S, 1, false, false, n, n, n, Act::StartTask);
    row("t start downloaded", T, S, 2, false, false, "Task is wating for parsing!", n, n, Act::None);
    row("t start parsing", T, S, 3, false, false, "Task is parsing now!", n, n, Act::None);
    // Statuses that start at once, with no message or question. The status goes into the name,
    // such as "t start -2", to tell the rows apart in the test output.
    for (int st : {4, 5, -1, -2, -3})
        row(qPrintable(QString("t start %1").arg(st)), T, S, st, false, false, n, n, n, Act::StartTask);
    row("t start deleted", T, S, -4, false, false, n, "Current Task is deleted! Do you confirm restart it?", "Warning",
        Act::StartTask);
    row("t stop pending", T, P, 0, false, false, n, "Current Task is pedding in queue! Do you confirm stop it?",
        "Warning", Act::StopTaskCanceled);
    for (int st : {1, 2, 3})
        row(qPrintable(QString("t stop %1").arg(st)), T, P, st, false, false, n,
            "Current Task is still running! Do you confirm stop it?", "Warning", Act::StopTaskCanceled);
    // Nothing to say or do, yet the status is a known one: rules() still expects known to be true
    // here.
    row("t stop parsed", T, P, 4, false, false, n, n, n, Act::None);
    row("t stop finished", T, P, 5, false, false, "Task has been finished already!", n, n, Act::None);
    row("t stop canceled", T, P, -1, false, false, "Task has been stopped already!", n, n, Act::None);
    row("t stop download failed", T, P, -2, false, false, "Task has been failed already!", n, n, Act::None);
    row("t stop parse failed", T, P, -3, false, false, "Task has been failed already!", n, n, Act::None);
    row("t stop deleted", T, P, -4, false, false, "Task has been deleted already!", n, n, Act::None);
    // Deleting at status 0 to 3 has to stop the task too, hence StopTaskDeleted. From status 4 up
    // and from -1 to -3 SetTaskDeleted is enough.
    row("t delete pending", T, D, 0, false, false, n, "Current Task is pedding in queue! Do you confirm delete it?",
        "Warning", Act::StopTaskDeleted);
    for (int st : {1, 2, 3})
        row(qPrintable(QString("t delete %1").arg(st)), T, D, st, false, false, n,
            "Current Task is still running! Do you confirm delete?", "Warning", Act::StopTaskDeleted);
    for (int st : {4, 5, -1, -2, -3})
        row(qPrintable(QString("t delete %1").arg(st)), T, D, st, false, false, n,
            "Delete this task? It moves to the Trash.", "Warning", Act::SetTaskDeleted);
    row("t delete deleted", T, D, -4, false, false, n, n, n, Act::None);
    // First value above the known range of -4 to 5. The Requests rows end with -5, the first one
    // below it.
    row("t out of range", T, S, 6, false, false, n, n, n, Act::None);
    // Requests page.
    row("r start pending", R, S, 0, false, false, "Task is pending in queue already!", n, n, Act::None);
    row("r start current", R, S, 1, true, false, "Task is running already!", n, n, Act::None);
    row("r start queued", R, S, 1, false, true, "Task is running in queue!", n, n, Act::StartTask);
    row("r start downloaded", R, S, 2, false, false, "Task is waiting for parsing!", n, n, Act::None);
    row("r start parsing", R, S, 3, false, false, "Task is parsing now!", n, n, Act::None);
    for (int st : {4, 5, -1, -2, -3})
        row(qPrintable(QString("r start %1").arg(st)), R, S, st, false, false, n, n, n, Act::StartTask);
    // Same question and action as on the Tasks page, but under another title.
    row("r start deleted", R, S, -4, false, false, n, "Current Task is deleted! Do you confirm restart it?",
        "Information", Act::StartTask);
    row("r stop pending", R, P, 0, false, false, n, "Current Task is pending in queue! Do you confirm delete it?",
        "Warning", Act::StopTaskCanceled);
    row("r stop downloading", R, P, 1, false, false, n, "Current Task is still running! Do you confirm stop it?",
        "Warning", Act::StopTaskCanceled);
    row("r stop parsed", R, P, 4, false, false, n, n, n, Act::None);
    row("r stop finished", R, P, 5, false, false, "Task has been finished already!", n, n, Act::None);
    row("r stop failed", R, P, -3, false, false, "Task has been failed already!", n, n, Act::None);
    row("r stop deleted", R, P, -4, false, false, "Task has been deleted!", n, n, Act::None);
    // The Requests page has delete actions of its own, split by status in the same way as on the
    // Tasks page.
    row("r delete pending", R, D, 0, false, false, n, "Current Task is pending in queue! Do you confirm delete it?",
        "Warning", Act::StopRequestDeleted);
    row("r delete parsing", R, D, 3, false, false, n, "Current Task is still running! Do you confirm delete it?",
        "Warning", Act::StopRequestDeleted);
    for (int st : {4, 5, -1, -2, -3})
        row(qPrintable(QString("r delete %1").arg(st)), R, D, st, false, false, n,
            "Delete this request? It moves to the Trash.", "Warning", Act::SetRequestDeleted);
    row("r delete deleted", R, D, -4, false, false, n, n, n, Act::None);
    // Restore takes only what is in the Trash, and asks nothing.
    row("t restore deleted", T, Button::Restore, -4, false, false, n, n, n, Act::RestoreTask);
    row("r restore deleted", R, Button::Restore, -4, false, false, n, n, n, Act::RestoreRequest);
    // At these statuses the button does nothing on either page, and no message explains it.
    for (int st : {-3, -2, -1, 0, 1, 4, 5}) {
        row(qPrintable(QString("t restore %1").arg(st)), T, Button::Restore, st, false, false, n, n, n, Act::None);
        row(qPrintable(QString("r restore %1").arg(st)), R, Button::Restore, st, false, false, n, n, n, Act::None);
    }
    row("r out of range", R, D, -5, false, false, n, n, n, Act::None);
}

void TestControlRules::rules()
{
    QFETCH(Page, page);
    QFETCH(Button, button);
    QFETCH(int, status);
    QFETCH(bool, isCurrent);
    QFETCH(bool, isQueued);
    QFETCH(QString, message);
    QFETCH(QString, question);
    QFETCH(QString, title);
    QFETCH(Act, act);
    ControlRules::Facts facts;
    facts.isCurrent = isCurrent;
    facts.isQueued = isQueued;
    const ControlRules rule = ControlRules::decide(page, button, status, facts);
    QCOMPARE(rule.message, message);
    QCOMPARE(rule.question, question);
    QCOMPARE(rule.questionTitle, title);
    QCOMPARE(rule.act, act);
    // Known depends on the status alone, not on page or button: 5 gives true, 6 and -5 give false.
    // It separates "nothing to do" from "no such status".
    QCOMPARE(rule.known, status >= -4 && status <= 5);
}

void TestControlRules::refresh_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<Button>("button");
    QTest::addColumn<int>("status");
    // True when the rule's action was carried out, false when there was none or the question was
    // answered with no.
    QTest::addColumn<bool>("ran");
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<bool>("requestsAll");
    // Start on the Tasks page refreshes even after a mere message, while Stop in the next row does
    // not.
    QTest::newRow("t start message") << Page::Tasks << Button::Start << 0 << false << true << false;
    QTest::newRow("t stop message") << Page::Tasks << Button::Stop << 5 << false << false << false;
    QTest::newRow("t stop answered no") << Page::Tasks << Button::Stop << 1 << false << false << false;
    QTest::newRow("t stop ran") << Page::Tasks << Button::Stop << 1 << true << true << true;
    // Status 5 leads to SetTaskDeleted, which refreshes only this list. Status 0 below leads to
    // StopTaskDeleted, which also relists the requests.
    QTest::newRow("t delete set status") << Page::Tasks << Button::Delete << 5 << true << true << false;
    QTest::newRow("t delete stop task") << Page::Tasks << Button::Delete << 0 << true << true << true;
    QTest::newRow("t delete nothing") << Page::Tasks << Button::Delete << -4 << false << false << false;
    // Unlike the Tasks page, a Stop that only shows a message refreshes here.
    QTest::newRow("r stop message") << Page::Requests << Button::Stop << 5 << false << true << false;
    QTest::newRow("r delete ran") << Page::Requests << Button::Delete << 0 << true << true << false;
    QTest::newRow("r delete no") << Page::Requests << Button::Delete << 0 << false << false << false;
    QTest::newRow("t restore ran") << Page::Tasks << Button::Restore << -4 << true << true << false;
    QTest::newRow("r restore nothing") << Page::Requests << Button::Restore << 5 << false << false << false;
    // Status 9 is outside the known range, so even Start leaves the list alone.
    QTest::newRow("unknown status") << Page::Requests << Button::Start << 9 << false << false << false;
}

void TestControlRules::refresh()
{
    QFETCH(Page, page);
    QFETCH(Button, button);
    QFETCH(int, status);
    QFETCH(bool, ran);
    QFETCH(bool, refresh);
    QFETCH(bool, requestsAll);
    // The facts are left out: they matter in the rules table only for Start at status 1, which no
    // refresh row uses.
    const ControlRules rule = ControlRules::decide(page, button, status);
    QCOMPARE(rule.refreshAfter(ran), refresh);
    QCOMPARE(rule.relistRequestsAll(ran), requestsAll);
}

// No widgets are needed, so the test runs on a core application without a display. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestControlRules)
#include "TestControlRules.moc"

/*
 * Checks the page arithmetic without widgets or a database: where an action leads, what the page
 * states start with and how many pages a row count makes. Two of the tests are data-driven: Qt
 * Test calls the matching _data function first, then runs the test once for each row, which it
 * fetches by column name. navigate takes the current page counted from 1 but returns an index
 * counted from 0.
 */
#include "views/PageNavigation.h"
#include "views/PageState.h"

#include <QtTest>

using Action = PageNavigation::Action;
// addColumn and QFETCH need the type known to Qt's meta-type system, so this stands before their
// first use and outside any namespace.
Q_DECLARE_METATYPE(PageNavigation::Action)

class TestPageNavigation : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void pageStates();
    void pageCount_data();
    void pageCount();
};

// c is the current page, t the number of pages and box the text of the page box; go, page and
// warning are the expected answer. Next from page 2 of 5 expects 2, the index of the third page.
void TestPageNavigation::rules_data()
{
    // Each row must stream its values in this order and with these exact types, hence the casts.
    QTest::addColumn<Action>("action");
    QTest::addColumn<quint64>("c");
    QTest::addColumn<qint64>("t");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("go");
    QTest::addColumn<quint64>("page");
    QTest::addColumn<QString>("warning");

    const QString none;
    QTest::newRow("first") << Action::First << quint64(3) << qint64(5) << none << true << quint64(0) << none;
    QTest::newRow("next") << Action::Next << quint64(2) << qint64(5) << none << true << quint64(2) << none;
    QTest::newRow("next on last") << Action::Next << quint64(5) << qint64(5) << none << false << quint64(0) << none;
    QTest::newRow("next empty") << Action::Next << quint64(1) << qint64(0) << none << false << quint64(0) << none;
    QTest::newRow("previous") << Action::Previous << quint64(3) << qint64(5) << none << true << quint64(1) << none;
    // From page 3 Previous gives index 3 - 2 = 1. On page 1 the same sum would drop below zero, so
    // the move has to be refused.
    QTest::newRow("previous on first") << Action::Previous << quint64(1) << qint64(5) << none << false << quint64(0)
                                       << none;
    QTest::newRow("end") << Action::End << quint64(1) << qint64(7) << none << true << quint64(6) << none;
    // With no pages the last index would be -1; End has to stop at 0 and still list.
    QTest::newRow("end empty") << Action::End << quint64(1) << qint64(0) << none << true << quint64(0) << none;
    QTest::newRow("goto") << Action::Goto << quint64(1) << qint64(7) << "7" << true << quint64(6) << none;
    QTest::newRow("goto one") << Action::Goto << quint64(4) << qint64(7) << "1" << true << quint64(0) << none;
    QTest::newRow("goto empty box") << Action::Goto << quint64(1) << qint64(7) << "" << false << quint64(0)
                                    << "Please input page number!";
    // 0 and 8 are the nearest numbers on either side of the allowed 1 to 7.
    QTest::newRow("goto zero") << Action::Goto << quint64(1) << qint64(7) << "0" << false << quint64(0)
                               << "Page number fall outside of range 1 - 7";
    QTest::newRow("goto beyond") << Action::Goto << quint64(1) << qint64(7) << "8" << false << quint64(0)
                                 << "Page number fall outside of range 1 - 7";
    QTest::newRow("goto on empty table") << Action::Goto << quint64(1) << qint64(0) << "1" << false << quint64(0)
                                         << "Page number fall outside of range 1 - 0";
    // Too large for a 64-bit integer: it has to count as out of range, not as an empty box.
    QTest::newRow("goto huge number") << Action::Goto << quint64(1) << qint64(7) << "99999999999999999999999" << false
                                      << quint64(0) << "Page number fall outside of range 1 - 7";
}

void TestPageNavigation::rules()
{
    QFETCH(Action, action);
    QFETCH(quint64, c);
    QFETCH(qint64, t);
    QFETCH(QString, box);
    QFETCH(bool, go);
    QFETCH(quint64, page);
    QFETCH(QString, warning);
    const PageNavigation result = PageNavigation::navigate(action, c, t, box);
    QCOMPARE(result.go, go);
    // A refused move has no page to go to, so its page column is not compared.
    if (go)
        QCOMPARE(result.page, page);
    QCOMPARE(result.warning, warning);
    // Only Goto with an empty box asks for the focus; a number out of range does not.
    QCOMPARE(result.focusPageBox, action == Action::Goto && box.isEmpty());
}

void TestPageNavigation::pageStates()
{
    const QVector<PageState> states = makePageStates();
    // The states are indexed by filter, so there must be one for each. The literal 17 makes the
    // test fail when a filter is added.
    QCOMPARE(states.size(), int(ListingFilter::Count));
    QCOMPARE(states.size(), 17);
    // Lowest and highest status of each filter, both included: {5, 5} lets through just 5. The
    // table covers 13 of the 17 states.
    const QList<QPair<int, QPair<int, int>>> expected = {
        {ListingFilter::TaskAll, {-3, 5}},        {ListingFilter::TaskRunning, {0, 3}},
        {ListingFilter::TaskFinished, {5, 5}},    {ListingFilter::TaskFailed, {-3, -2}},
        {ListingFilter::TaskTrash, {-4, -4}},     {ListingFilter::RequestAll, {-3, 5}},
        {ListingFilter::RequestRunning, {0, 3}},  {ListingFilter::RequestFinished, {4, 5}},
        {ListingFilter::RequestFailed, {-3, -2}}, {ListingFilter::RequestTrash, {-4, -4}},
        {ListingFilter::DataSearch, {1, 1}},      {ListingFilter::DataQuestions, {1, 1}},
        {ListingFilter::ImageAll, {-3, 5}},
    };
    for (const auto& e : expected) {
        QCOMPARE(states[e.first].statusFrom, e.second.first);
        QCOMPARE(states[e.first].statusTo, e.second.second);
    }
    for (const PageState& s : states) {
        QCOMPARE(s.totalRows, qint64(0));
        QCOMPARE(s.currentPage, quint64(0));
        QCOMPARE(s.totalPages, qint64(0));
    }
}

void TestPageNavigation::pageCount_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("pages");
    QTest::newRow("none") << qint64(0) << 20 << qint64(0);
    QTest::newRow("one") << qint64(1) << 20 << qint64(1);
    QTest::newRow("exact") << qint64(40) << 20 << qint64(2);
    // A started page counts as a whole one: 40 rows fill 2 pages, the 41st opens a third.
    QTest::newRow("41") << qint64(41) << 20 << qint64(3);
    QTest::newRow("million by 80") << qint64(1000000) << 80 << qint64(12500);
    // A page size of 0 has to give 0 pages instead of a division by zero.
    QTest::newRow("bad size") << qint64(10) << 0 << qint64(0);
}

void TestPageNavigation::pageCount()
{
    QFETCH(qint64, rows);
    QFETCH(int, size);
    QFETCH(qint64, pages);
    // Without the :: the name would find this test method, which takes no arguments.
    QCOMPARE(::pageCount(rows, size), pages);
}

// There are no widgets here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestPageNavigation)
#include "TestPageNavigation.moc"

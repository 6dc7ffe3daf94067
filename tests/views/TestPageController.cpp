/*
 * Drives a task page and a review page through the same calls a window makes, over one shared
 * listing engine. Working out a target page and listing it are two steps: navigation answers with
 * a page counted from 0 or refuses, and the caller then goes there. Each filter has its own page
 * state, while the status texts are shared and show whichever listing reported last. Widgets,
 * states, engine and controllers are built anew for each test on emptied tables, and the database
 * is kept throughout. Tests that lower the engine's limits move counts or page reads to a worker
 * and check what the page offers meanwhile.
 */
#include "tests/support/TempDatabase.h"
#include "tests/views/ListingTestTables.h"
#include "views/Listing.h"
#include "views/ListingCursor.h"
#include "views/ListingHeaders.h"
#include "views/PageController.h"

#include <QDateEdit>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace T = ListingTestTables;
using Action = PageNavigation::Action;

// Two pages over one listing engine, the way the window drives them.
class TestPageController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void navigationUsesOwnPageFigures();
    void nothingBeforeFirstListing();
    void findStaysWithinFilter();
    void filterKeepsPageAndNextPagesFiltered();
    void dateBoundsCoverWholeDays();
    void headersAndWidthsSurviveRelisting();
    void navigationWhileCounting();
    void pageReadOffThreadGreysOldRows();
    void otherFilterStartsOnFirstPage();

private:
    // Gives the task ids in the order shown. The tests store reviews with the loop number as task
    // id, so the list tells both which rows are on the page and how they are sorted.
    QList<qint64> shownTaskIds(const QSqlQueryModel* model);

    std::unique_ptr<TempDatabase> m_db;
    QString m_name;
    QStringList m_warnings;
    // Holds three texts: total results at 0, current page at 1 and total pages at 2.
    QStringList m_status;
    // Indexed by filter, not by controller. The page here counts from 0, while the status text and
    // the page field count from 1.
    QVector<PageState> m_states;
    std::unique_ptr<Listing> m_listing;

    // The models and widgets from here on belong to m_window as Qt children. These plain pointers
    // are valid from init() until cleanup() destroys the window.
    QSqlQueryModel* m_taskModel = nullptr;
    QSqlQueryModel* m_reviewModel = nullptr;
    QTableView* m_taskView = nullptr;
    QTableView* m_dataView = nullptr;
    QSpinBox* m_taskSize = nullptr;
    QSpinBox* m_dataSize = nullptr;
    QLineEdit* m_taskKeywords = nullptr;
    QLineEdit* m_taskPage = nullptr;
    QLineEdit* m_dataTaskId = nullptr;
    QLineEdit* m_dataKeywords = nullptr;
    QLineEdit* m_dataPage = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    std::unique_ptr<PageController> m_tasks;
    std::unique_ptr<PageController> m_data;
    std::unique_ptr<QWidget> m_window;
};

void TestPageController::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_db = std::make_unique<TempDatabase>();
    QVERIFY(m_db->isValid());
    m_name = m_db->connection().connectionName();
    QVERIFY(T::speedUp(m_name));
}

void TestPageController::init()
{
    // The database outlives each test, so the rows of the test before are removed here. Without
    // this the totals below would depend on which tests ran first.
    for (const char* table : {"as_tasks", "as_reviews"})
        QVERIFY(T::exec(m_name, QString("DELETE FROM `%1`;").arg(table)));
    m_warnings.clear();
    m_states = makePageStates();
    // The fourth callback receives the figures of each listing that reports them, whichever page
    // asked. This is how the tests see what a shared status bar would show.
    m_listing = std::make_unique<Listing>(
        [this] { return QSqlDatabase::database(m_name); }, [] { return true; },
        [this](const QString& text) { m_warnings << text; },
        [this](qint64 rows, quint64 page, qint64 pages) { m_status = Listing::pageStatusTexts(rows, page, pages); });
    m_window = std::make_unique<QWidget>();
    m_taskModel = new QSqlQueryModel(m_window.get());
    m_reviewModel = new QSqlQueryModel(m_window.get());
    m_taskView = new QTableView(m_window.get());
    m_dataView = new QTableView(m_window.get());
    m_taskSize = new QSpinBox(m_window.get());
    m_dataSize = new QSpinBox(m_window.get());
    for (QSpinBox* spin : {m_taskSize, m_dataSize}) {
        // The least value is also the page size that the page numbers in these tests are worked
        // out with.
        spin->setRange(20, 80);
        spin->setValue(20);
    }
    m_taskKeywords = new QLineEdit(m_window.get());
    m_taskPage = new QLineEdit(m_window.get());
    m_dataTaskId = new QLineEdit(m_window.get());
    m_dataKeywords = new QLineEdit(m_window.get());
    m_dataPage = new QLineEdit(m_window.get());
    // These two days are the default date range. Rows the tests store on 2024-03-01 fall inside
    // it, and those of April fall outside.
    m_start = new QDateEdit(QDate(2024, 3, 1), m_window.get());
    m_end = new QDateEdit(QDate(2024, 3, 2), m_window.get());

    QVector<PageController::Source> taskSources;
    // Adds one source for each task filter in the order of the enum, all on the same model and
    // view. The number given to select() is the position in this list.
    for (int f = ListingFilter::TaskAll; f <= ListingFilter::TaskTrash; ++f)
        taskSources.append({"as_tasks", m_taskModel, f, ListingHeaders::tasks(), ListingHeaders::taskWidths()});
    PageController::Widgets taskWidgets;
    taskWidgets.view = m_taskView;
    taskWidgets.pageSize = m_taskSize;
    taskWidgets.keywords = m_taskKeywords;
    taskWidgets.pageNumber = m_taskPage;
    auto warn = [this](const QString& text) { m_warnings << text; };
    m_tasks = std::make_unique<PageController>(*m_listing, m_states, taskSources, taskWidgets, warn);

    PageController::Widgets dataWidgets;
    dataWidgets.view = m_dataView;
    dataWidgets.pageSize = m_dataSize;
    dataWidgets.keywords = m_dataKeywords;
    // The task id and date fields are given to the review page alone; the task page has none and
    // is used in plain and find mode.
    dataWidgets.taskId = m_dataTaskId;
    dataWidgets.start = m_start;
    dataWidgets.end = m_end;
    dataWidgets.pageNumber = m_dataPage;
    m_data = std::make_unique<PageController>(
        *m_listing, m_states,
        QVector<PageController::Source>{
            {"as_reviews", m_reviewModel, ListingFilter::DataReviews, ListingHeaders::data(4), {}}},
        dataWidgets, warn);
    m_tasks->setUp({"SELECT * FROM as_tasks WHERE `status`>-3 ORDER BY `id` DESC LIMIT 20;"});
    m_data->setUp({"SELECT * FROM as_reviews ORDER BY `id` DESC LIMIT 20;"});
}

void TestPageController::cleanup()
{
    // The controllers go before the window because they were given pointers to its widgets and
    // models, and these die with it.
    m_tasks.reset();
    m_data.reset();
    m_window.reset();
}

QList<qint64> TestPageController::shownTaskIds(const QSqlQueryModel* model)
{
    QList<qint64> ids;
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->record(row).value("task_id").toLongLong();
    return ids;
}

void TestPageController::navigationUsesOwnPageFigures()
{
    // 100 rows at 20 a page.
    for (int i = 1; i <= 100; ++i) // 5 task pages
        QVERIFY(T::insertTask(m_name, quint64(i), 0, "t", 0));
    for (int i = 1; i <= 30; ++i) // 2 review pages
        QVERIFY(T::insertReview(m_name, quint64(i), "B000000001", "r", 1, "2024-03-01 10:00:00"));

    m_data->select(0);
    m_data->listPlain();
    quint64 page = 0;
    // Only works out the page; nothing is listed until gotoPage() is called with it.
    QVERIFY(m_data->navigate(Action::Next, &page));
    m_data->gotoPage(page);
    QCOMPARE(m_states[ListingFilter::DataReviews].currentPage, quint64(1));

    // Another page lists last (as the engine does during a crawl): the status bar shows its
    // figures, yet the data page keeps paging by its own.
    m_tasks->select(0);
    m_tasks->listPlain();
    QCOMPARE(m_status.at(2), QString("Total Pages: 5"));
    QVERIFY(!m_data->navigate(Action::Next, &page)); // data is on its last page (2 of 2)
    // End still answers on the last page, while Next refuses there. It gives 1, the second page
    // counted from 0, although the status bar speaks of 5 pages.
    QVERIFY(m_data->navigate(Action::End, &page));
    QCOMPARE(page, quint64(1));
    // The field counts from 1, so 3 is one past the 2 pages of reviews. The warning names the
    // review page's own range, not that of the tasks.
    m_dataPage->setText("3");
    QVERIFY(!m_data->navigate(Action::Goto, &page));
    QCOMPARE(m_warnings.last(), QString("Page number fall outside of range 1 - 2"));
    QVERIFY(m_data->navigate(Action::Previous, &page));
    QCOMPARE(page, quint64(0));
}

void TestPageController::nothingBeforeFirstListing()
{
    // Starts from a number no call here should produce, so that the 0 written by First can be told
    // from a value left alone.
    quint64 page = 7;
    m_taskPage->setText("1");
    // Without a first listing there is no page count to go by, so these are refused silently.
    // First needs no count and works.
    QVERIFY(!m_tasks->navigate(Action::Next, &page));
    QVERIFY(!m_tasks->navigate(Action::End, &page));
    QVERIFY(!m_tasks->navigate(Action::Goto, &page));
    QVERIFY(m_warnings.isEmpty());
    QVERIFY(m_tasks->navigate(Action::First, &page));
    QCOMPARE(page, quint64(0));
    // An empty table: End stays on page 1 and Goto 1 answers with the range 1 - 0.
    m_tasks->listPlain();
    QCOMPARE(m_status, (QStringList{"Total Results: 0", "Current Page: 1", "Total Pages: 0"}));
    QVERIFY(m_tasks->navigate(Action::End, &page));
    QCOMPARE(page, quint64(0));
    // The field still holds the 1 typed above. Now there are figures, so the refusal comes with a
    // warning, unlike before the listing.
    QVERIFY(!m_tasks->navigate(Action::Goto, &page));
    QCOMPARE(m_warnings, QStringList{"Page number fall outside of range 1 - 0"});
    m_taskPage->clear();
    QVERIFY(!m_tasks->navigate(Action::Goto, &page));
    QCOMPARE(m_warnings.last(), QString("Please input page number!"));
}

void TestPageController::findStaysWithinFilter()
{
    // Ids run from 1231 to 1280. The odd ones get status -2 and the even ones 5, so a search that
    // forgot the chosen filter would find twice as many for "12".
    for (int i = 1; i <= 50; ++i)
        QVERIFY(T::insertTask(m_name, quint64(1230 + i), 0, "kw", i % 2 ? -2 : 5));
    m_tasks->select(3); // Failed
    m_tasks->listPlain();
    m_taskKeywords->clear();
    // With an empty field the search is refused before anything changes, and the page stays in
    // plain mode.
    m_tasks->findFromWidgets();
    QCOMPARE(m_warnings, QStringList{"Please input keywords!"});
    QCOMPARE(m_tasks->mode(), PageController::Mode::Plain);

    m_taskKeywords->setText("123");
    m_tasks->findFromWidgets(); // failed tasks 1231..1239: 1231,1233,...,1239 = 5
    QCOMPARE(m_tasks->mode(), PageController::Mode::Find);
    QCOMPARE(m_taskModel->rowCount(), 5);
    QCOMPARE(m_status.at(0), QString("Total Results: 5"));

    m_taskKeywords->setText("12");
    // Takes the keyword, the page and the page size directly, where findFromWidgets() reads the
    // fields. The field is set to the same text first so that both agree.
    m_tasks->find("12", 0, 20); // 25 failed tasks all contain 12
    QCOMPARE(m_status.at(2), QString("Total Pages: 2"));
    quint64 page = 0;
    QVERIFY(m_tasks->navigate(Action::Next, &page));
    m_tasks->gotoPage(page);
    // 25 rows make one page of 20 and one of 5.
    QCOMPARE(m_taskModel->rowCount(), 5);
    QCOMPARE(m_status.at(1), QString("Current Page: 2"));
    // Back to the plain filter keeps the filter's page.
    m_tasks->listPlain();
    QCOMPARE(m_tasks->mode(), PageController::Mode::Plain);
    QCOMPARE(m_taskModel->rowCount(), 5);
}

void TestPageController::filterKeepsPageAndNextPagesFiltered()
{
    for (int i = 1; i <= 70; ++i) // 4 plain pages, 2024-03-01
        QVERIFY(T::insertReview(m_name, quint64(i), "B000000001", "r", 1, "2024-03-01 10:00:00"));
    for (int i = 71; i <= 80; ++i) // outside the dates
        QVERIFY(T::insertReview(m_name, quint64(i), "B000000001", "r", 1, "2024-04-01 10:00:00"));
    m_data->select(0);
    // Set directly in the state to begin on the third page without paging there.
    m_states[ListingFilter::DataReviews].currentPage = 2;
    m_data->listPlain();
    QCOMPARE(shownTaskIds(m_reviewModel).first(), qint64(40)); // newest first, third page

    // Going from the plain list to the filter keeps the page number but turns the order round:
    // skipping 40 of the 70 rows in range, oldest first, starts at 41.
    m_data->filterFromWidgets(); // still the third page, of the filtered rows, oldest first
    QCOMPARE(m_data->mode(), PageController::Mode::Filter);
    QCOMPARE(shownTaskIds(m_reviewModel).first(), qint64(41));
    quint64 page = 0;
    QVERIFY(m_data->navigate(Action::Next, &page));
    // Paging stays in filter mode: the fourth page holds the last 10 of the 70 rows, and none of
    // the April rows 71 to 80 appear.
    m_data->gotoPage(page);
    QCOMPARE(shownTaskIds(m_reviewModel), (QList<qint64>{61, 62, 63, 64, 65, 66, 67, 68, 69, 70}));
    QVERIFY(!m_data->navigate(Action::Next, &page));

    m_dataTaskId->setText("7"); // 7, 17, ..., 67 and 70: 8 rows within the dates
    // Going to a page reads the fields again in filter mode, so the new task id counts without a
    // separate filter call. The id is matched as part of the number, which is why 17 and 70 are
    // found for 7.
    m_data->gotoPage(0);
    QCOMPARE(m_status.at(0), QString("Total Results: 8"));
}

void TestPageController::dateBoundsCoverWholeDays()
{
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(ListingCursor::dayStart(QDate(2024, 3, 1)));
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(ListingCursor::dayEnd(QDate(2024, 3, 2)));
    QCOMPARE(start.toString("yyyy-MM-dd hh:mm:ss"), QString("2024-03-01 00:00:00"));
    QCOMPARE(end.toString("yyyy-MM-dd hh:mm:ss"), QString("2024-03-02 23:59:59"));

    // Two rows sit exactly on the bounds and two lie one second outside them, so a bound that is
    // off by a second, or compared without its equal case, changes the result.
    QVERIFY(T::insertReview(m_name, 1, "B1", "r", 1, "2024-02-29 23:59:59"));
    QVERIFY(T::insertReview(m_name, 2, "B1", "r", 1, "2024-03-01 00:00:00"));
    QVERIFY(T::insertReview(m_name, 3, "B1", "r", 1, "2024-03-02 23:59:59"));
    QVERIFY(T::insertReview(m_name, 4, "B1", "r", 1, "2024-03-03 00:00:00"));
    // Each date is first widened to the start or the end of its day, and the two instants are put
    // in order after that. Swapping the dates first would list rows 2 and 3 here.
    m_start->setDate(QDate(2024, 3, 2)); // start after end still lists between the two instants
    m_end->setDate(QDate(2024, 3, 1));
    m_data->filterFromWidgets();
    // From 2024-03-01 23:59:59 to 2024-03-02 00:00:00 only.
    QCOMPARE(m_reviewModel->rowCount(), 0);
    m_start->setDate(QDate(2024, 3, 1));
    m_end->setDate(QDate(2024, 3, 2));
    m_data->filterFromWidgets();
    QCOMPARE(shownTaskIds(m_reviewModel), (QList<qint64>{2, 3}));
}

void TestPageController::headersAndWidthsSurviveRelisting()
{
    QVERIFY(T::insertTask(m_name, 1, 0, "t", 0));
    m_tasks->listPlain();
    // Goes to another filter and back. The three listings share one model and view, so each new
    // query could drop the header texts and column widths set before.
    m_tasks->select(4);
    m_tasks->listPlain();
    m_tasks->select(0);
    m_tasks->listPlain();
    QCOMPARE(m_taskView->model(), m_taskModel);
    QCOMPARE(m_taskModel->headerData(4, Qt::Horizontal).toString(), QString("Input String"));
    QCOMPARE(m_taskView->columnWidth(7), 170);
    QCOMPARE(m_taskView->columnWidth(8), 170);
    QVERIFY(m_taskView->alternatingRowColors());
    // Reviews are not listed in this test, so this header text comes from the set-up in init().
    QCOMPARE(m_reviewModel->headerData(9, Qt::Horizontal).toString(), QString("Review Content"));
}

// Before a count made off the GUI thread arrives there are no figures: End and Goto do nothing
// (and say nothing), Next goes on from a full page, Previous and First as always.
void TestPageController::navigationWhileCounting()
{
    for (int i = 1; i <= 100; ++i) // 5 review pages
        QVERIFY(T::insertReview(m_name, quint64(i), "B000000001", "r", 1, "2024-03-01 10:00:00"));
    m_listing->setReadFile([this] {
        return ReadConnection::File{m_db->filePath(), m_db->database().key(), m_db->database().cipherPageSize()};
    });
    // Lowers the limit for counts alone. Pages are still read at once, so the rows can be checked
    // right after gotoPage() while the total is still open.
    m_listing->setSyncCountLimits(10, 10);
    m_data->select(0);
    m_data->listPlain();
    const PageState& state = m_states[ListingFilter::DataReviews];
    QVERIFY(state.counting);
    quint64 page = 9;
    m_dataPage->setText("2");
    QVERIFY(!m_data->navigate(Action::End, &page));
    QVERIFY(!m_data->navigate(Action::Goto, &page));
    QVERIFY(m_warnings.isEmpty());
    // Refused because this is the first page, which needs no total to know.
    QVERIFY(!m_data->navigate(Action::Previous, &page));
    // A full page of 20 rows suggests there may be more, so Next goes on without a total.
    QVERIFY(m_data->navigate(Action::Next, &page));
    QCOMPARE(page, quint64(1));
    m_data->gotoPage(page);
    QCOMPARE(shownTaskIds(m_reviewModel).first(), qint64(80)); // newest first: 100..81, then 80..61
    QVERIFY(m_data->navigate(Action::Previous, &page));
    QCOMPARE(page, quint64(0));

    // Brings in the count made on the worker. From here on End and Goto have a range to work with,
    // and the same page field that was refused above is accepted.
    m_listing->waitForCounts();
    QVERIFY(!state.counting);
    QCOMPARE(state.totalPages, qint64(5));
    QVERIFY(m_data->navigate(Action::End, &page));
    QCOMPARE(page, quint64(4));
    m_data->gotoPage(page);
    // The fifth page, newest first, skips 80 rows and holds 20 down to 1.
    QCOMPARE(shownTaskIds(m_reviewModel).first(), qint64(20));
    QVERIFY(m_data->navigate(Action::Goto, &page));
    QCOMPARE(page, quint64(1));
    QVERIFY(m_warnings.isEmpty());
}

void TestPageController::pageReadOffThreadGreysOldRows()
{
    // A large table's page is read on the listing's worker: until it arrives the view keeps the
    // rows it had, greyed, with the busy mark; then the new rows show under their headers.
    for (int i = 1; i <= 60; ++i)
        QVERIFY(
            T::insertReview(m_name, quint64(i), "B000000001", i % 2 ? "battery" : "cable", 1, "2024-03-01 10:00:00"));
    m_listing->setReadFile([this] {
        return ReadConnection::File{m_db->filePath(), m_db->database().key(), m_db->database().cipherPageSize()};
    });
    m_listing->setSyncCountLimits(10, 10);
    m_listing->setSyncPageLimit(10);
    // The engine reports for whichever state changed, so the callback compares addresses to let
    // just the review page react.
    m_listing->setBusyChanged([this](PageState& state, bool busy) {
        if (&state == &m_data->state())
            m_data->showBusy(busy);
    });
    // A child widget counts as visible only when its window is shown, and the busy mark is checked
    // for that below.
    m_window->show();
    m_data->select(0);
    m_data->listPlain();
    // The wait runs the event loop, through which the worker's result reaches the model.
    QTRY_COMPARE_WITH_TIMEOUT(m_reviewModel->rowCount(), 20, 30000);
    QCOMPARE(shownTaskIds(m_reviewModel).first(), qint64(60));
    bool called = false;
    m_data->whenShown([&] { called = true; });
    QVERIFY(called); // nothing in flight: at once

    m_dataKeywords->setText("cable");
    m_data->find("cable", 0, 20);
    QVERIFY(m_data->state().busy);
    QCOMPARE(shownTaskIds(m_reviewModel).first(), qint64(60)); // the rows before, still there
    QVERIFY(m_dataView->viewport()->graphicsEffect());
    // Found by its object name, which the controller sets; renaming it there breaks this test. The
    // pointer is used again after the read, when the mark must be hidden but still exist.
    auto* mark = m_dataView->findChild<QLabel*>("lblListingBusy");
    QVERIFY(mark && mark->isVisible());
    called = false;
    // With a read in flight the callback is held back until the new rows are shown.
    m_data->whenShown([&] { called = true; });
    QVERIFY(!called);

    QTRY_VERIFY_WITH_TIMEOUT(!m_data->state().busy, 30000);
    QVERIFY(called);
    QCOMPARE(shownTaskIds(m_reviewModel).first(), qint64(60));
    // The second row is the one that tells the lists apart: both begin with 60, but it was
    // followed by 59 before the search, and 59 holds battery.
    QCOMPARE(shownTaskIds(m_reviewModel).at(1), qint64(58)); // only the cable rows
    QVERIFY(!m_dataView->viewport()->graphicsEffect());
    QVERIFY(!mark->isVisible());
    QCOMPARE(m_reviewModel->headerData(3, Qt::Horizontal).toString(), ListingHeaders::data(4).at(3));
    // The page and its count arrive separately, so a page that is no longer busy may still lack
    // its total. Half of the 60 rows hold cable.
    m_listing->waitForCounts();
    QCOMPARE(m_data->state().totalRows, qint64(30));
}

void TestPageController::otherFilterStartsOnFirstPage()
{
    // Multiples of 3 up to 100 make 33 cable rows, so the total falls from 5 pages to 2 and the
    // fourth page would no longer exist.
    for (int i = 1; i <= 100; ++i) // 5 pages, every third one a cable
        QVERIFY(
            T::insertReview(m_name, quint64(i), "B000000001", i % 3 ? "battery" : "cable", 1, "2024-03-01 10:00:00"));
    m_data->select(0);
    m_data->filterFromWidgets();
    m_data->gotoPage(3);
    QCOMPARE(m_states[ListingFilter::DataReviews].currentPage, quint64(3));
    // The same conditions again: the page stays.
    m_data->filterFromWidgets();
    QCOMPARE(m_states[ListingFilter::DataReviews].currentPage, quint64(3));
    // Other conditions: page 1 of the new rows, the figures theirs.
    m_dataKeywords->setText("cable");
    m_data->filterFromWidgets();
    QCOMPARE(m_states[ListingFilter::DataReviews].currentPage, quint64(0));
    QCOMPARE(m_status, (QStringList{"Total Results: 33", "Current Page: 1", "Total Pages: 2"}));
    // The filter lists oldest first, and 3 is the first multiple of 3.
    QCOMPARE(shownTaskIds(m_reviewModel).first(), qint64(3));
    // Nothing matches: page 1 of none; cleared again: page 1 of all.
    m_dataKeywords->setText("nowhere");
    m_data->filterFromWidgets();
    QCOMPARE(m_status, (QStringList{"Total Results: 0", "Current Page: 1", "Total Pages: 0"}));
    m_dataKeywords->clear();
    m_data->filterFromWidgets();
    QCOMPARE(m_status, (QStringList{"Total Results: 100", "Current Page: 1", "Total Pages: 5"}));
    QCOMPARE(m_reviewModel->rowCount(), 20);
}

// Widgets need a full QApplication, which this macro makes; the guiless one gives just a
// QCoreApplication. The moc file is included below because the class with Q_OBJECT is declared in
// this source file and not in a header.
QTEST_MAIN(TestPageController)
#include "TestPageController.moc"

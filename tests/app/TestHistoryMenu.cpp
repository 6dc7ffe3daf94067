/*
 * Checks how a row of the data table leads to the history window of its product, by context menu,
 * by double click and by a direct call. Before each case init() builds a window on an empty
 * temporary data folder, stores a few rows with known ASINs and goes to the data page. A case then
 * picks a table with showCategory(), finds a row with rowOf() and acts on it with real events. The
 * result is read from the HistoryDialog children of the window and from the boxes its notifier
 * recorded.
 */
#include "app/HistoryDialog.h"
#include "app/HistoryMenu.h"
#include "app/Widget.h"
#include "tests/app/HistoryRows.h"
#include "tests/support/RecordingNotifier.h"

#include "ui_Widget.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QtCharts/QLineSeries>
#include <QtTest>

// The way from a row of the real window's data page to the history of its product.
class TestHistoryMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void contextMenuOpensTheHistory_data();
    void contextMenuOpensTheHistory();
    void noHistoryForOtherRows_data();
    void noHistoryForOtherRows();
    void doubleClickOpensTheHistory();
    void secondOpenShowsTheSameDialog();

private:
    // The cast holds because the factory set in initTestCase() makes every window's notifier a
    // RecordingNotifier.
    RecordingNotifier* notifier() const { return static_cast<RecordingNotifier*>(m_window->notifier()); }
    Ui::Widget* ui() const { return m_window->form(); }
    void showCategory(int index);
    QModelIndex rowOf(const QString& asin) const;
    // Asks for the context menu of a row; the entries it offered (none when no menu opened),
    // triggering the one named `choose`.
    QStringList contextMenuAt(const QModelIndex& index, const QString& choose);
    // The events of a double click as the platform sends them: press, release, then the double click.
    void doubleClick(const QPoint& position);
    // Finds hidden dialogs too, so an empty list means that none exists, not just that none shows.
    QList<HistoryDialog*> dialogs() const { return m_window->findChildren<HistoryDialog*>(); }

    QScopedPointer<QTemporaryDir> m_data;
    // Declared after the folder and so destroyed before it, while the folder its database lies in
    // still exists.
    QScopedPointer<Widget> m_window;
};

namespace {

// kProduct has a row in the product, search and bestseller tables and a question, kListed has one
// in the search and bestseller tables, and kReviewed has a review only.
const QString kProduct = QStringLiteral("B0PRODUCT1");
const QString kListed = QStringLiteral("B0LISTED01");
const QString kReviewed = QStringLiteral("B0REVIEW01");

// Positions in the window's list of data categories, so the values have to follow the order of
// that list.
enum Category
{
    Search = 0,
    Bestseller = 1,
    Product = 2,
    Advertisement = 3,
    Reviews = 4,
    Questions = 5
};

// A row for one of the three tables that feed a history. The rank is text in a product row and a
// plain number in the others, and only a product row gets a list price; the point counts expected
// below rest on both.
StoredRow stored(HistoryPoints::Source source, const QString& asin, const QString& time, double price)
{
    StoredRow r;
    r.source = source;
    r.asin = asin;
    r.time = time;
    r.price = price;
    r.score = 4.5;
    r.count = 120;
    r.rank = source == HistoryPoints::Product ? QVariant(QStringLiteral("#12 in Mice")) : QVariant(3);
    if (source == HistoryPoints::Product)
        r.listPrice = QStringLiteral("25.00");
    return r;
}

} // namespace

void TestHistoryMenu::initTestCase()
{
    // Sends the standard locations to test folders, away from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    // Closing a window must not end the application while cases are still to run.
    QApplication::setQuitOnLastWindowClosed(false);
    // Has to be set before the first window is made. Boxes are recorded instead of shown, so none
    // waits for an answer.
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
}

void TestHistoryMenu::init()
{
    // A new folder per case, so rows never add up from one case to the next. The window on the old
    // folder is already gone by then, through cleanup().
    m_data.reset(new QTemporaryDir);
    QVERIFY(m_data->isValid());
    SessionOptions options;
    options.dataFolder = m_data->path();
    m_window.reset(new Widget(std::make_unique<Session>(options)));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.data()));
    // A start on an empty folder has nothing to report; the later checks for no boxes build on
    // this.
    QVERIFY2(notifier()->boxes().isEmpty(), qPrintable(notifier()->texts().join('|')));
    Database& db = m_window->database();
    QVERIFY(db.isOpen());
    // The rows stored below belong to this task, number 1.
    QVERIFY(storeTask(db, 1, QStringLiteral("US")));
    for (const StoredRow& r : {stored(HistoryPoints::Product, kProduct, "2024-05-03 08:00:00", 20.0),
                               stored(HistoryPoints::Search, kProduct, "2024-05-01 08:00:00", 22.0),
                               stored(HistoryPoints::Bestseller, kProduct, "2024-05-02 08:00:00", 21.0),
                               stored(HistoryPoints::Search, kListed, "2024-05-01 09:00:00", 5.0),
                               stored(HistoryPoints::Bestseller, kListed, "2024-05-02 09:00:00", 6.0)})
        QVERIFY(storeRow(db, r));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO `%1_reviews` (`task_id`, `request_id`, `asin`, `reviewer_name`, "
                                   "`publish_time`, `review_content`, `reviewer_url`, `status`, `create_time`, "
                                   "`update_time`) VALUES (1, 2, ?, 'Ann', '2024-05-01', 'Good', '', 1, "
                                   "'2024-05-04 08:00:00', '2024-05-04 08:00:00');"),
                    {kReviewed}));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO `%1_questions` (`task_id`, `request_id`, `asin`, `question`, `status`, "
                                   "`create_time`, `update_time`) VALUES (1, 2, ?, 'Wireless?', 1, "
                                   "'2024-05-04 08:00:00', '2024-05-04 08:00:00');"),
                    {kProduct}));
    // The table has to be on the visible page before its rows have places that can be clicked.
    ui()->btnData->click();
}

void TestHistoryMenu::cleanup()
{
    m_window.reset();
}

void TestHistoryMenu::showCategory(int index)
{
    // Setting the index from code does not emit activated(), which a choice by the user does, so
    // the signal is sent by hand.
    ui()->listDataCategories->setCurrentIndex(index);
    emit ui()->listDataCategories->activated(index);
}

QModelIndex TestHistoryMenu::rowOf(const QString& asin) const
{
    auto* model = qobject_cast<QSqlQueryModel*>(ui()->tableViewData->model());
    if (!model)
        return {};
    // Without an `asin` column this is -1, every index made from it is invalid and its text empty,
    // so no row matches and the result is an invalid index, the same as for an ASIN not found.
    const int column = model->record().indexOf(QStringLiteral("asin"));
    for (int row = 0; row < model->rowCount(); ++row) {
        // A cell of another column than the ASIN: the whole row offers the entry.
        if (model->index(row, column).data().toString() == asin)
            return model->index(row, 1);
    }
    return {};
}

QStringList TestHistoryMenu::contextMenuAt(const QModelIndex& index, const QString& choose)
{
    QTableView* view = ui()->tableViewData;
    // Scrolled first, since the rectangle read next is in viewport coordinates and depends on the
    // scroll position.
    view->scrollTo(index);
    const QPoint position = view->visualRect(index).center();
    QStringList offered;
    bool checked = false;
    // The menu runs its own loop: it is read, and closed, from inside that loop.
    QTimer::singleShot(0, [&] {
        // Set before looking for a menu, so the wait below also ends when none opened.
        checked = true;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == choose)
                chosen = action;
        }
        // Closed before the action is triggered, so the history window does not open underneath a
        // menu that is still up. The action is still there, as the menu's own loop has not
        // returned yet.
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, view->viewport()->mapToGlobal(position));
    // Returns only after an opened menu has closed, as the event is handled directly.
    QApplication::sendEvent(view->viewport(), &event);
    // With no menu there was no inner loop to run the timer, so it gets its turn here. The timer's
    // function uses local variables by reference and has to run before this method returns. If it
    // never does, the added text makes the caller's comparison fail.
    if (!QTest::qWaitFor([&] { return checked; }, 30000))
        offered << QStringLiteral("(the menu was never looked at)");
    return offered;
}

void TestHistoryMenu::doubleClick(const QPoint& position)
{
    // Mouse events go to the viewport, whose coordinates visualRect() gives.
    QWidget* viewport = ui()->tableViewData->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, position);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, position);
}

void TestHistoryMenu::contextMenuOpensTheHistory_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<int>("points");
    // The product's history holds its rows of all three tables, whichever row it is opened from.
    QTest::newRow("product row") << int(Product) << kProduct << 3 + 1 + 3 + 3 + 2;
    // Two rows without a product row: 2 prices, no list price, 2 ratings, 2 counts and 1 rank,
    // which makes 7.
    QTest::newRow("search row") << int(Search) << kListed << 2 + 2 + 2 + 1;
    QTest::newRow("bestseller row") << int(Bestseller) << kProduct << 3 + 1 + 3 + 3 + 2;
}

void TestHistoryMenu::contextMenuOpensTheHistory()
{
    QFETCH(int, category);
    QFETCH(QString, asin);
    QFETCH(int, points);
    showCategory(category);
    const QModelIndex index = rowOf(asin);
    QVERIFY(index.isValid());
    // The lookup works from whichever cell is given: rowOf() returns one outside the ASIN column.
    QCOMPARE(history::asinAt(*m_window, index), asin);
    QVERIFY(dialogs().isEmpty());

    // History is the one entry offered, and choosing it opens the dialog checked next.
    QCOMPARE(contextMenuAt(index, QStringLiteral("History")), QStringList{QStringLiteral("History")});
    QCOMPARE(dialogs().size(), 1);
    HistoryDialog* dialog = dialogs().first();
    QCOMPARE(dialog->asin(), asin);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->points().pointCount(), points);
    QCOMPARE(dialog->series()[HistoryPoints::Price]->count(), dialog->points().fields[HistoryPoints::Price].size());
    QVERIFY(notifier()->boxes().isEmpty());
}

void TestHistoryMenu::noHistoryForOtherRows_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("asin");
    QTest::newRow("reviews row") << int(Reviews) << kReviewed;
    // The questions of a product that has a history still offer none: the table follows no price.
    QTest::newRow("questions row") << int(Questions) << kProduct;
}

void TestHistoryMenu::noHistoryForOtherRows()
{
    QFETCH(int, category);
    QFETCH(QString, asin);
    showCategory(category);
    const QModelIndex index = rowOf(asin);
    QVERIFY(index.isValid());
    // An empty ASIN is the answer for rows of a table without a history.
    QCOMPARE(history::asinAt(*m_window, index), QString());
    // The list is empty when no menu opened; the timer running late would have left a text in it.
    QCOMPARE(contextMenuAt(index, QStringLiteral("History")), QStringList());
    doubleClick(ui()->tableViewData->visualRect(index).center());
    QVERIFY(dialogs().isEmpty());
    QVERIFY(notifier()->boxes().isEmpty());
}

void TestHistoryMenu::doubleClickOpensTheHistory()
{
    showCategory(Search);
    const QModelIndex index = rowOf(kListed);
    QVERIFY(index.isValid());
    QTableView* view = ui()->tableViewData;
    // One dialog must come of the whole run of clicks, not one for each press.
    doubleClick(view->visualRect(index).center());
    QCOMPARE(dialogs().size(), 1);
    QCOMPARE(dialogs().first()->asin(), kListed);
    // Outside the rows nothing opens.
    dialogs().first()->close();
    // A closed dialog is deleted later, by an event that would wait for the event loop. Sending it
    // now lets the next check see the dialog gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialogs().isEmpty());
    // Two pixels in from the bottom right corner, below the two rows this table holds.
    doubleClick(QPoint(view->viewport()->width() - 2, view->viewport()->height() - 2));
    QVERIFY(dialogs().isEmpty());
}

// There is one dialog per ASIN: asking again for the same product returns the open one, another
// product gets its own beside it.
void TestHistoryMenu::secondOpenShowsTheSameDialog()
{
    HistoryDialog* first = history::open(*m_window, kProduct);
    QVERIFY(first);
    QCOMPARE(history::open(*m_window, kProduct), first);
    HistoryDialog* other = history::open(*m_window, kListed);
    QVERIFY(other && other != first);
    QCOMPARE(dialogs().size(), 2);
}

QTEST_MAIN(TestHistoryMenu)
#include "TestHistoryMenu.moc"

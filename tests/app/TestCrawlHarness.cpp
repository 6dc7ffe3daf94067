/*
 * Drives the real window by mouse and keyboard and reads the outcome back from its database.
 * prepareProcess() comes first; then openWith(), which serves open(), openWithBoxes() and
 * reopen(), builds a window over a session pointed at the loopback storefront. The input, wait and
 * query helpers dereference that window, so they need a successful open and no close() since.
 * Waits poll the engine and the status rows through QTest::qWait(), which keeps the event loop
 * turning so the crawl can advance.
 */
#include "TestCrawlHarness.h"

#include "app/Platform.h"
#include "engine/Engine.h"
#include "records/Records.h"
#include "tests/engine/TestParseDispatcherPages.h"
#include "tests/support/SqlColumn.h"

#include "ui_Widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

void TestCrawlHarness::prepareProcess()
{
    QStandardPaths::setTestModeEnabled(true);
    // Cases destroy their window and build another; without this, closing the last one could quit
    // the application between them.
    QApplication::setQuitOnLastWindowClosed(false);
    // notifier() casts to RecordingNotifier on the strength of this factory.
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
}

QByteArray TestCrawlHarness::page(const QString& name, const QString& origin)
{
    QFile file(QStringLiteral(VORLENT_TEST_DATA "/e2e/") + name);
    // A file that cannot be opened gives an empty page, not a failed test here.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (!origin.isEmpty())
        bytes.replace("@ORIGIN@", origin.toUtf8());
    return bytes;
}

void TestCrawlHarness::serveReviews(LoopbackStorefront& store, const QString& asin, int total)
{
    store.setRoute(testpages::reviewsStartPath(asin), LoopbackStorefront::page(testpages::reviewsPage(asin, total, 1)));
    // Rounds up to whole pages: 23 reviews give (23 + 9) / 10 = 3, 20 give 2, and 0 gives none
    // beside the start page.
    for (int page = 1; page <= (total + 9) / 10; ++page)
        store.setRoute(testpages::reviewsPagePath(asin, page),
                       LoopbackStorefront::page(testpages::reviewsPage(asin, total, page)));
}

bool TestCrawlHarness::open(LoopbackStorefront& store, bool secure)
{
    return openWith(store, secure, {});
}

bool TestCrawlHarness::openWithBoxes(LoopbackStorefront& store, const WidgetOptions::NotifierFactory& factory)
{
    return openWith(store, false, factory);
}

bool TestCrawlHarness::reopen(LoopbackStorefront& store, const std::function<void(Widget&)>& built)
{
    // Needs an earlier open(), whose data folder it takes over.
    if (!m_data)
        return false;
    // The old window goes first, so two windows do not hold the same data folder at once.
    m_window.reset();
    return openWith(store, false, {}, true, built);
}

bool TestCrawlHarness::openWith(LoopbackStorefront& store, bool secure, const WidgetOptions::NotifierFactory& factory,
                                bool keepData, const std::function<void(Widget&)>& built)
{
    if (!m_images.isValid())
        return false;
    // A data folder of its own, so nothing of an earlier case is resumed or counted.
    if (!keepData)
        m_data.reset(new QTemporaryDir);
    if (!m_data->isValid())
        return false;
    SessionOptions options;
    options.dataFolder = m_data->path();
    options.imagesFolder = m_images.path();
    options.storefrontOrigin = secure ? store.httpsOrigin() : store.httpOrigin();
    options.allowedHosts = QStringList{QStringLiteral("127.0.0.1")};
    options.caCertificates = LoopbackStorefront::caCertificates();
    options.intervalUnitMs = 1;
    options.skipDelayMs = 1;
    options.loaderSteps = 2;
    options.loaderStepMs = 5;
    options.noDataTimeoutMs = 10000;
    WidgetOptions face;
    face.notifierFactory = factory;
    // reset() deletes a previous window only after the new one is built, so a caller with a window
    // open closes it first.
    m_window.reset(new Widget(std::make_unique<Session>(options), face));
    if (built)
        built(*m_window);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.data()))
        return false;
    // `factory` is tested before notifier(), because a window with boxes of its own has no
    // recorder to cast to.
    return m_window->database().isOpen() && (factory || notifier()->boxes().isEmpty());
}

void TestCrawlHarness::close()
{
    m_window.reset();
}

Ui::Widget* TestCrawlHarness::ui() const
{
    return m_window->form();
}

RecordingNotifier* TestCrawlHarness::notifier() const
{
    // An unchecked cast: valid only for a window opened without a factory of its own.
    return static_cast<RecordingNotifier*>(m_window->notifier());
}

quint64 TestCrawlHarness::submit(const QString& siteCode, int entry, const QString& text)
{
    // The position in codes() doubles as the combo box index, and `entry` is used the same way, so
    // both lists must keep that order.
    const int site = m_window->sites().codes().indexOf(siteCode);
    if (site < 0)
        return 0;
    // The new task is found by comparison: with 1 and 2 stored before the click and 3, 2, 1 read
    // after it, 3 is returned.
    const QStringList before = column(QStringLiteral("SELECT `task_id` FROM `%1_tasks`;"));
    ui()->listSites->setCurrentIndex(site);
    ui()->listEntries->setCurrentIndex(entry);
    ui()->txtInputString->clear();
    QTest::keyClicks(ui()->txtInputString, text);
    // The input bar may refuse or change typed characters; a different text would crawl something
    // else.
    if (ui()->txtInputString->text() != text)
        return 0;
    QTest::mouseClick(ui()->btnDownload, Qt::LeftButton);
    // Read straight after the click without waiting, so the task row has to be written while the
    // click is handled.
    for (const QString& id : column(QStringLiteral("SELECT `task_id` FROM `%1_tasks` ORDER BY `task_id` DESC;")))
        if (!before.contains(id))
            return id.toULongLong();
    return 0;
}

bool TestCrawlHarness::waitIdle(int timeoutMs)
{
    const Engine& engine = *m_window->engine();
    auto idle = [&] { return !engine.queueRunning() && engine.requestQueue().isEmpty() && !engine.currentRequest(); };
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (idle()) {
            // A chain may hand on to its next request from the event loop; idle twice in a row.
            QTest::qWait(20);
            if (idle())
                return true;
        }
        QTest::qWait(5);
    }
    return false;
}

bool TestCrawlHarness::clickTaskRow(quint64 taskId)
{
    QTest::mouseClick(ui()->btnTasks, Qt::LeftButton);
    QTest::mouseClick(ui()->btnTaskAll, Qt::LeftButton);
    QTableView* view = ui()->tableViewTasks;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // Column 1 of the tasks table holds the task id.
        const QModelIndex cell = model->index(row, 1);
        if (cell.data(Qt::EditRole).toULongLong() != taskId)
            continue;
        // The click lands at a viewport position, so the row must be scrolled into view before its
        // rectangle is taken.
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
        return view->selectionModel()->isSelected(cell);
    }
    return false;
}

bool TestCrawlHarness::waitTaskEnd(quint64 taskId, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Parsed is left out: a task has that status while a further page is still queued.
    const QList<int> ends{Status::Finished, Status::Canceled, Status::DownloadFailed, Status::ParseFailed,
                          Status::Deleted};
    while (timer.elapsed() < timeoutMs) {
        // Idling gets only the time left: an end status seen after 12000 of 30000 ms leaves 18000.
        // The status is then read again, as it may have changed meanwhile.
        if (ends.contains(taskStatus(taskId)) && waitIdle(int(qMax<qint64>(1, timeoutMs - timer.elapsed()))))
            return ends.contains(taskStatus(taskId));
        QTest::qWait(5);
    }
    return false;
}

QStringList TestCrawlHarness::column(const QString& statement, const QVariantList& values) const
{
    return sqlColumn(m_window->database(), statement, values);
}

int TestCrawlHarness::count(const QString& statement, const QVariantList& values) const
{
    const QStringList values_ = column(statement, values);
    // -1 means that no row came back, which keeps it apart from a real count of 0.
    return values_.isEmpty() ? -1 : values_.first().toInt();
}

int TestCrawlHarness::taskStatus(quint64 taskId) const
{
    const QStringList status =
        column(QStringLiteral("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;"), {QVariant::fromValue(taskId)});
    // -100 marks a task without a row, so comparing it with an expected status fails.
    return status.isEmpty() ? -100 : status.first().toInt();
}

QList<int> TestCrawlHarness::requestStatuses(quint64 taskId) const
{
    QList<int> statuses;
    for (const QString& s : column(QStringLiteral("SELECT `status` FROM `%1_requests` WHERE `task_id`=? ORDER BY "
                                                  "`request_id`;"),
                                   {QVariant::fromValue(taskId)}))
        statuses << s.toInt();
    return statuses;
}

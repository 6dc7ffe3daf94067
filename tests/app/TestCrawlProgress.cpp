#include "TestCrawlHarness.h"

#include "engine/Engine.h"
#include "records/Records.h"

#include "ui_Widget.h"

#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

// What the window says of a crawl as it goes, read at each event of the engine: a running task's
// page and rows in its status cell, the countdown and the queue's estimate in the status bar, the
// pending and downloaded counts, a task waiting out a wall, and the figures of the logs page.
class TestCrawlProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void threePageSearchShowsItsPages();
    void downloadedCountIncludesEarlierRuns();
    void captchaWaitIsSaid();
    void logsPageShowsItsOwnFigures();
    void dataPageGainsTheRowsAsTheyCome();
    void imagesTaskCountsItsPictures();

private:
    void serveLamp();
    QString statusCell(quint64 taskId) const;

    LoopbackStorefront m_store;
    TestCrawlHarness m_crawl;
};

void TestCrawlProgress::initTestCase()
{
    TestCrawlHarness::prepareProcess();
    QVERIFY(m_store.start());
}

void TestCrawlProgress::init()
{
    m_store.clearHits();
    QVERIFY(m_crawl.open(m_store));
}

void TestCrawlProgress::cleanup()
{
    m_crawl.close();
}

void TestCrawlProgress::serveLamp()
{
    m_store.setRoute("/s?k=lamp&ref=nb_sb_noss",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-1.html")));
    m_store.setRoute("/s?k=lamp&page=2&ref=sr_pg_2",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-2.html")));
    m_store.setRoute("/s?k=lamp&page=3&ref=sr_pg_3",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));
}

// The status cell of the task's row as the tasks page shows it now ("" when the row is not listed).
QString TestCrawlProgress::statusCell(quint64 taskId) const
{
    const QAbstractItemModel* model = m_crawl.ui()->tableViewTasks->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 1).data(Qt::EditRole).toULongLong() == taskId)
            return model->index(row, 6).data().toString();
    return QString();
}

void TestCrawlProgress::threePageSearchShowsItsPages()
{
    serveLamp();
    Ui::Widget* ui = m_crawl.ui();
    Engine* engine = m_crawl.window()->engine();
    const int limit = m_crawl.window()->settings().maxCrawlDepth() + 1;
    QStringList cells;
    QStringList queueTexts;
    QStringList pendingTexts;
    // The one task of the file, from its first event on (its id is known once submit returns).
    auto look = [&] {
        const QAbstractItemModel* model = ui->tableViewTasks->model();
        if (model->rowCount() != 1)
            return;
        const QString cell = model->index(0, 6).data().toString();
        if (cells.isEmpty() || cells.last() != cell)
            cells << cell;
        queueTexts << m_crawl.window()->queueLabel()->text();
        pendingTexts << ui->lblStatusBarColFourth->text();
    };
    // After the window's own handlers, which were connected first.
    connect(engine, &Engine::requestStarted, this, look);
    connect(engine, &Engine::statusesChanged, this, look);
    connect(engine, &Engine::pausing, this, look);
    connect(engine, &Engine::requestDownloaded, this, look);

    const quint64 task = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));

    // Each page in turn, never beyond the limit, with the rows saved so far.
    const QRegularExpression progress(QStringLiteral("^(\\w+) · page (\\d+) of at most (\\d+), (\\d+) rows?$"));
    QList<int> pages;
    int lastRows = 0;
    for (const QString& cell : cells) {
        const QRegularExpressionMatch match = progress.match(cell);
        if (!match.hasMatch())
            continue;
        QCOMPARE(match.captured(3).toInt(), limit);
        const int page = match.captured(2).toInt();
        const int rows = match.captured(4).toInt();
        QVERIFY2(rows >= lastRows, qPrintable(cells.join('\n')));
        lastRows = rows;
        if (pages.isEmpty() || pages.last() != page)
            pages << page;
    }
    QVERIFY2(pages == (QList<int>{1, 2, 3}), qPrintable(cells.join(QLatin1Char(10))));
    QVERIFY2(cells.contains(QStringLiteral("Downloading · page 1 of at most %1, 0 rows").arg(limit)),
             qPrintable(cells.join('\n')));
    QVERIFY2(cells.contains(QStringLiteral("Downloading · page 3 of at most %1, 6 rows").arg(limit)),
             qPrintable(cells.join('\n')));
    // The last page's rows come with its end: the cell then names the status alone.
    QCOMPARE(lastRows, 6);
    QVERIFY2(cells.contains(QStringLiteral("Downloading · page 2 of at most %1, 3 rows").arg(limit)),
             qPrintable(cells.join('\n')));
    // Ended, the cell names the status alone.
    QTRY_COMPARE(statusCell(task), QStringLiteral("Finished"));

    // While page 1 waits to be followed, the next page is the one request left.
    QVERIFY2(queueTexts
                     .filter(QRegularExpression(QStringLiteral("^next download in \\d+ s · 1 request left, about "
                                                               "\\d+ s$")))
                     .size() >= 1,
             qPrintable(queueTexts.join('\n')));
    // The request going out is not counted as waiting: nothing waits behind a single page.
    QVERIFY2(!pendingTexts.filter(QStringLiteral("Pending Requests: 0")).isEmpty(),
             qPrintable(pendingTexts.join('\n')));
    QVERIFY2(pendingTexts.filter(QStringLiteral("Pending Requests: 2")).isEmpty(), qPrintable(pendingTexts.join('\n')));
    QTRY_COMPARE(ui->lblStatusBarColFourth->text(), QStringLiteral("Pending Requests: 0"));
    QTRY_VERIFY(m_crawl.window()->queueLabel()->text().isEmpty());
    QCOMPARE(ui->lblStatusBarColSixth->text(), QStringLiteral("Downloaded Requests: 3"));
}

// The downloaded count is the file's, not this run's: a restart starts from what was downloaded.
void TestCrawlProgress::downloadedCountIncludesEarlierRuns()
{
    serveLamp();
    const quint64 task = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(m_crawl.ui()->lblStatusBarColSixth->text(), QStringLiteral("Downloaded Requests: 3"));
    QVERIFY(m_crawl.reopen(m_store));
    QCOMPARE(m_crawl.ui()->lblStatusBarColSixth->text(), QStringLiteral("Downloaded Requests: 3"));
    const quint64 again = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(again);
    QVERIFY(m_crawl.waitTaskEnd(again));
    QCOMPARE(m_crawl.ui()->lblStatusBarColSixth->text(), QStringLiteral("Downloaded Requests: 6"));
}

// A task whose page met a captcha waits out the cool-down: its cell says so, not "Parsing".
void TestCrawlProgress::captchaWaitIsSaid()
{
    m_store.setRoute("/s", LoopbackStorefront::page(TestCrawlHarness::page("captcha.html")));
    Engine* engine = m_crawl.window()->engine();
    quint64 task = 0;
    QStringList said;
    connect(engine, &Engine::wallMet, this, [&](const QDateTime& resumesAt) {
        said << statusCell(task) + QStringLiteral(" | ") + resumesAt.toString(QStringLiteral("hh:mm"));
    });
    task = m_crawl.submit("US", Entry::Search, "robot");
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(said.size(), 2); // the third wall in a row ends the task
    for (const QString& line : said) {
        const QString until = line.section(QStringLiteral(" | "), 1);
        QCOMPARE(line, QStringLiteral("Waiting out a captcha until %1 | %1").arg(until));
    }
    QTRY_COMPARE(statusCell(task), QStringLiteral("Parse Failed"));
}

// Each page's figures are its own: the logs page does not keep the data page's totals.
void TestCrawlProgress::logsPageShowsItsOwnFigures()
{
    serveLamp();
    const quint64 task = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    Ui::Widget* ui = m_crawl.ui();
    ui->btnData->click();
    ui->listDataCategories->setCurrentIndex(0);
    QTRY_COMPARE(ui->lblStatusBarColFirst->text(), QStringLiteral("Total Results: 8"));
    ui->btnLogs->click();
    const int lines = m_crawl.window()->log().buffer().count(QLatin1Char('\n'));
    QVERIFY(lines > 0);
    QCOMPARE(ui->lblStatusBarColFirst->text(), QStringLiteral("Log Lines: %1").arg(lines));
    QVERIFY(ui->lblStatusBarColSecond->text().isEmpty());
    QVERIFY(ui->lblStatusBarColThird->text().isEmpty());
    // A line written while the page shows is counted at once.
    m_crawl.window()->log().write(QtInfoMsg, QStringLiteral("one more line"));
    QCOMPARE(ui->lblStatusBarColFirst->text(), QStringLiteral("Log Lines: %1").arg(lines + 1));
    ui->btnTasks->click();
    QCOMPARE(ui->lblStatusBarColFirst->text(), QStringLiteral("Total Results: 1"));
}

// The data page on screen during a crawl shows the rows as they are saved, with its own total.
void TestCrawlProgress::dataPageGainsTheRowsAsTheyCome()
{
    serveLamp();
    Ui::Widget* ui = m_crawl.ui();
    ui->btnData->click();
    ui->listDataCategories->setCurrentIndex(0);
    QTRY_COMPARE(ui->lblStatusBarColFirst->text(), QStringLiteral("Total Results: 0"));
    QList<int> totals;
    connect(m_crawl.window()->engine(), &Engine::statusesChanged, this,
            [&] { totals << ui->tableViewData->model()->rowCount(); });
    const quint64 task = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    QTRY_COMPARE(ui->lblStatusBarColFirst->text(), QStringLiteral("Total Results: 8"));
    QCOMPARE(ui->tableViewData->model()->rowCount(), 8);
    QVERIFY2(totals.contains(3) && totals.contains(6), qPrintable(QString::number(totals.size())));
    QCOMPARE(ui->stackedWidget->currentWidget(), ui->pageData);
}

// An images task reads one page and then downloads its pictures: its cell counts those left.
void TestCrawlProgress::imagesTaskCountsItsPictures()
{
    const QString asin = QStringLiteral("B0E2EKETL1");
    m_store.setRoute("/dp/" + asin,
                     LoopbackStorefront::page(TestCrawlHarness::page("product.html", m_store.httpsOrigin())));
    for (const char* name : {"kettle-front.jpg", "kettle-side.jpg", "kettle-lid.jpg"})
        m_store.setRoute(QStringLiteral("/images/I/") + QLatin1String(name),
                         LoopbackStorefront::image(QByteArray("JPEG bytes ").repeated(40)));
    Ui::Widget* ui = m_crawl.ui();
    QList<int> left;
    auto look = [&] {
        const QAbstractItemModel* model = ui->tableViewTasks->model();
        if (model->rowCount() != 1)
            return;
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(" · (\\d+) images? left$")).match(model->index(0, 6).data().toString());
        if (match.hasMatch() && (left.isEmpty() || left.last() != match.captured(1).toInt()))
            left << match.captured(1).toInt();
    };
    connect(m_crawl.window()->engine(), &Engine::requestStarted, this, look);
    connect(m_crawl.window()->engine(), &Engine::statusesChanged, this, look);
    const quint64 task = m_crawl.submit("US", Entry::Images, asin);
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(left, (QList<int>{3, 2, 1}));
    QTRY_COMPARE(statusCell(task), QStringLiteral("Finished"));
}

QTEST_MAIN(TestCrawlProgress)
#include "TestCrawlProgress.moc"

/*
 * Crawls the loopback storefront through a window that is opened and closed around each test. A
 * test that crawls sets the routes the storefront will answer, submits a task, waits for its end,
 * and then compares the requests the storefront got with the tables, the log and the window. The
 * storefront lives for the whole run, so its hits are cleared before each test. Table names are
 * written with an unfilled `%1` prefix, and ids are passed as bound values.
 */
#include "TestCrawlHarness.h"

#include "engine/Engine.h"
#include "records/Records.h"

#include "ui_Widget.h"

#include <QAbstractItemModelTester>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

// Search crawls typed into the real window and run by the real engine against the loopback
// storefront: pages followed within the crawl depth, ranks over all pages, the data page, a robot
// check and a retried server error.
class TestCrawlSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void threePagesToTheLastOne();
    void depthEndsAnEndlessSearch();
    void dataPageListsTheRows();
    void captchaEndsParseFailed();
    void failedRequestSaysWhy();
    void serverErrorIsRetried();
    void keywordsArriveAsTyped_data();
    void keywordsArriveAsTyped();
    void wordsAreNoAsin_data();
    void wordsAreNoAsin();
    void failedFollowUpSaveShowsOneBox();

private:
    void serveLamp();
    QVariant id(quint64 value) const { return QVariant::fromValue(value); }

    // Started once in initTestCase and shared by the tests, unlike m_crawl, which init opens and
    // cleanup closes.
    LoopbackStorefront m_store;
    TestCrawlHarness m_crawl;
};

void TestCrawlSearch::initTestCase()
{
    TestCrawlHarness::prepareProcess();
    // A failure here makes QtTest skip all the test functions, since none can crawl without a
    // storefront.
    QVERIFY(m_store.start());
}

void TestCrawlSearch::init()
{
    // The tests compare exact hit counts, so hits left by the test before would break them.
    m_store.clearHits();
    QVERIFY(m_crawl.open(m_store));
}

void TestCrawlSearch::cleanup()
{
    // QtTest runs cleanup after a failed test too, so a check that returns early still leaves no
    // window open for the next one.
    m_crawl.close();
}

// The routes name the full target, query included, so the crawl has to follow the next-page links
// exactly. The pages hold 3, 3 and 2 results, which is where the 8 rows expected by the callers
// come from.
void TestCrawlSearch::serveLamp()
{
    m_store.setRoute("/s?k=lamp&ref=nb_sb_noss",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-1.html")));
    m_store.setRoute("/s?k=lamp&page=2&ref=sr_pg_2",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-2.html")));
    m_store.setRoute("/s?k=lamp&page=3&ref=sr_pg_3",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));
}

void TestCrawlSearch::threePagesToTheLastOne()
{
    serveLamp();
    const quint64 task = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));

    // One hit for each page: none is fetched twice and no fourth is asked for.
    QCOMPARE(m_store.hitCount("/s"), 3);
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    // Every page but the last is Parsed; the last finishes the task.
    QCOMPARE(m_crawl.requestStatuses(task), (QList<int>{Status::Parsed, Status::Parsed, Status::Finished}));

    // Ranks run over the three pages in the order of parsing; each row keeps its page's values.
    QCOMPARE(m_crawl.column("SELECT `rank` || ':' || `asin` || ':' || `page` FROM `%1_search` WHERE `task_id`=? "
                            "ORDER BY `id`;",
                            {id(task)}),
             (QStringList{"1:B0LAMP0001:1", "2:B0LAMP0002:1", "3:B0LAMP0003:1", "4:B0LAMP0004:2", "5:B0LAMP0005:2",
                          "6:B0LAMP0006:2", "7:B0LAMP0007:3", "8:B0LAMP0008:3"}));
    // In SQL `||` gives NULL as soon as one part is NULL, so a single missing value spoils the
    // whole string and fails the comparison.
    QCOMPARE(m_crawl.column("SELECT `keywords` || '|' || `title` || '|' || `currency` || '|' || `price` || '|' || "
                            "`product_score` || '|' || `reviews_count` || '|' || `rank_in_page` || '|' || "
                            "`results_count` || '|' || `status` FROM `%1_search` WHERE `asin`='B0LAMP0001';"),
             QStringList{"lamp|Brass desk lamp|USD|1024.5|4.5|1310|1|8|1"}); // the code, not the page's "$"
    // Counts rows that point to a request outside this task. A row with a NULL `request_id` would
    // not be counted, because NOT IN gives NULL for it.
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `request_id` NOT IN (SELECT `request_id` FROM "
                           "`%1_requests` WHERE `task_id`=?);",
                           {id(task)}),
             0);
    QVERIFY2(m_crawl.notifier()->boxes().isEmpty(), qPrintable(m_crawl.notifier()->texts().join('\n')));
    // Each page's line gives what that page stored and what the task holds so far.
    for (const char* counts : {"3 rows stored, 3 in all", "3 rows stored, 6 in all", "2 rows stored, 8 in all"})
        QVERIFY2(m_crawl.window()->log().buffer().contains(
                     QStringLiteral("Save search item completed, TaskID:%1, %2").arg(task).arg(QLatin1String(counts))),
                 counts);
}

void TestCrawlSearch::depthEndsAnEndlessSearch()
{
    // Every page links a next one; the depth stops the crawl after depth + 1 pages.
    m_store.setRoute("/s", LoopbackStorefront::page(TestCrawlHarness::page("search-endless.html")));
    // Has to be set before the task is submitted. With depth 3 the start page and three follow-ups
    // are fetched, which makes the 4 hits below. The result is compared so that a refused value
    // fails here and not as a puzzling hit count.
    QCOMPARE(m_crawl.window()->settings().setMaxCrawlDepth(3), Settings::Accepted);
    const quint64 task = m_crawl.submit("US", Entry::Search, "fan");
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(m_store.hitCount("/s"), 4);
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    QCOMPARE(m_crawl.requestStatuses(task),
             (QList<int>{Status::Parsed, Status::Parsed, Status::Parsed, Status::Finished}));
    // The same page is served four times and adds 2 rows each time. Results seen before are stored
    // again, and the ranks run on to 8 and do not start over on each page.
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `task_id`=?;", {id(task)}), 8);
    QCOMPARE(m_crawl.column("SELECT MAX(`rank`) FROM `%1_search` WHERE `task_id`=?;", {id(task)}), QStringList{"8"});
}

void TestCrawlSearch::dataPageListsTheRows()
{
    serveLamp();
    const quint64 task = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));

    QTest::mouseClick(m_crawl.ui()->btnData, Qt::LeftButton);
    m_crawl.ui()->listDataCategories->setCurrentIndex(0);
    QAbstractItemModel* model = m_crawl.ui()->tableViewData->model();
    QVERIFY(model);
    // Checks the model's consistency now and on each change while the rows load, and reports a
    // breach as a failure of this test.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The rows may arrive after the click, so this runs the event loop until they are there.
    // Reading the cells sooner could find too few.
    QTRY_COMPARE(model->rowCount(), 8);
    QStringList asins;
    for (int row = 0; row < model->rowCount(); ++row)
        asins << model->index(row, 5).data().toString();
    // Sorted because the order of the rows on the data page is not what is tested here.
    asins.sort();
    QCOMPARE(asins, (QStringList{"B0LAMP0001", "B0LAMP0002", "B0LAMP0003", "B0LAMP0004", "B0LAMP0005", "B0LAMP0006",
                                 "B0LAMP0007", "B0LAMP0008"}));
    // The tasks page lists the finished task.
    QTest::mouseClick(m_crawl.ui()->btnTasks, Qt::LeftButton);
    QTRY_COMPARE(m_crawl.ui()->tableViewTasks->model()->rowCount(), 1);
    QCOMPARE(m_crawl.ui()->tableViewTasks->model()->index(0, 1).data(Qt::EditRole).toULongLong(), task);
}

void TestCrawlSearch::captchaEndsParseFailed()
{
    m_store.setRoute("/s", LoopbackStorefront::page(TestCrawlHarness::page("captcha.html")));
    const quint64 task = m_crawl.submit("US", Entry::Search, "robot");
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    QStringList targets;
    // The targets are collected, not just counted, to show that each try asks for the same
    // address.
    for (const LoopbackStorefront::Hit& hit : m_store.hits())
        targets << hit.target;
    // The wall pauses the queue and the same request is tried again after each cool-down; the
    // third wall in a row ends the task.
    const QString start = QStringLiteral("/s?k=robot&ref=nb_sb_noss");
    QCOMPARE(targets, (QStringList{start, start, start}));
    QCOMPARE(m_crawl.taskStatus(task), int(Status::ParseFailed));
    // The three tries share one request row; a retry adds no row of its own.
    QCOMPARE(m_crawl.requestStatuses(task), QList<int>{Status::ParseFailed});
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search`;"), 0);
}

void TestCrawlSearch::serverErrorIsRetried()
{
    serveLamp();
    // Replaces the route serveLamp has just set, so it must come after that call. The answers are
    // given in turn: the first request for page 2 gets the 503, the second gets the page.
    m_store.setRoute("/s?k=lamp&page=2&ref=sr_pg_2",
                     {LoopbackStorefront::status(503, "busy"),
                      LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-2.html"))});
    const quint64 task = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    // Three pages and one repeated request for page 2.
    QCOMPARE(m_store.hitCount("/s"), 4);
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    // One row for each page, though four requests were sent. The middle row has a retry count of
    // 1, and its status code is the 200 of the last try, not the 503 before it.
    QCOMPARE(m_crawl.column("SELECT `retry_count` || ':' || `status` || ':' || `status_code` FROM `%1_requests` "
                            "WHERE `task_id`=? ORDER BY `request_id`;",
                            {id(task)}),
             (QStringList{"0:4:200", "1:4:200", "0:5:200"}));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search` WHERE `task_id`=?;", {id(task)}), 8);
    QVERIFY(m_crawl.window()->log().buffer().contains("Request failed, RequestID:"));
}

void TestCrawlSearch::keywordsArriveAsTyped_data()
{
    // The name must match the one given to QFETCH in keywordsArriveAsTyped.
    QTest::addColumn<QString>("keywords");
    QTest::newRow("ampersand and hash") << "M&M #peanut";
    QTest::newRow("plus signs") << "c++";
    QTest::newRow("ampersand") << "AT&T";
    QTest::newRow("equals") << "size=10";
    QTest::newRow("percent sign") << "100% cotton";
    QTest::newRow("typed escape of a space") << "50%20off";
    // Text that looks like an escape must arrive as those same characters. The percent sign itself
    // has to be escaped, as in "M%2526M"; sent as it is, "M%26M" would be read as "M&M".
    QTest::newRow("typed escape of an ampersand") << "M%26M";
    QTest::newRow("typed escape of UTF-8") << "%E6%B5%8B";
    QTest::newRow("trailing percent") << "lamp 100%";
}

// The storefront reads the query as every server does: "&" splits, "+" is a space, "#" never arrives.
void TestCrawlSearch::keywordsArriveAsTyped()
{
    QFETCH(QString, keywords);
    m_store.setRoute("/s", LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));
    const quint64 task = m_crawl.submit("US", Entry::Search, keywords);
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    // Also guards the next line: on a mismatch the test returns here, so first() is not called on
    // an empty list.
    QCOMPARE(m_store.hits().size(), 1);
    const QString target = m_store.hits().first().target;
    QVERIFY2(target.startsWith("/s?k="), qPrintable(target));
    // Kept encoded so that a real plus sign, sent as "%2B", differs from a bare "+", which is
    // turned into a space next because QUrlQuery does not do that. An unescaped "c++" would thus
    // be read as "c" and two spaces. QUrl also cuts the query at a bare "#".
    QString query = QUrl(target).query(QUrl::FullyEncoded);
    query.replace(QLatin1Char('+'), QLatin1String("%20"));
    const QUrlQuery received(query);
    // Values are split at "&" before they are decoded, so an unescaped "AT&T" would give only
    // "AT".
    QCOMPARE(received.queryItemValue("k", QUrl::FullyDecoded), keywords);
    QCOMPARE(received.queryItemValue("ref", QUrl::FullyDecoded), QString("nb_sb_noss"));
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    // The rows keep the keywords as typed.
    QCOMPARE(m_crawl.column("SELECT DISTINCT `keywords` FROM `%1_search` WHERE `task_id`=?;", {id(task)}),
             QStringList{keywords});
}

void TestCrawlSearch::wordsAreNoAsin_data()
{
    // QtTest checks each value against the column's type, hence the casts to int in the rows.
    QTest::addColumn<int>("entry");
    QTest::newRow("product") << int(Entry::Product);
    QTest::newRow("advertisement") << int(Entry::Advertisement);
    QTest::newRow("reviews") << int(Entry::Reviews);
    QTest::newRow("questions") << int(Entry::Questions);
    QTest::newRow("images") << int(Entry::Images);
}

void TestCrawlSearch::wordsAreNoAsin()
{
    QFETCH(int, entry);
    // submit gives 0 when no task was made, which is why the other tests check the id before they
    // use it.
    QCOMPARE(m_crawl.submit("US", entry, "hello world"), quint64(0));
    QCOMPARE(m_crawl.notifier()->texts(), QStringList{"Incorrect ASIN! An ASIN has 10 letters or digits."});
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_tasks`;"), 0);
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_requests`;"), 0);
    // Lets events already queued run, so that a request wrongly started would have its chance
    // before the hits are checked.
    QTest::qWait(0);
    QVERIFY(m_store.hits().isEmpty());
}

// The next page's request row cannot be stored: the database's box says so, once for each failed
// save, and the parse stage does not add a second box for the same failure.
void TestCrawlSearch::failedFollowUpSaveShowsOneBox()
{
    serveLamp();
    // The trigger counts the rows already stored: 0 for the start request, which passes, and at
    // least 1 for each later one, which is aborted. It has to exist before the task is submitted.
    QVERIFY(m_crawl.window()->database().exec(
        QStringLiteral("CREATE TRIGGER `refuse_follow_ups` BEFORE INSERT ON `%1_requests` WHEN (SELECT COUNT(*) FROM "
                       "`%1_requests`) >= 1 BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
        {}));
    const quint64 task = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(task);
    // Waits for the crawl to come to rest and assumes nothing about the status the task ends with.
    QVERIFY(m_crawl.waitIdle());
    const QStringList texts = m_crawl.notifier()->texts();
    // The number of failed saves is read from the log, not fixed: two failed saves would call for
    // exactly two boxes.
    const int failedSaves = m_crawl.window()->log().buffer().count(QStringLiteral("Save request failed, URL:"));
    // Without this, no failures and no boxes would compare equal and prove nothing.
    QVERIFY(failedSaves >= 1);
    QCOMPARE(texts, QStringList(QVector<QString>(failedSaves, QStringLiteral("Save request failed!")).toList()));
}

// A page the storefront refuses for good: the requests page shows why in its own column, and the
// window says the task failed (in the status bar, since a headless session has no tray).
void TestCrawlSearch::failedRequestSaysWhy()
{
    // With no retries the first 503 is final; otherwise the request would be tried again, as in
    // serverErrorIsRetried.
    m_crawl.window()->settings().setMaxRetryCounts(0);
    m_store.setRoute("/s", LoopbackStorefront::status(503, "busy"));
    const quint64 task = m_crawl.submit("US", Entry::Search, "refused");
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(m_crawl.taskStatus(task), int(Status::DownloadFailed));

    QTest::mouseClick(m_crawl.ui()->btnRequests, Qt::LeftButton);
    const QAbstractItemModel* model = m_crawl.ui()->tableViewRequests->model();
    QTRY_COMPARE(model->rowCount(), 1);
    // Sixteen columns make index 15 the last one, where the reason is shown. The bare status code
    // keeps its own column, 7.
    QCOMPARE(model->columnCount(), 16);
    QCOMPARE(model->headerData(15, Qt::Horizontal).toString(), QStringLiteral("Failure Reason"));
    QCOMPARE(model->index(0, 15).data().toString(), QStringLiteral("HTTP 503"));
    QCOMPARE(model->index(0, 7).data().toString(), QStringLiteral("503"));

    const QString notice = QStringLiteral("Task : %1, Download Failed! (HTTP 503)").arg(task);
    QCOMPARE(m_crawl.window()->lastFailureNotice(), notice);
    QVERIFY(m_crawl.window()->log().buffer().contains(QStringLiteral("Download failed, RequestID:")));
}

// Supplies main() with the application object that the widgets need. The include after it is
// required because a Q_OBJECT class defined in a .cpp file needs its moc output compiled in the
// same file.
QTEST_MAIN(TestCrawlSearch)
#include "TestCrawlSearch.moc"

// The real engine and the parse dispatcher wired as the window wires them, crawling a loopback
// storefront over HTTPS: incremental reviews and questions, and product images.

#include "TestParseDispatcherPages.h"

#include "engine/Engine.h"
#include "engine/ParseDispatcher.h"
#include "logging/Logger.h"
#include "records/Records.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"
#include "tests/support/LoopbackStorefront.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/SqlColumn.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>
#include <memory>

class TestParseDispatcherEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reviewsFirstThenNewThenNothing();
    void reviewsNewestFirstWithinTheCap_data();
    void reviewsNewestFirstWithinTheCap();
    void reviewsPageAnsweredAsPageOneIsNoEnd();
    void reviewsOfAnotherStorefrontAreNotThisOnes();
    void questionsFirstThenNew();
    void imagesLandInTheProductFolder();

private:
    quint64 runTask(quint32 entry, const QString& input, const QString& startUrl,
                    const QString& site = QStringLiteral("US"));
    QStringList column(const QString& statement, const QVariantList& values = {});
    int count(const QString& statement, const QVariantList& values = {});
    void serveReviews(const QString& asin, int total, bool withIds = false);
    void serveListings(const QString& asin, int total, int unverifiedEvery = 0, int limitedTo = 0);
    void serveQuestions(const QString& asin, int total);

    // Members are destroyed in reverse order, so the engine goes before the objects it was built
    // from, and the folder goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TempDatabase> m_temp;
    // Not owned: points into m_temp and is valid only between init() and cleanup().
    Database* m_db = nullptr;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Sites> m_sites;
    std::unique_ptr<Logger> m_logger;
    std::unique_ptr<RecordingNotifier> m_notifier;
    std::unique_ptr<LoopbackStorefront> m_store;
    std::unique_ptr<Engine> m_engine;
    // Qt runs the test functions on one object and init() leaves this alone, so task ids keep
    // rising from 101 across tests.
    quint64 m_nextTask = 100;
};

void TestParseDispatcherEndToEnd::initTestCase()
{
    // Sends the standard locations to test folders, away from the user's real data.
    QStandardPaths::setTestModeEnabled(true);
    // Needed once, before init() opens the first database.
    Database::registerDriver();
}

void TestParseDispatcherEndToEnd::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath("cache"));
    QVERIFY(QDir(m_dir->path()).mkpath("images"));
    m_temp = std::make_unique<TempDatabase>();
    QVERIFY(m_temp->isValid());
    m_db = &m_temp->database();

    m_store = std::make_unique<LoopbackStorefront>();
    // Started before its origin is asked for below, where it becomes the US site's origin.
    QVERIFY(m_store->start());

    m_settings = std::make_unique<Settings>(Settings::defaults());
    // Images go below m_dir, so a file saved outside the images folder but inside m_dir can still
    // be found by the image test.
    m_settings->setImagesPath(m_dir->filePath("images"));
    m_sites = std::make_unique<Sites>();
    m_sites->setOrigin(QStringLiteral("US"), m_store->httpsOrigin());
    m_logger = std::make_unique<Logger>();
    m_notifier = std::make_unique<RecordingNotifier>();

    // The engine is handed references to these objects, so all five must exist by now and outlive
    // it.
    m_engine = std::make_unique<Engine>(*m_db, *m_settings, *m_logger, *m_notifier, *m_sites);
    m_engine->setCacheFolder(m_dir->filePath("cache"));
    // The loopback server uses its own certificates; the engine needs their CA to accept the HTTPS
    // connection.
    m_engine->addCaCertificates(LoopbackStorefront::caCertificates());
    // Millisecond waits keep a crawl of several pages short, and the 5 second timeout below stays
    // well inside the 30 seconds runTask() allows.
    m_engine->setIntervalUnitMs(1);
    m_engine->setSkipDelayMs(1);
    m_engine->setNoDataTimeoutMs(5000);
    m_engine->setAllowedHosts({QStringLiteral("127.0.0.1")});
}

void TestParseDispatcherEndToEnd::cleanup()
{
    // The engine goes first because it works on everything else; the database pointer is cleared
    // before its owner, and the folder holding cache and images goes last. Settings, sites, logger
    // and notifier stay until the next init() replaces them, when no engine is left to use them.
    m_engine.reset();
    m_store.reset();
    m_db = nullptr;
    m_temp.reset();
    m_dir.reset();
}

quint64 TestParseDispatcherEndToEnd::runTask(quint32 entry, const QString& input, const QString& startUrl,
                                             const QString& site)
{
    const quint64 taskId = ++m_nextTask;
    AS_TASK row;
    row.task_id = taskId;
    row.site = site;
    row.entry = entry;
    row.input_str = input;
    row.start_url = startUrl;
    row.create_time = row.update_time = QDateTime::currentDateTime();
    if (!m_db->saveTask(row))
        return 0;
    m_engine->resetTaskCounters(taskId);
    if (!m_engine->createRequest(startUrl, taskId, entry, input))
        return 0;
    m_engine->on_startRequest();
    QElapsedTimer timer;
    timer.start();
    while ((m_engine->queueRunning() || !m_engine->requestQueue().isEmpty() || m_engine->currentRequest()) &&
           timer.elapsed() < 30000)
        QTest::qWait(5);
    return taskId;
}

namespace {

// "Day first" to "Day last": the dates of the made-up reviews, oldest first.
QStringList days(int first, int last)
{
    QStringList texts;
    for (int n = first; n <= last; ++n)
        texts << QStringLiteral("Day %1").arg(n);
    return texts;
}

} // namespace

QStringList TestParseDispatcherEndToEnd::column(const QString& statement, const QVariantList& values)
{
    return sqlColumn(*m_db, statement, values);
}

int TestParseDispatcherEndToEnd::count(const QString& statement, const QVariantList& values)
{
    const QStringList values_ = column(statement, values);
    // -1 marks a statement that gave no row, a value no COUNT(*) can return.
    return values_.isEmpty() ? -1 : values_.first().toInt();
}

void TestParseDispatcherEndToEnd::serveReviews(const QString& asin, int total, bool withIds)
{
    m_store->setRoute(testpages::reviewsStartPath(asin),
                      LoopbackStorefront::page(testpages::reviewsPage(asin, total, 1, true, withIds)));
    for (int page = 1; page <= (total + 9) / 10; ++page)
        m_store->setRoute(testpages::reviewsPagePath(asin, page),
                          LoopbackStorefront::page(testpages::reviewsPage(asin, total, page, true, withIds)));
}

// The reviews listings as today's storefront serves them: each review with its id, newest first,
// the listing, each star filter and each one's verified-only view with its own count line, ten
// pages each (above, page 1).
// With `limitedTo`, every listing shows that many of its newest reviews under the notice of a limited
// selection, and its count as before.
void TestParseDispatcherEndToEnd::serveListings(const QString& asin, int total, int unverifiedEvery, int limitedTo)
{
    m_store->setHandler(QStringLiteral("/product-reviews/%1/").arg(asin), [=](const LoopbackStorefront::Hit& hit) {
        const QUrlQuery query(QUrl(hit.target).query());
        const QStringList stars = {"one_star", "two_star", "three_star", "four_star", "five_star"};
        const int star = stars.indexOf(query.queryItemValue("filterByStar")) + 1; // 0: every review
        const bool verifiedOnly = query.queryItemValue("reviewerType") == "avp_only_reviews";
        int page = qMax(1, query.queryItemValue("pageNumber").toInt());
        if (page > 10)
            page = 1;
        QVector<int> numbers;
        for (int n = total; n >= 1; --n)
            if ((star == 0 || n % 5 + 1 == star) && (!verifiedOnly || testpages::verifiedReview(n, unverifiedEvery)))
                numbers.append(n);
        QString listing = testpages::reviewsStartPath(asin);
        if (verifiedOnly)
            listing.replace("reviewerType=all_reviews", "reviewerType=avp_only_reviews");
        if (star > 0)
            listing += "&filterByStar=" + stars.at(star - 1);
        const int count = numbers.size();
        if (limitedTo > 0 && numbers.size() > limitedTo)
            numbers.resize(limitedTo);
        QByteArray html = testpages::reviewsListingPage(listing, numbers, count, page, true, true, unverifiedEvery);
        if (limitedTo > 0)
            html.replace("<div id=\"cm_cr-review_list\">",
                         "<div class=\"a-section\"><span>We're showing a limited selection of reviews. Sign in to "
                         "see more.</span></div><div id=\"cm_cr-review_list\">");
        return LoopbackStorefront::page(html);
    });
}

void TestParseDispatcherEndToEnd::serveQuestions(const QString& asin, int total)
{
    // Questions need no extra start route, because their start address is page 1 itself.
    for (int page = 1; page <= (total + 9) / 10; ++page)
        m_store->setRoute(testpages::questionsPagePath(asin, page),
                          LoopbackStorefront::page(testpages::questionsPage(asin, total, page)));
}

void TestParseDispatcherEndToEnd::reviewsFirstThenNewThenNothing()
{
    const QString asin = QStringLiteral("B0REVIEW01");
    const QString start = m_store->httpsOrigin() + testpages::reviewsStartPath(asin);
    const QString byAsin = QStringLiteral("SELECT COUNT(*) FROM `%1_reviews` WHERE `asin`=?;");

    serveReviews(asin, 47);
    quint64 task = runTask(Entry::Reviews, asin, start);
    QVERIFY(task);
    QStringList targets;
    for (const LoopbackStorefront::Hit& hit : m_store->hits())
        targets << hit.target;
    // newest first, from the start page forward; each page stored bottom-up
    QCOMPARE(targets, (QStringList{testpages::reviewsStartPath(asin), testpages::reviewsPagePath(asin, 2),
                                   testpages::reviewsPagePath(asin, 3), testpages::reviewsPagePath(asin, 4),
                                   testpages::reviewsPagePath(asin, 5)}));
    QCOMPARE(count(byAsin, {asin}), 47);
    // read newest first, the rows keep the listing's order: the oldest review first
    QCOMPARE(column("SELECT `publish_time` FROM `%1_reviews` ORDER BY `id`;"), days(1, 47));
    QCOMPARE(column("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;", {QVariant::fromValue<quint64>(task)}),
             QStringList{"5"});
    QVERIFY2(m_notifier->boxes().isEmpty(), qPrintable(m_notifier->texts().join('\n')));

    // 22 new reviews: the start page, then pages 2 and 3 down to the first stored review; exactly
    // the new ones are stored.
    m_store->clearHits();
    serveReviews(asin, 69);
    task = runTask(Entry::Reviews, asin, start);
    targets.clear();
    for (const LoopbackStorefront::Hit& hit : m_store->hits())
        targets << hit.target;
    QCOMPARE(targets, (QStringList{testpages::reviewsStartPath(asin), testpages::reviewsPagePath(asin, 2),
                                   testpages::reviewsPagePath(asin, 3)}));
    QCOMPARE(count(byAsin, {asin}), 69);
    QCOMPARE(count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", {QVariant::fromValue<quint64>(task)}), 22);
    // the new reviews after the first crawl's, every row in the order of its review's age
    QCOMPARE(column("SELECT `publish_time` FROM `%1_reviews` ORDER BY `id`;"), days(1, 69));
    QVERIFY2(m_notifier->boxes().isEmpty(), qPrintable(m_notifier->texts().join('\n')));

    // Nothing changed: one page, the box, nothing stored.
    m_store->clearHits();
    task = runTask(Entry::Reviews, asin, start);
    QCOMPARE(m_store->hits().size(), 1);
    QCOMPARE(count(byAsin, {asin}), 69);
    QCOMPARE(m_notifier->texts(), QStringList{asin + " reviews updated!"});
    QCOMPARE(column("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;", {QVariant::fromValue<quint64>(task)}),
             QStringList{"5"});
}

void TestParseDispatcherEndToEnd::reviewsNewestFirstWithinTheCap_data()
{
    QTest::addColumn<int>("older");           // reviews 1..older stored before ids were read (no id, no storefront)
    QTest::addColumn<int>("before");          // a crawl of this many reviews (with ids) first, 0 for none
    QTest::addColumn<int>("total");           // the reviews the storefront shows now, with ids
    QTest::addColumn<int>("requests");        // pages asked for by the crawl
    QTest::addColumn<int>("stored");          // rows the crawl's task stored
    QTest::addColumn<QString>("reason");      // the last request's failure reason
    QTest::addColumn<int>("unverifiedEvery"); // reviews whose number this divides are not verified (0: none)
    QTest::addColumn<int>("status");          // the task's status at the end
    QTest::addColumn<int>("limitedTo");       // a limited selection of this many reviews (0: every one)
    const QString none;
    const QString cap =
        QStringLiteral("the storefront serves no reviews listing past ten pages; older reviews of it were not read");
    const QString limited = QStringLiteral("the storefront shows only a limited selection of reviews; sign in and "
                                           "start the task again to read them all");
    const int done = Status::Finished;
    const int failed = Status::ParseFailed;
    QTest::newRow("first crawl of 47") << 0 << 0 << 47 << 5 << 47 << none << 0 << done << 0;
    // more than one listing serves: the first page, then each star filter, every review once
    QTest::newRow("first crawl of 150, split by stars") << 0 << 0 << 150 << 1 + 5 * 3 << 150 << none << 0 << done << 0;
    QTest::newRow("first crawl of 480, split by stars") << 0 << 0 << 480 << 1 + 5 * 10 << 480 << none << 0 << done << 0;
    // four stars hold 101 reviews each, one more than their listing serves: each star's verified
    // view from its ninth page gives the oldest one
    QTest::newRow("first crawl of 504, stars and verified views")
        << 0 << 0 << 504 << 1 + 4 * (10 + 1) + 10 << 504 << none << 7 << done << 0;
    // no verified view to reach them: the four oldest are not read, and the task says so
    QTest::newRow("first crawl of 504, nothing verified")
        << 0 << 0 << 504 << 1 + 4 * (10 + 1) + 10 << 500 << cap << 1 << failed << 0;
    QTest::newRow("22 new after 504: the listing alone") << 0 << 504 << 526 << 3 << 22 << none << 7 << done << 0;
    QTest::newRow("22 new after 480: the listing alone") << 0 << 480 << 502 << 3 << 22 << none << 0 << done << 0;
    // a later crawl walks the listing alone, and says where it ends short
    QTest::newRow("120 new after 47: the cap, said") << 0 << 47 << 167 << 10 << 100 << cap << 0 << failed << 0;
    QTest::newRow("22 new after a crawl: exactly those") << 0 << 47 << 69 << 3 << 22 << none << 0 << done << 0;
    QTest::newRow("5 new: one page") << 0 << 47 << 52 << 1 << 5 << none << 0 << done << 0;
    QTest::newRow("rows from before ids: stops at them") << 47 << 0 << 52 << 1 << 5 << none << 0 << done << 0;
    QTest::newRow("rows from before ids, 22 new") << 47 << 0 << 69 << 3 << 22 << none << 0 << done << 0;
    // a page that shows only a limited selection: what it shows is stored, and the task says so
    QTest::newRow("limited selection of 47") << 0 << 0 << 47 << 1 << 10 << limited << 0 << failed << 10;
    QTest::newRow("limited selection of 504: no split") << 0 << 0 << 504 << 1 << 10 << limited << 7 << failed << 10;
}

// A reviews task reads the listing newest first from page 1 forward and stops at the first review
// it holds (by id, or for rows stored before ids by reviewer, date and text), at the last page or
// at the cap; the storefront serves ten pages and answers page 1 above them.
void TestParseDispatcherEndToEnd::reviewsNewestFirstWithinTheCap()
{
    QFETCH(int, older);
    QFETCH(int, before);
    QFETCH(int, total);
    QFETCH(int, requests);
    QFETCH(int, stored);
    QFETCH(QString, reason);
    QFETCH(int, unverifiedEvery);
    QFETCH(int, status);
    QFETCH(int, limitedTo);
    const QString asin = QStringLiteral("B0NEWEST01");
    const QString start = m_store->httpsOrigin() + testpages::reviewsStartPath(asin);
    m_store->setPageCap(QStringLiteral("/product-reviews/%1/").arg(asin), 10);
    for (int n = 1; n <= older; ++n)
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO `%1_reviews` (`task_id`, `request_id`, `asin`, `reviewer_name`, "
                                          "`publish_time`, `review_content`, `status`) VALUES(1, 1, ?, ?, ?, ?, 1);"),
                           {asin, QStringLiteral("Reviewer %1").arg(n), QStringLiteral("Day %1").arg(n),
                            QStringLiteral("Review body %1").arg(n)}));
    if (before > 0) {
        serveListings(asin, before, unverifiedEvery);
        QVERIFY(runTask(Entry::Reviews, asin, start));
        m_store->clearHits();
    }
    serveListings(asin, total, unverifiedEvery, limitedTo);
    const quint64 task = runTask(Entry::Reviews, asin, start);
    QVERIFY(task);
    const QVariantList byTask{QVariant::fromValue<quint64>(task)};
    qInfo("%s: %d requests, %d rows stored, task status %s", QTest::currentDataTag(), int(m_store->hits().size()),
          count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", byTask),
          qPrintable(column("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;", byTask).value(0)));

    QCOMPARE(m_store->hits().size(), requests);
    QCOMPARE(m_store->hits().first().target, testpages::reviewsStartPath(asin));
    // one listing: its pages in turn; split: each star filter from its page 1
    if (total <= 100 || before > 0)
        for (int i = 1; i < m_store->hits().size(); ++i)
            QCOMPARE(m_store->hits().at(i).target, testpages::reviewsPagePath(asin, i + 1));
    else if (limitedTo == 0)
        QCOMPARE(m_store->hits().at(1).target, testpages::reviewsStartPath(asin) + "&filterByStar=five_star");
    QCOMPARE(count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", byTask), stored);
    const int held = qMin(total, qMax(older, before) + stored);
    QCOMPARE(count("SELECT COUNT(*) FROM `%1_reviews` WHERE `asin`=?;", {asin}), held);
    // nothing stored twice, and what the crawl stored carries its id and storefront
    QCOMPARE(count("SELECT COUNT(DISTINCT `reviewer_name`) FROM `%1_reviews` WHERE `asin`=?;", {asin}), held);
    QCOMPARE(
        count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=? AND `review_id` LIKE 'R%' AND `site`='US';", byTask),
        stored);
    // the newest reviews are the ones stored
    QCOMPARE(count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=? AND `reviewer_name`=?;",
                   {QVariant::fromValue<quint64>(task), QStringLiteral("Reviewer %1").arg(total)}),
             1);
    // the counts row still comes from the first page
    QCOMPARE(column("SELECT `global_reviews` FROM `%1_reviews_count` WHERE `asin`=?;", {asin}),
             QStringList{QString::number(total)});
    QCOMPARE(column("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;", byTask),
             QStringList{QString::number(status)});
    QCOMPARE(column("SELECT `fail_reason` FROM `%1_requests` WHERE `task_id`=? ORDER BY `id` DESC LIMIT 1;", byTask),
             QStringList{reason});
    // read newest first, the rows of the product hold the order of the reviews' age (review n is
    // the nth oldest; the rows from before ids came first). (A split by stars orders its rows by
    // their dates, which these made-up reviews do not have.)
    QStringList ages = column("SELECT `reviewer_name` FROM `%1_reviews` WHERE `asin`=? ORDER BY `id`;", {asin});
    QStringList sorted = ages;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.section(' ', 1).toInt() < b.section(' ', 1).toInt(); });
    if (before <= 100 && (total <= 100 || before > 0 || older > 0))
        QCOMPARE(ages, sorted);
    QVERIFY2(m_notifier->boxes().isEmpty(), qPrintable(m_notifier->texts().join('\n')));
}

// A storefront that serves two pages and answers page 1 above them: the third page holds only
// reviews this crawl read already, so the walk ends there with its reason, keeps what it stored,
// and is neither up to date nor Finished.
void TestParseDispatcherEndToEnd::reviewsPageAnsweredAsPageOneIsNoEnd()
{
    const QString asin = QStringLiteral("B0REPEAT01");
    const QString start = m_store->httpsOrigin() + testpages::reviewsStartPath(asin);
    m_store->setPageCap(QStringLiteral("/product-reviews/%1/").arg(asin), 2);
    serveReviews(asin, 47, true);
    const quint64 task = runTask(Entry::Reviews, asin, start);
    QVERIFY(task);
    const QVariantList byTask{QVariant::fromValue<quint64>(task)};
    QCOMPARE(m_store->hits().size(), 3);
    QCOMPARE(m_store->hits().last().target, testpages::reviewsPagePath(asin, 3));
    QCOMPARE(count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", byTask), 20);
    QCOMPARE(column("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;", byTask),
             QStringList{QString::number(Status::ParseFailed)});
    QCOMPARE(column("SELECT `fail_reason` FROM `%1_requests` WHERE `task_id`=? ORDER BY `id` DESC LIMIT 1;", byTask),
             QStringList{"the storefront served no further reviews pages"});
    QCOMPARE(column("SELECT `status` FROM `%1_requests` WHERE `task_id`=? ORDER BY `id`;", byTask),
             (QStringList{"4", "4", QString::number(Status::ParseFailed)}));
    // never up to date
    QVERIFY2(m_notifier->boxes().isEmpty(), qPrintable(m_notifier->texts().join('\n')));
}

// A review is kept per storefront: a product whose reviews one storefront's crawl stored is a first
// crawl on another, even with as many reviews there (it used to read as up to date), and each
// storefront's next crawl stops at its own rows.
void TestParseDispatcherEndToEnd::reviewsOfAnotherStorefrontAreNotThisOnes()
{
    const QString asin = QStringLiteral("B0SITES001");
    const QString start = m_store->httpsOrigin() + testpages::reviewsStartPath(asin);
    m_sites->setOrigin(QStringLiteral("DE"), m_store->httpsOrigin());
    serveListings(asin, 47);
    const quint64 us = runTask(Entry::Reviews, asin, start, QStringLiteral("US"));
    QVERIFY(us);
    m_store->clearHits();
    const quint64 de = runTask(Entry::Reviews, asin, start, QStringLiteral("DE"));
    QVERIFY(de);
    QCOMPARE(m_store->hits().size(), 5);
    QCOMPARE(count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=? AND `site`='DE';",
                   {QVariant::fromValue<quint64>(de)}),
             47);
    QCOMPARE(column("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;", {QVariant::fromValue<quint64>(de)}),
             QStringList{"5"});
    QVERIFY2(m_notifier->boxes().isEmpty(), qPrintable(m_notifier->texts().join('\n')));

    // Three new reviews: each storefront's crawl reads its first page and stores them once.
    serveListings(asin, 50);
    for (const QString& site : {QStringLiteral("US"), QStringLiteral("DE")}) {
        m_store->clearHits();
        const quint64 task = runTask(Entry::Reviews, asin, start, site);
        QCOMPARE(m_store->hits().size(), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", {QVariant::fromValue<quint64>(task)}),
                 3);
        QCOMPARE(count("SELECT COUNT(*) FROM `%1_reviews` WHERE `asin`=? AND `site`=?;", {asin, site}), 50);
    }
    // Nothing new on either: up to date on each.
    for (const QString& site : {QStringLiteral("US"), QStringLiteral("DE")}) {
        m_store->clearHits();
        runTask(Entry::Reviews, asin, start, site);
        QCOMPARE(m_store->hits().size(), 1);
    }
    QCOMPARE(m_notifier->texts(), (QStringList{asin + " reviews updated!", asin + " reviews updated!"}));
}

void TestParseDispatcherEndToEnd::questionsFirstThenNew()
{
    const QString asin = QStringLiteral("B0QUESTN01");
    const QString start = m_store->httpsOrigin() + testpages::questionsPagePath(asin, 1);
    const QString byAsin = QStringLiteral("SELECT COUNT(*) FROM `%1_questions` WHERE `asin`=?;");

    serveQuestions(asin, 35);
    quint64 task = runTask(Entry::Questions, asin, start);
    QVERIFY(task);
    // 35 questions make 4 pages, and page 1 is requested twice under the same address.
    QCOMPARE(m_store->hits().size(), 5); // start page, then 4, 3, 2, 1
    QCOMPARE(count(byAsin, {asin}), 35);
    QCOMPARE(column("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;", {QVariant::fromValue<quint64>(task)}),
             QStringList{"5"});

    m_store->clearHits();
    serveQuestions(asin, 49);
    task = runTask(Entry::Questions, asin, start);
    // 49 - 35 = 14 new questions reach back to page 2, which holds 39 to 30; 39 to 36 are new and
    // the other six are already stored.
    QCOMPARE(m_store->hits().size(), 3); // start page, then 2, 1
    QCOMPARE(count(byAsin, {asin}), 49);
    QCOMPARE(count("SELECT COUNT(*) FROM `%1_questions` WHERE `task_id`=?;", {QVariant::fromValue<quint64>(task)}), 14);
    QCOMPARE(column("SELECT `question` FROM `%1_questions` ORDER BY `id` DESC LIMIT 1;"), QStringList{"Question 49?"});
    QVERIFY2(m_notifier->boxes().isEmpty(), qPrintable(m_notifier->texts().join('\n')));
}

void TestParseDispatcherEndToEnd::imagesLandInTheProductFolder()
{
    const QString asin = QStringLiteral("B0IMAGES01");
    const QString origin = m_store->httpsOrigin();
    // Decoded, the third name is ../../escape.jpg. Taken literally from images/<asin> it would end
    // up directly in m_dir.
    const QStringList paths{"/images/I/front.jpg", "/images/I/side.jpg", "/images/I/..%2F..%2Fescape.jpg"};
    QString script;
    // One arg() call fills both places in a single pass, so the %2F in the third path is not
    // mistaken for a placeholder.
    for (const QString& path : paths)
        script += QStringLiteral("{\"hiRes\":\"%1%2\",\"thumb\":\"x\"},").arg(origin, path);
    const QByteArray page =
        QStringLiteral("<html><body><script>var data = [%1];</script></body></html>").arg(script).toUtf8();
    m_store->setRoute("/dp/" + asin, LoopbackStorefront::page(page));
    QList<QByteArray> bodies;
    for (const QString& path : paths) {
        // The path is part of the body, so the three images differ in size: 34, 33 and 45 bytes.
        bodies << ("image bytes of " + path.toUtf8());
        m_store->setRoute(path, LoopbackStorefront::image(bodies.last()));
    }

    const quint64 task = runTask(Entry::Images, asin, origin + "/dp/" + asin);
    QVERIFY(task);
    QCOMPARE(column("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;", {QVariant::fromValue<quint64>(task)}),
             QStringList{"5"});
    // Joins two columns into one text because column() returns a single column; front.jpg reads
    // 1:34. Ordering by id expects the images in page order.
    QCOMPARE(column("SELECT `status` || ':' || `size` FROM `%1_images` WHERE `task_id`=? ORDER BY `id`;",
                    {QVariant::fromValue<quint64>(task)}),
             (QStringList{QStringLiteral("1:%1").arg(bodies[0].size()), QStringLiteral("1:%1").arg(bodies[1].size()),
                          QStringLiteral("1:%1").arg(bodies[2].size())}));

    // Every file is inside the product's folder, the escaping name included.
    const QString images = QDir(m_dir->filePath("images")).canonicalPath();
    const QString folder = images + "/" + asin;
    QStringList files;
    // Scans all of m_dir, cache included, because a misplaced file could lie outside the images
    // folder.
    QDirIterator it(m_dir->path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The trailing slash keeps a sibling whose name merely begins with "images" from matching.
        if (info.canonicalFilePath().startsWith(images + "/"))
            files << info.canonicalFilePath();
        // Holds for files anywhere in the scan: a name containing "escape" may appear only in the
        // product folder.
        QVERIFY2(!info.fileName().contains("escape") || info.canonicalPath() == folder,
                 qPrintable(info.canonicalFilePath()));
    }
    QCOMPARE(files.size(), 3);
    // Canonical paths must match exactly, so a file in a subfolder of the product folder fails
    // too.
    for (const QString& file : files)
        QCOMPARE(QFileInfo(file).canonicalPath(), folder);
    QVERIFY(QFile::exists(folder + "/front.jpg"));
    QFile front(folder + "/front.jpg");
    QVERIFY(front.open(QIODevice::ReadOnly));
    QCOMPARE(front.readAll(), bodies[0]);
    QVERIFY2(m_notifier->boxes().isEmpty(), qPrintable(m_notifier->texts().join('\n')));
}

// Supplies the application object whose event loop runTask() depends on. The moc include after it
// is needed because the Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(TestParseDispatcherEndToEnd)
#include "TestParseDispatcherEndToEnd.moc"

// The real engine and the parse dispatcher wired as the window wires them, crawling a loopback
// storefront over HTTPS: incremental reviews and questions, and product images.

#include "TestParseDispatcherPages.h"

#include "engine/Engine.h"
#include "engine/ParseDispatcher.h"
#include "logging/Logger.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"
#include "records/Records.h"
#include "tests/support/LoopbackStorefront.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/SqlColumn.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Each test function gets a storefront, database and engine of its own from init(), and cleanup()
// takes them down again. A test publishes pages with the serve helpers or setRoute(), lets
// runTask() crawl them to the end, then checks three sides: the requests the storefront recorded,
// the rows in the database, and the boxes the notifier collected.
class TestParseDispatcherEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reviewsFirstThenNewThenNothing();
    void questionsFirstThenNew();
    void imagesLandInTheProductFolder();

private:
    // Returns the id of the new task, or 0 when the task could not be saved or its first request
    // was refused.
    quint64 runTask(quint32 entry, const QString& input, const QString& startUrl);
    // Statements go to sqlColumn() with the %1 of their table names still in place; the tests do
    // not fill it in themselves.
    QStringList column(const QString& statement, const QVariantList& values = {});
    int count(const QString& statement, const QVariantList& values = {});
    void serveReviews(const QString& asin, int total);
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

quint64 TestParseDispatcherEndToEnd::runTask(quint32 entry, const QString& input, const QString& startUrl)
{
    // Incremented before use, so the first task is 101 and 0 stays free to mean failure.
    const quint64 taskId = ++m_nextTask;
    // The task row has to exist before the crawl, since the tests read its status back afterwards.
    if (!saveUsTask(*m_db, taskId, entry, input, startUrl))
        return 0;
    m_engine->resetTaskCounters(taskId);
    if (!m_engine->createRequest(startUrl, taskId, entry, input))
        return 0;
    m_engine->on_startRequest();
    QElapsedTimer timer;
    timer.start();
    // A crawl is over when the queue has stopped, nothing waits in it and no request is in flight.
    // qWait() runs the event loop, without which no network reply would arrive. After 30 seconds
    // the loop gives up and the id is returned all the same, so an unfinished crawl shows up in
    // the caller's checks.
    while ((m_engine->queueRunning() || !m_engine->requestQueue().isEmpty() || m_engine->currentRequest()) &&
           timer.elapsed() < 30000)
        QTest::qWait(5);
    return taskId;
}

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

void TestParseDispatcherEndToEnd::serveReviews(const QString& asin, int total)
{
    // The start address has no page number but shows the same reviews as page 1.
    m_store->setRoute(testpages::reviewsStartPath(asin),
                      LoopbackStorefront::page(testpages::reviewsPage(asin, total, 1)));
    // Rounds up to whole pages: 47 reviews give 5 pages, 69 give 7.
    for (int page = 1; page <= (total + 9) / 10; ++page)
        m_store->setRoute(testpages::reviewsPagePath(asin, page),
                          LoopbackStorefront::page(testpages::reviewsPage(asin, total, page)));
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
    // The start page reveals 47 reviews with none stored, so the crawl jumps to page 5, the
    // oldest, and walks back to page 1. That page is fetched in both forms, which makes six
    // requests.
    QCOMPARE(targets, (QStringList{testpages::reviewsStartPath(asin), testpages::reviewsPagePath(asin, 5),
                                   testpages::reviewsPagePath(asin, 4), testpages::reviewsPagePath(asin, 3),
                                   testpages::reviewsPagePath(asin, 2), testpages::reviewsPagePath(asin, 1)}));
    // Page 1's reviews were served twice, yet each is stored once.
    QCOMPARE(count(byAsin, {asin}), 47);
    // The newest review has the highest id, so rows go in oldest first although each page lists
    // the newest first.
    QCOMPARE(column("SELECT `reviewer_name` FROM `%1_reviews` ORDER BY `id` DESC LIMIT 1;"),
             QStringList{"Reviewer 47"});
    QCOMPARE(column("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;", {QVariant::fromValue<quint64>(task)}),
             QStringList{"5"});
    QVERIFY2(m_notifier->boxes().isEmpty(), qPrintable(m_notifier->texts().join('\n')));

    // 22 new reviews: the start page, then pages 3, 2 and 1; exactly the new ones are stored.
    m_store->clearHits();
    // The 22 additions fill two pages and part of a third. Page 3 now holds reviews 49 to 40, of
    // which only 49 and 48 are new.
    serveReviews(asin, 69);
    task = runTask(Entry::Reviews, asin, start);
    targets.clear();
    for (const LoopbackStorefront::Hit& hit : m_store->hits())
        targets << hit.target;
    QCOMPARE(targets, (QStringList{testpages::reviewsStartPath(asin), testpages::reviewsPagePath(asin, 3),
                                   testpages::reviewsPagePath(asin, 2), testpages::reviewsPagePath(asin, 1)}));
    QCOMPARE(count(byAsin, {asin}), 69);
    // Rows from the first crawl keep their old task id, so counting by the new one gives 69 - 47 =
    // 22.
    QCOMPARE(count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", {QVariant::fromValue<quint64>(task)}), 22);
    QVERIFY2(m_notifier->boxes().isEmpty(), qPrintable(m_notifier->texts().join('\n')));

    // Nothing changed: one page, the box, nothing stored.
    m_store->clearHits();
    task = runTask(Entry::Reviews, asin, start);
    QCOMPARE(m_store->hits().size(), 1);
    QCOMPARE(count(byAsin, {asin}), 69);
    // The notifier is not cleared between runs, but it was checked to be empty just before, so
    // this text belongs to the third run.
    QCOMPARE(m_notifier->texts(), QStringList{asin + " reviews updated!"});
    QCOMPARE(column("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;", {QVariant::fromValue<quint64>(task)}),
             QStringList{"5"});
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

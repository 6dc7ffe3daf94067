#include "storage/Database.h"
#include "tests/support/LoopbackStorefront.h"
#include "tests/support/SqlColumn.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// A search crawl of many loopback pages in a child process (KillCrawlDriver), killed with SIGKILL
// at chosen points (a page downloaded but not parsed, a page parsed but not applied, a page's rows
// half saved) and started again on the same folder until it runs to its end. Whatever the kills,
// the task completes, every page's rows are stored once with the ranks a crawl without kills
// gives, and no request is Parsed with fewer rows than its page holds. The storefront refuses one
// page once and shows a wall once, so kills also land in a retry's wait and in a cool-down.
class TestKillResume : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedCrawlCompletes_data();
    void killedCrawlCompletes();
    void cleanupTestCase();

private:
    static constexpr int kPages = 12;
    static constexpr int kItemsPerPage = 10;
    static QByteArray searchPage(int page);
    static QString target(int page);
    void serveStorefront();
    // Runs the driver once; its exit: 0 the queue ran empty, -9 killed, other values a failure.
    int runDriver(const QString& folder, const QString& point, int at);

    LoopbackStorefront m_store;
    int m_runs = 0;
    int m_kills = 0;
    int m_rows = 0;
};

QString TestKillResume::target(int page)
{
    return page == 1 ? QStringLiteral("/s?k=kill&ref=nb_sb_noss") : QStringLiteral("/s?k=kill&page=%1").arg(page);
}

// A results page of ten products whose ASINs name their page and place.
QByteArray TestKillResume::searchPage(int page)
{
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>kill</title></head><body>\n"
                      "<div class=\"s-main-slot s-result-list s-search-results\">\n";
    for (int i = 1; i <= kItemsPerPage; ++i) {
        const QByteArray asin =
            QStringLiteral("B0K%1%2").arg(page, 3, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0')).toLatin1();
        html += "<div data-component-type=\"s-search-result\" data-asin=\"" + asin + "\" data-index=\"" +
                QByteArray::number(i) + "\"><h2><a href=\"/dp/" + asin + "\"><span>Item " + asin +
                "</span></a></h2></div>\n";
    }
    html += "</div>\n";
    if (page < kPages)
        html += "<ul class=\"a-pagination\"><li class=\"a-last\"><a href=\"" +
                target(page + 1).toLatin1().replace("&", "&amp;") + "\">Next</a></li></ul>\n";
    return html + "</body></html>\n";
}

void TestKillResume::initTestCase()
{
    Database::registerDriver();
    QVERIFY(m_store.start());
}

// Every page answers; page 4 first refuses once with a 503 and page 6 first shows a captcha, so a
// crawl also waits for a retry and cools down after a wall.
void TestKillResume::serveStorefront()
{
    for (int page = 1; page <= kPages; ++page)
        m_store.setRoute(target(page), LoopbackStorefront::page(searchPage(page)));
    m_store.setRoute(target(4), {LoopbackStorefront::status(503, "busy"), LoopbackStorefront::page(searchPage(4))});
    QFile captcha(QStringLiteral(VORLENT_TEST_DATA "/e2e/captcha.html"));
    QVERIFY(captcha.open(QIODevice::ReadOnly));
    m_store.setRoute(target(6), {LoopbackStorefront::page(captcha.readAll()), LoopbackStorefront::page(searchPage(6))});
}

int TestKillResume::runDriver(const QString& folder, const QString& point, int at)
{
    QProcess driver;
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.start(QStringLiteral(KILL_DRIVER), {folder, m_store.httpOrigin(), point, QString::number(at)});
    if (!driver.waitForStarted(10000))
        return -1;
    // The storefront lives in this process: serve it while the driver runs.
    QElapsedTimer timer;
    timer.start();
    while (driver.state() != QProcess::NotRunning && timer.elapsed() < 120000)
        QTest::qWait(5);
    if (driver.state() != QProcess::NotRunning) {
        driver.kill();
        driver.waitForFinished(5000);
        return -2;
    }
    ++m_runs;
    if (driver.exitStatus() == QProcess::CrashExit) {
        ++m_kills;
        return -9;
    }
    return driver.exitCode();
}

void TestKillResume::killedCrawlCompletes_data()
{
    // Each kill is "point:n", the n-th time that run reaches the point; the last run has none.
    QTest::addColumn<QStringList>("kills");
    QTest::newRow("before the first download") << QStringList{"created:1"};
    QTest::newRow("after a download") << QStringList{"download:3"};
    QTest::newRow("mid-parse") << QStringList{"parse:5"};
    QTest::newRow("mid-save") << QStringList{"save:26"};
    QTest::newRow("first page mid-save") << QStringList{"save:4"};
    QTest::newRow("last page after its download") << QStringList{"download:12"};
    QTest::newRow("waiting to retry") << QStringList{"retry:1"};
    QTest::newRow("cooling down after a wall") << QStringList{"wall:1"};
    QTest::newRow("one after another") << QStringList{"download:2", "save:15", "parse:1", "save:1",
                                                      "download:1", "parse:3", "save:9"};
}

void TestKillResume::killedCrawlCompletes()
{
    QFETCH(QStringList, kills);
    serveStorefront();
    m_store.clearHits();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString& kill : kills) {
        const QStringList parts = kill.split(QLatin1Char(':'));
        QCOMPARE(runDriver(folder.path(), parts.at(0), parts.at(1).toInt()), -9);
    }
    QCOMPARE(runDriver(folder.path(), QStringLiteral("none"), 0), 0);

    Database db;
    db.setKey(QStringLiteral("kill-test-key"));
    const QString path = Database::filePathIn(folder.path());
    QVERIFY(db.connectDatabase(QStringLiteral("check"), path));
    QVERIFY(db.initDatabase(QStringLiteral("check"), path, QStringLiteral("as")));

    QCOMPARE(sqlColumn(db, QStringLiteral("SELECT `status` FROM `%1_tasks`;")), QStringList{"5"});
    // Every page was requested by exactly one request, which ended Parsed (the last Finished).
    QStringList expectedStatuses;
    for (int page = 1; page < kPages; ++page)
        expectedStatuses << QStringLiteral("4");
    expectedStatuses << QStringLiteral("5");
    QCOMPARE(sqlColumn(db, QStringLiteral("SELECT `status` FROM `%1_requests` ORDER BY `request_id`;")),
             expectedStatuses);
    QCOMPARE(sqlColumn(db, QStringLiteral("SELECT COUNT(DISTINCT `url`) FROM `%1_requests`;")),
             QStringList{QString::number(kPages)});
    // No request holds fewer (or more) rows than its page.
    QCOMPARE(sqlColumn(db,
                       QStringLiteral("SELECT COUNT(*) FROM `%1_requests` r WHERE (SELECT COUNT(*) FROM "
                                      "`%1_search` s WHERE s.`request_id`=r.`request_id`)!=?;"),
                       {kItemsPerPage}),
             QStringList{"0"});

    // Every product once, ranked as an uninterrupted crawl ranks it.
    QStringList expected;
    for (int page = 1; page <= kPages; ++page)
        for (int i = 1; i <= kItemsPerPage; ++i)
            expected << QStringLiteral("B0K%1%2:%3")
                            .arg(page, 3, 10, QLatin1Char('0'))
                            .arg(i, 4, 10, QLatin1Char('0'))
                            .arg((page - 1) * kItemsPerPage + i);
    const QStringList rows =
        sqlColumn(db, QStringLiteral("SELECT `asin` || ':' || `rank` FROM `%1_search` ORDER BY `asin`;"));
    QCOMPARE(rows, expected);
    m_rows += rows.size();
    // Each page downloaded no more than once per kill that could have lost it, beside the refused
    // and the walled attempt.
    QVERIFY(m_store.hits().size() <= kPages + 2 + kills.size());
}

void TestKillResume::cleanupTestCase()
{
    qInfo("kill test: %d driver runs, %d of them killed, %d rows checked", m_runs, m_kills, m_rows);
}

QTEST_GUILESS_MAIN(TestKillResume)
#include "TestKillResume.moc"

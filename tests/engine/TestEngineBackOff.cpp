#include "engine/Engine.h"
#include "engine/Ids.h"
#include "engine/RetryRule.h"
#include "logging/Logger.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/EngineRun.h"
#include "tests/support/LoopbackStorefront.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/SqlColumn.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// How the engine treats a storefront that refuses: retries wait longer each time or as long as the
// server asks, and a captcha or sign-in wall holds the whole queue for a cool-down. Every wait is
// counted in the engine's interval unit, which the tests make a few milliseconds.
class TestEngineBackOff : public QObject
{
    Q_OBJECT

    struct Fixture : EngineFixture
    {
        QList<QDateTime> wallsMet;
    };
    std::unique_ptr<Fixture> f;

    Engine& engine() { return *f->engine; }
    Database& db() { return f->db.database(); }

    quint64 addTask(const QString& url, const QString& input = QStringLiteral("lamp"), quint32 entry = Entry::Search)
    {
        return f->addTask(url, entry, input);
    }

    QStringList column(const QString& statement, const QVariantList& values = {})
    {
        return sqlColumn(db(), statement, values);
    }

    int taskStatus(quint64 taskId) { return storedStatus(db(), "tasks", "task_id", taskId); }

    bool runUntilIdle(int timeoutMs = 15000) { return runEngineUntilIdle(engine(), timeoutMs); }

    static QByteArray page(const QString& name)
    {
        QFile file(QStringLiteral(VORLENT_TEST_DATA "/e2e/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Gaps between the storefront's hits, in milliseconds.
    QList<qint64> gaps() const
    {
        QList<qint64> out;
        const QList<LoopbackStorefront::Hit>& hits = f->store.hits();
        for (int i = 1; i < hits.size(); ++i)
            out << hits[i].msecsSinceEpoch - hits[i - 1].msecsSinceEpoch;
        return out;
    }

private slots:
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        f = std::make_unique<Fixture>();
        QVERIFY(f->prepare());
        QCOMPARE(f->settings.requestsInterval(), 20); // 20 ms in the unit below
        f->sites.setOrigin(QStringLiteral("US"), f->store.httpOrigin());
        f->makeEngine();
        engine().setIntervalUnitMs(1);
        engine().setSkipDelayMs(1);
        engine().setNoDataTimeoutMs(3000);
        connect(f->engine.get(), &Engine::wallMet, this,
                [this](const QDateTime& resumesAt) { f->wallsMet << resumesAt; });
    }

    void cleanup() { f.reset(); }
    void failureIsSaid_data();
    void failureIsSaid();
    void parseFailureIsAWarning();
    void pageLoaderAsksInTheDownloadersLanguage();

    void retryWaits_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("retry");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("first retry: the interval") << 500 << QByteArray() << 20 << 1 << qint64(20);
        QTest::newRow("second: twice") << 500 << QByteArray() << 20 << 2 << qint64(40);
        QTest::newRow("fourth: eight times") << 0 << QByteArray() << 20 << 4 << qint64(160);
        QTest::newRow("capped at ten minutes") << 0 << QByteArray() << 20 << 9 << qint64(600);
        QTest::newRow("long run stays capped") << 0 << QByteArray() << 300 << 40 << qint64(600);
        QTest::newRow("no interval: a second") << 0 << QByteArray() << 0 << 1 << qint64(1);
        QTest::newRow("503 asks") << 503 << QByteArray("120") << 20 << 1 << qint64(120);
        // An ask below the interval does not shorten it.
        QTest::newRow("429 asks less than the interval") << 429 << QByteArray(" 3 ") << 20 << 5 << qint64(20);
        QTest::newRow("asked capped at an hour") << 503 << QByteArray("99999") << 20 << 1 << qint64(3600);
        QTest::newRow("500 is not asked") << 500 << QByteArray("120") << 20 << 1 << qint64(20);
        QTest::newRow("unreadable ask") << 503 << QByteArray("soon") << 20 << 2 << qint64(40);
        QTest::newRow("date in the past")
            << 503 << QByteArray("Wed, 21 Oct 2015 07:28:00 GMT") << 20 << 1 << qint64(20);
    }

    void retryWaits()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, retryAfter);
        QFETCH(int, interval);
        QFETCH(int, retry);
        QFETCH(qint64, seconds);
        QCOMPARE(RetryRule::retryWaitSeconds(code, retryAfter, interval, retry), seconds);
    }

    void retryAfterDateAhead()
    {
        const QDateTime ahead = QDateTime::currentDateTimeUtc().addSecs(90);
        const QByteArray text =
            QLocale::c().toString(ahead, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + " GMT";
        const qint64 seconds = RetryRule::retryAfterSeconds(text);
        QVERIFY2(seconds >= 85 && seconds <= 91, qPrintable(QString::number(seconds)));
    }

    // Retries against the storefront: the attempts stay what the retry limit gives, and each
    // wait is at least the one before doubled (interval 20 "seconds" of 1 ms).
    void retriesWaitLongerEachTime()
    {
        f->settings.setMaxRetryCounts(2);
        f->store.setRoute("/s", LoopbackStorefront::status(500));
        const quint64 task = addTask(f->store.url("/s?k=lamp"));
        QVERIFY(runUntilIdle());
        QCOMPARE(f->store.hitCount("/s"), 4);
        const QList<qint64> waits = gaps();
        QVERIFY2(waits[0] >= 20 && waits[1] >= 40 && waits[2] >= 80, qPrintable(QString::number(waits[2])));
        QCOMPARE(taskStatus(task), int(Status::DownloadFailed));
    }

    // 30 "seconds" asked (300 ms), more than the 200 ms the back-off would wait.
    void retryAfterIsWaited()
    {
        engine().setIntervalUnitMs(10);
        f->settings.setMaxRetryCounts(1);
        LoopbackStorefront::Response busy = LoopbackStorefront::status(503, "busy");
        busy.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("30")));
        f->store.setRoute("/s", {busy, LoopbackStorefront::page(page("search-lamp-3.html"))});
        const quint64 task = addTask(f->store.url("/s?k=lamp"));
        QVERIFY(runUntilIdle());
        QCOMPARE(f->store.hitCount("/s"), 2);
        // The first hit is stamped when the storefront reads it, a little after it was sent.
        QVERIFY2(gaps().first() >= 280, qPrintable(QString::number(gaps().first())));
        QCOMPARE(taskStatus(task), int(Status::Finished));
    }

    // A wall pauses the whole queue; the request that met it goes back to the front and is asked
    // again when the cool-down ends. A page that parses ends the row of walls.
    void wallPausesTheQueueAndRequeues()
    {
        engine().setWallCoolDownSeconds(40);
        QList<bool> pausedChanges;
        // What the queue looks like while it is paused, read the moment the pause begins: the
        // cool-down lasts 40 ms, shorter than a poll of the test's wait.
        struct AtPause
        {
            bool paused = false;
            quint64 front = 0;
            QStringList row;
            QDateTime resumesAt;
            QDateTime now;
            int otherHits = -1;
        } atPause;
        const quint64 task = addTask(f->store.url("/s?k=lamp"));
        const quint64 request = engine().requestQueue().last().request_id;
        connect(f->engine.get(), &Engine::queuePausedChanged, this, [&](bool paused) {
            pausedChanges << paused;
            if (!paused || atPause.paused)
                return;
            atPause.paused = engine().queuePaused();
            atPause.front = engine().requestQueue().isEmpty() ? 0 : engine().requestQueue().first().request_id;
            atPause.row = column(QStringLiteral("SELECT `status` || ':' || `progress` FROM `%1_requests` WHERE "
                                                "`request_id`=?;"),
                                 {QVariant::fromValue<qulonglong>(request)});
            atPause.resumesAt = engine().resumesAt();
            atPause.now = QDateTime::currentDateTime();
            atPause.otherHits = f->store.hitCount("/other");
        });
        f->store.setRoute("/s", {LoopbackStorefront::page(page("captcha.html")),
                                 LoopbackStorefront::page(page("search-lamp-3.html"))});
        f->store.setRoute("/other", LoopbackStorefront::page(page("search-lamp-3.html")));
        const quint64 other = addTask(f->store.url("/other?k=x"));
        engine().on_startRequest();
        QTRY_VERIFY_WITH_TIMEOUT(!pausedChanges.isEmpty(), 30000);
        QVERIFY(atPause.paused);
        QCOMPARE(atPause.front, request);
        // Pending and not downloaded: a start after a kill during the cool-down picks it up.
        QCOMPARE(atPause.row, QStringList{"0:0"});
        QVERIFY(atPause.resumesAt > atPause.now);
        QCOMPARE(f->wallsMet, QList<QDateTime>{atPause.resumesAt});
        QCOMPARE(atPause.otherHits, 0); // the whole queue waits

        QVERIFY(runUntilIdle());
        QCOMPARE(pausedChanges, (QList<bool>{true, false}));
        QCOMPARE(f->store.hitCount("/s"), 2);
        QCOMPARE(f->store.hits().at(1).path, QStringLiteral("/s"));
        QVERIFY(gaps().first() >= 40);
        QCOMPARE(taskStatus(task), int(Status::Finished));
        QCOMPARE(taskStatus(other), int(Status::Finished));
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM `%1_requests` WHERE `task_id`=?;"),
                        {QVariant::fromValue<qulonglong>(task)}),
                 QStringList{"1"});
        QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM `%1_search` WHERE `request_id`=?;"),
                        {QVariant::fromValue<qulonglong>(request)}),
                 QStringList{"2"});
        QVERIFY(!engine().queuePaused()); // the window clears its wall text when the pause ends
    }

    // Three walls in a row end the task Parse Failed with the log line; each cool-down is twice the
    // one before; the queue then goes on.
    void threeWallsEndTheTask()
    {
        engine().setWallCoolDownSeconds(30);
        f->store.setRoute("/s", LoopbackStorefront::page(page("captcha.html")));
        f->store.setRoute("/other", LoopbackStorefront::page(page("search-lamp-3.html")));
        const quint64 task = addTask(f->store.url("/s?k=lamp"));
        const quint64 other = addTask(f->store.url("/other?k=x"));
        QVERIFY(runUntilIdle());
        QCOMPARE(f->store.hitCount("/s"), 3);
        const QList<qint64> waits = gaps();
        QVERIFY2(waits[0] >= 30 && waits[1] >= 60, qPrintable(QStringLiteral("%1 %2").arg(waits[0]).arg(waits[1])));
        QCOMPARE(taskStatus(task), int(Status::ParseFailed));
        QCOMPARE(f->logger.buffer().count(QStringLiteral("the storefront asked for a captcha")), 3);
        QCOMPARE(column(QStringLiteral("SELECT `fail_reason` FROM `%1_requests` WHERE `task_id`=?;"),
                        {QVariant::fromValue<qulonglong>(task)}),
                 QStringList{QStringLiteral("the storefront asked for a captcha")});
        QCOMPARE(f->store.hitCount("/other"), 1);
        QCOMPARE(taskStatus(other), int(Status::Finished));
    }

    // A cool-down of two hours (in this unit, seconds) ends at once when resumed by hand.
    void pausedQueueResumesByHand()
    {
        engine().setWallCoolDownSeconds(7200);
        f->store.setRoute("/s", {LoopbackStorefront::page(page("captcha.html")),
                                 LoopbackStorefront::page(page("search-lamp-3.html"))});
        const quint64 task = addTask(f->store.url("/s?k=lamp"));
        engine().on_startRequest();
        QTRY_VERIFY_WITH_TIMEOUT(engine().queuePaused(), 30000);
        QTest::qWait(50);
        QCOMPARE(f->store.hitCount("/s"), 1);
        engine().resumeQueue();
        QVERIFY(!engine().queuePaused());
        QVERIFY(runUntilIdle());
        QCOMPARE(f->store.hitCount("/s"), 2);
        QCOMPARE(taskStatus(task), int(Status::Finished));
    }
};

// ---- saying why ----

void TestEngineBackOff::failureIsSaid_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<quint32>("entry");
    QTest::addColumn<QString>("reason");
    QTest::newRow("503 kept") << 503 << quint32(Entry::Search) << "HTTP 503";
    QTest::newRow("questions page gone") << 404 << quint32(Entry::Questions)
                                         << "the storefront no longer serves questions pages for this product";
}

// After the last attempt: the status code stays on the row, a warning line says why, the task's
// failure is signalled and the tasks and requests pages are listed again at once.
void TestEngineBackOff::failureIsSaid()
{
    QFETCH(int, code);
    QFETCH(quint32, entry);
    QFETCH(QString, reason);
    f->settings.setMaxRetryCounts(0);
    QList<int> failed;
    int refreshed = 0;
    connect(f->engine.get(), &Engine::taskFailed, this, [&](quint64, int status, const QString&) { failed << status; });
    // The events on which the window lists its tasks and requests pages again.
    connect(f->engine.get(), &Engine::taskEnded, this, [&] { ++refreshed; });
    connect(f->engine.get(), &Engine::taskFailed, this, [&] { ++refreshed; });
    f->store.setRoute("/gone", LoopbackStorefront::status(code));
    const quint64 task = addTask(f->store.url("/gone"), QStringLiteral("B0QUESTN01"), entry);
    const quint64 request = engine().requestQueue().last().request_id;
    QVERIFY(runUntilIdle());
    // Max Retry Count 0 gives two attempts; a page that does not exist is asked for once.
    QCOMPARE(f->store.hitCount("/gone"), code == 404 ? 1 : 2);
    QCOMPARE(column(QStringLiteral("SELECT `status_code` || ':' || `status` FROM `%1_requests` WHERE `request_id`=?;"),
                    {QVariant::fromValue<qulonglong>(request)}),
             QStringList{QStringLiteral("%1:-2").arg(code)});
    QCOMPARE(taskStatus(task), int(Status::DownloadFailed));
    QCOMPARE(failed, QList<int>{Status::DownloadFailed});
    QVERIFY(refreshed >= 1);
    QVERIFY2(f->logger.buffer().contains(
                 QStringLiteral("Download failed, RequestID:%1, StatusCode:%2").arg(request).arg(code)),
             qPrintable(f->logger.buffer()));
    QVERIFY(f->logger.buffer().contains(reason));
    // The request keeps why it failed: the code, or that the page does not exist.
    QCOMPARE(
        column(QStringLiteral("SELECT `fail_reason` FROM `%1_requests` WHERE `request_id`=?;"),
               {QVariant::fromValue<qulonglong>(request)}),
        QStringList{code == 404 ? QStringLiteral("the page does not exist") : QStringLiteral("HTTP %1").arg(code)});
}

// A page that parses to nothing is a warning and the task's failure is signalled.
void TestEngineBackOff::parseFailureIsAWarning()
{
    QList<int> failed;
    connect(f->engine.get(), &Engine::taskFailed, this, [&](quint64, int status, const QString&) { failed << status; });
    f->store.setRoute("/s", LoopbackStorefront::page("<html><body><p>nothing here</p></body></html>"));
    const quint64 task = addTask(f->store.url("/s?k=lamp"));
    QVERIFY(runUntilIdle());
    QCOMPARE(taskStatus(task), int(Status::ParseFailed));
    QCOMPARE(failed, QList<int>{Status::ParseFailed});
    QVERIFY2(f->logger.buffer().contains(QStringLiteral("Parse search page failed, TaskID:%1").arg(task)),
             qPrintable(f->logger.buffer()));
    for (const QString& line : f->logger.buffer().split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("Parse search page failed")))
            QVERIFY2(line.contains(QStringLiteral("[WARNING]")), qPrintable(line));
}

// The bestseller lists go through the web view; it sends the Accept-Language the downloader sends.
void TestEngineBackOff::pageLoaderAsksInTheDownloadersLanguage()
{
    engine().setLoaderSteps(1);
    engine().setLoaderStepMs(5);
    QVariantMap headers = f->settings.headers();
    headers.insert(QStringLiteral("Accept-Language"), QStringLiteral("de-DE,de;q=0.9"));
    f->settings.setHeaderMap(headers);
    f->store.setRoute("/gp/bestsellers/pc",
                      LoopbackStorefront::page("<html><body>list</body></html>", LoopbackStorefront::Encoding::None));
    f->store.setRoute("/s", LoopbackStorefront::page("<html><body>x</body></html>"));
    addTask(f->store.url("/gp/bestsellers/pc"), QString(), Entry::Bestseller);
    addTask(f->store.url("/s?k=x"));
    QVERIFY(runUntilIdle(20000));
    QCOMPARE(f->store.hitCount("/gp/bestsellers/pc"), 1);
    QCOMPARE(f->store.hitCount("/s"), 1);
    for (const LoopbackStorefront::Hit& hit : f->store.hits())
        QCOMPARE(hit.headers.value("accept-language"), QByteArray("de-DE,de;q=0.9"));
}

QTEST_MAIN(TestEngineBackOff)
#include "TestEngineBackOff.moc"

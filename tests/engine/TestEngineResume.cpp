#include "engine/Engine.h"
#include "engine/Ids.h"
#include "logging/Logger.h"
#include "records/Clock.h"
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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// What the engine picks up after the program stopped at a bad moment: pages downloaded but not
// parsed, the counts a task had reached, the interval since the last reply; and the request row
// that must exist before a request is downloaded.
class TestEngineResume : public QObject
{
    Q_OBJECT

    struct Fixture : EngineFixture
    {
        QList<QByteArray> parsedPages;
    };
    std::unique_ptr<Fixture> f;

    Engine& engine() { return *f->engine; }
    Database& db() { return f->db.database(); }

    void makeEngine()
    {
        f->makeEngine();
        engine().setIntervalUnitMs(0);
        engine().setSkipDelayMs(5);
        engine().setNoDataTimeoutMs(3000);
    }

    // A stand-in parse that keeps each page and ends its request Parsed.
    void connectParser()
    {
        engine().setPageParser([this](quint64, quint64 requestId, uint, const char* buffer) {
            f->parsedPages << QByteArray(buffer);
            db().updateRequestStatus(requestId, Status::Parsed);
            return ParseDispatcher::Result{};
        });
    }

    quint64 storeTask(const QString& startUrl, qint32 status)
    {
        AS_TASK t;
        t.task_id = nextId();
        t.site = QStringLiteral("US");
        t.input_str = QStringLiteral("mouse");
        t.start_url = startUrl;
        t.status = status;
        t.create_time = QDateTime::currentDateTime();
        return db().saveTask(t) ? t.task_id : 0;
    }

    quint64 storeRequest(quint64 task, const QString& url, qint32 status, quint32 progress,
                         quint32 entry = Entry::Search)
    {
        AS_REQUEST r;
        r.task_id = task;
        r.entry = entry;
        r.request_id = nextId();
        r.url = url;
        r.input_str = QStringLiteral("mouse");
        r.status = status;
        r.progress = progress;
        r.create_time = QDateTime::currentDateTime();
        return db().saveRequest(r) ? r.request_id : 0;
    }

    bool storeSearchRow(quint64 task, quint64 request, quint32 rank)
    {
        AS_SEARCH_ITEM item;
        item.task_id = task;
        item.request_id = request;
        item.keywords = QStringLiteral("mouse");
        item.rank = rank;
        item.asin = QStringLiteral("B0RANK%1").arg(rank, 4, 10, QLatin1Char('0'));
        item.title = QStringLiteral("item");
        item.create_time = QDateTime::currentDateTime();
        return db().saveItem(item);
    }

    int requestStatus(quint64 requestId) { return storedStatus(db(), "requests", "request_id", requestId); }

    bool runUntilIdle(int timeoutMs = 10000) { return runEngineUntilIdle(engine(), timeoutMs); }

private slots:
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        f = std::make_unique<Fixture>();
        QVERIFY(f->prepare());
        f->settings.setMaxRetryCounts(0);
        f->sites.setOrigin(QStringLiteral("US"), f->store.httpOrigin());
        makeEngine();
    }

    void cleanup() { f.reset(); }

    // A page left Downloaded or Parsing is parsed again from a whole cache file without a new
    // download; without its cache file it is downloaded again. Either way its task goes on.
    void interruptedPageResumes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cached");
        QTest::newRow("downloaded, cached") << int(Status::Downloaded) << true;
        QTest::newRow("parsing, cached") << int(Status::Parsing) << true;
        QTest::newRow("downloaded, no cache file") << int(Status::Downloaded) << false;
        QTest::newRow("parsing, empty cache file") << int(Status::Parsing) << false;
    }

    void interruptedPageResumes()
    {
        QFETCH(int, status);
        QFETCH(bool, cached);
        connectParser();
        f->store.setRoute("/s", LoopbackStorefront::page("<html><body>fresh page</body></html>"));
        const QString url = f->store.url("/s?k=mouse");
        const quint64 task = storeTask(url, status);
        const quint64 request = storeRequest(task, url, status, 100);
        QFile cache(engine().requestFilePath(url, QStringLiteral("mouse")));
        if (cached || status == Status::Parsing) {
            QVERIFY(cache.open(QIODevice::WriteOnly));
            if (cached)
                cache.write("<html><body>cached page</body></html>");
            cache.close();
        }

        engine().loadUnfinishedWork();
        QCOMPARE(engine().requestQueue().size(), 1);
        QCOMPARE(engine().requestQueue().first().request_id, request);
        QVERIFY(runUntilIdle());
        QCOMPARE(f->store.hitCount("/s"), cached ? 0 : 1);
        QCOMPARE(f->parsedPages.size(), 1);
        QVERIFY(f->parsedPages.first().contains(cached ? "cached page" : "fresh page"));
        QCOMPARE(requestStatus(request), int(Status::Parsed));
        QCOMPARE(engine().downloadedPageCount(task), 1u);
    }

    // A request that was downloading when the program ended is tried once more, counted as an
    // attempt; ended that way twice in a row, it is not resumed again (the user's Start is).
    void interruptedDownloadGetsOneMoreAttempt()
    {
        connectParser();
        f->store.setRoute("/s", LoopbackStorefront::page("<html><body>fresh page</body></html>"));
        const QString url = f->store.url("/s?k=mouse");
        const quint64 task = storeTask(url, Status::Downloading);
        const quint64 request = storeRequest(task, url, Status::Downloading, 30);
        engine().loadUnfinishedWork();
        QCOMPARE(engine().requestQueue().size(), 1);
        QCOMPARE(db().failReason(request).value, QStringLiteral("the program ended during its download"));
        // The program ends again during that download: the next start leaves it.
        makeEngine();
        connectParser();
        engine().loadUnfinishedWork();
        QVERIFY(engine().requestQueue().isEmpty());
        QCOMPARE(requestStatus(request), int(Status::DownloadFailed));
        QCOMPARE(storedStatus(db(), "tasks", "task_id", task), int(Status::DownloadFailed));
        QCOMPARE(db().failReason(request).value,
                 QStringLiteral("the download was interrupted twice; press Start to try it again"));
        QCOMPARE(f->store.hitCount("/s"), 0);
    }

    // Resumed once, the download that ends well keeps no reason.
    void resumedDownloadThatEndsWellKeepsNoReason()
    {
        connectParser();
        f->store.setRoute("/s", LoopbackStorefront::page("<html><body>fresh page</body></html>"));
        const QString url = f->store.url("/s?k=mouse");
        const quint64 task = storeTask(url, Status::Downloading);
        const quint64 request = storeRequest(task, url, Status::Downloading, 30);
        engine().loadUnfinishedWork();
        QVERIFY(runUntilIdle());
        QCOMPARE(f->store.hitCount("/s"), 1);
        QCOMPARE(requestStatus(request), int(Status::Parsed));
        QCOMPARE(db().failReason(request).value, QString());
    }

    // A task that goes on continues its counts from its rows: the pages completed in its current
    // run and the highest rank it gave; a task started again begins at 0.
    void resumedTaskContinuesItsCounts()
    {
        const QString start = f->store.url("/s?k=mouse&ref=nb_sb_noss");
        const quint64 task = storeTask(start, Status::Downloading);
        // An earlier run of the task (before it was started again) is not counted.
        const quint64 oldRun = storeRequest(task, start, Status::Finished, 100);
        QVERIFY(storeSearchRow(task, oldRun, 1));
        const quint64 first = storeRequest(task, start, Status::Parsed, 100);
        const quint64 second = storeRequest(task, f->store.url("/s?k=mouse&page=2"), Status::Parsed, 100);
        for (quint32 rank = 1; rank <= 6; ++rank)
            QVERIFY(storeSearchRow(task, rank <= 3 ? first : second, rank));
        storeRequest(task, f->store.url("/s?k=mouse&page=3"), Status::Downloading, 0);

        engine().loadUnfinishedWork();
        QCOMPARE(engine().requestQueue().size(), 1);
        QCOMPARE(engine().downloadedPageCount(task), 2u);
        QCOMPARE(engine().savedItemCount(task), 6u);

        engine().stopTask(task, Status::Canceled);
        QVERIFY(engine().startTask(task));
        QCOMPARE(engine().downloadedPageCount(task), 0u);
        QCOMPARE(engine().savedItemCount(task), 0u);
    }

    // An images task whose product page was read before the program ended resumes with its
    // images still queued, and ends only once the last of them has been downloaded.
    void resumedImagesTaskWaitsForEveryImage()
    {
        // The folder the product page's read made is gone (the task's input names no product: it
        // was an earlier day's): made again, not a request left Downloading.
        const QStringList paths{"/images/I/one.jpg", "/images/I/two.jpg", "/images/I/three.jpg"};
        for (const QString& path : paths)
            f->store.setRoute(path, LoopbackStorefront::image("image bytes of " + path.toUtf8()));
        const quint64 task = storeTask(f->store.url("/dp/B0IMAGES01"), Status::Parsed);
        QVERIFY(storeRequest(task, f->store.url("/dp/B0IMAGES01"), Status::Parsed, 100, Entry::Images));
        for (const QString& path : paths)
            QVERIFY(storeRequest(task, f->store.url(path), Status::Pending, 0, Entry::Images));
        int imagesWhenFinished = -1;
        connect(f->engine.get(), &Engine::taskStatusChanged, this, [&](quint64 id, qint32, qint32 to) {
            if (id == task && to == Status::Finished && imagesWhenFinished < 0)
                imagesWhenFinished = f->store.hitCount("/images/I/one.jpg") + f->store.hitCount("/images/I/two.jpg") +
                                     f->store.hitCount("/images/I/three.jpg");
        });
        engine().loadUnfinishedWork();
        QCOMPARE(engine().requestQueue().size(), 3);
        QVERIFY(runUntilIdle());
        QCOMPARE(imagesWhenFinished, 3);
        QCOMPARE(storedStatus(db(), "tasks", "task_id", task), int(Status::Finished));
        QVERIFY2(f->notifier.texts().isEmpty(), qPrintable(f->notifier.texts().join('\n')));
        QVERIFY(QFile::exists(f->settings.imagesPath() + "/" + Clock::today().toString("yyyy-MM-dd") + "/three.jpg"));
    }

    // A request the database could not store is not queued, so it is never downloaded.
    void requestWithoutRowIsNotQueued()
    {
        QVERIFY(db().exec(QStringLiteral("DROP TABLE `%1_requests`;"), {}));
        QVERIFY(!engine().createRequest(f->store.url("/s?k=x"), 42, Entry::Search, QStringLiteral("x")));
        QVERIFY(engine().requestQueue().isEmpty());
        // The database says so, once; the queue adds no box of its own.
        QCOMPARE(f->db.warnings(), QStringList{QStringLiteral("Save request failed!")});
        QVERIFY(f->notifier.texts().isEmpty());
        QVERIFY(runUntilIdle());
        QVERIFY(f->store.hits().isEmpty());
    }

    // The time of the last reply is kept with the cache: an engine started afterwards waits the
    // rest of the interval before its first request.
    void intervalHoldsAcrossRestart()
    {
        connectParser();
        QCOMPARE(f->settings.setRequestsInterval(20), int(Settings::Accepted));
        engine().setIntervalUnitMs(20); // 400 ms
        f->store.setRoute("/s", LoopbackStorefront::page("<html><body>p</body></html>"));
        const quint64 task = storeTask(f->store.url("/s?k=a"), Status::Pending);
        QVERIFY(engine().createRequest(f->store.url("/s?k=a"), task, Entry::Search, QStringLiteral("a")));
        engine().setIntervalUnitMs(0); // the pause after the page is not what this test is about
        QVERIFY(runUntilIdle());
        QCOMPARE(f->store.hits().size(), 1);
        const qint64 firstHit = f->store.hits().first().msecsSinceEpoch;

        makeEngine();
        connectParser();
        engine().setIntervalUnitMs(20);
        QVERIFY(engine().createRequest(f->store.url("/s?k=b"), task, Entry::Search, QStringLiteral("b")));
        QVERIFY(runUntilIdle());
        QCOMPARE(f->store.hits().size(), 2);
        QVERIFY2(f->store.hits().at(1).msecsSinceEpoch - firstHit >= 400,
                 "the restarted engine waited for the interval since the last reply");
    }
};

QTEST_MAIN(TestEngineResume)
#include "TestEngineResume.moc"

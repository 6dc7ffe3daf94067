#include "engine/Downloader.h"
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

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QSemaphore>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Encoding = LoopbackStorefront::Encoding;

// The real engine against the loopback storefront: queue, downloader, page loader, completion,
// cache and image files, rows, statuses, retries, counts, stopping and resumption. Waits are
// shrunk through the engine's seams; nothing leaves 127.0.0.1.
class TestEngine : public QObject
{
    Q_OBJECT

    struct Fixture : EngineFixture
    {
        QList<QByteArray> parsedPages;
        bool parserMarksParsed = false;
        int tasksAndRequestsChanged = 0;
    };
    // Made by init and released by cleanup, so the engine, its database and the server start
    // afresh for each test and each data row.
    std::unique_ptr<Fixture> f;

    Engine& engine() { return *f->engine; }
    Database& db() { return f->db.database(); }

    // A stored task of `entry` whose first request is queued.
    quint64 addTask(const QString& url, quint32 entry = Entry::Search, const QString& input = QStringLiteral("mouse"))
    {
        return f->addTask(url, entry, input);
    }

    // Takes the newest queue entry, so it must be called right after queueing: the queue may not
    // be empty, and running the engine takes requests out of it.
    quint64 lastQueuedId() const { return f->engine->requestQueue().last().request_id; }

    // Reads the row by column position, so it relies on the column order of the requests table and
    // has to follow any change to it. A missing row gives status 99, so that it does not pass for
    // a request in its default state.
    AS_REQUEST requestRow(quint64 requestId)
    {
        AS_REQUEST r;
        const auto rows = db().select(QStringLiteral("SELECT * FROM `%1_requests` WHERE `request_id`=?;"),
                                      {QVariant::fromValue<qulonglong>(requestId)});
        // The first condition covers a query that failed, the second one that found nothing.
        if (rows && !rows->isEmpty()) {
            const QSqlRecord& q = rows->first();
            r.task_id = q.value(1).toULongLong();
            r.request_id = q.value(2).toULongLong();
            r.url = q.value(5).toString();
            r.progress = q.value(6).toUInt();
            r.status_code = q.value(7).toUInt();
            r.size = q.value(8).toUInt();
            r.retry_count = q.value(11).toInt();
            r.status = q.value(12).toInt();
        } else {
            r.status = 99;
        }
        return r;
    }

    int taskStatus(quint64 taskId) { return storedStatus(db(), "tasks", "task_id", taskId); }

    QVariantList imageRow(quint64 requestId)
    {
        QVariantList row;
        const auto rows = db().select(
            QStringLiteral("SELECT `size`, `status`, `path`, `filename` FROM `%1_images` WHERE `request_id`=?;"),
            {QVariant::fromValue<qulonglong>(requestId)});
        if (rows && !rows->isEmpty()) {
            const QSqlRecord& q = rows->first();
            row << q.value(0).toLongLong() << q.value(1).toInt() << q.value(2).toString() << q.value(3).toString();
        }
        return row;
    }

    bool runUntilIdle(int timeoutMs = 10000) { return runEngineUntilIdle(engine(), timeoutMs); }

    // A stand-in parser: keeps each page and, when asked, ends the request Parsed.
    void connectParser()
    {
        engine().setPageParser([this](quint64, quint64 requestId, uint, const char* buffer) {
            f->parsedPages << QByteArray(buffer);
            ParseDispatcher::Result result;
            if (f->parserMarksParsed)
                db().updateRequestStatus(requestId, Status::Parsed);
            return result;
        });
    }

    static QByteArray html(const char* marker)
    {
        // The marker tells the pages of one test apart. The 3000 numbered items bring the body to
        // about 83,000 bytes, so it is more than a single small read.
        QByteArray page = "<html><body><h1>" + QByteArray(marker) + "</h1>";
        for (int i = 0; i < 3000; ++i)
            page += "<div class=\"item\">" + QByteArray::number(i) + "</div>";
        return page + "</body></html>";
    }

private slots:
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        f = std::make_unique<Fixture>();
        QVERIFY(f->prepare());
        f->settings.setMaxRetryCounts(1);
        f->settings.setUserAgentList({QStringLiteral("AgentOne/1.0"), QStringLiteral("AgentTwo/2.0")});
        f->sites.setOrigin(QStringLiteral("US"), f->store.httpOrigin());
        f->makeEngine();
        engine().addCaCertificates(LoopbackStorefront::caCertificates());
        engine().setIntervalUnitMs(0);
        engine().setSkipDelayMs(5);
        engine().setLoaderStepMs(5);
        engine().setLoaderSteps(3);
        engine().setNoDataTimeoutMs(3000);
        // No parser until a test connects one: a page is then left as downloaded.
        engine().setPageParser([](quint64, quint64, uint, const char*) { return ParseDispatcher::Result{}; });
        // The events on which the window lists its tasks and requests pages again.
        connect(f->engine.get(), &Engine::taskEnded, this, [this] { ++f->tasksAndRequestsChanged; });
        connect(f->engine.get(), &Engine::taskFailed, this, [this] { ++f->tasksAndRequestsChanged; });
    }

    void cleanup() { f.reset(); }

    void searchPageDownloadedDecodedCachedCounted_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("secure");
        QTest::newRow("gzip") << int(Encoding::Gzip) << false;
        QTest::newRow("gzip over https") << int(Encoding::Gzip) << true;
        QTest::newRow("deflate") << int(Encoding::Deflate) << false;
        QTest::newRow("raw deflate") << int(Encoding::RawDeflate) << false;
        QTest::newRow("br") << int(Encoding::Brotli) << false;
        QTest::newRow("no encoding") << int(Encoding::None) << false;
    }

    void searchPageDownloadedDecodedCachedCounted()
    {
        QFETCH(int, encoding);
        QFETCH(bool, secure);
        connectParser();
        f->parserMarksParsed = true;
        const QByteArray page = html("search results");
        f->store.setRoute("/s", LoopbackStorefront::page(page, Encoding(encoding)));
        const QString origin = secure ? f->store.httpsOrigin() : f->store.httpOrigin();
        // The blank is meant to be there: the stored URL and the cache file's name are made from
        // the text as it stands, while the request line carries %20.
        const QString url = origin + QStringLiteral("/s?k=wireless mouse&ref=nb_sb_noss");
        const quint64 task = addTask(url);
        QVERIFY(task);
        const quint64 request = lastQueuedId();
        QVERIFY(runUntilIdle());

        QCOMPARE(f->parsedPages.size(), 1);
        QVERIFY(f->parsedPages[0] == page);
        // The cache file has to hold the decoded page, the same bytes the parser received,
        // whichever coding was used on the way.
        QFile cache(engine().requestFilePath(url, QStringLiteral("mouse")));
        QVERIFY(cache.open(QIODevice::ReadOnly));
        QVERIFY(cache.readAll() == page);

        const AS_REQUEST row = requestRow(request);
        QCOMPARE(row.progress, 100u);
        QCOMPARE(row.status_code, 200u);
        QCOMPARE(row.status, qint32(Status::Parsed));
        // The size in the row counts the bytes received, so it is compared with the encoded body
        // and not with the page.
        QCOMPARE(row.size, quint32(LoopbackStorefront::encode(page, Encoding(encoding)).size()));
        QCOMPARE(taskStatus(task), int(Status::Downloaded));
        QCOMPARE(engine().downloadedPageCount(task), 1u);
        QCOMPARE(engine().downloadedRequestCount(), quint64(1));

        QCOMPARE(f->store.hits().size(), 1);
        const LoopbackStorefront::Hit& hit = f->store.hits()[0];
        QCOMPARE(hit.target, QStringLiteral("/s?k=wireless%20mouse&ref=nb_sb_noss"));
        // Either of the two agents from init may be chosen, so the test asks only whether the one
        // sent is in the list.
        QVERIFY(f->settings.userAgentList().contains(QString::fromUtf8(hit.headers.value("user-agent"))));
        // The server's record is looked up by lower-case names, the setting by the usual spelling,
        // hence toLower on one side only.
        for (const char* name : {"Accept", "Accept-Encoding", "Accept-Language"})
            QCOMPARE(hit.headers.value(QByteArray(name).toLower()),
                     f->settings.headers().value(QLatin1String(name)).toString().toUtf8());
        QVERIFY(f->logger.buffer().contains(
            QStringLiteral("Request completed, RequestID:%1, StatusCode:200").arg(request)));
    }

    void unparsedPageEndsParseFailed()
    {
        // Only the parser from init is connected, and its default result reports nothing parsed.
        // The download itself is complete, so progress is 100 while request and task end
        // ParseFailed.
        f->store.setRoute("/s", LoopbackStorefront::page(html("x")));
        const quint64 task = addTask(f->store.url("/s?k=x"));
        const quint64 request = lastQueuedId();
        QVERIFY(runUntilIdle());
        QCOMPARE(requestRow(request).status, qint32(Status::ParseFailed));
        QCOMPARE(requestRow(request).progress, 100u);
        QCOMPARE(taskStatus(task), int(Status::ParseFailed));
    }

    void retriesEndDownloadFailed_data()
    {
        QTest::addColumn<int>("maxRetries");
        QTest::newRow("0: two attempts") << 0;
        QTest::newRow("3: five attempts") << 3;
    }

    void retriesEndDownloadFailed()
    {
        QFETCH(int, maxRetries);
        f->settings.setMaxRetryCounts(maxRetries);
        f->store.setRoute("/s", LoopbackStorefront::status(503));
        const quint64 task = addTask(f->store.url("/s?k=x"));
        const quint64 request = lastQueuedId();
        QVERIFY(runUntilIdle());
        // With a limit of n there are n + 2 attempts and n + 1 counted retries. For n = 3 the
        // server sees 5 requests, retry_count is 4 and the log has 4 failure lines; for n = 0 it
        // is 2, 1 and 1.
        QCOMPARE(f->store.hitCount("/s"), maxRetries + 2);
        const AS_REQUEST row = requestRow(request);
        QCOMPARE(row.status, qint32(Status::DownloadFailed));
        QCOMPARE(row.retry_count, maxRetries + 1);
        QCOMPARE(taskStatus(task), int(Status::DownloadFailed));
        QCOMPARE(f->logger.buffer().count(QStringLiteral("Request failed, RequestID:%1, Retry Count:").arg(request)),
                 maxRetries + 1);
    }

    void serviceUnavailableThenSuccess()
    {
        connectParser();
        // The two answers are given in turn, so the first attempt fails with 503 and the repeat
        // receives the page.
        f->store.setRoute("/s", {LoopbackStorefront::status(503), LoopbackStorefront::page(html("second"))});
        addTask(f->store.url("/s?k=x"));
        const quint64 request = lastQueuedId();
        QVERIFY(runUntilIdle());
        QCOMPARE(f->store.hitCount("/s"), 2);
        QCOMPARE(f->parsedPages.size(), 1);
        QVERIFY(f->parsedPages[0].contains("second"));
        // The row shows the status of the last attempt, while the retry count keeps the trace of
        // the failed one.
        QCOMPARE(requestRow(request).status_code, 200u);
        QCOMPARE(requestRow(request).retry_count, 1);
    }

    // A connection that never answers is a network error after the no-data limit.
    void hangTimesOutAndRetries()
    {
        engine().setNoDataTimeoutMs(150);
        connectParser();
        f->store.setRoute("/s", {LoopbackStorefront::hang(), LoopbackStorefront::page(html("after hang"))});
        addTask(f->store.url("/s?k=x"));
        const quint64 request = lastQueuedId();
        QElapsedTimer t;
        t.start();
        QVERIFY(runUntilIdle());
        // A shorter run would mean that the silent connection had been ended by something other
        // than the time limit.
        QVERIFY(t.elapsed() >= 150);
        QCOMPARE(f->store.hitCount("/s"), 2);
        QCOMPARE(f->parsedPages.size(), 1);
        QCOMPARE(requestRow(request).retry_count, 1);
    }

    void redirectIsNotFollowed()
    {
        f->store.setRoute("/old", LoopbackStorefront::redirect("/new"));
        f->store.setRoute("/new", LoopbackStorefront::page(html("new")));
        const quint64 task = addTask(f->store.url("/old"));
        const quint64 request = lastQueuedId();
        QVERIFY(runUntilIdle());
        QCOMPARE(f->store.hitCount("/new"), 0);
        QCOMPARE(f->store.hitCount("/old"), 1); // another try would be sent the same way
        QCOMPARE(requestRow(request).status_code, 302u);
        // The reason says where the page went, not "no results on this page".
        QCOMPARE(db().failReason(request).value,
                 QStringLiteral("the storefront sent the page elsewhere (HTTP 302): %1").arg(f->store.url("/new")));
        QCOMPARE(requestRow(request).status, qint32(Status::DownloadFailed));
        QCOMPARE(taskStatus(task), int(Status::DownloadFailed));
    }

    void requestsToOtherHostsAreRefused()
    {
        // The refusal is handled as a failed download, so the smallest limit keeps the repeats
        // few.
        f->settings.setMaxRetryCounts(0);
        const quint64 task = addTask(QStringLiteral("http://storefront.example/s?k=x"));
        QVERIFY(runUntilIdle());
        QCOMPARE(taskStatus(task), int(Status::DownloadFailed));
        QVERIFY(f->store.hits().isEmpty());
    }

    void stoppedQueuedRequestIsSkipped()
    {
        f->store.setRoute("/s", LoopbackStorefront::page(html("a")));
        const quint64 first = addTask(f->store.url("/s?k=first"));
        const quint64 firstRequest = lastQueuedId();
        addTask(f->store.url("/s?k=second"));
        // The request is still waiting, so stopping it takes it out of the queue and stores the
        // given status; nothing is sent for it.
        QVERIFY(engine().stopRequest(firstRequest, Status::Canceled));
        QVERIFY(!engine().isQueued(firstRequest));
        QVERIFY(runUntilIdle());
        QCOMPARE(f->store.hits().size(), 1);
        QCOMPARE(f->store.hits()[0].target, QStringLiteral("/s?k=second"));
        QCOMPARE(requestRow(firstRequest).status, qint32(Status::Canceled));
        // A further stop, this time with Pending as the status, is refused.
        QVERIFY(!engine().stopRequest(firstRequest, Status::Pending));
        Q_UNUSED(first);
    }

    // Stopping the task of the running download aborts it: no retry, no failure, no parse, no
    // cache file; the chain goes on with the next task.
    void stopCurrentDownload()
    {
        connectParser();
        f->store.setRoute("/hang", LoopbackStorefront::hang());
        f->store.setRoute("/s", LoopbackStorefront::page(html("next task")));
        const QString hangUrl = f->store.url("/hang?k=1");
        const quint64 stopped = addTask(hangUrl);
        const quint64 stoppedRequest = lastQueuedId();
        const quint64 next = addTask(f->store.url("/s?k=2"));
        // Started by hand because the test has to act in the middle of the download, which
        // runUntilIdle would not return from in time.
        engine().on_startRequest();
        // The server must have the request before anything is stopped; earlier there would be no
        // running download to abort.
        QTRY_COMPARE(f->store.hitCount("/hang"), 1);
        QVERIFY(engine().startTask(stopped)); // a second copy of the task waits in the queue
        QVERIFY(engine().stopTask(stopped, Status::Canceled));
        QVERIFY(!engine().hasQueuedRequestOfTask(stopped));
        QVERIFY(runUntilIdle());
        // Still one hit: neither a retry of the aborted download nor the queued second copy was
        // sent.
        QCOMPARE(f->store.hitCount("/hang"), 1);
        QCOMPARE(requestRow(stoppedRequest).status, qint32(Status::Canceled));
        QCOMPARE(taskStatus(stopped), int(Status::Canceled));
        QVERIFY(!QFile::exists(engine().requestFilePath(hangUrl, QStringLiteral("mouse"))));
        QCOMPARE(f->parsedPages.size(), 1);
        QVERIFY(f->parsedPages[0].contains("next task"));
        QCOMPARE(taskStatus(next), int(Status::ParseFailed));
        QVERIFY(!engine().stopTask(stopped, Status::Finished));
    }

    // Interval of 20 "seconds" of 20 ms: starts are at least 400 ms apart, and the pause after the
    // last page (queue empty) is half of it.
    void intervalRespectedAndHalved()
    {
        engine().setIntervalUnitMs(20);
        // The setter can refuse a value, and the times expected below hold only if 20 was taken.
        QCOMPARE(f->settings.setRequestsInterval(20), Settings::Accepted);
        QList<qint64> parsedAt;
        QList<qint64> pauses;
        // Notes when each download finished; the arrival of the following request is measured from
        // there.
        connect(f->engine.get(), &Engine::sigDownloadFinished, this,
                [&parsedAt] { parsedAt << QDateTime::currentMSecsSinceEpoch(); });
        connect(f->engine.get(), &Engine::pausing, this, [&pauses](qint64 ms) { pauses << ms; });
        f->store.setRoute("/s", LoopbackStorefront::page(html("p")));
        for (int i = 0; i < 3; ++i)
            addTask(f->store.url("/s?k=" + QString::number(i)));
        QVERIFY(runUntilIdle());
        const qint64 stoppedAt = QDateTime::currentMSecsSinceEpoch();
        const QList<LoopbackStorefront::Hit>& hits = f->store.hits();
        QCOMPARE(hits.size(), 3);
        // The pauses the chain chose: the full interval while requests wait, half after the last.
        QCOMPARE(pauses, (QList<qint64>{400, 400, 200}));
        // And kept: a busy machine can only make them longer, never shorter.
        for (int i = 1; i < 3; ++i)
            QVERIFY2(hits[i].msecsSinceEpoch - parsedAt[i - 1] >= 400, "a full interval between requests");
        QVERIFY2(stoppedAt - parsedAt[2] >= 200, "half an interval at the end");
    }

    void resumptionQueueOrder()
    {
        // Writes straight to the database, without the engine, to leave rows as an earlier run
        // would have left them.
        auto storeTask = [this](qint32 status) {
            AS_TASK t;
            t.task_id = nextId();
            t.site = QStringLiteral("US");
            t.input_str = QStringLiteral("mouse");
            t.start_url = f->store.url("/s?k=mouse");
            t.status = status;
            t.create_time = QDateTime::currentDateTime();
            db().saveTask(t);
            return t.task_id;
        };
        auto storeRequest = [this](quint64 task, qint32 status, quint32 progress) {
            AS_REQUEST r;
            r.task_id = task;
            r.request_id = nextId();
            r.url = f->store.url("/s?k=page");
            r.status = status;
            r.progress = progress;
            r.create_time = QDateTime::currentDateTime();
            db().saveRequest(r);
            return r.request_id;
        };
        // The order of these calls fixes the ids, and the checks below compare them: a row stored
        // later has a larger id.
        const quint64 pending = storeTask(Status::Pending);
        const quint64 oldRequest = storeRequest(pending, Status::Pending, 0);
        const quint64 finished = storeTask(Status::Finished);
        const quint64 downloading = storeRequest(finished, Status::Downloading, 0);
        storeRequest(finished, Status::Downloading, 100); // completed: not resumed
        storeRequest(finished, Status::Downloaded, 0);    // past downloading: not resumed
        storeRequest(finished, Status::Canceled, 0);
        const quint64 failedTask = storeTask(Status::DownloadFailed);

        engine().loadUnfinishedWork();
        const QList<AS_REQUEST>& queue = engine().requestQueue();
        // Three entries come back: a new request for the pending task, that task's old request,
        // and the request that was Downloading with progress below 100. The task that had already
        // failed adds none.
        QCOMPARE(queue.size(), 3);
        QCOMPARE(queue[0].task_id, pending);
        // The larger id, together with the task's own start URL checked next, shows that this
        // entry was made while loading and is not one of the stored requests.
        QVERIFY(queue[0].request_id > downloading);
        QCOMPARE(queue[0].url, f->store.url("/s?k=mouse"));
        QCOMPARE(queue[1].request_id, oldRequest);
        QCOMPARE(queue[2].request_id, downloading);
        QCOMPARE(queue[2].status, qint32(Status::Downloading));
        QCOMPARE(taskStatus(pending), int(Status::Pending));
        QCOMPARE(taskStatus(failedTask), int(Status::DownloadFailed));
        // Loading fills the queue but does not start it; that remains a separate call.
        QVERIFY(!engine().queueRunning());
    }

    void startTaskWithoutRowDoesNothing()
    {
        // A task id without a row is not treated as a failure: the call returns true and queues
        // nothing.
        QVERIFY(engine().startTask(12345));
        QVERIFY(engine().requestQueue().isEmpty());
    }

    void invalidArgumentsAreRefused()
    {
        // The three calls each break one rule: an empty URL, task id 0, and an entry number, 7,
        // that is not accepted. Each ends in one notice, which gives the count of 3 below.
        QVERIFY(!engine().createRequest(QString(), 1, Entry::Search, QString()));
        QVERIFY(!engine().createRequest(QStringLiteral("http://127.0.0.1/x"), 0, Entry::Search, QString()));
        QVERIFY(!engine().createRequest(QStringLiteral("http://127.0.0.1/x"), 1, 7, QString()));
        QCOMPARE(f->notifier.texts().count(QStringLiteral("Create request failed!")), 3);
        QVERIFY(engine().requestQueue().isEmpty());
    }

    // An invalid URL ends its request Download Failed and the next request still runs.
    void invalidUrlFailsAndChainGoesOn()
    {
        f->store.setRoute("/s", LoopbackStorefront::page(html("after invalid")));
        // The bracket that opens the IPv6 host is never closed, so QUrl cannot parse this address
        // and no request can be sent for it.
        const quint64 bad = addTask(QStringLiteral("http://[::1/s?k=x"));
        const quint64 badRequest = lastQueuedId();
        const quint64 good = addTask(f->store.url("/s?k=ok"));
        QVERIFY(runUntilIdle());
        QCOMPARE(requestRow(badRequest).status, qint32(Status::DownloadFailed));
        QCOMPARE(taskStatus(bad), int(Status::DownloadFailed));
        QCOMPARE(f->store.hitCount("/s"), 1);
        QCOMPARE(taskStatus(good), int(Status::ParseFailed));
    }

    void imageTaskWithThreeImagesFinishes()
    {
        const QString asin = QStringLiteral("B000TEST01");
        const quint64 task = addTask(f->store.url("/dp/" + asin), Entry::Images, asin);
        // Must come before the images are queued, as the task's page request is the last entry
        // only until then.
        engine().stopRequest(lastQueuedId(), Status::Deleted); // only the images are wanted here
        QList<quint64> requests;
        QList<QByteArray> bytes;
        for (int i = 0; i < 3; ++i) {
            const QString path = QStringLiteral("/images/I/pic%1.jpg").arg(i);
            // The images differ in length (2000, 3000 and 4000 bytes) and in content (a, b, c), so
            // files stored under each other's names would be noticed.
            bytes << QByteArray(2000 + i * 1000, char('a' + i));
            f->store.setRoute(path, LoopbackStorefront::image(bytes.last()));
            QVERIFY(engine().createRequest(f->store.url(path, true), task, Entry::Images, asin));
            requests << lastQueuedId();
        }
        // Tells the engine how many images the task waits for. The count goes from 3 to 0 as they
        // are stored, and the task can then end Finished.
        engine().setPendingImageCount(task, 3);
        QVERIFY(runUntilIdle());

        for (int i = 0; i < 3; ++i) {
            QCOMPARE(requestRow(requests[i]).status, qint32(Status::Finished));
            const QVariantList image = imageRow(requests[i]);
            QCOMPARE(image.size(), 4);
            QCOMPARE(image[0].toLongLong(), qint64(bytes[i].size()));
            QCOMPARE(image[1].toInt(), 1);
            // The ten-character input serves as the folder name, so all three images lie together
            // under the images path.
            QCOMPARE(image[2].toString(), f->settings.imagesPath() + "/" + asin);
            QFile file(image[2].toString() + "/" + image[3].toString());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == bytes[i]);
        }
        QCOMPARE(taskStatus(task), int(Status::Finished));
        QCOMPARE(engine().pendingImageCount(task), 0);
        // The signal belongs to the completion of the task, so three images still give one signal.
        QCOMPARE(f->tasksAndRequestsChanged, 1);
    }

    void failedImageIsMarkedAndRemoved()
    {
        f->settings.setMaxRetryCounts(0);
        const QString asin = QStringLiteral("B000TEST02");
        const quint64 task = addTask(f->store.url("/dp/" + asin), Entry::Images, asin);
        engine().stopRequest(lastQueuedId(), Status::Deleted);
        // The error answer carries 500 bytes, so there is content that could be left on disk as if
        // it were an image.
        f->store.setRoute("/images/I/bad.jpg", LoopbackStorefront::status(503, QByteArray(500, 'e')));
        QVERIFY(engine().createRequest(f->store.url("/images/I/bad.jpg", true), task, Entry::Images, asin));
        const quint64 request = lastQueuedId();
        engine().setPendingImageCount(task, 1);
        QVERIFY(runUntilIdle());
        QCOMPARE(requestRow(request).status, qint32(Status::DownloadFailed));
        const QVariantList image = imageRow(request);
        // Read through value(), so a missing row gives a failed comparison and not an access
        // outside the list.
        QCOMPARE(image.value(1).toInt(), int(Status::DownloadFailed));
        QVERIFY(!QFile::exists(image.value(2).toString() + "/" + image.value(3).toString()));
        QCOMPARE(taskStatus(task), int(Status::DownloadFailed));
        // A failed image is not counted off: the count stays at 1 and the task ends
        // DownloadFailed, not Finished.
        QCOMPARE(engine().pendingImageCount(task), 1);
    }

    void requestFilePath_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("relative");
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QTest::newRow("asin folder") << "https://m.example/images/I/abc.png"
                                     << "B0ABCDEFGH"
                                     << "B0ABCDEFGH/abc.png";
        QTest::newRow("dp wins over ten characters") << "https://m.example/I/a.jpg"
                                                     << "x/dp/Y/zzz"
                                                     << "Y/a.jpg";
        QTest::newRow("dp url folder") << "https://m.example/I/a.jpg"
                                       << "https://www.example/Some/dp/B0XYZ12345/ref=sr"
                                       << "B0XYZ12345/a.jpg";
        QTest::newRow("otherwise today") << "https://m.example/I/a.gif"
                                         << "wireless mouse" << today + "/a.gif";
        QTest::newRow("dot-dot asin") << "https://m.example/I/a.jpg"
                                      << "../../etc/"
                                      << "____etc_/a.jpg";
        QTest::newRow("backslash asin") << "https://m.example/I/a.jpg"
                                        << "..\\..\\win1"
                                        << "____win1/a.jpg";
        QTest::newRow("empty dp folder") << "https://m.example/I/a.jpg"
                                         << "h/dp//x" << today + "/a.jpg";
        QTest::newRow("dp folder with dots") << "https://m.example/I/a.jpg"
                                             << "h/dp/../"
                                             << "_/a.jpg";
        QTest::newRow("file name with backslashes") << "https://m.example/I/..\\..\\x.jpg"
                                                    << "B0ABCDEFGH"
                                                    << "B0ABCDEFGH/____x.jpg";
        QTest::newRow("leading dots") << "https://m.example/I/...hidden.jpg"
                                      << "B0ABCDEFGH"
                                      << "B0ABCDEFGH/_.hidden.jpg";
        QTest::newRow("nul in name") << QStringLiteral("https://m.example/I/a") + QChar(0) + "b.jpg"
                                     << "B0ABCDEFGH"
                                     << "B0ABCDEFGH/a_b.jpg";
        // Longer than a file name may be: its start, a digest of the whole name and its extension.
        const QString longName = QString(300, QLatin1Char('n')) + ".jpg";
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(longName.toUtf8(), QCryptographicHash::Md5).toHex());
        QTest::newRow("name too long") << "https://m.example/I/" + longName << "B0ABCDEFGH"
                                       << "B0ABCDEFGH/" + QString(255 - 4 - 32 - 1, QLatin1Char('n')) + "-" + digest +
                                              ".jpg";
    }

    void requestFilePath()
    {
        QFETCH(QString, url);
        QFETCH(QString, input);
        QFETCH(QString, relative);
        QCOMPARE(engine().requestFilePath(url, input), f->settings.imagesPath() + "/" + relative);
    }

    void pageFilePathIsCacheDigest()
    {
        const QString url = QStringLiteral("https://www.example/s?k=mouse");
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex());
        QCOMPARE(engine().requestFilePath(url, QString()), f->dir.path() + "/cache/" + digest);
        // For a page the input plays no part and only the URL is hashed, so two tasks with the
        // same URL share one cache file.
        QCOMPARE(engine().requestFilePath(url, QStringLiteral("other")), engine().requestFilePath(url, QString()));
    }

    // With no agents configured the network stack's own agent is sent, and nothing divides by zero.
    void emptyAgentListUsesDefaultAgent()
    {
        f->settings.setUserAgentList({});
        f->store.setRoute("/s", LoopbackStorefront::page(html("x")));
        addTask(f->store.url("/s?k=x"));
        QVERIFY(runUntilIdle());
        QCOMPARE(f->store.hits().size(), 1);
        QVERIFY(!f->store.hits()[0].headers.value("user-agent").isEmpty());
    }

    // A cache file that cannot be opened: warned, the request stays Downloading (resumed at the
    // next start) and the queue goes on.
    void unopenableCacheFileSkipsRequest()
    {
        // The parent folder does not exist, so no file can be opened in there.
        engine().setCacheFolder(f->dir.path() + QStringLiteral("/missing/cache"));
        f->store.setRoute("/s", LoopbackStorefront::page(html("x")));
        const quint64 first = addTask(f->store.url("/s?k=1"));
        const quint64 firstRequest = lastQueuedId();
        addTask(f->store.url("/s?k=2"));
        QVERIFY(runUntilIdle());
        // One notice for each of the two requests. The server has no hits, so the file is opened
        // before anything is sent.
        QCOMPARE(f->notifier.texts().count(QStringLiteral("Open cache file failed!")), 2);
        QCOMPARE(requestRow(firstRequest).status, qint32(Status::Downloading));
        QCOMPARE(taskStatus(first), int(Status::Downloading));
        QVERIFY(f->store.hits().isEmpty());
        QVERIFY(engine().requestQueue().isEmpty());
    }

    // What the engine says of the queue as it goes; the window paints its status bar from it.
    void queueEvents()
    {
        QStringList said;
        connect(f->engine.get(), &Engine::queueChanged, this, [&](int pending, quint64 downloaded) {
            said << QStringLiteral("queue %1 %2").arg(pending).arg(downloaded);
        });
        connect(f->engine.get(), &Engine::requestStarted, this,
                [&](quint64, quint64 id) { said << QStringLiteral("started %1").arg(id); });
        connect(f->engine.get(), &Engine::requestDownloaded, this, [&](quint64 id, quint64 downloaded) {
            said << QStringLiteral("downloaded %1 %2").arg(id).arg(downloaded);
        });
        connect(f->engine.get(), &Engine::requestEnded, this, [&](quint64, quint64 id, int status, const QString&) {
            said << QStringLiteral("ended %1 %2").arg(id).arg(status);
        });
        f->store.setRoute("/s", LoopbackStorefront::page(html("c")));
        addTask(f->store.url("/s?k=1"));
        const quint64 request = lastQueuedId();
        QVERIFY(runUntilIdle());
        // The request taken out to go is no longer counted as waiting.
        QCOMPARE(said, (QStringList{QStringLiteral("queue 0 0"), QStringLiteral("started %1").arg(request),
                                    QStringLiteral("downloaded %1 1").arg(request),
                                    QStringLiteral("ended %1 %2").arg(request).arg(int(Status::ParseFailed)),
                                    QStringLiteral("queue 0 1")}));
    }

    // A bestseller list the storefront answers with a 503 is tried again, as any page is.
    void pageLoaderServerErrorIsRetried()
    {
        connectParser();
        LoopbackStorefront::Response busy = LoopbackStorefront::page(html("busy"), Encoding::None);
        busy.status = 503;
        f->store.setRoute("/gp/bestsellers/pc",
                          {busy, LoopbackStorefront::page(html("best sellers list"), Encoding::None)});
        const quint64 task = addTask(f->store.url("/gp/bestsellers/pc"), Entry::Bestseller, QString());
        const quint64 request = lastQueuedId();
        QVERIFY(runUntilIdle(20000));
        QCOMPARE(f->store.hitCount("/gp/bestsellers/pc"), 2);
        QCOMPARE(f->parsedPages.size(), 1);
        QVERIFY(f->parsedPages[0].contains("best sellers list"));
        QCOMPARE(requestRow(request).status_code, 200u);
        QVERIFY(taskStatus(task) != int(Status::DownloadFailed));
    }

    // Bestseller lists go through the hidden web view: its own agent, its own status code, the
    // rendered HTML handed on, and the next request started afterwards.
    void pageLoaderPage()
    {
        connectParser();
        f->store.setRoute("/gp/bestsellers/pc", LoopbackStorefront::page(html("best sellers list"), Encoding::None));
        f->store.setRoute("/s", LoopbackStorefront::page(html("after loader")));
        const quint64 task = addTask(f->store.url("/gp/bestsellers/pc"), Entry::Bestseller, QString());
        const quint64 request = lastQueuedId();
        addTask(f->store.url("/s?k=after"));
        QVERIFY(runUntilIdle(20000));
        QCOMPARE(f->store.hitCount("/gp/bestsellers/pc"), 1);
        // The list was queued before the search page, so the first hit is the one made by the web
        // view.
        const QByteArray agent = f->store.hits()[0].headers.value("user-agent");
        QVERIFY(f->settings.userAgentList().contains(QString::fromUtf8(agent)));
        QCOMPARE(f->parsedPages.size(), 2);
        QVERIFY(f->parsedPages[0].contains("best sellers list"));
        QCOMPARE(requestRow(request).status_code, 200u);
        QCOMPARE(requestRow(request).progress, 100u);
        QCOMPARE(taskStatus(task), int(Status::ParseFailed));
        QCOMPARE(f->store.hitCount("/s"), 1);
    }

    // Every step of the page loader runs from the event loop: the call that starts the chain
    // returns before the first list is even fetched, so a long run never nests.
    void pageLoaderDoesNotNestTheNextRequest()
    {
        f->store.setRoute("/gp/bestsellers/a", LoopbackStorefront::page(html("a"), Encoding::None));
        f->store.setRoute("/gp/bestsellers/b", LoopbackStorefront::page(html("b"), Encoding::None));
        addTask(f->store.url("/gp/bestsellers/a"), Entry::Bestseller, QString());
        addTask(f->store.url("/gp/bestsellers/b"), Entry::Bestseller, QString());
        QVERIFY(engine().on_startRequest());
        QCOMPARE(f->store.hitCount("/gp/bestsellers/a"), 0);
        QCOMPARE(f->store.hitCount("/gp/bestsellers/b"), 0);
        QVERIFY(engine().queueRunning());
        QVERIFY(runUntilIdle(20000));
        QCOMPARE(f->store.hitCount("/gp/bestsellers/a"), 1);
        QCOMPARE(f->store.hitCount("/gp/bestsellers/b"), 1);
    }

    // A modal box opened while the chain waits (here: in the pause after the first page, and
    // during each page-loader scroll) runs the event loop, and the chain goes on inside it: the
    // whole crawl ends while the box is still open.
    void modalBoxDoesNotHoldTheCrawl_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<quint32>("entry");
        QTest::newRow("network pages") << "/s?k=" << quint32(Entry::Search);
        QTest::newRow("page loader") << "/gp/bestsellers/" << quint32(Entry::Bestseller);
    }

    void modalBoxDoesNotHoldTheCrawl()
    {
        QFETCH(QString, path);
        QFETCH(quint32, entry);
        engine().setIntervalUnitMs(2);
        QCOMPARE(f->settings.setRequestsInterval(20), Settings::Accepted);
        f->store.setRoute("/s", LoopbackStorefront::page(html("p")));
        for (const char* list : {"/gp/bestsellers/0", "/gp/bestsellers/1", "/gp/bestsellers/2"})
            f->store.setRoute(list, LoopbackStorefront::page(html("list"), Encoding::None));
        for (int i = 0; i < 3; ++i)
            addTask(f->store.url(path + QString::number(i)), entry, QString());
        auto idle = [this] { return !engine().queueRunning() && !engine().currentRequest(); };
        bool boxOpened = false;
        bool boxClosed = false;
        bool idleWhileOpen = false;
        connect(f->engine.get(), &Engine::pausing, this, [&] {
            if (boxOpened)
                return;
            boxOpened = true;
            // From the event loop, as a slot of the window would open it.
            QTimer::singleShot(0, this, [&] {
                QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("a question"),
                                QMessageBox::Ok);
                QTimer watch;
                connect(&watch, &QTimer::timeout, &box, [&] {
                    if (idle()) {
                        idleWhileOpen = true;
                        box.done(QMessageBox::Ok);
                    }
                });
                watch.start(5);
                // The box never outlives the test's own wait.
                QTimer::singleShot(30000, &box, [&box] { box.done(QMessageBox::Ok); });
                box.exec();
                boxClosed = true;
            });
        });
        engine().on_startRequest();
        QTRY_VERIFY_WITH_TIMEOUT(boxClosed, 40000);
        QVERIFY2(idleWhileOpen, "the crawl did not end while the box was open");
        QCOMPARE(f->store.hits().size(), 3);
    }

    void pageLoaderRefusedHostFailsAndChainGoesOn()
    {
        f->store.setRoute("/s", LoopbackStorefront::page(html("after loader")));
        const quint64 task =
            addTask(QStringLiteral("http://storefront.example/gp/bestsellers/pc"), Entry::Bestseller, QString());
        addTask(f->store.url("/s?k=after"));
        QVERIFY(runUntilIdle(20000));
        QCOMPARE(taskStatus(task), int(Status::DownloadFailed));
        QCOMPARE(f->store.hitCount("/s"), 1);
        // The only hit is the search page: the refused list did not reach the server, and its
        // failure did not hold up the queue.
        QCOMPARE(f->store.hits().size(), 1);
    }

    void pageLoaderStopIsNotParsed()
    {
        connectParser();
        // 40 steps of 20 ms give the loader about 800 ms, so the stop after 100 ms comes while the
        // page is still with it.
        engine().setLoaderSteps(40);
        engine().setLoaderStepMs(20);
        f->store.setRoute("/gp/bestsellers/pc", LoopbackStorefront::page(html("list"), Encoding::None));
        const quint64 task = addTask(f->store.url("/gp/bestsellers/pc"), Entry::Bestseller, QString());
        // A timer is needed because the call that loads a list returns only when the page is done;
        // the stop has to arrive through the event loop turning inside it.
        QTimer::singleShot(100, this, [this, task] { engine().stopTask(task, Status::Canceled); });
        QVERIFY(runUntilIdle(20000));
        QVERIFY(f->parsedPages.isEmpty());
        QCOMPARE(taskStatus(task), int(Status::Canceled));
    }

    // A page whose parse does not end in time is given up, Parse Failed with a log line, and the
    // queue goes on with the next task, which is parsed as usual.
    void slowParseIsGivenUpAndTheQueueGoesOn()
    {
        // Shared with the parse function, which may still be waiting on it when the test function
        // returns; the captured copy keeps it alive until then.
        auto release = std::make_shared<QSemaphore>();
        // Removes the idle parser set by init, so pages go to the engine's own dispatcher, whose
        // parse function and time limit are under test here.
        engine().setPageParser({});
        engine().setParseTimeoutMs(30);
        // Once the slow page is given up, the next one has the usual limit (a busy machine may take 30 ms).
        connect(&f->logger, &Logger::lineWritten, this, [this](const QString& line) {
            if (line.contains(QLatin1String("given up")))
                engine().setParseTimeoutMs(30000);
        });
        engine().dispatcher().setParseFunction([release](const ParseInput& input) {
            // Blocks the parse of the slow task until the test releases it. The engine has to go
            // on meanwhile, so this cannot run on the thread that turns the event loop.
            if (input.context.task.input_str == QLatin1String("slow"))
                release->acquire();
            return parseOutcome(input);
        });
        QFile page(QStringLiteral(VORLENT_TEST_DATA "/e2e/search-lamp-3.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        f->store.setRoute("/s", LoopbackStorefront::page(page.readAll()));
        const int us = f->sites.codes().indexOf(QStringLiteral("US"));
        // Both tasks receive the same page from the same route; the input alone decides which of
        // them blocks.
        const quint64 slow = engine().createTask(us, Entry::Search, QStringLiteral("slow"));
        const quint64 fast = engine().createTask(us, Entry::Search, QStringLiteral("fast"));
        QVERIFY(slow && fast);
        QVERIFY(runUntilIdle());
        // Released only once the queue is idle, so the slow parse cannot end within its limit.
        // Without this the waiting parse would never return.
        release->release();

        QCOMPARE(taskStatus(slow), int(Status::ParseFailed));
        QCOMPARE(taskStatus(fast), int(Status::Finished));
        QCOMPARE(f->store.hitCount("/s"), 2);
        QVERIFY(f->logger.buffer().contains(QStringLiteral("Parse page failed, TaskID:%1").arg(slow)));
        QVERIFY(f->logger.buffer().contains(QStringLiteral("still parsing after 30 ms, given up")));
        QVERIFY(sqlColumn(db(), QStringLiteral("SELECT `task_id` FROM `%1_search`;")).contains(QString::number(fast)));
        // Giving up means more than a status: no search rows may be stored for the slow task.
        QVERIFY(!sqlColumn(db(), QStringLiteral("SELECT `task_id` FROM `%1_search`;")).contains(QString::number(slow)));
    }

    // A task stopped while its page is on the parse worker stays stopped: the page's outcome is
    // discarded (no rows, no next page, no status of its own over the stop) and the queue goes on.
    void stopWhileParsingDiscardsThePage()
    {
        auto release = std::make_shared<QSemaphore>();
        auto parsing = std::make_shared<QAtomicInt>(0);
        engine().setPageParser({});
        engine().dispatcher().setParseFunction([release, parsing](const ParseInput& input) {
            parsing->storeRelease(1);
            release->acquire();
            return parseOutcome(input);
        });
        QFile page(QStringLiteral(VORLENT_TEST_DATA "/e2e/search-lamp-1.html")); // it has a next page
        QVERIFY(page.open(QIODevice::ReadOnly));
        f->store.setRoute("/s", LoopbackStorefront::page(page.readAll()));
        const int us = f->sites.codes().indexOf(QStringLiteral("US"));
        const quint64 task = engine().createTask(us, Entry::Search, QStringLiteral("lamp"));
        QVERIFY(task);
        const quint64 request = lastQueuedId();
        engine().on_startRequest();
        QTRY_VERIFY_WITH_TIMEOUT(parsing->loadAcquire() == 1, 30000);
        QVERIFY(engine().stopTask(task, Status::Canceled));
        release->release();
        QVERIFY(runUntilIdle(30000));

        QCOMPARE(taskStatus(task), int(Status::Canceled));
        QCOMPARE(requestRow(request).status, qint32(Status::Canceled));
        QCOMPARE(f->store.hitCount("/s"), 1);
        QVERIFY(engine().requestQueue().isEmpty());
        QVERIFY(sqlColumn(db(), QStringLiteral("SELECT `task_id` FROM `%1_search`;")).isEmpty());
        QVERIFY(f->logger.buffer().contains(QStringLiteral("Parse page failed, TaskID:%1, RequestID:%2, stopped while "
                                                           "it was parsed, discarded")
                                                .arg(task)
                                                .arg(request)));
    }

    // A download reports its progress many times a second; its row is written (and the requests
    // page listed again) at the first report and then at most once a second.
    void progressWrittenAtMostOnceASecond()
    {
        f->store.setRoute("/s", LoopbackStorefront::hang());
        const quint64 task = addTask(f->store.httpOrigin() + QStringLiteral("/s?k=slow page&ref=nb_sb_noss"));
        QVERIFY(task);
        const quint64 request = lastQueuedId();
        engine().on_startRequest();
        QTRY_COMPARE_WITH_TIMEOUT(f->store.hitCount("/s"), 1, 5000);
        Downloader* downloader = f->engine->findChild<Downloader*>();
        QVERIFY(downloader);
        int listed = 0;
        connect(f->engine.get(), &Engine::requestProgress, this, [&listed] { ++listed; });
        const QDateTime start = Clock::now();
        for (int i = 1; i <= 50; ++i)
            emit downloader->progress(qint64(i) * 1000);
        QCOMPARE(listed, 1);
        QCOMPARE(requestRow(request).size, 1000u);
        // A second on, the next report is written with the figures of that moment.
        Clock::setNow(start.addMSecs(1100));
        for (int i = 51; i <= 60; ++i)
            emit downloader->progress(qint64(i) * 1000);
        QCOMPARE(listed, 2);
        QCOMPARE(requestRow(request).size, 51000u);
        Clock::reset();
        QVERIFY(engine().stopRequest(request, Status::Canceled));
    }
};

QTEST_MAIN(TestEngine)
#include "TestEngine.moc"

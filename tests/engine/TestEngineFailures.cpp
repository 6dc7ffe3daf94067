/*
 * Runs the engine against a loopback storefront that answers with error pages, missing pages, cut
 * or oversized bodies and odd charsets, and checks what is left behind. An engine test sets its
 * routes, adds tasks, lets the engine run until it is idle, and then reads the storefront's hit
 * count and the database rows. A few tests go past the engine and its queue and look at the result
 * one bare downloader hands on. The fixture with its storefront, settings, database and engine is
 * built anew before each test row, while the bare downloader lives as long as the test object, so
 * what a row changes on it carries over.
 */
#include "engine/Downloader.h"
#include "engine/Engine.h"
#include "engine/GuardedNetworkAccessManager.h"
#include "engine/Ids.h"
#include "logging/Logger.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/EngineRun.h"
#include "tests/support/LoopbackStorefront.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/SqlColumn.h"
#include "tests/support/TempDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTextCodec>
#include <QtTest>

#include <memory>

// Pages that are no success: the storefront's error pages, whatever HTTP status they came with,
// never end a task Finished or "up to date" and never store a row; a page cut short is a failed
// download. Pages with NUL bytes or in other charsets are read whole and right.
class TestEngineFailures : public QObject
{
    Q_OBJECT

    std::unique_ptr<EngineFixture> f;
    // Separate from the engine's own downloads and not rebuilt by init(), so a setting such as the
    // proxy has to be taken back by the test that made it.
    Downloader m_downloader;

    // One download of `url`, waited for.
    DownloadResult download(const QString& url, bool streamToFile)
    {
        // Stays default-constructed when nothing finishes within the 30 seconds below, so callers
        // have to check its fields and not just that the call returned.
        DownloadResult result;
        bool done = false;
        // Connected before the request is started, so that the signal cannot be missed.
        const QMetaObject::Connection c =
            connect(&m_downloader, &Downloader::finished, this, [&](const DownloadResult& r) {
                result = r;
                done = true;
            });
        // as the engine asks: the body comes as the storefront coded it
        const QVariantMap headers{{QStringLiteral("Accept-Encoding"), QStringLiteral("gzip, deflate, br")}};
        // With streamToFile set the body goes to a file, which the caller has to open with
        // openFile() beforehand.
        m_downloader.get(Downloader::request(QUrl(url), headers, QString()), streamToFile);
        QElapsedTimer waited;
        waited.start();
        // qWait keeps the event loop turning; without it neither the downloader nor the loopback
        // storefront, which share this thread's loop, would get any further.
        while (!done && waited.elapsed() < 30000)
            QTest::qWait(5);
        // The lambda holds references to locals of this call. The downloader outlives them, so a
        // later finished signal must not reach it.
        disconnect(c);
        return result;
    }

    // Usable only once init() has made the engine; before that the pointer is empty.
    Engine& engine() { return *f->engine; }
    Database& db() { return f->db.database(); }

    QStringList column(const QString& statement, const QVariantList& values = {})
    {
        return sqlColumn(db(), statement, values);
    }
    int taskStatus(quint64 taskId) { return storedStatus(db(), "tasks", "task_id", taskId); }
    // The placeholder %1 is left in the statement for sqlColumn to deal with. An empty answer also
    // counts as 0, because value(0) then gives an empty string and toInt() makes 0 of it.
    int rows(const char* table)
    {
        return column(QStringLiteral("SELECT COUNT(*) FROM `%1_") + QLatin1String(table) + QStringLiteral("`;"))
            .value(0)
            .toInt();
    }

    // Gives an empty array when the file cannot be opened, so a missing test page shows up as an
    // empty body in the test that uses it and not as an error here.
    static QByteArray ownPage(const QString& name, const char* folder = "/parsers/")
    {
        QFile file(QStringLiteral(VORLENT_TEST_DATA) + QLatin1String(folder) + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A product page whose title is `title`, written in `codec` (declared in a meta tag when
    // `meta` is set).
    static QByteArray productPage(const QString& title, QTextCodec* codec, const QByteArray& meta)
    {
        // Without a meta tag the page itself says nothing of its charset, and the Content-Type
        // header is the only place left to tell it.
        const QByteArray head = meta.isEmpty() ? QByteArray() : "<meta charset=\"" + meta + "\">";
        // Only the title goes through the codec. The markup around it is plain ASCII, so the
        // element ids and the price stay readable whichever of the tested charsets is used.
        return "<!DOCTYPE html><html><head>" + head + "<title>x</title></head><body><span id=\"productTitle\">" +
               codec->fromUnicode(title) + "</span><span id=\"priceblock_ourprice\">$42.75</span></body></html>";
    }

private slots:
    // Qt Test calls this before every test function and again for every data row, so no row sees
    // the hits, tasks or settings of the one before.
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        f = std::make_unique<EngineFixture>();
        QVERIFY(f->prepare());
        // A limit of 1 allows three attempts in all, which is where the hit counts of 3 further
        // down come from. The setter answers 0 when it accepts the value.
        QCOMPARE(f->settings.setMaxRetryCounts(1), 0);
        // Makes the loopback server count as the US storefront. A server at another origin is a
        // foreign host to the engine, which the test of the pasted session relies on.
        f->sites.setOrigin(QStringLiteral("US"), f->store.httpOrigin());
        f->makeEngine();
        // Waits are counted in this unit, so an interval of 20 lasts 20 ms and not 20 seconds. A
        // test that measures a wait sets a larger unit itself.
        engine().setIntervalUnitMs(1);
        engine().setSkipDelayMs(1);
        engine().setWallCoolDownSeconds(1);
    }
    // Takes the engine, the storefront and the database down together; m_downloader stays.
    void cleanup() { f.reset(); }

    // Crosses three kinds of page with six answers, which makes 18 rows. The same error file comes
    // with different statuses, so that both ways of noticing a failure are tried: by the HTTP code
    // and, under a 200, by what the page says.
    void errorPagesAreNoSuccess_data()
    {
        QTest::addColumn<quint32>("entry");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("table");
        const struct
        {
            quint32 entry;
            const char* name;
            const char* path;
            const char* table;
        } kinds[] = {{Entry::Search, "search", "/s", "search"},
                     {Entry::Product, "product", "/dp/B0ERRORDP1", "product"},
                     {Entry::Reviews, "reviews", "/product-reviews/B0ERRORDP1/", "reviews"}};
        const struct
        {
            const char* file;
            int status;
        } pages[] = {{"error-robot-503.html", 200},
                     {"error-robot-503.html", 503},
                     {"error-something-went-wrong.html", 500},
                     {"error-something-went-wrong.html", 200},
                     {"error-sorry-something-went-wrong.html", 200},
                     {"error-dp-sorry.html", 200}};
        for (const auto& kind : kinds) {
            for (const auto& page : pages) {
                // The status is part of the row name because a file can appear twice: "search
                // error-robot-503.html 200" and "search error-robot-503.html 503" would otherwise
                // share one name.
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(kind.name, page.file).arg(page.status)))
                    << kind.entry << kind.path << page.file << page.status << kind.table;
            }
        }
    }

    void errorPagesAreNoSuccess()
    {
        QFETCH(quint32, entry);
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(QString, table);
        LoopbackStorefront::Response response = LoopbackStorefront::page(ownPage(file));
        // Replaces only the status; the body stays the error page, so a 200 row gives the engine
        // nothing but the content to go by.
        response.status = status;
        // A route with a single response gives it again on every hit, so all three attempts meet
        // the same error page.
        f->store.setRoute(path, response);
        const quint64 task = f->addTask(f->store.url(path), entry, QStringLiteral("B0ERRORDP1"));
        QVERIFY(task != 0);
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        QVERIFY(f->store.hitCount(path) >= 1);
        // a failure, never Finished, nothing stored, never "up to date"
        QVERIFY2(taskStatus(task) < 0, qPrintable(QString::number(taskStatus(task))));
        // The table that belongs to this kind of page has to stay empty; the count of reviews is
        // checked for every kind as well.
        QCOMPARE(rows(qPrintable(table)), 0);
        QCOMPARE(rows("reviews_count"), 0);
        for (const QString& message : f->notifier.texts())
            QVERIFY2(!message.contains(QLatin1String("updated")), qPrintable(message));
        const QStringList reasons = column(QStringLiteral("SELECT `fail_reason` FROM `%1_requests` WHERE `task_id`=?;"),
                                           {QVariant::fromValue<qulonglong>(task)});
        // Attempts share one request row. Three hits therefore leave one reason and not three.
        QCOMPARE(reasons.size(), 1);
        // Tried again as a failed download is (Max Retry Count 1: three attempts), then Download
        // Failed with what the storefront did.
        QCOMPARE(taskStatus(task), int(Status::DownloadFailed));
        QCOMPARE(f->store.hitCount(path), 3);
        // An HTTP error is named by its code even when the body is a known error page: the 503 row
        // ends with "HTTP 503", the 200 row of the same file with the words for an error page.
        QCOMPARE(reasons.first(), status == 200 ? QStringLiteral("the storefront answered an error page")
                                                : QStringLiteral("HTTP %1").arg(status));
    }

    // A page that does not exist is asked for once: it is not there the next time either.
    void missingPageIsNotRetried_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("404") << 404;
        QTest::newRow("410") << 410;
    }
    void missingPageIsNotRetried()
    {
        QFETCH(int, status);
        LoopbackStorefront::Response gone = LoopbackStorefront::page("<html><body>gone</body></html>");
        gone.status = status;
        f->store.setRoute("/dp/B0GONE0001", gone);
        const quint64 task = f->addTask(f->store.url("/dp/B0GONE0001"), Entry::Product, QStringLiteral("B0GONE0001"));
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        // One hit although the retry limit would allow three, so the status and not the limit
        // ended it.
        QCOMPARE(f->store.hitCount("/dp/B0GONE0001"), 1);
        QCOMPARE(taskStatus(task), int(Status::DownloadFailed));
        QCOMPARE(column(QStringLiteral("SELECT `fail_reason` FROM `%1_requests` WHERE `task_id`=?;"),
                        {QVariant::fromValue<qulonglong>(task)}),
                 QStringList{QStringLiteral("the page does not exist")});
    }

    // A 503, then the page: the request ends well and keeps no reason of the failed try.
    void successClearsTheReason()
    {
        LoopbackStorefront::Response busy = LoopbackStorefront::page("<html><body>busy</body></html>");
        busy.status = 503;
        // Responses in a list are given in turn: the first hit gets the 503, the second the
        // product page.
        f->store.setRoute("/dp/B0KETTLE01",
                          {busy, LoopbackStorefront::page(ownPage(QStringLiteral("product.html"), "/e2e/"))});
        const quint64 task = f->addTask(f->store.url("/dp/B0KETTLE01"), Entry::Product, QStringLiteral("B0KETTLE01"));
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        QCOMPARE(f->store.hitCount("/dp/B0KETTLE01"), 2);
        QCOMPARE(taskStatus(task), int(Status::Finished));
        // An empty QString compares equal to a null one, so the check holds whether the column is
        // cleared to an empty text or to NULL.
        QCOMPARE(column(QStringLiteral("SELECT `fail_reason` FROM `%1_requests` WHERE `task_id`=?;"),
                        {QVariant::fromValue<qulonglong>(task)}),
                 QStringList{QString()});
    }

    // After a request ends Download Failed, the next task's download waits the interval too.
    void intervalHoldsAfterAFailure()
    {
        // Overrides the 1 ms of init(): 20 units of 20 ms make a gap of 400 ms, long enough to
        // stand out from the time the requests take by themselves.
        engine().setIntervalUnitMs(20);
        QCOMPARE(f->settings.setRequestsInterval(20), Settings::Accepted);
        LoopbackStorefront::Response gone = LoopbackStorefront::page("<html><body>gone</body></html>");
        gone.status = 404;
        f->store.setRoute("/dp/B0GONE0001", gone);
        f->store.setRoute("/dp/B0KETTLE01", LoopbackStorefront::page(ownPage(QStringLiteral("product.html"), "/e2e/")));
        // The missing page has to be queued first, since the gap of interest is the one that
        // follows a failure.
        f->addTask(f->store.url("/dp/B0GONE0001"), Entry::Product, QStringLiteral("B0GONE0001"));
        f->addTask(f->store.url("/dp/B0KETTLE01"), Entry::Product, QStringLiteral("B0KETTLE01"));
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        const QList<LoopbackStorefront::Hit>& hits = f->store.hits();
        // Exactly two, because a 404 is not retried. With a third hit, hits[1] could be a retry
        // and the gap would no longer be the one between two tasks.
        QCOMPARE(hits.size(), 2);
        // 20 "seconds" of 20 ms; a busy machine can only make it longer.
        QVERIFY2(hits[1].msecsSinceEpoch - hits[0].msecsSinceEpoch >= 400,
                 qPrintable(QString::number(hits[1].msecsSinceEpoch - hits[0].msecsSinceEpoch)));
    }

    // A pasted Cookie and Authorization go to the storefront only: an image host (here a second
    // loopback server, which is no storefront) never sees them.
    void pastedSessionStaysWithTheStorefront()
    {
        // Listens at an origin of its own that is never given to the sites, which is what makes it
        // a foreign host.
        LoopbackStorefront images;
        QVERIFY(images.start());
        QCOMPARE(f->settings.setHeaders(
                     QStringLiteral("{\"Accept-Language\": \"en-US\", \"Cookie\": \"session-id=pasted-7\", "
                                    "\"Authorization\": \"Bearer secret\"}")),
                 Settings::Accepted);
        f->store.setRoute("/dp/B0KETTLE01", LoopbackStorefront::page(ownPage(QStringLiteral("product.html"), "/e2e/")));
        images.setRoute("/images/I/pic.jpg", LoopbackStorefront::image(QByteArray(2000, 'x')));
        const quint64 task = f->addTask(f->store.url("/dp/B0KETTLE01"), Entry::Images, QStringLiteral("B0KETTLE01"));
        // Adds the image to the same task as the storefront page, so both hosts are asked under
        // the same pasted headers and differ only in their origin.
        QVERIFY(
            engine().createRequest(images.url("/images/I/pic.jpg"), task, Entry::Images, QStringLiteral("B0KETTLE01")));
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        // Also makes sure that the loop below has something to check; over an empty list it would
        // pass without looking at anything.
        QCOMPARE(images.hitCount("/images/I/pic.jpg"), 1);
        for (const LoopbackStorefront::Hit& hit : images.hits()) {
            // Looks for the pasted value and not for a missing header, so a cookie of another
            // source would not fail the test. Header names are looked up in lower case.
            QVERIFY2(!hit.headers.value("cookie").contains("pasted-7"), hit.target.toUtf8());
            QVERIFY2(!hit.headers.contains("authorization"), hit.target.toUtf8());
            // The harmless header still arrives, which shows that the pasted headers are filtered
            // one by one and not dropped as a whole.
            QCOMPARE(hit.headers.value("accept-language"), QByteArray("en-US"));
        }
        QVERIFY(!f->store.hits().isEmpty());
        for (const LoopbackStorefront::Hit& hit : f->store.hits()) {
            QVERIFY2(hit.headers.value("cookie").contains("session-id=pasted-7"), hit.target.toUtf8());
            QCOMPARE(hit.headers.value("authorization"), QByteArray("Bearer secret"));
        }
    }

    // A body past the limit is aborted and not asked for again; a download that is still running
    // at its deadline (a server that keeps the line open) is aborted and tried again.
    void boundedDownloads_data()
    {
        QTest::addColumn<int>("kind"); // 0: too large, 1: too long
        QTest::addColumn<int>("hits");
        QTest::addColumn<QString>("reason");
        QTest::newRow("larger than the limit") << 0 << 1 << "the page is larger than 1 MiB";
        QTest::newRow("past the deadline") << 1 << 3 << "the storefront took too long to answer";
    }
    void boundedDownloads()
    {
        QFETCH(int, kind);
        QFETCH(int, hits);
        QFETCH(QString, reason);
        // The size limit is 1 MiB, the figure the expected reason names. The second value is the
        // deadline that the hanging row runs into.
        engine().setDownloadLimits(1024 * 1024, 300);
        // Two minutes without data are allowed, far more than the deadline, so the hanging
        // download is ended by the deadline and not by the timeout for silence.
        engine().setNoDataTimeoutMs(120000);
        if (kind == 0) {
            LoopbackStorefront::Response huge = LoopbackStorefront::page(QByteArray(3 * 1024 * 1024, 'x'));
            // Sent uncompressed: three MiB of one repeated byte would shrink to a few kilobytes on
            // the wire and might never reach the limit there.
            huge.encoding = LoopbackStorefront::Encoding::None;
            f->store.setRoute("/dp/B0KETTLE01", huge);
        } else {
            f->store.setRoute("/dp/B0KETTLE01", LoopbackStorefront::hang());
        }
        const quint64 task = f->addTask(f->store.url("/dp/B0KETTLE01"), Entry::Product, QStringLiteral("B0KETTLE01"));
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        // A page that is too large would be too large again, hence one hit; a slow answer may be
        // quicker next time, hence all three attempts.
        QCOMPARE(f->store.hitCount("/dp/B0KETTLE01"), hits);
        QCOMPARE(taskStatus(task), int(Status::DownloadFailed));
        QCOMPARE(rows("product"), 0);
        QCOMPARE(column(QStringLiteral("SELECT `fail_reason` FROM `%1_requests` WHERE `task_id`=?;"),
                        {QVariant::fromValue<qulonglong>(task)}),
                 QStringList{reason});
    }

    // An error page that passes: the next attempt gets the page, which is stored as any other.
    void errorPageThenThePage()
    {
        const QString path = QStringLiteral("/dp/B0KETTLE01");
        // Both answers carry status 200, so the retry is owed to the content of the first page
        // alone.
        f->store.setRoute(path, {LoopbackStorefront::page(ownPage(QStringLiteral("error-robot-503.html"))),
                                 LoopbackStorefront::page(ownPage(QStringLiteral("product.html"), "/e2e/"))});
        const quint64 task = f->addTask(f->store.url(path), Entry::Product, QStringLiteral("B0KETTLE01"));
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        QCOMPARE(f->store.hitCount(path), 2);
        QCOMPARE(taskStatus(task), int(Status::Finished));
        // The failed first attempt must leave no row of its own beside the one of the real page.
        QCOMPARE(rows("product"), 1);
        QCOMPARE(column(QStringLiteral("SELECT `status` FROM `%1_requests` WHERE `task_id`=?;"),
                        {QVariant::fromValue<qulonglong>(task)}),
                 QStringList{QString::number(Status::Finished)});
    }

    // A NUL byte after the first result cuts nothing: both results are stored and the task ends.
    void nulMidPageIsReadWhole()
    {
        QByteArray page = ownPage(QStringLiteral("search-lamp-3.html"), "/e2e/");
        const int second = page.indexOf("data-asin=\"B0LAMP0008\"");
        // Guards the insertion below: if the page no longer held this result, indexOf would give
        // -1 and the bytes would land somewhere else.
        QVERIFY(second > 0);
        // Searches backwards from the attribute to the nearest opening of a div, so the bytes fall
        // in front of that element and not inside a tag. The length 2 has to be given, because a
        // QByteArray made from the bare literal would end at the first NUL and be empty.
        page.insert(page.lastIndexOf("<div", second), QByteArray("\0\0", 2));
        f->store.setRoute("/s", LoopbackStorefront::page(page));
        const quint64 task = f->addTask(f->store.url("/s?k=lamp"), Entry::Search, QStringLiteral("lamp"));
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        QCOMPARE(taskStatus(task), int(Status::Finished));
        // Ordered by id, so the results must also be stored in the order in which they stand on
        // the page.
        QCOMPARE(column(QStringLiteral("SELECT `asin` FROM `%1_search` ORDER BY `id`;")),
                 (QStringList{QStringLiteral("B0LAMP0007"), QStringLiteral("B0LAMP0008")}));
    }

    // Each charset is declared once in the header alone and once in the meta tag alone, so neither
    // source can cover for a failure to read the other.
    void foreignCharsetIsReadRight_data()
    {
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("meta");
        QTest::addColumn<QString>("title");
        // Written as escapes, so the expected text does not depend on the charset the compiler
        // assumes for this source file.
        const QString french = QStringLiteral("Bouilloire \u00e9maill\u00e9e, cr\u00e8me");
        const QString japanese = QStringLiteral("\u30db\u30fc\u30ed\u30fc\u306e\u3084\u304b\u3093");
        QTest::newRow("Latin-1 in the header")
            << QByteArray("ISO-8859-1") << QByteArray("text/html; charset=ISO-8859-1") << QByteArray() << french;
        QTest::newRow("Latin-1 in a meta tag, no charset in the header")
            << QByteArray("ISO-8859-1") << QByteArray("text/html") << QByteArray("iso-8859-1") << french;
        QTest::newRow("Shift_JIS in the header")
            << QByteArray("Shift_JIS") << QByteArray("text/html; charset=Shift_JIS") << QByteArray() << japanese;
        QTest::newRow("Shift_JIS in a meta tag, no header")
            << QByteArray("Shift_JIS") << QByteArray() << QByteArray("Shift_JIS") << japanese;
    }

    void foreignCharsetIsReadRight()
    {
        QFETCH(QByteArray, codec);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, meta);
        QFETCH(QString, title);
        LoopbackStorefront::Response response =
            LoopbackStorefront::page(productPage(title, QTextCodec::codecForName(codec), meta));
        // Set after page() has built the response, in place of the content type it came with.
        response.contentType = contentType;
        f->store.setRoute("/dp/B0KETTLE01", response);
        const quint64 task = f->addTask(f->store.url("/dp/B0KETTLE01"), Entry::Product, QStringLiteral("B0KETTLE01"));
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        QCOMPARE(taskStatus(task), int(Status::Finished));
        QCOMPARE(column(QStringLiteral("SELECT `title` FROM `%1_product`;")), QStringList{title});
    }

    // The downloader's warning line for a charset no codec knows.
    void downloaderWarnsOfAnUnknownCharset()
    {
        LoopbackStorefront::Response response = LoopbackStorefront::page("<p>x</p>");
        response.contentType = "text/html; charset=x-no-such-charset";
        f->store.setRoute("/odd", response);
        m_downloader.setLogger(&f->logger);
        const DownloadResult result = download(f->store.url("/odd"), false);
        // An unknown charset is only worth a warning; the download itself still counts as a
        // success.
        QCOMPARE(result.code, 200);
        QVERIFY(result.ok());
        QVERIFY(f->logger.buffer().contains(
            QStringLiteral("Unknown charset, the page is read as UTF-8, Charset:x-no-such-charset")));
    }

    // An unknown charset is read as UTF-8.
    void unknownCharsetIsReadAsUtf8WithAWarning()
    {
        // The accented letter is what tells the fallbacks apart: in UTF-8 it is the two bytes C3
        // A9, which a reader falling back to Latin-1 would turn into two characters.
        const QString title = QStringLiteral("Bouilloire \u00e9maill\u00e9e");
        LoopbackStorefront::Response response =
            LoopbackStorefront::page(productPage(title, QTextCodec::codecForName("UTF-8"), QByteArray()));
        response.contentType = "text/html; charset=x-no-such-charset";
        f->store.setRoute("/dp/B0KETTLE01", response);
        const quint64 task = f->addTask(f->store.url("/dp/B0KETTLE01"), Entry::Product, QStringLiteral("B0KETTLE01"));
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        QCOMPARE(taskStatus(task), int(Status::Finished));
        QCOMPARE(column(QStringLiteral("SELECT `title` FROM `%1_product`;")), QStringList{title});
    }

    // A body shorter than its Content-Length is a failed download, retried, never parsed.
    void shortBodyFails()
    {
        LoopbackStorefront::Response response =
            LoopbackStorefront::page(ownPage(QStringLiteral("product.html"), "/e2e/"));
        // Content-Length counts the bytes on the wire, so the size is taken after encoding. The
        // 500 added are bytes that never come.
        response.contentLength = LoopbackStorefront::encode(response.body, response.encoding).size() + 500;
        f->store.setRoute("/dp/B0KETTLE01", response);
        const quint64 task = f->addTask(f->store.url("/dp/B0KETTLE01"), Entry::Product, QStringLiteral("B0KETTLE01"));
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        // All three attempts are used up: a cut page is treated as a passing fault, unlike a page
        // that does not exist.
        QCOMPARE(f->store.hitCount("/dp/B0KETTLE01"), 3); // Max Retry Count 1
        QCOMPARE(taskStatus(task), int(Status::DownloadFailed));
        QCOMPARE(rows("product"), 0);
    }

    // A connection that fails is named for what failed, the same words in the row, the log
    // and the command line: a closed port on loopback, with and without a proxy in the way.
    void refusedConnectionsAreNamed_data()
    {
        QTest::addColumn<bool>("throughProxy");
        QTest::addColumn<QString>("reason");
        QTest::newRow("storefront") << false << "the storefront refused the connection";
        QTest::newRow("proxy") << true << "the proxy refused the connection";
    }
    void refusedConnectionsAreNamed()
    {
        QFETCH(bool, throughProxy);
        QFETCH(QString, reason);
        QTcpServer closed; // a port nothing listens on once the server is gone
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // Read before close(), as a server that no longer listens reports port 0.
        const quint16 port = closed.serverPort();
        closed.close();
        if (throughProxy)
            m_downloader.manager()->setProxy(
                QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
        // Through the proxy the address is that of the running storefront, so only the proxy can
        // refuse. Without it the address itself points at the closed port.
        const QString url = throughProxy ? f->store.url("/dp/B0KETTLE01")
                                         : QStringLiteral("http://127.0.0.1:%1/dp/B0KETTLE01").arg(port);
        const DownloadResult result = download(url, false);
        // Taken off before the checks, because a failing QVERIFY leaves the function at once and
        // the proxy would then stay on the downloader for later rows.
        m_downloader.manager()->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        QVERIFY(!result.ok());
        QCOMPARE(result.reason(), reason);
    }

    // What the downloader hands on for a cut page: a failure named for what happened; a whole
    // page of the same route is no failure.
    void downloaderNamesACutPage_data()
    {
        // Bytes promised beyond the real length; with 0 the header is exact and the row serves as
        // the counter-check.
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("image");
        QTest::newRow("page cut short") << 500 << false;
        QTest::newRow("image cut short") << 500 << true;
        QTest::newRow("whole page") << 0 << false;
    }

    void downloaderNamesACutPage()
    {
        QFETCH(int, extra);
        QFETCH(bool, image);
        // The whole-page row sends an error page and still expects ok(): the downloader's result
        // speaks of the transfer, not of what the page says.
        LoopbackStorefront::Response response = image ? LoopbackStorefront::image(QByteArray(3000, 'x'))
                                                      : LoopbackStorefront::page(ownPage("error-robot-503.html"));
        response.contentLength = LoopbackStorefront::encode(response.body, response.encoding).size() + extra;
        f->store.setRoute("/cut", response);
        // An image is streamed to disk, so its file has to be open before the download starts.
        if (image)
            QVERIFY(m_downloader.openFile(f->dir.path() + QStringLiteral("/cut.jpg")));
        const DownloadResult result = download(f->store.url("/cut"), image);
        // The code is 200 in the cut rows too, so it cannot tell a whole page from a cut one;
        // cutShort and ok() have to be asked.
        QCOMPARE(result.code, 200);
        QCOMPARE(result.cutShort, extra > 0);
        QCOMPARE(result.ok(), extra == 0);
        QCOMPARE(result.code, 200);
        if (extra > 0)
            QCOMPARE(result.reason(), QStringLiteral("the page arrived cut short"));
    }
};

// Supplies main() with the application object whose event loop the network code needs. The moc
// file is included below because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestEngineFailures)
#include "TestEngineFailures.moc"

#include "tests/support/EngineFixture.h"
#include "tests/support/EngineRun.h"
#include "tests/support/LoopbackSocksProxy.h"
#include "tests/support/SqlColumn.h"

#include <QStandardPaths>
#include <QtTest>

#include <memory>

// A setting changed while the engine lives reaches it through Settings::changed, without a
// restart: the engine crawls once with the value it was built with, the setting changes, and the
// next crawl of the same engine shows the new value on the wire (or in the wait it chose).
class TestEngineSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<EngineFixture> f;
    int m_crawls = 0;

    Engine& engine() { return *f->engine; }

    // One search page, downloaded once; the storefront's hit of it.
    LoopbackStorefront::Hit crawlOnce()
    {
        const QString path = QStringLiteral("/s%1").arg(++m_crawls);
        f->store.setRoute(path, LoopbackStorefront::page("<html><body>results</body></html>"));
        f->addTask(f->store.url(path + QStringLiteral("?k=lamp")), Entry::Search, QStringLiteral("lamp"));
        if (!runEngineUntilIdle(engine(), 20000) || f->store.hitCount(path) != 1)
            return {};
        for (const LoopbackStorefront::Hit& hit : f->store.hits())
            if (hit.path == path)
                return hit;
        return {};
    }

private slots:
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        f = std::make_unique<EngineFixture>();
        QVERIFY(f->prepare());
        f->makeEngine();
        engine().setIntervalUnitMs(1);
        engine().setSkipDelayMs(1);
        engine().setNoDataTimeoutMs(5000);
        m_crawls = 0;
    }

    void cleanup() { f.reset(); }

    void changeReachesTheEngine_data()
    {
        QTest::addColumn<QString>("setting");
        for (const char* setting : {"RequestsInterval", "Headers", "UserAgentList", "WallCoolDown"})
            QTest::newRow(setting) << setting;
    }

    void changeReachesTheEngine()
    {
        QFETCH(QString, setting);
        QList<qint64> pauses;
        connect(f->engine.get(), &Engine::pausing, this, [&pauses](qint64 ms) { pauses << ms; });

        const LoopbackStorefront::Hit before = crawlOnce();
        QVERIFY(!before.path.isEmpty());
        if (setting == "RequestsInterval") {
            QCOMPARE(pauses, QList<qint64>{10}); // half of 20 "seconds" of 1 ms: nothing else queued
            QCOMPARE(f->settings.setRequestsInterval(60), Settings::Accepted);
        } else if (setting == "Headers") {
            QVERIFY(!before.headers.contains("x-probe"));
            QCOMPARE(f->settings.setHeaders(QStringLiteral("{\"X-Probe\": \"on\"}")), Settings::Accepted);
        } else if (setting == "UserAgentList") {
            QVERIFY(Settings::defaultUserAgents().contains(QString::fromLatin1(before.headers.value("user-agent"))));
            f->settings.setUserAgents(QStringLiteral("ProbeAgent/9"));
        } else if (setting == "WallCoolDown") {
            QCOMPARE(engine().wallCoolDownSeconds(), Settings::DefaultWallCoolDown * 60);
            QCOMPARE(f->settings.setWallCoolDown(3), Settings::Accepted);
            // The first wait after a wall, in "seconds" of the interval unit.
            QCOMPARE(engine().wallCoolDownSeconds(), 3 * 60);
            return;
        }

        const LoopbackStorefront::Hit after = crawlOnce();
        QVERIFY(!after.path.isEmpty());
        if (setting == "RequestsInterval")
            QCOMPARE(pauses, (QList<qint64>{10, 30}));
        else if (setting == "Headers")
            QCOMPARE(after.headers.value("x-probe"), QByteArray("on"));
        else if (setting == "UserAgentList")
            QCOMPARE(after.headers.value("user-agent"), QByteArray("ProbeAgent/9"));
    }

    // The proxy the settings name carries the next request, with the password the session hands
    // in; named none again, the requests go straight once more.
    void proxyFollowsTheSettings()
    {
        LoopbackSocksProxy socks("crawler", "s0cks-Secret");
        QVERIFY(socks.start());
        QVERIFY(!crawlOnce().path.isEmpty());
        QVERIFY(socks.granted().isEmpty());

        engine().setProxyPassword(QStringLiteral("s0cks-Secret"));
        f->settings.setProxy(QStringLiteral("SOCKS5"), QStringLiteral("127.0.0.1"), socks.port(),
                             QStringLiteral("crawler"));
        QVERIFY(!crawlOnce().path.isEmpty());
        QCOMPARE(socks.refused(), 0);
        QVERIFY(!socks.granted().isEmpty());
        for (const QString& target : socks.granted())
            QCOMPARE(target, QUrl(f->store.httpOrigin()).authority());

        const int granted = socks.granted().size();
        f->settings.setProxy(QStringLiteral("None"), QStringLiteral("127.0.0.1"), socks.port(),
                             QStringLiteral("crawler"));
        QVERIFY(!crawlOnce().path.isEmpty());
        QCOMPARE(socks.granted().size(), granted);
    }

    // A proxy named by its kind but without a host or a usable port (a settings file from before
    // the page refused it) is no proxy to use, and going straight is not what the user asked for:
    // nothing leaves, each request ends Download Failed and says why, from the engine's first
    // request on as after a change; a whole proxy (or none) lets them out again.
    void halfProxySendsNothing_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("fromTheStart"); // in the settings before the engine was made
        QTest::newRow("HTTP without a host") << "HTTP"
                                             << "" << 8080 << true;
        QTest::newRow("HTTP, blank host") << "HTTP"
                                          << "  " << 8080 << false;
        QTest::newRow("SOCKS5 on port 0") << "SOCKS5"
                                          << "127.0.0.1" << 0 << true;
        QTest::newRow("HTTP past 65535") << "HTTP"
                                         << "127.0.0.1" << 70000 << false;
    }

    void halfProxySendsNothing()
    {
        QFETCH(QString, type);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, fromTheStart);
        if (fromTheStart) {
            f->engine.reset();
            f->settings.setProxy(type, host, port, QString());
            f->makeEngine();
            engine().setIntervalUnitMs(1);
            engine().setSkipDelayMs(1);
        } else {
            QVERIFY(!crawlOnce().path.isEmpty());
            f->settings.setProxy(type, host, port, QString());
        }
        QVERIFY(!f->settings.proxyRefusal().isEmpty());

        const int hits = f->store.hits().size();
        f->store.setRoute(QStringLiteral("/held"), LoopbackStorefront::page("<html><body>results</body></html>"));
        const quint64 task =
            f->addTask(f->store.url(QStringLiteral("/held?k=lamp")), Entry::Search, QStringLiteral("lamp"));
        QVERIFY(task);
        QVERIFY(runEngineUntilIdle(engine(), 20000));
        QCOMPARE(f->store.hits().size(), hits);
        const QString reason =
            QStringLiteral("the proxy settings name no host or no port; nothing is downloaded until they do");
        QCOMPARE(sqlColumn(f->db.database(),
                           QStringLiteral("SELECT `status` || ' ' || `fail_reason` FROM "
                                          "`%1_requests` WHERE `task_id`=?;"),
                           {QVariant::fromValue<quint64>(task)}),
                 QStringList{QStringLiteral("%1 %2").arg(Status::DownloadFailed).arg(reason)});
        QVERIFY(f->logger.buffer().contains(reason));

        f->settings.setProxy(QStringLiteral("None"), host, port, QString());
        QVERIFY(f->settings.proxyRefusal().isEmpty());
        QVERIFY(!crawlOnce().path.isEmpty());
    }
};

QTEST_MAIN(TestEngineSettings)
#include "TestEngineSettings.moc"

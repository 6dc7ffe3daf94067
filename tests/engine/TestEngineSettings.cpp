#include "tests/support/EngineFixture.h"
#include "tests/support/EngineRun.h"
#include "tests/support/LoopbackSocksProxy.h"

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
};

QTEST_MAIN(TestEngineSettings)
#include "TestEngineSettings.moc"

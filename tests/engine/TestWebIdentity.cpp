#include "engine/BrowserHeaders.h"
#include "engine/CookieStore.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/EngineRun.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {
using Response = LoopbackStorefront::Response;

const QByteArray kPage = "<html><body><p>page</p></body></html>";

Response pageSetting(const QByteArray& cookie)
{
    Response page = LoopbackStorefront::page(kPage, LoopbackStorefront::Encoding::None);
    if (!cookie.isEmpty())
        page.headers.append({"Set-Cookie", cookie + "; Path=/; Max-Age=86400"});
    return page;
}

// The headers a browser's identity is made of, as the storefront saw them.
QMap<QByteArray, QByteArray> identityOf(const LoopbackStorefront::Hit& hit)
{
    QMap<QByteArray, QByteArray> identity;
    for (const QByteArray& name :
         {QByteArray("user-agent"), QByteArray("accept"), QByteArray("accept-language"), QByteArray("accept-encoding"),
          QByteArray("sec-ch-ua"), QByteArray("sec-ch-ua-mobile"), QByteArray("sec-ch-ua-platform")})
        if (hit.headers.contains(name))
            identity.insert(name, hit.headers.value(name));
    return identity;
}
} // namespace

// The downloader and the web engine are one browser to the storefront: the same agent and header
// set on the same request, and one cookie jar between them, kept nowhere but the database.
class TestWebIdentity : public QObject
{
    Q_OBJECT

    std::unique_ptr<EngineFixture> f;

    Engine& engine() { return *f->engine; }

    const LoopbackStorefront::Hit* lastHit(const QString& path) const
    {
        const LoopbackStorefront::Hit* last = nullptr;
        for (const LoopbackStorefront::Hit& hit : f->store.hits())
            if (hit.path == path)
                last = &hit;
        return last;
    }

    // One task to its end: a search page through the downloader, a bestseller list through the
    // web engine.
    bool crawl(const QString& target, quint32 entry)
    {
        return f->addTask(f->store.url(target), entry, entry == Entry::Search ? QStringLiteral("lamp") : QString()) &&
               runEngineUntilIdle(engine(), 30000);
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
        engine().setLoaderSteps(1);
        engine().setLoaderStepMs(5);
        engine().setNoDataTimeoutMs(2000);
    }

    void cleanup() { f.reset(); }

    void sameHeadersFromDownloaderAndWebEngine_data()
    {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QByteArray>("hints"); // sec-ch-ua, empty for a browser that sends none
        QTest::newRow("Chrome on Windows")
            << "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
               "Chrome/131.0.0.0 Safari/537.36"
            << QByteArray("\"Google Chrome\";v=\"131\", \"Chromium\";v=\"131\", \"Not_A Brand\";v=\"24\"");
        QTest::newRow("Edge on macOS")
            << "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
               "Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0"
            << QByteArray("\"Not_A Brand\";v=\"8\", \"Chromium\";v=\"120\", \"Microsoft Edge\";v=\"120\"");
        QTest::newRow("Firefox on Linux")
            << "Mozilla/5.0 (X11; Linux x86_64; rv:146.0) Gecko/20100101 Firefox/146.0" << QByteArray();
        QTest::newRow("Safari on macOS") << "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 "
                                            "(KHTML, like Gecko) Version/26.1 Safari/605.1.15"
                                         << QByteArray();
    }

    void sameHeadersFromDownloaderAndWebEngine()
    {
        QFETCH(QString, agent);
        QFETCH(QByteArray, hints);
        f->settings.setUserAgentList({agent});
        f->store.setRoute("/s", pageSetting({}));
        f->store.setRoute("/gp/bestsellers/pc", pageSetting({}));
        QVERIFY(crawl("/s?k=lamp", Entry::Search));
        QVERIFY(crawl("/gp/bestsellers/pc", Entry::Bestseller));
        const LoopbackStorefront::Hit* downloader = lastHit("/s");
        const LoopbackStorefront::Hit* web = lastHit("/gp/bestsellers/pc");
        QVERIFY(downloader && web);
        QCOMPARE(identityOf(*web), identityOf(*downloader));
        QCOMPARE(downloader->headers.value("user-agent"), agent.toUtf8());
        QCOMPARE(downloader->headers.value("accept-language"), QByteArray("en-US,en;q=0.9"));
        QCOMPARE(downloader->headers.value("sec-ch-ua"), hints);
        QCOMPARE(downloader->headers.contains("sec-ch-ua-platform"), !hints.isEmpty());
    }

    // Each browser's headers in the order it sends them.
    void headerOrderOfEachBrowser_data()
    {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QByteArrayList>("names");
        QTest::newRow("Chrome") << Settings::defaultUserAgents().at(0)
                                << QByteArrayList{"sec-ch-ua", "sec-ch-ua-mobile", "sec-ch-ua-platform", "User-Agent",
                                                  "Accept",    "Accept-Encoding",  "Accept-Language"};
        QTest::newRow("Firefox") << Settings::defaultUserAgents().at(5)
                                 << QByteArrayList{"User-Agent", "Accept", "Accept-Language", "Accept-Encoding"};
        QTest::newRow("Safari") << Settings::defaultUserAgents().at(8)
                                << QByteArrayList{"Accept", "User-Agent", "Accept-Language", "Accept-Encoding"};
        QTest::newRow("an agent of no browser")
            << "UA" << QByteArrayList{"Accept", "Accept-Encoding", "Accept-Language", "User-Agent"};
    }

    void headerOrderOfEachBrowser()
    {
        QFETCH(QString, agent);
        QFETCH(QByteArrayList, names);
        QByteArrayList sent;
        for (const auto& header : browserheaders::forAgent(agent, Settings::defaultHeaders()))
            sent << header.first;
        QCOMPARE(sent, names);
    }

    void cookiesBothWaysAndGoneAfterSignOut()
    {
        CookieStore* jar = engine().cookieStore();
        f->store.setRoute("/s", pageSetting("fromdownloader=D0WNL0AD3R"));
        f->store.setRoute("/gp/bestsellers/pc", pageSetting("fromweb=W3BENG1NE"));
        f->store.setRoute("/s/again", pageSetting({}));
        f->store.setRoute("/gp/bestsellers/again", pageSetting({}));
        // The downloader's cookie reaches the web engine's request.
        QVERIFY(crawl("/s?k=lamp", Entry::Search));
        QVERIFY(crawl("/gp/bestsellers/pc", Entry::Bestseller));
        QVERIFY(lastHit("/gp/bestsellers/pc")->headers.value("cookie").contains("fromdownloader=D0WNL0AD3R"));
        // The web engine's cookie reaches the jar and the downloader's next request.
        QTRY_VERIFY_WITH_TIMEOUT(jar->allCookies().size() == 2, 30000);
        QVERIFY(crawl("/s/again?k=lamp", Entry::Search));
        const QByteArray sent = lastHit("/s/again")->headers.value("cookie");
        QVERIFY2(sent.contains("fromweb=W3BENG1NE") && sent.contains("fromdownloader=D0WNL0AD3R"), sent.constData());
        jar->flush();

        // Nothing of either cookie in a plain file under the test's folders (the database is encrypted).
        const QString root =
            qEnvironmentVariableIsSet("VORLENT_TEST_TMP") ? qEnvironmentVariable("VORLENT_TEST_TMP") : QDir::homePath();
        for (const QString& folder : {root, f->dir.path()}) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray bytes = file.readAll();
                QVERIFY2(!bytes.contains("W3BENG1NE") && !bytes.contains("D0WNL0AD3R"), qPrintable(file.fileName()));
            }
        }

        // Signed out: neither the jar nor the web engine sends a cookie.
        jar->signOut(jar->siteOfHost(QStringLiteral("127.0.0.1")));
        QVERIFY(jar->allCookies().isEmpty());
        QVERIFY(crawl("/gp/bestsellers/again", Entry::Bestseller));
        QCOMPARE(lastHit("/gp/bestsellers/again")->headers.value("cookie"), QByteArray());
        QVERIFY(jar->allCookies().isEmpty());
    }
};

QTEST_MAIN(TestWebIdentity)
#include "TestWebIdentity.moc"

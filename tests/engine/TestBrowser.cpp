/*
 * Drives a hidden Browser through real page loads and checks what it reports afterwards: success,
 * status code, failure reason and the document's markup. Tests that fetch a page start their own
 * LoopbackStorefront, set a route on it, hand the browser a GuardedNetworkAccessManager and wait
 * in the event loop until loading ends. Settings on the manager come before the load they are
 * meant to govern. Each test builds its own objects, so no state passes from one to the next.
 */
#include "browser/Browser.h"
#include "engine/GuardedNetworkAccessManager.h"
#include "tests/support/LoopbackStorefront.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest>

// The hidden page loader, headless against the loopback storefront.
class TestBrowser : public QObject
{
    Q_OBJECT

    static bool loadAndWait(Browser& browser, const QString& url)
    {
        // The result says only that loading ended within 30 seconds, not that it worked, so
        // callers check loadSucceeded() themselves. The wait relies on isLoading() being true once
        // load() returns; otherwise it would end at once.
        browser.load(QUrl(url));
        return QTest::qWaitFor([&] { return !browser.isLoading(); }, 30000);
    }

private slots:
    void loadsPageAndKeepsLastStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("404 still loads") << 404;
        QTest::newRow("503 still loads") << 503;
    }

    void loadsPageAndKeepsLastStatus()
    {
        QFETCH(int, status);
        LoopbackStorefront store;
        QVERIFY(store.start());
        LoopbackStorefront::Response page = LoopbackStorefront::page(
            "<html><body><p id=\"m\">rendered list</p></body></html>", LoopbackStorefront::Encoding::None);
        page.status = status;
        store.setRoute("/gp/bestsellers/pc", page);
        GuardedNetworkAccessManager manager;
        manager.setAllowedHosts({QStringLiteral("127.0.0.1")});
        manager.addCaCertificates(LoopbackStorefront::caCertificates());
        Browser browser(&manager);
        browser.zoom(0.5);
        QVERIFY(loadAndWait(browser, store.url("/gp/bestsellers/pc", true)));
        QVERIFY(browser.loadSucceeded());
        // The web engine names the status of a page it loaded; an error page it only tells apart.
        QCOMPARE(browser.statusCode(), status == 200 ? 200 : 0);
        QCOMPARE(browser.httpError(), status != 200);
        QString html;
        // The markup arrives through a callback, possibly after html() has returned, so the next
        // line polls the captured variable while the event loop runs.
        browser.html([&html](const QString& document) { html = document; });
        QTRY_VERIFY_WITH_TIMEOUT(html.contains(QStringLiteral("rendered list")), 30000);
        QCOMPARE(browser.zoomFactor(), 0.5);
        browser.scroll(QPoint(0, 500));
        // The page was asked for once, and nothing else (no icon).
        QCOMPARE(store.hits().size(), 1);
        QCOMPARE(store.hitCount("/gp/bestsellers/pc"), 1);
        QVERIFY(store.hits()[0].secure);
    }

    // A render process that ends takes the load with it, with the reason; the next load gets a new one.
    void crashedRendererFailsTheLoadAndTheNextGetsANewOne()
    {
        LoopbackStorefront store;
        QVERIFY(store.start());
        store.setRoute("/gp/bestsellers/pc", LoopbackStorefront::page("<html><body><p>after</p></body></html>",
                                                                      LoopbackStorefront::Encoding::None));
        GuardedNetworkAccessManager manager;
        Browser browser(&manager);
        // The spy has to exist before load(), since it counts only signals emitted after it is
        // connected.
        QSignalSpy failed(&browser, &Browser::failed);
        browser.load(QUrl(QStringLiteral("chrome://crash")));
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
        QCOMPARE(browser.failure(), Browser::Failure::RendererGone);
        QVERIFY(!browser.loadSucceeded());
        QVERIFY(loadAndWait(browser, store.url("/gp/bestsellers/pc")));
        QVERIFY(browser.loadSucceeded());
        // The RendererGone reason from the crash must not outlive the next load, which resets it
        // to None.
        QCOMPARE(browser.failure(), Browser::Failure::None);
        QString html;
        browser.html([&html](const QString& document) { html = document; });
        QTRY_VERIFY_WITH_TIMEOUT(html.contains(QStringLiteral("after")), 30000);
    }

    void otherHostsAreRefused()
    {
        GuardedNetworkAccessManager manager;
        manager.setAllowedHosts({QStringLiteral("127.0.0.1")});
        Browser browser(&manager);
        // A refused load also stops loading, so the wait passes here and the refusal shows only in
        // the three checks below.
        QVERIFY(loadAndWait(browser, QStringLiteral("http://storefront.example/gp/bestsellers/pc")));
        QVERIFY(!browser.loadSucceeded());
        QCOMPARE(browser.statusCode(), 0);
        QCOMPARE(browser.failure(), Browser::Failure::Refused);
    }

    // Plugins off, and nothing of a session written to disk by the engine.
    void pluginsOffAndOffTheRecord()
    {
        Browser browser;
        auto* view = qobject_cast<QWebEngineView*>(browser.view());
        QVERIFY(view);
        QVERIFY(!view->page()->settings()->testAttribute(QWebEngineSettings::PluginsEnabled));
        QVERIFY(view->page()->profile()->isOffTheRecord());
        QCOMPARE(view->page()->profile()->persistentCookiesPolicy(), QWebEngineProfile::NoPersistentCookies);
        QCOMPARE(browser.windowTitle(), QStringLiteral("Browser"));
        QVERIFY(!browser.isVisible());
    }
};

QTEST_MAIN(TestBrowser)
#include "TestBrowser.moc"

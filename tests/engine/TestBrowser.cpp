#include "browser/Browser.h"
#include "engine/GuardedNetworkAccessManager.h"
#include "tests/support/LoopbackStorefront.h"

#include <QWebSettings>
#include <QWebView>
#include <QtTest>

// The hidden page loader, headless against the loopback storefront.
class TestBrowser : public QObject
{
    Q_OBJECT

    static bool loadAndWait(Browser& browser, const QString& url)
    {
        browser.load(QUrl(url));
        QElapsedTimer t;
        t.start();
        while (browser.isLoading() && t.elapsed() < 10000)
            QTest::qWait(5);
        return !browser.isLoading();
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
        QCOMPARE(browser.statusCode(), status);
        QVERIFY(browser.html().contains(QStringLiteral("rendered list")));
        QCOMPARE(browser.zoomFactor(), 0.5);
        browser.scroll(QPoint(0, 500));
        QCOMPARE(store.hitCount("/gp/bestsellers/pc"), 1);
        QVERIFY(store.hits()[0].secure);
    }

    void otherHostsAreRefused()
    {
        GuardedNetworkAccessManager manager;
        manager.setAllowedHosts({QStringLiteral("127.0.0.1")});
        Browser browser(&manager);
        QVERIFY(loadAndWait(browser, QStringLiteral("http://storefront.example/gp/bestsellers/pc")));
        QVERIFY(!browser.loadSucceeded());
        QCOMPARE(browser.statusCode(), 0);
    }

    void pluginsAndJavaOff()
    {
        Browser browser;
        QWebView* view = browser.findChild<QWebView*>();
        QVERIFY(view);
        QVERIFY(!view->page()->settings()->testAttribute(QWebSettings::PluginsEnabled));
        QVERIFY(!view->page()->settings()->testAttribute(QWebSettings::JavaEnabled));
        QCOMPARE(browser.windowTitle(), QStringLiteral("Browser"));
        QVERIFY(!browser.isVisible());
    }
};

QTEST_MAIN(TestBrowser)
#include "TestBrowser.moc"

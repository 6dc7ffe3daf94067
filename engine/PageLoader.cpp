/*
 * Renders a page in a web view that the first load creates and later loads reuse. Each load
 * scrolls in timed steps, gives a slow page extra time, then reports how it ended. The caller's
 * callbacks pass the time and can cut it short.
 */
#include "engine/PageLoader.h"

#include "engine/Browser.h"
#include "engine/GuardedNetworkAccessManager.h"

#include <QApplication>
#include <QElapsedTimer>

PageLoader::PageLoader(GuardedNetworkAccessManager* manager) : m_manager(manager) {}

PageLoader::~PageLoader() = default;

PageLoader::Loaded PageLoader::load(const QUrl& url, const std::function<void(qint64)>& wait,
                                    const std::function<bool()>& stopped)
{
    Loaded loaded;
    if (!m_browser) {
        // A web view needs the widgets of a full application.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            loaded.end = Loaded::End::NoWindow;
            return loaded;
        }
        m_browser = std::make_unique<Browser>(m_manager);
        m_browser->zoom(0.5);
    }
    Browser& browser = *m_browser;
    browser.setUserAgent(m_userAgent);
    browser.load(url);
    for (int step = 1; step <= m_steps; ++step) {
        // The offset grows with the step: 500, 1000, and so on to 9500 at the default 19 steps.
        browser.scroll(QPoint(0, 500 * step));
        wait(m_stepMs);
        if (stopped())
            break;
    }
    // A page still loading after the scroll steps gets until the late limit.
    QElapsedTimer late;
    late.start();
    while (browser.isLoading() && late.elapsed() < m_lateLimitMs && !stopped())
        wait(qMin<qint64>(100, m_lateLimitMs - late.elapsed()));

    // Checked before the HTML is read, so a stop wins even over a page that has finished loading.
    if (stopped()) {
        browser.stop();
        loaded.end = Loaded::End::Stopped;
        return loaded;
    }
    // A failed load gives no bytes and so ends as Empty, like a blank page.
    loaded.html = browser.loadSucceeded() ? browser.html().toUtf8() : QByteArray();
    if (loaded.html.isEmpty()) {
        browser.stop();
        loaded.end = Loaded::End::Empty;
        return loaded;
    }
    loaded.end = Loaded::End::Page;
    loaded.statusCode = qMax(0, browser.statusCode());
    return loaded;
}

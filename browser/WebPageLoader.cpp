#include "browser/WebPageLoader.h"

#include "browser/Browser.h"
#include "engine/GuardedNetworkAccessManager.h"

#include <QApplication>

WebPageLoader::WebPageLoader(GuardedNetworkAccessManager* manager, QObject* parent)
    : PageLoader(parent), m_manager(manager)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &WebPageLoader::step);
}

WebPageLoader::~WebPageLoader() = default;

PageLoaderFactory WebPageLoader::factory()
{
    return [](GuardedNetworkAccessManager* manager, QObject* parent) -> PageLoader* {
        return new WebPageLoader(manager, parent);
    };
}

void WebPageLoader::load(const QUrl& url)
{
    if (!m_browser) {
        // A web view needs the widgets of a full application.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            Loaded none;
            none.end = Loaded::End::NoWindow;
            emit loaded(none);
            return;
        }
        m_browser = std::make_unique<Browser>(m_manager);
        m_browser->zoom(0.5);
    }
    m_browser->setUserAgent(m_userAgent);
    m_browser->load(url);
    m_active = true;
    m_step = 0;
    step();
}

// One scroll step, then the next after the step's time; after the last step, a page still
// loading gets until the late limit, looked at every 100 ms.
void WebPageLoader::step()
{
    if (!m_active)
        return;
    if (m_step < m_steps) {
        ++m_step;
        m_browser->scroll(QPoint(0, 500 * m_step));
        m_timer.start(m_stepMs);
        return;
    }
    if (m_step == m_steps) {
        ++m_step;
        m_late.start();
    }
    const qint64 left = m_lateLimitMs - m_late.elapsed();
    if (m_browser->isLoading() && left > 0) {
        m_timer.start(int(qMin<qint64>(100, left)));
        return;
    }
    finish();
}

void WebPageLoader::finish()
{
    Loaded page;
    page.html = m_browser->loadSucceeded() ? m_browser->html().toUtf8() : QByteArray();
    if (page.html.isEmpty()) {
        m_browser->stop();
        page.end = Loaded::End::Empty;
        end(page);
        return;
    }
    page.end = Loaded::End::Page;
    page.statusCode = qMax(0, m_browser->statusCode());
    end(page);
}

void WebPageLoader::stop()
{
    if (!m_active)
        return;
    m_timer.stop();
    m_active = false;
    m_browser->stop();
    QTimer::singleShot(0, this, [this] {
        Loaded stopped;
        stopped.end = Loaded::End::Stopped;
        emit loaded(stopped);
    });
}

void WebPageLoader::end(const Loaded& page)
{
    m_active = false;
    emit loaded(page);
}

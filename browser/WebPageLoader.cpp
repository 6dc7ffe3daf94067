#include "browser/WebPageLoader.h"

#include "browser/Browser.h"
#include "engine/GuardedNetworkAccessManager.h"

#include <QApplication>

WebPageLoader::WebPageLoader(GuardedNetworkAccessManager* manager, QObject* parent)
    : PageLoader(parent), m_manager(manager)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &WebPageLoader::step);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &WebPageLoader::onDeadline);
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
        connect(m_browser.get(), &Browser::failed, this, &WebPageLoader::failed);
    }
    m_browser->setUserAgent(m_userAgent);
    m_browser->setHeaders(m_headers);
    m_active = true;
    m_asked = false;
    m_step = 0;
    m_deadline.start(m_deadlineMs);
    m_browser->load(url);
    step();
}

// One scroll step, then the next after the step's time; after the last step, a page still
// loading gets until the late limit, looked at every 100 ms.
void WebPageLoader::step()
{
    if (!m_active || m_asked)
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

// The engine hands the document over once the page's scripts let it; the deadline stands until then.
void WebPageLoader::finish()
{
    m_asked = true;
    m_browser->html([this](const QString& html) {
        if (!m_active)
            return;
        Loaded page;
        page.html = m_browser->loadSucceeded() ? html.toUtf8() : QByteArray();
        page.statusCode = qMax(0, m_browser->statusCode());
        page.httpError = m_browser->httpError();
        if (page.html.isEmpty()) {
            m_browser->stop();
            page.end = Loaded::End::Empty;
        } else {
            page.end = Loaded::End::Page;
        }
        end(page);
    });
}

void WebPageLoader::failed()
{
    if (!m_active)
        return;
    Loaded page;
    page.end = Loaded::End::Failed;
    page.failure = m_browser->failure();
    end(page);
}

// A load past its deadline is a page whose script still runs: it and its render process go.
void WebPageLoader::onDeadline()
{
    if (!m_active)
        return;
    m_browser->discard();
    Loaded page;
    page.end = Loaded::End::Failed;
    page.failure = Loaded::Failure::ScriptHung;
    end(page);
}

void WebPageLoader::stop()
{
    if (!m_active)
        return;
    m_timer.stop();
    m_deadline.stop();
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
    m_timer.stop();
    m_deadline.stop();
    m_active = false;
    emit loaded(page);
}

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
    m_pressTimer.setSingleShot(true);
    connect(&m_pressTimer, &QTimer::timeout, this, [this] { m_polling ? poll() : press(); });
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
    m_polling = false;
    m_deadline.start(m_deadlineMs);
    const std::optional<Presses> presses = pressesOf(url);
    const int page = presses ? presses->presses + 1 : 0;
    // The listing is open a page or more before this one: the presses go on from there.
    if (presses && presses->listing == m_listing && m_listingPage >= 1 && m_listingPage <= page &&
        !m_browser->isLoading() && m_browser->loadSucceeded()) {
        m_pressesLeft = page - m_listingPage;
        m_step = m_steps + 1;
        if (m_pressesLeft > 0)
            press();
        else
            finish();
        return;
    }
    m_listing = presses ? presses->listing : QUrl();
    m_listingPage = presses ? 1 : 0;
    m_pressesLeft = presses ? presses->presses : 0;
    m_browser->load(presses ? presses->listing : url);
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
    if (m_pressesLeft > 0 && m_browser->loadSucceeded() && !m_browser->httpError())
        press();
    else
        finish();
}

namespace {
// The list of reviews as it stands ("" when the page has none).
const QString kListNow = QStringLiteral(
    "(function() { var list = document.getElementById('cm_cr-review_list'); return list ? list.innerHTML : ''; })()");
// Presses the "Next page" control of the pagination (its last item, as a link) or, on a page that
// writes it otherwise, the link or button named "Next page"; gives the list as it was before the
// press, or false when there is no control to press.
const QString kPressNext =
    QStringLiteral("(function() {"
                   "  var list = document.getElementById('cm_cr-review_list');"
                   "  var before = list ? list.innerHTML : '';"
                   "  var next = document.querySelector('ul.a-pagination li.a-last a');"
                   "  if (!next) {"
                   "    var named = document.querySelectorAll('a, button');"
                   "    for (var i = 0; i < named.length && !next; ++i) {"
                   "      var label = (named[i].getAttribute('aria-label') || named[i].textContent || '').trim();"
                   "      if (/^next page/i.test(label)) next = named[i];"
                   "    }"
                   "  }"
                   "  if (!next) return false;"
                   "  next.click();"
                   "  return before;"
                   "})()");
} // namespace

// One press of "Next page"; its list is waited for in poll(). Each press has a deadline of its own.
void WebPageLoader::press()
{
    if (!m_active || m_asked)
        return;
    m_deadline.start(m_deadlineMs);
    m_browser->runScript(kPressNext, [this](const QVariant& before) {
        if (!m_active || m_asked)
            return;
        if (!before.isValid() || before.type() == QVariant::Bool) {
            // No further page to press for: the page is what it shows.
            finish();
            return;
        }
        m_listBefore = before.toString();
        m_polling = true;
        m_late.start();
        m_pressTimer.start(100);
    });
}

// The press's list is in place once the list differs from the one before it; the page's script
// gets until the late limit, after which the page is handed over as it stands (the parse tells a
// list that did not change).
void WebPageLoader::poll()
{
    if (!m_active || m_asked)
        return;
    m_browser->runScript(kListNow, [this](const QVariant& now) {
        if (!m_active || m_asked)
            return;
        if (now.toString() == m_listBefore) {
            const qint64 left = m_lateLimitMs - m_late.elapsed();
            if (left > 0) {
                m_pressTimer.start(int(qMin<qint64>(100, left)));
                return;
            }
            m_polling = false;
            finish();
            return;
        }
        m_polling = false;
        ++m_listingPage;
        if (--m_pressesLeft > 0)
            m_pressTimer.start(m_pressIntervalMs);
        else
            finish();
    });
}

void WebPageLoader::forgetListing()
{
    m_listing = QUrl();
    m_listingPage = 0;
    m_pressesLeft = 0;
    m_polling = false;
    m_pressTimer.stop();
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
            forgetListing();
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
    forgetListing();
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
    forgetListing();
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
    forgetListing();
    m_browser->stop();
    QTimer::singleShot(0, this, [this] {
        Loaded stopped;
        stopped.end = Loaded::End::Stopped;
        emit loaded(stopped);
    });
}

void WebPageLoader::end(const Loaded& page)
{
    m_pressTimer.stop();
    m_timer.stop();
    m_deadline.stop();
    m_active = false;
    emit loaded(page);
}

#include "browser/Browser.h"

#include "browser/WebProfile.h"
#include "browser/WebRequestGuard.h"
#include "engine/GuardedNetworkAccessManager.h"

#include <QAuthenticator>
#include <QNetworkProxy>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {
// Whether `ca` signed `certificate`: the issuer names it and its key verifies the signature.
bool signedBy(const QSslCertificate& certificate, const QSslCertificate& ca)
{
    const QByteArray der = certificate.toDer();
    const QByteArray caDer = ca.toDer();
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    const auto* q = reinterpret_cast<const unsigned char*>(caDer.constData());
    X509* leaf = d2i_X509(nullptr, &p, der.size());
    X509* issuer = d2i_X509(nullptr, &q, caDer.size());
    const bool ok = leaf && issuer && X509_check_issued(issuer, leaf) == X509_V_OK &&
                    X509_verify(leaf, X509_get0_pubkey(issuer)) == 1;
    X509_free(leaf);
    X509_free(issuer);
    return ok;
}
} // namespace

// The page: a certificate the platform does not know is taken only when an authority the
// manager was given signed its chain (every other certificate error stays an error).
class WebPage : public QWebEnginePage
{
public:
    WebPage(QWebEngineProfile* profile, QList<QSslCertificate> authorities, QObject* parent)
        : QWebEnginePage(profile, parent), m_authorities(std::move(authorities))
    {
    }

protected:
    bool certificateError(const QWebEngineCertificateError& error) override
    {
        if (error.error() != QWebEngineCertificateError::CertificateAuthorityInvalid)
            return false;
        const QList<QSslCertificate> chain = error.certificateChain();
        for (int i = 0; i < chain.size(); ++i) {
            for (const QSslCertificate& ca : m_authorities)
                if (signedBy(chain[i], ca))
                    return true;
            if (i + 1 >= chain.size() || !signedBy(chain[i], chain[i + 1]))
                return false;
        }
        return false;
    }

private:
    QList<QSslCertificate> m_authorities;
};

Browser::Browser(GuardedNetworkAccessManager* manager, QWidget* parent) : QWidget(parent), m_manager(manager)
{
    setWindowTitle(tr("Browser"));
    resize(1280, 720);
    setFont(QFont(QStringLiteral("思源黑体 Normal")));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(5, 5, 5, 5);
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("centralWidget"));
    layout->addWidget(m_view);
    m_profile = WebProfile::of(manager ? manager->cookieJar() : nullptr);
    makePage();
}

Browser::~Browser()
{
    // The page goes before its profile.
    delete m_page;
    m_page = nullptr;
}

void Browser::makePage()
{
    const int generation = ++m_generation;
    WebPage* old = m_page;
    m_page =
        new WebPage(m_profile->profile(), m_manager ? m_manager->caCertificates() : QList<QSslCertificate>(), this);
    m_guard = new WebRequestGuard(m_page);
    if (m_manager)
        m_guard->setAllowedHosts(m_manager->allowedHosts());
    m_guard->setHeaders(m_headers);
    m_page->setUrlRequestInterceptor(m_guard);
    m_page->setZoomFactor(m_zoomFactor);
    m_view->setPage(m_page);
    delete old;

    connect(m_page, &QWebEnginePage::loadStarted, this, [this] { m_loading = true; });
    connect(m_page, &QWebEnginePage::loadFinished, this, &Browser::onLoadFinished);
    connect(m_page, &QWebEnginePage::urlChanged, this, &Browser::urlChanged);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this, generation] {
        if (generation == m_generation)
            fail(Failure::RendererGone);
    });
    connect(m_page, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl&, QAuthenticator* authenticator, const QString&) {
                // The engine answers the proxy's ask with the application proxy's user and password
                // itself; when it still asks, it is given them once a load, and a second ask means
                // the proxy refused them.
                const QNetworkProxy proxy = m_manager ? m_manager->proxy() : QNetworkProxy();
                if (++m_proxyAsks > 1 || proxy.user().isEmpty()) {
                    m_failure = Failure::ProxyRefused; // left unanswered: the engine gives the request up
                    return;
                }
                authenticator->setUser(proxy.user());
                authenticator->setPassword(proxy.password());
            });
}

void Browser::setUserAgent(const QString& agent)
{
    m_agent = agent;
}

QString Browser::userAgent() const
{
    return m_agent.isEmpty() ? m_profile->profile()->httpUserAgent() : m_agent;
}

void Browser::setHeaders(const Headers& headers)
{
    m_headers = headers;
    m_guard->setHeaders(headers);
}

QUrl Browser::url() const
{
    return m_page->url().isEmpty() ? m_url : m_page->url();
}

QWidget* Browser::view() const
{
    return m_view;
}

// The web engine takes the application's proxy; the manager's is the one every request of the
// program goes through.
void Browser::applyProxy()
{
    if (m_manager)
        QNetworkProxy::setApplicationProxy(m_manager->proxy());
}

void Browser::load(const QUrl& url)
{
    if (m_failure == Failure::RendererGone || m_failure == Failure::ScriptHung)
        makePage(); // a new page, and with it a new render process
    m_url = url;
    m_statusCode = 0;
    m_loading = true;
    m_loadOk = false;
    m_failure = Failure::None;
    m_proxyAsks = 0;
    m_guard->reset();
    if (m_manager)
        m_guard->setAllowedHosts(m_manager->allowedHosts());
    m_httpError = false;
    QWebEngineProfile* profile = m_profile->profile();
    if (!m_agent.isEmpty())
        profile->setHttpUserAgent(m_agent);
    for (const auto& header : m_headers)
        if (header.first.compare("Accept-Language", Qt::CaseInsensitive) == 0)
            profile->setHttpAcceptLanguage(QString::fromUtf8(header.second));
    applyProxy();
    const QNetworkProxy proxy = m_manager ? m_manager->proxy() : QNetworkProxy();
    if (proxy.type() == QNetworkProxy::Socks5Proxy && !proxy.user().isEmpty()) {
        // The web engine speaks SOCKS5 without a user and password only: the page would go
        // straight past the proxy's login, so it does not go at all.
        QTimer::singleShot(0, this, [this] { fail(Failure::ProxyNoPassword); });
        return;
    }
    m_page->load(url);
}

void Browser::stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

void Browser::discard()
{
    m_failure = Failure::ScriptHung;
    m_loading = false;
    makePage();
}

void Browser::scroll(const QPoint& point)
{
    runScript(QStringLiteral("window.scrollTo(%1, %2);").arg(point.x()).arg(point.y()));
}

void Browser::zoom(double factor)
{
    m_zoomFactor = factor;
    m_page->setZoomFactor(factor);
}

void Browser::html(std::function<void(const QString&)> done)
{
    const int generation = m_generation;
    QPointer<Browser> self(this);
    m_page->toHtml([self, generation, done](const QString& html) {
        if (self && generation == self->m_generation)
            done(html);
    });
}

void Browser::runScript(const QString& script, std::function<void(const QVariant&)> done)
{
    const int generation = m_generation;
    QPointer<Browser> self(this);
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, generation, done](const QVariant& v) {
        if (done && self && generation == self->m_generation)
            done(v);
    });
}

void Browser::fail(Failure failure)
{
    m_failure = failure;
    m_loading = false;
    m_loadOk = false;
    emit failed();
}

void Browser::onLoadFinished(bool ok)
{
    if (m_guard->mainRefused()) {
        fail(Failure::Refused);
        return;
    }
    if (m_failure == Failure::ProxyRefused) {
        fail(Failure::ProxyRefused);
        return;
    }
    if (ok) {
        // The page's own request was answered with a page, not an HTTP error.
        m_statusCode = 200;
        m_loadOk = true;
        m_loading = false;
        emit loadFinished(true);
        return;
    }
    lookUpStatus();
}

// The web engine tells a failed load from the storefront's error page (an HTTP status of 400 or
// more) but names no status; a second request for it could be answered otherwise, so none is
// made: a document with content is the error page.
void Browser::lookUpStatus()
{
    runScript(QStringLiteral("(document.documentElement ? document.documentElement.innerText.length : 0) > 0 || "
                             "(document.body ? document.body.children.length : 0) > 0"),
              [this](const QVariant& content) {
                  // Nothing came through a proxy that takes a user and password: the engine hands
                  // it the application proxy's own and names no reason when the proxy refuses
                  // them, so that is the reason given (a storefront the proxy cannot reach
                  // answers with the proxy's error page instead, which has content).
                  const bool login = m_manager && !m_manager->proxy().user().isEmpty();
                  if (!content.toBool() && (m_proxyAsks > 0 || login)) {
                      fail(Failure::ProxyRefused);
                      return;
                  }
                  m_httpError = content.toBool();
                  m_loadOk = m_httpError;
                  m_loading = false;
                  emit loadFinished(m_loadOk);
              });
}

#include "browser/Browser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

namespace {
// A page that names the browser the downloader names, to the server and to the page's scripts
// alike, rather than the program.
class AgentPage : public QWebPage
{
public:
    using QWebPage::QWebPage;
    QString agent;
    QString agentFor(const QUrl& url) const { return userAgentForUrl(url); }

protected:
    QString userAgentForUrl(const QUrl& url) const override
    {
        return agent.isEmpty() ? QWebPage::userAgentForUrl(url) : agent;
    }
};
} // namespace

Browser::Browser(QNetworkAccessManager* manager, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(tr("Browser"));
    resize(1280, 720);
    setFont(QFont(QStringLiteral("思源黑体 Normal")));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(5, 5, 5, 5);
    m_view = new QWebView(this);
    m_view->setObjectName(QStringLiteral("centralWidget"));
    layout->addWidget(m_view);

    m_page = new AgentPage(m_view);
    m_view->setPage(m_page);
    if (manager)
        m_page->setNetworkAccessManager(manager);
    // Only the page's markup matters; nothing of the page runs outside the view's own engine.
    m_page->settings()->setAttribute(QWebSettings::PluginsEnabled, false);
    m_page->settings()->setAttribute(QWebSettings::JavaEnabled, false);

    connect(m_page->networkAccessManager(), &QNetworkAccessManager::finished, this, &Browser::on_replyFinished);
    connect(m_view, &QWebView::loadStarted, this, [this] { m_loading = true; });
    connect(m_view, &QWebView::loadFinished, this, [this](bool ok) {
        m_loading = false;
        m_loadOk = ok;
    });
}

void Browser::setUserAgent(const QString& agent)
{
    static_cast<AgentPage*>(m_page)->agent = agent;
}

QString Browser::userAgent() const
{
    return static_cast<AgentPage*>(m_page)->agentFor(m_url);
}

void Browser::load(const QUrl& url)
{
    m_url = url;
    m_statusCode = 0;
    m_loading = true;
    m_loadOk = false;
    m_view->load(url);
}

void Browser::stop()
{
    m_view->stop();
}

void Browser::scroll(const QPoint& point)
{
    m_page->mainFrame()->setScrollPosition(point);
}

void Browser::zoom(double factor)
{
    m_zoomFactor = factor;
    m_page->mainFrame()->setZoomFactor(factor);
}

QString Browser::html() const
{
    return m_page->mainFrame()->toHtml();
}

void Browser::on_replyFinished(QNetworkReply* reply)
{
    bool ok = false;
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(&ok);
    m_statusCode = ok ? code : 0;
}

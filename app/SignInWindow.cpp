#include "app/SignInWindow.h"

#include "browser/Browser.h"
#include "engine/CookieStore.h"
#include "engine/Engine.h"
#include "engine/GuardedNetworkAccessManager.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

SignInWindow::SignInWindow(Engine& engine, QWidget* parent) : QWidget(parent, Qt::Window), m_engine(engine)
{
    setObjectName(QStringLiteral("signInWindow"));
    resize(1024, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    auto* bar = new QHBoxLayout;
    m_address = new QLabel(this);
    m_address->setObjectName(QStringLiteral("lblSignInAddress"));
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_home = new QPushButton(this);
    m_home->setMinimumSize(100, 35);
    m_home->setObjectName(QStringLiteral("btnSignInHome"));
    m_done = new QPushButton(this);
    m_done->setMinimumSize(100, 35);
    m_done->setObjectName(QStringLiteral("btnSignInDone"));
    bar->addWidget(m_address, 1);
    bar->addWidget(m_home);
    bar->addWidget(m_done);
    layout->addLayout(bar);

    // The page loader's own view, so the storefront meets the same browser at sign-in as later.
    m_browser = new Browser(engine.createSessionManager(this), this);
    m_browser->setWindowFlags(Qt::Widget);
    m_browser->view()->setObjectName(QStringLiteral("signInView"));
    layout->addWidget(m_browser, 1);

    connect(m_browser, &Browser::urlChanged, this, [this](const QUrl& url) { m_address->setText(url.toString()); });
    connect(m_browser, &Browser::loadFinished, this, [this] { readAccountName(); });
    // The storefront's home page carries its own "Sign in" link, for a sign-in page that wants more.
    connect(m_home, &QPushButton::clicked, this, [this] { m_browser->load(QUrl(m_origin + QLatin1Char('/'))); });
    connect(m_done, &QPushButton::clicked, this, &QWidget::close);
    retranslate();
}

void SignInWindow::retranslate()
{
    setWindowTitle(tr("%1 - %2").arg(tr("Sign in to storefront"), QStringLiteral("VORLENT")));
    m_home->setText(tr("Home page"));
    m_done->setText(tr("Done"));
}

void SignInWindow::open(const QString& origin, const QString& userAgent)
{
    m_origin = origin;
    m_browser->setUserAgent(userAgent);
    m_browser->setHeaders(m_engine.identityHeaders(userAgent));
    m_browser->load(QUrl(origin + QStringLiteral("/ap/signin")));
    show();
    raise();
    activateWindow();
}

namespace {
// "Hello, Ana" over the account menu of a signed-in page; "Hello, sign in" otherwise.
QString greetedName(QString text)
{
    text = text.simplified();
    const QString hello = QStringLiteral("Hello, ");
    if (!text.startsWith(hello, Qt::CaseInsensitive))
        return {};
    text = text.mid(hello.size()).trimmed();
    if (text.isEmpty() || text.compare(QStringLiteral("sign in"), Qt::CaseInsensitive) == 0)
        return {};
    return text.left(80);
}
} // namespace

void SignInWindow::readAccountName()
{
    const QString host = m_browser->url().host();
    m_browser->runScript(QStringLiteral("(function() { var e = document.querySelector("
                                        "'#nav-link-accountList-nav-line-1, #nav-link-accountList .nav-line-1');"
                                        " return e ? e.textContent : ''; })()"),
                         [this, host](const QVariant& text) {
                             m_accountName = greetedName(text.toString());
                             if (m_accountName.isEmpty())
                                 return;
                             CookieStore* cookies = m_engine.cookieStore();
                             cookies->setAccount(cookies->siteOfHost(host), m_accountName);
                         });
}

void SignInWindow::keepAccountName()
{
    if (m_accountName.isEmpty())
        return;
    CookieStore* cookies = m_engine.cookieStore();
    cookies->setAccount(cookies->siteOfHost(m_browser->url().host()), m_accountName);
}

void SignInWindow::closeEvent(QCloseEvent* event)
{
    // Must precede the flush, so that a name found only now is set before the store is written.
    // closed() is emitted last, when both steps are done.
    keepAccountName();
    // The session is written now, not at the next change.
    m_engine.cookieStore()->flush();
    event->accept();
    emit closed();
}

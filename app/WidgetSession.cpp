#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/NetworkSettingsPanel.h"
#include "app/SignInWindow.h"
#include "engine/CookieStore.h"
#include "engine/Engine.h"
#include "engine/Notifier.h"
#include "settings/SensitiveHeaders.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QNetworkProxy>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>

namespace {
// The proxy's password is kept in the encrypted database under this name, never in the settings.
const QString& kProxyPassword = Engine::proxyPasswordSecret();
// The sensitive headers of the Headers setting, one JSON object under this name.
const QString kSensitiveHeaders = QString::fromLatin1(kSensitiveHeadersSecret);
} // namespace

void Widget::initSessions()
{
    m_networkPanel = new NetworkSettingsPanel(ui->scrollAreaWidgetContents);
    const int downloader = ui->scrollAreaWidgetContentsLayout->indexOf(ui->grpSettingDownloader);
    ui->scrollAreaWidgetContentsLayout->insertWidget(downloader + 1, m_networkPanel);

    m_signInAct = new QAction(tr("Sign in to storefront…"), this);
    m_signInAct->setObjectName(QStringLiteral("signInAction"));
    m_signOutAct = new QAction(tr("Sign out of storefront"), this);
    m_signOutAct->setObjectName(QStringLiteral("signOutAction"));
    m_forgetSessionsAct = new QAction(tr("Forget all sessions"), this);
    m_forgetSessionsAct->setObjectName(QStringLiteral("forgetSessionsAction"));
    connect(m_signInAct, &QAction::triggered, this, &Widget::signInAction);
    connect(m_signOutAct, &QAction::triggered, this, &Widget::signOutAction);
    connect(m_forgetSessionsAct, &QAction::triggered, this, &Widget::forgetSessionsAction);
    if (m_optionsMenu) {
        // Beside Settings, before About and Help.
        m_optionsMenu->insertActions(m_aboutAct, {m_signInAct, m_signOutAct, m_forgetSessionsAct});
    }

    connect(m_engine->cookieStore(), &CookieStore::sessionsChanged, this, &Widget::showSessions);
    // A sign-in page met during a crawl: said once per task, in the tray where there is one, in the
    // status bar otherwise.
    connect(m_engine.get(), &Engine::signInRequired, this, [this](quint64, const QString& host) {
        const QString text =
            tr("%1 asked to sign in: use Options → Sign in to storefront, then Start the task again").arg(host);
        const bool trayExists =
            m_systemTrayAvailable ? m_systemTrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
        m_lastSignInNotice = text;
        if (trayExists && m_trayIcon && m_trayIcon->isVisible()) {
            m_trayIcon->showMessage(windowTitle(), text, QSystemTrayIcon::Warning);
            return;
        }
        // After the download's own tail, which clears the column.
        QTimer::singleShot(0, this, [this, text] { ui->lblStatusBarColFifth->setText(text); });
    });

    if (m_database.isOpen())
        m_engine->loadSessions();
    restoreSensitiveHeaders();
    showNetworkSettings();
    showSessions();
}

QString Widget::selectedOrigin() const
{
    const QString code = m_sites.codes().value(ui->listSites->currentIndex());
    return m_sites.origin(code);
}

void Widget::signInAction()
{
    const QString origin = selectedOrigin();
    if (origin.isEmpty())
        return;
    if (!m_signInWindow) {
        m_signInWindow = new SignInWindow(*m_engine, this);
        connect(m_signInWindow, &SignInWindow::closed, this, &Widget::showSessions);
    }
    // The first browser of the user-agent list: one browser for the whole sign-in.
    m_signInWindow->open(origin, m_settings.userAgentList().value(0));
}

void Widget::signOutAction()
{
    const QString host = QUrl(selectedOrigin()).host();
    if (host.isEmpty())
        return;
    CookieStore* cookies = m_engine->cookieStore();
    cookies->signOut(cookies->siteOfHost(host));
    ui->lblStatusBarColFifth->setText(tr("Signed out of %1").arg(host));
}

void Widget::forgetSessionsAction()
{
    if (!notifier()->confirm(tr("Forget the sessions of every storefront?")))
        return;
    m_engine->cookieStore()->forgetAll();
    ui->lblStatusBarColFifth->setText(tr("Every storefront session is forgotten"));
}

void Widget::showSessions()
{
    if (!m_networkPanel || !m_engine)
        return;
    const CookieStore& cookies = *m_engine->cookieStore();
    QStringList lines;
    for (const QString& site : cookies.sessionSites()) {
        const QString account = cookies.account(site);
        lines << (account.isEmpty() ? site : QStringLiteral("%1 (%2)").arg(site, account));
    }
    m_networkPanel->showSessions(lines);
}

void Widget::showNetworkSettings()
{
    if (!m_networkPanel)
        return;
    NetworkSettingsPanel::Proxy proxy;
    proxy.type = m_settings.proxyType();
    proxy.host = m_settings.proxyHost();
    proxy.port = m_settings.proxyPort();
    proxy.user = m_settings.proxyUser();
    if (m_database.isOpen())
        proxy.password = m_database.secret(kProxyPassword).value;
    m_networkPanel->showProxy(proxy);
    // The engine asks through what the page shows, restored defaults included.
    applyProxy();
}

void Widget::applyNetworkSettings()
{
    if (!m_networkPanel)
        return;
    const NetworkSettingsPanel::Proxy page = m_networkPanel->proxy();
    const QString type = m_settings.proxyType();
    const QString host = m_settings.proxyHost();
    const int port = m_settings.proxyPort();
    const QString user = m_settings.proxyUser();
    m_settings.setProxy(page.type, page.host, page.port, page.user);
    if (m_settings.proxyType() != type)
        m_settings.save(Settings::Key::ProxyType);
    if (m_settings.proxyHost() != host)
        m_settings.save(Settings::Key::ProxyHost);
    if (m_settings.proxyPort() != port)
        m_settings.save(Settings::Key::ProxyPort);
    if (m_settings.proxyUser() != user)
        m_settings.save(Settings::Key::ProxyUser);
    if (m_settings.store())
        m_settings.store()->sync();
    if (m_database.isOpen() && m_database.secret(kProxyPassword).value != page.password)
        m_database.saveSecret(kProxyPassword, page.password);
    applyProxy();
}

void Widget::applyProxy()
{
    if (m_engine)
        m_engine->applyStoredProxy();
}

void Widget::restoreSensitiveHeaders()
{
    // Without the database the headers stay as the settings file gave them, so nothing is lost.
    if (!m_database.isOpen())
        return;
    // Settings started afresh hold the default headers alone; a stored one would come back.
    if (m_settingsWereRestored) {
        saveSensitiveHeaders();
        return;
    }
    const Database::Read<QString> stored = m_database.secret(kSensitiveHeaders);
    if (!stored.ok)
        return;
    QVariantMap sensitive = sensitiveHeadersFromText(stored.value);
    // A settings file written before these headers were kept apart still holds them: they move to
    // the database, and the file is written again without them. Its values are the newer ones.
    const HeaderSplit read = splitSensitiveHeaders(m_settings.headers());
    if (!read.sensitive.isEmpty()) {
        sensitive = mergeHeaders(sensitive, read.sensitive);
        if (!m_database.saveSecret(kSensitiveHeaders, sensitiveHeadersText(sensitive)))
            return; // the file keeps them until a start can move them
        m_settings.save(Settings::Key::Headers);
        if (m_settings.store())
            m_settings.store()->sync();
    }
    if (sensitive.isEmpty())
        return;
    m_settings.setHeaderMap(mergeHeaders(read.plain, sensitive));
    ui->txtHeaders->setPlainText(m_settings.headersText());
}

void Widget::saveSensitiveHeaders()
{
    if (!m_database.isOpen())
        return;
    // Headers without any of them remove the secret.
    const QString text = sensitiveHeadersText(splitSensitiveHeaders(m_settings.headers()).sensitive);
    if (m_database.secret(kSensitiveHeaders).value != text)
        m_database.saveSecret(kSensitiveHeaders, text);
}

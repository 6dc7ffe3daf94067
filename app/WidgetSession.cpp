/*
 * Connects the main window to the engine's storefront sessions: signing in, signing out,
 * forgetting them, and the settings panel that lists them. initSessions builds the panel and the
 * menu actions and makes the connections, so the engine must already exist, and the options menu
 * too if the actions are to appear in it. Both sign-in and sign-out act on the site selected in
 * the input bar, found through selectedOrigin. Changes to cookies or delivery places come back as
 * signals to showSessions, which redraws both lists from the engine's current state.
 */
#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/NetworkSettingsPanel.h"
#include "app/SignInWindow.h"
#include "engine/CookieStore.h"
#include "engine/DeliveryPlace.h"
#include "engine/Engine.h"
#include "engine/Notifier.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>

void Widget::initSessions()
{
    // Built before the connections and the two show calls below, since showSessions and
    // showNetworkSettings return at once while the panel is null.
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
    connect(m_engine->deliveryPlace(), &DeliveryPlace::inForceChanged, this, &Widget::showSessions);
    // A sign-in page met during a crawl: said once per task, in the tray where there is one, in the
    // status bar otherwise.
    connect(m_engine, &Engine::signInRequired, this, [this](quint64, const QString& host) {
        const QString text =
            tr("%1 asked to sign in: use Options → Sign in to storefront, then Start the task again").arg(host);
        // The same test as in closeEvent: a function given through setSystemTrayAvailable takes
        // the place of Qt's own query.
        const bool trayExists =
            m_systemTrayAvailable ? m_systemTrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
        // Kept before the branch, so the notice is recorded whichever way it is shown.
        m_lastSignInNotice = text;
        if (trayExists && m_trayIcon && m_trayIcon->isVisible()) {
            m_trayIcon->showMessage(windowTitle(), text, QSystemTrayIcon::Warning);
            return;
        }
        // After the download's own tail, which clears the column.
        QTimer::singleShot(0, this, [this, text] { ui->lblStatusBarColFifth->setText(text); });
    });

    // The connections report later changes only, so the first contents are put in here.
    showNetworkSettings();
    showSessions();
}

// The combo box and the site table share one order, so the index picks the code. An index outside
// the list, such as -1 with nothing selected, gives an empty code.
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
        // Connected only when the window is built; outside this branch each reopening would add
        // another connection and another redraw.
        connect(m_signInWindow, &SignInWindow::closed, this, &Widget::showSessions);
    }
    // The first browser of the user-agent list: one browser for the whole sign-in.
    m_signInWindow->open(origin, m_settings.userAgentList().value(0));
}

void Widget::signOutAction()
{
    // An empty origin gives an empty host, so one test covers both.
    const QString host = QUrl(selectedOrigin()).host();
    if (host.isEmpty())
        return;
    CookieStore* cookies = m_engine->cookieStore();
    // The store works by site, not host, so the host is mapped first.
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

// Rebuilds both lists whole, so a caller need not say what changed. afterSettingSaved also calls
// it when the chosen places are stored.
void Widget::showSessions()
{
    if (!m_networkPanel || !m_engine)
        return;
    const CookieStore& cookies = *m_engine->cookieStore();
    const DeliveryPlace& delivery = *m_engine->deliveryPlace();
    // Keyed by site code while sessions go by site, hence the search below through each code's
    // origin host.
    const QVariantMap chosen = m_settings.deliveryPlaces();
    QStringList lines;
    QStringList places;
    for (const QString& site : cookies.sessionSites()) {
        const QString account = cookies.account(site);
        lines << (account.isEmpty() ? site : QStringLiteral("%1 (%2)").arg(site, account));
        // The place the storefront showed last; before any page, the place chosen for it.
        QString place = delivery.inForce(site);
        if (place.isEmpty()) {
            QString wanted;
            for (const QString& code : m_sites.codes())
                if (QUrl(m_sites.origin(code)).host().compare(site, Qt::CaseInsensitive) == 0 && chosen.contains(code))
                    wanted = chosen.value(code).toString();
            place = wanted.isEmpty() ? tr("no page read yet") : tr("no page read yet (chosen: %1)").arg(wanted);
        }
        places << QStringLiteral("%1: %2").arg(site, place);
    }
    m_networkPanel->showSessions(lines);
    m_networkPanel->showDeliveryInForce(places);
}

void Widget::showNetworkSettings()
{
    if (!m_networkPanel)
        return;
    const SettingsPageValues page = m_settings.pageValues();
    NetworkSettingsPanel::Proxy proxy;
    proxy.type = page.proxyType;
    proxy.host = page.proxyHost;
    proxy.port = page.proxyPort.toInt();
    proxy.user = page.proxyUser;
    // The password is not among the page values: the session holds it, and applySettings hands it
    // back there.
    proxy.password = m_session.proxyPassword();
    m_networkPanel->showProxy(proxy);
    m_networkPanel->showDeliveryPlaces(page.deliveryPlaces);
}

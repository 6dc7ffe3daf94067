#include "engine/Engine.h"
#include "engine/EnginePrivate.h"
#include "engine/EngineWords.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/StartUrl.h"
#include "logging/Logger.h"
#include "records/Clock.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"
#include <QNetworkProxy>
#include <QPointer>
#include <QTimer>
#include <QUrl>

// What the engine takes from the settings as they change, and the network it asks through: the
// proxy of every manager and the managers of the sign-in window.

void Engine::applySetting(int key)
{
    const Settings& s = d->settings;
    switch (Settings::Key(key)) {
    case Settings::Key::RequestsInterval:
        d->chain->setRequestsInterval(s.requestsInterval());
        break;
    case Settings::Key::Headers:
        d->chain->setHeaders(s.headers());
        break;
    case Settings::Key::UserAgentList:
        d->chain->setUserAgents(s.userAgentList());
        break;
    case Settings::Key::WallCoolDown:
        // The engine counts its waits in seconds; the setting is in minutes.
        setWallCoolDownSeconds(s.wallCoolDown() * 60);
        break;
    case Settings::Key::DeliveryPlaces:
        d->delivery->setPlaces(s.deliveryPlaces());
        break;
    case Settings::Key::ProxyType:
    case Settings::Key::ProxyHost:
    case Settings::Key::ProxyPort:
    case Settings::Key::ProxyUser:
        applyProxySettings();
        break;
    default:
        break;
    }
}

void Engine::setProxy(const QNetworkProxy& proxy)
{
    d->proxy = proxy;
    for (GuardedNetworkAccessManager* manager : d->managers())
        manager->setProxy(proxy);
}

void Engine::setProxyPassword(const QString& password)
{
    if (password == d->proxyPassword)
        return;
    d->proxyPassword = password;
    applyProxySettings();
}

// The proxy the settings name, with the password handed in; no proxy when the settings name none
// or leave the host or port out.
void Engine::applyProxySettings()
{
    const Settings& s = d->settings;
    // Half a proxy is none: nothing goes out, rather than straight past the proxy the user named,
    // and every request says why.
    const bool refused = !s.proxyRefusal().isEmpty();
    if (refused != d->proxyRefused) {
        d->proxyRefused = refused;
        for (GuardedNetworkAccessManager* manager : d->managers())
            manager->setRefuseAll(refused);
        d->chain->setRefusal(
            refused ? engine::text(QT_TRANSLATE_NOOP("Engine", "the proxy settings name no host or no port; "
                                                               "nothing is downloaded until they do"))
                    : QString());
    }
    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    if (!s.proxyHost().isEmpty() && s.proxyPort() > 0 && s.proxyType() != Settings::proxyTypes().first()) {
        proxy.setType(s.proxyType() == QLatin1String("SOCKS5") ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy);
        proxy.setHostName(s.proxyHost());
        proxy.setPort(quint16(s.proxyPort()));
        proxy.setUser(s.proxyUser());
        if (!s.proxyUser().isEmpty())
            proxy.setPassword(d->proxyPassword);
    }
    const QNetworkProxy& now = d->proxy;
    if (proxy == now && proxy.password() == now.password())
        return;
    setProxy(proxy);
}

GuardedNetworkAccessManager* Engine::createSessionManager(QObject* parent)
{
    auto* manager = new GuardedNetworkAccessManager(parent);
    manager->addCaCertificates(d->caCertificates);
    manager->setAllowedHosts(d->allowedHosts);
    manager->setProxy(d->proxy);
    manager->setRefuseAll(d->proxyRefused);
    d->shareJar(manager, this);
    d->sessionManagers.append(manager);
    return manager;
}

// ---- folders and seams ----

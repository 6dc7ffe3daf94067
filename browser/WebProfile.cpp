/*
 * Keeps one off-the-record web engine profile for a cookie jar, shared while somebody holds it,
 * and mirrors cookies between the two. The constructor connects both cookie stores, then hands the
 * jar's present cookies to the engine; later changes on either side go through fromEngine() or
 * toEngine(). A change does not circle back, because fromEngine() drops what the jar already says
 * and toEngine() ignores what the jar signals during fromEngine()'s own write.
 */
#include "browser/WebProfile.h"

#include "engine/CookieStore.h"

#include <QHash>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {
QString bareDomain(const QNetworkCookie& cookie)
{
    QString domain = cookie.domain().toLower();
    if (domain.startsWith(QLatin1Char('.')))
        domain.remove(0, 1);
    return domain;
}

// The value counts too: once the jar has gone from a=1 to a=2, the engine's removal of a=1 matches
// nothing there and leaves a=2 alone. Expiry and flags are not compared.
bool sameCookie(const QNetworkCookie& a, const QNetworkCookie& b)
{
    return a.name() == b.name() && a.value() == b.value() && a.path() == b.path() && bareDomain(a) == bareDomain(b);
}

// Weak pointers, so the table itself keeps no profile alive.
QHash<QNetworkCookieJar*, std::weak_ptr<WebProfile>>& profiles()
{
    static QHash<QNetworkCookieJar*, std::weak_ptr<WebProfile>> all;
    return all;
}
} // namespace

std::shared_ptr<WebProfile> WebProfile::of(QNetworkCookieJar* jar)
{
    // A jar not in the table and one whose profile has gone both give null here; the insert below
    // replaces a stale entry.
    std::shared_ptr<WebProfile> profile = profiles().value(jar).lock();
    if (!profile) {
        profile.reset(new WebProfile(jar));
        profiles().insert(jar, profile);
    }
    return profile;
}

WebProfile::WebProfile(QNetworkCookieJar* jar) : m_jar(qobject_cast<CookieStore*>(jar))
{
    // No storage name: off the record, everything of the session in memory only.
    m_profile = new QWebEngineProfile();
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, true); // in memory, off the record
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    // No icon requests of its own: the storefront sees the requests of the page alone.
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    m_cookies = m_profile->cookieStore();
    // Null when the jar given was null or is no CookieStore: the profile then works without
    // mirroring.
    if (!m_jar)
        return;
    connect(m_cookies, &QWebEngineCookieStore::cookieAdded, this,
            [this](const QNetworkCookie& cookie) { fromEngine(cookie, true); });
    connect(m_cookies, &QWebEngineCookieStore::cookieRemoved, this,
            [this](const QNetworkCookie& cookie) { fromEngine(cookie, false); });
    connect(m_jar, &CookieStore::cookieStored, this, [this](const QNetworkCookie& cookie) { toEngine(cookie, true); });
    connect(m_jar, &CookieStore::cookieDropped, this,
            [this](const QNetworkCookie& cookie) { toEngine(cookie, false); });
    for (const QNetworkCookie& cookie : m_jar->allCookies())
        toEngine(cookie, true);
}

WebProfile::~WebProfile()
{
    // The last owner is gone by now, so this profile's own entry counts as expired and is swept
    // out without knowing its key.
    for (auto it = profiles().begin(); it != profiles().end();) {
        if (it.value().expired())
            it = profiles().erase(it);
        else
            ++it;
    }
    delete m_profile;
}

bool WebProfile::jarHolds(const QNetworkCookie& cookie) const
{
    for (const QNetworkCookie& each : m_jar->allCookies())
        if (sameCookie(each, cookie))
            return true;
    return false;
}

// A cookie the engine was given or lost goes into the jar, unless the jar already says the same
// (it is then the echo of one the jar handed over).
void WebProfile::fromEngine(const QNetworkCookie& cookie, bool added)
{
    // Skips an added cookie the jar holds and a removed one it lacks.
    if (!m_jar || added == jarHolds(cookie))
        return;
    m_fromEngine = true;
    if (added)
        m_jar->insertCookie(cookie);
    else
        m_jar->deleteCookie(cookie);
    m_fromEngine = false;
}

void WebProfile::toEngine(const QNetworkCookie& cookie, bool added)
{
    if (m_fromEngine)
        return;
    const QString domain = bareDomain(cookie);
    // Without a domain there is no host to build the origin from.
    if (domain.isEmpty())
        return;
    QUrl origin;
    // The engine refuses a secure cookie from a plain http origin, so the scheme follows the
    // cookie's flag.
    origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
    origin.setHost(domain);
    if (added)
        m_cookies->setCookie(cookie, origin);
    else
        m_cookies->deleteCookie(cookie, origin);
}

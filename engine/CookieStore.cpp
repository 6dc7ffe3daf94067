#include "engine/CookieStore.h"

#include "records/Clock.h"
#include "storage/Database.h"

#include <QUrl>

#include <algorithm>

CookieStore::CookieStore(Database& database, QObject* parent) : QNetworkCookieJar(parent), m_database(database)
{
    // A sign-in page sets dozens of cookies at once: they are written together.
    m_saveTimer.setSingleShot(true);
    // At 0 ms the timer fires on the next pass of the event loop, and restarting it before then
    // still ends in one write.
    m_saveTimer.setInterval(0);
    connect(&m_saveTimer, &QTimer::timeout, this, &CookieStore::flush);
}

CookieStore::~CookieStore()
{
    // A change may still be waiting for the timer here, so the database has to outlive the store.
    flush();
}

QString CookieStore::siteOfHost(const QString& host) const
{
    // Only a whole host name matches, whatever its case; a subdomain of a storefront stays a site
    // of its own.
    const QString lower = host.toLower();
    for (const QString& storefront : m_storefronts)
        if (storefront.compare(lower, Qt::CaseInsensitive) == 0)
            return storefront.toLower();
    return lower;
}

QString CookieStore::siteOf(const QNetworkCookie& cookie) const
{
    QString domain = cookie.domain().toLower();
    if (domain.startsWith(QLatin1Char('.')))
        domain.remove(0, 1);
    for (const QString& storefront : m_storefronts) {
        const QString host = storefront.toLower();
        if (host == domain || host.endsWith(QLatin1Char('.') + domain))
            return host;
    }
    return domain;
}

bool CookieStore::load()
{
    const Database::Read<QList<Database::SessionRow>> rows = m_database.sessions();
    if (!rows.ok)
        return false;
    QList<QNetworkCookie> cookies;
    m_accounts.clear();
    for (const Database::SessionRow& row : rows.value) {
        for (const QByteArray& line : row.cookies.split('\n'))
            if (!line.isEmpty())
                cookies += QNetworkCookie::parseCookies(line);
        if (!row.account.isEmpty())
            m_accounts.insert(row.site, row.account);
    }
    replaceAll(cookies);
    m_changed.clear();
    dropExpired();
    flush();
    emit sessionsChanged();
    return true;
}

void CookieStore::dropExpired()
{
    const QDateTime now = Clock::now();
    QList<QNetworkCookie> kept;
    for (const QNetworkCookie& cookie : allCookies()) {
        if (!cookie.isSessionCookie() && cookie.expirationDate() < now)
            markChanged(siteOf(cookie));
        else
            kept.append(cookie);
    }
    if (kept.size() != allCookies().size())
        replaceAll(kept);
}

// Every cookie that goes is announced, and every one that comes, so a second store kept in step
// with this jar (the web engine's) follows it.
void CookieStore::replaceAll(const QList<QNetworkCookie>& cookies)
{
    const QList<QNetworkCookie> before = allCookies();
    setAllCookies(cookies);
    for (const QNetworkCookie& cookie : before)
        if (!cookies.contains(cookie))
            emit cookieDropped(cookie);
    for (const QNetworkCookie& cookie : cookies)
        if (!before.contains(cookie))
            emit cookieStored(cookie);
}

void CookieStore::flush()
{
    m_saveTimer.stop();
    // While the database is closed the marks are kept for a later flush.
    if (m_changed.isEmpty() || !m_database.isOpen())
        return;
    // This comes before the set is copied, because it may mark further sites that belong in the
    // same write. It may also restart the timer, whose flush then finds the set empty.
    dropExpired();
    const QSet<QString> changed = m_changed;
    m_changed.clear();
    for (const QString& site : changed) {
        Database::SessionRow row;
        row.site = site;
        for (const QNetworkCookie& cookie : allCookies())
            if (siteOf(cookie) == site)
                row.cookies += cookie.toRawForm(QNetworkCookie::Full) + '\n';
        // A site without cookies loses its account name as well, so its row is saved with both
        // fields empty.
        if (row.cookies.isEmpty())
            m_accounts.remove(site);
        row.account = m_accounts.value(site);
        m_database.saveSession(row);
    }
}

QStringList CookieStore::sessionSites() const
{
    QStringList sites;
    for (const QNetworkCookie& cookie : allCookies()) {
        const QString site = siteOf(cookie);
        if (!sites.contains(site))
            sites.append(site);
    }
    std::sort(sites.begin(), sites.end());
    return sites;
}

void CookieStore::setAccount(const QString& site, const QString& name)
{
    if (m_accounts.value(site) == name)
        return;
    m_accounts.insert(site, name);
    markChanged(site);
    emit sessionsChanged();
}

void CookieStore::signOut(const QString& site)
{
    QList<QNetworkCookie> kept;
    for (const QNetworkCookie& cookie : allCookies())
        if (siteOf(cookie) != site)
            kept.append(cookie);
    replaceAll(kept);
    m_accounts.remove(site);
    m_changed.remove(site);
    m_database.removeSession(site);
    emit sessionsChanged();
}

void CookieStore::forgetAll()
{
    replaceAll({});
    m_accounts.clear();
    m_changed.clear();
    m_database.removeAllSessions();
    emit sessionsChanged();
}

bool CookieStore::insertCookie(const QNetworkCookie& cookie)
{
    const QString site = siteOf(cookie);
    const bool had = sessionSites().contains(site);
    // The base class replaces a cookie of the same name, domain and path, and takes an expired
    // one as the site's wish to delete it.
    const bool inserted = QNetworkCookieJar::insertCookie(cookie);
    markChanged(site);
    if (had != sessionSites().contains(site))
        emit sessionsChanged();
    emit cookieStored(cookie);
    return inserted;
}

bool CookieStore::deleteCookie(const QNetworkCookie& cookie)
{
    const bool deleted = QNetworkCookieJar::deleteCookie(cookie);
    if (deleted) {
        emit cookieDropped(cookie);
        markChanged(siteOf(cookie));
        if (!sessionSites().contains(siteOf(cookie)))
            emit sessionsChanged();
    }
    return deleted;
}

void CookieStore::markChanged(const QString& site)
{
    m_changed.insert(site);
    m_saveTimer.start();
}

// A jar of a=1 and b=2 with the user header "b=3; c=4" gives "a=1; b=3; c=4".
QByteArray CookieStore::mergedHeader(const QList<QNetworkCookie>& jar, const QByteArray& userHeader)
{
    // name=value pairs in the order they are sent: the jar's first, each replaced in place by the
    // user's value of the same name, then the user's other cookies.
    QList<QPair<QByteArray, QByteArray>> pairs;
    for (const QNetworkCookie& cookie : jar)
        pairs.append({cookie.name(), cookie.value()});
    for (const QByteArray& part : userHeader.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.isEmpty())
            continue;
        // Only the first equals sign splits, so "a=b=c" is the name a with the value b=c. An item
        // without one becomes a name with an empty value.
        const int equals = item.indexOf('=');
        const QByteArray name = (equals < 0 ? item : item.left(equals)).trimmed();
        const QByteArray value = equals < 0 ? QByteArray() : item.mid(equals + 1).trimmed();
        bool replaced = false;
        // The loop does not stop at the first match, as the jar may hold one name for several
        // paths.
        for (auto& pair : pairs) {
            if (pair.first == name) {
                pair.second = value;
                replaced = true;
            }
        }
        if (!replaced)
            pairs.append({name, value});
    }
    QByteArray header;
    for (const auto& pair : pairs) {
        if (!header.isEmpty())
            header += "; ";
        header += pair.first + '=' + pair.second;
    }
    return header;
}

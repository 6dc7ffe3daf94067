#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

class Database;

// The one cookie jar of the program, shared by the downloader and the page loader (and the
// sign-in window), kept in the encrypted database: one row per storefront, written soon after
// its cookies change and read back at start-up. Expired cookies are dropped; session cookies are
// kept until the user signs out, since signing in again for every start is what the user came
// here to avoid. No cookie value ever leaves it but in a request to its own site.
class CookieStore : public QNetworkCookieJar
{
    Q_OBJECT

public:
    explicit CookieStore(Database& database, QObject* parent = nullptr);
    ~CookieStore() override;

    // The storefronts' hosts: a cookie is kept under the storefront it is sent to; any other
    // cookie under its own domain.
    void setStorefrontHosts(const QStringList& hosts) { m_storefronts = hosts; }
    // The site a cookie belongs to (a storefront host, or the cookie's domain without its dot).
    QString siteOf(const QNetworkCookie& cookie) const;
    // The site of a page's host: the storefront it belongs to, or the host itself.
    QString siteOfHost(const QString& host) const;

    // Replaces the jar's cookies with the stored ones (expired ones are dropped). False when the
    // database could not be read.
    bool load();
    // Writes every site changed since the last write (also done by itself soon after a change).
    void flush();

    // The sites that hold at least one cookie, in order, and the account shown for each.
    QStringList sessionSites() const;
    QString account(const QString& site) const { return m_accounts.value(site); }
    void setAccount(const QString& site, const QString& name);

    void signOut(const QString& site);
    void forgetAll();

    using QNetworkCookieJar::allCookies;
    bool insertCookie(const QNetworkCookie& cookie) override;
    bool deleteCookie(const QNetworkCookie& cookie) override;

    // The Cookie header of a request: the jar's cookies for the URL and the user's own header
    // merged, the user's value winning for a cookie of the same name. Empty when neither has one.
    static QByteArray mergedHeader(const QList<QNetworkCookie>& jar, const QByteArray& userHeader);

signals:
    // The sessions changed (a site gained its first cookie or lost its last, or was signed out).
    void sessionsChanged();
    // A cookie was set (an expired one: the site's wish to delete it) or removed, by a reply, by
    // the user or at start-up.
    void cookieStored(const QNetworkCookie& cookie);
    void cookieDropped(const QNetworkCookie& cookie);

private:
    void markChanged(const QString& site);
    void dropExpired();
    void replaceAll(const QList<QNetworkCookie>& cookies);

    Database& m_database;
    QStringList m_storefronts;
    QHash<QString, QString> m_accounts;
    QSet<QString> m_changed;
    QTimer m_saveTimer;
};

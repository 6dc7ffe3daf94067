#pragma once

#include "records/Records.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class Database;
class Logger;
class QNetworkAccessManager;
class QNetworkReply;
class Settings;
class Sites;

// The delivery place chosen for each storefront (Settings::deliveryPlaces), put in force the way
// the header's location picker does it: the storefront's page is read for the picker's CSRF
// token, and the address change is posted with it. The storefront answers with cookies, which the
// engine's jar keeps with the storefront's session, so every later request of that storefront is
// priced for the place. Each parsed page's delivery line is checked against the place: a task
// whose page shows another place says so once, and the place is asked for once more.
class DeliveryPlace : public QObject
{
    Q_OBJECT

public:
    DeliveryPlace(Database& database, const Settings& settings, Logger& logger, const Sites& sites,
                  QObject* parent = nullptr);
    ~DeliveryPlace() override;

    // The requests go through the engine's own manager (its jar, proxy and allowed hosts).
    void setManager(QNetworkAccessManager* manager) { m_manager = manager; }
    void setTimeoutMs(int ms) { m_timeoutMs = qMax(1, ms); }
    // The places in force changed: a storefront whose place changed is asked again.
    void setPlaces(const QVariantMap& places);

    // A request is about to go out. True when it waits for the place of its storefront to be put
    // in force: `proceed` then runs once, from the event loop, whether that worked or not. The
    // picker is asked as one browser, the first of the user agents (as the sign-in window does).
    bool beforeRequest(const AS_REQUEST& request, std::function<void()> proceed);
    // A page of `taskId` fetched from `url` was parsed and shows `line` as its delivery line.
    void pageParsed(quint64 taskId, const QString& url, const QString& line);
    // The storefronts that hold a session now: one that lost its session lost its place too.
    void sessionsChanged(const QStringList& sites);

    // The delivery line the storefront at `host` showed last (a page, or the address change's
    // answer); "" before any this run.
    QString inForce(const QString& host) const { return m_inForce.value(host.toLower()); }
    // Does `line` show `place`? A postcode is found with its spaces and hyphens ignored (or as the
    // shortened "SW1A 1" the UK header writes); a country by its English or its own name.
    static bool shows(const QString& line, const QString& place);

    // The address change of the header's picker, below the folder its popover is served from.
    static constexpr const char* kAddressChangePath = "/portal-migration/hz/glow/address-change";

signals:
    // The delivery line a storefront shows changed.
    void inForceChanged();

private:
    struct Storefront
    {
        QString code;
        QString origin;
        QString host;
    };
    Storefront storefrontOf(quint64 taskId, const QString& url);
    void apply(const Storefront& storefront, const QString& place, const QString& userAgent);
    void postAddressChange(const Storefront& storefront, const QString& place, const QString& userAgent,
                           const QByteArray& page);
    void finish(const Storefront& storefront, const QString& place, bool ok, const QString& reason);
    void noteLine(const QString& host, const QString& line);
    QNetworkReply* send(const QString& url, const QString& userAgent, const QByteArray* body,
                        const QList<QPair<QByteArray, QByteArray>>& extra);

    Database& m_database;
    const Settings& m_settings;
    Logger& m_logger;
    const Sites& m_sites;
    QNetworkAccessManager* m_manager = nullptr; // the chain's, which outlives this
    int m_timeoutMs = 60000;
    QVariantMap m_places;
    QHash<QString, QString> m_applied;                      // storefront code -> place asked for
    QHash<QString, QList<std::function<void()>>> m_waiting; // storefront code -> requests held
    QHash<QString, QString> m_inForce;                      // host -> delivery line last shown
    QHash<quint64, QString> m_taskSites;                    // task -> storefront code
    QSet<quint64> m_warned;                                 // tasks whose mismatch was logged
    QStringList m_sessions;
    QList<QPointer<QNetworkReply>> m_replies;
};

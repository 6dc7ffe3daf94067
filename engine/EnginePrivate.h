#pragma once

// What the engine's parts share; only the engine's own sources include this.

#include "engine/CookieStore.h"
#include "engine/DeliveryPlace.h"
#include "engine/Engine.h"
#include "engine/GuardedNetworkAccessManager.h"
#include "engine/RequestChain.h"
#include "engine/RequestQueue.h"
#include "engine/Resumption.h"
#include "engine/StatusBook.h"

#include <QList>
#include <QNetworkProxy>
#include <QPointer>
#include <QSslCertificate>
#include <QStringList>

struct Engine::Private
{
    Private(Database& db, const Settings& s, Logger& l, Notifier& n, const Sites& st)
        : database(db), settings(s), logger(l), notifier(n), sites(st), statuses(db, l), requests(db, n, s),
          resumption(db, statuses, n, requests), dispatcher(db, n, l, s, st, requests, &statuses)
    {
    }

    Database& database;
    const Settings& settings;
    Logger& logger;
    Notifier& notifier;
    const Sites& sites;

    StatusBook statuses;
    RequestQueue requests;
    Resumption resumption;
    ParseDispatcher dispatcher;
    RequestChain* chain = nullptr;
    PageParser pageParser;
    CookieStore* cookies = nullptr;
    DeliveryPlace* delivery = nullptr;
    QNetworkProxy proxy{QNetworkProxy::NoProxy};
    QString proxyPassword;
    bool proxyRefused = false; // the settings name a proxy that cannot be used
    QList<QSslCertificate> caCertificates;
    QStringList allowedHosts;
    QList<QPointer<GuardedNetworkAccessManager>> sessionManagers;

    // A manager given the jar takes it as its child; the engine keeps it, so that the jar outlives
    // every manager that shares it and is deleted once.
    void shareJar(GuardedNetworkAccessManager* manager, QObject* owner)
    {
        manager->setCookieJar(cookies);
        cookies->setParent(owner);
    }
    QList<GuardedNetworkAccessManager*> managers() const
    {
        QList<GuardedNetworkAccessManager*> all{chain->networkManager(), chain->loaderManager()};
        for (const auto& manager : sessionManagers)
            if (manager)
                all.append(manager.data());
        return all;
    }
};

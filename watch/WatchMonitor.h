#pragma once

#include "records/Records.h"
#include "storage/WatchTables.h"
#include "watch/WatchRules.h"

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

class Database;
class Engine;
class Logger;
class Sites;
class Webhook;

// Follows the engine's saved pages: each page a watch's task stored is read against the watch's
// rules, a change waits for a second read (the task run once more, a normal request in the
// queue after the request interval), and a change both reads agree on is stored as an alert,
// announced (alertRaised) and sent to the webhook. A keyword watch's search crawls also store
// where each tracked ASIN stood and the first page's brands. Pages that are walls, errors or cut
// never reach it: the engine says only what it saved.
class WatchMonitor : public QObject
{
    Q_OBJECT

public:
    // `engine` may be null (a face that only lists): nothing is then followed.
    WatchMonitor(Database& database, Engine* engine, Logger& logger, const Sites& sites, QObject* parent = nullptr);
    ~WatchMonitor() override;

    // Creates the tables and reads the webhook's address and secret; false when the tables failed.
    bool prepare();
    WatchTables& tables() { return m_tables; }
    Webhook& webhook() { return *m_webhook; }

    // Stores the watch with its own task (Pending, repeating daily from now); the watch's id, 0
    // with `error` set when the subject or the storefront is refused or a row was not stored.
    quint64 addWatch(WatchRow watch, QString* error);
    // The watch and its task go (the task to the trash, its rows kept, restorable as a Delete by
    // hand leaves it; WatchRemoval.cpp).
    bool removeWatch(quint64 watchId);

    // The webhook's address (HTTPS only) and secret, kept in the encrypted database; an empty
    // address turns it off. False, with nothing changed, for an address that is not HTTPS.
    bool setWebhook(const QString& url, const QString& secret);
    QString webhookUrl() const;
    // The secret kept for the webhook, for a face that saves the same address again (never shown).
    QString storedWebhookSecret();

    // What the alert says, in the user's language.
    QString alertText(const AlertRow& alert, const WatchRow& watch) const;
    static QString ruleName(const QString& code);
    // The JSON the webhook receives.
    static QByteArray alertJson(const AlertRow& alert, const WatchRow& watch, const QString& text);

public slots:
    void pageSaved(quint64 taskId, quint64 requestId, uint entry);
    void taskEnded(quint64 taskId, int status);
    // A removed watch's task back from the Trash (restored or started again) runs as a plain
    // task: the log says so, once.
    void taskStatusChanged(quint64 taskId, qint32 from, qint32 to);

signals:
    void alertRaised(const AlertRow& alert, const QString& text);
    void ranksStored(quint64 watchId);
    void watchesChanged();

private:
    QList<watchrules::Reading> productReadings(const WatchRow& watch, quint64 requestId);
    QList<watchrules::Reading> searchReadings(WatchRow& watch, quint64 taskId, quint64 requestId,
                                              const QString& startUrl);
    void reviewAlerts(quint64 taskId, quint64 requestId, const AS_TASK& task);
    void raise(const AlertRow& alert, const WatchRow& watch);
    QString valueText(const QString& code, double value) const;

    Database& m_db;
    Engine* m_engine;
    Logger& m_logger;
    const Sites& m_sites;
    WatchTables m_tables;
    Webhook* m_webhook;
    QSet<quint64> m_secondReads; // tasks whose watch waits for a second read
};

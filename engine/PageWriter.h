#pragma once

#include "engine/Notifier.h"
#include "storage/Database.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

// What a unit of writes on the writer thread leaves for the engine's own thread, in the order it
// happened: the messages and log lines, and the effects that only stand once the unit is durable
// (status announcements, follow-up requests joining the queue). Played back there after the
// commit, so nothing is announced or queued that a kill could still take back.
class PageEffects
{
public:
    using Effect = std::function<void()>;
    // An effect shown whatever becomes of the unit (a message, a line of the log).
    void add(Effect effect) { append(false, std::move(effect)); }
    // An effect that stands only when the unit's writes did.
    void addDurable(Effect effect) { append(true, std::move(effect)); }
    void setCommitted(bool committed) { m_committed = committed; }
    // On the engine's thread, once the writer is done.
    void play();

private:
    void append(bool durable, Effect effect);

    struct Entry
    {
        bool durable;
        Effect effect;
    };
    QMutex m_mutex;
    QList<Entry> m_entries;
    bool m_committed = false;
};

// A notifier on the writer thread: each message is kept for the engine's thread to show.
class DeferredNotifier : public Notifier
{
public:
    DeferredNotifier(PageEffects& effects, Notifier& shown) : m_effects(effects), m_shown(shown) {}
    void message(Icon icon, const QString& titleWord, const QString& text) override;
    // A unit of writes asks nothing: a question would need the user while the page is held.
    bool question(const QString&, const QString&) override { return false; }

private:
    PageEffects& m_effects;
    Notifier& m_shown;
};

// The writer of pages: a thread of its own with its own connection to the program's file, opened
// on that thread at the first unit (and again when the program's connection moved to another
// file). The engine hands it a unit and goes on with its events; the unit runs there, in one
// transaction of its own making, and `done` runs on the engine's thread when it is over.
class PageWriter : public QObject
{
    Q_OBJECT

public:
    explicit PageWriter(QObject* parent = nullptr);
    // Waits for the unit in progress (a commit is short), then closes the connection.
    ~PageWriter() override;

    // `job` gets the writer's connection, or null when it could not be opened on `file`.
    using Job = std::function<void(Database* database)>;
    void run(const Database::FileOf& file, Job job, std::function<void()> done);

    // How long a statement of the writer waits for a lock the program's connection holds.
    static constexpr int kBusyTimeoutMs = 10000;

private:
    Database* connection(const Database::FileOf& file);

    QThread m_thread;
    QObject* m_worker; // lives on m_thread; every use of m_database is there
    std::unique_ptr<Database> m_database;
    Database::FileOf m_openFile;
};

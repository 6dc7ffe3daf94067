#pragma once

#include "engine/Notifier.h"
#include "logging/Logger.h"
#include "session/SessionOptions.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Engine;
class WatchMonitor;

// The one composition root: the storefronts, the settings, the day's log, the encrypted database
// and the crawl engine, opened in this order, with the secrets put back where they belong. The
// window and the command line are faces over a session: they say what it reports in their own
// words and show what it holds; neither opens a store of its own.
class Session
{
public:
    explicit Session(const SessionOptions& options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    enum class Folder
    {
        Images,
        Cache,
        Data,
    };
    // Why the database cannot be used (None: it is open and writable).
    enum class DatabaseProblem
    {
        None,
        NoFolder,          // the data folder is missing (its creation was reported)
        FolderNotWritable, // read-only or full; rows already stored may still be read
        OtherKey,          // the file was keyed on another machine
        NotADatabase,      // damaged, unencrypted or another kind of file
        Other,             // see database().lastError()
    };

    // What the face says while the session opens; an empty function says nothing.
    struct Face
    {
        std::function<void(const QString& text)> settingsWarning; // a stored value refused
        std::function<void()> languageRead;                       // the stored language was taken
        std::function<void(Folder folder, const QString& path)> folderFailed;
        std::function<void(const QString& text)> databaseWarning;
    };

    // Opens everything in order: the settings (read from the store, or the defaults written at a
    // first start), the folders, the engine (reporting through `notifier`), the database, the
    // day's log, the secrets (the proxy's password; the pasted Cookie and Authorization headers,
    // moved out of a settings file that still holds them), the sign-in sessions; the engine
    // follows the settings from then on.
    void open(Notifier& notifier, const Face& face);
    // The face goes before the session: what the session and the engine report from now on is
    // not said (a face's notifier and sinks must not be called once it is gone).
    void detachFace();

    Sites& sites() { return m_sites; }
    Settings& settings() { return m_settings; }
    Logger& log() { return m_log; }
    Database& database() { return m_database; }
    // The crawl engine; null without one (SessionOptions::withEngine) or before open().
    Engine* engine() const { return m_engine.get(); }
    // The watches, their alerts and ranks, following the engine's saved pages (when there is an
    // engine); null before open().
    WatchMonitor* watchMonitor() const { return m_watch.get(); }
    const SessionOptions& options() const { return m_options; }

    QString dataFolder() const;
    QString cacheFolder() const;
    QString databasePath() const { return Database::filePathIn(dataFolder()); }
    // The settings store held no settings: the defaults were written.
    bool settingsWereRestored() const { return m_settingsWereRestored; }
    DatabaseProblem databaseProblem() const { return m_databaseProblem; }
    // The database's own warnings while it was opened, held back so the face can say the cause
    // first (and leave out what follows from it); they are handed over once.
    QStringList takeHeldDatabaseWarnings();
    bool logOpened() const { return m_logOpened; }
    // The index of the Default Website setting in the site table (United States when unknown).
    int defaultSiteIndex() const;

    // ---- secrets: kept in the encrypted database, never in the settings file ----
    QString proxyPassword();
    // Stores the password (when it differs) and hands it to the engine.
    void setProxyPassword(const QString& password);
    // After the Headers setting was saved: its Cookie, Authorization and Proxy-Authorization go
    // to the database (headers without any of them remove the secret).
    void saveSensitiveHeaders();

private:
    // What the engine reports through: the face's notifier while it is attached.
    class FaceNotifier : public Notifier
    {
    public:
        Notifier* target = nullptr;
        void message(Icon icon, const QString& titleWord, const QString& text) override
        {
            if (target)
                target->message(icon, titleWord, text);
        }
        // Nobody to ask: No, which leaves the data as it is.
        bool question(const QString& titleWord, const QString& text) override
        {
            return target && target->question(titleWord, text);
        }
    };

    void openSettings(const Face& face);
    void tightenExistingFiles();
    void createFolders(const Face& face);
    void createEngine();
    void openDatabase();
    DatabaseProblem openDatabaseFile();
    DatabaseProblem problemAfterFailedOpen() const;
    void restoreSensitiveHeaders();

    SessionOptions m_options;
    FaceNotifier m_notifier;
    Sites m_sites;
    Settings m_settings;
    Logger m_log;
    Database m_database;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<WatchMonitor> m_watch;
    std::function<void(const QString&)> m_databaseWarning;
    QStringList m_heldDatabaseWarnings;
    bool m_holdDatabaseWarnings = false;
    bool m_settingsWereRestored = false;
    bool m_logOpened = false;
    DatabaseProblem m_databaseProblem = DatabaseProblem::None;
};

#pragma once

#include "logging/Logger.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <QString>

struct CliOptions;

// What every command opens, as the window does at its start: the storefronts, the settings from
// the user's store (the defaults when the window never stored any; nothing is written to the
// store), the program's folders, the day's log and the encrypted database in the data folder.
class CliSession
{
public:
    explicit CliSession(const CliOptions& options);
    ~CliSession();

    // False with the reason said on standard error when the database cannot be used.
    bool open(bool withLog);

    Settings& settings() { return m_settings; }
    Logger& log() { return m_log; }
    Database& database() { return m_database; }
    Sites& sites() { return m_sites; }
    QString cacheFolder() const { return m_cacheFolder; }
    // The index of the Default Website setting in the site table (United States when unknown).
    int defaultSiteIndex() const;

private:
    Sites m_sites;
    Settings m_settings;
    Logger m_log;
    Database m_database;
    QString m_cacheFolder;
};

/*
 * Prepares what a command works on and holds it until the command ends. The constructor only sets
 * up the storefront table; open() then loads the settings, makes the folders, starts the log if
 * asked and connects the database, in that order, because the folder and log paths come from the
 * settings. Headers kept in the database are merged into the settings last, once it can be read.
 */
#include "cli/CliSession.h"
#include "settings/SensitiveHeaders.h"

#include "base/Identity.h"
#include "base/Platform.h"
#include "cli/CliOptions.h"
#include "cli/Console.h"
#include "records/Clock.h"
#include "storage/Statements.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

// Messages from the database go to the console. A given origin replaces that of every site, so no
// storefront keeps its own address.
CliSession::CliSession(const CliOptions& options) : m_database([](const QString& text) { console::err(text); })
{
    if (!options.storefrontOrigin.isEmpty())
        for (const QString& code : m_sites.codes())
            m_sites.setOrigin(code, options.storefrontOrigin);
}

// Closed here in the body, while the log, settings and sites members still exist.
CliSession::~CliSession()
{
    m_database.close();
}

int CliSession::defaultSiteIndex() const
{
    const int index = m_sites.indexOfCountry(m_settings.defaultWebsite());
    return index >= 0 ? index : m_sites.codes().indexOf(QStringLiteral("US"));
}

// Folder and log failures are reported but do not change the result; only the database decides it.
bool CliSession::open(bool withLog)
{
    m_settings.setSiteNames(m_sites.countryNames());
    m_settings.setDefaultFolders(platform::defaultImagesFolder(), platform::defaultLogsFolder());
    m_settings.setWarningSink([](const QString& text) { console::err(text); });
    m_settings.openStore();
    // A stored logs path is the sign that settings were saved before; without one the defaults are
    // used.
    if (!m_settings.storedLogsPath().isEmpty())
        m_settings.load();
    else
        m_settings.restoreDefaults();

    // The folders the window makes at every start; a failure is said and the command goes on,
    // as in the window, until something needs the folder.
    m_cacheFolder = platform::cacheFolder();
    const QString dataFolder = platform::dataFolder();
    for (const QString& folder : {m_settings.imagesPath(), m_cacheFolder, dataFolder})
        if (!QDir().mkpath(folder))
            console::err(QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    if (withLog) {
        m_log.setClock(&Clock::now);
        if (!m_log.setup(m_settings.logsPath(), Clock::today()))
            console::err(QStringLiteral("cannot write the log in %1").arg(m_settings.logsPath()));
    }

    Database::registerDriver();
    const QString path = Database::filePathIn(dataFolder);
    const QString name = QString::fromLatin1(identity::kApplicationName);
    // The tables are set up only after the connection succeeds; a failure of either step leads to
    // the messages below.
    if (m_database.connectDatabase(name, path) &&
        m_database.initDatabase(name, path, QString::fromLatin1(sql::kTablePrefix))) {
        // A Cookie or Authorization of the Headers setting lives in the database, not in the
        // settings file: put it back, as the window does, so the crawl sends the same headers.
        const Database::Read<QString> stored = m_database.secret(QString::fromLatin1(kSensitiveHeadersSecret));
        // A failed read is treated like having no such headers, and the session still opens.
        const QVariantMap sensitive = stored.ok ? sensitiveHeadersFromText(stored.value) : QVariantMap();
        if (!sensitive.isEmpty())
            m_settings.setHeaderMap(mergeHeaders(m_settings.headers(), sensitive));
        return true;
    }
    // The folder is tested first, since a folder that cannot be written explains the failure
    // whatever the database reported. The key is blamed only when the error code and a check of
    // the file agree; anything else shows the database's own text.
    if (!Database::folderWritable(dataFolder))
        console::err(QStringLiteral("the data folder %1 cannot be written: it is read-only or full")
                         .arg(QDir::toNativeSeparators(dataFolder)));
    else if (m_database.lastError().nativeErrorCode() == QLatin1String("26") &&
             Database::unreadableFileProblem(path) == Database::FileProblem::OtherKey)
        console::err(QStringLiteral("the database file %1 cannot be opened with this machine's key")
                         .arg(QDir::toNativeSeparators(path)));
    else
        console::err(QStringLiteral("the database file %1 cannot be used: %2")
                         .arg(QDir::toNativeSeparators(path), m_database.lastError().text()));
    return false;
}

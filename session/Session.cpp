#include "session/Session.h"

#include "base/Identity.h"
#include "base/Platform.h"
#include "engine/Engine.h"
#include "records/Clock.h"
#include "settings/SensitiveHeaders.h"
#include "storage/Statements.h"
#include "watch/WatchMonitor.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>

namespace {
// The proxy's password is kept among the database's secrets under this name.
const QString kProxyPassword = QStringLiteral("ProxyPassword");
// The sensitive headers of the Headers setting, one JSON object under this name.
const QString kSensitiveHeaders = QString::fromLatin1(kSensitiveHeadersSecret);
} // namespace

Session::Session(const SessionOptions& options) : m_options(options)
{
    if (!m_options.storefrontOrigin.isEmpty())
        for (const QString& code : m_sites.codes())
            m_sites.setOrigin(code, m_options.storefrontOrigin);
    m_database.setWarn([this](const QString& text) {
        if (m_holdDatabaseWarnings)
            m_heldDatabaseWarnings << text;
        else if (m_databaseWarning)
            m_databaseWarning(text);
    });
}

Session::~Session()
{
    // The watches follow the engine; the engine writes the sign-in sessions before the database closes.
    m_watch.reset();
    m_engine.reset();
    m_database.close();
}

QString Session::dataFolder() const
{
    return m_options.dataFolder.isEmpty() ? platform::dataFolder() : m_options.dataFolder;
}

QString Session::cacheFolder() const
{
    return m_options.cacheFolder.isEmpty() ? platform::cacheFolder() : m_options.cacheFolder;
}

void Session::open(Notifier& notifier, const Face& face)
{
    m_databaseWarning = face.databaseWarning;
    m_notifier.target = &notifier;
    // Everything the program writes from here on (database, settings, cache, images, logs) is
    // the user's alone; what an earlier version left open to others is closed below.
    platform::keepNewFilesPrivate();
    openSettings(face);
    createFolders(face);
    tightenExistingFiles();
    if (m_options.withEngine)
        createEngine();
    openDatabase();
    if (m_options.withLog) {
        m_log.setClock(&Clock::now);
        m_logOpened = m_log.setup(m_settings.logsPath(), Clock::today());
    }
    restoreSensitiveHeaders();
    // The watch tables are made at start-up; without a usable database the watches stay off.
    m_watch = std::make_unique<WatchMonitor>(m_database, m_engine.get(), m_log, m_sites);
    m_watch->prepare();
    if (m_engine) {
        m_engine->setProxyPassword(proxyPassword());
        m_engine->loadSessions(); // names the storefronts' hosts even when the database is closed
    }
}

// A store holding none of the settings is a first start: the defaults are written, whichever face
// starts. A store holding some of them is read as it is, each missing key taking its default.
void Session::openSettings(const Face& face)
{
    m_settings.setSiteNames(m_sites.countryNames());
    m_settings.setSiteCodes(m_sites.codes());
    m_settings.setDefaultFolders(platform::defaultImagesFolder(), platform::defaultLogsFolder());
    m_settings.setWarningSink(face.settingsWarning);
    m_settings.openStore();
    if (m_settings.storeHoldsSettings()) {
        m_settings.load(face.languageRead);
    } else {
        m_settingsWereRestored = true;
        m_settings.restoreDefaults();
        // Started from a source checkout, the program does not put itself into the user's log-on
        // until the user turns it on; an installed copy does by default.
        if (platform::isBuildTreeCopy(platform::programFolder()))
            m_settings.setStartupAutorun(false);
        m_settings.saveAll();
    }
    if (!m_options.imagesFolder.isEmpty())
        m_settings.setImagesPath(m_options.imagesFolder);
}

// A folder that cannot be made is said, and start-up goes on until something needs it.
void Session::createFolders(const Face& face)
{
    const QList<QPair<Folder, QString>> folders{
        {Folder::Images, m_settings.imagesPath()}, {Folder::Cache, cacheFolder()}, {Folder::Data, dataFolder()}};
    for (const auto& folder : folders)
        if (!QDir().mkpath(folder.second) && face.folderFailed)
            face.folderFailed(folder.first, folder.second);
}

// Files and folders written before they were made private keep their contents and lose the
// group's and others' rights: the settings file and its folder, the database with its journals,
// the page cache, the images folder (the folders inside it are out of reach with it) and the logs.
void Session::tightenExistingFiles()
{
    if (m_settings.store()) {
        const QFileInfo settingsFile(m_settings.store()->fileName());
        if (settingsFile.isFile()) {
            platform::tightenMode(settingsFile.absolutePath());
            platform::tightenMode(settingsFile.absoluteFilePath());
        }
    }
    // The program's own folder above the data and the cache, where they are the platform's.
    if (m_options.dataFolder.isEmpty())
        platform::tightenMode(QFileInfo(platform::dataFolder()).absolutePath());
    platform::tightenFolder(dataFolder());
    platform::tightenFolder(cacheFolder());
    platform::tightenMode(m_settings.imagesPath());
    platform::tightenFolder(m_settings.logsPath(), {QStringLiteral("*.log")});
}

void Session::detachFace()
{
    m_notifier.target = nullptr;
    m_databaseWarning = nullptr;
    m_settings.setWarningSink(nullptr);
}

void Session::createEngine()
{
    m_engine = std::make_unique<Engine>(m_database, m_settings, m_log, m_notifier, m_sites);
    m_engine->setCacheFolder(cacheFolder());
    m_engine->setIntervalUnitMs(m_options.intervalUnitMs);
    m_engine->setSkipDelayMs(m_options.skipDelayMs);
    m_engine->setLoaderStepMs(m_options.loaderStepMs);
    m_engine->setLoaderSteps(m_options.loaderSteps);
    m_engine->setNoDataTimeoutMs(m_options.noDataTimeoutMs);
    m_engine->setAllowedHosts(m_options.allowedHosts);
    m_engine->addCaCertificates(m_options.caCertificates);
}

// The file itself is never changed: a folder or file the database cannot use is named by
// databaseProblem(), and the statements' own messages are held until the face said the cause.
void Session::openDatabase()
{
    m_holdDatabaseWarnings = true;
    m_databaseProblem = openDatabaseFile();
    m_holdDatabaseWarnings = false;
}

Session::DatabaseProblem Session::openDatabaseFile()
{
    Database::registerDriver();
    const QString folder = dataFolder();
    const QString path = databasePath();
    const QString name = QString::fromLatin1(identity::kApplicationName);
    const QString prefix = QString::fromLatin1(sql::kTablePrefix);
    if (!QFileInfo(folder).isDir())
        return DatabaseProblem::NoFolder;
    if (!Database::folderWritable(folder)) {
        // The rows already stored can still be read.
        if (QFileInfo::exists(path))
            m_database.initDatabase(name, path, prefix);
        return DatabaseProblem::FolderNotWritable;
    }
    if (m_database.connectDatabase(name, path) && m_database.initDatabase(name, path, prefix))
        return DatabaseProblem::None;
    return problemAfterFailedOpen();
}

Session::DatabaseProblem Session::problemAfterFailedOpen() const
{
    const QString folder = dataFolder();
    const QString code = m_database.lastError().nativeErrorCode();
    if (!QFileInfo(folder).isDir() || !Database::folderWritable(folder) || Database::isFolderError(code))
        return DatabaseProblem::FolderNotWritable;
    if (code == QLatin1String("26"))
        return Database::unreadableFileProblem(databasePath()) == Database::FileProblem::OtherKey
                   ? DatabaseProblem::OtherKey
                   : DatabaseProblem::NotADatabase;
    return DatabaseProblem::Other;
}

QStringList Session::takeHeldDatabaseWarnings()
{
    QStringList held;
    held.swap(m_heldDatabaseWarnings);
    return held;
}

int Session::defaultSiteIndex() const
{
    const int index = m_sites.indexOfCountry(m_settings.defaultWebsite());
    return index >= 0 ? index : m_sites.codes().indexOf(QStringLiteral("US"));
}

QString Session::proxyPassword()
{
    return m_database.isOpen() ? m_database.secret(kProxyPassword).value : QString();
}

void Session::setProxyPassword(const QString& password)
{
    if (m_database.isOpen() && m_database.secret(kProxyPassword).value != password)
        m_database.saveSecret(kProxyPassword, password);
    if (m_engine)
        m_engine->setProxyPassword(password);
}

// The Cookie, Authorization and Proxy-Authorization headers live in the encrypted database: put
// back into the Headers setting once the database is open, moving them out of a settings file
// that still holds them.
void Session::restoreSensitiveHeaders()
{
    // Without the database the headers stay as the settings file gave them, so nothing is lost.
    if (!m_database.isOpen())
        return;
    // Settings started afresh hold the default headers alone; a stored one would come back.
    if (m_settingsWereRestored) {
        saveSensitiveHeaders();
        return;
    }
    const Database::Read<QString> stored = m_database.secret(kSensitiveHeaders);
    if (!stored.ok)
        return;
    QVariantMap sensitive = sensitiveHeadersFromText(stored.value);
    // A settings file written before these headers were kept apart still holds them: they move to
    // the database, and the file is written again without them. Its values are the newer ones.
    const HeaderSplit read = splitSensitiveHeaders(m_settings.headers());
    if (!read.sensitive.isEmpty()) {
        sensitive = mergeHeaders(sensitive, read.sensitive);
        if (!m_database.saveSecret(kSensitiveHeaders, sensitiveHeadersText(sensitive)))
            return; // the file keeps them until a start can move them
        m_settings.save(Settings::Key::Headers);
        if (m_settings.store())
            m_settings.store()->sync();
    }
    if (!sensitive.isEmpty())
        m_settings.setHeaderMap(mergeHeaders(read.plain, sensitive));
}

void Session::saveSensitiveHeaders()
{
    if (!m_database.isOpen())
        return;
    const QString text = sensitiveHeadersText(splitSensitiveHeaders(m_settings.headers()).sensitive);
    if (m_database.secret(kSensitiveHeaders).value != text)
        m_database.saveSecret(kSensitiveHeaders, text);
}

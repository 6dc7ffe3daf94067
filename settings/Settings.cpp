/*
 * Keeps the program's settings in memory, checks names, numbers and header text on the way in, and
 * moves values between a settings page and a per-user QSettings store. Until the store is opened,
 * loading and saving do nothing and the object works in memory alone. Site names, default folders
 * and the warning sink belong in place before loading, because the loading consults them. A page
 * is applied field by field: a changed value is taken over, written under its key and reported to
 * a hook, so a rejection halfway leaves the earlier fields saved.
 */
#include "settings/Settings.h"

#include "settings/SensitiveHeaders.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSettings>
#include <QStandardPaths>

#include <climits>

namespace {
// These two names locate the store, and the second is also a folder name in the default paths;
// changing either makes existing stored settings unreachable.
constexpr const char* kStoreOrganisation = "Korvane";
constexpr const char* kStoreApplication = "VORLENT";
// %1 has to end with "/" because the template puts none between the root and "Documents".
constexpr const char* kFolderTemplate = "%1Documents/%2/%3";

// The context "Settings" has to match the one given to QT_TRANSLATE_NOOP below, or the lookup
// finds no translation. The text is looked up at call time, so a warning follows the translator
// installed at that moment.
QString tr(const char* text)
{
    return QCoreApplication::translate("Settings", text);
}

// A header name or value holding a line break would split into extra request headers.
bool isSafeHeaderText(const QString& text)
{
    // NUL is refused along with both line-break characters. An empty text passes, so callers that
    // need a name or an agent test for emptiness themselves.
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
}

// Serves both the page text and the stored text. QJsonObject keeps its names sorted, so equal maps
// give equal text, which the page's change test relies on.
QString indentedJson(const QVariantMap& headers)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(headers)).toJson(QJsonDocument::Indented));
}
} // namespace

// Only the fallback folders are filled in here; the current image and log paths stay empty until
// restoreDefaults(), load() or a setter sets them.
Settings::Settings()
{
    m_defaultImagesPath = defaultFolder(QStringLiteral("images"));
    m_defaultLogsPath = defaultFolder(QStringLiteral("logs"));
}

// The destructor and the moves are defined here, where QSettings is a complete type; the header
// only declares it, and unique_ptr needs the full type to delete the store.
Settings::~Settings() = default;
Settings::Settings(Settings&& other) noexcept = default;
Settings& Settings::operator=(Settings&& other) noexcept = default;

Settings Settings::defaults()
{
    Settings settings;
    settings.restoreDefaults();
    return settings;
}

// These strings are the names in the user's store. Renaming one makes load() treat the old entry
// as missing. The switch has no default branch, so a compiler can warn about an enumerator without
// a name.
QString Settings::keyName(Key key)
{
    switch (key) {
    case Key::DefaultWebsite:
        return QStringLiteral("DefaultWebsite");
    case Key::Language:
        return QStringLiteral("Language");
    case Key::Theme:
        return QStringLiteral("Theme");
    case Key::StartupAutorun:
        return QStringLiteral("StartupAutorun");
    case Key::UnfinishedAutorun:
        return QStringLiteral("UnfinishedAutorun");
    case Key::CloseMinimized:
        return QStringLiteral("CloseMinimized");
    case Key::MaxRetryCounts:
        return QStringLiteral("MaxRetryCounts");
    case Key::MaxCrawlDepth:
        return QStringLiteral("MaxCrawlDepth");
    case Key::RequestsInterval:
        return QStringLiteral("RequestsInterval");
    case Key::Headers:
        return QStringLiteral("Headers");
    case Key::UserAgentList:
        return QStringLiteral("UserAgentList");
    case Key::ImagesPath:
        return QStringLiteral("ImagesPath");
    case Key::LogsPath:
        return QStringLiteral("LogsPath");
    case Key::WallCoolDown:
        return QStringLiteral("WallCoolDown");
    case Key::ProxyType:
        return QStringLiteral("ProxyType");
    case Key::ProxyHost:
        return QStringLiteral("ProxyHost");
    case Key::ProxyPort:
        return QStringLiteral("ProxyPort");
    case Key::ProxyUser:
        return QStringLiteral("ProxyUser");
    }
    return {};
}

// saveAll() writes just the keys listed here, so a new Key has to be added to this list as well as
// to keyName() and save().
const QList<Settings::Key>& Settings::allKeys()
{
    static const QList<Key> keys{Key::DefaultWebsite,    Key::Language,       Key::Theme,          Key::StartupAutorun,
                                 Key::UnfinishedAutorun, Key::CloseMinimized, Key::MaxRetryCounts, Key::MaxCrawlDepth,
                                 Key::RequestsInterval,  Key::Headers,        Key::UserAgentList,  Key::ImagesPath,
                                 Key::LogsPath,          Key::WallCoolDown,   Key::ProxyType,      Key::ProxyHost,
                                 Key::ProxyPort,         Key::ProxyUser};
    return keys;
}

// The first entry doubles as the fallback of setProxy(), so "None" has to stay in front.
const QStringList& Settings::proxyTypes()
{
    static const QStringList types{QStringLiteral("None"), QStringLiteral("HTTP"), QStringLiteral("SOCKS5")};
    return types;
}

void Settings::setProxy(const QString& type, const QString& host, int port, const QString& user)
{
    // The comparison is case-sensitive: "SOCKS5" is kept, while "socks5" or an empty type becomes
    // "None".
    m_proxyType = proxyTypes().contains(type) ? type : proxyTypes().first();
    m_proxyHost = host.trimmed();
    // Port 0 stands for no valid port: 8080 is kept, 70000 and -1 both become 0. No warning is
    // given, unlike the number setters.
    m_proxyPort = port >= 0 && port <= 65535 ? port : 0;
    m_proxyUser = user.trimmed();
}

const QStringList& Settings::languageNames()
{
    static const QStringList names{QStringLiteral("English"), QStringLiteral("Chinese Simplified")};
    return names;
}

// Runs parallel to languageNames(): entry 0 belongs to "English" and entry 1 to "Chinese
// Simplified", so both lists have to change together.
const QStringList& Settings::translationFiles()
{
    static const QStringList files{QStringLiteral("./vorlent_en_US.qm"), QStringLiteral("./vorlent_zh_CN.qm")};
    return files;
}

// restoreDefaults() takes entry 0 as the default theme, and the page selects by position, so the
// order matters.
const QStringList& Settings::themeNames()
{
    static const QStringList names{QStringLiteral("Light"), QStringLiteral("Blue"), QStringLiteral("Brown"),
                                   QStringLiteral("Dark")};
    return names;
}

QVariantMap Settings::defaultHeaders()
{
    QVariantMap headers;
    headers.insert(QStringLiteral("Accept"),
                   QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,"
                                  "image/apng,*/*;q=0.8,application/signed-exchange;v=b3;q=0.9"));
    // A server may answer in any of these three encodings, so the code reading the replies has to
    // be able to unpack them.
    headers.insert(QStringLiteral("Accept-Encoding"), QStringLiteral("gzip, deflate, br"));
    headers.insert(QStringLiteral("Accept-Language"), QStringLiteral("en-US,en;q=0.9"));
    return headers;
}

// Also the fallback of setUserAgentList() when no usable line remains, so this list must not
// become empty.
QStringList Settings::defaultUserAgents()
{
    return {
        QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/86.0.4240.111 Safari/537.36"),
        QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:82.0) Gecko/20100101 Firefox/82.0"),
        QStringLiteral("Mozilla/5.0 (Windows NT 6.3; Trident/7.0; rv:11.0) like Gecko"),
        QStringLiteral("Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2; Trident/6.0"),
        QStringLiteral("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)"),
        QStringLiteral("Mozilla/5.0 (Windows NT 6.2) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/28.0.1500.95 "
                       "Safari/537.36"),
        QStringLiteral("Mozilla/5.0 (Windows NT 6.2; rv:12.0) Gecko/20100101 Firefox/23.0"),
        QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/86.0.4240.198 Safari/537.36 Edg/86.0.622.69"),
        QStringLiteral("Mozilla/5.0 (Windows; U; Windows NT 6.1; en-us) AppleWebKit/534.50 (KHTML, like Gecko) "
                       "Version/5.1 Safari/534.50"),
        QStringLiteral("Opera/9.80 (Windows NT 6.1; U; en) Presto/2.8.131 Version/11.11"),
        QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_7_0) AppleWebKit/535.11 (KHTML, like Gecko) "
                       "Chrome/17.0.963.56 Safari/535.11"),
    };
}

QString Settings::defaultFolder(const QString& leaf)
{
#ifdef Q_OS_WIN
    const QString root = QStringLiteral("C:/");
#else
    // There is no drive C: here; the user's documents folder takes the place of its root.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The template adds "Documents" itself, so the word is cut off here and its leading slash
    // stays: "/home/ann/Documents" gives the root "/home/ann/" and, for "logs",
    // "/home/ann/Documents/VORLENT/logs". A folder with another name stays whole and gets the
    // template's "Documents" below it.
    if (documents.endsWith(QLatin1String("/Documents")))
        documents.chop(int(qstrlen("Documents")));
    const QString root = documents.endsWith(QLatin1Char('/')) ? documents : documents + QLatin1Char('/');
#endif
    // The three-argument arg() fills all places in one pass, so a "%2" that happens to be in the
    // root path is not replaced by a later value.
    return QString::fromLatin1(kFolderTemplate).arg(root, QString::fromLatin1(kStoreApplication), leaf);
}

// Changes only the fallbacks, not the current paths, so it has to run before restoreDefaults() or
// load() to have an effect there. An empty argument keeps the folder chosen earlier.
void Settings::setDefaultFolders(const QString& imagesPath, const QString& logsPath)
{
    if (!imagesPath.isEmpty())
        m_defaultImagesPath = imagesPath;
    if (!logsPath.isEmpty())
        m_defaultLogsPath = logsPath;
}

// Without a sink the text is dropped, which lets the setters run in an object that has no window.
void Settings::warn(const QString& text) const
{
    if (m_warn)
        m_warn(text);
}

// Common rule of the three settings that have a minimum but no maximum; `member` is the field to
// change. With minimum 20, a value of 5 is rejected: a current 30 stays 30, while a current 0 from
// a freshly constructed object is raised to 20.
int Settings::setNumber(int& member, int value, int minimum, const char* sentence)
{
    if (value >= minimum) {
        member = value;
        return Accepted;
    }
    // `sentence` arrives untranslated, only marked for the translation tools by QT_TRANSLATE_NOOP,
    // and is translated here. The result reads like "Max Crawl Depth should not lower than 3 !".
    warn(QStringLiteral("%1 %2 !").arg(tr(sentence)).arg(minimum));
    if (member < minimum)
        member = minimum;
    return Rejected;
}

int Settings::setMaxRetryCounts(int value)
{
    return setNumber(m_maxRetryCounts, value, MinRetryCounts,
                     QT_TRANSLATE_NOOP("Settings", "Max Retry Count should not lower than"));
}

int Settings::setMaxCrawlDepth(int value)
{
    return setNumber(m_maxCrawlDepth, value, MinCrawlDepth,
                     QT_TRANSLATE_NOOP("Settings", "Max Crawl Depth should not lower than"));
}

int Settings::setRequestsInterval(int value)
{
    return setNumber(m_requestsInterval, value, MinRequestsInterval,
                     QT_TRANSLATE_NOOP("Settings", "Requests Interval should not lower than"));
}

int Settings::setWallCoolDown(int minutes)
{
    if (minutes >= MinWallCoolDown && minutes <= MaxWallCoolDown) {
        m_wallCoolDown = minutes;
        return Accepted;
    }
    const bool below = minutes < MinWallCoolDown;
    const char* sentence = below ? QT_TRANSLATE_NOOP("Settings", "Wall Cool-down should not lower than")
                                 : QT_TRANSLATE_NOOP("Settings", "Wall Cool-down should not higher than");
    warn(QStringLiteral("%1 %2 !").arg(tr(sentence)).arg(below ? MinWallCoolDown : MaxWallCoolDown));
    // The rejected number is not used here; only the current value is brought into range. Asking
    // for 200 while the current value is 0 warns about 120 but leaves 1.
    m_wallCoolDown = qBound(MinWallCoolDown, m_wallCoolDown, MaxWallCoolDown);
    return Rejected;
}

// Parses into a local map and assigns it only after every name and value has passed, so a rejected
// text leaves the current headers whole. Empty text is a parse error and is rejected too.
int Settings::setHeaders(const QString& jsonText)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(jsonText.toUtf8(), &error);
    QVariantMap map;
    bool ok = error.error == QJsonParseError::NoError && !document.isNull();
    if (ok && document.isObject()) {
        map = document.object().toVariantMap();
        // The loop stops at the first bad entry. Values are checked in their string form, so a
        // JSON number such as 5 is tested as "5".
        for (auto it = map.cbegin(); ok && it != map.cend(); ++it)
            ok = !it.key().isEmpty() && isSafeHeaderText(it.key()) && isSafeHeaderText(it.value().toString());
    }
    if (!ok) {
        warn(tr("Parse headers failed!"));
        return Rejected;
    }
    m_headers = map;
    return Accepted;
}

// Replaces the whole map without parsing or checks; typed text has to go through setHeaders()
// instead.
void Settings::setHeaderMap(const QVariantMap& headers)
{
    m_headers = headers;
}

// Compares with the list given to setSiteNames(), so while that list is empty every name is
// refused and the current one stays.
bool Settings::setDefaultWebsite(const QString& name)
{
    if (name.isEmpty() || !m_siteNames.contains(name))
        return false;
    m_defaultWebsite = name;
    return true;
}

bool Settings::setLanguage(const QString& name)
{
    if (name.isEmpty() || !languageNames().contains(name))
        return false;
    m_language = name;
    return true;
}

bool Settings::setTheme(const QString& name)
{
    if (name.isEmpty() || !themeNames().contains(name))
        return false;
    m_theme = name;
    return true;
}

// Splitting at "\n" alone leaves a "\r" at the end of lines from "\r\n" text; setUserAgentList()
// removes it.
void Settings::setUserAgents(const QString& text)
{
    setUserAgentList(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts, Qt::CaseSensitive));
}

void Settings::setUserAgentList(const QStringList& list)
{
    m_userAgentList.clear();
    // `agent` is a copy, so trimming it leaves the caller's list alone. The text "A\r\n\r\nB"
    // arrives as "A\r", "\r" and "B" and ends up as "A" and "B". An agent with a line break
    // elsewhere inside is dropped whole.
    for (QString agent : list) {
        // A line break stored as "\r\n" must not leave a carriage return inside the header value.
        if (agent.endsWith(QLatin1Char('\r')))
            agent.chop(1);
        if (!agent.isEmpty() && isSafeHeaderText(agent))
            m_userAgentList.append(agent);
    }
    // Every download picks one user agent at random, so the list is never left empty.
    if (m_userAgentList.isEmpty())
        m_userAgentList = defaultUserAgents();
}

// The caller has to expect an empty result: "/" becomes "", while "/data/images/" becomes
// "/data/images".
QString Settings::normalisedPath(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.endsWith(QLatin1Char('/')))
        return trimmed.left(trimmed.size() - 1);
    return text;
}

// A lone "/" would leave an empty path; an empty "LogsPath" reads as a first start and would
// reset every setting at the next start, so such a text changes nothing either.
void Settings::setImagesPath(const QString& text)
{
    const QString path = normalisedPath(text);
    if (!path.isEmpty())
        m_imagesPath = path;
}

void Settings::setLogsPath(const QString& text)
{
    const QString path = normalisedPath(text);
    if (!path.isEmpty())
        m_logsPath = path;
}

QString Settings::headersText() const
{
    return indentedJson(m_headers);
}

// Inverse of setUserAgents() for a list that setter has cleaned, as no entry then holds a line
// break.
QString Settings::userAgentsText() const
{
    return m_userAgentList.join(QLatin1Char('\n'));
}

void Settings::restoreDefaults()
{
    // Assigned directly instead of through setDefaultWebsite(), so the default holds even before
    // the site names are known. save() still skips it until the list contains it.
    m_defaultWebsite = QStringLiteral("United States");
    m_language = languageNames().at(0);
    m_theme = themeNames().at(0);
    m_startupAutorun = true;
    m_unfinishedAutorun = true;
    m_closeMinimized = true;
    m_maxRetryCounts = 10;
    m_maxCrawlDepth = 10;
    m_requestsInterval = 20;
    m_wallCoolDown = DefaultWallCoolDown;
    m_headers = defaultHeaders();
    m_userAgentList = defaultUserAgents();
    // Uses the folders in force at this moment; a later setDefaultFolders() does not change these
    // paths.
    m_imagesPath = m_defaultImagesPath;
    m_logsPath = m_defaultLogsPath;
    setProxy(QString(), QString(), 0, QString());
}

// Has to run before load(), save() or saveAll() can do anything. A second call destroys the
// previous QSettings object, so a pointer obtained from store() earlier must not be used
// afterwards.
void Settings::openStore()
{
    m_store =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                    QString::fromLatin1(kStoreOrganisation), QString::fromLatin1(kStoreApplication));
}

// Reads the store and not the current path, which may already hold a default. A store that is not
// open gives the same empty text as a missing key.
QString Settings::storedLogsPath() const
{
    return m_store ? m_store->value(keyName(Key::LogsPath)).toString() : QString();
}

void Settings::load(const std::function<void()>& languageRead)
{
    if (!m_store)
        return;
    const auto text = [this](Key key) { return m_store->value(keyName(key)).toString(); };
    const auto flag = [this](Key key) { return m_store->value(keyName(key)).toBool(); };
    // Text that is no decimal integer counts as 0, so the setter's minimum applies.
    const auto number = [this](Key key) { return m_store->value(keyName(key)).toInt(); };

    // A missing or unknown name changes nothing, so the value held before the load stays. The site
    // names have to be set by now.
    setDefaultWebsite(text(Key::DefaultWebsite));
    setLanguage(text(Key::Language));
    // The callback can install the new translator here, so that the warnings raised by the number
    // and header setters below appear in the language just read.
    if (languageRead)
        languageRead();
    setTheme(text(Key::Theme));
    // Flags are assigned without a fallback: a missing key reads as false, whatever the flag held
    // before.
    m_startupAutorun = flag(Key::StartupAutorun);
    m_unfinishedAutorun = flag(Key::UnfinishedAutorun);
    m_closeMinimized = flag(Key::CloseMinimized);
    // Numbers go through the setters, so a stored depth of 1 warns and the current depth stays,
    // raised to 3 if it was lower.
    setMaxRetryCounts(number(Key::MaxRetryCounts));
    setMaxCrawlDepth(number(Key::MaxCrawlDepth));
    setRequestsInterval(number(Key::RequestsInterval));
    // The stored text has no sensitive headers, and a successful read replaces the whole map.
    // Those headers therefore have to be merged in after the load, not before it.
    setHeaders(text(Key::Headers));
    setUserAgents(text(Key::UserAgentList));
    // A missing folder key keeps the default folder: an empty images path would put the
    // downloads at the root of the file system.
    if (m_imagesPath.isEmpty())
        m_imagesPath = m_defaultImagesPath;
    if (m_logsPath.isEmpty())
        m_logsPath = m_defaultLogsPath;
    // Both setters ignore empty text, so with a missing key the fallback put in just above
    // survives.
    setImagesPath(text(Key::ImagesPath));
    setLogsPath(text(Key::LogsPath));
    // A store written before the cool-down was a setting has no such key: it takes the default
    // without a warning. A stored value out of range warns and is brought into it.
    const QString coolDownKey = keyName(Key::WallCoolDown);
    if (m_store->contains(coolDownKey)) {
        // Read as 64 bits so that a very large stored number counts as too high; toInt() would
        // turn it into 0, which is too low.
        const qint64 minutes = m_store->value(coolDownKey).toLongLong();
        // The value is set to the nearest end first, because the setter alone would keep the
        // previous one. A stored 500 gives 120 here; the setter below then rejects 500 with a
        // warning and leaves 120.
        m_wallCoolDown = int(qBound<qint64>(MinWallCoolDown, minutes, MaxWallCoolDown));
        // Clamped to the int range because a plain cast could wrap a huge number into an accepted
        // one.
        setWallCoolDown(int(qBound<qint64>(INT_MIN, minutes, INT_MAX))); // the warning, if any
    } else {
        m_wallCoolDown = DefaultWallCoolDown;
    }
    // In a store without proxy keys this yields "None", an empty host, port 0 and no user, without
    // a warning.
    setProxy(text(Key::ProxyType), text(Key::ProxyHost), number(Key::ProxyPort), text(Key::ProxyUser));
}

// Writes into the QSettings object without forcing it to disk; saveAll() and applyPage() call
// sync() once after their writes.
void Settings::save(Key key)
{
    if (!m_store)
        return;
    const QString name = keyName(key);
    switch (key) {
    case Key::DefaultWebsite:
        // A name outside its list is not written, so the entry already in the store survives, for
        // example while the site names are still empty. Language and theme follow the same rule.
        if (m_siteNames.contains(m_defaultWebsite))
            m_store->setValue(name, m_defaultWebsite);
        break;
    case Key::Language:
        if (languageNames().contains(m_language))
            m_store->setValue(name, m_language);
        break;
    case Key::Theme:
        if (themeNames().contains(m_theme))
            m_store->setValue(name, m_theme);
        break;
    case Key::StartupAutorun:
        m_store->setValue(name, m_startupAutorun);
        break;
    case Key::UnfinishedAutorun:
        m_store->setValue(name, m_unfinishedAutorun);
        break;
    case Key::CloseMinimized:
        m_store->setValue(name, m_closeMinimized);
        break;
    case Key::MaxRetryCounts:
        m_store->setValue(name, qint32(m_maxRetryCounts));
        break;
    case Key::MaxCrawlDepth:
        m_store->setValue(name, qint32(m_maxCrawlDepth));
        break;
    case Key::RequestsInterval:
        m_store->setValue(name, qint32(m_requestsInterval));
        break;
    case Key::Headers:
        // The settings file is plain text: a session cookie or a password stays out of it.
        m_store->setValue(name, indentedJson(splitSensitiveHeaders(m_headers).plain));
        break;
    case Key::UserAgentList:
        m_store->setValue(name, userAgentsText());
        break;
    case Key::ImagesPath:
        m_store->setValue(name, m_imagesPath);
        break;
    case Key::LogsPath:
        m_store->setValue(name, m_logsPath);
        break;
    case Key::WallCoolDown:
        m_store->setValue(name, qint32(m_wallCoolDown));
        break;
    case Key::ProxyType:
        m_store->setValue(name, m_proxyType);
        break;
    case Key::ProxyHost:
        m_store->setValue(name, m_proxyHost);
        break;
    case Key::ProxyPort:
        m_store->setValue(name, qint32(m_proxyPort));
        break;
    case Key::ProxyUser:
        m_store->setValue(name, m_proxyUser);
        break;
    }
}

void Settings::saveAll()
{
    if (!m_store)
        return;
    for (Key key : allKeys())
        save(key);
    // One sync after the loop flushes all the keys together instead of once per key.
    m_store->sync();
}

// Produces the state that applyPage() compares against, so a page handed back unedited causes no
// writes. Numbers travel as text because the page's fields can hold input that is no number.
SettingsPageValues Settings::pageValues() const
{
    SettingsPageValues page;
    // -1 means no selection, both for an empty name and for one missing from the list.
    page.defaultWebsiteIndex = m_defaultWebsite.isEmpty() ? -1 : m_siteNames.indexOf(m_defaultWebsite);
    page.languageIndex = m_language.isEmpty() ? -1 : languageNames().indexOf(m_language);
    page.themeIndex = m_theme.isEmpty() ? -1 : themeNames().indexOf(m_theme);
    page.startupAutorun = m_startupAutorun;
    page.unfinishedAutorun = m_unfinishedAutorun;
    page.closeMinimized = m_closeMinimized;
    page.maxRetryCount = QString::number(m_maxRetryCounts);
    page.maxCrawlDepth = QString::number(m_maxCrawlDepth);
    page.requestsInterval = QString::number(m_requestsInterval);
    page.wallCoolDown = QString::number(m_wallCoolDown);
    page.headers = headersText();
    page.userAgents = userAgentsText();
    page.imagesPath = m_imagesPath;
    page.logsPath = m_logsPath;
    return page;
}

// The hook comes after the write, so it finds the new value in memory and, if a store is open, in
// the store. Without a store, save() returns early and the hook still runs.
void Settings::saved(Key key, const SavedHook& onSaved)
{
    save(key);
    if (onSaved)
        onSaved(key);
}

int Settings::applyPage(const SettingsPageValues& page, const SavedHook& onSaved)
{
    // The result is held back until after the sync, so that keys written before a rejection are
    // flushed too.
    const int result = applyChangedFields(page, onSaved);
    // The keys written before a rejected field stay written.
    if (m_store)
        m_store->sync();
    return result;
}

// Goes through the fields in a fixed order and returns at the first rejection: earlier fields are
// already taken over and saved, later ones are not looked at.
int Settings::applyChangedFields(const SettingsPageValues& page, const SavedHook& onSaved)
{
    // A page index of -1 means nothing is selected and counts as no change. The upper bound keeps
    // the at() calls below within the list.
    const auto changedIndex = [](int current, int selected, const QStringList& list) {
        return current != selected && selected >= 0 && selected < list.size();
    };

    if (changedIndex(m_siteNames.indexOf(m_defaultWebsite), page.defaultWebsiteIndex, m_siteNames)) {
        m_defaultWebsite = m_siteNames.at(page.defaultWebsiteIndex);
        saved(Key::DefaultWebsite, onSaved);
    }
    if (changedIndex(languageNames().indexOf(m_language), page.languageIndex, languageNames())) {
        setLanguage(languageNames().at(page.languageIndex));
        saved(Key::Language, onSaved);
    }
    if (changedIndex(themeNames().indexOf(m_theme), page.themeIndex, themeNames())) {
        setTheme(themeNames().at(page.themeIndex));
        saved(Key::Theme, onSaved);
    }
    if (page.startupAutorun != m_startupAutorun) {
        m_startupAutorun = page.startupAutorun;
        saved(Key::StartupAutorun, onSaved);
    }
    if (page.unfinishedAutorun != m_unfinishedAutorun) {
        m_unfinishedAutorun = page.unfinishedAutorun;
        saved(Key::UnfinishedAutorun, onSaved);
    }
    if (page.closeMinimized != m_closeMinimized) {
        m_closeMinimized = page.closeMinimized;
        saved(Key::CloseMinimized, onSaved);
    }

    // One row per number field, so the four share a single loop. `text` refers into `page` and is
    // not a copy, so a row must not outlive the page. `get` and `set` are member function
    // pointers, called on this object.
    struct NumberField
    {
        const QString& text;
        int (Settings::*get)() const;
        int (Settings::*set)(int);
        Key key;
        int rejected;
    };
    // The row order decides which error is returned when several fields are wrong: with a bad
    // crawl depth and a bad interval, only the depth is reported.
    const NumberField numbers[] = {
        {page.maxRetryCount, &Settings::maxRetryCounts, &Settings::setMaxRetryCounts, Key::MaxRetryCounts,
         RejectedRetryCount},
        {page.maxCrawlDepth, &Settings::maxCrawlDepth, &Settings::setMaxCrawlDepth, Key::MaxCrawlDepth,
         RejectedCrawlDepth},
        {page.requestsInterval, &Settings::requestsInterval, &Settings::setRequestsInterval, Key::RequestsInterval,
         RejectedInterval},
        {page.wallCoolDown, &Settings::wallCoolDown, &Settings::setWallCoolDown, Key::WallCoolDown,
         RejectedWallCoolDown},
    };
    for (const NumberField& field : numbers) {
        // Text that is no decimal integer (an emptied field, too many digits) counts as 0; the
        // cool-down has a ceiling, so a run of digits too long for an integer is above it instead.
        int value = field.text.toInt(nullptr, 10);
        bool wide = false;
        const qint64 wideValue = field.text.toLongLong(&wide, 10);
        // For the cool-down, "3000000000" does not fit an int and toInt() gives 0; the 64-bit
        // reading is clamped to INT_MAX, so the warning names the upper limit 120 and not the
        // lower limit 1.
        if (field.key == Key::WallCoolDown && wide)
            value = int(qBound<qint64>(INT_MIN, wideValue, INT_MAX));
        // Compares numbers and not text, so "010" against a current 10 counts as unchanged: no
        // write and no hook.
        if (value == (this->*field.get)())
            continue;
        // The setter has already shown its warning, so the caller needs only the code to know
        // which field failed.
        if ((this->*field.set)(value) != Accepted)
            return field.rejected;
        saved(field.key, onSaved);
    }

    // Compares text, so a change in spacing alone also leads to a new parse and a write. The
    // stored form is built from the map, not from the typed text.
    if (page.headers != headersText()) {
        if (setHeaders(page.headers) != Accepted)
            return RejectedHeaders;
        saved(Key::Headers, onSaved);
    }
    // What is saved is the cleaned list, not the typed text: an emptied field brings back the
    // default agents and stores those.
    if (page.userAgents != userAgentsText()) {
        setUserAgents(page.userAgents);
        saved(Key::UserAgentList, onSaved);
    }
    // The setter may ignore the text, as it does for an emptied field. The key is then written
    // again with the path still in force and the hook runs all the same; the log path below
    // behaves alike.
    if (page.imagesPath != m_imagesPath) {
        setImagesPath(page.imagesPath);
        saved(Key::ImagesPath, onSaved);
    }
    if (page.logsPath != m_logsPath) {
        setLogsPath(page.logsPath);
        saved(Key::LogsPath, onSaved);
    }
    return Accepted;
}

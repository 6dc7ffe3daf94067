/*
 * Builds the fixed table that describes each setting once: its stored name, type, default value,
 * bounds, refusal sentences and the page field it fills. The store code walks the table through
 * rows(), the page code through pageRows(), and both look up single settings through row(). The
 * table is built on first use and constant from then on, so references and pointers into it stay
 * valid. The name lists and default values that the rows rely on are here too, together with the
 * number parser shared by the page and the store.
 */
#include "settings/SettingsTable.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// No separator stands between %1 and "Documents", so the root put in for %1 must end with a slash.
constexpr const char* kFolderTemplate = "%1Documents/%2/%3";
constexpr const char* kFolderApplication = "VORLENT";
} // namespace

// The first entry has a meaning of its own: proxyRefusal() takes it as no proxy and skips the host
// and port checks. Another kind must therefore be added after it.
const QStringList& Settings::proxyTypes()
{
    static const QStringList types{QStringLiteral("None"), QStringLiteral("HTTP"), QStringLiteral("SOCKS5")};
    return types;
}

const QStringList& Settings::languageNames()
{
    static const QStringList names{QStringLiteral("English"), QStringLiteral("Chinese Simplified")};
    return names;
}

// Kept in the order of languageNames(): English is index 0 in both lists, Chinese Simplified index
// 1. A language has to be added to both at the same position.
const QStringList& Settings::translationFiles()
{
    static const QStringList files{QStringLiteral("./vorlent_en_US.qm"), QStringLiteral("./vorlent_zh_CN.qm")};
    return files;
}

// The page works with the index in this list, but the store keeps the name. Reordering the entries
// leaves saved settings valid; renaming one makes a saved name unknown.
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
    headers.insert(QStringLiteral("Accept-Encoding"), QStringLiteral("gzip, deflate, br"));
    headers.insert(QStringLiteral("Accept-Language"), QStringLiteral("en-US,en;q=0.9"));
    return headers;
}

// Current stable desktop browsers on Windows, macOS and Linux.
QStringList Settings::defaultUserAgents()
{
    // Each entry must pass isWellFormedUserAgent(). When the list is edited on the page,
    // applyField() checks every line of it, so one malformed default would block any other change
    // to the list.
    return {
        QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/143.0.0.0 Safari/537.36"),
        QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/143.0.0.0 Safari/537.36"),
        QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/143.0.0.0 Safari/537.36"),
        QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/143.0.0.0 Safari/537.36 Edg/143.0.0.0"),
        QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/143.0.0.0 Safari/537.36 Edg/143.0.0.0"),
        QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:146.0) Gecko/20100101 Firefox/146.0"),
        QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10.15; rv:146.0) Gecko/20100101 Firefox/146.0"),
        QStringLiteral("Mozilla/5.0 (X11; Linux x86_64; rv:146.0) Gecko/20100101 Firefox/146.0"),
        QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
                       "Version/26.1 Safari/605.1.15"),
    };
}

// Accepts a product token with an optional "/version", followed by further tokens or parenthesised
// comments, each after exactly one space. "Name/1.0 (X11; Linux) Other/2" passes; an empty text, a
// text that begins with a comment, two spaces in a row or an unclosed parenthesis fails.
bool Settings::isWellFormedUserAgent(const QString& agent)
{
    // The comment part allows \x20 to \x7e without \x28 and \x29, the parentheses themselves, so
    // comments cannot be nested. The expression is static to be compiled only once.
    static const QRegularExpression form(QStringLiteral(
        "^[A-Za-z0-9!#$%&'*+.^_`|~-]+(/[A-Za-z0-9!#$%&'*+.^_`|~-]+)?"
        "( ([A-Za-z0-9!#$%&'*+.^_`|~-]+(/[A-Za-z0-9!#$%&'*+.^_`|~-]+)?|\\([\\x20-\\x27\\x2a-\\x7e]+\\)))*$"));
    return form.match(agent).hasMatch();
}

// Shares no entry with defaultUserAgents(), so an agent found here is not one of the present
// defaults.
QStringList Settings::formerDefaultUserAgents()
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
    // Only the word is cut and the slash stays, because the template adds "Documents" again:
    // "/home/ann/Documents" becomes "/home/ann/" and ends as "/home/ann/Documents/VORLENT/leaf". A
    // folder with another name is kept whole, so "/home/ann/Dokumente" gives
    // "/home/ann/Dokumente/Documents/VORLENT/leaf".
    if (documents.endsWith(QLatin1String("/Documents")))
        documents.chop(int(qstrlen("Documents")));
    const QString root = documents.endsWith(QLatin1Char('/')) ? documents : documents + QLatin1Char('/');
#endif
    // One arg() call with three values replaces all the places at once, so a "%2" that happens to
    // be in the root is not taken for a placeholder.
    return QString::fromLatin1(kFolderTemplate).arg(root, QString::fromLatin1(kFolderApplication), leaf);
}

// An empty argument keeps the default already set, so either folder can be given alone. The table
// cannot supply these defaults: its two path rows hold a null QVariant.
void Settings::setDefaultFolders(const QString& imagesPath, const QString& logsPath)
{
    if (!imagesPath.isEmpty())
        m_defaultImagesPath = imagesPath;
    if (!logsPath.isEmpty())
        m_defaultLogsPath = logsPath;
}

// Text that is no decimal number gives 0. The result is not brought into the row's own range; the
// callers compare it with the bounds or clamp it, as read() does for a stored number.
int SettingRow::parsedNumber(const QVariant& raw) const
{
    if (!hasCeiling())
        return raw.toString().toInt(nullptr, 10);
    bool wide = false;
    const qint64 value = raw.toString().toLongLong(&wide, 10);
    // Clipping to int keeps a huge number on the right side of the bounds: "3000000000" becomes
    // 2147483647 and is refused as too high, where toInt() would give 0 and have it called too
    // low.
    return wide ? int(qBound<qint64>(INT_MIN, value, INT_MAX)) : 0;
}

namespace settingstable {

namespace {

using K = Settings::Key;
using T = SettingRow::Type;
using L = SettingRow::List;
using P = SettingsPageValues;

// The default must be spelled exactly as in its list. Otherwise showOnPage() finds no index and
// shows -1, and storedForm() writes nothing for it.
SettingRow name(K key, const char* stored, L list, const char* value, int P::*field)
{
    SettingRow row{key, stored, T::Name, QString::fromLatin1(value)};
    row.nameList = list;
    row.pageIndex = field;
    return row;
}

// Every flag row starts as true; a flag that should be off by default needs its value changed
// after this call.
SettingRow flag(K key, const char* stored, bool P::*field)
{
    SettingRow row{key, stored, T::Flag, true};
    row.pageFlag = field;
    return row;
}

// Sets a lower bound only; a row with a ceiling gets its maximum and its sentence for it in
// makeRows(). The sentence is kept untranslated, since tr() is applied when the warning is shown.
SettingRow number(K key, const char* stored, int value, int minimum, const char* below, QString P::*field,
                  int rejection)
{
    SettingRow row{key, stored, T::Number, value, minimum};
    row.belowText = below;
    row.pageText = field;
    row.pageRejection = rejection;
    return row;
}

// Serves every type whose page field is text, including the port, which is typed as text but
// stored as a number. The rejection is what applyField() returns when the setter refuses the text.
SettingRow text(K key, const char* stored, T type, const QVariant& value, QString P::*field, int rejection = 0)
{
    SettingRow row{key, stored, type, value};
    row.pageText = field;
    row.pageRejection = rejection;
    return row;
}

// The rows must stand in the order of Settings::Key, because row() and the additions below use the
// key as an index. load() reads in this order too, so its language callback runs before the rows
// after Language are read.
QVector<SettingRow> makeRows()
{
    QVector<SettingRow> rows{
        name(K::DefaultWebsite, "DefaultWebsite", L::Sites, "United States", &P::defaultWebsiteIndex),
        name(K::Language, "Language", L::Languages, "English", &P::languageIndex),
        name(K::Theme, "Theme", L::Themes, "Light", &P::themeIndex),
        flag(K::StartupAutorun, "StartupAutorun", &P::startupAutorun),
        flag(K::UnfinishedAutorun, "UnfinishedAutorun", &P::unfinishedAutorun),
        flag(K::CloseMinimized, "CloseMinimized", &P::closeMinimized),
        number(K::MaxRetryCounts, "MaxRetryCounts", 10, Settings::MinRetryCounts,
               QT_TRANSLATE_NOOP("Settings", "Max Retry Count should not lower than"), &P::maxRetryCount,
               Settings::RejectedRetryCount),
        number(K::MaxCrawlDepth, "MaxCrawlDepth", 10, Settings::MinCrawlDepth,
               QT_TRANSLATE_NOOP("Settings", "Max Crawl Depth should not lower than"), &P::maxCrawlDepth,
               Settings::RejectedCrawlDepth),
        number(K::RequestsInterval, "RequestsInterval", 20, Settings::MinRequestsInterval,
               QT_TRANSLATE_NOOP("Settings", "Requests Interval should not lower than"), &P::requestsInterval,
               Settings::RejectedInterval),
        text(K::Headers, "Headers", T::Headers, Settings::defaultHeaders(), &P::headers, Settings::RejectedHeaders),
        text(K::UserAgentList, "UserAgentList", T::Agents, Settings::defaultUserAgents(), &P::userAgents,
             Settings::RejectedUserAgents),
        text(K::ImagesPath, "ImagesPath", T::Path, QVariant(), &P::imagesPath),
        text(K::LogsPath, "LogsPath", T::Path, QVariant(), &P::logsPath),
        number(K::WallCoolDown, "WallCoolDown", Settings::DefaultWallCoolDown, Settings::MinWallCoolDown,
               QT_TRANSLATE_NOOP("Settings", "Wall Cool-down should not lower than"), &P::wallCoolDown,
               Settings::RejectedWallCoolDown),
        text(K::ProxyType, "ProxyType", T::Choice, QStringLiteral("None"), &P::proxyType),
        text(K::ProxyHost, "ProxyHost", T::Text, QString(), &P::proxyHost),
        text(K::ProxyPort, "ProxyPort", T::Port, 0, &P::proxyPort),
        text(K::ProxyUser, "ProxyUser", T::Text, QString(), &P::proxyUser),
        text(K::DeliveryPlaces, "DeliveryPlaces", T::Places, QVariantMap(), &P::deliveryPlaces,
             Settings::RejectedDeliveryPlaces),
    };
    // This reference and those below point into the vector, so no row may be appended once they
    // are taken.
    SettingRow& coolDown = rows[int(K::WallCoolDown)];
    // The engine doubles the wait on each wall in a row up to two hours, so a first wait beyond
    // that could never be kept.
    coolDown.maximum = Settings::MaxWallCoolDown;
    coolDown.aboveText = QT_TRANSLATE_NOOP("Settings", "Wall Cool-down should not higher than");
    // The page holds the proxy's kind as text, not as an index, so the row is a Choice with
    // pageText and only borrows the list of names.
    rows[int(K::ProxyType)].nameList = L::ProxyTypes;
    // applyField() puts the refused line in for %1, so a translation has to keep it.
    rows[int(K::UserAgentList)].refusedText = QT_TRANSLATE_NOOP(
        "Settings", "User agent not well formed: %1 (a browser writes it as Name/version tokens and comments in "
                    "parentheses)");
    SettingRow& places = rows[int(K::DeliveryPlaces)];
    places.refusedText = QT_TRANSLATE_NOOP(
        "Settings", "Delivery place not understood: %1 (a line is a storefront code, a colon and a ZIP code, a "
                    "postcode or a country)");
    // A proxy of a kind other than None is refused on the page without a host, or with a port
    // outside 1..65535: the requests would otherwise go straight, without a word.
    SettingRow& host = rows[int(K::ProxyHost)];
    // A host has no numeric bound; proxyRefusal() borrows this field for the empty host and shows
    // the sentence without a number.
    host.belowText = QT_TRANSLATE_NOOP("Settings", "Proxy Host should not be empty");
    host.pageRejection = Settings::RejectedProxyHost;
    SettingRow& port = rows[int(K::ProxyPort)];
    // The lower bound is not set here: proxyRefusal() compares with MinProxyPort itself, so the
    // default 0 can stand while the kind is None. With HTTP and a host, port 70000 is refused with
    // the sentence for too high and 65535.
    port.maximum = 65535;
    port.belowText = QT_TRANSLATE_NOOP("Settings", "Proxy Port should not lower than");
    port.aboveText = QT_TRANSLATE_NOOP("Settings", "Proxy Port should not higher than");
    port.pageRejection = Settings::RejectedProxyPort;
    return rows;
}

} // namespace

const QVector<SettingRow>& rows()
{
    static const QVector<SettingRow> table = makeRows();
    return table;
}

// The key must have a row, as at() does no more than assert on a bad index.
const SettingRow& row(Settings::Key key)
{
    return rows().at(int(key));
}

// The order decides what survives a refusal: applyChangedFields() stops at the first refused
// field, and the fields before it stay taken and written. ProxyType must come before the other
// proxy keys, because reaching it triggers the check of the whole proxy.
const QVector<const SettingRow*>& pageRows()
{
    // The page applies the cool-down with the other numbers, and the proxy last.
    static const QVector<const SettingRow*> page = [] {
        QVector<const SettingRow*> ordered;
        // A key left out here would still be loaded and saved, but neither shown on the page nor
        // taken from it.
        for (K key :
             {K::DefaultWebsite, K::Language, K::Theme, K::StartupAutorun, K::UnfinishedAutorun, K::CloseMinimized,
              K::MaxRetryCounts, K::MaxCrawlDepth, K::RequestsInterval, K::WallCoolDown, K::Headers, K::UserAgentList,
              K::ImagesPath, K::LogsPath, K::DeliveryPlaces, K::ProxyType, K::ProxyHost, K::ProxyPort, K::ProxyUser})
            ordered.append(&row(key));
        return ordered;
    }();
    return page;
}

} // namespace settingstable

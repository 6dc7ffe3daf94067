#include "settings/Settings.h"

#include "settings/DeliveryPlaces.h"
#include "settings/SettingsTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSettings>

#include <climits>

namespace {

using Type = SettingRow::Type;

// A header name or value holding a line break would split into extra request headers.
bool isSafeHeaderText(const QString& text)
{
    // NUL is refused along with both line-break characters. An empty text passes, so callers that
    // need a name or an agent test for emptiness themselves.
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
}

// What a default-constructed object holds: names and paths empty, flags false, numbers 0.
QVariant clearedValue(const SettingRow& row)
{
    switch (row.type) {
    case Type::Flag:
        return false;
    case Type::Number:
    case Type::Port:
        return 0;
    case Type::Choice:
        return row.defaultValue;
    case Type::Headers:
    case Type::Places:
        return QVariantMap();
    case Type::Agents:
        return QStringList();
    case Type::Name:
    case Type::Path:
    case Type::Text:
        break;
    }
    return QString();
}

} // namespace

Settings::Settings()
{
    // A change may be followed across threads, or watched by a test's spy.
    static const int keyType = qRegisterMetaType<Settings::Key>("Settings::Key");
    Q_UNUSED(keyType)
    m_defaultImagesPath = defaultFolder(QStringLiteral("images"));
    m_defaultLogsPath = defaultFolder(QStringLiteral("logs"));
    for (const SettingRow& row : settingstable::rows())
        m_values[std::size_t(row.key)] = clearedValue(row);
}

Settings::~Settings() = default;

Settings::Settings(Settings&& other) noexcept
    : QObject(), m_values(std::move(other.m_values)), m_siteNames(std::move(other.m_siteNames)),
      m_siteCodes(std::move(other.m_siteCodes)), m_defaultImagesPath(std::move(other.m_defaultImagesPath)),
      m_defaultLogsPath(std::move(other.m_defaultLogsPath)), m_warn(std::move(other.m_warn)),
      m_store(std::move(other.m_store))
{
}

Settings& Settings::operator=(Settings&& other) noexcept
{
    m_siteNames = std::move(other.m_siteNames);
    m_siteCodes = std::move(other.m_siteCodes);
    m_defaultImagesPath = std::move(other.m_defaultImagesPath);
    m_defaultLogsPath = std::move(other.m_defaultLogsPath);
    m_warn = std::move(other.m_warn);
    m_store = std::move(other.m_store);
    for (const SettingRow& row : settingstable::rows())
        assign(row.key, other.value(row.key));
    return *this;
}

Settings Settings::defaults()
{
    Settings settings;
    settings.restoreDefaults();
    return settings;
}

QString Settings::keyName(Key key)
{
    return QString::fromLatin1(settingstable::row(key).storedName);
}

const QList<Settings::Key>& Settings::allKeys()
{
    static const QList<Key> keys = [] {
        QList<Key> all;
        for (const SettingRow& row : settingstable::rows())
            all.append(row.key);
        return all;
    }();
    return keys;
}

void Settings::assign(Key key, const QVariant& value)
{
    QVariant& current = m_values[std::size_t(key)];
    if (current == value && current.userType() == value.userType())
        return;
    current = value;
    emit changed(key);
}

const QStringList& Settings::nameList(const SettingRow& row) const
{
    static const QStringList none;
    switch (row.nameList) {
    case SettingRow::List::Sites:
        return m_siteNames;
    case SettingRow::List::Languages:
        return languageNames();
    case SettingRow::List::Themes:
        return themeNames();
    case SettingRow::List::ProxyTypes:
        return proxyTypes();
    case SettingRow::List::None:
        break;
    }
    return none;
}

void Settings::setProxy(const QString& type, const QString& host, int port, const QString& user)
{
    take(settingstable::row(Key::ProxyType), type);
    take(settingstable::row(Key::ProxyHost), host);
    take(settingstable::row(Key::ProxyPort), port);
    take(settingstable::row(Key::ProxyUser), user);
}

// Without a sink the text is dropped, which lets the setters run in an object that has no window.
void Settings::warn(const QString& text) const
{
    if (m_warn)
        m_warn(text);
}

int Settings::take(const SettingRow& row, const QVariant& candidate)
{
    switch (row.type) {
    case Type::Name: {
        const QString name = candidate.toString();
        if (name.isEmpty() || !nameList(row).contains(name))
            return Rejected;
        assign(row.key, name);
        return Accepted;
    }
    case Type::Choice: {
        const QString name = candidate.toString();
        assign(row.key, nameList(row).contains(name) ? name : nameList(row).first());
        return Accepted;
    }
    case Type::Flag:
        assign(row.key, candidate.toBool());
        return Accepted;
    case Type::Number: {
        const int value = candidate.toInt();
        if (value >= row.minimum && value <= row.maximum) {
            assign(row.key, value);
            return Accepted;
        }
        // The current value stays, brought within the bounds when it is outside them.
        const bool below = value < row.minimum;
        warn(tr("%1 %2 !", "a refused setting: its sentence and its bound")
                 .arg(tr(below ? row.belowText : row.aboveText))
                 .arg(below ? row.minimum : row.maximum));
        assign(row.key, qBound(row.minimum, number(row.key), row.maximum));
        return Rejected;
    }
    case Type::Port: {
        const int value = candidate.toInt();
        assign(row.key, value >= row.minimum && value <= row.maximum ? value : 0);
        return Accepted;
    }
    case Type::Headers:
        return setHeaders(candidate.toString());
    case Type::Agents: {
        QStringList lines = candidate.toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts, Qt::CaseSensitive);
        for (QString& line : lines)
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        // The list an earlier version stored as its default is today's default; an edited one stays.
        if (lines == formerDefaultUserAgents()) {
            assign(row.key, defaultUserAgents());
            return Accepted;
        }
        setUserAgentList(lines);
        return Accepted;
    }
    case Type::Path: {
        // A lone "/" would leave an empty path, which names no folder: such a text changes
        // nothing either.
        const QString path = normalisedPath(candidate.toString());
        if (!path.isEmpty())
            assign(row.key, path);
        return Accepted;
    }
    case Type::Text:
        assign(row.key, candidate.toString().trimmed());
        return Accepted;
    case Type::Places: {
        QVariantMap places;
        QString badLine;
        if (!deliveryplaces::parse(candidate.toString(), m_siteCodes, places, &badLine)) {
            warn(tr(row.refusedText).arg(badLine));
            return Rejected;
        }
        assign(row.key, places);
        return Accepted;
    }
    }
    return Rejected;
}

int Settings::setMaxRetryCounts(int value)
{
    return take(settingstable::row(Key::MaxRetryCounts), value);
}

int Settings::setMaxCrawlDepth(int value)
{
    return take(settingstable::row(Key::MaxCrawlDepth), value);
}

int Settings::setRequestsInterval(int value)
{
    return take(settingstable::row(Key::RequestsInterval), value);
}

int Settings::setWallCoolDown(int minutes)
{
    return take(settingstable::row(Key::WallCoolDown), minutes);
}

int Settings::setHeaders(const QString& jsonText)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(jsonText.toUtf8(), &error);
    QVariantMap map;
    bool ok = error.error == QJsonParseError::NoError && !document.isNull();
    if (ok && document.isObject()) {
        map = document.object().toVariantMap();
        for (auto it = map.cbegin(); ok && it != map.cend(); ++it)
            ok = !it.key().isEmpty() && isSafeHeaderText(it.key()) && isSafeHeaderText(it.value().toString());
    }
    if (!ok) {
        warn(tr("Parse headers failed!"));
        return Rejected;
    }
    assign(Key::Headers, map);
    return Accepted;
}

void Settings::setHeaderMap(const QVariantMap& headers)
{
    assign(Key::Headers, headers);
}

bool Settings::setDefaultWebsite(const QString& name)
{
    return take(settingstable::row(Key::DefaultWebsite), name) == Accepted;
}

bool Settings::setLanguage(const QString& name)
{
    return take(settingstable::row(Key::Language), name) == Accepted;
}

bool Settings::setTheme(const QString& name)
{
    return take(settingstable::row(Key::Theme), name) == Accepted;
}

// Splitting at "\n" alone leaves a "\r" at the end of lines from "\r\n" text; setUserAgentList()
// removes it.
void Settings::setUserAgents(const QString& text)
{
    setUserAgentList(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts, Qt::CaseSensitive));
}

void Settings::setUserAgentList(const QStringList& list)
{
    QStringList agents;
    for (QString agent : list) {
        // A line break stored as "\r\n" must not leave a carriage return inside the header value.
        if (agent.endsWith(QLatin1Char('\r')))
            agent.chop(1);
        if (!agent.isEmpty() && isSafeHeaderText(agent))
            agents.append(agent);
    }
    // Every download picks one user agent at random, so the list is never left empty.
    assign(Key::UserAgentList, agents.isEmpty() ? defaultUserAgents() : agents);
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

int Settings::setDeliveryPlaces(const QString& text)
{
    return take(settingstable::row(Key::DeliveryPlaces), text);
}

void Settings::setImagesPath(const QString& text)
{
    take(settingstable::row(Key::ImagesPath), text);
}

void Settings::setLogsPath(const QString& text)
{
    take(settingstable::row(Key::LogsPath), text);
}

QString Settings::indentedJson(const QVariantMap& headers)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(headers)).toJson(QJsonDocument::Indented));
}

QString Settings::headersText() const
{
    return indentedJson(headers());
}

QString Settings::userAgentsText() const
{
    return userAgentList().join(QLatin1Char('\n'));
}

QVariant Settings::defaultValue(const SettingRow& row) const
{
    if (row.type != Type::Path)
        return row.defaultValue;
    return row.key == Key::ImagesPath ? m_defaultImagesPath : m_defaultLogsPath;
}

void Settings::restoreDefaults()
{
    for (const SettingRow& row : settingstable::rows())
        assign(row.key, defaultValue(row));
}

// The hook comes after the write, so it finds the new value in memory and, if a store is open, in
// the store. Without a store, save() returns early and the hook still runs.
void Settings::saved(Key key, const SavedHook& onSaved)
{
    save(key);
    if (onSaved)
        onSaved(key);
}

#pragma once

#include "settings/SettingsPageValues.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>

class QSettings;
struct SettingRow;

// The settings: in-memory values and the per-user store. What each key is (its stored name,
// type, default, bounds and the texts of its refusal) is one row of settings/SettingsTable.h;
// load, save, defaults, validation and the page values all read that table. Readers use the
// getters below, or follow changed(Key); only the settings page logic changes the values.
//
// A default-constructed object holds cleared values (names empty, flags false, numbers 0) and
// no store; Settings::defaults() gives the program's defaults without a store, which is what
// other components' tests start from before adjusting values through the setters.
class Settings : public QObject
{
    Q_OBJECT

public:
    // Results of the validating setters.
    static constexpr int Accepted = 0;
    static constexpr int Rejected = -1;

    static constexpr int MinRetryCounts = 0;
    static constexpr int MinCrawlDepth = 3;
    static constexpr int MinRequestsInterval = 20;
    // Minutes the queue waits after a captcha or sign-in wall. The engine doubles the wait on each
    // wall in a row up to two hours, so a first wait beyond that could never be kept.
    static constexpr int MinWallCoolDown = 1;
    static constexpr int MaxWallCoolDown = 120;
    static constexpr int DefaultWallCoolDown = 10;

    // The store keys, in the order restoreDefaults() writes them.
    enum class Key
    {
        DefaultWebsite,
        Language,
        Theme,
        StartupAutorun,
        UnfinishedAutorun,
        CloseMinimized,
        MaxRetryCounts,
        MaxCrawlDepth,
        RequestsInterval,
        Headers,
        UserAgentList,
        ImagesPath,
        LogsPath,
        WallCoolDown,
        ProxyType,
        ProxyHost,
        ProxyPort,
        ProxyUser,
        DeliveryPlaces,
    };
    Q_ENUM(Key)
    static constexpr int KeyCount = int(Key::DeliveryPlaces) + 1;
    static QString keyName(Key key);
    static const QList<Key>& allKeys();

    Settings();
    ~Settings() override;
    // A moved object takes the values, the store and the sink; connections stay with the object
    // they were made to. An assignment announces every key as changed.
    Settings(Settings&& other) noexcept;
    Settings& operator=(Settings&& other) noexcept;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    static Settings defaults();

    QString defaultWebsite() const { return text(Key::DefaultWebsite); }
    QString language() const { return text(Key::Language); }
    QString theme() const { return text(Key::Theme); }
    bool startupAutorun() const { return flag(Key::StartupAutorun); }
    bool unfinishedAutorun() const { return flag(Key::UnfinishedAutorun); }
    bool closeMinimized() const { return flag(Key::CloseMinimized); }
    int maxRetryCounts() const { return number(Key::MaxRetryCounts); }
    int maxCrawlDepth() const { return number(Key::MaxCrawlDepth); }
    int requestsInterval() const { return number(Key::RequestsInterval); } // seconds
    int wallCoolDown() const { return number(Key::WallCoolDown); }         // minutes
    QVariantMap headers() const { return value(Key::Headers).toMap(); }
    QStringList userAgentList() const { return value(Key::UserAgentList).toStringList(); }
    QString imagesPath() const { return text(Key::ImagesPath); }
    QString logsPath() const { return text(Key::LogsPath); }
    // The proxy of every request: its kind (one of proxyTypes()), host, port and user. Its
    // password is no setting: it is kept in the encrypted database.
    QString proxyType() const { return text(Key::ProxyType); }
    QString proxyHost() const { return text(Key::ProxyHost); }
    int proxyPort() const { return number(Key::ProxyPort); }
    QString proxyUser() const { return text(Key::ProxyUser); }
    // Why the stored proxy cannot be used, in the settings page's words ("Proxy Host should not be
    // empty !"): a kind other than None without a host, or with a port outside 1..65535. "" when it
    // can, or when the settings name none. The load warns with it; the engine then sends nothing.
    QString proxyRefusal() const { return proxyRefusal(proxyType(), proxyHost(), proxyPort(), nullptr); }
    // The place each storefront is asked to deliver to: storefront code -> ZIP code, postcode or
    // country (settings/DeliveryPlaces.h).
    QVariantMap deliveryPlaces() const { return value(Key::DeliveryPlaces).toMap(); }
    // The value of any key, in its in-memory type.
    QVariant value(Key key) const { return m_values[std::size_t(key)]; }
    static const QStringList& proxyTypes(); // "None", "HTTP", "SOCKS5"
    // A kind outside the list reads as "None"; a port outside 0..65535 as 0; names are trimmed.
    void setProxy(const QString& type, const QString& host, int port, const QString& user);

    // ---- fixed lists (a name's index is the index of its combo box item) ----
    static const QStringList& languageNames();    // "English", "Chinese Simplified"
    static const QStringList& translationFiles(); // "./vorlent_en_US.qm", "./vorlent_zh_CN.qm"
    static const QStringList& themeNames();       // "Light", "Blue", "Brown", "Dark"
    // The country names a default website may take (the site table's, in combo box order).
    void setSiteNames(const QStringList& names) { m_siteNames = names; }
    // The list a Name or Choice row takes its entries from.
    const QStringList& nameList(const SettingRow& row) const;
    const QStringList& siteNames() const { return m_siteNames; }
    // The storefront codes a delivery place may be chosen for (empty: any two or three letters).
    void setSiteCodes(const QStringList& codes) { m_siteCodes = codes; }
    const QStringList& siteCodes() const { return m_siteCodes; }

    // ---- defaults ----
    static QVariantMap defaultHeaders();
    static QStringList defaultUserAgents();
    // The list earlier versions stored by default: a stored list equal to it reads as today's.
    static QStringList formerDefaultUserAgents();
    // A user agent as browsers write it: product tokens ("Name/1.0", "Name") and comments in balanced
    // parentheses, separated by single spaces, in printable ASCII.
    static bool isWellFormedUserAgent(const QString& agent);
    static QString defaultFolder(const QString& leaf); // C:/Documents/VORLENT/<leaf> on Windows
    // The folders restoreDefaults() uses; the session passes the platform's choice.
    void setDefaultFolders(const QString& imagesPath, const QString& logsPath);
    QString defaultImagesPath() const { return m_defaultImagesPath; }

    // Receives every warning text a setter or the loading shows (already translated).
    using WarningSink = std::function<void(const QString& text)>;
    void setWarningSink(WarningSink sink) { m_warn = std::move(sink); }

    // ---- setters ----
    // Validating setters: Accepted, or Rejected with a warning; a rejected value leaves the
    // current one, raised to the minimum when it is below it.
    int setMaxRetryCounts(int value);
    int setMaxCrawlDepth(int value);
    int setRequestsInterval(int value);
    int setHeaders(const QString& jsonText);
    // Accepted within MinWallCoolDown..MaxWallCoolDown; otherwise Rejected with a warning, and a
    // current value outside the range is brought to its nearest end.
    int setWallCoolDown(int minutes);
    // Names outside their list change nothing; true when the name was taken.
    bool setDefaultWebsite(const QString& name);
    bool setLanguage(const QString& name);
    bool setTheme(const QString& name);
    void setStartupAutorun(bool on) { assign(Key::StartupAutorun, on); }
    void setCloseMinimized(bool on) { assign(Key::CloseMinimized, on); }
    // One user agent per line; empty lines are dropped, lines are kept as typed.
    void setUserAgents(const QString& text);
    void setUserAgentList(const QStringList& list);
    void setHeaderMap(const QVariantMap& headers);
    // An empty text changes nothing; a trailing "/" is removed.
    void setImagesPath(const QString& text);
    void setLogsPath(const QString& text);
    // The page's form, one "CODE: place" a line: Accepted, or Rejected with a warning naming the
    // line that is no storefront code and place (the places in force stay).
    int setDeliveryPlaces(const QString& text);

    // The shown and stored forms of the two compound values.
    QString headersText() const;    // indented JSON, names ascending, final newline
    QString userAgentsText() const; // joined with "\n"

    // Sets every value to its default (in memory only).
    void restoreDefaults();

    // ---- the settings page ----
    // The page as it shows the in-memory values.
    SettingsPageValues pageValues() const;
    // Results of applyPage(): the field that was rejected ends the pass.
    static constexpr int RejectedRetryCount = -1;
    static constexpr int RejectedCrawlDepth = -2;
    static constexpr int RejectedInterval = -3;
    static constexpr int RejectedHeaders = -4;
    static constexpr int RejectedWallCoolDown = -5;
    static constexpr int RejectedDeliveryPlaces = -6;
    static constexpr int RejectedProxyHost = -7;
    static constexpr int RejectedProxyPort = -8;
    static constexpr int RejectedUserAgents = -9;
    // The lowest port a proxy of a kind other than None is taken with.
    static constexpr int MinProxyPort = 1;
    // Takes over every field that differs from the in-memory value, in the page's order, and
    // writes its key; onSaved runs right after each key is written, so the window can follow
    // (translation, theme, input bar) in the same order. Returns 0 or the first rejection.
    using SavedHook = std::function<void(Key key)>;
    int applyPage(const SettingsPageValues& page, const SavedHook& onSaved = {});

    // ---- the store ----
    // Opens the native per-user store of "Korvane" / "VORLENT".
    void openStore();
    QSettings* store() const { return m_store.get(); }
    // "LogsPath" as stored; empty when the store lacks it.
    QString storedLogsPath() const;
    // Whether the store holds any key of the table: a store holding none is a first start.
    bool storeHoldsSettings() const;
    // Reads every key in order through the setters; warnings go to the sink. Never writes.
    // languageRead runs right after the language is taken, before the later keys' warnings.
    void load(const std::function<void()>& languageRead = {});
    // Writes the in-memory value under its key. Names are written only when in their list. The
    // Headers key is written without the sensitive headers (settings/SensitiveHeaders.h): the
    // session keeps those in the encrypted database.
    void save(Key key);
    void saveAll();

signals:
    // The in-memory value of `key` took a new value (a setter, the load, the defaults, the page).
    void changed(Settings::Key key);

private:
    QString text(Key key) const { return value(key).toString(); }
    bool flag(Key key) const { return value(key).toBool(); }
    int number(Key key) const { return value(key).toInt(); }
    // Replaces the value; changed(key) when it differs.
    void assign(Key key, const QVariant& value);
    void warn(const QString& text) const;
    // The validating setter of a row: Accepted, or Rejected (with the row's warning for a
    // Number); the candidate is in the row's type, numbers already parsed.
    int take(const SettingRow& row, const QVariant& candidate);
    void read(const SettingRow& row);
    QVariant storedForm(const SettingRow& row) const;
    QVariant defaultValue(const SettingRow& row) const;
    // The page's form of a value, and the page's text as a candidate of its row.
    void showOnPage(const SettingRow& row, SettingsPageValues& page) const;
    int applyField(const SettingRow& row, const SettingsPageValues& page, const SavedHook& onSaved);
    int applyChangedFields(const SettingsPageValues& page, const SavedHook& onSaved);
    int refusedProxy(const SettingsPageValues& page) const;
    QString proxyRefusal(const QString& type, const QString& host, int port, int* rejection) const;
    void saved(Key key, const SavedHook& onSaved);
    static QString normalisedPath(const QString& text);
    static QString indentedJson(const QVariantMap& headers);

    std::array<QVariant, KeyCount> m_values;

    QStringList m_siteNames;
    QStringList m_siteCodes;
    QString m_defaultImagesPath;
    QString m_defaultLogsPath;
    WarningSink m_warn;
    std::unique_ptr<QSettings> m_store;
};

/*
 * Drives a Settings object through every row of the settings table, by the page values and by a
 * real QSettings store. The data functions turn rows into cases that carry the key as a number;
 * each test looks its row up again, picks a candidate that fits the row's type and checks value,
 * result code and warnings. init() empties the store before each case, so a case sees only what it
 * wrote itself. All Settings objects of a case report into the one warning list, which a test has
 * to clear when it wants to judge a second phase apart from the first.
 */
#include "settings/DeliveryPlaces.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

// Every row of the settings table, one case each: the key defaults, saves under its stored name,
// loads back, refuses and shows on the page as its row says, and announces each change once. The
// expectations are worked out from the row, so a row that the code does not follow fails here.
class TestSettingsTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void tableCoversEveryKeyInOrder();
    void defaults_data();
    void defaults();
    void saveAndLoad_data();
    void saveAndLoad();
    void refusals_data();
    void refusals();
    void proxyRefusals_data();
    void proxyRefusals();
    void pageShowsAndTakesTheValue_data();
    void pageShowsAndTakesTheValue();
    void changeIsAnnouncedOnce_data();
    void changeIsAnnouncedOnce();
    void olderStoreKeepsEveryKey();

private:
    Settings makeSettings();
    // A valid value of the row other than its default, in the row's in-memory type.
    QVariant otherValue(const SettingRow& row, const Settings& settings) const;
    // Puts `value` in through the row's own setter (the one the load and the page use).
    static void setValue(Settings& settings, const SettingRow& row, const QVariant& value);
    void addRows();

    // Filled by the warning sink in order of arrival. It is shared by every Settings a case makes,
    // and init() empties it.
    QStringList m_warnings;
};

// Names and codes pair up by position, so both lists need the same length and order: index 1 is
// Germany and DE.
static const QStringList kSites{"Australia", "Germany", "United States"};
static const QStringList kSiteCodes{"AU", "DE", "US"};

void TestSettingsTable::initTestCase()
{
    // Has to come before the first store is opened: where QSettings finds its folder through
    // QStandardPaths, it then works in the test location.
    QStandardPaths::setTestModeEnabled(true);
}

// Qt Test calls this before each data row as well as before each plain test, so a key saved for
// one row cannot satisfy the check of the next.
void TestSettingsTable::init()
{
    m_warnings.clear();
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
    store.clear();
    // Writes the emptied state out before the Settings under test opens the same store.
    store.sync();
}

// The folders must be set before restoreDefaults() runs, because the path rows are expected to
// default to them and not to the default value in their row. No store is opened here; a test that
// needs one calls openStore() itself.
Settings TestSettingsTable::makeSettings()
{
    Settings settings;
    settings.setSiteNames(kSites);
    settings.setSiteCodes(kSiteCodes);
    settings.setDefaultFolders("/defaults/images", "/defaults/logs");
    // The sink captures this object, so a Settings made here must not outlive it.
    settings.setWarningSink([this](const QString& text) { m_warnings << text; });
    return settings;
}

// Shared by the data functions that need one case per row. The case takes the stored name, so a
// single row can be run from the command line, as in saveAndLoad:DeliveryPlaces.
void TestSettingsTable::addRows()
{
    QTest::addColumn<int>("key");
    for (const SettingRow& row : settingstable::rows())
        QTest::newRow(row.storedName) << int(row.key);
}

QVariant TestSettingsTable::otherValue(const SettingRow& row, const Settings& settings) const
{
    using T = SettingRow::Type;
    switch (row.type) {
    case T::Name:
    case T::Choice: {
        // The last name, or the first when the last is the default. The result differs from the
        // default only if the list holds at least two different names.
        const QStringList& names = settings.nameList(row);
        return names.last() == row.defaultValue.toString() ? names.first() : names.last();
    }
    case T::Flag:
        return !row.defaultValue.toBool();
    case T::Number:
        // One above the minimum, or two above when that is the default: with a minimum of 1, a
        // default of 5 gives 2 and a default of 2 gives 3. A new row with a ceiling must leave
        // room for this value.
        return row.defaultValue.toInt() == row.minimum + 1 ? row.minimum + 2 : row.minimum + 1;
    case T::Port:
        return 8080;
    case T::Headers:
        // The 7 is a string on purpose: the JSON typed in pageShowsAndTakesTheValue() quotes it
        // too, and both must give the same map.
        return QVariantMap{{"X-Probe", "7"}};
    case T::Agents:
        return QStringList{"Agent/1", "Agent/2"};
    case T::Path:
        // Built from the stored name, so two rows of one type get different values and a mix-up
        // between them shows. The same goes for the text below, which has no outer spaces because
        // those would be trimmed off.
        return QStringLiteral("/tmp/%1").arg(QLatin1String(row.storedName));
    case T::Text:
        return QStringLiteral("value-%1").arg(QLatin1String(row.storedName));
    case T::Places:
        // One place given as a country and one as a postcode, so both forms are covered. The map
        // sorts by key, which puts DE before US in the page text.
        return QVariantMap{{"DE", "Germany"}, {"US", "10001"}};
    }
    // Reached only by a type without a case above. With no default label, a compiler that checks
    // switches over enums can point out a newly added type.
    return {};
}

// A proxy of a kind is taken from the page only with an address (see proxyRefusals): before the
// kind is changed alone, the settings get one.
static void giveProxyAnAddress(Settings& settings, const SettingRow& row)
{
    // Kind and user are passed back unchanged, so only host and port move. That is why
    // changeIsAnnouncedOnce() counts two more signals for this row when the defaults return.
    if (row.key == Settings::Key::ProxyType)
        settings.setProxy(settings.proxyType(), QStringLiteral("127.0.0.1"), 1080, settings.proxyUser());
}

void TestSettingsTable::setValue(Settings& settings, const SettingRow& row, const QVariant& value)
{
    // Starts from the values in force and changes one field, so the row's key is the only
    // difference applyPage() finds.
    SettingsPageValues page = settings.pageValues();
    // The three structured types are tested first: a map or a list of several entries has no
    // useful toString(), so each is written in the text form its page field takes. The remaining
    // rows are told apart by which member pointer they have set, index, flag or text.
    if (row.type == SettingRow::Type::Headers)
        page.*row.pageText = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson());
    else if (row.type == SettingRow::Type::Agents)
        page.*row.pageText = value.toStringList().join('\n');
    else if (row.type == SettingRow::Type::Places)
        page.*row.pageText = deliveryplaces::text(value.toMap());
    else if (row.pageIndex)
        page.*row.pageIndex = settings.nameList(row).indexOf(value.toString());
    else if (row.pageFlag)
        page.*row.pageFlag = value.toBool();
    else
        page.*row.pageText = value.toString();
    // A failed comparison marks the test as failed but returns from this helper only; the caller
    // runs on to its own checks.
    QCOMPARE(settings.applyPage(page), 0);
}

void TestSettingsTable::tableCoversEveryKeyInOrder()
{
    const QVector<SettingRow>& rows = settingstable::rows();
    // Together with the check that row i holds key i, this proves that no key is missing or listed
    // twice.
    QCOMPARE(rows.size(), Settings::KeyCount);
    QStringList names;
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(int(rows.at(i).key), i);
        QCOMPARE(Settings::keyName(rows.at(i).key), QString::fromLatin1(rows.at(i).storedName));
        // Two rows with one stored name would overwrite each other's value in the store.
        QVERIFY2(!names.contains(rows.at(i).storedName), rows.at(i).storedName);
        names << rows.at(i).storedName;
        QVERIFY2(rows.at(i).onPage(), rows.at(i).storedName);
    }
    // Every page row once; a refusal code belongs to one row only.
    QCOMPARE(settingstable::pageRows().size(), rows.size());
    QList<int> rejections;
    for (const SettingRow* row : settingstable::pageRows()) {
        // 0 is the result of a page that was taken, so any number of rows may carry it. Every
        // other code has to be unique, or the page could not tell from the result which field was
        // refused.
        if (row->pageRejection == 0)
            continue;
        QVERIFY(!rejections.contains(row->pageRejection));
        rejections << row->pageRejection;
    }
}

void TestSettingsTable::defaults_data()
{
    addRows();
}

void TestSettingsTable::defaults()
{
    QFETCH(int, key);
    const SettingRow& row = settingstable::row(Settings::Key(key));
    Settings s = makeSettings();
    s.restoreDefaults();
    // Path rows take the folders given in makeSettings(), ImagesPath the images one and any other
    // path the logs one. The rest must match the default in their row.
    const QVariant expected =
        row.type == SettingRow::Type::Path
            ? QVariant(row.key == Settings::Key::ImagesPath ? "/defaults/images" : "/defaults/logs")
            : row.defaultValue;
    QCOMPARE(s.value(row.key), expected);
    // The defaults have to pass the rows' own checks without a word.
    QVERIFY(m_warnings.isEmpty());
}

void TestSettingsTable::saveAndLoad_data()
{
    addRows();
}

// Written under its stored name and read back as the same value, the other keys at their defaults.
void TestSettingsTable::saveAndLoad()
{
    QFETCH(int, key);
    const SettingRow& row = settingstable::row(Settings::Key(key));
    QVariant value;
    {
        // The block ends this Settings before the store is read again, so the value checked below
        // comes from the store and not from this object.
        Settings s = makeSettings();
        s.openStore();
        s.restoreDefaults();
        // Comes before the value is chosen and set, as a kind other than None would be refused
        // without host and port.
        giveProxyAnAddress(s, row);
        value = otherValue(row, s);
        setValue(s, row, value);
        QCOMPARE(s.value(row.key), value);
        s.saveAll();
        QVERIFY(s.store()->contains(QLatin1String(row.storedName)));
    }
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
    const QVariant stored = raw.value(QLatin1String(row.storedName));
    // The store may hand a value back in another type than it was given, a port of 8080 as the
    // text "8080" for instance, so each type is compared after conversion. Agents are stored as
    // one text with a line each and places as JSON text. Headers are left to the comparison after
    // loading.
    if (row.type == SettingRow::Type::Number || row.type == SettingRow::Type::Port)
        QCOMPARE(stored.toInt(), value.toInt());
    else if (row.type == SettingRow::Type::Flag)
        QCOMPARE(stored.toBool(), value.toBool());
    else if (row.type == SettingRow::Type::Agents)
        QCOMPARE(stored.toString(), value.toStringList().join('\n'));
    else if (row.type == SettingRow::Type::Places)
        QCOMPARE(QJsonDocument::fromJson(stored.toString().toUtf8()).object().toVariantMap(), value.toMap());
    else if (row.type != SettingRow::Type::Headers)
        QCOMPARE(stored.toString(), value.toString());

    Settings s = makeSettings();
    s.openStore();
    s.load();
    // The list has not been cleared since the first block, so this covers setting and saving as
    // well as loading.
    QCOMPARE(m_warnings, QStringList());
    QCOMPARE(s.value(row.key), value);
}

void TestSettingsTable::refusals_data()
{
    QTest::addColumn<int>("key");
    // A QVariant, as numbers and ports go in as integers and the other types as the text a user
    // would type.
    QTest::addColumn<QVariant>("candidate");
    QTest::addColumn<int>("pageResult");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QVariant>("kept"); // invalid: the value in force stays
    // What the store holds for the refused value, and what a start says of it (empty: the
    // candidate as it is, with the page's warning).
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("storedWarning");
    using T = SettingRow::Type;
    for (const SettingRow& row : settingstable::rows()) {
        const char* name = row.storedName;
        switch (row.type) {
        case T::Number:
            // One below the lowest valid number: with a minimum of 1 the candidate is 0 and the
            // warning ends in "1 !". The page must refuse it and keep the number in force.
            QTest::addRow("%s below", name)
                << int(row.key) << QVariant(row.minimum - 1) << row.pageRejection
                << QStringLiteral("%1 %2 !").arg(QLatin1String(row.belowText)).arg(row.minimum) << QVariant()
                << QString() << QString();
            // Only a row with a ceiling has an upper case, one above its maximum.
            if (row.hasCeiling())
                QTest::addRow("%s above", name)
                    << int(row.key) << QVariant(row.maximum + 1) << row.pageRejection
                    << QStringLiteral("%1 %2 !").arg(QLatin1String(row.aboveText)).arg(row.maximum) << QVariant()
                    << QString() << QString();
            break;
        case T::Name:
            // A name that is not in the list is passed over in silence: result 0, no warning, and
            // the name in force stays.
            QTest::addRow("%s outside its list", name)
                << int(row.key) << QVariant("Atlantis") << 0 << QString() << QVariant() << QString() << QString();
            break;
        case T::Choice:
            // Also silent, but here the expected outcome is spelled out as the row's default,
            // which makes the start from the store check it too.
            QTest::addRow("%s outside its list", name) << int(row.key) << QVariant("Carrier pigeon") << 0 << QString()
                                                       << row.defaultValue << QString() << QString();
            break;
        case T::Port:
            // Taken with result 0 and without a warning, but the port becomes 0. This holds with
            // the other keys at their defaults; once a kind is named, the same port is refused,
            // see proxyRefusals_data().
            QTest::addRow("%s above", name)
                << int(row.key) << QVariant(row.maximum + 1) << 0 << QString() << QVariant(0) << QString() << QString();
            break;
        case T::Headers:
            // JSON cut off after the colon. Page and start give the same warning.
            QTest::addRow("%s broken", name)
                << int(row.key) << QVariant("{\"Accept\": ") << row.pageRejection
                << QStringLiteral("Parse headers failed!") << QVariant() << QString() << QString();
            break;
        case T::Agents:
            // Nothing but line breaks leaves no agent, so the built-in list takes over instead of
            // an empty one.
            QTest::addRow("%s empty", name) << int(row.key) << QVariant("\n\n") << 0 << QString()
                                            << QVariant(Settings::defaultUserAgents()) << QString() << QString();
            break;
        case T::Path:
            // Clearing the field does not clear the path: the one in force stays, without a
            // warning.
            QTest::addRow("%s emptied", name)
                << int(row.key) << QVariant("") << 0 << QString() << QVariant() << QString() << QString();
            break;
        case T::Text:
            QTest::addRow("%s trimmed", name) << int(row.key) << QVariant("  padded  ") << 0 << QString()
                                              << QVariant("padded") << QString() << QString();
            break;
        case T::Places: {
            // A storefront that is none, a place that is no postcode or country, a line without
            // its colon; the store holds the same map as JSON, or no JSON at all.
            const QString refused = QLatin1String(row.refusedText);
            QTest::addRow("%s unknown storefront", name)
                << int(row.key) << QVariant("UK: SW1A 1AA") << row.pageRejection << refused.arg("UK: SW1A 1AA")
                << QVariant() << QString("{\"UK\":\"SW1A 1AA\"}") << QString("Parse delivery places failed!");
            // The first line is valid, yet the text is refused as a whole. The warning quotes only
            // the line at fault, so US: 10001 must not appear in it.
            QTest::addRow("%s no place", name)
                << int(row.key) << QVariant("US: 10001\nDE: somewhere nice") << row.pageRejection
                << refused.arg("DE: somewhere nice") << QVariant() << QString("{\"DE\":\"somewhere nice\"}")
                << QString("Parse delivery places failed!");
            QTest::addRow("%s no colon", name)
                << int(row.key) << QVariant("DE 10115") << row.pageRejection << refused.arg("DE 10115") << QVariant()
                << QString("DE 10115") << QString("Parse delivery places failed!");
            break;
        }
        case T::Flag:
            break; // a flag takes either value
        }
    }
}

// Through the page, as the settings page applies it, and from the store, as a start reads it.
void TestSettingsTable::refusals()
{
    QFETCH(int, key);
    QFETCH(QVariant, candidate);
    QFETCH(int, pageResult);
    QFETCH(QString, warning);
    QFETCH(QVariant, kept);
    QFETCH(QString, stored);
    QFETCH(QString, storedWarning);
    const SettingRow& row = settingstable::row(Settings::Key(key));
    // An empty text stands for no warning at all, not for a warning without words.
    const QStringList warnings = warning.isEmpty() ? QStringList() : QStringList{warning};
    const QStringList startWarnings = storedWarning.isEmpty() ? warnings : QStringList{storedWarning};

    Settings s = makeSettings();
    s.openStore();
    s.restoreDefaults();
    // Gives the store a valid entry for every key, so the one overwritten further down is the only
    // one a start can complain about.
    s.saveAll();
    const QVariant before = s.value(row.key);
    SettingsPageValues page = s.pageValues();
    // For a list row the candidate is not among the names, so indexOf() gives -1 and the page
    // carries an index that selects nothing.
    if (row.pageIndex)
        page.*row.pageIndex = s.nameList(row).indexOf(candidate.toString());
    else
        page.*row.pageText = candidate.toString();
    QCOMPARE(s.applyPage(page), pageResult);
    QCOMPARE(m_warnings, warnings);
    QCOMPARE(s.value(row.key), kept.isValid() ? kept : before);

    // The same text in the store: the same warning at the next start.
    m_warnings.clear();
    // Written straight to the store, past the checks of Settings, as a value edited from outside
    // would be.
    s.store()->setValue(QLatin1String(row.storedName), stored.isEmpty() ? candidate : QVariant(stored));
    // Needed before the next Settings opens the store, while this one still exists.
    s.store()->sync();
    Settings next = makeSettings();
    next.openStore();
    next.load();
    QCOMPARE(m_warnings, startWarnings);
    // A start treats a number differently from the page: it warns and moves to the nearest limit.
    // With a minimum of 1, a stored 0 loads as 1, and one above the maximum loads as the maximum.
    if (row.type == SettingRow::Type::Number)
        QCOMPARE(next.value(row.key).toInt(), candidate.toInt() < row.minimum ? row.minimum : row.maximum);
    else if (kept.isValid())
        QCOMPARE(next.value(row.key), kept);
    else if (row.type == SettingRow::Type::Places)
        QCOMPARE(next.value(row.key), QVariant(QVariantMap())); // no place rather than a wrong one
}

// A proxy that names a kind needs a host and a port: refused as a whole on the page, with the
// sentence of its row, and the proxy in force kept whole.
void TestSettingsTable::proxyRefusals_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("host");
    // Text, as the page field holds it, so that an emptied port can be a case of its own.
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("pageResult");
    QTest::addColumn<QString>("warning");
    const QString emptyHost = QStringLiteral("Proxy Host should not be empty !");
    QTest::newRow("HTTP without a host") << "HTTP"
                                         << ""
                                         << "8080" << Settings::RejectedProxyHost << emptyHost;
    // Spaces alone count as no host.
    QTest::newRow("SOCKS5 with a blank host") << "SOCKS5"
                                              << "   "
                                              << "1080" << Settings::RejectedProxyHost << emptyHost;
    QTest::newRow("HTTP on port 0") << "HTTP"
                                    << "127.0.0.1"
                                    << "0" << Settings::RejectedProxyPort << "Proxy Port should not lower than 1 !";
    // An emptied field reads as port 0 and so gets the warning of the lower limit.
    QTest::newRow("SOCKS5 with the port emptied")
        << "SOCKS5"
        << "127.0.0.1"
        << "" << Settings::RejectedProxyPort << "Proxy Port should not lower than 1 !";
    // Ports have 16 bits, so 65535 is the last one and 65536 the first to be refused.
    QTest::newRow("HTTP above the last port")
        << "HTTP"
        << "127.0.0.1"
        << "65536" << Settings::RejectedProxyPort << "Proxy Port should not higher than 65535 !";
    // Without a kind, host and port are not checked: empty and 0 are accepted.
    QTest::newRow("none needs neither") << "None"
                                        << ""
                                        << "0" << int(Settings::Accepted) << QString();
    QTest::newRow("HTTP with both") << "HTTP"
                                    << "proxy.test"
                                    << "3128" << int(Settings::Accepted) << QString();
}

void TestSettingsTable::proxyRefusals()
{
    QFETCH(QString, type);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(int, pageResult);
    QFETCH(QString, warning);
    Settings s = makeSettings();
    s.restoreDefaults();
    // A complete proxy that differs from every case, so that keeping it and taking the new one
    // cannot look alike.
    s.setProxy(QStringLiteral("SOCKS5"), QStringLiteral("10.0.0.1"), 1080, QStringLiteral("crawler"));
    SettingsPageValues page = s.pageValues();
    page.proxyType = type;
    page.proxyHost = host;
    page.proxyPort = port;
    QCOMPARE(s.applyPage(page), pageResult);
    QCOMPARE(m_warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    // The three parts are compared as one text, so a proxy taken only in part fails too. The case
    // without a kind expects "None||0".
    const QString inForce = QStringLiteral("%1|%2|%3").arg(s.proxyType(), s.proxyHost()).arg(s.proxyPort());
    if (pageResult == Settings::Accepted)
        QCOMPARE(inForce, QStringLiteral("%1|%2|%3").arg(type, host).arg(port.toInt()));
    else
        QCOMPARE(inForce, QStringLiteral("SOCKS5|10.0.0.1|1080"));
}

void TestSettingsTable::pageShowsAndTakesTheValue_data()
{
    addRows();
}

void TestSettingsTable::pageShowsAndTakesTheValue()
{
    QFETCH(int, key);
    const SettingRow& row = settingstable::row(Settings::Key(key));
    Settings s = makeSettings();
    s.openStore();
    // Nothing is saved here, so the store is still empty when the page is applied. The check of
    // its keys below depends on that.
    s.restoreDefaults();
    giveProxyAnAddress(s, row);
    const QVariant value = otherValue(row, s);
    QList<Settings::Key> saved;
    SettingsPageValues page = s.pageValues();
    // Each branch first checks what the page shows for the value in force, then enters the other
    // value in the form that field takes.
    if (row.pageIndex) {
        QCOMPARE(page.*row.pageIndex, s.nameList(row).indexOf(s.value(row.key).toString()));
        page.*row.pageIndex = s.nameList(row).indexOf(value.toString());
    } else if (row.pageFlag) {
        QCOMPARE(page.*row.pageFlag, s.value(row.key).toBool());
        page.*row.pageFlag = value.toBool();
    } else if (row.type == SettingRow::Type::Headers) {
        QCOMPARE(page.*row.pageText, s.headersText());
        page.*row.pageText = "{\"X-Probe\": \"7\"}";
    } else if (row.type == SettingRow::Type::Agents) {
        QCOMPARE(page.*row.pageText, s.userAgentsText());
        page.*row.pageText = value.toStringList().join('\n');
    } else if (row.type == SettingRow::Type::Places) {
        // No place is chosen by default, so the field starts out empty.
        QCOMPARE(page.*row.pageText, QString());
        // Typed loosely: lower case, spaces, a blank line; shown back in the page's own form.
        page.*row.pageText = " us :  10001 \n\nde: Germany";
    } else {
        QCOMPARE(page.*row.pageText, s.value(row.key).toString());
        page.*row.pageText = value.toString();
    }
    // The callback receives each key as it is saved.
    QCOMPARE(s.applyPage(page, [&](Settings::Key k) { saved << k; }), 0);
    // Only the key that changed is taken and written.
    QCOMPARE(saved, QList<Settings::Key>{row.key});
    QCOMPARE(s.store()->allKeys(), QStringList{QLatin1String(row.storedName)});
    QCOMPARE(s.value(row.key), value);
    // Codes come back in upper case, spaces and the blank line are gone, and the lines follow the
    // map's key order, not the order typed.
    if (row.type == SettingRow::Type::Places)
        QCOMPARE(s.pageValues().*row.pageText, QString("DE: Germany\nUS: 10001"));
}

void TestSettingsTable::changeIsAnnouncedOnce_data()
{
    addRows();
}

void TestSettingsTable::changeIsAnnouncedOnce()
{
    QFETCH(int, key);
    const SettingRow& row = settingstable::row(Settings::Key(key));
    Settings s = makeSettings();
    s.restoreDefaults();
    giveProxyAnAddress(s, row);
    // Attached after the defaults and the proxy address are set, so their signals are not counted.
    QSignalSpy spy(&s, &Settings::changed);
    const QVariant value = otherValue(row, s);
    setValue(s, row, value);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().value<Settings::Key>(), row.key);
    // The same value again changes nothing and says nothing.
    setValue(s, row, value);
    QCOMPARE(spy.count(), 1);
    // Back to the defaults: announced again (with the proxy's host and port given above).
    s.restoreDefaults();
    // For the proxy kind, host and port go back to their defaults as well: 1 for the change, 1 for
    // the kind and 2 for the address make 4. Any other row ends at 2.
    const int addressKeys = row.key == Settings::Key::ProxyType ? 2 : 0;
    QCOMPARE(spy.count(), 2 + addressKeys);
    // The signal at index 1 is the first one of the restore, so the proxy kind has to be announced
    // before its host and port.
    QCOMPARE(spy.at(1).first().value<Settings::Key>(), row.key);
}

// A store written before the delivery places: read and written again, every key it held keeps its
// value as stored, and the new key joins them with no place chosen.
void TestSettingsTable::olderStoreKeepsEveryKey()
{
    {
        Settings s = makeSettings();
        s.openStore();
        s.restoreDefaults();
        QCOMPARE(s.setMaxCrawlDepth(7), 0);
        s.setUserAgents("UA one\nUA two");
        s.saveAll();
        // Taking the key out after a full save leaves a store that has never heard of it.
        s.store()->remove("DeliveryPlaces");
        s.store()->sync();
    }
    QMap<QString, QVariant> before;
    {
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
        for (const QString& key : raw.allKeys())
            before.insert(key, raw.value(key));
    }
    // saveAll() writes every key, so exactly the removed one is absent.
    QCOMPARE(before.size(), Settings::KeyCount - 1);
    {
        Settings s = makeSettings();
        s.openStore();
        s.load();
        // A key that is absent from the store is no reason for a warning.
        QCOMPARE(m_warnings, QStringList());
        QCOMPARE(s.deliveryPlaces(), QVariantMap());
        s.saveAll();
    }
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(raw.value(it.key()).toString(), it.value().toString());
    // No places are written as an empty JSON object and not left out, so the key exists from the
    // first save on.
    QCOMPARE(raw.value("DeliveryPlaces").toString(), QString("{}"));
}

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestSettingsTable)
#include "TestSettingsTable.moc"

/*
 * Checks the settings object in its three forms: values set in memory, values kept in the store,
 * and the texts and indexes of the settings page. For each it looks at the value kept, the code
 * returned and the warnings given. Most tests build their object with makeSettings, whose warnings
 * collect in one shared list. Store tests usually write in an inner block, with a first Settings
 * object or a raw QSettings, and then read with a fresh object after openStore and load. The store
 * is shared too, so it is emptied before each test and each data row.
 */
#include "settings/Settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <climits>

// Slots ending in "_data" fill the table for the slot of the same name, and Qt Test calls
// initTestCase and init by their names. The helpers and the warning list are private but not
// slots, so they are not run as tests.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void defaults();
    void numberSetters_data();
    void numberSetters();
    void headersSetter_data();
    void headersSetter();
    void headersTextIsIndentedSortedJson();
    void userAgentSetter_data();
    void userAgentSetter();
    void pathSetters_data();
    void pathSetters();
    void nameSetters_data();
    void nameSetters();
    void storeRoundTrip();
    void formerDefaultAgentsAreReplaced_data();
    void formerDefaultAgentsAreReplaced();
    void firstStartHasNoStoredLogsPath();
    void storeWithMissingKeys_data();
    void storeWithMissingKeys();
    void storeWithNonsense();
    void wallCoolDownFromTheStore_data();
    void wallCoolDownFromTheStore();
    void namesOutsideTheirListAreNotSaved();
    void pageShowsTheValues();
    void applyUnchangedPageWritesNothing();
    void applyPage_data();
    void applyPage();
    void applyStopsAtTheFirstRejectedField();
    void proxySetter_data();
    void proxySetter();
    void proxyRoundTrip();
    void halfProxyFromTheStore_data();
    void halfProxyFromTheStore();
    void sensitiveHeadersAreNotStored_data();
    void sensitiveHeadersAreNotStored();

private:
    Settings makeSettings();
    void clearStore();

    // Warning texts in the order they were given, by whichever objects makeSettings has built in
    // the current test. Tests that prepare data with one object and judge another clear it in
    // between.
    QStringList m_warnings;
};

// The order matters, because the page works with indexes into this list: 1 is Germany and 2 is
// United States in the tests below.
static const QStringList kSites{"Australia", "Germany", "United States"};

void TestSettings::initTestCase()
{
    // This runs once, before the first init. It has to, because init empties the store, and on
    // Linux QSettings takes the user's settings folder from QStandardPaths.
    QStandardPaths::setTestModeEnabled(true);
}

// Qt Test calls this before each test function and again before each data row, so no row sees the
// store or the warnings of the one before.
void TestSettings::init()
{
    m_warnings.clear();
    clearStore();
}

// The object starts cleared, not with the defaults: numbers are 0 and names are empty. Tests that
// need the defaults call restoreDefaults themselves. The sink captures the test object and not the
// local settings, so it stays valid when the object is returned.
Settings TestSettings::makeSettings()
{
    Settings settings;
    // A site name is accepted only if it is in this list, so the list must be set before a site is
    // chosen or loaded.
    settings.setSiteNames(kSites);
    settings.setWarningSink([this](const QString& text) { m_warnings << text; });
    return settings;
}

// The organisation and application names must match those that openStore uses, or the tests would
// clear one store and read another. The sync writes the emptied state out at once.
void TestSettings::clearStore()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
    store.clear();
    store.sync();
}

// Pins the defaults one by one and then shows how a default-constructed object differs from them.
// A deliberate change of a default has to be made here as well.
void TestSettings::defaults()
{
    const Settings s = Settings::defaults();
    QCOMPARE(s.defaultWebsite(), QString("United States"));
    QCOMPARE(s.language(), QString("English"));
    QCOMPARE(s.theme(), QString("Light"));
    QVERIFY(s.startupAutorun() && s.unfinishedAutorun() && s.closeMinimized());
    QCOMPARE(s.maxRetryCounts(), 10);
    QCOMPARE(s.maxCrawlDepth(), 10);
    QCOMPARE(s.requestsInterval(), 20);
    QCOMPARE(s.wallCoolDown(), 10);
    QCOMPARE(s.headers().keys(), QStringList({"Accept", "Accept-Encoding", "Accept-Language"}));
    QCOMPARE(s.headers().value("Accept-Encoding").toString(), QString("gzip, deflate, br"));
    // Current browsers of every kind, each well formed; none of the list of earlier versions.
    QCOMPARE(s.userAgentList().size(), 9);
    // The leading blank ties each text to the start of a product token in the agent string. Both
    // this list and the count of 9 follow the default agents and change with them.
    for (const char* browser : {" Chrome/143.", " Edg/143.", " Firefox/146.", " Version/26.1 Safari/"})
        QVERIFY(s.userAgentList().join('\n').contains(QLatin1String(browser)));
    for (const QString& agent : s.userAgentList()) {
        QVERIFY2(Settings::isWellFormedUserAgent(agent), qPrintable(agent));
        QVERIFY(!Settings::formerDefaultUserAgents().contains(agent));
    }
    // The fourth of the former defaults is malformed, which gives the well-formedness check a real
    // text to refuse. Reordering that list would make index 3 point at another agent.
    QVERIFY(!Settings::isWellFormedUserAgent(Settings::formerDefaultUserAgents().at(3)));
    // Only the end of the path is compared, because the part before Documents depends on the user
    // and the platform.
    QVERIFY(s.imagesPath().endsWith("Documents/VORLENT/images"));
    QVERIFY(s.logsPath().endsWith("Documents/VORLENT/logs"));

    // A default-constructed object is cleared: no names, zero numbers, flags off. These zeros lie
    // below the minimum of some fields, which the "raises cleared" rows of the next test rely on.
    const Settings cleared;
    QVERIFY(cleared.defaultWebsite().isEmpty());
    QCOMPARE(cleared.requestsInterval(), 0);
    QCOMPARE(cleared.wallCoolDown(), 0);
    QVERIFY(!cleared.startupAutorun());
}

// A setter returns 0 when it accepts and -1 when it rejects. A rejected number leaves the current
// value, unless that value is itself below the minimum, which then takes its place. For the crawl
// depth, 10 with candidate 2 stays 10, while a cleared 0 with candidate 1 becomes 3.
void TestSettings::numberSetters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("candidate");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("warning");

    const QString retry = "Max Retry Count should not lower than 0 !";
    const QString depth = "Max Crawl Depth should not lower than 3 !";
    const QString interval = "Requests Interval should not lower than 20 !";
    QTest::newRow("retry zero accepted") << "retry" << 10 << 0 << 0 << 0 << "";
    QTest::newRow("retry large accepted") << "retry" << 10 << 500 << 0 << 500 << "";
    QTest::newRow("retry negative rejected") << "retry" << 10 << -1 << -1 << 10 << retry;
    QTest::newRow("depth at minimum") << "depth" << 10 << 3 << 0 << 3 << "";
    QTest::newRow("depth below keeps current") << "depth" << 10 << 2 << -1 << 10 << depth;
    QTest::newRow("depth below raises cleared value") << "depth" << 0 << 1 << -1 << 3 << depth;
    QTest::newRow("interval at minimum") << "interval" << 30 << 20 << 0 << 20 << "";
    QTest::newRow("interval zero rejected") << "interval" << 30 << 0 << -1 << 30 << interval;
    QTest::newRow("interval negative raises cleared") << "interval" << 0 << -5 << -1 << 20 << interval;
    // The cool-down is the one number here with an upper limit as well, so it has two warnings.
    // Both ends, 1 and 120, are accepted.
    const QString coolLow = "Wall Cool-down should not lower than 1 !";
    const QString coolHigh = "Wall Cool-down should not higher than 120 !";
    QTest::newRow("cool-down at minimum") << "cool" << 10 << 1 << 0 << 1 << "";
    QTest::newRow("cool-down at maximum") << "cool" << 10 << 120 << 0 << 120 << "";
    QTest::newRow("cool-down zero keeps current") << "cool" << 10 << 0 << -1 << 10 << coolLow;
    // The current value is 25 and not the default 10, so the row shows that the value in use is
    // kept and the default is not put back.
    QTest::newRow("cool-down negative keeps current") << "cool" << 25 << -30 << -1 << 25 << coolLow;
    QTest::newRow("cool-down negative raises cleared") << "cool" << 0 << -1 << -1 << 1 << coolLow;
    QTest::newRow("cool-down above two hours keeps current") << "cool" << 10 << 121 << -1 << 10 << coolHigh;
    QTest::newRow("cool-down absurd keeps current") << "cool" << 10 << INT_MAX << -1 << 10 << coolHigh;
}

void TestSettings::numberSetters()
{
    QFETCH(QString, field);
    QFETCH(int, current);
    QFETCH(int, candidate);
    QFETCH(int, result);
    QFETCH(int, value);
    QFETCH(QString, warning);

    Settings s = makeSettings();
    using Setter = int (Settings::*)(int);
    using Getter = int (Settings::*)() const;
    // The field name picks a matching setter and getter. Any name other than the first three falls
    // through to the cool-down, so a new field needs a branch in both chains.
    Setter set = field == "retry"      ? &Settings::setMaxRetryCounts
                 : field == "depth"    ? &Settings::setMaxCrawlDepth
                 : field == "interval" ? &Settings::setRequestsInterval
                                       : &Settings::setWallCoolDown;
    Getter get = field == "retry"      ? &Settings::maxRetryCounts
                 : field == "depth"    ? &Settings::maxCrawlDepth
                 : field == "interval" ? &Settings::requestsInterval
                                       : &Settings::wallCoolDown;
    // The starting value goes through the setter under test and must itself be acceptable. A
    // current of 0 means "leave the object cleared", since most of these setters would reject 0.
    if (current > 0)
        QCOMPARE((s.*set)(current), 0);
    // Drops anything the preparation may have said, so the list compared below belongs to the
    // candidate alone.
    m_warnings.clear();

    QCOMPARE((s.*set)(candidate), result);
    QCOMPARE((s.*get)(), value);
    QCOMPARE(m_warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
}

// The expected names are in sorted order because the headers are kept in a QVariantMap: the text
// with "b" before "a" gives a, b. A rejected text must leave the header "Old" that the test puts
// in first.
void TestSettings::headersSetter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("names");

    const QStringList old{"Old"};
    QTest::newRow("object") << R"({"b": "2", "a": "1"})" << 0 << QStringList{"a", "b"};
    QTest::newRow("empty object") << "{}" << 0 << QStringList();
    // An array is not an object, yet an empty one is accepted and means no headers, with the same
    // result as "{}".
    QTest::newRow("empty array leaves no headers") << "[]" << 0 << QStringList();
    QTest::newRow("missing brace") << R"({"a": "1")" << -1 << old;
    QTest::newRow("empty text") << "" << -1 << old;
    QTest::newRow("not json") << "Accept: */*" << -1 << old;
    // In the raw string \r\n are JSON escapes, so the line break appears only after parsing and
    // the check has to look at the parsed value. A line break inside a header value would begin a
    // new header line in the request.
    QTest::newRow("line break in a value") << R"({"a": "1\r\nX-Injected: 1"})" << -1 << old;
    QTest::newRow("empty name") << R"({"": "1"})" << -1 << old;
    QTest::newRow("line break in a name") << R"({"a\nb": "1"})" << -1 << old;
    QTest::newRow("unicode value") << R"({"Accept-Language": "zh-CN,中文"})" << 0 << QStringList{"Accept-Language"};
}

void TestSettings::headersSetter()
{
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QStringList, names);

    Settings s = makeSettings();
    // The map is set directly and not parsed from text, so the starting point does not depend on
    // the setter under test.
    s.setHeaderMap({{"Old", "x"}});
    QCOMPARE(s.setHeaders(text), result);
    QCOMPARE(s.headers().keys(), names);
    QCOMPARE(m_warnings, result == 0 ? QStringList() : QStringList{"Parse headers failed!"});
    // Only the row with Chinese text gets here. It checks that characters outside ASCII come
    // through the JSON unchanged.
    if (text.contains("中文"))
        QCOMPARE(s.headers().value("Accept-Language").toString(), QString("zh-CN,中文"));
}

void TestSettings::headersTextIsIndentedSortedJson()
{
    Settings s = makeSettings();
    QCOMPARE(s.setHeaders(R"({"b":"2","a":"1"})"), 0);
    // The text is indented by four blanks, sorted by name and ended by a line break. The same form
    // is what the store holds and what the page shows.
    QCOMPARE(s.headersText(), QString("{\n    \"a\": \"1\",\n    \"b\": \"2\"\n}\n"));
    // The shown text parses back to the same map.
    const QVariantMap before = s.headers();
    QCOMPARE(s.setHeaders(s.headersText()), 0);
    QCOMPARE(s.headers(), before);
}

// The text has one agent on each line. Empty lines are dropped, but blanks within a line stay, so
// "  A  " is kept with its blanks.
void TestSettings::userAgentSetter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("list");

    QTest::newRow("two lines") << "A\nB" << QStringList{"A", "B"};
    QTest::newRow("blank lines dropped") << "\n\nA\n\n\nB\n" << QStringList{"A", "B"};
    QTest::newRow("lines not trimmed") << "  A  \nB" << QStringList{"  A  ", "B"};
    // The carriage return has to go with the line end, or the agent would be kept as "A\r" and
    // sent that way in a header.
    QTest::newRow("windows line ends") << "A\r\nB\r\n" << QStringList{"A", "B"};
    // The list must not end up empty: a text with no agent in it gives the default list, the same
    // as an empty text.
    QTest::newRow("nothing left gives the defaults") << "\n\n" << Settings::defaultUserAgents();
    QTest::newRow("empty gives the defaults") << "" << Settings::defaultUserAgents();
}

void TestSettings::userAgentSetter()
{
    QFETCH(QString, text);
    QFETCH(QStringList, list);

    Settings s = makeSettings();
    s.setUserAgents(text);
    QCOMPARE(s.userAgentList(), list);
    // An empty agent in the list would not stand out in the comparison above if a row expected one
    // by mistake, so it is ruled out separately.
    QVERIFY(!s.userAgentList().contains(QString()));
}

// Blanks are trimmed only when the path ends in a slash. "  /data/images/  " becomes
// "/data/images", while " /data/images " has no slash at its end and keeps its blanks.
void TestSettings::pathSetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");

    QTest::newRow("trailing slash removed") << "/data/images/"
                                            << "/data/images";
    QTest::newRow("no slash kept as typed") << " /data/images "
                                            << " /data/images ";
    QTest::newRow("blanks around a slash trimmed") << "  /data/images/  "
                                                   << "/data/images";
    QTest::newRow("empty changes nothing") << ""
                                           << "/old";
    // Once the blanks and the slash are gone nothing is left, so the text counts as empty and the
    // old path stays.
    QTest::newRow("lone slash changes nothing") << " / "
                                                << "/old";
}

void TestSettings::pathSetters()
{
    QFETCH(QString, text);
    QFETCH(QString, path);

    Settings s = makeSettings();
    // Both paths start from the same value and then get the same text, so the rows also show that
    // the two setters follow one rule.
    s.setImagesPath("/old");
    s.setLogsPath("/old");
    s.setImagesPath(text);
    s.setLogsPath(text);
    QCOMPARE(s.imagesPath(), path);
    QCOMPARE(s.logsPath(), path);
}

// A name is taken only if it matches an entry of its list exactly. Another case or the translated
// text of the language is refused.
void TestSettings::nameSetters_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");

    QTest::newRow("site") << "site"
                          << "Germany" << true;
    QTest::newRow("unknown site") << "site"
                                  << "Atlantis" << false;
    QTest::newRow("site in other case") << "site"
                                        << "germany" << false;
    QTest::newRow("language") << "language"
                              << "Chinese Simplified" << true;
    QTest::newRow("translated item text is no name") << "language"
                                                     << "简体中文" << false;
    QTest::newRow("empty language") << "language"
                                    << "" << false;
    QTest::newRow("theme") << "theme"
                           << "Dark" << true;
    QTest::newRow("unknown theme") << "theme"
                                   << "Neon" << false;
}

void TestSettings::nameSetters()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, taken);

    // Starting from the defaults gives each kind a valid name beforehand, so a refusal shows as
    // that name being kept and not as an empty text. No warning sink is set, and the refusal is
    // judged by the returned false.
    Settings s = Settings::defaults();
    s.setSiteNames(kSites);
    const QString before = kind == "site" ? s.defaultWebsite() : kind == "language" ? s.language() : s.theme();
    const bool result = kind == "site"       ? s.setDefaultWebsite(name)
                        : kind == "language" ? s.setLanguage(name)
                                             : s.setTheme(name);
    const QString after = kind == "site" ? s.defaultWebsite() : kind == "language" ? s.language() : s.theme();
    QCOMPARE(result, taken);
    QCOMPARE(after, taken ? name : before);
}

// A list an earlier version stored as its default reads as today's; a list the user edited stays.
void TestSettings::formerDefaultAgentsAreReplaced_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("read");
    const QStringList former = Settings::formerDefaultUserAgents();
    QTest::newRow("the former default") << former << Settings::defaultUserAgents();
    // Leaving out just the first entry is enough to make the list the user's own. The whole list
    // must match the former default to be replaced, so one edited line keeps the rest.
    const QStringList edited = former.mid(1);
    QTest::newRow("edited from it") << edited << edited;
    QTest::newRow("the user's own") << QStringList{"UA/1.0"} << QStringList{"UA/1.0"};
}

void TestSettings::formerDefaultAgentsAreReplaced()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, read);
    {
        Settings s = makeSettings();
        s.openStore();
        s.restoreDefaults();
        s.saveAll();
        // The former list is written past the setters, straight into the store, as one text with a
        // line break between agents. That is the form saveAll uses, as the round trip below shows.
        s.store()->setValue("UserAgentList", stored.join('\n'));
        s.store()->sync();
    }
    Settings s = makeSettings();
    s.openStore();
    s.load();
    QCOMPARE(s.userAgentList(), read);
    QCOMPARE(m_warnings, QStringList());
}

// The first object saves a mix of changed and default values, the raw store is checked for its
// form, and a second object must then read the same values without a warning.
void TestSettings::storeRoundTrip()
{
    {
        Settings s = makeSettings();
        s.openStore();
        // The defaults come first and the changes after, because restoring them later would undo
        // the changes.
        s.restoreDefaults();
        s.setDefaultWebsite("Germany");
        s.setTheme("Dark");
        s.setCloseMinimized(false);
        QCOMPARE(s.setMaxCrawlDepth(7), 0);
        QCOMPARE(s.setRequestsInterval(45), 0);
        QCOMPARE(s.setWallCoolDown(25), 0);
        QCOMPARE(s.setHeaders(R"({"X-A": "1"})"), 0);
        s.setUserAgents("UA one\nUA two");
        s.setImagesPath("/tmp/vorlent/images/");
        s.saveAll();
    }
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
    // One entry for each key, no more and no fewer. A key added to the list but not written by
    // saveAll, or a stray entry, shows up here.
    QCOMPARE(raw.allKeys().size(), Settings::KeyCount);
    QCOMPARE(raw.value("WallCoolDown").toInt(), 25);
    QCOMPARE(raw.value("UserAgentList").toString(), QString("UA one\nUA two"));
    // The headers are stored as the same indented JSON text that headersText returns, not as a
    // nested map.
    QCOMPARE(raw.value("Headers").toString(), QString("{\n    \"X-A\": \"1\"\n}\n"));

    Settings s = makeSettings();
    s.openStore();
    // storedLogsPath answers from the opened store, so it can be asked before load has filled the
    // object.
    QVERIFY(!s.storedLogsPath().isEmpty());
    s.load();
    QCOMPARE(m_warnings, QStringList());
    QCOMPARE(s.defaultWebsite(), QString("Germany"));
    QCOMPARE(s.language(), QString("English"));
    QCOMPARE(s.theme(), QString("Dark"));
    QVERIFY(s.startupAutorun());
    QVERIFY(s.unfinishedAutorun());
    QVERIFY(!s.closeMinimized());
    QCOMPARE(s.maxRetryCounts(), 10);
    QCOMPARE(s.maxCrawlDepth(), 7);
    QCOMPARE(s.requestsInterval(), 45);
    QCOMPARE(s.wallCoolDown(), 25);
    QCOMPARE(s.headers(), QVariantMap({{"X-A", "1"}}));
    QCOMPARE(s.userAgentList(), QStringList({"UA one", "UA two"}));
    // The path was set with a slash at its end, which the setter removed before it was saved.
    QCOMPARE(s.imagesPath(), QString("/tmp/vorlent/images"));
    QCOMPARE(s.logsPath(), Settings::defaults().logsPath());
}

void TestSettings::firstStartHasNoStoredLogsPath()
{
    Settings s = makeSettings();
    s.openStore();
    // With an empty store both answers are available before load: there is no logs path and no
    // settings are held. Callers can thus recognise a first start before reading anything.
    QVERIFY(s.storedLogsPath().isEmpty());
    QVERIFY(!s.storeHoldsSettings());
    s.load(); // reading never writes
    QVERIFY(s.store()->allKeys().isEmpty());
}

void TestSettings::storeWithMissingKeys_data()
{
    // Each row stores a few keys and leaves out the others. A partly filled store counts as
    // holding settings, and each missing key has to read as its default without a warning.
    QTest::addColumn<QVariantMap>("stored");
    QTest::newRow("only the logs folder") << QVariantMap{{"LogsPath", "/tmp/logs"}};
    // A file without "LogsPath" once read as a first start and was written over with the
    // defaults, its proxy with it, so the traffic went straight without a word.
    QTest::newRow("a proxy and no logs folder")
        << QVariantMap{{"ProxyType", "HTTP"}, {"ProxyHost", "proxy.example"}, {"ProxyPort", 3128}};
    QTest::newRow("a crawl depth and a language")
        << QVariantMap{{"MaxCrawlDepth", 5}, {"Language", "English"}, {"Theme", "Dark"}};
}

void TestSettings::storeWithMissingKeys()
{
    QFETCH(QVariantMap, stored);
    {
        // The raw object lives in its own block, so its values are written out when it is
        // destroyed, before the settings object opens the store.
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            raw.setValue(it.key(), it.value());
    }
    Settings s = makeSettings();
    s.openStore();
    QVERIFY(s.storeHoldsSettings());
    s.load();
    QCOMPARE(m_warnings, QStringList());
    const Settings defaults = Settings::defaults();
    // The loop turns the numbers from 0 to KeyCount - 1 into keys, so the enum must run without
    // gaps and a new key has to come before KeyCount to be covered.
    for (int k = 0; k < Settings::KeyCount; ++k) {
        const auto key = Settings::Key(k);
        const QString name = Settings::keyName(key);
        // Stored values are compared as text, because a number may come back from the store as a
        // string: 3128 and "3128" have to count as equal.
        if (stored.contains(name))
            QCOMPARE(s.value(key).toString(), stored.value(name).toString());
        else
            QVERIFY2(s.value(key) == defaults.value(key), qPrintable(name));
    }
    QCOMPARE(s.store()->allKeys().size(), stored.size()); // reading never writes
}

// Unusable values must not stop the loading. Numbers are raised to their minimum with a warning,
// unknown names are left empty without one, and an agent list of blank lines gives the default
// agents.
void TestSettings::storeWithNonsense()
{
    {
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
        raw.setValue("DefaultWebsite", "Atlantis");
        raw.setValue("Language", "Klingon");
        raw.setValue("Theme", "Neon");
        raw.setValue("MaxRetryCounts", -4);
        // Text that is no number reads as 0, which is below the minimum of 3, so the depth becomes
        // 3 and the ordinary "too low" warning appears.
        raw.setValue("MaxCrawlDepth", "deep");
        raw.setValue("RequestsInterval", -30);
        // The JSON breaks off after the colon, so parsing fails. The object ends with no headers
        // and not with the default ones, which are kept for a missing key.
        raw.setValue("Headers", "{\"Accept\": ");
        raw.setValue("UserAgentList", "\n\n");
        raw.setValue("ImagesPath", "/tmp/images/");
        raw.setValue("LogsPath", "/tmp/logs");
    }
    Settings s = makeSettings();
    s.openStore();
    s.load();
    // The order is part of the check: load goes through retry count, depth, interval and then
    // headers. The names and the agents add no text, and neither does the missing cool-down key.
    QCOMPARE(m_warnings,
             QStringList({"Max Retry Count should not lower than 0 !", "Max Crawl Depth should not lower than 3 !",
                          "Requests Interval should not lower than 20 !", "Parse headers failed!"}));
    QVERIFY(s.defaultWebsite().isEmpty());
    QVERIFY(s.language().isEmpty());
    QVERIFY(s.theme().isEmpty());
    QCOMPARE(s.maxRetryCounts(), 0);
    QCOMPARE(s.maxCrawlDepth(), 3);
    QCOMPARE(s.requestsInterval(), 20);
    QVERIFY(s.headers().isEmpty());
    QCOMPARE(s.userAgentList(), Settings::defaultUserAgents());
    QCOMPARE(s.imagesPath(), QString("/tmp/images"));
}

// Out-of-range values in the store are moved to the nearest limit: 0 becomes 1 and 121 becomes
// 120, each with its warning. The setter differs, as it keeps a valid current value when it
// rejects a candidate.
void TestSettings::wallCoolDownFromTheStore_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: no such key
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QStringList>("warnings");
    const QStringList low{"Wall Cool-down should not lower than 1 !"};
    const QStringList high{"Wall Cool-down should not higher than 120 !"};
    QTest::newRow("missing is the default") << QVariant() << 10 << QStringList();
    QTest::newRow("stored value") << QVariant(45) << 45 << QStringList();
    QTest::newRow("stored as text") << QVariant("30") << 30 << QStringList();
    QTest::newRow("zero") << QVariant(0) << 1 << low;
    QTest::newRow("negative") << QVariant(-20) << 1 << low;
    QTest::newRow("not a number") << QVariant("soon") << 1 << low;
    QTest::newRow("above two hours") << QVariant(121) << 120 << high;
    // 5000000000 does not fit into a 32-bit int. It must still count as too high and give 120, so
    // the value cannot simply be narrowed to an int before the range is checked.
    QTest::newRow("beyond an integer") << QVariant(qint64(5000000000)) << 120 << high;
}

void TestSettings::wallCoolDownFromTheStore()
{
    QFETCH(QVariant, stored);
    QFETCH(int, minutes);
    QFETCH(QStringList, warnings);
    {
        Settings s = makeSettings();
        s.openStore();
        s.restoreDefaults();
        s.saveAll();
        // An invalid variant means that the key is to be absent. saveAll has just written the
        // default, so the key has to be removed and not merely left alone.
        if (stored.isValid())
            s.store()->setValue("WallCoolDown", stored);
        else
            s.store()->remove("WallCoolDown");
        s.store()->sync();
    }
    // Only the loading below is to be judged, so warnings from preparing the store are dropped.
    m_warnings.clear();
    Settings s = makeSettings();
    s.openStore();
    s.load();
    QCOMPARE(m_warnings, warnings);
    QCOMPARE(s.wallCoolDown(), minutes);
    // Reading never writes.
    QCOMPARE(s.store()->value("WallCoolDown").toString(), stored.toString());
}

void TestSettings::namesOutsideTheirListAreNotSaved()
{
    Settings s = makeSettings();
    s.openStore();
    // The object is still cleared, so its three names are empty and belong to no list. saveAll
    // leaves those keys out but still writes the numbers, which is why MaxCrawlDepth is there.
    s.saveAll(); // cleared values: empty names
    QVERIFY(!s.store()->contains("DefaultWebsite"));
    QVERIFY(!s.store()->contains("Language"));
    QVERIFY(!s.store()->contains("Theme"));
    QVERIFY(s.store()->contains("MaxCrawlDepth"));
}

void TestSettings::pageShowsTheValues()
{
    Settings s = Settings::defaults();
    s.setSiteNames(kSites);
    const SettingsPageValues page = s.pageValues();
    // United States is the third of the three sites, hence index 2. The index follows the order of
    // the list set just above.
    QCOMPARE(page.defaultWebsiteIndex, 2);
    QCOMPARE(page.languageIndex, 0);
    QCOMPARE(page.themeIndex, 0);
    QCOMPARE(page.requestsInterval, QString("20"));
    QCOMPARE(page.wallCoolDown, QString("10"));
    QCOMPARE(page.headers, s.headersText());
    // Agents are joined by line breaks with none at the end, so 9 agents contain 8 of them.
    QCOMPARE(page.userAgents.count('\n'), Settings::defaultUserAgents().size() - 1);
    QCOMPARE(page.logsPath, s.logsPath());

    // A cleared object has empty names that are found in no list, and the page shows this as index
    // -1, meaning nothing is selected.
    const SettingsPageValues cleared = Settings().pageValues();
    QCOMPARE(cleared.defaultWebsiteIndex, -1);
    QCOMPARE(cleared.themeIndex, -1);
}

// applyPage compares the page with the object's values, not with the store. Here the store is
// empty while the page equals the object, and still nothing may be written.
void TestSettings::applyUnchangedPageWritesNothing()
{
    Settings s = makeSettings();
    s.restoreDefaults();
    s.openStore();
    QList<Settings::Key> saved;
    // The callback receives each key as it is saved, so an empty list means that no field was seen
    // as changed.
    QCOMPARE(s.applyPage(s.pageValues(), [&](Settings::Key key) { saved << key; }), 0);
    QVERIFY(saved.isEmpty());
    QVERIFY(s.store()->allKeys().isEmpty());
}

// Each row changes one field of an otherwise unchanged page. A result of 0 means the page went
// through; a rejected field gives its own negative code: -2 depth, -3 interval, -4 headers, -5
// cool-down.
void TestSettings::applyPage_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("stored"); // the key's stored text afterwards ("" when not written)
    QTest::addColumn<QStringList>("warnings");

    const QStringList none;
    QTest::newRow("retry emptied is 0") << "retry"
                                        << "" << 0 << "0" << none;
    // 99999999999 does not fit into an int and reads as 0. The retry count accepts 0, so the row
    // passes without a warning; an emptied field goes the same way.
    QTest::newRow("retry too many digits is 0") << "retry"
                                                << "99999999999" << 0 << "0" << none;
    QTest::newRow("depth 2 rejected") << "depth"
                                      << "2" << -2 << "" << QStringList{"Max Crawl Depth should not lower than 3 !"};
    QTest::newRow("depth 3") << "depth"
                             << "3" << 0 << "3" << none;
    // The emptied text reads as 0 here too, but 0 is below the minimum of 20, so the page is
    // refused.
    QTest::newRow("interval emptied rejected")
        << "interval"
        << "" << -3 << "" << QStringList{"Requests Interval should not lower than 20 !"};
    QTest::newRow("interval 60") << "interval"
                                 << "60" << 0 << "60" << none;
    const QStringList coolLow{"Wall Cool-down should not lower than 1 !"};
    const QStringList coolHigh{"Wall Cool-down should not higher than 120 !"};
    QTest::newRow("cool-down 30") << "cool"
                                  << "30" << 0 << "30" << none;
    QTest::newRow("cool-down 0 rejected") << "cool"
                                          << "0" << -5 << "" << coolLow;
    QTest::newRow("cool-down emptied rejected") << "cool"
                                                << "" << -5 << "" << coolLow;
    QTest::newRow("cool-down negative rejected") << "cool"
                                                 << "-3" << -5 << "" << coolLow;
    QTest::newRow("cool-down 121 rejected") << "cool"
                                            << "121" << -5 << "" << coolHigh;
    // Unlike the retry count, a cool-down with too many digits does not read as 0: it has to be
    // reported as too high, not as too low.
    QTest::newRow("cool-down too many digits rejected") << "cool"
                                                        << "99999999999" << -5 << "" << coolHigh;
    // The empty array is accepted as no headers and stored as an empty object, so the text written
    // differs from the text typed.
    QTest::newRow("headers empty array") << "headers"
                                         << "[]" << 0 << "{\n}\n"
                                         << none;
    QTest::newRow("headers missing brace") << "headers"
                                           << "{\"a\": \"1\"" << -4 << "" << QStringList{"Parse headers failed!"};
    QTest::newRow("user agents with blank lines") << "agents"
                                                  << "A\n\nB\n"
                                                  << 0 << "A\nB" << none;
    QTest::newRow("images path with slash") << "images"
                                            << "/x/images/" << 0 << "/x/images" << none;
    // The emptied text differs from the current path, so the key is written, but the setter
    // ignores it and the old path is what gets stored. "OLD" stands for that path, which depends
    // on the user's folder.
    QTest::newRow("images path emptied keeps the old one") << "images"
                                                           << "" << 0 << "OLD" << none;
    QTest::newRow("logs path as typed") << "logs"
                                        << " /x/logs" << 0 << " /x/logs" << none;
}

void TestSettings::applyPage()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QString, stored);
    QFETCH(QStringList, warnings);

    Settings s = makeSettings();
    // The defaults are restored in memory and not saved, so the store stays empty and the keys
    // found afterwards come from applyPage alone.
    s.restoreDefaults();
    s.openStore();
    SettingsPageValues page = s.pageValues();
    // Links a row's field name to the text it changes and to the key it is stored under. The
    // pointers lead into the local page, which therefore has to outlive the map. A field name
    // without an entry here would yield a null pointer at the assignment below, so new rows for a
    // new field need one.
    const QMap<QString, QPair<QString*, QString>> fields{{"retry", {&page.maxRetryCount, "MaxRetryCounts"}},
                                                         {"depth", {&page.maxCrawlDepth, "MaxCrawlDepth"}},
                                                         {"interval", {&page.requestsInterval, "RequestsInterval"}},
                                                         {"cool", {&page.wallCoolDown, "WallCoolDown"}},
                                                         {"headers", {&page.headers, "Headers"}},
                                                         {"agents", {&page.userAgents, "UserAgentList"}},
                                                         {"images", {&page.imagesPath, "ImagesPath"}},
                                                         {"logs", {&page.logsPath, "LogsPath"}}};
    *fields[field].first = text;
    const QString key = fields[field].second;

    QCOMPARE(s.applyPage(page), result);
    QCOMPARE(m_warnings, warnings);
    // The list of keys is compared whole: a rejected field writes nothing, and an accepted one
    // writes its own key and no other.
    QCOMPARE(s.store()->allKeys(), stored.isEmpty() ? QStringList() : QStringList{key});
    if (!stored.isEmpty())
        QCOMPARE(s.store()->value(key).toString(), stored == "OLD" ? s.imagesPath() : stored);
}

// Shows that a page is applied field by field and not as a whole. What comes before the rejected
// field is set and stored, and what comes after it stays as it was.
void TestSettings::applyStopsAtTheFirstRejectedField()
{
    Settings s = makeSettings();
    s.restoreDefaults();
    s.openStore();
    SettingsPageValues page = s.pageValues();
    // Indexes and not names: site 1 is Germany, language 1 is Chinese Simplified and theme 3 is
    // Dark, as the checks below confirm.
    page.defaultWebsiteIndex = 1;
    page.languageIndex = 1;
    page.themeIndex = 3;
    page.closeMinimized = false;
    page.maxRetryCount = "4";
    // This is the one bad value, below the minimum of 3. The fields after it are all acceptable,
    // so they can stay unset only because applying stopped here.
    page.maxCrawlDepth = "2";
    page.requestsInterval = "90";
    page.headers = "{}";
    page.userAgents = "UA";
    page.imagesPath = "/x/images";
    page.logsPath = "/x/logs";

    QList<Settings::Key> saved;
    QCOMPARE(s.applyPage(page, [&](Settings::Key key) { saved << key; }), Settings::RejectedCrawlDepth);
    using K = Settings::Key;
    // The keys come in the order in which the fields are applied, and just the changed ones are
    // listed. The autorun flags were left as they were and do not appear.
    QCOMPARE(saved, QList<K>({K::DefaultWebsite, K::Language, K::Theme, K::CloseMinimized, K::MaxRetryCounts}));
    QCOMPARE(s.defaultWebsite(), QString("Germany"));
    QCOMPARE(s.language(), QString("Chinese Simplified"));
    QCOMPARE(s.theme(), QString("Dark"));
    QCOMPARE(s.maxRetryCounts(), 4);
    // The refused depth keeps its default of 10, and the interval stays 20 although the page asks
    // for 90.
    QCOMPARE(s.maxCrawlDepth(), 10);
    QCOMPARE(s.requestsInterval(), 20);
    QCOMPARE(s.headers(), Settings::defaultHeaders());
    QCOMPARE(s.userAgentList(), Settings::defaultUserAgents());

    // The store has to show the same split as the object: the five accepted keys are there and
    // later ones are missing.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
    QCOMPARE(raw.value("DefaultWebsite").toString(), QString("Germany"));
    QCOMPARE(raw.value("Language").toString(), QString("Chinese Simplified"));
    QCOMPARE(raw.value("CloseMinimized").toBool(), false);
    QCOMPARE(raw.value("MaxRetryCounts").toInt(), 4);
    QVERIFY(!raw.contains("MaxCrawlDepth"));
    QVERIFY(!raw.contains("RequestsInterval"));
    QVERIFY(!raw.contains("UserAgentList"));
    QVERIFY(!raw.contains("LogsPath"));

    // Corrected, the same page goes through to the end.
    page.maxCrawlDepth = "5";
    saved.clear();
    QCOMPARE(s.applyPage(page, [&](Settings::Key key) { saved << key; }), 0);
    // The first five fields now equal the object's values, so they are not saved again. The second
    // pass starts in effect with the depth and runs to the logs path.
    QCOMPARE(saved, QList<K>({K::MaxCrawlDepth, K::RequestsInterval, K::Headers, K::UserAgentList, K::ImagesPath,
                              K::LogsPath}));
    QCOMPARE(s.userAgentList(), QStringList{"UA"});
}

// Host and user are trimmed, an unknown kind becomes None and a port outside the range becomes 0.
// Each part is handled by itself: "FTP" turns into None while its host and port 21 are kept.
void TestSettings::proxySetter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("expected"); // type|host|port|user as kept
    QTest::newRow("http") << "HTTP"
                          << "proxy.local" << 3128 << "me"
                          << "HTTP|proxy.local|3128|me";
    QTest::newRow("socks5, names trimmed") << "SOCKS5"
                                           << " 10.0.0.1 " << 1080 << " u "
                                           << "SOCKS5|10.0.0.1|1080|u";
    QTest::newRow("unknown kind is none") << "FTP"
                                          << "h" << 21 << ""
                                          << "None|h|21|";
    // The kind is case-sensitive: "http" is not "HTTP" and so counts as unknown.
    QTest::newRow("kind by its exact name") << "http"
                                            << "h" << 80 << ""
                                            << "None|h|80|";
    QTest::newRow("port out of range") << "HTTP"
                                       << "h" << 70000 << ""
                                       << "HTTP|h|0|";
    QTest::newRow("negative port") << "HTTP"
                                   << "h" << -1 << ""
                                   << "HTTP|h|0|";
}

void TestSettings::proxySetter()
{
    QFETCH(QString, type);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, expected);
    Settings s = makeSettings();
    // Joins the four parts into one text, so a single comparison shows which part is wrong. The
    // lambda holds a reference to the settings and reads them anew on each call, which lets it be
    // used again after restoreDefaults.
    const auto kept = [&s] {
        return QStringLiteral("%1|%2|%3|%4").arg(s.proxyType(), s.proxyHost()).arg(s.proxyPort()).arg(s.proxyUser());
    };
    s.setProxy(type, host, port, user);
    QCOMPARE(kept(), expected);
    // Restoring the defaults must also clear the proxy, with its host, port and user, and not just
    // set the kind to None.
    s.restoreDefaults();
    QCOMPARE(kept(), QStringLiteral("None||0|"));
}

// The proxy's kind, host, port and user are settings; no key holds a password.
void TestSettings::proxyRoundTrip()
{
    {
        Settings s = makeSettings();
        s.openStore();
        s.restoreDefaults();
        s.setProxy(QStringLiteral("SOCKS5"), QStringLiteral("127.0.0.1"), 1080, QStringLiteral("crawler"));
        s.saveAll();
    }
    // The raw store is read to see the keys themselves, since the settings object could not reveal
    // an extra one.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
    QCOMPARE(raw.value("ProxyType").toString(), QString("SOCKS5"));
    QCOMPARE(raw.value("ProxyPort").toInt(), 1080);
    // The search ignores case and looks inside the names, so a key such as "ProxyPassword" or
    // "proxypassword" would be caught.
    for (const QString& key : raw.allKeys())
        QVERIFY2(!key.contains(QLatin1String("Password"), Qt::CaseInsensitive), qPrintable(key));
    Settings s = makeSettings();
    s.openStore();
    s.load();
    QCOMPARE(m_warnings, QStringList());
    QCOMPARE(s.proxyType(), QString("SOCKS5"));
    QCOMPARE(s.proxyHost(), QString("127.0.0.1"));
    QCOMPARE(s.proxyPort(), 1080);
    QCOMPARE(s.proxyUser(), QString("crawler"));
}

// A file that names a proxy kind without a host or a usable port (written before the page refused
// one, or by hand) is read as it is and said at once, in the page's words; the engine then sends
// nothing (its own test). A proxy of kind None needs neither.
void TestSettings::halfProxyFromTheStore_data()
{
    // Each row gives a kind with a host and a port, either of which may be missing from the store
    // altogether. An empty, blank or missing host leads to one warning, and a missing or unusable
    // port to another.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("host"); // invalid: no such key
    QTest::addColumn<QVariant>("port");
    QTest::addColumn<QStringList>("warnings");
    const QStringList noHost{"Proxy Host should not be empty !"};
    QTest::newRow("HTTP without a host") << "HTTP" << QVariant("") << QVariant(8080) << noHost;
    QTest::newRow("SOCKS5, host key missing") << "SOCKS5" << QVariant() << QVariant(1080) << noHost;
    QTest::newRow("HTTP, blank host") << "HTTP" << QVariant("   ") << QVariant(8080) << noHost;
    QTest::newRow("HTTP on port 0") << "HTTP" << QVariant("10.0.0.2") << QVariant(0)
                                    << QStringList{"Proxy Port should not lower than 1 !"};
    QTest::newRow("SOCKS5, port key missing")
        << "SOCKS5" << QVariant("10.0.0.2") << QVariant() << QStringList{"Proxy Port should not lower than 1 !"};
    // a port past the range is read as none
    QTest::newRow("HTTP past 65535") << "HTTP" << QVariant("10.0.0.2") << QVariant(70000)
                                     << QStringList{"Proxy Port should not lower than 1 !"};
    QTest::newRow("whole proxy") << "HTTP" << QVariant("10.0.0.2") << QVariant(3128) << QStringList();
    QTest::newRow("none needs neither") << "None" << QVariant("") << QVariant(0) << QStringList();
}

void TestSettings::halfProxyFromTheStore()
{
    QFETCH(QString, type);
    QFETCH(QVariant, host);
    QFETCH(QVariant, port);
    QFETCH(QStringList, warnings);
    {
        Settings s = makeSettings();
        s.openStore();
        s.restoreDefaults();
        s.saveAll();
        s.store()->setValue("ProxyType", type);
        // saveAll has written both keys, so a missing one has to be removed here. Writing past
        // setProxy is what lets port 70000 and a blank host reach the store as they are.
        for (const auto& [key, value] : {std::pair<const char*, QVariant>{"ProxyHost", host}, {"ProxyPort", port}}) {
            if (value.isValid())
                s.store()->setValue(key, value);
            else
                s.store()->remove(key);
        }
        s.store()->sync();
    }
    m_warnings.clear();
    Settings s = makeSettings();
    s.openStore();
    s.load();
    QCOMPARE(m_warnings, warnings);
    // value(0) gives an empty string when the list is empty. The rows without a warning therefore
    // also demand that there is no refusal, and the others demand the same words in both places.
    QCOMPARE(s.proxyRefusal(), warnings.value(0));
    // An incomplete proxy keeps its kind and is not turned into None, since None would mean
    // connecting without a proxy.
    QCOMPARE(s.proxyType(), type);
}

void TestSettings::sensitiveHeadersAreNotStored_data()
{
    // The secret is a part of the header value that must not be found in the file. The last column
    // is what a later load gives back: the other headers, without the sensitive ones.
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QVariantMap>("stored");

    QTest::newRow("a cookie") << R"({"Accept": "a", "Cookie": "sid=c-7731"})"
                              << "c-7731" << QVariantMap{{"Accept", "a"}};
    // Header names are matched without regard to case. Both values contain "7732", so one search
    // covers the cookie and the authorization, while DNT has to survive.
    QTest::newRow("names in lower case") << R"({"cookie": "sid=c-7732", "authorization": "Bearer a-7732", "DNT": "1"})"
                                         << "7732" << QVariantMap{{"DNT", "1"}};
    // When the only header is a sensitive one, an empty map is stored. Loading it gives no headers
    // and no warning, and the default headers do not come back.
    QTest::newRow("a proxy's") << R"({"PROXY-AUTHORIZATION": "Basic p-7733"})"
                               << "p-7733" << QVariantMap();
}

// The settings file is plain text: the values of a session or a password never reach it, while
// the headers in memory (sent and shown) keep them.
void TestSettings::sensitiveHeadersAreNotStored()
{
    QFETCH(QString, json);
    QFETCH(QString, secret);
    QFETCH(QVariantMap, stored);
    {
        Settings s = makeSettings();
        s.openStore();
        s.restoreDefaults();
        QCOMPARE(s.setHeaders(json), Settings::Accepted);
        s.saveAll();
        // Checked after saving on purpose: leaving the values out of the store must not remove
        // them from the object or from the page.
        QVERIFY(s.headersText().contains(secret));
        QCOMPARE(s.pageValues().headers, s.headersText());
    }
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
    QVERIFY(!raw.value("Headers").toString().contains(secret));
    // The whole file is searched as bytes, so the secret would also be found under another key.
    // This needs a platform where the native store is a file that can be opened by its name, as on
    // Linux.
    QFile file(raw.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains(secret.toUtf8()));
    Settings s = makeSettings();
    s.openStore();
    s.load();
    QCOMPARE(m_warnings, QStringList());
    // What is read back is the reduced set. The sensitive headers therefore last only as long as
    // the object that received them.
    QCOMPARE(s.headers(), stored);
}

// The tests use settings and core classes alone, so a main without a GUI is enough and no display
// is needed.
QTEST_GUILESS_MAIN(TestSettings)
#include "TestSettings.moc"

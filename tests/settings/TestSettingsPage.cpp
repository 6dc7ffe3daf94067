#include "app/Widget.h"
#include "engine/Engine.h"
#include "engine/GuardedNetworkAccessManager.h"
#include "tests/support/RecordingNotifier.h"

#include "ui_Widget.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

// The settings page of the real window, driven through its object names.
class TestSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void firstStartWritesAndShowsDefaults();
    void storeLackingNumbersTakesTheDefaults();
    void okStopsAtTheRejectedField();
    void emptiedNumberFields_data();
    void emptiedNumberFields();
    void headersAndAgentsThroughThePage();
    void wallCoolDownThroughThePage();
    void storedWallCoolDownReachesTheEngine();
    void proxyThroughThePageReachesTheEngine();
    void proxyWithoutAnAddressIsRefused_data();
    void proxyWithoutAnAddressIsRefused();
    void cancelRestoresTheFieldsAndThePage();
    void restoreDefaultButton();
    void languageChangeIsStoredAndAnnounced();

private:
    void start();
    QSettings& store();
    // The boxes of this page only; the rest of the window may have its own to say at start.
    QStringList settingsBoxes() const;
    // The cast is unchecked and holds because the factory set in initTestCase() makes nothing but
    // RecordingNotifier. Like ui(), it needs a window, so it may be used only after start().
    RecordingNotifier* boxes() const { return static_cast<RecordingNotifier*>(m_window->notifier()); }
    Ui::Widget* ui() const { return m_window->form(); }
    void clearStore();

    QScopedPointer<Widget> m_window;
    // Opened by the first call of store() and then kept for the whole run.
    QScopedPointer<QSettings> m_store;
};

QStringList TestSettingsPage::settingsBoxes() const
{
    static const QRegularExpression ours("^User agent not well formed|should not lower than|should not higher "
                                         "than|should not be empty|must be at least|must be at most|must not be "
                                         "empty|^Parse headers failed!$|^Create directory|language");
    return boxes()->texts().filter(ours);
}

void TestSettingsPage::initTestCase()
{
    // Turns QStandardPaths to its test locations, away from the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    // The only window is destroyed and rebuilt many times; without this, closing it would ask the
    // application to quit in the middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);
    // Has to come before the first start(), since boxes() casts whatever notifier the window has
    // to this type.
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
}

void TestSettingsPage::cleanup()
{
    // The window goes first, so that anything it might still store while closing is cleared as
    // well.
    m_window.reset();
    clearStore();
}

void TestSettingsPage::clearStore()
{
    store().clear();
    // Writes the cleared state out at once instead of leaving it to the event loop.
    store().sync();
}

QSettings& TestSettingsPage::store()
{
    if (!m_store)
        m_store.reset(new QSettings(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT"));
    // Syncing on every call also reads in what other QSettings objects wrote to the same place, so
    // a value checked right after a click is the stored one.
    m_store->sync();
    return *m_store;
}

// The stores these tests write lack "Language", which reads as its default, English: the
// refusals show in English as corrected.
void TestSettingsPage::start()
{
    m_window.reset(); // one window at a time, as in the program
    m_window.reset(new Widget(std::make_unique<Session>()));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.data()));
    QApplication::setActiveWindow(m_window.data());
}

void TestSettingsPage::firstStartWritesAndShowsDefaults()
{
    start();
    QCOMPARE(settingsBoxes(), QStringList());
    QCOMPARE(store().allKeys().size(), Settings::KeyCount);
    QCOMPARE(store().value("WallCoolDown").toInt(), 10);
    QCOMPARE(ui()->txtWallCoolDown->text(), QString("10"));
    QCOMPARE(m_window->engine()->wallCoolDownSeconds(), 600);
    QCOMPARE(store().value("DefaultWebsite").toString(), QString("United States"));
    QCOMPARE(store().value("RequestsInterval").toInt(), 20);
    QCOMPARE(m_window->settings().theme(), QString("Light"));
    QCOMPARE(ui()->listDefaultWebsite->currentText(), QString("United States"));
    QCOMPARE(ui()->listSites->currentIndex(), ui()->listDefaultWebsite->currentIndex());
    QCOMPARE(ui()->listLanguage->currentIndex(), 0);
    QCOMPARE(ui()->listTheme->currentText(), QString("Light"));
    // The tests run from the build folder: such a copy stays out of the log-on until the user
    // turns it on (an installed copy starts with it on, see TestInstall).
    QVERIFY(!ui()->chkStartupAutorun->isChecked());
    QCOMPARE(store().value("StartupAutorun").toBool(), false);
    QCOMPARE(ui()->txtMaxRetryCount->text(), QString("10"));
    QCOMPARE(ui()->txtMaxCrawlDepth->text(), QString("10"));
    QCOMPARE(ui()->txtRequestInterval->text(), QString("20"));
    QCOMPARE(ui()->txtHeaders->toPlainText(), m_window->settings().headersText());
    QCOMPARE(ui()->txtUserAgent->toPlainText().split('\n').size(), Settings::defaultUserAgents().size());
    QCOMPARE(ui()->txtLogsPath->text(), m_window->settings().logsPath());
    QVERIFY(QFileInfo(m_window->settings().imagesPath()).isDir());
}

// A store lacking keys (an older file, or one cut short) is no first start: what it holds is
// shown as it is, and each missing key shows its default without a box.
void TestSettingsPage::storeLackingNumbersTakesTheDefaults()
{
    QTemporaryDir logs;
    QVERIFY(logs.isValid());
    store().setValue("LogsPath", logs.path());
    store().setValue("Theme", "Neon");
    store().sync();
    start();
    QCOMPARE(settingsBoxes(), QStringList());
    const Settings defaults = Settings::defaults();
    QCOMPARE(ui()->txtMaxCrawlDepth->text(), QString::number(defaults.maxCrawlDepth()));
    QCOMPARE(ui()->txtRequestInterval->text(), QString::number(defaults.requestsInterval()));
    QCOMPARE(m_window->settings().headers(), defaults.headers());
    QCOMPARE(m_window->settings().logsPath(), logs.path());
    QVERIFY(m_window->settings().theme().isEmpty()); // a name outside the list is none
    QVERIFY(QFileInfo(m_window->settings().imagesPath()).isDir());
    // Reading never writes: the store still lacks what it lacked.
    QVERIFY(!store().contains("MaxCrawlDepth"));
}

void TestSettingsPage::okStopsAtTheRejectedField()
{
    start();
    ui()->stackedWidget->setCurrentIndex(2);
    m_window->settingsAction();
    QCOMPARE(ui()->stackedWidget->currentIndex(), 5);

    ui()->listTheme->setCurrentIndex(3);
    ui()->chkCloseMinimized->setChecked(false);
    ui()->txtMaxRetryCount->setText("4");
    ui()->txtMaxCrawlDepth->setText("2");
    ui()->txtRequestInterval->setText("90");
    ui()->txtImagesPath->setText("/tmp/elsewhere/");
    boxes()->clear();

    QTest::mouseClick(ui()->btnSettingsOK, Qt::LeftButton);
    QCOMPARE(settingsBoxes(), QStringList{"Max Crawl Depth (pages) must be at least 3."});
    QCOMPARE(ui()->stackedWidget->currentIndex(), 5);
    QCOMPARE(ui()->txtMaxCrawlDepth->text(), QString("10"));
    QTRY_VERIFY(ui()->txtMaxCrawlDepth->hasFocus());
    QCOMPARE(m_window->settings().theme(), QString("Dark"));
    QCOMPARE(store().value("Theme").toString(), QString("Dark"));
    QCOMPARE(store().value("CloseMinimized").toBool(), false);
    QCOMPARE(store().value("MaxRetryCounts").toInt(), 4);
    QCOMPARE(store().value("MaxCrawlDepth").toInt(), 10);
    QCOMPARE(store().value("RequestsInterval").toInt(), 20);
    QCOMPARE(m_window->settings().requestsInterval(), 20);
    QVERIFY(store().value("ImagesPath").toString() != "/tmp/elsewhere");

    // Corrected, OK goes through and returns to the page that was showing.
    ui()->txtMaxCrawlDepth->setText("5");
    QTest::mouseClick(ui()->btnSettingsOK, Qt::LeftButton);
    QCOMPARE(ui()->stackedWidget->currentIndex(), 2);
    QCOMPARE(store().value("MaxCrawlDepth").toInt(), 5);
    QCOMPARE(store().value("RequestsInterval").toInt(), 90);
    QCOMPARE(store().value("ImagesPath").toString(), QString("/tmp/elsewhere"));
}

void TestSettingsPage::emptiedNumberFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("shown");
    QTest::newRow("retry count accepted as 0") << "txtMaxRetryCount"
                                               << ""
                                               << "0";
    QTest::newRow("crawl depth rejected") << "txtMaxCrawlDepth"
                                          << "Max Crawl Depth (pages) must be at least 3."
                                          << "10";
    QTest::newRow("interval rejected") << "txtRequestInterval"
                                       << "Requests Interval (seconds) must be at least 20."
                                       << "20";
}

void TestSettingsPage::emptiedNumberFields()
{
    QFETCH(QString, field);
    QFETCH(QString, warning);
    QFETCH(QString, shown);

    start();
    // The data rows name the field by its object name. A renamed widget gives null here and stops
    // the test.
    auto* edit = m_window->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    edit->clear();
    boxes()->clear();
    QTest::mouseClick(ui()->btnSettingsApply, Qt::LeftButton);
    QCOMPARE(settingsBoxes(), warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(edit->text(), shown);
}

void TestSettingsPage::headersAndAgentsThroughThePage()
{
    start();
    ui()->txtHeaders->setPlainText("{\"Accept\": \"*/*\"");
    ui()->txtUserAgent->setPlainText("UA one\n\n\nUA two\n");
    QTest::mouseClick(ui()->btnSettingsApply, Qt::LeftButton);
    QCOMPARE(settingsBoxes(), QStringList{"Parse headers failed!"});
    QCOMPARE(ui()->txtHeaders->toPlainText(), m_window->settings().headersText());
    QCOMPARE(m_window->settings().userAgentList(), Settings::defaultUserAgents()); // the pass ended before them

    ui()->txtHeaders->setPlainText("[]");
    ui()->txtUserAgent->setPlainText("UA/1.0 (one)\n\n\nUA/2.0 (two)\n");
    boxes()->clear();
    QTest::mouseClick(ui()->btnSettingsApply, Qt::LeftButton);
    QCOMPARE(settingsBoxes(), QStringList());
    QVERIFY(m_window->settings().headers().isEmpty());
    QCOMPARE(m_window->settings().userAgentList(), QStringList({"UA/1.0 (one)", "UA/2.0 (two)"}));
    QCOMPARE(ui()->txtUserAgent->toPlainText(), QString("UA/1.0 (one)\nUA/2.0 (two)"));
    QCOMPARE(store().value("UserAgentList").toString(), QString("UA/1.0 (one)\nUA/2.0 (two)"));

    // An agent no browser could send is refused with a message, and the list in force stays.
    ui()->txtUserAgent->setPlainText("Mozilla/5.0 (Windows NT 6.2; Trident/6.0\nUA/3.0");
    boxes()->clear();
    QTest::mouseClick(ui()->btnSettingsApply, Qt::LeftButton);
    QCOMPARE(settingsBoxes(), QStringList{"User agent not well formed: Mozilla/5.0 (Windows NT 6.2; Trident/6.0 (a "
                                          "browser writes it as Name/version tokens and comments in parentheses)"});
    QCOMPARE(m_window->settings().userAgentList(), QStringList({"UA/1.0 (one)", "UA/2.0 (two)"}));
    QCOMPARE(ui()->txtUserAgent->toPlainText(), QString("UA/1.0 (one)\nUA/2.0 (two)"));
}

// The cool-down after a wall: shown in minutes, checked, stored and handed to the engine in seconds.
void TestSettingsPage::wallCoolDownThroughThePage()
{
    start();
    m_window->settingsAction();
    ui()->txtWallCoolDown->setText("25");
    QTest::mouseClick(ui()->btnSettingsApply, Qt::LeftButton);
    QCOMPARE(settingsBoxes(), QStringList());
    QCOMPARE(store().value("WallCoolDown").toInt(), 25);
    QCOMPARE(m_window->settings().wallCoolDown(), 25);
    QCOMPARE(m_window->engine()->wallCoolDownSeconds(), 25 * 60);

    // The field takes digits only; what gets through out of range is refused and shown again.
    QTest::keyClicks(ui()->txtWallCoolDown, "-");
    QCOMPARE(ui()->txtWallCoolDown->text(), QString("25"));
    const QList<QPair<QString, QString>> refused{{"0", "Wall Cool-down (minutes) must be at least 1."},
                                                 {"", "Wall Cool-down (minutes) must be at least 1."},
                                                 {"121", "Wall Cool-down (minutes) must be at most 120."},
                                                 {"99999999999", "Wall Cool-down (minutes) must be at most 120."}};
    for (const auto& [text, warning] : refused) {
        ui()->txtWallCoolDown->setText(text);
        boxes()->clear();
        QTest::mouseClick(ui()->btnSettingsOK, Qt::LeftButton);
        QCOMPARE(settingsBoxes(), QStringList{warning});
        QCOMPARE(ui()->stackedWidget->currentIndex(), 5);
        QCOMPARE(ui()->txtWallCoolDown->text(), QString("25"));
        QTRY_VERIFY(ui()->txtWallCoolDown->hasFocus());
        QCOMPARE(store().value("WallCoolDown").toInt(), 25);
        QCOMPARE(m_window->engine()->wallCoolDownSeconds(), 25 * 60);
    }

    QTest::mouseClick(ui()->btnSettingsDefault, Qt::LeftButton);
    QCOMPARE(ui()->txtWallCoolDown->text(), QString("10"));
    QCOMPARE(store().value("WallCoolDown").toInt(), 10);
    QCOMPARE(m_window->engine()->wallCoolDownSeconds(), 600);
}

// The Network group's proxy, applied with the page, is the engine's from the next request on; its
// password goes to the database and on to the engine, never into the settings file.
void TestSettingsPage::proxyThroughThePageReachesTheEngine()
{
    start();
    m_window->settingsAction();
    QWidget* panel = ui()->scrollAreaWidgetContents->findChild<QWidget*>("grpSettingNetwork");
    QVERIFY(panel);
    const auto proxyOfTheEngine = [this] {
        QObject owner;
        return m_window->engine()->createSessionManager(&owner)->proxy();
    };
    QCOMPARE(proxyOfTheEngine().type(), QNetworkProxy::NoProxy);

    panel->findChild<QComboBox*>("listProxyType")->setCurrentIndex(2);
    panel->findChild<QLineEdit*>("txtProxyHost")->setText("127.0.0.1");
    panel->findChild<QLineEdit*>("txtProxyPort")->setText("1080");
    panel->findChild<QLineEdit*>("txtProxyUser")->setText("crawler");
    panel->findChild<QLineEdit*>("txtProxyPassword")->setText("pw-5521");
    QTest::mouseClick(ui()->btnSettingsApply, Qt::LeftButton);
    QCOMPARE(settingsBoxes(), QStringList());
    const QNetworkProxy proxy = proxyOfTheEngine();
    QCOMPARE(proxy.type(), QNetworkProxy::Socks5Proxy);
    QCOMPARE(proxy.hostName(), QString("127.0.0.1"));
    QCOMPARE(proxy.port(), quint16(1080));
    QCOMPARE(proxy.user(), QString("crawler"));
    QCOMPARE(proxy.password(), QString("pw-5521"));
    QCOMPARE(store().value("ProxyType").toString(), QString("SOCKS5"));
    QVERIFY(!store().allKeys().join(' ').contains("Password"));

    // Named none again, the requests go straight.
    panel->findChild<QComboBox*>("listProxyType")->setCurrentIndex(0);
    QTest::mouseClick(ui()->btnSettingsApply, Qt::LeftButton);
    QCOMPARE(proxyOfTheEngine().type(), QNetworkProxy::NoProxy);
}

void TestSettingsPage::proxyWithoutAnAddressIsRefused_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("box");
    QTest::newRow("no host") << ""
                             << "8080"
                             << "Proxy Host must not be empty.";
    QTest::newRow("port 0") << "127.0.0.1"
                            << "0"
                            << "Proxy Port must be at least 1.";
}

// An HTTP proxy without its host or port is refused with a message; the requests keep going as
// before rather than straight past a proxy the user meant to use.
void TestSettingsPage::proxyWithoutAnAddressIsRefused()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, box);
    start();
    m_window->settingsAction();
    QWidget* panel = ui()->scrollAreaWidgetContents->findChild<QWidget*>("grpSettingNetwork");
    QVERIFY(panel);
    panel->findChild<QComboBox*>("listProxyType")->setCurrentIndex(1); // HTTP
    panel->findChild<QLineEdit*>("txtProxyHost")->setText(host);
    panel->findChild<QLineEdit*>("txtProxyPort")->setText(port);
    QTest::mouseClick(ui()->btnSettingsApply, Qt::LeftButton);
    QCOMPARE(settingsBoxes(), QStringList{box});
    QCOMPARE(m_window->settings().proxyType(), QStringLiteral("None"));
    QCOMPARE(store().value("ProxyType").toString(), QStringLiteral("None"));
    QObject owner;
    QCOMPARE(m_window->engine()->createSessionManager(&owner)->proxy().type(), QNetworkProxy::NoProxy);
}

void TestSettingsPage::storedWallCoolDownReachesTheEngine()
{
    start();
    // The first start has filled the store with defaults, so only this value differs at the second
    // one and no warning is due. 45 minutes must reach the engine as 2700 seconds.
    store().setValue("WallCoolDown", 45);
    store().sync();
    start();
    QCOMPARE(settingsBoxes(), QStringList());
    QCOMPARE(ui()->txtWallCoolDown->text(), QString("45"));
    QCOMPARE(m_window->engine()->wallCoolDownSeconds(), 45 * 60);
}

void TestSettingsPage::cancelRestoresTheFieldsAndThePage()
{
    start();
    ui()->stackedWidget->setCurrentIndex(4);
    m_window->settingsAction();
    ui()->listSites->setCurrentIndex(0);
    ui()->listDefaultWebsite->setCurrentIndex(1);
    ui()->txtRequestInterval->setText("99");
    ui()->txtLogsPath->setText("/nowhere");
    ui()->chkStartupAutorun->setChecked(true); // off by default in a copy run from the build folder

    QTest::mouseClick(ui()->btnSettingsCancel, Qt::LeftButton);
    QCOMPARE(ui()->stackedWidget->currentIndex(), 4);
    QCOMPARE(ui()->listDefaultWebsite->currentText(), QString("United States"));
    QCOMPARE(ui()->listSites->currentIndex(), ui()->listDefaultWebsite->currentIndex());
    QCOMPARE(ui()->txtRequestInterval->text(), QString("20"));
    QCOMPARE(ui()->txtLogsPath->text(), m_window->settings().logsPath());
    QVERIFY(!ui()->chkStartupAutorun->isChecked());
    QCOMPARE(store().value("RequestsInterval").toInt(), 20);
}

void TestSettingsPage::restoreDefaultButton()
{
    start();
    ui()->txtMaxRetryCount->setText("3");
    ui()->listTheme->setCurrentIndex(2);
    // Puts values other than the defaults into the store first; otherwise the restore below would
    // have nothing to change.
    QTest::mouseClick(ui()->btnSettingsApply, Qt::LeftButton);
    QCOMPARE(store().value("MaxRetryCounts").toInt(), 3);
    QCOMPARE(store().value("Theme").toString(), QString("Brown"));

    QTest::mouseClick(ui()->btnSettingsDefault, Qt::LeftButton);
    QCOMPARE(store().value("MaxRetryCounts").toInt(), 10);
    QCOMPARE(store().value("Theme").toString(), QString("Light"));
    QCOMPARE(ui()->txtMaxRetryCount->text(), QString("10"));
    QCOMPARE(ui()->listTheme->currentIndex(), 0);
    QCOMPARE(m_window->settings().theme(), QString("Light"));
}

void TestSettingsPage::languageChangeIsStoredAndAnnounced()
{
    start();
    ui()->listLanguage->setCurrentIndex(1);
    ui()->txtMaxRetryCount->setText("7");
    QTest::mouseClick(ui()->btnSettingsApply, Qt::LeftButton);
    // The translation, when its file sits beside the program, is installed before the box shows.
    const QString text = QCoreApplication::translate("Widget", "Change language completed, take effect next time!");
    int shown = 0;
    // Counted by hand because settingsBoxes() looks for English words, which a translated text
    // would not contain. The whole && expression is the condition of ?:, so a box counts only if
    // both text and icon match.
    for (const RecordingNotifier::Box& box : boxes()->boxes())
        shown += box.text == text && box.icon == Notifier::Icon::Information ? 1 : 0;
    QCOMPARE(shown, 1);
    // The store keeps the English name of the language, while the list shows the name in the
    // language itself.
    QCOMPARE(store().value("Language").toString(), QString("Chinese Simplified"));
    // The rest of the pass is still applied before the program ends.
    QCOMPARE(store().value("MaxRetryCounts").toInt(), 7);
    QCOMPARE(ui()->listLanguage->currentText(), QString("简体中文"));
}

// Creates the QApplication that the window needs. The moc output is included below because a
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSettingsPage)
#include "TestSettingsPage.moc"

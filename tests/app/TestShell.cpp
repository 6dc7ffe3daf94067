/*
 * Drives the real main window through its form, actions and menus, then compares what it shows:
 * pages, status bar columns, tray behaviour, dialogs and themes. The window is prepared once for
 * the program, then opened by init() before a test and closed by cleanup() after it; a test with a
 * _data function goes through that cycle once per row. Tray tests swap in functions that claim a
 * tray is there or not, and queue tests emit the engine's signals by hand, so neither a desktop
 * nor a download is needed. Page numbers used across the tests are the indexes that
 * formHasItsPagesInOrder() pins down.
 */
#include "app/About.h"
#include "app/HelpDialog.h"
#include "app/Themes.h"
#include "app/UrlOpener.h"
#include "app/WatchPanel.h"
#include "app/Widget.h"
#include "engine/Engine.h"
#include "tests/app/ShownWindow.h"
#include "tests/support/RecordingNotifier.h"

#include "ui_About.h"
#include "ui_Widget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QtTest>

namespace {
// A plain function, as setSystemTrayAvailable() is handed a function to ask rather than a fixed
// answer. trayAbsent() is its counterpart.
bool trayPresent()
{
    return true;
}
bool trayAbsent()
{
    return false;
}
// QIcon has no equality operator, and two icons loaded from one file are still separate objects.
// Rendering both at the same 16 by 16 size gives images that QImage compares by content.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

// Where a test pretends a tray exists, the window shows its icon on the offscreen platform, and
// Qt's own tray code then says it cannot watch for a tray window there. That line is Qt's answer
// to the pretence, not the program's, so it is kept out of these tests' output only.
QtMessageHandler g_previousHandler = nullptr;
// Only messages naming systemTrayWindowChanged are swallowed; the rest go on to the handler that
// was in place before, so the test program's usual reporting of warnings is kept.
void dropFakeTrayNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("systemTrayWindowChanged")))
        return;
    // qInstallMessageHandler() returns the earlier handler only after this one is active, so a
    // message arriving in between finds the pointer still null.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}
} // namespace

// The real window, driven through its object names.
class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formHasItsPagesInOrder();
    void closeToTray_data();
    void closeToTray();
    void trayActivationRestores_data();
    void trayActivationRestores();
    void navigationClearsColumnFive_data();
    void navigationClearsColumnFive();
    void statusBarFollowsTheQueue_data();
    void statusBarFollowsTheQueue();
    void settingsActionRemembersPage();
    void menusAndTray();
    void watchesEntryOpensThePage_data();
    void watchesEntryOpensThePage();
    void trayIconFollowsTheTray_data();
    void trayIconFollowsTheTray();
    void helpOpensDocumentation();
    void aboutDialogIsKept();
    void aboutDialogKeepsItsTextsOnLanguageChange();
    void themeSwitch();
    void unknownThemeChangesNothing();

private:
    // One object for the whole run: prepared once, then opened and closed around each test. The
    // tests reach the window through it and read the addresses it recorded as opened.
    ShownWindow m_shown;
};

void TestShell::initTestCase()
{
    // Installed before any window is opened, since the tray message can appear as soon as a tray
    // icon is shown.
    g_previousHandler = qInstallMessageHandler(dropFakeTrayNotice);
    m_shown.prepare();
}

void TestShell::init()
{
    // A failure here fails the test and skips its body, so the tests use m_shown.window without
    // checking it first.
    QVERIFY(m_shown.open());
}

void TestShell::cleanup()
{
    m_shown.close();
}

// The page order is a contract: other tests, and the window's own remembered page, refer to pages
// by index. With this list 3 is pageImages, 5 is pageSettings and 6 is pageWatches, so a page
// inserted in the middle shifts the numbers after it.
void TestShell::formHasItsPagesInOrder()
{
    Ui::Widget* ui = m_shown.window->form();
    const QStringList pages = {"pageTasks", "pageRequests", "pageData",   "pageImages",
                               "pageLogs",  "pageSettings", "pageWatches"};
    // Comes before the loop because QCOMPARE leaves the function on a mismatch; widget(i) returns
    // null past the last page and would then be dereferenced.
    QCOMPARE(ui->stackedWidget->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(ui->stackedWidget->widget(i)->objectName(), pages.at(i));
    QCOMPARE(ui->listSites->count(), 20);
    QCOMPARE(ui->listEntries->count(), 7);
    QCOMPARE(ui->btnData->text(), QStringLiteral(" Data"));
    // The icons come from the program's own resources, which must be linked in and registered.
    QVERIFY(!ui->btnDownload->icon().pixmap(16, 16).isNull());
    QVERIFY(!ui->btnTasks->icon().pixmap(16, 16).isNull());
    QCOMPARE(m_shown.window->minimumSize(), QSize(1088, 612));
    QCOMPARE(m_shown.window->windowTitle(), QStringLiteral("VORLENT"));
}

// The full truth table of two conditions: the window survives a close only when a tray exists and
// hiding was chosen. Without a tray a hidden window could not be brought back from there, so that
// row expects a real close.
void TestShell::closeToTray_data()
{
    QTest::addColumn<bool>("trayExists");
    QTest::addColumn<bool>("minimizeOnTray");
    QTest::addColumn<bool>("keepsRunning");
    QTest::newRow("tray, hide chosen") << true << true << true;
    QTest::newRow("tray, hide not chosen") << true << false << false;
    QTest::newRow("no tray, hide chosen") << false << true << false;
    QTest::newRow("no tray, hide not chosen") << false << false << false;
}

// Checks the close event's verdict and, where the program stays alive, the way back. For "tray,
// hide chosen" the event must come back ignored, the window hidden, and Restore must show it on
// page 3 again.
void TestShell::closeToTray()
{
    QFETCH(bool, trayExists);
    QFETCH(bool, minimizeOnTray);
    QFETCH(bool, keepsRunning);

    m_shown.window->setSystemTrayAvailable(trayExists ? &trayPresent : &trayAbsent);
    m_shown.window->form()->chkCloseMinimized->setChecked(minimizeOnTray);
    m_shown.window->form()->stackedWidget->setCurrentIndex(3);

    QCloseEvent event;
    // A close event starts out accepted, so a refusal can only come from the window. Sent
    // directly, without QWidget::close(), it also hides nothing by itself; the hidden state
    // checked below is therefore the window's own doing.
    QApplication::sendEvent(m_shown.window.data(), &event);
    QCOMPARE(event.isAccepted(), !keepsRunning);
    if (keepsRunning) {
        QVERIFY(!m_shown.window->isVisible());
        m_shown.window->restoreAct()->trigger();
        QVERIFY(m_shown.window->isVisible());
        QCOMPARE(m_shown.window->form()->stackedWidget->currentIndex(), 3);
    }
}

// Click and double click restore the window. The context reason belongs to opening the tray menu,
// which must not make the window pop up behind it, and a middle click is ignored.
void TestShell::trayActivationRestores_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("shown");
    QTest::newRow("click") << int(QSystemTrayIcon::Trigger) << true;
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << true;
    QTest::newRow("context menu") << int(QSystemTrayIcon::Context) << false;
    QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << false;
}

void TestShell::trayActivationRestores()
{
    QFETCH(int, reason);
    QFETCH(bool, shown);
    // Starts hidden, so a visible window afterwards can only be the effect of the activation.
    m_shown.window->hide();
    m_shown.window->systemTrayActivated(reason);
    QCOMPARE(m_shown.window->isVisible(), shown);
}

// Page 5, the settings page, has no row because the test starts from it.
void TestShell::navigationClearsColumnFive_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::newRow("tasks") << "btnTasks" << 0;
    QTest::newRow("requests") << "btnRequests" << 1;
    QTest::newRow("data") << "btnData" << 2;
    QTest::newRow("images") << "btnImages" << 3;
    QTest::newRow("logs") << "btnLogs" << 4;
    QTest::newRow("watches") << "btnWatches" << 6;
}

// Moving to another page must drop the text about the current request, which would otherwise stay
// in the status bar of a page it does not belong to. Page and text are both set beforehand to
// values the click has to change, so a button that does nothing fails the test.
void TestShell::navigationClearsColumnFive()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    Ui::Widget* ui = m_shown.window->form();
    ui->stackedWidget->setCurrentIndex(5);
    ui->lblStatusBarColFifth->setText(QStringLiteral("Current Request: 42"));
    auto* navigation = m_shown.window->findChild<QPushButton*>(button);
    QVERIFY(navigation);
    QTest::mouseClick(navigation, Qt::LeftButton);
    QCOMPARE(ui->stackedWidget->currentIndex(), page);
    QVERIFY(ui->lblStatusBarColFifth->text().isEmpty());
    QVERIFY(navigation->isChecked());
}

// The engine says what happens to the queue; the window chooses the column and the words.
void TestShell::statusBarFollowsTheQueue_data()
{
    QTest::addColumn<bool>("requestsPage");
    QTest::newRow("requests page showing") << true;
    QTest::newRow("tasks page showing") << false;
}

// Plays one run of the queue through the engine's signals: waiting, started, downloaded, emptied,
// blocked, resumed. The labels are read right after each emit with no event loop in between, so
// the window has to react inside the emit; a queued connection would fail here.
void TestShell::statusBarFollowsTheQueue()
{
    QFETCH(bool, requestsPage);
    Ui::Widget* ui = m_shown.window->form();
    Engine* engine = m_shown.window->engine();
    QVERIFY(engine);
    ui->stackedWidget->setCurrentWidget(requestsPage ? ui->pageRequests : ui->pageTasks);
    // Emptied after the page is set: on the tasks page the fifth column is expected to stay empty,
    // and a text left over from the switch would spoil that comparison.
    ui->lblStatusBarColFifth->clear();
    ui->lblStatusBarColSixth->clear();

    emit engine->queueChanged(3, 7);
    QCOMPARE(ui->lblStatusBarColFourth->text(), QStringLiteral("Pending Requests: 3"));
    QCOMPARE(ui->lblStatusBarColSixth->text(), QStringLiteral("Downloaded Requests: 7"));
    // The two arguments differ on purpose: the column must show 12, the second one. On the tasks
    // page the same signal leaves the column empty.
    emit engine->requestStarted(11, 12);
    QCOMPARE(ui->lblStatusBarColFifth->text(), requestsPage ? QStringLiteral("Current Request: 12") : QString());
    // Here the request comes first and the new total second, so 8 goes to the sixth column while
    // the fifth is cleared.
    emit engine->requestDownloaded(12, 8);
    QVERIFY(ui->lblStatusBarColFifth->text().isEmpty());
    QCOMPARE(ui->lblStatusBarColSixth->text(), QStringLiteral("Downloaded Requests: 8"));
    // An empty queue says so, and leaves the downloaded count as it was.
    emit engine->queueChanged(0, 8);
    QCOMPARE(ui->lblStatusBarColFourth->text(), QStringLiteral("Pending Requests: 0"));
    QCOMPARE(ui->lblStatusBarColSixth->text(), QStringLiteral("Downloaded Requests: 8"));

    const QDateTime resumesAt(QDate(2026, 3, 4), QTime(13, 45));
    // Unlike the current request, this notice is expected on both pages. Only the time of the
    // given moment is shown, 13:45, without its date.
    emit engine->wallMet(resumesAt);
    QCOMPARE(ui->lblStatusBarColFifth->text(), QStringLiteral("Blocked by the storefront: resuming at 13:45"));
    // The value false means the queue is no longer paused, which takes the notice away again.
    emit engine->queuePausedChanged(false);
    QVERIFY(ui->lblStatusBarColFifth->text().isEmpty());
}

// Opening the settings stores the page to go back to, here 2, and shows a hidden window as well.
void TestShell::settingsActionRemembersPage()
{
    Ui::Widget* ui = m_shown.window->form();
    ui->stackedWidget->setCurrentIndex(2);
    m_shown.window->hide();
    m_shown.window->settingsAct()->trigger();
    QVERIFY(m_shown.window->isVisible());
    QCOMPARE(ui->stackedWidget->currentIndex(), 5);
    QCOMPARE(m_shown.window->settingsReturnPage(), 2);
    // Called again while page 5 is already showing. Storing the current page blindly would now
    // record 5, and leaving the settings would lead back to the settings.
    m_shown.window->settingsAction();
    QCOMPARE(m_shown.window->settingsReturnPage(), 2);
}

void TestShell::menusAndTray()
{
    // Collects the entries in menu order. A separator is an action with an empty text, so adding
    // one to either menu changes these lists, as does the leading space some entries carry.
    const auto texts = [](const QMenu* menu) {
        QStringList list;
        for (const QAction* action : menu->actions())
            list << action->text();
        return list;
    };
    // The icon is shown only while a tray is reported, so this has to come before the visibility
    // check at the end.
    m_shown.window->setSystemTrayAvailable(&trayPresent);
    QCOMPARE(m_shown.window->form()->btnOptionsMenu->menu(), m_shown.window->optionsMenu());
    QCOMPARE(texts(m_shown.window->optionsMenu()),
             QStringList({" Import list…", " Settings", "Sign in to storefront…", "Sign out of storefront",
                          "Forget all sessions", " Watches", " About", " Help", " Quit"}));
    QCOMPARE(texts(m_shown.window->trayMenu()),
             QStringList({" Restore Window", " Settings", " Watches", " About", " Help", " Quit"}));
    QCOMPARE(m_shown.window->trayIcon()->toolTip(), QStringLiteral("VORLENT 1.0.0.0"));
    QCOMPARE(m_shown.window->trayIcon()->contextMenu(), m_shown.window->trayMenu());
    QVERIFY(m_shown.window->trayIcon()->isVisible());
}

void TestShell::watchesEntryOpensThePage_data()
{
    QTest::addColumn<bool>("fromTray");
    QTest::newRow("options menu") << false;
    QTest::newRow("tray menu") << true;
}

// The menus' "Watches" shows the Watches page of the window (brought back from the tray), whose
// content is the watch panel with its list, form, alerts and webhook.
void TestShell::watchesEntryOpensThePage()
{
    QFETCH(bool, fromTray);
    Ui::Widget* ui = m_shown.window->form();
    ui->stackedWidget->setCurrentIndex(5);
    if (fromTray)
        m_shown.window->hide();
    QMenu* menu = fromTray ? m_shown.window->trayMenu() : m_shown.window->optionsMenu();
    QAction* entry = nullptr;
    // Looked up by object name, which stays the same when the visible text is translated; both
    // menus must therefore carry an action of that name.
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("actWatches"))
            entry = action;
    QVERIFY(entry);
    entry->trigger();
    QVERIFY(m_shown.window->isVisible());
    QCOMPARE(ui->stackedWidget->currentWidget(), ui->pageWatches);
    QVERIFY(ui->btnWatches->isChecked());
    auto* panel = ui->pageWatches->findChild<WatchPanel*>();
    QVERIFY(panel);
    QCOMPARE(watchwindow::panel(*m_shown.window), panel);
    for (const char* name : {"tableWatches", "tableAlerts", "btnWatchAdd", "btnWatchRemove", "btnWatchRanks",
                             "txtWebhookUrl", "txtWebhookSecret", "btnWebhookSave"})
        QVERIFY2(panel->findChild<QWidget*>(QLatin1String(name)), name);
    // No window of its own any more.
    QVERIFY(!panel->isWindow());
}

// Value 0 leaves the window with its own check, 1 reports a tray, and 2 reports one and then takes
// it away.
void TestShell::trayIconFollowsTheTray_data()
{
    QTest::addColumn<int>("tray");
    QTest::addColumn<bool>("shown");
    // The offscreen platform of the tests is headless: no tray can appear there.
    QTest::newRow("headless platform") << 0 << false;
    QTest::newRow("tray present") << 1 << true;
    QTest::newRow("tray gone") << 2 << false;
}

void TestShell::trayIconFollowsTheTray()
{
    QFETCH(int, tray);
    QFETCH(bool, shown);
    QVERIFY(m_shown.window->trayIcon());
    if (tray == 1)
        m_shown.window->setSystemTrayAvailable(&trayPresent);
    if (tray == 2) {
        m_shown.window->setSystemTrayAvailable(&trayPresent);
        // Makes sure the icon was really up before the tray goes; otherwise the last check would
        // pass on an icon that had never been shown.
        QVERIFY(m_shown.window->trayIcon()->isVisible());
        m_shown.window->setSystemTrayAvailable(&trayAbsent);
    }
    QCOMPARE(m_shown.window->trayIcon()->isVisible(), shown);
    // The menu and tool tip are there either way, for a tray that comes.
    QCOMPARE(m_shown.window->trayIcon()->contextMenu(), m_shown.window->trayMenu());
}

void TestShell::helpOpensDocumentation()
{
    m_shown.window->hide();
    m_shown.window->helpAct()->trigger();
    // Help shows the manual offline; the documentation address is a link inside it.
    QVERIFY(m_shown.opened.isEmpty());
    auto* help = m_shown.window->findChild<HelpDialog*>();
    QVERIFY(help && help->isVisible());
    // Stands in for a click on the link. The address must land in the recorded list, so no browser
    // is started by the test.
    emit help->browser()->anchorClicked(QUrl(m_shown.window->documentationAddress()));
    QCOMPARE(m_shown.opened, QList<QUrl>{QUrl(QStringLiteral("https://vorlent.app/docs"))});
    QVERIFY(m_shown.window->isVisible());
}

// The dialog is created once and reused: the same pointer must come back after it was closed and
// opened again, so closing may hide it but not delete it.
void TestShell::aboutDialogIsKept()
{
    About* first = m_shown.window->aboutDialog();
    QVERIFY(first);
    // The trigger has to return while the dialog is still up. The dialog is modal, yet opening it
    // through a blocking exec() would hold the test here.
    m_shown.window->aboutAct()->trigger();
    QVERIFY(first->isVisible());
    QVERIFY(first->isModal());
    QCOMPARE(first->windowTitle(), QStringLiteral("About - VORLENT"));
    QCOMPARE(first->form()->lblVersion->text(), QStringLiteral("Version: 1.0.0.0"));
    // The licence with a link to its text, and every library with the version that runs.
    const QString licence = first->form()->lblLicence->text();
    QVERIFY2(licence.contains(QStringLiteral("GPL-3.0-or-later")), qPrintable(licence));
    QVERIFY(licence.contains(QStringLiteral("href=\"https://www.gnu.org/licenses/gpl-3.0.html\"")));
    QVERIFY(first->form()->lblLicence->openExternalLinks());
    const QString libraries = first->form()->lblLibraries->text();
    QVERIFY2(libraries.contains(QStringLiteral("Qt %1").arg(qVersion())), qPrintable(libraries));
    for (const char* name : {"SQLCipher ", "SQLite ", "libxml2 ", "zlib ", "brotli ", "libzip ", "libgsf "}) {
        // Each name ends in a space, so adding its length lands on the first character of the
        // version: for "zlib " found at 40, position 45 must hold a digit.
        const int at = libraries.indexOf(QLatin1String(name));
        QVERIFY2(at >= 0, name);
        QVERIFY2(libraries.at(at + int(qstrlen(name))).isDigit(), qPrintable(libraries)); // a version follows
    }
    QTest::mouseClick(first->form()->btnAboutClose, Qt::LeftButton);
    QVERIFY(!first->isVisible());
    m_shown.window->aboutAction();
    QCOMPARE(m_shown.window->aboutDialog(), first);
    QVERIFY(first->isVisible());
    first->hide();
}

// The generated retranslateUi() writes the form's design texts back, so a dialog that calls it on
// this event must fill in the version and title again afterwards.
void TestShell::aboutDialogKeepsItsTextsOnLanguageChange()
{
    About* about = m_shown.window->aboutDialog();
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(about, &change);
    QCOMPARE(about->form()->lblProgramName->text(), QStringLiteral("VORLENT"));
    QCOMPARE(about->form()->lblVersion->text(), QStringLiteral("Version: 1.0.0.0"));
    QCOMPARE(about->form()->btnAboutClose->text(), QStringLiteral("Close"));
    QCOMPARE(about->windowTitle(), QStringLiteral("About - VORLENT"));
}

// Goes to Dark and then to Light, so the second half proves that a switch replaces both the sheet
// and the icons of the first. The position in styleSheets() matters: 0 belongs to Light and 3 to
// Dark.
void TestShell::themeSwitch()
{
    Ui::Widget* ui = m_shown.window->form();
    m_shown.window->applyTheme(QStringLiteral("Dark"));
    QCOMPARE(m_shown.window->currentTheme(), QStringLiteral("Dark"));
    QCOMPARE(m_shown.window->styleSheet(), m_shown.window->styleSheets().at(3));
    QCOMPARE(iconImage(ui->btnTasks->icon()), iconImage(QIcon(":/images/list_white.ico")));
    QCOMPARE(iconImage(ui->btnTaskStart->icon()), iconImage(QIcon(":/images/play_white.ico")));

    m_shown.window->applyTheme(QStringLiteral("Light"));
    QCOMPARE(m_shown.window->styleSheet(), m_shown.window->styleSheets().at(0));
    QCOMPARE(iconImage(ui->btnTasks->icon()), iconImage(QIcon(":/images/list_black.ico")));
    QCOMPARE(iconImage(ui->btnRequests->icon()), iconImage(QIcon(":/images/todo_list_black.ico")));
    QCOMPARE(iconImage(ui->btnDataExport->icon()), iconImage(QIcon(":/images/export_black.ico")));
}

// An unknown or empty name must leave both the theme's name and the sheet alone. Blue is applied
// first so that a fallback to some default theme would be noticed.
void TestShell::unknownThemeChangesNothing()
{
    m_shown.window->applyTheme(QStringLiteral("Blue"));
    const QString sheet = m_shown.window->styleSheet();
    m_shown.window->applyTheme(QStringLiteral("Purple"));
    m_shown.window->applyTheme(QString());
    QCOMPARE(m_shown.window->currentTheme(), QStringLiteral("Blue"));
    QCOMPARE(m_shown.window->styleSheet(), sheet);
}

// The test class is defined in this source file, so the moc output has to be included below it,
// where the class is already known.
QTEST_MAIN(TestShell)
#include "TestShell.moc"

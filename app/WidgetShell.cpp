#include "app/Widget.h"

#include "engine/Engine.h"
#include "engine/Notifier.h"

#include "ui_Widget.h"

#include "app/About.h"
#include "app/HelpDialog.h"
#include "app/Identity.h"
#include "app/Platform.h"
#include "app/Themes.h"
#include "app/ToolBarRows.h"
#include "app/UrlOpener.h"
#include "app/VisibleTexts.h"
#include "app/WidgetShortcuts.h"
#include "records/Clock.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSystemTrayIcon>

namespace {
enum PageIndex
{
    TasksPage = 0,
    RequestsPage = 1,
    DataPage = 2,
    ImagesPage = 3,
    LogsPage = 4,
    SettingsPage = 5
};
}

// ---- close, tray and menus ----

void Widget::closeEvent(QCloseEvent* event)
{
    // Hiding with no tray to come back from would leave an invisible program that also refuses a
    // second start, so the window hides only where a tray really exists.
    const bool trayExists = m_systemTrayAvailable ? m_systemTrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    if (trayExists && m_trayIcon && m_trayIcon->isVisible() && ui->chkCloseMinimized->isChecked()) {
        hide();
        event->ignore();
        return;
    }
    if (!mayQuitNow()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool Widget::mayQuitNow()
{
    // A crawl stopped by quitting is resumed at the next start, but a slip of the keys should not
    // end hours of work without a word.
    if (!m_engine || !m_engine->queueRunning())
        return true;
    return m_notifier->confirm(tr("A crawl is running. Quit anyway? It goes on at the next start."));
}

void Widget::settingsAction()
{
    // The action is in the tray menu too, so the window may be hidden or minimized when it is
    // chosen.
    restoreWindowAction();
    // Opening the settings page from itself keeps the page it came from.
    if (ui->stackedWidget->currentIndex() != SettingsPage)
        m_settingsReturnPage = ui->stackedWidget->currentIndex();
    ui->stackedWidget->setCurrentIndex(SettingsPage);
}

void Widget::aboutAction()
{
    restoreWindowAction();
    if (m_aboutDialog)
        m_aboutDialog->show();
}

void Widget::helpAction()
{
    restoreWindowAction();
    HelpDialog::showFor(this, m_documentationAddress);
}

void Widget::restoreWindowAction()
{
    // Qt counts a minimized window as visible, so this branch handles it. Just the minimized bit
    // is removed: a window that was maximized before comes back maximized. A hidden window needs
    // show() instead.
    if (isVisible()) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        raise();
        activateWindow();
    } else {
        show();
    }
}

void Widget::quitAction()
{
    if (mayQuitNow())
        QCoreApplication::quit();
}

void Widget::systemTrayActivated(int reason)
{
    // Other reasons, such as the right click that opens the context menu, must not bring the
    // window up.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        restoreWindowAction();
}

void Widget::setupTray()
{
    m_optionsMenu = new QMenu(this);
    m_trayMenu = new QMenu(this);
    m_trayIcon = new QSystemTrayIcon(this);

    const auto makeAction = [this](const char* text, const char* icon, void (Widget::*slot)()) {
        auto* action = new QAction(QIcon(QString::fromLatin1(icon)), tr(text), this);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_settingsAct = makeAction(QT_TR_NOOP(" Settings"), ":/images/settings_black.ico", &Widget::settingsAction);
    m_aboutAct = makeAction(QT_TR_NOOP(" About"), ":/images/info_black.ico", &Widget::aboutAction);
    m_helpAct = makeAction(QT_TR_NOOP(" Help"), ":/images/help_black.ico", &Widget::helpAction);
    m_restoreAct =
        makeAction(QT_TR_NOOP(" Restore Window"), ":/images/restore_window_black.ico", &Widget::restoreWindowAction);
    m_quitAct = makeAction(QT_TR_NOOP(" Quit"), ":/images/shutdown_black.ico", &Widget::quitAction);

    m_optionsMenu->addAction(m_settingsAct);
    m_optionsMenu->addAction(m_aboutAct);
    m_optionsMenu->addAction(m_helpAct);
    ui->btnOptionsMenu->setMenu(m_optionsMenu);

    m_trayMenu->addAction(m_restoreAct);
    m_trayMenu->addAction(m_settingsAct);
    m_trayMenu->addAction(m_aboutAct);
    m_trayMenu->addAction(m_helpAct);
    m_trayMenu->addAction(m_quitAct);

    m_trayIcon->setContextMenu(m_trayMenu);
    m_trayIcon->setIcon(QIcon(QString::fromLatin1(identity::kWindowIcon)));
    m_trayIcon->setToolTip(
        QStringLiteral("%1 %2").arg(QString::fromLatin1(identity::kDisplayName), identity::versionText()));
    showTrayIcon();
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { systemTrayActivated(int(reason)); });
}

void Widget::setSystemTrayAvailable(bool (*available)())
{
    m_systemTrayAvailable = available;
    showTrayIcon();
}

// On a desktop the icon is shown even while no tray is there yet (a panel started after the
// program still gets it). A headless platform never has one, and Qt's tray code would only
// complain there that it has nothing to watch for a tray window with.
void Widget::showTrayIcon()
{
    if (m_trayIcon)
        m_trayIcon->setVisible(m_systemTrayAvailable ? m_systemTrayAvailable() : !platform::headless());
}

void Widget::fitToolBars()
{
    for (QWidget* bar : {ui->taskToolBar, ui->requestToolBar, ui->dataToolBar, ui->imageToolBar, ui->logsToolBar}) {
        // Once installed, the sizes are measured again (another theme or language).
        if (auto* rows = bar->findChild<ToolBarRows*>(QString(), Qt::FindDirectChildrenOnly))
            rows->refit();
        else
            ToolBarRows::install(bar);
    }
}

// ---- navigation ----

void Widget::on_btnTasks_clicked()
{
    ui->stackedWidget->setCurrentIndex(TasksPage);
    ui->btnTasks->setChecked(true);
    // Clicking the button lists the tasks through its own handler, just as a user's click would.
    ui->btnTaskAll->click();
    ui->lblStatusBarColFifth->clear();
}

void Widget::on_btnRequests_clicked()
{
    ui->stackedWidget->setCurrentIndex(RequestsPage);
    ui->btnRequests->setChecked(true);
    ui->btnRequestAll->click();
    ui->lblStatusBarColFifth->clear();
}

void Widget::on_btnData_clicked()
{
    ui->stackedWidget->setCurrentIndex(DataPage);
    ui->btnData->setChecked(true);
    // Lists the category already selected, since changing the page does not activate the box.
    on_listDataCategories_activated(ui->listDataCategories->currentIndex());
    ui->lblStatusBarColFifth->clear();
}

void Widget::on_btnImages_clicked()
{
    ui->stackedWidget->setCurrentIndex(ImagesPage);
    ui->btnImages->setChecked(true);
    on_imagesAll();
    ui->lblStatusBarColFifth->clear();
}

void Widget::on_btnLogs_clicked()
{
    // Unlike the pages above, nothing is listed again here.
    ui->stackedWidget->setCurrentIndex(LogsPage);
    ui->btnLogs->setChecked(true);
    ui->lblStatusBarColFifth->clear();
}

// ---- themes and texts ----

void Widget::buildStyleSheets()
{
    // Needed before applyTheme(): with an empty list a known theme gets an empty style sheet.
    m_styleSheets = Themes::buildStyleSheets();
}

void Widget::applyTheme(const QString& name)
{
    if (name.isEmpty())
        return;
    const int index = Themes::names().indexOf(name);
    if (index < 0)
        return;
    m_currentTheme = name;
    setStyleSheet(index < m_styleSheets.size() ? m_styleSheets.at(index) : QString());
    Themes::applyIcons(this, Themes::usesWhiteIcons(name));
    // A theme's padding and font change what a text button needs.
    fitToolBars();
}

void Widget::retranslate()
{
    // Keeps what the pages wrote into the form since it was built.
    const QString placeholder = ui->txtInputString->placeholderText();
    const QString defaultPlaceholder = QCoreApplication::translate("Widget", "Input Keywords or Type a URL");
    ui->retranslateUi(this);
    if (placeholder != defaultPlaceholder && placeholder != QLatin1String("Input Keywords or Type a URL") &&
        !placeholder.isEmpty())
        ui->txtInputString->setPlaceholderText(placeholder);
    if (!m_currentTheme.isEmpty())
        Themes::applyIcons(this, Themes::usesWhiteIcons(m_currentTheme));
    fitToolBars();
    if (m_settingsAct) {
        m_settingsAct->setText(tr(" Settings"));
        m_aboutAct->setText(tr(" About"));
        m_helpAct->setText(tr(" Help"));
        m_restoreAct->setText(tr(" Restore Window"));
        m_quitAct->setText(tr(" Quit"));
    }
    if (m_importListAct)
        m_importListAct->setText(tr(" Import list…"));
    shortcuts::showInToolTips(*this);
    texts::translateLists(*this);
}

// ---- folders, addresses, start at log-on ----

void Widget::setStartAtLogon(const QString& folder, bool on)
{
    platform::setStartAtLogon(folder, on);
}

void Widget::writeStartupEntry()
{
    // applySettings() passes this folder on later, so it must be set by then. The check box must
    // already show the loaded settings, since its state is what gets written.
    programFolder = platform::programFolder();
    setStartAtLogon(programFolder, ui->chkStartupAutorun->isChecked());
}

void Widget::initAddresses()
{
    m_documentationAddress = QString::fromLatin1(identity::kWebSite).toLower() + QStringLiteral("/docs");
}

// ---- dialogs and field rules ----

void Widget::initAboutDialog()
{
    m_aboutDialog = new About(this);
}

void Widget::initValidators()
{
    const QDate today = Clock::today();
    ui->dateDataStart->setDate(today.addDays(-30));
    ui->dateDataEnd->setDate(today);
    ui->dateImageStart->setDate(today.addDays(-30));
    ui->dateImageEnd->setDate(today);
    ui->chkLogsCaseSensitive->setChecked(true);

    const QRegularExpression digits(QStringLiteral("[0-9]+$"));
    for (QLineEdit* field :
         {ui->txtTaskPage, ui->txtRequestPage, ui->txtDataPage, ui->txtImagePage, ui->txtDataTaskID, ui->txtImageTaskID,
          ui->txtMaxRetryCount, ui->txtMaxCrawlDepth, ui->txtRequestInterval, ui->txtWallCoolDown})
        field->setValidator(new QRegularExpressionValidator(digits, field));
}

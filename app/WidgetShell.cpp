#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/About.h"
#include "app/HelpDialog.h"
#include "app/Identity.h"
#include "app/Platform.h"
#include "app/Themes.h"
#include "app/UrlOpener.h"
#include "app/VisibleTexts.h"
#include "app/WidgetShortcuts.h"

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
enum PageIndex { TasksPage = 0, RequestsPage = 1, DataPage = 2, ImagesPage = 3, LogsPage = 4, SettingsPage = 5 };
}

// ---- close, tray and menus ----

void Widget::closeEvent(QCloseEvent* event)
{
    // Hiding with no tray to come back from would leave an invisible program that also refuses a
    // second start, so the window hides only where a tray really exists.
    const bool trayExists = systemTrayAvailable ? systemTrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    if (trayExists && trayIcon && trayIcon->isVisible() && ui->chkCloseMinimized->isChecked()) {
        hide();
        event->ignore();
        return;
    }
    event->accept();
}

void Widget::settingsAction()
{
    restoreWindowAction();
    // Opening the settings page from itself keeps the page it came from.
    if (ui->stackedWidget->currentIndex() != SettingsPage)
        settingsReturnPage = ui->stackedWidget->currentIndex();
    ui->stackedWidget->setCurrentIndex(SettingsPage);
}

void Widget::aboutAction()
{
    restoreWindowAction();
    if (aboutDialog)
        aboutDialog->show();
}

void Widget::helpAction()
{
    restoreWindowAction();
    HelpDialog::showFor(this, documentationAddress);
}

void Widget::restoreWindowAction()
{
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
    QCoreApplication::quit();
}

void Widget::systemTrayActivated(int reason)
{
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        restoreWindowAction();
}

void Widget::setupTray()
{
    optionsMenu = new QMenu(this);
    trayMenu = new QMenu(this);
    trayIcon = new QSystemTrayIcon(this);

    const auto makeAction = [this](const char* text, const char* icon, void (Widget::*slot)()) {
        auto* action = new QAction(QIcon(QString::fromLatin1(icon)), tr(text), this);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    settingsAct = makeAction(QT_TR_NOOP(" Settings"), ":/images/settings_black.ico", &Widget::settingsAction);
    aboutAct = makeAction(QT_TR_NOOP(" About"), ":/images/info_black.ico", &Widget::aboutAction);
    helpAct = makeAction(QT_TR_NOOP(" Help"), ":/images/help_black.ico", &Widget::helpAction);
    restoreAct =
        makeAction(QT_TR_NOOP(" Restore Window"), ":/images/restore_window_black.ico", &Widget::restoreWindowAction);
    quitAct = makeAction(QT_TR_NOOP(" Quit"), ":/images/shutdown_black.ico", &Widget::quitAction);

    optionsMenu->addAction(settingsAct);
    optionsMenu->addAction(aboutAct);
    optionsMenu->addAction(helpAct);
    ui->btnOptionsMenu->setMenu(optionsMenu);

    trayMenu->addAction(restoreAct);
    trayMenu->addAction(settingsAct);
    trayMenu->addAction(aboutAct);
    trayMenu->addAction(helpAct);
    trayMenu->addAction(quitAct);

    trayIcon->setContextMenu(trayMenu);
    trayIcon->setIcon(QIcon(QString::fromLatin1(identity::kWindowIcon)));
    trayIcon->setToolTip(QStringLiteral("%1 %2").arg(QString::fromLatin1(identity::kDisplayName), identity::versionText()));
    trayIcon->setVisible(true);
    connect(trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { systemTrayActivated(int(reason)); });
}

// ---- navigation ----

void Widget::on_btnTasks_clicked()
{
    ui->stackedWidget->setCurrentIndex(TasksPage);
    ui->btnTasks->setChecked(true);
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
    ui->stackedWidget->setCurrentIndex(LogsPage);
    ui->btnLogs->setChecked(true);
    ui->lblStatusBarColFifth->clear();
}

// ---- themes and texts ----

void Widget::buildStyleSheets()
{
    styleSheets = Themes::buildStyleSheets();
}

void Widget::applyTheme(const QString& name)
{
    if (name.isEmpty())
        return;
    const int index = Themes::names().indexOf(name);
    if (index < 0)
        return;
    currentTheme = name;
    setStyleSheet(index < styleSheets.size() ? styleSheets.at(index) : QString());
    Themes::applyIcons(this, Themes::usesWhiteIcons(name));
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
    if (!currentTheme.isEmpty())
        Themes::applyIcons(this, Themes::usesWhiteIcons(currentTheme));
    if (settingsAct) {
        settingsAct->setText(tr(" Settings"));
        aboutAct->setText(tr(" About"));
        helpAct->setText(tr(" Help"));
        restoreAct->setText(tr(" Restore Window"));
        quitAct->setText(tr(" Quit"));
    }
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
    programFolder = platform::programFolder();
    setStartAtLogon(programFolder, ui->chkStartupAutorun->isChecked());
}

void Widget::initAddresses()
{
    documentationAddress = QString::fromLatin1(identity::kWebSite).toLower() + QStringLiteral("/docs");
}

// ---- dialogs and field rules ----

void Widget::initAboutDialog()
{
    aboutDialog = new About(this);
}

void Widget::initValidators()
{
    const QDate today = QDate::currentDate();
    ui->dateDataStart->setDate(today.addDays(-30));
    ui->dateDataEnd->setDate(today);
    ui->dateImageStart->setDate(today.addDays(-30));
    ui->dateImageEnd->setDate(today);
    ui->chkLogsCaseSensitive->setChecked(true);

    const QRegularExpression digits(QStringLiteral("[0-9]+$"));
    for (QLineEdit* field : {ui->txtTaskPage, ui->txtRequestPage, ui->txtDataPage, ui->txtImagePage,
                             ui->txtDataTaskID, ui->txtImageTaskID, ui->txtMaxRetryCount, ui->txtMaxCrawlDepth,
                             ui->txtRequestInterval})
        field->setValidator(new QRegularExpressionValidator(digits, field));
}

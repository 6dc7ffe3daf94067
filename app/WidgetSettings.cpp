#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/Language.h"
#include "app/Platform.h"
#include "engine/Notifier.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>

namespace {
void selectIndex(QComboBox* box, int index)
{
    if (index >= 0 && index < box->count())
        box->setCurrentIndex(index);
}
} // namespace

void Widget::initSettingsLists()
{
    // The default website combo box shows the site table's names in the same order, so an index
    // means the same site in both; a name is valid only below the box's item count.
    ui->listDefaultWebsite->clear();
    ui->listDefaultWebsite->addItems(sites.countryNames());
    settings.setSiteNames(sites.countryNames().mid(0, ui->listDefaultWebsite->count()));
    settings.setDefaultFolders(platform::defaultImagesFolder(), platform::defaultLogsFolder());
    settings.setWarningSink([this](const QString& text) { notifier()->warning(text); });
}

void Widget::initSettings()
{
    settings.openStore();
    if (!settings.storedLogsPath().isEmpty()) {
        loadSettings();
        showSettings();
    } else {
        restoreDefaults();
    }
}

void Widget::createFolders()
{
    const QString folder = settings.imagesPath();
    if (!QDir().mkpath(folder))
        notifier()->warning(tr("Create directory %1 failed!").arg(folder));
    if (!QDir().mkpath(platform::cacheFolder()))
        notifier()->warning(tr("Create cache directory failed!"));
    if (!QDir().mkpath(platform::dataFolder()))
        notifier()->warning(tr("Create data directory failed!"));
}

void Widget::loadSettings()
{
    settings.load([this] {
        if (!settings.language().isEmpty())
            applyLanguage(settings.language());
    });
    applyTheme(settings.theme());
}

void Widget::applyLanguage(const QString& name)
{
    if (!settings.setLanguage(name))
        return;
    // The program's file and Qt's own, beside the program or in an installed copy's data folder.
    if (!language::install(name))
        return;
    retranslate();
}

void Widget::restoreDefaults()
{
    settings.restoreDefaults();
    settings.saveAll();
    showSettings();
    applyTheme(settings.theme());
}

void Widget::showSettings()
{
    const SettingsPageValues page = settings.pageValues();
    if (page.defaultWebsiteIndex >= 0 && page.defaultWebsiteIndex < ui->listDefaultWebsite->count()) {
        ui->listDefaultWebsite->setCurrentIndex(page.defaultWebsiteIndex);
        selectIndex(ui->listSites, page.defaultWebsiteIndex);
    }
    selectIndex(ui->listLanguage, page.languageIndex);
    selectIndex(ui->listTheme, page.themeIndex);
    ui->chkStartupAutorun->setChecked(page.startupAutorun);
    ui->chkUnfinishedAutorun->setChecked(page.unfinishedAutorun);
    ui->chkCloseMinimized->setChecked(page.closeMinimized);
    ui->txtMaxRetryCount->setText(page.maxRetryCount);
    ui->txtMaxCrawlDepth->setText(page.maxCrawlDepth);
    ui->txtRequestInterval->setText(page.requestsInterval);
    ui->txtHeaders->setPlainText(page.headers);
    ui->txtUserAgent->setPlainText(page.userAgents);
    ui->txtImagesPath->setText(page.imagesPath);
    ui->txtLogsPath->setText(page.logsPath);
}

// Follows each stored change at once, in the order the pass stores them.
void Widget::afterSettingSaved(Settings::Key key)
{
    switch (key) {
    case Settings::Key::DefaultWebsite:
        selectIndex(ui->listSites, settings.siteNames().indexOf(settings.defaultWebsite()));
        break;
    case Settings::Key::Language:
        applyLanguage(settings.language());
        notifier()->information(tr("Change language completed, take effect next time!"));
        language::requestRestart(); // main() starts the new copy once this one has ended
        break;
    case Settings::Key::Theme:
        applyTheme(settings.theme());
        break;
    default:
        break;
    }
}

int Widget::applySettings()
{
    SettingsPageValues page;
    page.defaultWebsiteIndex = ui->listDefaultWebsite->currentIndex();
    page.languageIndex = ui->listLanguage->currentIndex();
    page.themeIndex = ui->listTheme->currentIndex();
    page.startupAutorun = ui->chkStartupAutorun->isChecked();
    page.unfinishedAutorun = ui->chkUnfinishedAutorun->isChecked();
    page.closeMinimized = ui->chkCloseMinimized->isChecked();
    page.maxRetryCount = ui->txtMaxRetryCount->text();
    page.maxCrawlDepth = ui->txtMaxCrawlDepth->text();
    page.requestsInterval = ui->txtRequestInterval->text();
    page.headers = ui->txtHeaders->toPlainText();
    page.userAgents = ui->txtUserAgent->toPlainText();
    page.imagesPath = ui->txtImagesPath->text();
    page.logsPath = ui->txtLogsPath->text();

    const int result = settings.applyPage(page, [this](Settings::Key key) { afterSettingSaved(key); });
    switch (result) {
    case Settings::RejectedRetryCount:
        ui->txtMaxRetryCount->setText(QString::number(settings.maxRetryCounts()));
        ui->txtMaxRetryCount->setFocus();
        return result;
    case Settings::RejectedCrawlDepth:
        ui->txtMaxCrawlDepth->setText(QString::number(settings.maxCrawlDepth()));
        ui->txtMaxCrawlDepth->setFocus();
        return result;
    case Settings::RejectedInterval:
        ui->txtRequestInterval->setText(QString::number(settings.requestsInterval()));
        ui->txtRequestInterval->setFocus();
        return result;
    case Settings::RejectedHeaders:
        ui->txtHeaders->setPlainText(settings.headersText());
        ui->txtHeaders->setFocus();
        return result;
    default:
        break;
    }
    setStartAtLogon(programFolder, settings.startupAutorun());
    return 0;
}

void Widget::on_btnSettingGeneral_clicked()
{
    ui->scrollArea->ensureWidgetVisible(ui->grpSettingGeneral, 5, 5);
}

void Widget::on_btnSettingDownloader_clicked()
{
    // The group's top at the top of the page, whatever height the General group has.
    ui->scrollArea->verticalScrollBar()->setValue(ui->grpSettingDownloader->y() - 5);
}

void Widget::on_btnSettingsDefault_clicked()
{
    restoreDefaults();
}

void Widget::on_btnSettingsOK_clicked()
{
    if (applySettings() == 0)
        ui->stackedWidget->setCurrentIndex(settingsReturnPage);
}

void Widget::on_btnSettingsCancel_clicked()
{
    showSettings();
    ui->stackedWidget->setCurrentIndex(settingsReturnPage);
}

void Widget::on_btnSettingsApply_clicked()
{
    applySettings();
    showSettings();
}

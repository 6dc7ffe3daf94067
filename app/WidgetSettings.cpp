/*
 * Carries settings between the m_settings object, the controls of the settings page and the parts
 * of the program that act on them. Loading or restoring defaults fills m_settings first, and
 * showSettings() then copies it into the controls; applySettings() goes the other way, with
 * afterSettingSaved() putting a stored change into effect during the pass. initSettingsLists() has
 * to come before the first showSettings(), because a website index is checked against the items
 * its box already holds.
 */
#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/Language.h"
#include "app/Platform.h"
#include "engine/Engine.h"
#include "engine/Notifier.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>

namespace {
// An index outside the box leaves the selection alone. QStringList::indexOf() gives -1 for an
// unknown name, and setCurrentIndex(-1) would empty the box.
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
    ui->listDefaultWebsite->addItems(m_sites.countryNames());
    // mid() cuts the names to what the box holds: with 12 names and 10 items, indexes 0 to 9 keep
    // a name.
    m_settings.setSiteNames(m_sites.countryNames().mid(0, ui->listDefaultWebsite->count()));
    m_settings.setDefaultFolders(platform::defaultImagesFolder(), platform::defaultLogsFolder());
    // The notifier is looked up when a warning arrives, not when the sink is set.
    m_settings.setWarningSink([this](const QString& text) { notifier()->warning(text); });
}

void Widget::initSettings()
{
    m_settings.openStore();
    // An empty stored logs path is taken as the mark of a store with no settings yet.
    if (!m_settings.storedLogsPath().isEmpty()) {
        loadSettings();
        showSettings();
    } else {
        // If the database is still closed, the saveSensitiveHeaders() call inside
        // restoreDefaults() does nothing. The flag makes restoreSensitiveHeaders() overwrite the
        // old secret later instead of merging it back.
        m_settingsWereRestored = true;
        restoreDefaults();
    }
}

void Widget::createFolders()
{
    const QString folder = m_settings.imagesPath();
    // mkpath() creates missing parents and succeeds on a folder that exists. A failure only warns,
    // so the folders after it are still tried.
    if (!QDir().mkpath(folder))
        notifier()->warning(tr("Create directory %1 failed!").arg(folder));
    if (!QDir().mkpath(cacheFolder()))
        notifier()->warning(tr("Create cache directory failed!"));
    if (!QDir().mkpath(dataFolder()))
        notifier()->warning(tr("Create data directory failed!"));
}

void Widget::loadSettings()
{
    m_settings.load([this] {
        if (!m_settings.language().isEmpty())
            applyLanguage(m_settings.language());
    });
    applyTheme(m_settings.theme());
}

void Widget::applyLanguage(const QString& name)
{
    // If either step returns false, retranslate() is skipped and the texts on screen stay as they
    // were.
    if (!m_settings.setLanguage(name))
        return;
    // The program's file and Qt's own, beside the program or in an installed copy's data folder.
    if (!language::install(name))
        return;
    retranslate();
}

void Widget::restoreDefaults()
{
    // The defaults are stored at once, so a later Cancel shows them too, not the values from
    // before.
    m_settings.restoreDefaults();
    m_settings.saveAll();
    saveSensitiveHeaders(); // the default headers have none: a stored one would come back
    showSettings();
    applyTheme(m_settings.theme());
    applyWallCoolDown();
}

void Widget::showSettings()
{
    // Reads m_settings, never the controls, so edits not yet applied are overwritten; Cancel
    // depends on this.
    const SettingsPageValues page = m_settings.pageValues();
    if (page.defaultWebsiteIndex >= 0 && page.defaultWebsiteIndex < ui->listDefaultWebsite->count()) {
        ui->listDefaultWebsite->setCurrentIndex(page.defaultWebsiteIndex);
        // The site box outside the settings page moves along, so Cancel and Apply also reset it to
        // the default website.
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
    ui->txtWallCoolDown->setText(page.wallCoolDown);
    ui->txtHeaders->setPlainText(page.headers);
    ui->txtUserAgent->setPlainText(page.userAgents);
    ui->txtImagesPath->setText(page.imagesPath);
    ui->txtLogsPath->setText(page.logsPath);
    // Does more than fill fields: it ends by having the engine apply the stored proxy.
    showNetworkSettings();
}

// Follows each stored change at once, in the order the pass stores them.
void Widget::afterSettingSaved(Settings::Key key)
{
    switch (key) {
    case Settings::Key::DefaultWebsite:
        selectIndex(ui->listSites, m_settings.siteNames().indexOf(m_settings.defaultWebsite()));
        break;
    case Settings::Key::Language:
        applyLanguage(m_settings.language());
        notifier()->information(tr("Change language completed, take effect next time!"));
        language::requestRestart(); // main() starts the new copy once this one has ended
        break;
    case Settings::Key::Theme:
        applyTheme(m_settings.theme());
        break;
    case Settings::Key::WallCoolDown:
        applyWallCoolDown();
        break;
    case Settings::Key::Headers:
        saveSensitiveHeaders();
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
    page.wallCoolDown = ui->txtWallCoolDown->text();
    page.headers = ui->txtHeaders->toPlainText();
    page.userAgents = ui->txtUserAgent->toPlainText();
    page.imagesPath = ui->txtImagesPath->text();
    page.logsPath = ui->txtLogsPath->text();

    // The callback runs inside applyPage(), so m_settings already has the new value when
    // afterSettingSaved() reads it.
    const int result = m_settings.applyPage(page, [this](Settings::Key key) { afterSettingSaved(key); });
    // A rejected field gets back the value m_settings holds, takes the focus and ends the method,
    // so the network settings and the log-on entry below are left untouched. With 3 retries in
    // m_settings and a refused entry in the box, the box shows 3 again.
    switch (result) {
    case Settings::RejectedRetryCount:
        ui->txtMaxRetryCount->setText(QString::number(m_settings.maxRetryCounts()));
        ui->txtMaxRetryCount->setFocus();
        return result;
    case Settings::RejectedCrawlDepth:
        ui->txtMaxCrawlDepth->setText(QString::number(m_settings.maxCrawlDepth()));
        ui->txtMaxCrawlDepth->setFocus();
        return result;
    case Settings::RejectedInterval:
        ui->txtRequestInterval->setText(QString::number(m_settings.requestsInterval()));
        ui->txtRequestInterval->setFocus();
        return result;
    case Settings::RejectedWallCoolDown:
        ui->txtWallCoolDown->setText(QString::number(m_settings.wallCoolDown()));
        ui->txtWallCoolDown->setFocus();
        return result;
    case Settings::RejectedHeaders:
        ui->txtHeaders->setPlainText(m_settings.headersText());
        ui->txtHeaders->setFocus();
        return result;
    default:
        break;
    }
    applyNetworkSettings();
    setStartAtLogon(programFolder, m_settings.startupAutorun());
    return 0;
}

// The engine counts its waits in seconds; the setting is in minutes.
void Widget::applyWallCoolDown()
{
    // 5 minutes reach the engine as 300 seconds. Without an engine nothing is sent and the value
    // just stays in m_settings.
    if (m_engine)
        m_engine->setWallCoolDownSeconds(m_settings.wallCoolDown() * 60);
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
    // After a rejection the page stays open with the refused field focused.
    if (applySettings() == 0)
        ui->stackedWidget->setCurrentIndex(m_settingsReturnPage);
}

void Widget::on_btnSettingsCancel_clicked()
{
    showSettings();
    ui->stackedWidget->setCurrentIndex(m_settingsReturnPage);
}

void Widget::on_btnSettingsApply_clicked()
{
    applySettings();
    // Runs whatever applySettings() returned, so the controls end up showing what m_settings
    // really holds.
    showSettings();
}

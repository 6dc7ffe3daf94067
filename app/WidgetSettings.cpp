#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/Language.h"
#include "app/NetworkSettingsPanel.h"
#include "engine/Notifier.h"
#include "settings/SettingsTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextEdit>

namespace {
void selectIndex(QComboBox* box, int index)
{
    if (index >= 0 && index < box->count())
        box->setCurrentIndex(index);
}

// The page's widget of each setting of the table (the proxy's are the Network group's).
QList<QPair<Settings::Key, QWidget*>> settingFields(Ui::Widget* ui)
{
    using K = Settings::Key;
    return {{K::DefaultWebsite, ui->listDefaultWebsite},
            {K::Language, ui->listLanguage},
            {K::Theme, ui->listTheme},
            {K::StartupAutorun, ui->chkStartupAutorun},
            {K::UnfinishedAutorun, ui->chkUnfinishedAutorun},
            {K::CloseMinimized, ui->chkCloseMinimized},
            {K::MaxRetryCounts, ui->txtMaxRetryCount},
            {K::MaxCrawlDepth, ui->txtMaxCrawlDepth},
            {K::RequestsInterval, ui->txtRequestInterval},
            {K::WallCoolDown, ui->txtWallCoolDown},
            {K::Headers, ui->txtHeaders},
            {K::UserAgentList, ui->txtUserAgent},
            {K::ImagesPath, ui->txtImagesPath},
            {K::LogsPath, ui->txtLogsPath}};
}

// The field as its row says: a combo box shows an index, a check box a flag, an edit a text.
void showField(QWidget* widget, const SettingRow& row, const SettingsPageValues& page)
{
    if (row.pageIndex)
        selectIndex(static_cast<QComboBox*>(widget), page.*row.pageIndex);
    else if (row.pageFlag)
        static_cast<QCheckBox*>(widget)->setChecked(page.*row.pageFlag);
    else if (auto* edit = qobject_cast<QTextEdit*>(widget))
        edit->setPlainText(page.*row.pageText);
    else
        static_cast<QLineEdit*>(widget)->setText(page.*row.pageText);
}

void readField(const QWidget* widget, const SettingRow& row, SettingsPageValues& page)
{
    if (row.pageIndex)
        page.*row.pageIndex = static_cast<const QComboBox*>(widget)->currentIndex();
    else if (row.pageFlag)
        page.*row.pageFlag = static_cast<const QCheckBox*>(widget)->isChecked();
    else if (auto* edit = qobject_cast<const QTextEdit*>(widget))
        page.*row.pageText = edit->toPlainText();
    else
        page.*row.pageText = static_cast<const QLineEdit*>(widget)->text();
}
} // namespace

void Widget::initSettingsLists()
{
    // The default website combo box shows the site table's names in the same order, so an index
    // means the same site in both; the session takes the same names as the setting's list.
    ui->listDefaultWebsite->clear();
    ui->listDefaultWebsite->addItems(m_sites.countryNames());
}

// The settings as the session opened them: loaded (the language already installed) or written
// afresh at a first start.
void Widget::showSessionSettings()
{
    applyTheme(m_settings.theme());
    showSettings();
}

void Widget::reportFolder(Session::Folder folder, const QString& path)
{
    switch (folder) {
    case Session::Folder::Images:
        notifier()->warning(tr("Create directory %1 failed!").arg(path));
        break;
    case Session::Folder::Cache:
        notifier()->warning(tr("Create cache directory failed!"));
        break;
    case Session::Folder::Data:
        notifier()->warning(tr("Create data directory failed!"));
        break;
    }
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
    m_settings.restoreDefaults();
    m_settings.saveAll();
    m_session.saveSensitiveHeaders(); // the default headers have none: a stored one would come back
    showSettings();
    applyTheme(m_settings.theme());
}

void Widget::showSettings()
{
    const SettingsPageValues page = m_settings.pageValues();
    for (const auto& field : settingFields(ui))
        showField(field.second, settingstable::row(field.first), page);
    // The input bar's site returns to the default whenever the page is shown.
    if (page.defaultWebsiteIndex >= 0 && page.defaultWebsiteIndex < ui->listDefaultWebsite->count())
        selectIndex(ui->listSites, page.defaultWebsiteIndex);
    showNetworkSettings();
}

// Follows each stored change at once, in the order the pass stores them. The engine follows the
// settings it uses itself (Settings::changed).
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
    case Settings::Key::Headers:
        m_session.saveSensitiveHeaders();
        break;
    case Settings::Key::DeliveryPlaces:
        showSessions(); // the places chosen show until a page says what is in force
        break;
    default:
        break;
    }
}

int Widget::applySettings()
{
    // The values in force, with what the page's widgets and its Network group show put over them.
    SettingsPageValues page = m_settings.pageValues();
    for (const auto& field : settingFields(ui))
        readField(field.second, settingstable::row(field.first), page);
    const NetworkSettingsPanel::Proxy proxy = m_networkPanel ? m_networkPanel->proxy() : NetworkSettingsPanel::Proxy();
    if (m_networkPanel) {
        page.proxyType = proxy.type;
        page.proxyHost = proxy.host;
        page.proxyPort = QString::number(proxy.port);
        page.proxyUser = proxy.user;
        page.deliveryPlaces = m_networkPanel->deliveryPlacesText();
    }

    const int result = m_settings.applyPage(page, [this](Settings::Key key) { afterSettingSaved(key); });
    if (result != Settings::Accepted) {
        // The refused field shows the value in force again, with the focus in it.
        const SettingsPageValues shown = m_settings.pageValues();
        for (const auto& field : settingFields(ui)) {
            const SettingRow& row = settingstable::row(field.first);
            if (row.pageRejection != result)
                continue;
            showField(field.second, row, shown);
            field.second->setFocus();
        }
        if (result == Settings::RejectedDeliveryPlaces && m_networkPanel)
            m_networkPanel->refuseDeliveryPlaces(shown.deliveryPlaces);
        return result;
    }
    if (m_networkPanel)
        m_session.setProxyPassword(proxy.password);
    setStartAtLogon(programFolder, m_settings.startupAutorun());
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

#include "app/Widget.h"

#include "ui_Widget.h"

#include <QCloseEvent>

void Widget::loadSettings()
{
}

void Widget::restoreDefaults()
{
}

void Widget::showSettings()
{
}

int Widget::applySettings()
{
    return 0;
}

void Widget::on_btnSettingGeneral_clicked()
{
}

void Widget::on_btnSettingDownloader_clicked()
{
}

void Widget::on_btnSettingsDefault_clicked()
{
}

void Widget::on_btnSettingsOK_clicked()
{
}

void Widget::on_btnSettingsCancel_clicked()
{
}

void Widget::on_btnSettingsApply_clicked()
{
}

void Widget::initSettingsLists()
{
}

void Widget::initSettings()
{
}

void Widget::createFolders()
{
}

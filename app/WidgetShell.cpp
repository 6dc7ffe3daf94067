#include "app/Widget.h"

#include "ui_Widget.h"

#include <QCloseEvent>

void Widget::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
}

void Widget::settingsAction()
{
}

void Widget::aboutAction()
{
}

void Widget::helpAction()
{
}

void Widget::restoreWindowAction()
{
}

void Widget::quitAction()
{
}

void Widget::systemTrayActivated(int)
{
}

void Widget::on_btnTasks_clicked()
{
}

void Widget::on_btnRequests_clicked()
{
}

void Widget::on_btnData_clicked()
{
}

void Widget::on_btnImages_clicked()
{
}

void Widget::on_btnLogs_clicked()
{
}

void Widget::buildStyleSheets()
{
}

void Widget::applyTheme(const QString&)
{
}

void Widget::retranslate()
{
}

void Widget::setStartAtLogon(const QString&, bool)
{
}

void Widget::initPlatformFolders()
{
}

void Widget::initAddresses()
{
}

void Widget::initAboutDialog()
{
}

void Widget::initValidators()
{
}

void Widget::setupTray()
{
}

void Widget::writeStartupEntry()
{
}

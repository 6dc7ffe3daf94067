#include "app/Widget.h"

#include "ui_Widget.h"

#include <QCloseEvent>

QString Widget::buildStartUrl(int, int, const QString&)
{
    return {};
}

bool Widget::createTask()
{
    return false;
}

bool Widget::createRequest(const QString&, quint64, quint32, const QString&)
{
    return false;
}

bool Widget::startTask(quint64)
{
    return false;
}

void Widget::loadUnfinishedWork()
{
}

bool Widget::on_startRequest()
{
    return false;
}

bool Widget::on_startNextRequest()
{
    return false;
}

void Widget::on_listEntries_activated(int)
{
}

void Widget::on_btnDownload_clicked()
{
}

void Widget::on_txtInputString_returnPressed()
{
}

void Widget::initSites()
{
}

void Widget::initStatusNames()
{
}

void Widget::initEngine()
{
}

void Widget::resumeUnfinishedWork()
{
}

void Widget::connectEngineSignals()
{
}

QString Widget::requestFilePath(const QString&, const QString&) const
{
    return {};
}

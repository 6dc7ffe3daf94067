#include "app/Widget.h"

#include "ui_Widget.h"

#include <QCloseEvent>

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

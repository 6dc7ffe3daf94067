#include "app/Widget.h"

#include "ui_Widget.h"

void Widget::initSites()
{
}

void Widget::initStatusNames()
{
}

QString Widget::buildStartUrl(int, int, const QString&)
{
    return {};
}

bool Widget::createTask()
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

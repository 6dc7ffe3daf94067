#include "app/Widget.h"

#include "ui_Widget.h"

#include <QCloseEvent>

bool Widget::stopTask(quint64, qint32)
{
    return false;
}

bool Widget::stopRequest(quint64, qint32)
{
    return false;
}

void Widget::on_btnTaskStart_clicked()
{
}

void Widget::on_btnTaskStop_clicked()
{
}

void Widget::on_btnTaskDelete_clicked()
{
}

void Widget::on_btnRequestStart_clicked()
{
}

void Widget::on_btnRequestStop_clicked()
{
}

void Widget::on_btnRequestDelete_clicked()
{
}

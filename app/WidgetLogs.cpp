#include "app/Widget.h"

#include "ui_Widget.h"

#include <QCloseEvent>

void Widget::logger(QtMsgType, QString)
{
}

void Widget::on_btnLogsFind_clicked()
{
}

void Widget::setupLogger()
{
}

#include "app/Widget.h"

#include "ui_Widget.h"

#include <QCloseEvent>

void Widget::on_btnDataExport_clicked()
{
}

#include "app/Widget.h"

#include "ui_Widget.h"

#include <QCloseEvent>

bool Widget::connectDatabase(const QString&, const QString&)
{
    return false;
}

bool Widget::initDatabase(const QString&, const QString&, const QString&)
{
    return false;
}

bool Widget::ensureDatabaseOpen()
{
    return false;
}

bool Widget::saveTask(const AS_TASK&)
{
    return false;
}

bool Widget::saveRequest(const AS_REQUEST&)
{
    return false;
}

bool Widget::saveImage(const AS_IMAGE_ITEM&)
{
    return false;
}

bool Widget::updateImage(quint64, qint32, qint32)
{
    return false;
}

bool Widget::updateRequest(const AS_REQUEST&)
{
    return false;
}

bool Widget::updateRequestStatus(quint64, qint32)
{
    return false;
}

bool Widget::updateTaskStatus(quint64, qint32)
{
    return false;
}

void Widget::openDatabase()
{
}

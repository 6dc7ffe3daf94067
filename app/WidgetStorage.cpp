#include "app/Widget.h"

#include "app/Identity.h"
#include "app/Platform.h"
#include "engine/Notifier.h"
#include "storage/Statements.h"

bool Widget::connectDatabase(const QString& connectionName, const QString& filePath)
{
    return database.connectDatabase(connectionName, filePath);
}

bool Widget::initDatabase(const QString& connectionName, const QString& filePath, const QString& prefix)
{
    return database.initDatabase(connectionName, filePath, prefix);
}

bool Widget::ensureDatabaseOpen()
{
    return database.ensureDatabaseOpen();
}

bool Widget::saveTask(const AS_TASK& task)
{
    return database.saveTask(task);
}

bool Widget::saveRequest(const AS_REQUEST& request)
{
    return database.saveRequest(request);
}

bool Widget::saveImage(const AS_IMAGE_ITEM& image)
{
    return database.saveImage(image);
}

bool Widget::updateImage(quint64 requestId, qint32 status, qint32 size)
{
    return database.updateImage(requestId, status, size);
}

bool Widget::updateRequest(const AS_REQUEST& request)
{
    return database.updateRequest(request);
}

bool Widget::updateRequestStatus(quint64 requestId, qint32 status)
{
    return database.updateRequestStatus(requestId, status);
}

bool Widget::updateTaskStatus(quint64 taskId, qint32 status)
{
    return database.updateTaskStatus(taskId, status);
}

// Start-up: the results are not checked, the window opens in any case and every later
// operation reports its own failure.
void Widget::openDatabase()
{
    database.setWarn([this](const QString& text) { notifier()->warning(text); });
    databasePath = Database::filePathIn(platform::dataFolder());
    const QString name = QString::fromLatin1(identity::kApplicationName);
    connectDatabase(name, databasePath);
    initDatabase(name, databasePath, QString::fromLatin1(sql::kTablePrefix));
}

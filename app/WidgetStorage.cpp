/*
 * Hands the window's storage calls to m_database and returns its results unchanged, so callers
 * need not know the database object. openDatabase() is the exception: it sets up the warnings,
 * works out the file's path, then connects and initialises.
 */
#include "app/Widget.h"

#include "app/Identity.h"
#include "app/Platform.h"
#include "engine/Notifier.h"
#include "storage/Statements.h"

bool Widget::connectDatabase(const QString& connectionName, const QString& filePath)
{
    return m_database.connectDatabase(connectionName, filePath);
}

bool Widget::initDatabase(const QString& connectionName, const QString& filePath, const QString& prefix)
{
    return m_database.initDatabase(connectionName, filePath, prefix);
}

bool Widget::ensureDatabaseOpen()
{
    return m_database.ensureDatabaseOpen();
}

bool Widget::saveTask(const AS_TASK& task)
{
    return m_database.saveTask(task);
}

bool Widget::saveRequest(const AS_REQUEST& request)
{
    return m_database.saveRequest(request);
}

bool Widget::saveImage(const AS_IMAGE_ITEM& image)
{
    return m_database.saveImage(image);
}

bool Widget::updateImage(quint64 requestId, qint32 status, qint32 size)
{
    return m_database.updateImage(requestId, status, size);
}

bool Widget::updateRequest(const AS_REQUEST& request)
{
    return m_database.updateRequest(request);
}

bool Widget::updateRequestStatus(quint64 requestId, qint32 status)
{
    return m_database.updateRequestStatus(requestId, status);
}

bool Widget::updateTaskStatus(quint64 taskId, qint32 status)
{
    return m_database.updateTaskStatus(taskId, status);
}

// Start-up: the results are not checked, the window opens in any case and every later
// operation reports its own failure.
void Widget::openDatabase()
{
    // Set before the first database call, so that a warning raised while opening already reaches
    // the user.
    m_database.setWarn([this](const QString& text) { notifier()->warning(text); });
    databasePath = Database::filePathIn(dataFolder());
    const QString name = QString::fromLatin1(identity::kApplicationName);
    // Both calls must get the same name and path: initDatabase() is meant for the connection made
    // here, and it runs even if connecting failed.
    connectDatabase(name, databasePath);
    initDatabase(name, databasePath, QString::fromLatin1(sql::kTablePrefix));
}

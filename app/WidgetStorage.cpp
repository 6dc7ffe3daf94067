#include "app/Widget.h"

#include "app/StartupGate.h"
#include "engine/Notifier.h"

#include <QDir>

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

// Start-up: the window opens in any case. A folder or file the database cannot use is reported
// once, naming it and the likely cause, and the gate holds the failures that follow from it; the
// file itself is never changed. True when a message was shown.
bool Widget::reportUnusableDatabase()
{
    const QString folder = m_session.dataFolder();
    const QString file = QDir::toNativeSeparators(m_session.databasePath());
    QString text;
    switch (m_session.databaseProblem()) {
    case Session::DatabaseProblem::None:
    case Session::DatabaseProblem::Other:
        return false;
    case Session::DatabaseProblem::NoFolder:
        // Its creation has been reported already; what would fail from it is not shown as well.
        m_gate->hold(true);
        return true;
    case Session::DatabaseProblem::FolderNotWritable:
        text = tr("The data folder %1 cannot be written: it is read-only or full. Nothing can be saved until it "
                  "can be written; the rows already stored are shown as they are.")
                   .arg(QDir::toNativeSeparators(folder));
        break;
    case Session::DatabaseProblem::OtherKey:
        text = tr("The database file %1 cannot be opened with this machine's key: it was most likely written on "
                  "another machine, or this machine's identity has changed. The file is left untouched; move it "
                  "elsewhere to start with an empty database, or open it on the machine that wrote it.")
                   .arg(file);
        break;
    case Session::DatabaseProblem::NotADatabase:
        text = tr("The file %1 is not a database this program can read: it is damaged, unencrypted or another "
                  "kind of file. The file is left untouched; move it elsewhere to start with an empty database.")
                   .arg(file);
        break;
    }
    notifier()->warning(text);
    m_gate->hold(true);
    return true;
}

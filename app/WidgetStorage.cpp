#include "app/Widget.h"

#include "app/Identity.h"
#include "app/Platform.h"
#include "app/StartupGate.h"
#include "engine/Notifier.h"
#include "storage/Statements.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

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
// once, naming it and the likely cause, and the failures that follow from it during start-up are
// held back; the file itself is never changed.
void Widget::openDatabase()
{
    m_database.setWarn([this](const QString& text) { m_gate->warning(text); });
    const QString folder = dataFolder();
    databasePath = Database::filePathIn(folder);
    const QString name = QString::fromLatin1(identity::kApplicationName);
    if (!QFileInfo(folder).isDir()) {
        // Its creation has been reported already; what would fail from it is not shown as well.
        m_gate->hold(true);
        return;
    }
    if (!Database::folderWritable(folder)) {
        reportUnusableDatabase(folder);
        // The rows already stored can still be read.
        if (QFileInfo::exists(databasePath))
            m_database.initDatabase(name, databasePath, QString::fromLatin1(sql::kTablePrefix));
        return;
    }
    // The schema statements' own messages would blame a table; the cause is found first.
    QStringList held;
    m_database.setWarn([&held](const QString& text) { held << text; });
    const bool connected = connectDatabase(name, databasePath);
    const bool ready = connected && initDatabase(name, databasePath, QString::fromLatin1(sql::kTablePrefix));
    m_database.setWarn([this](const QString& text) { m_gate->warning(text); });
    if (ready || !reportUnusableDatabase(folder)) {
        for (const QString& text : held)
            m_gate->warning(text);
    }
}

bool Widget::reportUnusableDatabase(const QString& folder)
{
    const QString file = QDir::toNativeSeparators(databasePath);
    QString text;
    if (!QFileInfo(folder).isDir() || !Database::folderWritable(folder) ||
        Database::isFolderError(m_database.lastError().nativeErrorCode())) {
        text = tr("The data folder %1 cannot be written: it is read-only or full. Nothing can be saved until it "
                  "can be written; the rows already stored are shown as they are.")
                   .arg(QDir::toNativeSeparators(folder));
    } else if (m_database.lastError().nativeErrorCode() == QLatin1String("26")) {
        switch (Database::unreadableFileProblem(databasePath)) {
        case Database::FileProblem::OtherKey:
            text = tr("The database file %1 cannot be opened with this machine's key: it was most likely written on "
                      "another machine, or this machine's identity has changed. The file is left untouched; move it "
                      "elsewhere to start with an empty database, or open it on the machine that wrote it.")
                       .arg(file);
            break;
        default:
            text = tr("The file %1 is not a database this program can read: it is damaged, unencrypted or another "
                      "kind of file. The file is left untouched; move it elsewhere to start with an empty database.")
                       .arg(file);
            break;
        }
    }
    if (text.isEmpty())
        return false;
    notifier()->warning(text);
    m_gate->hold(true);
    return true;
}

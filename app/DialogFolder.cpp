/*
 * Keeps one folder path in the settings store and reads it back when a file dialog needs a
 * starting place. A stored folder that no longer exists is passed over for the documents folder,
 * and that one for the home folder.
 */
#include "app/DialogFolder.h"

#include "app/WindowState.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
using windowstate::store;

const QString kLastFolder = QStringLiteral("Dialogs/LastFolder");
} // namespace

namespace dialogfolder {

QString start()
{
    const QString last = store().value(kLastFolder).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString startFor(const QString& fileName)
{
    return QDir(start()).filePath(fileName);
}

void remember(const QString& chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    store().setValue(kLastFolder, QFileInfo(chosenFile).absolutePath());
    // Written out now rather than whenever QSettings next does it.
    store().sync();
}

} // namespace dialogfolder

#include "app/DialogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// The window's own state lives beside the settings store, in a file of its own: it is not a
// setting the user sets, and the settings page's Restore Default leaves it alone.
QSettings& store()
{
    static QSettings state(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Korvane"),
                           QStringLiteral("VORLENT-state"));
    return state;
}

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
    store().sync();
}

} // namespace dialogfolder

#include "base/Platform.h"

#include "base/Identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace platform {

namespace {
// Set up during static initialisation, so static initialisers in other source files must not rely
// on the functions here.
const QString kDisplayName = QString::fromLatin1(identity::kDisplayName);

#ifndef Q_OS_WIN
// One argument of a desktop entry's Exec key: quoted, with the characters the quoting rules
// reserve escaped, then the string-value escaping of the file format (so a backslash doubles
// twice) and the field-code percent doubled, so no path can change the command.
QString desktopExecArgument(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Has to follow the loop, so that the backslashes added there double as well: a $ in the path
    // has become \$ and ends as \\$, while a single backslash ends as four.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// <leaf> inside the program's own folder of a standard location.
QString programFolderIn(QStandardPaths::StandardLocation location, const char* leaf)
{
    return QStandardPaths::writableLocation(location) + QLatin1Char('/') + kDisplayName + QLatin1Char('/') +
           QLatin1String(leaf);
}
#endif
} // namespace

QString driveRoot()
{
#ifdef Q_OS_WIN
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives())
        roots << drive.absoluteFilePath().replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty drive list also yields C:/, which keeps first() below from running on an empty
    // list.
    if (roots.contains(QLatin1String("C:/"), Qt::CaseInsensitive) || roots.isEmpty())
        return QStringLiteral("C:/");
    return roots.first();
#else
    return QStringLiteral("/");
#endif
}

QString cacheFolder()
{
#ifdef Q_OS_WIN
    // The drive root already ends in a slash, so the template has none after %1: C:/ gives
    // C:/ProgramData/VORLENT/cache.
    return QString::fromLatin1(identity::kCacheFolderTemplate).arg(driveRoot(), kDisplayName);
#else
    return programFolderIn(QStandardPaths::GenericDataLocation, "cache");
#endif
}

QString dataFolder()
{
#ifdef Q_OS_WIN
    return QString::fromLatin1(identity::kDataFolderTemplate).arg(driveRoot(), kDisplayName);
#else
    return programFolderIn(QStandardPaths::GenericDataLocation, "data");
#endif
}

namespace {
QString documentsFolder(const char* leaf)
{
#ifdef Q_OS_WIN
    // The default names drive C: literally, whatever drive holds the program data.
    return QStringLiteral("%1Documents/%2/").arg(QStringLiteral("C:/"), kDisplayName) + QLatin1String(leaf);
#else
    return programFolderIn(QStandardPaths::DocumentsLocation, leaf);
#endif
}
} // namespace

QString defaultImagesFolder()
{
    return documentsFolder("images");
}

QString defaultLogsFolder()
{
    return documentsFolder("logs");
}

QString programFolder()
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath().replace(QLatin1Char('/'), QLatin1Char('\\'));
#else
    return QCoreApplication::applicationDirPath();
#endif
}

QString translationFile(const QString& programFolder, const QString& fileName)
{
    const QDir folder(programFolder);
    const QString name = QFileInfo(fileName).fileName();
    const QString beside = folder.filePath(name);
    // cleanPath folds the "..": a program in /usr/bin looks in /usr/share/vorlent/translations.
    const QString installed = QDir::cleanPath(folder.filePath(QStringLiteral("../share/vorlent/translations/") + name));
    if (!QFileInfo::exists(beside) && QFileInfo::exists(installed))
        return installed;
    return beside;
}

QString autostartEntryPath()
{
#ifdef Q_OS_WIN
    return {};
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/vorlent.desktop");
#endif
}

bool setStartAtLogon(const QString& programFolder, bool on)
{
    // Without a folder there is no command to register; the call then fails for switching off too.
    if (programFolder.isEmpty())
        return false;
    const QString executable = kDisplayName.toLower();
#ifdef Q_OS_WIN
    QSettings runKey(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
                     QSettings::NativeFormat);
    if (on)
        runKey.setValue(kDisplayName, QStringLiteral("\"%1\\%2.exe\"").arg(programFolder, executable));
    else
        runKey.remove(kDisplayName);
    // Writes the change out now, so that status() below can report a failed write.
    runKey.sync();
    return runKey.status() == QSettings::NoError;
#else
    const QString entryPath = autostartEntryPath();
    // An entry that is already absent counts as switched off.
    if (!on)
        return !QFileInfo::exists(entryPath) || QFile::remove(entryPath);

    if (!QDir().mkpath(QFileInfo(entryPath).absolutePath()))
        return false;
    const QString command = QDir(programFolder).absoluteFilePath(executable);
    // The text goes to a temporary file that replaces the entry only at commit, so a failure keeps
    // the old entry. commit also returns false after a failed write, which is why write's own
    // result isn't tested.
    QSaveFile file(entryPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // Both values go into one arg call, which doesn't scan inserted text again; with chained calls
    // a %2 inside the first value would be replaced.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(kDisplayName, desktopExecArgument(command));
    file.write(entry.toUtf8());
    return file.commit();
#endif
}

void keepNewFilesPrivate()
{
#ifndef Q_OS_WIN
    ::umask(S_IRWXG | S_IRWXO);
#endif
}

bool tightenMode(const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return true;
#else
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    if (::lstat(native.constData(), &info) != 0 || S_ISLNK(info.st_mode))
        return true; // absent, or a link (whose target is not ours to change)
    const mode_t loose = info.st_mode & (S_IRWXG | S_IRWXO);
    if (loose == 0)
        return true;
    return ::chmod(native.constData(), info.st_mode & 07700) == 0;
#endif
}

void tightenFolder(const QString& path, const QStringList& filters)
{
    if (!QFileInfo(path).isDir())
        return;
    tightenMode(path);
    const QDir folder(path);
    for (const QString& name : folder.entryList(filters, QDir::Files | QDir::Hidden | QDir::System))
        tightenMode(folder.filePath(name));
}

} // namespace platform

namespace platform {

bool isBuildTreeCopy(const QString& programFolder)
{
#ifdef VORLENT_BUILD_DIR
    const QString build = QFileInfo(QStringLiteral(VORLENT_BUILD_DIR)).canonicalFilePath();
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    return !build.isEmpty() && !folder.isEmpty() && (folder == build || folder.startsWith(build + QLatin1Char('/')));
#else
    Q_UNUSED(programFolder)
    return false;
#endif
}

} // namespace platform

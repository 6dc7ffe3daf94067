#pragma once

#include <QString>
#include <QStringList>

// Where this platform keeps the program's folders, and the start-at-log-on entry.
// Windows follows the drive-root and ProgramData layout; elsewhere the XDG folders are used.
namespace platform {

QString driveRoot();           // "C:/" when present, else the first drive root; "/" elsewhere
QString cacheFolder();         // <program data>/VORLENT/cache
QString dataFolder();          // <program data>/VORLENT/data
QString defaultImagesFolder(); // C:/Documents/VORLENT/images, or <Documents>/VORLENT/images
QString defaultLogsFolder();   // C:/Documents/VORLENT/logs, or <Documents>/VORLENT/logs
QString programFolder();       // the application directory (native separators on Windows)
// The translation file `fileName` beside the program, else in the data folder of an installed
// copy (<prefix>/share/vorlent/translations beside <prefix>/bin); the first place when neither has it.
QString translationFile(const QString& programFolder, const QString& fileName);

// Writes (on) or removes (off) the entry that starts the program at log-on: the Run key value
// "VORLENT" on Windows, an XDG autostart file vorlent.desktop elsewhere.
bool setStartAtLogon(const QString& programFolder, bool on);
QString autostartEntryPath(); // the XDG autostart file ("" on Windows)
// Whether `programFolder` lies in the folder the program was built in: a copy run from a source
// checkout, which must not start at every log-on unless the user asks for it.
bool isBuildTreeCopy(const QString& programFolder);

// The program's files hold the user's data, cookies and logs: the files and folders it makes from
// now on are its owner's alone (0600, folders 0700; the process's file-mode mask). A file whose
// permissions are set on purpose (an export) keeps them. Nothing on Windows, where the folders'
// access lists decide.
void keepNewFilesPrivate();
// Takes the group's and others' rights off an existing file or folder; the owner's stay as they
// are. True when nothing was left to take (also when the path does not exist).
bool tightenMode(const QString& path);
// The folder tightened, and the files directly inside it whose names match `filters` (all when
// empty).
void tightenFolder(const QString& path, const QStringList& filters = {});

} // namespace platform

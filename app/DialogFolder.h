#pragma once

#include <QString>

// Where the file dialogs open: the folder of the last file chosen in any of them (kept across
// starts), else the user's documents folder. A dialog that opened at "/" or the program's own
// folder made the user walk to their files every time.
namespace dialogfolder {

QString start();
// start() joined with a suggested file name.
QString startFor(const QString& fileName);
// Keeps the folder of a file the user chose ("" is ignored).
void remember(const QString& chosenFile);

} // namespace dialogfolder

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The program's translation and Qt's own (buttons of message boxes, the file dialog), loaded
// together, and the restart that a change of language asks for.
namespace language {

// The language stored by the last run ("English", "Chinese Simplified"), read before the window
// exists so that even the first message box of a start speaks it; empty when none is stored.
QString storedLanguage();

// Installs the program's .qm file of the language (beside the program or in the installed data
// folder) and Qt's qtbase_<lang>.qm from Qt's translations folder. Installing again replaces the
// earlier pair. False when the program's own file is missing or unreadable.
bool install(const QString& languageName);

// The locale of a language name ("zh_CN"), or an empty string for an unknown name.
QString localeName(const QString& languageName);

// ---- restart ----
// Starts a new copy of the program; tests replace it so that nothing really starts.
using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;
void setStarter(Starter starter); // an empty starter restores QProcess::startDetached

// Marks the restart and ends the event loop; main() starts the new copy once this one has let
// go of its single-copy guard, so the new copy is not refused.
void requestRestart();
bool restartRequested();
// Starts the program again with the arguments this copy got; clears the request.
bool startAgain();

} // namespace language

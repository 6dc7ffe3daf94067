#pragma once

#include <QKeySequence>

class Widget;

// The main window's keyboard shortcuts, and their mention in the tool tips of the controls
// they stand for.
namespace shortcuts {

inline const QKeySequence kNewTask{QStringLiteral("Ctrl+N")};
inline const QKeySequence kFindInLogs{QStringLiteral("Ctrl+F")};
inline const QKeySequence kRefresh{QStringLiteral("F5")};
inline const QKeySequence kExport{QStringLiteral("Ctrl+E")};
inline const QKeySequence kQuit{QStringLiteral("Ctrl+Q")};

// Once, after the menus exist: binds the keys, puts Quit in the options menu and lets Enter
// in the log's find box run the find.
void install(Widget& window);
// After every retranslation, which puts the form's own tool tips back.
void showInToolTips(Widget& window);

} // namespace shortcuts

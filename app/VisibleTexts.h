#pragma once

#include <QString>

#include <functional>

class QWidget;
class Widget;

// The texts of the window that the form alone does not translate, the names screen readers
// read for buttons that only show an icon, and the settings page's folder choosers.
namespace texts {

// Once, after the shortcuts: Browse buttons, whole-text tool tips on the tables, accessible names.
void install(Widget& window);
// After every retranslation: entry names, the default-website list and the accessible names.
void translateLists(Widget& window);

// "New Task (Ctrl+N)" -> "New Task": a tool tip without the keys it lists.
QString withoutKeys(const QString& toolTip);

// The folder dialog behind the Browse buttons; tests answer it. Returns the chosen folder, or an
// empty string when the user cancels.
using FolderChooser = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
void setFolderChooser(FolderChooser chooser); // an empty chooser restores QFileDialog

} // namespace texts

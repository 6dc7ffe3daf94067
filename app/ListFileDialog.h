#pragma once

#include <QString>

#include <functional>

class QWidget;

// The open-file dialog of "Import list…". Tests install a handler that answers instead, so no
// dialog opens.
class ListFileDialog
{
public:
    // The chosen file ("" when cancelled).
    using Handler = std::function<QString(QWidget* parent, const QString& caption, const QString& filters)>;

    static QString ask(QWidget* parent, const QString& caption, const QString& filters);
    // An empty handler restores the real dialog.
    static void setHandler(Handler handler);
};

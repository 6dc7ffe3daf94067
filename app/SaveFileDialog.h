#pragma once

#include <QString>

#include <functional>

class QWidget;

// The standard save-file dialog, which does not ask about an existing file (the caller does, once it
// knows the final name). Tests install a handler that answers instead, so no dialog opens.
class SaveFileDialog
{
public:
    // Returns the chosen name ("" when cancelled) and the chosen file type in *selectedFilter.
    using Handler = std::function<QString(QWidget* parent, const QString& caption, const QString& folder,
                                          const QString& filters, QString* selectedFilter)>;

    static QString ask(QWidget* parent, const QString& caption, const QString& folder, const QString& filters,
                       QString* selectedFilter);
    // An empty handler restores the real dialog.
    static void setHandler(Handler handler);
};

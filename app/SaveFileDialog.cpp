#include "app/SaveFileDialog.h"

#include "app/DialogFolder.h"

#include <QFileDialog>

namespace {
SaveFileDialog::Handler& handler()
{
    static SaveFileDialog::Handler h;
    return h;
}
} // namespace

QString SaveFileDialog::ask(QWidget* parent, const QString& caption, const QString& folder, const QString& filters,
                            QString* selectedFilter)
{
    // The caller asks about a file that exists itself, once it knows the file's final name and
    // whether it can be replaced at all.
    const QString chosen = handler() ? handler()(parent, caption, folder, filters, selectedFilter)
                                     : QFileDialog::getSaveFileName(parent, caption, folder, filters, selectedFilter,
                                                                    QFileDialog::DontConfirmOverwrite);
    dialogfolder::remember(chosen);
    return chosen;
}

void SaveFileDialog::setHandler(Handler handler_)
{
    handler() = std::move(handler_);
}

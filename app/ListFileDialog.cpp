/*
 * Asks for a list file through the installed handler, or Qt's file dialog when there is none, and
 * hands the answer to dialogfolder.
 */
#include "app/ListFileDialog.h"

#include "app/DialogFolder.h"

#include <QFileDialog>

namespace {
ListFileDialog::Handler& handler()
{
    // Built on first use, and empty until setHandler() fills it.
    static ListFileDialog::Handler h;
    return h;
}
} // namespace

QString ListFileDialog::ask(QWidget* parent, const QString& caption, const QString& filters)
{
    const QString chosen = handler() ? handler()(parent, caption, filters)
                                     : QFileDialog::getOpenFileName(parent, caption, dialogfolder::start(), filters);
    dialogfolder::remember(chosen);
    return chosen;
}

void ListFileDialog::setHandler(Handler handler_)
{
    handler() = std::move(handler_);
}

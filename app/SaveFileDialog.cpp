/*
 * Asks for a file name through the installed handler if there is one, otherwise through Qt's
 * dialog; the handler sits in a function-local static shared by all callers.
 */
#include "app/SaveFileDialog.h"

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
    if (handler())
        return handler()(parent, caption, folder, filters, selectedFilter);
    return QFileDialog::getSaveFileName(parent, caption, folder, filters, selectedFilter);
}

void SaveFileDialog::setHandler(Handler handler_)
{
    handler() = std::move(handler_);
}

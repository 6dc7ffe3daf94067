/*
 * Passes the request for a list file to the installed handler, or to Qt's open-file dialog when
 * the handler kept in the static is empty.
 */
#include "app/ListFileDialog.h"

#include <QFileDialog>

namespace {
ListFileDialog::Handler& handler()
{
    static ListFileDialog::Handler h;
    return h;
}
} // namespace

QString ListFileDialog::ask(QWidget* parent, const QString& caption, const QString& filters)
{
    if (handler())
        return handler()(parent, caption, filters);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filters);
}

void ListFileDialog::setHandler(Handler handler_)
{
    handler() = std::move(handler_);
}

/*
 * Sends addresses through one replaceable function: openFolder turns an existing directory into a
 * file address and hands it to open, which asks the installed handler, or the desktop when none is
 * set.
 */
#include "app/UrlOpener.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {
UrlOpener::Handler& handler()
{
    static UrlOpener::Handler current;
    return current;
}
} // namespace

bool UrlOpener::open(const QUrl& url)
{
    if (!url.isValid())
        return false;
    return handler() ? handler()(url) : QDesktopServices::openUrl(url);
}

bool UrlOpener::openFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    return open(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void UrlOpener::setHandler(Handler h)
{
    handler() = std::move(h);
}

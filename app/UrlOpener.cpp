/*
 * Rejects an invalid URL first, even when a handler is installed, then lets the handler or else
 * the desktop open it.
 */
#include "app/UrlOpener.h"

#include <QDesktopServices>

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

void UrlOpener::setHandler(Handler h)
{
    handler() = std::move(h);
}

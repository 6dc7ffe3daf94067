#pragma once

#include <QUrl>

#include <functional>

// Opens an address in the desktop's default browser. Tests install a handler that records the
// address instead, so no browser starts.
class UrlOpener
{
public:
    using Handler = std::function<bool(const QUrl&)>;

    static bool open(const QUrl& url);
    // An empty handler restores the desktop's URL handler.
    static void setHandler(Handler handler);
};

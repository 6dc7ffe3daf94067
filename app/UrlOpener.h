#pragma once

#include <QUrl>

#include <functional>

// Opens an address in the desktop's default browser, or a folder in its file manager. Tests
// install a handler that records the address instead, so neither starts.
class UrlOpener
{
public:
    using Handler = std::function<bool(const QUrl&)>;

    static bool open(const QUrl& url);
    // A folder of this machine, as a file: address; false (and nothing opened) when the folder
    // does not exist.
    static bool openFolder(const QString& folder);
    // An empty handler restores the desktop's URL handler.
    static void setHandler(Handler handler);
};

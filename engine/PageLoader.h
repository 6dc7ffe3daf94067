#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class GuardedNetworkAccessManager;

// The page loader: a page that builds itself with scripts (the bestseller lists) is loaded in a
// hidden web view, scrolled down step by step, and its rendered HTML taken. The engine knows it by
// this interface only; the web view lives in the browser library, which the program's wiring
// plugs in (Engine::setPageLoaderFactory). Each step is a timer: a loader never waits inside a
// call, and `loaded` says how the load ended.
class PageLoader : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void setStepMs(int ms) { m_stepMs = qMax(0, ms); }
    void setSteps(int steps) { m_steps = qMax(0, steps); }
    // How long a page still loading after the steps may take.
    void setLateLimitMs(int ms) { m_lateLimitMs = qMax(1, ms); }
    // How long a load may take in all, scripts included: a page whose scripts still run then is
    // given up (Failure::ScriptHung).
    void setDeadlineMs(int ms) { m_deadlineMs = qMax(1, ms); }
    // The wait between two presses of a listing's "Next page" control within one load: the
    // request interval, as between two requests.
    void setPressIntervalMs(int ms) { m_pressIntervalMs = qMax(0, ms); }
    // The user agent of the next loads: the one the downloader sends.
    void setUserAgent(const QString& agent) { m_userAgent = agent; }
    // The headers the downloader sends with that agent, in its order (User-Agent among them):
    // the web engine sends the same on the page's own request.
    void setHeaders(const QList<QPair<QByteArray, QByteArray>>& headers) { m_headers = headers; }
    // The same settings as `other`.
    void takeSettings(const PageLoader& other);

    struct Loaded
    {
        enum class End
        {
            Page,
            Empty,
            Stopped,
            NoWindow,
            Failed // the load was given up: `failure` says why
        } end = End::Empty;
        enum class Failure
        {
            None,
            ScriptHung,      // the page's script did not finish by the deadline
            RendererGone,    // the page's render process ended
            ProxyRefused,    // the proxy refused the user and password
            ProxyNoPassword, // the proxy asks for a user and password the web engine cannot send
            Refused          // the page's address is not one this program may ask
        } failure = Failure::None;
        QByteArray html;        // UTF-8, when the end is Page
        int statusCode = 0;     // of the page's own request, when the web engine names it
        bool httpError = false; // the page is the storefront's error page (a status of 400 or more)
    };
    // A listing page asked for through its listing's "Next page" control (Sites::pressNextUrl): the
    // listing's page 1 to open, and how many presses of "Next page" show the page. Nothing for
    // any other URL.
    struct Presses
    {
        QUrl listing;
        int presses = 0;
    };
    static std::optional<Presses> pressesOf(const QUrl& url);

    // Starts loading and scrolling (and pressing "Next page" for a listing page); `loaded` follows from the event loop
    // (at once, within this call, when there is no window to load in).
    virtual void load(const QUrl& url) = 0;
    // Ends a running load: `loaded` follows from the event loop with End::Stopped.
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void loaded(const PageLoader::Loaded& loaded);

protected:
    int m_stepMs = 1000;
    int m_steps = 19;
    int m_lateLimitMs = 60000;
    int m_deadlineMs = 120000;
    int m_pressIntervalMs = 20000;
    QString m_userAgent;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};

// Makes the page loader of the chain; `manager` serves every request of its pages.
using PageLoaderFactory = std::function<PageLoader*(GuardedNetworkAccessManager* manager, QObject* parent)>;

// The loader of a program without the browser library: there is no window to load a page in.
class NoWindowPageLoader : public PageLoader
{
    Q_OBJECT

public:
    using PageLoader::PageLoader;
    void load(const QUrl& url) override;
    void stop() override {}
    bool isActive() const override { return false; }
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class Browser;
class GuardedNetworkAccessManager;

// The page loader: a page that builds itself with scripts (the bestseller lists) is loaded in the
// hidden web view, scrolled down step by step, and its rendered HTML taken.
class PageLoader
{
public:
    // `manager` serves every request of the page (owned by the caller).
    explicit PageLoader(GuardedNetworkAccessManager* manager);
    ~PageLoader();

    void setStepMs(int ms) { m_stepMs = qMax(0, ms); }
    void setSteps(int steps) { m_steps = qMax(0, steps); }
    // How long a page still loading after the steps may take.
    void setLateLimitMs(int ms) { m_lateLimitMs = qMax(1, ms); }
    // The user agent of the next loads: the one the downloader sends.
    void setUserAgent(const QString& agent) { m_userAgent = agent; }

    struct Loaded
    {
        enum class End
        {
            Page,
            Empty,
            Stopped,
            NoWindow
        } end = End::Empty;
        QByteArray html;    // UTF-8, when the end is Page
        int statusCode = 0; // of the last reply the page made
    };
    // Loads and scrolls; `wait` passes time while events run, `stopped` says when to give up.
    Loaded load(const QUrl& url, const std::function<void(qint64 ms)>& wait, const std::function<bool()>& stopped);

private:
    GuardedNetworkAccessManager* m_manager;
    std::unique_ptr<Browser> m_browser;
    int m_stepMs = 1000;
    int m_steps = 19;
    int m_lateLimitMs = 60000;
    QString m_userAgent;
};

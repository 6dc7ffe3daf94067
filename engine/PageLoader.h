#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class Browser;
class GuardedNetworkAccessManager;

// The page loader: a page that builds itself with scripts (the bestseller lists) is loaded in the
// hidden web view, scrolled down step by step, and its rendered HTML taken. Each step is a timer:
// the loader never waits inside a call, and `loaded` says how the load ended.
class PageLoader : public QObject
{
    Q_OBJECT

public:
    // `manager` serves every request of the page (owned by the caller).
    explicit PageLoader(GuardedNetworkAccessManager* manager, QObject* parent = nullptr);
    ~PageLoader() override;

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
    // Starts loading and scrolling; `loaded` follows from the event loop (at once, within this
    // call, when there is no window to load in).
    void load(const QUrl& url);
    // Ends a running load: `loaded` follows from the event loop with End::Stopped.
    void stop();
    bool isActive() const { return m_active; }

signals:
    void loaded(const PageLoader::Loaded& loaded);

private:
    void step();
    void finish();
    void end(const Loaded& loaded);

    GuardedNetworkAccessManager* m_manager;
    std::unique_ptr<Browser> m_browser;
    int m_stepMs = 1000;
    int m_steps = 19;
    int m_lateLimitMs = 60000;
    QString m_userAgent;
    bool m_active = false;
    int m_step = 0;
    QTimer m_timer;
    QElapsedTimer m_late; // since the scroll steps ended
};

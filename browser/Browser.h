#pragma once

#include "engine/PageLoader.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class GuardedNetworkAccessManager;
class QWebEngineView;
class WebPage;
class WebProfile;
class WebRequestGuard;

// The web view of the page loader and of the sign-in window, on Qt WebEngine: the page's scripts
// run in the engine's own process, its requests go through the manager's proxy with the manager's
// rules (allowed hosts, added authorities) and the program's one cookie jar. It gives back the
// rendered HTML (from the event loop, never within the call) and whether the page's own request
// was answered with a page or an error page.
class Browser : public QWidget
{
    Q_OBJECT

public:
    using Failure = PageLoader::Loaded::Failure;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // `manager` names the rules, proxy and jar of every request (it stays owned by the caller);
    // null: the engine's defaults and a jar of the view's own.
    explicit Browser(GuardedNetworkAccessManager* manager = nullptr, QWidget* parent = nullptr);
    ~Browser() override;

    // The user agent the page sends and shows to its scripts (empty: the engine's own).
    void setUserAgent(const QString& agent);
    QString userAgent() const;
    // The downloader's headers for the same agent, sent with the page's own request.
    void setHeaders(const Headers& headers);
    void load(const QUrl& url);
    void stop();
    void scroll(const QPoint& point);
    void zoom(double factor);
    // The document as it is now, handed to `done` from the event loop.
    void html(std::function<void(const QString&)> done);
    // Runs `script` in the page (in a world of its own); `done` gets its result.
    void runScript(const QString& script, std::function<void(const QVariant&)> done = {});
    // Gives up the page and its render process (a script that never returns); the next load
    // starts a new one.
    void discard();

    // 200 for a page the engine loaded; 0 for an error page (the engine names no status) or none.
    int statusCode() const { return m_statusCode; }
    // The last load showed the storefront's error page (an HTTP status of 400 or more).
    bool httpError() const { return m_httpError; }
    double zoomFactor() const { return m_zoomFactor; }
    QUrl url() const;
    bool isLoading() const { return m_loading; }
    // False when the last load ended without a page (host unreachable, refused, aborted).
    bool loadSucceeded() const { return m_loadOk; }
    // Why the last load failed, when the web engine said why.
    Failure failure() const { return m_failure; }
    QWidget* view() const;

signals:
    // The load ended; `ok` as loadSucceeded().
    void loadFinished(bool ok);
    void urlChanged(const QUrl& url);
    // The load was given up for a reason failure() names (its render process ended, say).
    void failed();

private:
    void makePage();
    void onLoadFinished(bool ok);
    void lookUpStatus();
    void fail(Failure failure);
    void applyProxy();

    GuardedNetworkAccessManager* m_manager;
    std::shared_ptr<WebProfile> m_profile;
    QWebEngineView* m_view = nullptr;
    WebPage* m_page = nullptr;
    WebRequestGuard* m_guard = nullptr;
    QString m_agent;
    Headers m_headers;
    QUrl m_url;
    double m_zoomFactor = 1.0;
    int m_statusCode = 0;
    int m_generation = 0; // of the page, so a late answer of a discarded one is dropped
    int m_proxyAsks = 0;
    bool m_loading = false;
    bool m_loadOk = false;
    bool m_httpError = false;
    Failure m_failure = Failure::None;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

// Every request of one web page passes here before it leaves: a request to a host the program
// may not ask is blocked, and the page's own request carries the header set the downloader sends
// with the same agent (the other requests of the page its agent, language and client hints).
class WebRequestGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // Empty: every host is allowed.
    void setAllowedHosts(const QStringList& hosts) { m_allowedHosts = hosts; }
    void setHeaders(const Headers& headers) { m_headers = headers; }
    // Whether the page's own request was blocked since the last reset.
    bool mainRefused() const { return m_mainRefused; }
    void reset() { m_mainRefused = false; }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    bool allowed(const QUrl& url) const;

    QStringList m_allowedHosts;
    Headers m_headers;
    bool m_mainRefused = false;
};

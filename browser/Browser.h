#pragma once

#include <QPoint>
#include <QString>
#include <QUrl>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;
class QWebPage;
class QWebView;

// The hidden page-loader window: a web view that loads a page with its own network access
// manager, can be scrolled and zoomed, and gives back the rendered HTML and the HTTP status code
// of the last reply the page received.
class Browser : public QWidget
{
    Q_OBJECT

public:
    // `manager` serves every request of the page (it stays owned by the caller); null: the
    // view's own.
    explicit Browser(QNetworkAccessManager* manager = nullptr, QWidget* parent = nullptr);

    // The user agent the page sends and shows to its scripts (empty: the view's own).
    void setUserAgent(const QString& agent);
    QString userAgent() const;
    void load(const QUrl& url);
    void stop();
    void scroll(const QPoint& point);
    void zoom(double factor);
    QString html() const;
    int statusCode() const { return m_statusCode; }
    double zoomFactor() const { return m_zoomFactor; }
    QUrl url() const { return m_url; }
    bool isLoading() const { return m_loading; }
    QWebView* view() const { return m_view; }
    // False when the last load ended without a page (host unreachable, refused, aborted).
    bool loadSucceeded() const { return m_loadOk; }

public slots:
    void on_replyFinished(QNetworkReply* reply);

private:
    QUrl m_url;
    double m_zoomFactor = 1.0;
    QWebView* m_view = nullptr;
    QWebPage* m_page = nullptr;
    int m_statusCode = 0;
    bool m_loading = false;
    bool m_loadOk = false;
};

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

// An in-process storefront on 127.0.0.1 for end-to-end tests: one HTTP and one HTTPS port
// (the HTTPS one with the certificate in tests/data/tls, issued by caCertificates()).
// Tests register routes by path (with or without the query); each route answers with its
// responses in turn and repeats the last one. Unknown paths get a 404. Every request is recorded.
class LoopbackStorefront : public QObject
{
    Q_OBJECT

public:
    enum class Encoding
    {
        None,
        Gzip,
        Deflate,
        RawDeflate,
        Brotli
    };

    struct Response
    {
        int status = 200;
        QByteArray body;                    // sent encoded as `encoding` says
        Encoding encoding = Encoding::None; // None: no Content-Encoding header
        QByteArray contentType = "text/html; charset=UTF-8";
        QList<QPair<QByteArray, QByteArray>> headers; // extra response headers
        bool hang = false;                            // read the request, never answer
        qint64 contentLength = -1;                    // the "Content-Length" announced (-1: the body's own length)
    };

    struct Hit
    {
        QString target;                       // path and query as sent
        QString path;                         // path only
        QMap<QByteArray, QByteArray> headers; // names in lower case
        qint64 msecsSinceEpoch = 0;
        bool secure = false;
        QByteArray method; // "GET", "POST", ...
        QByteArray body;   // what came after the headers (Content-Length bytes)
    };

    explicit LoopbackStorefront(QObject* parent = nullptr);
    ~LoopbackStorefront() override;

    // Listens on 127.0.0.1, ports chosen by the system. False when either port fails.
    bool start();

    QString httpOrigin() const;  // "http://127.0.0.1:<port>"
    QString httpsOrigin() const; // "https://127.0.0.1:<port>"
    QString url(const QString& target, bool secure = false) const
    {
        return (secure ? httpsOrigin() : httpOrigin()) + target;
    }

    // The authority that issued the HTTPS certificate (to add to a client's TLS configuration).
    static QList<QSslCertificate> caCertificates();

    void setRoute(const QString& target, const QList<Response>& responses);
    void setRoute(const QString& target, const Response& response) { setRoute(target, QList<Response>{response}); }

    // A route whose answer depends on the request (its cookies, its form): asked for every request
    // of the path (with or without the query), before the fixed routes.
    using Handler = std::function<Response(const Hit& hit)>;
    void setHandler(const QString& target, Handler handler) { m_handlers.insert(target, std::move(handler)); }

    static Response page(const QByteArray& html, Encoding encoding = Encoding::Gzip);
    static Response image(const QByteArray& bytes, const QByteArray& contentType = "image/jpeg");
    static Response status(int code, const QByteArray& body = "error");
    static Response redirect(const QByteArray& location, int code = 302);
    static Response hang();

    static QByteArray encode(const QByteArray& bytes, Encoding encoding);

    // ---- the header's location picker ----
    // Where the storefront takes the picker's address change.
    static constexpr const char* kAddressChangePath = "/portal-migration/hz/glow/address-change";
    // The header of a page: the picker's popover with `token` among its request headers, and the
    // delivery line (line 1 "Deliver to", line 2 `place`).
    static QByteArray pickerHeader(const QByteArray& token, const QString& place);
    // A search page of one result under that header.
    static QByteArray searchPageWithPicker(const QByteArray& token, const QString& place, const QString& asin,
                                           const QString& nextPath = QString());
    // The place the request's cookie says the address change took ("" before one).
    static QString chosenPlace(const Hit& hit);
    // Serves "/" with the picker (token `pageToken`) and the place of the request's cookie (or
    // `homePlace`), and the address change: a POST whose "anti-csrftoken-a2z" header is
    // `acceptedToken` and whose JSON form names a place ("zipCode", or "countryCode" for a
    // COUNTRY) is kept in the cookie "vorlent-place" and answered with a page showing
    // `placeShown(place)`; any other request gets 403.
    void serveLocationPicker(const QByteArray& pageToken, const QByteArray& acceptedToken, const QString& homePlace,
                             std::function<QString(const QString& place)> placeShown);
    // A listing that serves only its first `cap` pages, as the storefront's reviews do: a request of
    // `path` whose pageNumber is above the cap is answered as page 1 (the target without its
    // pageNumber). The hit keeps the target as sent. A cap of 0 removes it.
    void setPageCap(const QString& path, int cap);

    const QList<Hit>& hits() const { return m_hits; }
    int hitCount(const QString& path) const; // requests whose path (without query) is `path`
    void clearHits() { m_hits.clear(); }

private:
    void accept(QTcpServer* server, bool secure);
    void serve(QTcpSocket* socket, bool secure);

    QTcpServer* m_http = nullptr;
    QTcpServer* m_https = nullptr;
    QHash<QString, QList<Response>> m_routes;
    QHash<QString, Handler> m_handlers;
    QHash<QString, int> m_served;
    QHash<QString, int> m_pageCaps;
    QList<Hit> m_hits;
};

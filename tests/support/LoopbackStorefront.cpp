/*
 * Plays a small shop on two loopback ports, plain HTTP and HTTPS. accept() ties each new
 * connection to serve(), which collects bytes until one whole request is there, records it as a
 * Hit and picks the answer: a handler first, then a route's list of responses, else a 404. The
 * body then goes through encode(), and the connection is closed once the answer is written.
 * start() must have succeeded before the origins are used, because the system picks the ports. The
 * location picker keeps the chosen place in a cookie, so it lives with the client and not in the
 * server.
 */
#include "tests/support/LoopbackStorefront.h"

#include <QRegularExpression>

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <brotli/encode.h>
#include <zlib.h>

namespace {

QString tlsFile(const char* name)
{
    return QStringLiteral(VORLENT_TEST_DATA "/tls/") + QLatin1String(name);
}

// Hands out QSslSocket connections so that the HTTPS port can start encryption itself.
class SslServer : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    // QTcpServer would make a plain QTcpSocket here; only a QSslSocket that takes over the
    // descriptor can do the handshake.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        QFile certFile(tlsFile("server.pem"));
        QFile keyFile(tlsFile("server.key"));
        if (certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly)) {
            socket->setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
            socket->setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem));
        }
        // Queues the socket for nextPendingConnection() in accept(). The handshake goes on from
        // the event loop, and readyRead there brings decrypted bytes.
        addPendingConnection(socket);
        socket->startServerEncryption();
    }
};

// windowBits picks the wrapping: 15 is zlib, 15 + 16 gzip, -15 bare deflate data. An empty result
// means failure, as even empty input compresses to a few bytes.
QByteArray zlibCompress(const QByteArray& bytes, int windowBits)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound() is the largest size a single Z_FINISH call can need, so one call does without
    // a loop.
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    // Anything but Z_STREAM_END means the stream was not finished, and a cut-off body must not
    // pass for a good one.
    return rc == Z_STREAM_END ? out : QByteArray();
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

LoopbackStorefront::LoopbackStorefront(QObject* parent)
    : QObject(parent), m_http(new QTcpServer(this)), m_https(new SslServer(this))
{
    connect(m_http, &QTcpServer::newConnection, this, [this] { accept(m_http, false); });
    connect(m_https, &QTcpServer::newConnection, this, [this] { accept(m_https, true); });
}

LoopbackStorefront::~LoopbackStorefront() = default;

bool LoopbackStorefront::start()
{
    // Port 0 lets the system pick free ports, so test programs running at once do not collide.
    return m_http->listen(QHostAddress::LocalHost, 0) && m_https->listen(QHostAddress::LocalHost, 0);
}

QString LoopbackStorefront::httpOrigin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_http->serverPort());
}

QString LoopbackStorefront::httpsOrigin() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_https->serverPort());
}

QList<QSslCertificate> LoopbackStorefront::caCertificates()
{
    return QSslCertificate::fromPath(tlsFile("ca.pem"), QSsl::Pem);
}

void LoopbackStorefront::setPageCap(const QString& path, int cap)
{
    if (cap > 0)
        m_pageCaps.insert(path, cap);
    else
        m_pageCaps.remove(path);
}

namespace {

// The target as the listing answers it: a page above the cap is page 1.
QString cappedTarget(const QString& target, int cap)
{
    static const QRegularExpression pageNumber(QStringLiteral("([?&])pageNumber=(\\d+)(&?)"));
    const QRegularExpressionMatch match = pageNumber.match(target);
    if (cap <= 0 || !match.hasMatch() || match.captured(2).toInt() <= cap)
        return target;
    // With a cap of 7, "/s?k=a&pageNumber=9&ref=b" becomes "/s?k=a&ref=b", and "/s?pageNumber=9"
    // first becomes "/s?" and then "/s". The bare "?" has to go because routes are matched by
    // their exact text. Page 7 itself has already been returned unchanged.
    QString first = target;
    // "?pageNumber=9&x" keeps "?x", "&pageNumber=9" at the end goes
    const QString keep = match.captured(3).isEmpty() ? QString() : match.captured(1);
    first.replace(match.capturedStart(0), match.capturedLength(0), keep);
    if (first.endsWith(QLatin1Char('?')))
        first.chop(1);
    return first;
}

} // namespace

void LoopbackStorefront::setRoute(const QString& target, const QList<Response>& responses)
{
    m_routes.insert(target, responses);
    // Starts the new list from its first response even if the old one was partly used.
    m_served.remove(target);
}

LoopbackStorefront::Response LoopbackStorefront::page(const QByteArray& html, Encoding encoding)
{
    Response r;
    r.body = html;
    r.encoding = encoding;
    return r;
}

LoopbackStorefront::Response LoopbackStorefront::image(const QByteArray& bytes, const QByteArray& contentType)
{
    Response r;
    r.body = bytes;
    r.contentType = contentType;
    return r;
}

LoopbackStorefront::Response LoopbackStorefront::status(int code, const QByteArray& body)
{
    Response r;
    r.status = code;
    r.body = body;
    r.contentType = "text/plain";
    return r;
}

LoopbackStorefront::Response LoopbackStorefront::redirect(const QByteArray& location, int code)
{
    Response r;
    r.status = code;
    r.body = "moved";
    r.encoding = Encoding::Gzip;
    r.headers.append({"Location", location});
    return r;
}

// serve() still records the request but writes nothing and leaves the connection open, so the
// client has to give up by itself.
LoopbackStorefront::Response LoopbackStorefront::hang()
{
    Response r;
    r.hang = true;
    return r;
}

QByteArray LoopbackStorefront::encode(const QByteArray& bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::None:
        return bytes;
    case Encoding::Gzip:
        return zlibCompress(bytes, 15 + 16);
    case Encoding::Deflate:
        return zlibCompress(bytes, 15);
    case Encoding::RawDeflate:
        return zlibCompress(bytes, -15);
    case Encoding::Brotli: {
        size_t size = BrotliEncoderMaxCompressedSize(size_t(bytes.size())) + 16;
        QByteArray out(int(size), '\0');
        if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                                   size_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()), &size,
                                   reinterpret_cast<uint8_t*>(out.data())))
            return {};
        out.resize(int(size));
        return out;
    }
    }
    return bytes;
}

QByteArray LoopbackStorefront::pickerHeader(const QByteArray& token, const QString& place)
{
    // As today's header writes it: the popover's JSON in a single-quoted attribute, its quotes
    // and equals signs as entities.
    const QByteArray popover =
        "{&quot;width&quot;:375, &quot;closeButton&quot;:&quot;true&quot;,&quot;popoverLabel&quot;:&quot;Choose "
        "your location&quot;, &quot;ajaxHeaders&quot;:{&quot;anti-csrftoken-a2z&quot;:&quot;" +
        token +
        "&quot;}, &quot;name&quot;:&quot;glow-modal&quot;, "
        "&quot;url&quot;:&quot;/portal-migration/hz/glow/"
        "get-rendered-address-selections?deviceType&#x3D;desktop&amp;pageType&#x3D;Search&amp;storeContext&#x3D;"
        "NoStoreName&amp;actionSource&#x3D;desktop-modal&quot;}";
    return "<div id=\"nav-global-location-slot\"><span id=\"nav-global-location-data-modal-action\" "
           "class=\"a-declarative\" data-a-modal='" +
           popover +
           "'><a id=\"nav-global-location-popover-link\"><div id=\"glow-ingress-block\">"
           "<span class=\"nav-line-1\" id=\"glow-ingress-line1\">Deliver to</span>"
           "<span class=\"nav-line-2\" id=\"glow-ingress-line2\">" +
           place.toHtmlEscaped().toUtf8() + "</span></div></a></span></div>";
}

QByteArray LoopbackStorefront::searchPageWithPicker(const QByteArray& token, const QString& place, const QString& asin,
                                                    const QString& nextPath)
{
    QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>results</title></head><body>" +
                      pickerHeader(token, place) +
                      "<div class=\"s-main-slot s-result-list s-search-results sg-row\">"
                      "<div data-asin=\"" +
                      asin.toUtf8() +
                      "\" data-index=\"1\" data-component-type=\"s-search-result\">"
                      "<h2><a><span>Kettle</span></a></h2><span class=\"a-price\"><span "
                      "class=\"a-offscreen\">$12.99</span></span></div></div>";
    if (!nextPath.isEmpty())
        page += "<a class=\"s-pagination-item s-pagination-next\" href=\"" + nextPath.toUtf8() + "\">Next</a>";
    return page + "</body></html>";
}

QString LoopbackStorefront::chosenPlace(const Hit& hit)
{
    // "a=1; vorlent-place=New%20York" splits into two parts, and the second gives "New York".
    // Header names are stored in lower case by serve(), hence "cookie".
    for (const QByteArray& part : hit.headers.value("cookie").split(';')) {
        const QByteArray cookie = part.trimmed();
        if (cookie.startsWith("vorlent-place="))
            return QUrl::fromPercentEncoding(cookie.mid(int(qstrlen("vorlent-place="))));
    }
    return QString();
}

void LoopbackStorefront::serveLocationPicker(const QByteArray& pageToken, const QByteArray& acceptedToken,
                                             const QString& homePlace,
                                             std::function<QString(const QString& place)> placeShown)
{
    // The handlers capture by value, since they run after this call has returned. The page shows
    // pageToken but the change wants acceptedToken, so a test that passes two different ones gets
    // a page whose token is refused.
    setHandler(QStringLiteral("/"), [pageToken, homePlace, placeShown](const Hit& hit) {
        const QString place = chosenPlace(hit);
        return page("<html><body>" + pickerHeader(pageToken, place.isEmpty() ? homePlace : placeShown(place)) +
                        "</body></html>",
                    Encoding::Gzip);
    });
    setHandler(QString::fromLatin1(kAddressChangePath), [acceptedToken, placeShown](const Hit& hit) {
        if (hit.method != "POST" || hit.headers.value("anti-csrftoken-a2z") != acceptedToken)
            return status(403, "{\"isValidAddress\":0}");
        // A body that is no JSON object gives an empty object here, so the place is empty too and
        // the answer is 400.
        const QJsonObject form = QJsonDocument::fromJson(hit.body).object();
        const bool country = form.value(QStringLiteral("locationType")).toString() == QLatin1String("COUNTRY");
        const QString place =
            form.value(country ? QStringLiteral("countryCode") : QStringLiteral("zipCode")).toString();
        if (place.isEmpty())
            return status(400, "{\"isValidAddress\":0}");
        Response r =
            page("<html><body>" + pickerHeader(acceptedToken, placeShown(place)) + "</body></html>", Encoding::None);
        // Percent-encoding keeps a space or semicolon in the place from breaking the cookie;
        // chosenPlace() undoes it. Path=/ has the client send it with every page, not just below
        // the address path.
        r.headers.append({"Set-Cookie", "vorlent-place=" + QUrl::toPercentEncoding(place) + "; Path=/"});
        return r;
    });
}

// Counts requests whatever their query or answer, hanging and 404 ones included.
int LoopbackStorefront::hitCount(const QString& path) const
{
    int n = 0;
    for (const Hit& hit : m_hits)
        n += hit.path == path ? 1 : 0;
    return n;
}

void LoopbackStorefront::accept(QTcpServer* server, bool secure)
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, secure] { serve(socket, secure); });
        // Bytes that came before readyRead was connected raise no new signal by themselves, so
        // they are served at once.
        if (socket->bytesAvailable() > 0)
            serve(socket, secure);
    }
}

void LoopbackStorefront::serve(QTcpSocket* socket, bool secure)
{
    // The socket's own properties hold its state: one answer per connection, and whatever arrives
    // after the request is ignored.
    if (socket->property("vorlentAnswered").toBool())
        return;
    // A request can come in pieces; the earlier ones wait in the property and are put in front of
    // the new bytes.
    QByteArray request = socket->property("vorlentRequest").toByteArray() + socket->readAll();
    const int end = request.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("vorlentRequest", request);
        return;
    }
    // A request with a body (a posted form) is answered once all of it is here.
    const QList<QByteArray> lines = request.left(end).split('\n');
    int bodyLength = 0;
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("content-length:"))
            bodyLength = line.mid(int(qstrlen("content-length:"))).trimmed().toInt();
    // The 4 is the length of the "\r\n\r\n" that ends the headers: with `end` at 100 and a body of
    // 20, it takes 124 bytes. No Content-Length counts as no body.
    if (request.size() < end + 4 + bodyLength) {
        socket->setProperty("vorlentRequest", request);
        return;
    }
    socket->setProperty("vorlentAnswered", true);

    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Hit hit;
    hit.method = requestLine.value(0);
    hit.body = request.mid(end + 4, bodyLength);
    hit.target = QString::fromUtf8(requestLine.value(1));
    hit.path = QUrl(hit.target).path();
    hit.msecsSinceEpoch = QDateTime::currentMSecsSinceEpoch();
    hit.secure = secure;
    for (int i = 1; i < lines.size(); ++i) {
        // Only the first colon divides, so "Host: localhost:8080" keeps its port.
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            hit.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    m_hits.append(hit);

    const QString target = cappedTarget(hit.target, m_pageCaps.value(hit.path, 0));
    // The exact target with its query wins over the bare path. Only routes see the capped target;
    // handlers are looked up by what was asked.
    const QString key = m_routes.contains(target) ? target : hit.path;
    const QString handlerKey = m_handlers.contains(hit.target) ? hit.target : hit.path;
    Response response = status(404, "not found");
    if (m_handlers.contains(handlerKey)) {
        // value() copies the function, so it stays alive while it runs even if the table changes.
        response = m_handlers.value(handlerKey)(hit);
    } else if (m_routes.contains(key)) {
        const QList<Response>& list = m_routes[key];
        // A list of A and B answers A, B, B and so on: the last response repeats. An empty list
        // gives a default Response.
        const int index = m_served.value(key, 0);
        response = list.value(qMin(index, list.size() - 1));
        m_served[key] = index + 1;
    }
    if (response.hang)
        return;

    const QByteArray body = encode(response.body, response.encoding);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    // The length is that of the encoded body, unless the response sets its own, which lets a test
    // announce more or less than is sent.
    head += "Content-Length: " +
            QByteArray::number(response.contentLength >= 0 ? response.contentLength : qint64(body.size())) + "\r\n";
    switch (response.encoding) {
    case Encoding::None:
        break;
    case Encoding::Gzip:
        head += "Content-Encoding: gzip\r\n";
        break;
    case Encoding::Deflate:
    // Both forms go out under the one name, so the client has to tell them apart from the bytes.
    case Encoding::RawDeflate:
        head += "Content-Encoding: deflate\r\n";
        break;
    case Encoding::Brotli:
        head += "Content-Encoding: br\r\n";
        break;
    }
    for (const auto& header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + body);
    // Closes only after the pending bytes are written; the disconnected signal then deletes the
    // socket.
    socket->disconnectFromHost();
}

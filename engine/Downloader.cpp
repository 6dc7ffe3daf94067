#include "engine/Downloader.h"

#include "engine/BrowserHeaders.h"

#include "engine/Decoder.h"
#include "engine/GuardedNetworkAccessManager.h"
#include "logging/Logger.h"

#include <QCoreApplication>

#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace {
bool isSendableHeader(const QByteArray& name, const QByteArray& value)
{
    const auto unsafe = [](const QByteArray& text) {
        return text.contains('\r') || text.contains('\n') || text.contains('\0');
    };
    return !name.trimmed().isEmpty() && !name.contains(':') && !unsafe(name) && !unsafe(value);
}
} // namespace

namespace {
// What failed, in the program's words, for the failures a user can act on (the address, the
// proxy, the secure connection); other failures keep the network layer's words.
QString networkFailure(QNetworkReply::NetworkError error, const QString& networkText, bool proxied)
{
    const auto said = [](const char* text) { return QCoreApplication::translate("Engine", text); };
    // Through a proxy the one connection made is to the proxy: a refusal is the proxy's.
    if (proxied && error == QNetworkReply::ConnectionRefusedError)
        error = QNetworkReply::ProxyConnectionRefusedError;
    if (proxied && error == QNetworkReply::RemoteHostClosedError)
        error = QNetworkReply::ProxyConnectionClosedError;
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return said(QT_TRANSLATE_NOOP("Engine", "the storefront's address was not found (DNS)"));
    case QNetworkReply::ConnectionRefusedError:
        return said(QT_TRANSLATE_NOOP("Engine", "the storefront refused the connection"));
    case QNetworkReply::RemoteHostClosedError:
        return said(QT_TRANSLATE_NOOP("Engine", "the storefront closed the connection"));
    case QNetworkReply::SslHandshakeFailedError:
        return said(QT_TRANSLATE_NOOP("Engine", "the secure connection failed (TLS): %1")).arg(networkText);
    case QNetworkReply::ProxyConnectionRefusedError:
        return said(QT_TRANSLATE_NOOP("Engine", "the proxy refused the connection"));
    case QNetworkReply::ProxyConnectionClosedError:
        return said(QT_TRANSLATE_NOOP("Engine", "the proxy closed the connection"));
    case QNetworkReply::ProxyNotFoundError:
        return said(QT_TRANSLATE_NOOP("Engine", "the proxy's address was not found (DNS)"));
    case QNetworkReply::ProxyTimeoutError:
        return said(QT_TRANSLATE_NOOP("Engine", "the proxy did not answer in time"));
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return said(QT_TRANSLATE_NOOP("Engine", "the proxy refused the user and password"));
    default:
        return QString();
    }
}
} // namespace

QString DownloadResult::reason() const
{
    if (named)
        return errorText;
    return code > 0 ? QStringLiteral("HTTP %1").arg(code) : errorText;
}

Downloader::Downloader(QObject* parent) : QObject(parent), m_manager(new GuardedNetworkAccessManager(this))
{
    m_noDataTimer.setSingleShot(true);
    connect(&m_noDataTimer, &QTimer::timeout, this, [this] {
        // Nothing arrived for too long: the abort ends the reply as a network error.
        abortWith(QCoreApplication::translate("Engine", "the storefront stopped sending the page"));
    });
    // A server that sends a byte now and then keeps the no-data timer from firing: the whole
    // download has a deadline too.
    m_deadlineTimer.setSingleShot(true);
    connect(&m_deadlineTimer, &QTimer::timeout, this,
            [this] { abortWith(QCoreApplication::translate("Engine", "the storefront took too long to answer")); });
}

Downloader::~Downloader()
{
    m_noDataTimer.stop();
    m_deadlineTimer.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply.data();
    }
}

void Downloader::forgetFile()
{
    // A failure before the file is opened must not touch the previous download's file.
    m_file.close();
    m_file.setFileName(QString());
}

bool Downloader::openFile(const QString& path)
{
    m_file.setFileName(path);
    if (m_file.exists())
        m_file.remove();
    if (m_file.open(QIODevice::WriteOnly))
        return true;
    m_file.remove();
    return false;
}

QNetworkRequest Downloader::request(const QUrl& url, const QVariantMap& headers, const QString& userAgent)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    // The browser the agent names, with the headers it sends, in its order.
    for (const auto& header : browserheaders::forAgent(userAgent, headers))
        request.setRawHeader(header.first, header.second);
    // Every other header the user set goes out as well (a Cookie from another browser, say); a
    // name or value that could split the request into more headers never does.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        // The three above are already there, in their place.
        if (it.key() == QLatin1String("Accept") || it.key() == QLatin1String("Accept-Encoding") ||
            it.key() == QLatin1String("Accept-Language"))
            continue;
        const QByteArray name = it.key().toUtf8();
        const QByteArray value = it.value().toString().toUtf8();
        if (!isSendableHeader(name, value))
            continue;
        request.setRawHeader(name, value);
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

void Downloader::get(const QNetworkRequest& request, bool streamToFile)
{
    QNetworkReply* reply = m_manager->get(request);
    m_reply = reply;
    m_streamToFile = streamToFile;
    m_streamed = 0;
    if (streamToFile)
        connect(reply, &QNetworkReply::readyRead, this, &Downloader::onReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &Downloader::onProgress);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    // A length announced beyond the limit is refused before its body comes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        bool declared = false;
        const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&declared);
        if (reply == m_reply.data() && declared && length > m_maxBodyBytes)
            abortTooLarge();
    });
    m_abortReason.clear();
    m_abortedTooLarge = false;
    m_noDataTimer.start(m_noDataTimeoutMs);
    m_deadlineTimer.start(m_deadlineMs);
}

void Downloader::abortWith(const QString& reason)
{
    if (!m_reply || !m_reply->isRunning())
        return;
    m_abortReason = reason;
    m_reply->abort();
}

void Downloader::abortTooLarge()
{
    m_abortedTooLarge = true;
    abortWith(QCoreApplication::translate("Engine", "the page is larger than %1 MiB")
                  .arg(QString::number(double(m_maxBodyBytes) / (1024 * 1024), 'g', 4)));
}

void Downloader::abort()
{
    if (m_reply && m_reply->isRunning())
        m_reply->abort();
}

void Downloader::onReadyRead()
{
    m_noDataTimer.start(m_noDataTimeoutMs);
    if (m_reply && m_file.isOpen()) {
        const QByteArray bytes = m_reply->readAll();
        m_streamed += bytes.size();
        m_file.write(bytes);
    }
}

void Downloader::onProgress(qint64 bytesReceived)
{
    m_noDataTimer.start(m_noDataTimeoutMs);
    // What the network layer holds for the page grows with it: a body past the limit ends here.
    if (bytesReceived > m_maxBodyBytes && sender() == m_reply.data()) {
        abortTooLarge();
        return;
    }
    if (sender() == m_reply.data())
        emit progress(bytesReceived);
}

void Downloader::onFinished(QNetworkReply* reply)
{
    if (reply != m_reply.data()) {
        reply->deleteLater();
        return;
    }
    m_noDataTimer.stop();
    m_deadlineTimer.stop();
    m_reply = nullptr;
    // Everything needed is read now; the reply is not touched again.
    DownloadResult result;
    result.error = reply->error();
    if (!m_abortReason.isEmpty()) {
        // Ended here, for the reason given then; nothing of the body is kept.
        result.errorText = m_abortReason;
        result.named = true;
        result.tooLarge = m_abortedTooLarge;
        result.code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(&result.hasCode);
        m_abortReason.clear();
        m_abortedTooLarge = false;
        reply->deleteLater();
        emit finished(result);
        return;
    }
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.code = code.toInt(&result.hasCode);
    if (!result.hasCode)
        result.code = 0;
    result.contentEncoding = reply->rawHeader("Content-Encoding");
    result.retryAfter = reply->rawHeader("Retry-After");
    if (result.error != QNetworkReply::NoError) {
        const QNetworkProxy::ProxyType proxy = m_manager->proxy().type();
        const bool proxied = proxy == QNetworkProxy::HttpProxy || proxy == QNetworkProxy::Socks5Proxy;
        result.errorText = networkFailure(result.error, reply->errorString(), proxied);
        result.named = !result.errorText.isEmpty();
        if (!result.named)
            result.errorText = reply->errorString();
    } else if (result.code >= 300 && result.code < 400 && result.code != 304) {
        // Redirects are not followed (a sign-in or another product's page would be read as this
        // one's); the request fails saying where the storefront sent it.
        result.error = QNetworkReply::ProtocolUnknownError;
        result.redirected = true;
        result.named = true;
        const QUrl target = reply->url().resolved(QUrl(QString::fromLatin1(reply->rawHeader("Location"))));
        result.errorText = QCoreApplication::translate("Engine", "the storefront sent the page elsewhere (HTTP %1): %2")
                               .arg(result.code)
                               .arg(target.toString(QUrl::RemoveUserInfo));
    }
    if (reply->isOpen() && m_file.isOpen() && m_streamToFile) {
        const QByteArray bytes = reply->readAll();
        m_streamed += bytes.size();
        m_file.write(bytes);
    }
    result.body = reply->isOpen() ? reply->readAll() : QByteArray();

    // A body shorter than the length its header announced was cut on the way: whatever the
    // network layer made of the early close, the download failed and says why.
    bool declared = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&declared);
    const qint64 received = m_streamToFile ? m_streamed : qint64(result.body.size());
    // A 204 or 304 announces no body of its own; and where the network layer asked for a coding
    // itself (no Accept-Encoding of ours), it hands on the body inflated, longer or shorter than
    // the length said.
    const bool bodyAnnounced = result.hasCode && result.code != 204 && result.code != 304;
    const bool asReceived = reply->request().hasRawHeader("Accept-Encoding");
    if (declared && length > received && bodyAnnounced && asReceived) {
        result.cutShort = true;
        result.named = true;
        if (result.error == QNetworkReply::NoError)
            result.error = QNetworkReply::RemoteHostClosedError;
        result.errorText = QCoreApplication::translate("Engine", "the page arrived cut short");
    }
    if (result.ok() && !m_streamToFile)
        readPage(result, reply->rawHeader("Content-Type"), reply->url().toString());
    reply->deleteLater();
    emit finished(result);
}

// A page in another charset or holding NUL bytes is handed on as the parsers read it; any other
// page keeps its body as received (its size is what the request row records).
void Downloader::readPage(DownloadResult& result, const QByteArray& contentType, const QString& url)
{
    if (result.body.isEmpty())
        return;
    Decoder::PageInfo info;
    const QByteArray page = Decoder::decodePage(result.contentEncoding, contentType, result.body, &info);
    if (!info.unknownCharset.isEmpty()) {
        const QString line =
            QStringLiteral("%1, %2:%3, %4:%5")
                .arg(QCoreApplication::translate("Engine", "Unknown charset, the page is read as UTF-8"),
                     QCoreApplication::translate("Engine", "Charset"), QString::fromLatin1(info.unknownCharset),
                     QCoreApplication::translate("Engine", "URL"), url);
        if (m_logger)
            m_logger->write(QtWarningMsg, line);
        else
            qWarning("%s", qPrintable(line));
    }
    if (!info.converted && info.nulsDropped == 0)
        return;
    result.body = page;
    result.contentEncoding.clear();
}

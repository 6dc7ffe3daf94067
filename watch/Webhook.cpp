/*
 * Posts alert JSON to one HTTPS address without blocking, with at most two tries per alert. send
 * starts the first try, and post handles the answer on the event loop and schedules the second.
 * Address, secret and extra authorities are read when a try starts, so a retry uses the settings
 * of that moment.
 */
#include "watch/Webhook.h"

#include "logging/Logger.h"

#include <QMessageAuthenticationCode>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

Webhook::Webhook(Logger& logger, QObject* parent)
    : QObject(parent), m_logger(logger), m_network(new QNetworkAccessManager(this))
{
}

Webhook::~Webhook() = default;

bool Webhook::acceptable(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// An empty address returns true, since turning the webhook off is a valid choice; a refused one
// returns false but clears the old target and secret as well.
bool Webhook::setTarget(const QUrl& url, const QString& secret)
{
    if (!acceptable(url)) {
        m_url.clear();
        m_secret.clear();
        return url.isEmpty();
    }
    m_url = url;
    m_secret = secret;
    return true;
}

void Webhook::addCaCertificates(const QList<QSslCertificate>& certificates)
{
    m_authorities << certificates;
}

// The hash covers the exact bytes of the body, so a receiver must check it before parsing or
// reformatting the JSON.
QByteArray Webhook::signature(const QByteArray& body, const QString& secret)
{
    return "sha256=" + QMessageAuthenticationCode::hash(body, secret.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString Webhook::place() const
{
    // port() is -1 when the address names none.
    return m_url.host() + (m_url.port() > 0 ? QStringLiteral(":%1").arg(m_url.port()) : QString());
}

void Webhook::send(const QByteArray& json)
{
    if (enabled())
        post(json, 1);
}

void Webhook::post(const QByteArray& json, int attempt)
{
    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Redirects are not followed: a 3xx answer falls outside 200 to 299 and counts as a failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    if (!m_secret.isEmpty())
        request.setRawHeader("X-Vorlent-Signature", signature(json, m_secret));
    if (!m_authorities.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // The extra authorities are added to the system's, not put in their place.
        tls.setCaCertificates(tls.caCertificates() + m_authorities);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = m_network->post(request, json);
    // The body is captured by value so that the retry has it. With `this` as context, the handler
    // does not run once the Webhook is gone.
    connect(reply, &QNetworkReply::finished, this, [this, reply, json, attempt] {
        reply->deleteLater();
        // Gives 0 when no HTTP answer came, which selects the network error's name below.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        if (ok) {
            m_logger.write(QtInfoMsg, tr("Webhook alert sent to %1").arg(place()));
            emit finished(true, attempt);
            return;
        }
        // The network's own text names the whole address: the error's name says enough.
        const QString reason =
            status > 0
                ? QStringLiteral("HTTP %1").arg(status)
                : QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error()));
        if (attempt == 1) {
            m_logger.write(QtWarningMsg, tr("Webhook alert to %1 failed (%2), trying once more").arg(place(), reason));
            QTimer::singleShot(m_retryDelayMs, this, [this, json] {
                // The webhook may have been turned off during the pause.
                if (enabled())
                    post(json, 2);
            });
            return;
        }
        m_logger.write(QtWarningMsg, tr("Webhook alert to %1 failed again (%2), not sent").arg(place(), reason));
        emit finished(false, attempt);
    });
}

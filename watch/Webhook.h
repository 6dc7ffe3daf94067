#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class Logger;
class QNetworkAccessManager;

// Sends each alert as a JSON POST to the user's HTTPS address. The crawl never waits for it: a
// send runs on the event loop, a failure is logged and tried once more after a pause, and a second
// failure is logged and dropped. With a secret, the body is signed (HMAC-SHA256 in the header
// "X-Vorlent-Signature"); the secret itself is never sent, logged or shown, and the log names the
// address by its host only (a hook's path often holds its token).
class Webhook : public QObject
{
    Q_OBJECT

public:
    explicit Webhook(Logger& logger, QObject* parent = nullptr);
    ~Webhook() override;

    // HTTPS with a host, nothing else.
    static bool acceptable(const QUrl& url);
    // An address that is not acceptable turns the webhook off (false).
    bool setTarget(const QUrl& url, const QString& secret);
    QUrl target() const { return m_url; }
    bool hasSecret() const { return !m_secret.isEmpty(); }
    bool enabled() const { return m_url.isValid() && !m_url.isEmpty(); }

    void addCaCertificates(const QList<QSslCertificate>& certificates); // tests' own authority
    void setRetryDelayMs(int ms) { m_retryDelayMs = ms; }               // 5000
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }                     // 15000

    // The signature header's value for `body` ("sha256=<hex>").
    static QByteArray signature(const QByteArray& body, const QString& secret);

    void send(const QByteArray& json);

signals:
    // A send ended: delivered or not, after `attempts` tries.
    void finished(bool delivered, int attempts);

private:
    void post(const QByteArray& json, int attempt);
    QString place() const;

    Logger& m_logger;
    QNetworkAccessManager* m_network;
    QUrl m_url;
    QString m_secret;
    QList<QSslCertificate> m_authorities;
    int m_retryDelayMs = 5000;
    int m_timeoutMs = 15000;
};

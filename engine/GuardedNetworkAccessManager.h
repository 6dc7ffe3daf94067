#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QStringList>

// The network access manager of the downloader and of the page loader. Every request it makes
// trusts the platform's authorities plus any added ones (verification stays on), and, when a list
// of allowed hosts is set, a request to any other host fails at once instead of leaving the machine.
class GuardedNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit GuardedNetworkAccessManager(QObject* parent = nullptr);

    void addCaCertificates(const QList<QSslCertificate>& certificates);
    // The authorities added to the platform's.
    const QList<QSslCertificate>& caCertificates() const { return m_extraCa; }
    // Empty: every host is allowed.
    void setAllowedHosts(const QStringList& hosts) { m_allowedHosts = hosts; }
    const QStringList& allowedHosts() const { return m_allowedHosts; }
    bool isAllowed(const QUrl& url) const;
    // On: no request leaves the machine (the proxy the settings name cannot be used, and going
    // straight is not what the user asked for).
    void setRefuseAll(bool refuse) { m_refuseAll = refuse; }
    // Sent with every request the manager makes (empty: left as the caller set it).
    void setAcceptLanguage(const QByteArray& value) { m_acceptLanguage = value; }

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    QList<QSslCertificate> m_extraCa;
    QStringList m_allowedHosts;
    bool m_refuseAll = false;
    QByteArray m_acceptLanguage;
};

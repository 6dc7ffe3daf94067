#include "engine/GuardedNetworkAccessManager.h"

#include "engine/CookieStore.h"

#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QSslConfiguration>

GuardedNetworkAccessManager::GuardedNetworkAccessManager(QObject* parent) : QNetworkAccessManager(parent) {}

void GuardedNetworkAccessManager::addCaCertificates(const QList<QSslCertificate>& certificates)
{
    m_extraCa += certificates;
}

bool GuardedNetworkAccessManager::isAllowed(const QUrl& url) const
{
    if (m_allowedHosts.isEmpty() && !m_refuseAll)
        return true;
    const QString scheme = url.scheme().toLower();
    // Local schemes of the web view (data:, about:) never reach the network.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return true;
    return !m_refuseAll && (m_allowedHosts.isEmpty() || m_allowedHosts.contains(url.host(), Qt::CaseInsensitive));
}

QNetworkReply* GuardedNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                          QIODevice* outgoingData)
{
    QNetworkRequest guarded(request);
    if (!isAllowed(request.url())) {
        // An unknown scheme makes the manager answer with an error reply of its own.
        guarded.setUrl(QUrl(QStringLiteral("refused:") + request.url().host()));
        return QNetworkAccessManager::createRequest(op, guarded, outgoingData);
    }
    if (!m_acceptLanguage.isEmpty())
        guarded.setRawHeader("Accept-Language", m_acceptLanguage);
    // A Cookie header of the user's own goes out together with the jar's cookies for the site;
    // the manager would otherwise replace it with the jar's alone.
    if (request.hasRawHeader("Cookie") && cookieJar()) {
        const QList<QNetworkCookie> jar = cookieJar()->cookiesForUrl(request.url());
        guarded.setRawHeader("Cookie", CookieStore::mergedHeader(jar, request.rawHeader("Cookie")));
        guarded.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    }
    if (!m_extraCa.isEmpty() && request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        QSslConfiguration tls = request.sslConfiguration();
        tls.setCaCertificates(tls.caCertificates() + m_extraCa);
        guarded.setSslConfiguration(tls);
    }
    return QNetworkAccessManager::createRequest(op, guarded, outgoingData);
}

#include "engine/IdentityRule.h"

#include "records/Clock.h"

#include <random>

void IdentityRule::prepare(Outgoing& out) const
{
    // A pasted Cookie or Authorization is the user's storefront session: it goes to the
    // storefronts only, never to an image host or any other address a page links to.
    QVariantMap headers = m_headers;
    if (!m_isStorefront || !m_isStorefront(out.url)) {
        for (auto it = headers.begin(); it != headers.end();) {
            const QString name = it.key().trimmed().toLower();
            if (name == QLatin1String("cookie") || name == QLatin1String("authorization"))
                it = headers.erase(it);
            else
                ++it;
        }
    }
    out.request = Downloader::request(out.url, headers, chooseUserAgent());
    // The web view asks in the same language, and as the same browser, as the downloader would.
    out.acceptLanguage = headers.value(QStringLiteral("Accept-Language")).toString().toUtf8();
    out.userAgent = QString::fromUtf8(out.request.rawHeader("User-Agent"));
    out.headers.clear();
    for (const QByteArray& name : out.request.rawHeaderList())
        out.headers.append({name, out.request.rawHeader(name)});
}

QString IdentityRule::chooseUserAgent() const
{
    const QStringList& agents = m_userAgents;
    if (agents.isEmpty())
        return {}; // the network stack's own agent
    std::minstd_rand generator(quint32(Clock::secsSinceEpoch()));
    return agents.at(int(generator() % quint32(agents.size())));
}

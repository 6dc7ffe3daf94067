#include "browser/WebRequestGuard.h"

namespace {
// The headers every request of the page carries; the page's own request carries them all.
bool sentWithEveryRequest(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower == "user-agent" || lower == "accept-language" || lower.startsWith("sec-ch-ua");
}
} // namespace

bool WebRequestGuard::allowed(const QUrl& url) const
{
    if (m_allowedHosts.isEmpty())
        return true;
    const QString scheme = url.scheme().toLower();
    // The engine's own schemes (data:, blob:, about:) never reach the network.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ws") &&
        scheme != QLatin1String("wss"))
        return true;
    return m_allowedHosts.contains(url.host(), Qt::CaseInsensitive);
}

void WebRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const bool main = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    if (!allowed(info.requestUrl())) {
        info.block(true);
        if (main)
            m_mainRefused = true;
        return;
    }
    for (const auto& header : m_headers) {
        // The engine keeps the cookies itself; a pasted Cookie would replace the jar's.
        if (header.first.compare("Cookie", Qt::CaseInsensitive) == 0)
            continue;
        if (main || sentWithEveryRequest(header.first))
            info.setHttpHeader(header.first, header.second);
    }
}

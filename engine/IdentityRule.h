#pragma once

#include "engine/DownloadRule.h"

#include <QStringList>
#include <QUrl>

#include <QVariantMap>
#include <functional>

// The browser a request claims to be: the configured headers and a user agent picked from the
// settings' list (none: the network stack's own), the same for the downloader and the page
// loader.
class IdentityRule : public DownloadRule
{
public:
    // The headers of every download and the agents it picks from; the engine hands them in as
    // the settings change.
    void setHeaders(const QVariantMap& headers) { m_headers = headers; }
    void setUserAgents(const QStringList& agents) { m_userAgents = agents; }
    // Whether a URL is on one of the storefronts (the only places a pasted session is sent to).
    void setStorefrontTest(std::function<bool(const QUrl&)> test) { m_isStorefront = std::move(test); }

    void prepare(Outgoing& out) const override;

private:
    QString chooseUserAgent() const;

    QVariantMap m_headers;
    QStringList m_userAgents;
    std::function<bool(const QUrl&)> m_isStorefront;
};

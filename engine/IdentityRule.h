#pragma once

#include "engine/DownloadRule.h"

class Settings;

// The browser a request claims to be: the configured headers and a user agent picked from the
// settings' list (none: the network stack's own), the same for the downloader and the page
// loader.
class IdentityRule : public DownloadRule
{
public:
    explicit IdentityRule(const Settings& settings) : m_settings(settings) {}

    void prepare(Outgoing& out) const override;

private:
    QString chooseUserAgent() const;

    const Settings& m_settings;
};

#pragma once

#include "engine/Downloader.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <optional>

// A request on its way out, as the rules shape it: what to ask for, as which browser, and by
// which way (the network downloader or the page loader).
struct Outgoing
{
    QUrl url;
    QNetworkRequest request;                      // the GET with the browser's agent and headers
    QByteArray acceptLanguage;                    // the language the page loader asks in
    QString userAgent;                            // the agent the page loader sends
    QList<QPair<QByteArray, QByteArray>> headers; // the request's headers in order, for the page loader
    bool pageLoader = false;                      // the page builds itself with scripts: the web view loads it
};

// One rule of the download chain, with one job. The chain asks every rule, in the order of
// kDownloadRuleOrder, at each of these points; a rule answers only where it has a say.
class DownloadRule
{
public:
    virtual ~DownloadRule() = default;

    // Before the next request goes out: how long the queue must wait first (0: not at all), or
    // nothing when it is held until the rule lets it go (it then starts the queue again itself).
    virtual std::optional<qint64> waitBeforeStart() const { return 0; }
    // The request as it goes out.
    virtual void prepare(Outgoing&) const {}
    // An attempt failed and is tried again: how long to wait first, or nothing when this rule
    // has no say.
    virtual std::optional<qint64> retryWait(const DownloadResult&, int) const { return std::nullopt; }
};

// The rules in the order a request meets them (the one place the order is written).
enum class DownloadRuleKind
{
    Pause,    // the interval between requests and the pause after a page
    Retry,    // the wait before a failed download is tried again
    CoolDown, // the wait of the whole queue after the storefront's wall
    Identity, // the browser the request claims to be: agent and headers
    Route,    // the network downloader, or the page loader for pages built by scripts
};
inline constexpr DownloadRuleKind kDownloadRuleOrder[] = {
    DownloadRuleKind::Pause,    DownloadRuleKind::Retry, DownloadRuleKind::CoolDown,
    DownloadRuleKind::Identity, DownloadRuleKind::Route,
};

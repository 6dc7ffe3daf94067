#pragma once

#include "engine/DownloadRule.h"

class PauseRule;

// Retry and back-off: a failed download waits before it is asked again, as long as a 429 or 503
// asks for with Retry-After (at most an hour), otherwise the request interval (at least one
// "second"), doubled on each further failure up to ten minutes.
class RetryRule : public DownloadRule
{
public:
    // The interval unit is the pause rule's.
    explicit RetryRule(const PauseRule& pause) : m_pause(pause) {}

    // The caps, in "seconds" of the interval unit.
    static constexpr qint64 kBackOffCapSeconds = 600;
    static constexpr qint64 kRetryAfterCapSeconds = 3600;
    // Seconds a server asks for in "Retry-After": a number, or a date (-1: none or unreadable).
    static qint64 retryAfterSeconds(const QByteArray& value);
    // The wait before retry number `retry` (1 for the first), in seconds.
    static qint64 retryWaitSeconds(int code, const QByteArray& retryAfter, int intervalSeconds, int retry);

    std::optional<qint64> retryWait(const DownloadResult& result, int retry) const override;

private:
    const PauseRule& m_pause;
};

#pragma once

#include "engine/DownloadRule.h"

#include <QString>

// The pause between requests: the next request goes out once the request interval has passed
// since the last reply (kept in a file across restarts), and a page is followed by a pause of the
// interval, half of it when nothing else is queued.
class PauseRule : public DownloadRule
{
public:
    // The request interval, in "seconds" of the interval unit; the engine hands it in as the
    // setting changes.
    void setRequestsInterval(int seconds) { m_requestsInterval = qMax(0, seconds); }
    int requestsInterval() const { return m_requestsInterval; }

    void setIntervalUnitMs(int ms) { m_intervalUnitMs = qMax(0, ms); }
    int intervalUnitMs() const { return m_intervalUnitMs; }
    // Where the time of the last reply is kept between runs (read now, written after each reply).
    void setLastRequestFile(const QString& path);

    std::optional<qint64> waitBeforeStart() const override;
    // A reply came: the interval counts from now.
    void replied();
    // The pause after a page.
    qint64 pauseAfterPage(bool queueEmpty) const;
    // The whole interval in milliseconds (the interval times its unit).
    qint64 intervalMs() const;

private:
    int m_requestsInterval = 20;
    int m_intervalUnitMs = 1000;
    qint64 m_lastReplyTime = 0;
    QString m_lastRequestFile;
};

#include "engine/RequestChain.h"

#include "engine/CoolDownRule.h"
#include "engine/IdentityRule.h"
#include "engine/PauseRule.h"

#include <QDateTime>

#include <limits>

// The values the chain and its rules are given: the engine's own (limits, units) and the settings
// it follows as they change; and what the chain answers of how far it is.

void RequestChain::setDownloadLimits(qint64 maxBodyBytes, int deadlineMs)
{
    m_downloader->setMaxBodyBytes(maxBodyBytes);
    m_downloader->setDeadlineMs(deadlineMs);
}

void RequestChain::setNoDataTimeoutMs(int ms)
{
    m_downloader->setNoDataTimeoutMs(ms);
    m_pageLoader->setLateLimitMs(ms);
}

void RequestChain::setIntervalUnitMs(int ms)
{
    m_pause->setIntervalUnitMs(ms);
    updatePressInterval();
}

// The page loader waits the request interval between two presses of "Next page", as the chain
// does between two requests.
void RequestChain::updatePressInterval()
{
    m_pageLoader->setPressIntervalMs(int(qMin<qint64>(qint64(m_pause->requestsInterval()) * m_pause->intervalUnitMs(),
                                                      std::numeric_limits<int>::max())));
}

void RequestChain::setLastRequestFile(const QString& path)
{
    m_pause->setLastRequestFile(path);
}

void RequestChain::setRequestsInterval(int seconds)
{
    m_pause->setRequestsInterval(seconds);
    updatePressInterval();
}

void RequestChain::setHeaders(const QVariantMap& headers)
{
    m_identity->setHeaders(headers);
}

void RequestChain::setUserAgents(const QStringList& agents)
{
    m_identity->setUserAgents(agents);
}

void RequestChain::setStorefrontTest(std::function<bool(const QUrl&)> test)
{
    m_identity->setStorefrontTest(std::move(test));
}

void RequestChain::setWallCoolDownSeconds(int seconds)
{
    m_coolDown->setFirstSeconds(seconds);
}

int RequestChain::wallCoolDownSeconds() const
{
    return m_coolDown->firstSeconds();
}

// ---- how far the chain is ----

qint64 RequestChain::msUntilNextDownload() const
{
    qint64 longest = -1;
    for (const QTimer* timer : {&m_skipTimer, &m_intervalTimer, &m_pauseTimer, &m_retryTimer})
        if (timer->isActive())
            longest = qMax<qint64>(longest, timer->remainingTime());
    if (m_coolDown->holding())
        longest = qMax(longest, qMax<qint64>(0, QDateTime::currentDateTime().msecsTo(m_coolDown->resumesAt())));
    return longest;
}

quint64 RequestChain::wallTaskId() const
{
    return m_coolDown->holding() ? m_wallTaskId : 0;
}

quint32 RequestChain::pageInHand(quint64 taskId) const
{
    const bool uncounted = m_current && m_current->task_id == taskId && !m_currentCounted;
    return downloadedPageCount(taskId) + (uncounted ? 1 : 0);
}

qint64 RequestChain::requestIntervalMs() const
{
    return m_pause->intervalMs();
}

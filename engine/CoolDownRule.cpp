#include "engine/CoolDownRule.h"

#include "engine/PauseRule.h"
#include "records/Clock.h"

#include <climits>

CoolDownRule::CoolDownRule(const PauseRule& pause, QObject* parent) : QObject(parent), m_pause(pause)
{
    // The cool-down is the least the storefront is given: never early.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CoolDownRule::resumeNow);
}

std::optional<qint64> CoolDownRule::waitBeforeStart() const
{
    if (m_holding)
        return std::nullopt; // its end starts the queue again
    return 0;
}

void CoolDownRule::meetWall()
{
    qint64 seconds = m_firstSeconds;
    for (int n = 0; n < m_wallsInRow && seconds < kCapSeconds; ++n)
        seconds *= 2;
    seconds = qMin(seconds, kCapSeconds);
    ++m_wallsInRow;
    const qint64 ms = seconds * m_pause.intervalUnitMs();
    m_holding = true;
    m_resumesAt = Clock::now().addMSecs(ms);
    m_timer.start(int(qMin<qint64>(ms, INT_MAX)));
    emit holdingChanged(true);
}

void CoolDownRule::resumeNow()
{
    if (!m_holding)
        return;
    m_timer.stop();
    m_holding = false;
    m_resumesAt = QDateTime();
    emit holdingChanged(false);
}

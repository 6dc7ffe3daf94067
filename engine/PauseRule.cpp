#include "engine/PauseRule.h"

#include "records/Clock.h"
#include "settings/Settings.h"

#include <QFile>
#include <QSaveFile>

void PauseRule::setLastRequestFile(const QString& path)
{
    m_lastRequestFile = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    bool ok = false;
    const qint64 stored = file.readAll().trimmed().toLongLong(&ok);
    // A time ahead of the clock (the clock was set back) would stall the queue.
    if (ok && stored > m_lastReplyTime)
        m_lastReplyTime = qMin(stored, Clock::msecsSinceEpoch());
}

std::optional<qint64> PauseRule::waitBeforeStart() const
{
    return qMax<qint64>(0, m_lastReplyTime + intervalMs() - Clock::msecsSinceEpoch());
}

// The interval between two requests holds across a restart.
void PauseRule::replied()
{
    m_lastReplyTime = Clock::msecsSinceEpoch();
    if (m_lastRequestFile.isEmpty())
        return;
    QSaveFile file(m_lastRequestFile);
    if (file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(m_lastReplyTime)) > 0)
        file.commit();
}

qint64 PauseRule::pauseAfterPage(bool queueEmpty) const
{
    const int seconds = m_requestsInterval;
    return qint64(queueEmpty ? seconds / 2 : seconds) * m_intervalUnitMs;
}

qint64 PauseRule::intervalMs() const
{
    return qint64(m_requestsInterval) * m_intervalUnitMs;
}

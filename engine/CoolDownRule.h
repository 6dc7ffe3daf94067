#pragma once

#include "engine/DownloadRule.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

class PauseRule;

// The wall cool-down: after a captcha or sign-in wall the whole queue waits, the first cool-down
// on the first wall in a row, doubled on each further one (capped); a page that parses ends the
// row. The wait ends by its timer or by hand.
class CoolDownRule : public QObject, public DownloadRule
{
    Q_OBJECT

public:
    // The interval unit is the pause rule's.
    explicit CoolDownRule(const PauseRule& pause, QObject* parent = nullptr);

    // The first cool-down, in "seconds" of the interval unit (600), and the cap (7200).
    void setFirstSeconds(int seconds) { m_firstSeconds = qMax(0, seconds); }
    int firstSeconds() const { return m_firstSeconds; }
    static constexpr qint64 kCapSeconds = 7200;

    std::optional<qint64> waitBeforeStart() const override;
    bool holding() const { return m_holding; }
    QDateTime resumesAt() const { return m_resumesAt; }

    // A wall: the queue holds until the cool-down has passed.
    void meetWall();
    // A page parsed: the next wall waits the first cool-down again.
    void clearWalls() { m_wallsInRow = 0; }
    // Ends the cool-down now.
    void resumeNow();

signals:
    // The queue holds (true) or goes on (false).
    void holdingChanged(bool holding);

private:
    const PauseRule& m_pause;
    QTimer m_timer;
    bool m_holding = false;
    int m_wallsInRow = 0;
    int m_firstSeconds = 600;
    QDateTime m_resumesAt;
};

#pragma once

// The program's one source of the current time: every record stamp, id and day folder reads it,
// so a test can move the whole program to another moment. Time keeps running from the moment set
// (waits measured against it still end).

#include <QDate>
#include <QDateTime>

namespace Clock {

namespace detail {
inline qint64& offsetMs()
{
    static qint64 offset = 0;
    return offset;
}
} // namespace detail

// UTC milliseconds since the epoch.
inline qint64 msecsSinceEpoch()
{
    return QDateTime::currentMSecsSinceEpoch() + detail::offsetMs();
}

inline qint64 secsSinceEpoch()
{
    return msecsSinceEpoch() / 1000;
}

// Local time.
inline QDateTime now()
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch());
}

inline QDate today()
{
    return now().date();
}

// From now on the clock reads `moment` and runs on from there.
inline void setNow(const QDateTime& moment)
{
    detail::offsetMs() = moment.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch();
}

// Back to the machine's clock.
inline void reset()
{
    detail::offsetMs() = 0;
}

} // namespace Clock

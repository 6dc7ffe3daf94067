/*
 * Works out how long a failed download waits. retryWait feeds the result's code and Retry-After to
 * retryWaitSeconds, which uses the server's figure or doubles the interval, then scales the
 * seconds by the pause rule's unit.
 */
#include "engine/RetryRule.h"

#include "engine/PauseRule.h"
#include "records/Clock.h"
#include "settings/Settings.h"

#include <QDateTime>
#include <QLocale>

qint64 RetryRule::retryAfterSeconds(const QByteArray& value)
{
    const QByteArray text = value.trimmed();
    if (text.isEmpty())
        return -1;
    bool number = false;
    const qint64 seconds = text.toLongLong(&number);
    if (number)
        return seconds < 0 ? -1 : seconds;
    // The C locale reads English day and month names whatever the system's language.
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(text).replace(QLatin1String(" GMT"), QString()),
                                             QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"));
    if (!date.isValid())
        return -1;
    // The text was parsed without a zone, so it is marked as UTC here. Adding 999 rounds up: 1500
    // ms left gives 2 seconds, and a past date gives 0.
    date.setTimeSpec(Qt::UTC);
    return qMax<qint64>(0, (date.toMSecsSinceEpoch() - Clock::msecsSinceEpoch() + 999) / 1000);
}

qint64 RetryRule::retryWaitSeconds(int code, const QByteArray& retryAfter, int intervalSeconds, int retry)
{
    if (code == 429 || code == 503) {
        const qint64 asked = retryAfterSeconds(retryAfter);
        // What the storefront asks for, but never less than the interval between requests.
        if (asked >= 0)
            return qMin<qint64>(qMax<qint64>(asked, intervalSeconds), kRetryAfterCapSeconds);
    }
    qint64 seconds = qMax(1, intervalSeconds);
    // Interval 5 and retry 3 give 5, 10, 20. Stopping at the cap also keeps a large `retry` from
    // overflowing.
    for (int n = 1; n < retry && seconds < kBackOffCapSeconds; ++n)
        seconds *= 2;
    return qMin<qint64>(seconds, kBackOffCapSeconds);
}

std::optional<qint64> RetryRule::retryWait(const DownloadResult& result, int retry) const
{
    return retryWaitSeconds(result.code, result.retryAfter, m_pause.requestsInterval(), retry) *
           m_pause.intervalUnitMs();
}

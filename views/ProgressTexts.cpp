/*
 * Turns crawl figures into short translated phrases. The functions keep no state and look their
 * texts up on every call; nextDownload() and queueEstimate() both put their times into words
 * through duration(), so a change of rounding there shows in both.
 */
#include "views/ProgressTexts.h"

#include <QCoreApplication>

namespace ProgressTexts {

QString duration(qint64 ms)
{
    // Rounds up to whole seconds and never goes below one: 14001 ms gives 15000 / 1000 = 15, while
    // 0 and negative times give 1.
    const qint64 seconds = qMax<qint64>(1, (qMax<qint64>(0, ms) + 999) / 1000);
    if (seconds < 60)
        return QCoreApplication::translate("ProgressTexts", "%1 s").arg(seconds);
    if (seconds < 3600) {
        // 200 seconds leave a rest of 20 and read "3 min 20 s"; 180 leave none and read "3 min".
        const qint64 rest = seconds % 60;
        return rest == 0 ? QCoreApplication::translate("ProgressTexts", "%1 min").arg(seconds / 60)
                         : QCoreApplication::translate("ProgressTexts", "%1 min %2 s").arg(seconds / 60).arg(rest);
    }
    const qint64 minutes = (seconds % 3600 + 59) / 60;
    return QCoreApplication::translate("ProgressTexts", "%1 h %2 min").arg(seconds / 3600).arg(minutes);
}

QString nextDownload(qint64 ms)
{
    return QCoreApplication::translate("ProgressTexts", "next download in %1").arg(duration(ms));
}

QString queueEstimate(int pending, qint64 intervalMs)
{
    if (pending <= 0)
        return QString();
    const QString left = pending == 1 ? QCoreApplication::translate("ProgressTexts", "1 request left")
                                      : QCoreApplication::translate("ProgressTexts", "%1 requests left").arg(pending);
    // 5 requests at 20000 ms make 100000 ms, shown as "1 min 40 s". A negative interval counts as
    // 0, which duration() shows as "1 s".
    return QCoreApplication::translate("ProgressTexts", "%1, about %2")
        .arg(left, duration(qint64(pending) * qMax<qint64>(0, intervalMs)));
}

QString taskProgress(int page, std::optional<int> limit, quint64 rows)
{
    const QString rowText = rows == 1 ? QCoreApplication::translate("ProgressTexts", "1 row")
                                      : QCoreApplication::translate("ProgressTexts", "%1 rows").arg(rows);
    // A limit of zero or less is treated like no limit at all.
    if (limit && *limit > 0)
        return QCoreApplication::translate("ProgressTexts", "page %1 of at most %2, %3")
            .arg(page)
            .arg(*limit)
            .arg(rowText);
    return QCoreApplication::translate("ProgressTexts", "page %1, %2").arg(page).arg(rowText);
}

QString imagesLeft(int count)
{
    return count == 1 ? QCoreApplication::translate("ProgressTexts", "1 image left")
                      : QCoreApplication::translate("ProgressTexts", "%1 images left").arg(count);
}

QString creationCount(int done, int total)
{
    return QCoreApplication::translate("ProgressTexts", "Creating tasks: %1 of %2").arg(done).arg(total);
}

QString wallWait(const QString& until)
{
    return QCoreApplication::translate("ProgressTexts", "Waiting out a captcha until %1").arg(until);
}

} // namespace ProgressTexts

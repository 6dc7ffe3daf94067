/*
 * Issues ids from the millisecond clock and supplies the translated words for status codes and
 * results. Only nextId keeps state: the last id it handed out.
 */
#include "engine/Ids.h"

#include "records/Clock.h"
#include "records/Records.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

namespace {
// Not guarded by a lock, so nextId must not be called from two threads at once.
quint64 lastIssuedId = 0;

} // namespace

quint64 nextId()
{
    quint64 now = quint64(Clock::msecsSinceEpoch());
    // An equal reading is refused too: after id 5000, a reading of 5000 waits and 5001 is
    // returned.
    while (now <= lastIssuedId) {
        // Another id was issued in this millisecond: let the clock move on (less than a
        // millisecond, and without running other events in the middle of the caller's step).
        QThread::yieldCurrentThread();
        now = quint64(Clock::msecsSinceEpoch());
    }
    lastIssuedId = now;
    return now;
}

// The map holds finished strings, so one kept across a language change stays in the old language
// until it is built again.
QMap<int, QString> makeStatusNames()
{
    return {
        {Status::Deleted, QCoreApplication::translate("Engine", "Deleted")},
        {Status::ParseFailed, QCoreApplication::translate("Engine", "Parse Failed")},
        {Status::DownloadFailed, QCoreApplication::translate("Engine", "Download Failed")},
        {Status::Canceled, QCoreApplication::translate("Engine", "Canceled")},
        {Status::Pending, QCoreApplication::translate("Engine", "Pending")},
        {Status::Downloading, QCoreApplication::translate("Engine", "Downloading")},
        {Status::Downloaded, QCoreApplication::translate("Engine", "Downloaded")},
        {Status::Parsing, QCoreApplication::translate("Engine", "Parsing")},
        {Status::Parsed, QCoreApplication::translate("Engine", "Parsed")},
        {Status::Finished, QCoreApplication::translate("Engine", "Finished")},
    };
}

QString resultWord(bool ok)
{
    return ok ? QCoreApplication::translate("Engine", "completed") : QCoreApplication::translate("Engine", "failed");
}

#include "engine/Ids.h"

#include "storage/Records.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {
quint64 lastIssuedId = 0;

QString tr(const char* text)
{
    return QCoreApplication::translate("Engine", text);
}
} // namespace

quint64 nextId()
{
    quint64 now = quint64(QDateTime::currentMSecsSinceEpoch());
    while (now <= lastIssuedId) {
        // Another id was issued in this millisecond: let the clock move on.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        now = quint64(QDateTime::currentMSecsSinceEpoch());
    }
    lastIssuedId = now;
    return now;
}

QMap<int, QString> makeStatusNames()
{
    return {
        {Status::Deleted, tr("Deleted")},
        {Status::ParseFailed, tr("Parse Failed")},
        {Status::DownloadFailed, tr("Download Failed")},
        {Status::Canceled, tr("Canceled")},
        {Status::Pending, tr("Pending")},
        {Status::Downloading, tr("Downloading")},
        {Status::Downloaded, tr("Downloaded")},
        {Status::Parsing, tr("Parsing")},
        {Status::Parsed, tr("Parsed")},
        {Status::Finished, tr("Finished")},
    };
}

QString resultWord(bool ok)
{
    return ok ? tr("completed") : tr("failed");
}

#include "engine/DownloadCompletion.h"

#include "engine/Decoder.h"
#include "engine/Ids.h"
#include "engine/StatusBook.h"
#include "logging/Logger.h"
#include "storage/Database.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

DownloadCompletion::DownloadCompletion(Database& database, StatusBook& statuses, Logger& logger)
    : m_database(database), m_statuses(statuses), m_logger(logger), m_buffer(int(Decoder::kLimit + 1), '\0')
{
}

void DownloadCompletion::clearBuffer()
{
    // Only the bytes counted by m_used are zeroed, which spares a small page the cost of wiping
    // about 10 MiB.
    std::memset(m_buffer.data(), 0, size_t(m_used));
    m_used = 0;
}

void DownloadCompletion::updateTiming(AS_REQUEST& request, qint64 elapsedMs)
{
    request.elapsed_time = qint32(elapsedMs);
    // This is KiB per second, so the size must be set before the call: 204800 bytes in 2000 ms
    // give 100. A time of 0 gives 0 instead of a division by zero.
    request.speed = request.elapsed_time > 0 ? request.size * 1000.0 / (request.elapsed_time * 1024.0) : 0.0;
}

bool DownloadCompletion::retry(AS_REQUEST& request, int maxRetryCounts)
{
    // The count is compared before it is raised: with a limit of r, r + 2 attempts in all.
    if (request.retry_count > maxRetryCounts)
        return false;
    // The new count is only in the caller's record; nothing is stored or sent from here.
    request.retry_count += 1;
    m_logger.write(QtWarningMsg, QStringLiteral("%1 %4, %2:%5, %3:%6")
                                     .arg(tr("Request"), tr("RequestID"), tr("Retry Count"), resultWord(false),
                                          QString::number(request.request_id), QString::number(request.retry_count)));
    return true;
}

void DownloadCompletion::finishImage(AS_REQUEST& request, const DownloadResult& result)
{
    request.progress = 100;
    request.status_code = quint32(result.code);
    m_database.updateRequestFigures(request);
    m_statuses.moveRequest(request.request_id, Status::Finished);
    if (request.size != 0 && request.status_code == 200)
        m_database.updateImage(request.request_id, 1, qint32(request.size));
}

bool DownloadCompletion::finishPage(AS_REQUEST& request, const DownloadResult& result, qint64 elapsedMs,
                                    QFile& cacheFile)
{
    clearBuffer();
    if (result.body.isEmpty())
        return false;
    qint64 length = 0;
    Decoder::decode(result.contentEncoding, result.body.constData(), result.body.size(), m_buffer.data(),
                    Decoder::kLimit, &length);
    m_used = length;
    // The cache holds the decoded page, up to its first NUL. It is complete before the row says
    // Downloaded, so a start after a kill can parse it again instead of fetching it.
    writeCacheFile(cacheFile, m_buffer.constData(), qint64(qstrnlen(m_buffer.constData(), uint(length))));
    request.progress = 100;
    request.status_code = quint32(result.code);
    request.size = qMax(request.size, quint32(result.body.size()));
    updateTiming(request, elapsedMs);
    markDownloaded(request);
    logCompleted(request);
    return true;
}

void DownloadCompletion::finishLoadedPage(AS_REQUEST& request, const QByteArray& html, int statusCode, qint64 elapsedMs,
                                          QFile& cacheFile)
{
    writeCacheFile(cacheFile, html.constData(), html.size());
    request.progress = 100;
    request.status_code = quint32(statusCode);
    request.size = quint32(html.size());
    updateTiming(request, elapsedMs);
    markDownloaded(request);
    const qint64 length = qMin<qint64>(html.size(), Decoder::kLimit);
    std::memcpy(m_buffer.data(), html.constData(), size_t(length));
    m_used = length;
    logCompleted(request);
}

// The request's figures and both statuses land in one commit.
void DownloadCompletion::markDownloaded(const AS_REQUEST& request)
{
    Database::Transaction unit(m_database);
    m_database.updateRequestFigures(request);
    m_statuses.moveRequest(request.request_id, Status::Downloaded);
    m_statuses.moveTask(request.task_id, Status::Downloaded);
    unit.commit();
}

// Written beside the file and renamed over it: the cache file of a page is either whole or absent.
void DownloadCompletion::writeCacheFile(QFile& cacheFile, const char* data, qint64 length)
{
    // A file that is not open means that nothing is cached. An open one supplies the path and is
    // closed before the rename, which some systems refuse for an open target.
    if (!cacheFile.isOpen())
        return;
    const QString path = cacheFile.fileName();
    cacheFile.close();
    QSaveFile file(path);
    // After a failed open or a short write commit() is not called, so QSaveFile drops its
    // temporary file and whatever was at the path stays.
    if (file.open(QIODevice::WriteOnly) && file.write(data, length) == length)
        file.commit();
}

bool DownloadCompletion::isCompleteCacheFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

bool DownloadCompletion::reloadPage(const QString& path)
{
    clearBuffer();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An empty file counts as a failure like a missing one, and the buffer has already been
    // cleared in both cases.
    const QByteArray page = file.read(Decoder::kLimit);
    if (page.isEmpty())
        return false;
    std::memcpy(m_buffer.data(), page.constData(), size_t(page.size()));
    m_used = page.size();
    return true;
}

void DownloadCompletion::logCompleted(const AS_REQUEST& request)
{
    // The markers %1 to %4 are the labels and %5 to %8 their values, all filled by one arg() call.
    m_logger.write(QtInfoMsg, QStringLiteral("%1 %5, %2:%6, %3:%7, %4:%8")
                                  .arg(tr("Request"), tr("RequestID"), tr("StatusCode"), tr("Size"), resultWord(true),
                                       QString::number(request.request_id), QString::number(request.status_code),
                                       QString::number(request.size)));
}

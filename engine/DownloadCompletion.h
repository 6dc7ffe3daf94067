#pragma once

#include "engine/Downloader.h"
#include "records/Records.h"

#include <QByteArray>
#include <QCoreApplication>

class Database;
class Logger;
class StatusBook;

// The steps that complete a download: the decision to retry, the image sink, decoding a page into
// the download buffer with its cache file, and the record of a completed request.
class DownloadCompletion
{
    Q_DECLARE_TR_FUNCTIONS(Engine)

public:
    DownloadCompletion(Database& database, StatusBook& statuses, Logger& logger);

    // The page most recently handed to the parsers (NUL-terminated, at most 10,485,759 bytes).
    const char* buffer() const { return m_buffer.constData(); }
    void clearBuffer();

    // A failed download is tried again while its retry count has not passed the limit; the count
    // is raised here (the row receives it with the next update) and the retry logged.
    bool retry(AS_REQUEST& request, int maxRetryCounts);

    // An image whose bytes are all in its file: the request is Finished and the image row sized.
    void finishImage(AS_REQUEST& request, const DownloadResult& result);
    // A page: the body decoded into the buffer, the request Downloaded, the cache file written.
    // False when there is no body (nothing to parse).
    bool finishPage(AS_REQUEST& request, const DownloadResult& result, qint64 elapsedMs, QFile& cacheFile);
    // A page the page loader rendered, recorded as a downloaded page.
    void finishLoadedPage(AS_REQUEST& request, const QByteArray& html, int statusCode, qint64 elapsedMs,
                          QFile& cacheFile);

    // A page downloaded before a restart, read back from its cache file into the buffer.
    bool reloadPage(const QString& path);
    // The cache file of a page is only ever whole or absent (see writeCacheFile).
    static bool isCompleteCacheFile(const QString& path);

    static void updateTiming(AS_REQUEST& request, qint64 elapsedMs);

private:
    static void writeCacheFile(QFile& cacheFile, const char* data, qint64 length);
    void logCompleted(const AS_REQUEST& request);
    void markDownloaded(const AS_REQUEST& request);

    Database& m_database;
    StatusBook& m_statuses;
    Logger& m_logger;
    QByteArray m_buffer;
    qint64 m_used = 0;
};

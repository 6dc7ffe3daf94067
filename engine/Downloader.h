#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

class GuardedNetworkAccessManager;
class Logger;

// How a network download ended, read off its reply in one go.
struct DownloadResult
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    bool hasCode = false;
    int code = 0;               // the HTTP status (0 when the reply had none)
    QByteArray contentEncoding; // the "Content-Encoding" header as received ("" once the page is read)
    QByteArray body;            // the body of a page (images are streamed to the file); a page in
                                // another charset or holding NUL bytes is handed on read: in UTF-8,
                                // without its NULs, its coding undone
    QByteArray retryAfter;      // the "Retry-After" header as received
    QString errorText;          // the network layer's words for the error, or the downloader's own
    bool cutShort = false;      // fewer bytes came than the "Content-Length" said: a failed download
    bool tooLarge = false;      // the body passed the limit: aborted, and not worth another try
    bool named = false;         // errorText is the program's own name of the failure (cut short,
                                // too large, too slow, silent, a refused connection, a redirect)
    bool redirected = false;    // the storefront sent the page elsewhere (3xx): not followed, and
                                // not worth another try
    bool ok() const { return error == QNetworkReply::NoError; }
    // The reason a failed download ends with: the downloader's own words where it named the
    // failure (a page cut short), else "HTTP n" when the storefront answered, else the network's.
    QString reason() const;
};

// One network download at a time: the GET with the configured headers, the download file (an
// image is written to it as it arrives), the clock of the download, and the limit on a download
// that receives nothing. It reports progress and, once, the result of the reply.
class Downloader : public QObject
{
    Q_OBJECT

public:
    explicit Downloader(QObject* parent = nullptr);
    ~Downloader() override;

    GuardedNetworkAccessManager* manager() const { return m_manager; }
    void setNoDataTimeoutMs(int ms) { m_noDataTimeoutMs = qMax(1, ms); }
    // A body larger than this is aborted (50 MiB); a download still running this long after it
    // was sent is aborted (5 minutes), however slowly its bytes keep coming.
    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = qMax<qint64>(1, bytes); }
    void setDeadlineMs(int ms) { m_deadlineMs = qMax(1, ms); }
    static constexpr qint64 kDefaultMaxBodyBytes = qint64(50) * 1024 * 1024;
    static constexpr int kDefaultDeadlineMs = 5 * 60 * 1000;
    // Where the warning about a page in an unknown charset goes (without one: Qt's warning output).
    void setLogger(Logger* logger) { m_logger = logger; }

    // The download file: forgotten, then pointed at `path` (an old file there is replaced) and
    // opened. False when it cannot be opened (the file is then removed).
    void forgetFile();
    bool openFile(const QString& path);
    QFile& file() { return m_file; }

    static QNetworkRequest request(const QUrl& url, const QVariantMap& headers, const QString& userAgent);
    void restartClock() { m_clock.restart(); }
    qint64 elapsedMs() const { return m_clock.elapsed(); }

    // Sends the GET; `streamToFile`: the body goes to the open download file as it arrives.
    void get(const QNetworkRequest& request, bool streamToFile);
    // Ends a running download as a network error.
    void abort();

signals:
    void progress(qint64 bytesReceived);
    void finished(const DownloadResult& result);

private:
    void onReadyRead();
    void onProgress(qint64 bytesReceived);
    void onFinished(QNetworkReply* reply);
    void readPage(DownloadResult& result, const QByteArray& contentType, const QString& url);

    GuardedNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_streamToFile = false;
    QFile m_file;
    QElapsedTimer m_clock;
    void abortWith(const QString& reason);
    void abortTooLarge();

    QTimer m_noDataTimer;
    int m_noDataTimeoutMs = 60000;
    QTimer m_deadlineTimer;
    int m_deadlineMs = kDefaultDeadlineMs;
    qint64 m_maxBodyBytes = kDefaultMaxBodyBytes;
    QString m_abortReason; // why the downloader itself ended the running download
    bool m_abortedTooLarge = false;
    qint64 m_streamed = 0; // bytes of the current download written to its file as they came
    Logger* m_logger = nullptr;
};

#pragma once

#include "records/Items.h"
#include "parsers/Parsers.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class Database;
class Logger;
class Notifier;
class ParseHost;
class Settings;
class Sites;

// Hands a downloaded page to the parser of its entry kind, queues the records, saves them in the
// save slot of the kind and asks the engine for the follow-up request or the end of the task.
// The extraction itself is the pure functions of parsers/; this class owns the statuses, the
// database reads and writes of the parse stage, the messages and the log lines.
class ParseDispatcher : public QObject
{
    Q_OBJECT

public:
    ParseDispatcher(Database& database, Notifier& notifier, Logger& logger, const Settings& settings,
                    const Sites& sites, ParseHost& host, QObject* parent = nullptr);

    // Newest stored row of each ASIN, field by field (kept for the whole run).
    const QMap<QString, QStringList>& reviewMarkers() const { return m_reviewMarkers; }
    const QMap<QString, QStringList>& questionMarkers() const { return m_questionMarkers; }

    // Pending item lists (filled by the parsers, drained by the save slots).
    QList<AS_SEARCH_ITEM> searchItems;
    QList<AS_BESTSELLER_ITEM> bestsellerItems;
    QList<AS_PRODUCT_ITEM> productItems;
    QList<AS_ADVERTISEMENT_ITEM> advertisementItems;
    QList<AS_REVIEW_ITEM> reviewItems;
    QList<AS_QUESTION_ITEM> questionItems;

    // Task row, request and item status in one step: the task row, the request row and the
    // engine's in-memory current request.
    void setTaskRequestStatus(quint64 taskId, quint64 requestId, qint32 status);

public slots:
    void on_parserStarted(quint64 taskID, quint64 requestID, uint entry, const char* buffer);
    void on_parseFinished(uint entry);

    void on_parserSearch(quint64 taskID, quint64 requestID, const char* buffer);
    void on_parserBestseller(quint64 taskID, quint64 requestID, const char* buffer);
    void on_parserProduct(quint64 taskID, quint64 requestID, const char* buffer);
    void on_parserAdvertisement(quint64 taskID, quint64 requestID, const char* buffer);
    void on_parserReview(quint64 taskID, quint64 requestID, const char* buffer);
    void on_parserQuestion(quint64 taskID, quint64 requestID, const char* buffer);
    void on_parserImage(quint64 taskID, quint64 requestID, const char* buffer);

    void on_saveSearchItem();
    void on_saveBestsellerItem();
    void on_saveProductItem();
    void on_saveAdvertisementItem();
    void on_saveReviewItem();
    void on_saveQuestionItem();

signals:
    void sigParseFinished(uint entry);

private:
    // The page as our own copy: a message box shown during the parse runs an event loop, and
    // the engine's download buffer must not be able to change under us.
    static QByteArray pageCopy(const char* buffer);

    // Reads the task row; nothing when the database cannot be opened or the query fails (the
    // failure shows its warning).
    std::optional<parsers::TaskRow> lookupTask(quint64 taskId);
    parsers::ParseContext makeContext(quint64 taskId, quint64 requestId, const parsers::TaskRow& task) const;
    // The URL of a stored request; nothing when the query fails (with its warning).
    std::optional<QString> requestUrl(quint64 taskId, quint64 requestId);

    // The common failure ends of a page; true when `state` was one of them (and handled).
    bool endFailedPage(parsers::PageState state, quint64 taskId, quint64 requestId, const char* pageKind);
    // Creates the next request of a paginated crawl with its log line and failure warning.
    bool createFollowUp(const QString& url, quint64 taskId, const parsers::TaskRow& task);
    // M, the marker and the request URL of a reviews (questions == false) or questions page.
    parsers::IncrementalInput incrementalInput(quint64 taskId, quint64 requestId, const QString& asin, bool questions);
    // The jump and the up-to-date ends of a first page; true when the page ended there.
    bool endIncrementalEarly(const QString& jumpUrl, bool upToDate, quint64 taskId, quint64 requestId,
                             const parsers::TaskRow& task, const QString& asin, const QString& updatedText);
    // The page was the task's last: the request ends Finished and the task finishes.
    void finishTask(quint64 taskId, quint64 requestId);
    void setRequestStatus(quint64 requestId, qint32 status);
    void setTaskStatus(quint64 taskId, qint32 status);

    void warnTask(quint64 taskId, const QString& reason);
    void warn(const QString& text);
    void log(const QString& message);
    void incrementSaved(quint64 taskId);

    bool saveRow(const char* statement, const QVariantList& values);

    Database& m_db;
    Notifier& m_notifier;
    Logger& m_logger;
    const Settings& m_settings;
    const Sites& m_sites;
    ParseHost& m_host;

    QMap<QString, QStringList> m_reviewMarkers;
    QMap<QString, QStringList> m_questionMarkers;
};

#include "engine/ParseDispatcher.h"

#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/ParseHost.h"
#include "logging/Logger.h"
#include "parsers/Toolkit.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"
#include "storage/Records.h"
#include "storage/Statements.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cstring>

using parsers::PageState;

ParseDispatcher::ParseDispatcher(Database& database, Notifier& notifier, Logger& logger, const Settings& settings,
                                 const Sites& sites, ParseHost& host, QObject* parent)
    : QObject(parent), m_db(database), m_notifier(notifier), m_logger(logger), m_settings(settings), m_sites(sites),
      m_host(host)
{
    connect(this, &ParseDispatcher::sigParseFinished, this, &ParseDispatcher::on_parseFinished, Qt::DirectConnection);
}

// ---- dispatch ----

void ParseDispatcher::on_parserStarted(quint64 taskID, quint64 requestID, uint entry, const char* buffer)
{
    switch (entry) {
    case Entry::Search:
        on_parserSearch(taskID, requestID, buffer);
        break;
    case Entry::Bestseller:
        on_parserBestseller(taskID, requestID, buffer);
        break;
    case Entry::Product:
        on_parserProduct(taskID, requestID, buffer);
        break;
    case Entry::Advertisement:
        on_parserAdvertisement(taskID, requestID, buffer);
        break;
    case Entry::Reviews:
        on_parserReview(taskID, requestID, buffer);
        break;
    case Entry::Questions:
        on_parserQuestion(taskID, requestID, buffer);
        break;
    case Entry::Images:
        on_parserImage(taskID, requestID, buffer);
        break;
    default:
        break; // not a page kind: the download tail marks it Parse Failed
    }
}

void ParseDispatcher::on_parseFinished(uint entry)
{
    switch (entry) {
    case Entry::Search:
        on_saveSearchItem();
        break;
    case Entry::Bestseller:
        on_saveBestsellerItem();
        break;
    case Entry::Product:
        on_saveProductItem();
        break;
    case Entry::Advertisement:
        on_saveAdvertisementItem();
        break;
    case Entry::Reviews:
        on_saveReviewItem();
        break;
    case Entry::Questions:
        on_saveQuestionItem();
        break;
    default:
        break; // images have no pending list: their rows are written by the engine
    }
}

// ---- shared steps ----

QByteArray ParseDispatcher::pageCopy(const char* buffer)
{
    if (!buffer)
        return {};
    return QByteArray(buffer, int(std::strlen(buffer)));
}

void ParseDispatcher::setTaskStatus(quint64 taskId, qint32 status)
{
    m_db.updateTaskStatus(taskId, status);
}

void ParseDispatcher::setRequestStatus(quint64 requestId, qint32 status)
{
    m_db.updateRequestStatus(requestId, status);
    m_host.setCurrentRequestStatus(requestId, status);
}

void ParseDispatcher::setTaskRequestStatus(quint64 taskId, quint64 requestId, qint32 status)
{
    setTaskStatus(taskId, status);
    setRequestStatus(requestId, status);
}

void ParseDispatcher::warn(const QString& text)
{
    m_notifier.warning(text);
}

void ParseDispatcher::warnTask(quint64 taskId, const QString& reason)
{
    warn(QStringLiteral("%1 : %2, %3!").arg(tr("Task"), QString::number(taskId), reason));
}

void ParseDispatcher::log(const QString& message)
{
    m_logger.write(QtInfoMsg, message);
}

void ParseDispatcher::incrementSaved(quint64 taskId)
{
    m_host.setSavedItemCount(taskId, m_host.savedItemCount(taskId) + 1);
}

std::optional<parsers::TaskRow> ParseDispatcher::lookupTask(quint64 taskId)
{
    if (!m_db.ensureDatabaseOpen())
        return std::nullopt;
    QSqlQuery query(m_db.connection());
    if (!m_db.exec(QString::fromLatin1(sql::kSelectTaskById), {QVariant::fromValue<quint64>(taskId)}, &query)) {
        warnTask(taskId, tr("query task info failed"));
        return std::nullopt;
    }
    parsers::TaskRow row;
    if (query.next()) {
        row.task_id = query.value(QStringLiteral("task_id")).toULongLong();
        row.site = query.value(QStringLiteral("site")).toString();
        row.entry = query.value(QStringLiteral("entry")).toUInt();
        row.input_str = query.value(QStringLiteral("input_str")).toString();
        row.start_url = query.value(QStringLiteral("start_url")).toString();
    }
    return row;
}

parsers::ParseContext ParseDispatcher::makeContext(quint64 taskId, quint64 requestId,
                                                   const parsers::TaskRow& task) const
{
    parsers::ParseContext ctx;
    ctx.taskId = taskId;
    ctx.requestId = requestId;
    ctx.task = task;
    ctx.origin = m_sites.origin(task.site);
    ctx.currency = m_sites.currencyOf(task.site);
    ctx.downloadedPages = m_host.downloadedPageCount(taskId);
    ctx.maxCrawlDepth = m_settings.maxCrawlDepth();
    ctx.now = QDateTime::currentDateTime();
    return ctx;
}

std::optional<QString> ParseDispatcher::requestUrl(quint64 taskId, quint64 requestId)
{
    // The id is our own number, the only value formatted into this statement.
    const QString statement =
        QString::fromLatin1(sql::kSelectRequestUrl).replace(QLatin1String("%2"), QString::number(requestId));
    QSqlQuery query(m_db.connection());
    if (!m_db.exec(statement, {}, &query)) {
        warnTask(taskId, tr("query requests info failed"));
        return std::nullopt;
    }
    return query.next() ? query.value(0).toString() : QString();
}

bool ParseDispatcher::endFailedPage(PageState state, quint64 taskId, quint64 requestId, const char* pageKind)
{
    switch (state) {
    case PageState::Ok:
        return false;
    case PageState::DocumentFailed:
        m_notifier.error(tr("Create html doc from memory failed"));
        setTaskStatus(taskId, Status::ParseFailed);
        return true;
    case PageState::ContextFailed:
        setTaskStatus(taskId, Status::ParseFailed);
        return true;
    case PageState::ListMissing:
    case PageState::NoResults:
    case PageState::Captcha:
    case PageState::SignIn:
    case PageState::NotFound:
        break;
    }

    // A blocked or empty page ends the crawl visibly instead of leaving it at Parsing; the log
    // says which page it was and whether the storefront asked for a captcha.
    setTaskRequestStatus(taskId, requestId, Status::ParseFailed);
    const QString reason = state == PageState::Captcha  ? tr("the storefront asked for a captcha")
                           : state == PageState::SignIn ? tr("the storefront asked to sign in")
                           : state == PageState::NotFound ? tr("the page does not exist")
                                                          : tr("no results on this page");
    const QString url = m_db.isOpen() ? requestUrl(taskId, requestId).value_or(QString()) : QString();
    log(QStringLiteral("%1 %2, %3:%4, %5:%6, %7:%8, %9")
            .arg(tr(pageKind), resultWord(false), tr("TaskID"), QString::number(taskId), tr("RequestID"),
                 QString::number(requestId), tr("URL"), url, reason));
    return true;
}

bool ParseDispatcher::createFollowUp(const QString& url, quint64 taskId, const parsers::TaskRow& task)
{
    const bool created = m_host.createRequest(url, task.task_id, task.entry, task.input_str);
    log(QStringLiteral("%1 %2, %3:%4")
            .arg(tr("Save request"), created ? resultWord(true) : resultWord(false), tr("URL"), url));
    if (!created)
        warnTask(taskId, tr("create request failed"));
    return created;
}

void ParseDispatcher::finishTask(quint64 taskId, quint64 requestId)
{
    setRequestStatus(requestId, Status::Finished);
    m_host.taskFinished(taskId, Status::Finished);
}

// ---- list parsers ----

void ParseDispatcher::on_parserSearch(quint64 taskID, quint64 requestID, const char* buffer)
{
    const QByteArray page = pageCopy(buffer);
    setTaskRequestStatus(taskID, requestID, Status::Parsing);
    const std::optional<parsers::TaskRow> task = lookupTask(taskID);
    if (!task)
        return;
    const auto result = parsers::parseSearch(page, makeContext(taskID, requestID, *task));
    if (endFailedPage(result.state, taskID, requestID, QT_TR_NOOP("Parse search page")))
        return;

    searchItems.append(result.items.toList());
    emit sigParseFinished(Entry::Search);
    setTaskRequestStatus(taskID, requestID, Status::Parsed);

    if (!result.nextUrl.isEmpty())
        createFollowUp(result.nextUrl, taskID, *task);
    else
        finishTask(taskID, requestID);
}

void ParseDispatcher::on_parserBestseller(quint64 taskID, quint64 requestID, const char* buffer)
{
    const QByteArray page = pageCopy(buffer);
    setTaskRequestStatus(taskID, requestID, Status::Parsing);
    const std::optional<parsers::TaskRow> task = lookupTask(taskID);
    if (!task)
        return;
    const auto result = parsers::parseBestseller(page, makeContext(taskID, requestID, *task));
    if (endFailedPage(result.state, taskID, requestID, QT_TR_NOOP("Parse bestseller page")))
        return;

    bestsellerItems.append(result.items.toList());
    setTaskRequestStatus(taskID, requestID, Status::Parsed);
    emit sigParseFinished(Entry::Bestseller);

    if (!result.nextUrl.isEmpty())
        createFollowUp(result.nextUrl, taskID, *task);
    else
        finishTask(taskID, requestID);
}

// ---- single-page parsers ----

void ParseDispatcher::on_parserProduct(quint64 taskID, quint64 requestID, const char* buffer)
{
    const QByteArray page = pageCopy(buffer);
    setTaskRequestStatus(taskID, requestID, Status::Parsing);
    const std::optional<parsers::TaskRow> task = lookupTask(taskID);
    if (!task)
        return;
    const auto result = parsers::parseProduct(page, makeContext(taskID, requestID, *task));
    if (endFailedPage(result.state, taskID, requestID, QT_TR_NOOP("Parse product page")))
        return;

    productItems.append(result.items.toList());
    setRequestStatus(requestID, Status::Finished);
    setTaskStatus(taskID, Status::Finished);
    emit sigParseFinished(Entry::Product);
    m_host.taskFinished(taskID, Status::Finished);
}

void ParseDispatcher::on_parserAdvertisement(quint64 taskID, quint64 requestID, const char* buffer)
{
    const QByteArray page = pageCopy(buffer);
    setTaskRequestStatus(taskID, requestID, Status::Parsing);
    const std::optional<parsers::TaskRow> task = lookupTask(taskID);
    if (!task)
        return;
    const auto result = parsers::parseAdvertisement(page, makeContext(taskID, requestID, *task));
    if (endFailedPage(result.state, taskID, requestID, QT_TR_NOOP("Parse advertisement page")))
        return;

    advertisementItems.append(result.items.toList());
    setRequestStatus(requestID, Status::Finished);
    setTaskStatus(taskID, Status::Finished);
    emit sigParseFinished(Entry::Advertisement);
    m_host.taskFinished(taskID, Status::Finished);
}

// ---- incremental crawls ----

namespace {
// Stored count M of an ASIN; nothing when the query fails.
std::optional<quint64> storedCount(Database& db, const char* statement, const QString& asin)
{
    QSqlQuery query(db.connection());
    if (!db.exec(QString::fromLatin1(statement), {asin}, &query))
        return std::nullopt;
    return query.next() ? query.value(0).toULongLong() : 0;
}

// Newest stored row's fields, each in its place; nothing when the query fails, an empty list
// when there is no row.
std::optional<QStringList> newestRow(Database& db, const char* statement, const QString& asin)
{
    QSqlQuery query(db.connection());
    if (!db.exec(QString::fromLatin1(statement), {asin}, &query))
        return std::nullopt;
    QStringList fields;
    if (query.next()) {
        const int columns = query.record().count();
        for (int i = 0; i < columns; ++i)
            fields << query.value(i).toString();
    }
    return fields;
}

bool anyNonEmpty(const QStringList& fields)
{
    for (const QString& field : fields)
        if (!field.isEmpty())
            return true;
    return false;
}
} // namespace

parsers::IncrementalInput ParseDispatcher::incrementalInput(quint64 taskId, quint64 requestId, const QString& asin,
                                                            bool questions)
{
    parsers::IncrementalInput input;
    const QString reason = questions ? tr("query question info failed") : tr("query review info failed");
    QMap<QString, QStringList>& markers = questions ? m_questionMarkers : m_reviewMarkers;

    const std::optional<quint64> count =
        storedCount(m_db, questions ? sql::kCountQuestionsByAsin : sql::kCountReviewsByAsin, asin);
    if (!count)
        warnTask(taskId, reason);
    input.storedCount = count.value_or(0);

    if (input.storedCount > 0) {
        const std::optional<QStringList> newest =
            newestRow(m_db, questions ? sql::kNewestQuestionByAsin : sql::kNewestReviewByAsin, asin);
        if (!newest)
            warnTask(taskId, reason);
        else if (anyNonEmpty(*newest))
            markers.insert(asin, *newest);
    }
    input.marker = markers.value(asin);
    input.requestUrl = requestUrl(taskId, requestId).value_or(QString());
    return input;
}

void ParseDispatcher::on_parserReview(quint64 taskID, quint64 requestID, const char* buffer)
{
    const QByteArray page = pageCopy(buffer);
    setTaskRequestStatus(taskID, requestID, Status::Parsing);
    const std::optional<parsers::TaskRow> task = lookupTask(taskID);
    if (!task)
        return;
    const QString asin = parsers::reviewAsin(task->start_url);
    const parsers::IncrementalInput input = incrementalInput(taskID, requestID, asin, false);
    const auto result = parsers::parseReviews(page, makeContext(taskID, requestID, *task), input);
    if (endFailedPage(result.state, taskID, requestID, QT_TR_NOOP("Parse reviews page")))
        return;

    if (result.firstPage) {
        const QString now = QDateTime::currentDateTime().toString(QString::fromLatin1(kTimeFormat));
        if (!m_db.exec(QString::fromLatin1(sql::kInsertReviewsCount),
                       {QVariant::fromValue<quint64>(taskID), QVariant::fromValue<quint64>(requestID),
                        result.asin.isNull() ? QStringLiteral("") : result.asin,
                        QVariant::fromValue<quint64>(result.counts.globalRatings),
                        QVariant::fromValue<quint64>(result.counts.globalReviews), 0, now, now}))
            warn(tr("Create reviews count failed!"));
    }
    if (endIncrementalEarly(result.jumpUrl, result.upToDate, taskID, requestID, *task, result.asin,
                            tr("%1 reviews updated!")))
        return;

    reviewItems.append(result.items.toList());
    setTaskRequestStatus(taskID, requestID, Status::Parsed);
    emit sigParseFinished(Entry::Reviews);
    if (!result.previousUrl.isEmpty())
        createFollowUp(result.previousUrl, taskID, *task);
    else
        finishTask(taskID, requestID);
}

void ParseDispatcher::on_parserQuestion(quint64 taskID, quint64 requestID, const char* buffer)
{
    const QByteArray page = pageCopy(buffer);
    setTaskRequestStatus(taskID, requestID, Status::Parsing);
    const std::optional<parsers::TaskRow> task = lookupTask(taskID);
    if (!task)
        return;
    const QString asin = parsers::questionAsin(task->start_url);
    const parsers::IncrementalInput input = incrementalInput(taskID, requestID, asin, true);
    const auto result = parsers::parseQuestions(page, makeContext(taskID, requestID, *task), input);
    if (endFailedPage(result.state, taskID, requestID, QT_TR_NOOP("Parse questions page")))
        return;
    if (endIncrementalEarly(result.jumpUrl, result.upToDate, taskID, requestID, *task, result.asin,
                            tr("%1 questions updated!")))
        return;

    questionItems.append(result.items.toList());
    setTaskRequestStatus(taskID, requestID, Status::Parsed);
    emit sigParseFinished(Entry::Questions);
    if (!result.previousUrl.isEmpty())
        createFollowUp(result.previousUrl, taskID, *task);
    else
        finishTask(taskID, requestID);
}

bool ParseDispatcher::endIncrementalEarly(const QString& jumpUrl, bool upToDate, quint64 taskId, quint64 requestId,
                                          const parsers::TaskRow& task, const QString& asin, const QString& updatedText)
{
    if (!jumpUrl.isEmpty()) {
        // The first page only tells where the new rows end; the crawl goes on from there, so this
        // page is done (Parsed) while the task stays open.
        if (!m_host.createRequest(jumpUrl, taskId, task.entry, task.input_str)) {
            // A lost jump would leave the task open for ever: say so.
            log(QStringLiteral("%1 %2, %3:%4").arg(tr("Save request"), resultWord(false), tr("URL"), jumpUrl));
            warnTask(taskId, tr("create request failed"));
        }
        setTaskRequestStatus(taskId, requestId, Status::Parsed);
        return true;
    }
    if (upToDate) {
        setTaskStatus(taskId, Status::Finished);
        setRequestStatus(requestId, Status::Finished);
        m_notifier.message(Notifier::Icon::Information, Notifier::tr("Warning"), updatedText.arg(asin));
        return true;
    }
    return false;
}

// ---- images ----

void ParseDispatcher::on_parserImage(quint64 taskID, quint64 requestID, const char* buffer)
{
    const QByteArray page = pageCopy(buffer);
    if (page.isEmpty())
        return;
    const std::optional<parsers::TaskRow> task = lookupTask(taskID);
    if (!task)
        return;

    // Only the product page starts the image downloads; an image that came back as a page
    // (an unknown extension) must not reset the count of the downloads still outstanding.
    const std::optional<QString> url = requestUrl(taskID, requestID);
    if (!url || *url != task->start_url)
        return;

    const parsers::ImageParse images = parsers::parseImages(page);
    if (images.state != PageState::Ok) {
        endFailedPage(images.state, taskID, requestID, QT_TR_NOOP("Parse images page"));
        return;
    }
    const QStringList& links = images.urls;

    setTaskStatus(taskID, Status::Parsed);
    setRequestStatus(requestID, Status::Finished);

    qint32 count = 0;
    for (const QString& link : links) {
        ++count;
        if (!m_host.createRequest(link, taskID, task->entry, task->input_str)) {
            warnTask(taskID, tr("create image request failed"));
            return;
        }
    }
    m_host.setPendingImageCount(taskID, count);

    if (count == 0) {
        // No image download will ever arrive to finish the task, so it ends here.
        log(QStringLiteral("%1 %2, %3:%4, %5")
                .arg(tr("Parse images page"), resultWord(true), tr("TaskID"), QString::number(taskID),
                     tr("no image found")));
        m_host.taskFinished(taskID, Status::Finished);
    }
}

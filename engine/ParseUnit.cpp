#include "engine/ParseDispatcher.h"

#include "engine/EngineWords.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/PageWriter.h"
#include "engine/RequestQueue.h"
#include "engine/ReviewOrder.h"
#include "engine/StatusBook.h"
#include "logging/Logger.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <memory>

using parsers::PageState;

// ---- where a page's unit of writes runs ----

void ParseDispatcher::finishPage(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Result result,
                                 Done done)
{
    if (m_writer) {
        finishOnWriter(outcome, taskId, requestId, result, std::move(done));
        return;
    }
    const int queued = m_requests.size();
    Unit u{m_db,
           m_statuses,
           m_notifier,
           m_logger,
           [this](const NewRequest& request) {
               return m_requests.createRequest(request.url, request.taskId, request.entry, request.inputStr);
           },
           [this] { return m_requests.failureShown(); },
           [this, queued] { m_requests.dropNewest(queued); }};
    done(apply(outcome, taskId, requestId, result, u));
}

namespace {

// The requests an outcome may create, made here (their ids are this thread's to give) so that the
// writer only stores them.
QList<RequestQueue::Made> madeRequests(const ParseOutcome& outcome, const RequestQueue& requests)
{
    QList<RequestQueue::Made> made;
    const auto make = [&](const NewRequest& r) {
        made.append(requests.makeRequest(r.url, r.taskId, r.entry, r.inputStr));
    };
    if (outcome.state != PageState::Ok)
        return made;
    if (outcome.jump)
        make(*outcome.jump);
    if (outcome.followUp)
        make(*outcome.followUp);
    if (outcome.imagesFound)
        for (const NewRequest& image : outcome.images)
            make(image);
    return made;
}

bool sameRequest(const RequestQueue::Made& made, const NewRequest& request)
{
    return made.request.url == request.url && made.request.task_id == request.taskId &&
           made.request.entry == request.entry && made.request.input_str == request.inputStr;
}

} // namespace

// The unit runs on the writer's connection. What it would have shown, logged, announced or queued
// here is kept and played back on this thread once the writer is done: the statuses and the
// follow-up requests only when the unit was committed, so a request is queued after its row and
// the page's rows are durable, and no status is announced that a kill could take back.
void ParseDispatcher::finishOnWriter(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Result result,
                                     Done done)
{
    auto applied = std::make_shared<Result>(result);
    auto made = std::make_shared<QList<RequestQueue::Made>>(madeRequests(outcome, m_requests));
    auto page = std::make_shared<ParseOutcome>(outcome);
    onWriter(
        made,
        [this, page, taskId, requestId, result, applied](Unit* u, Logger& lines) {
            if (!u)
                logUnitFailed(*page, taskId, requestId, lines);
            else
                *applied = apply(*page, taskId, requestId, result, *u);
        },
        [applied, done] { done(*applied); });
}

void ParseDispatcher::onWriter(std::shared_ptr<QList<RequestQueue::Made>> made,
                               std::function<void(Unit*, Logger&)> body, std::function<void()> after)
{
    auto effects = std::make_shared<PageEffects>();
    const auto job = [this, effects, made, body](Database* db) {
        Logger lines;
        lines.setRelay([this, effects](QtMsgType type, const QString& message) {
            effects->add([this, type, message] { m_logger.write(type, message); });
        });
        if (!db) {
            body(nullptr, lines);
            return;
        }
        // The database's own warnings are the program's connection's to show.
        db->setWarn([this, effects](const QString& text) {
            effects->add([this, text] {
                if (const Database::Warn& warn = m_db.warnCallback())
                    warn(text);
            });
        });
        DeferredNotifier notes(*effects, m_notifier);
        StatusBook book(*db, lines);
        QObject::connect(&book, &StatusBook::requestMoved, [this, effects](quint64 id, qint32 from, qint32 to) {
            effects->addDurable([this, id, from, to] { m_statuses.announceRequest(id, from, to); });
        });
        QObject::connect(&book, &StatusBook::taskMoved, [this, effects](quint64 id, qint32 from, qint32 to) {
            effects->addDurable([this, id, from, to] { m_statuses.announceTask(id, from, to); });
        });
        auto shown = std::make_shared<bool>(false);
        Unit u{*db,
               book,
               notes,
               lines,
               [this, db, &notes, effects, made, shown](const NewRequest& request) {
                   RequestQueue::Made one;
                   for (int i = 0; i < made->size(); ++i) {
                       if (sameRequest(made->at(i), request)) {
                           one = made->takeAt(i);
                           break;
                       }
                   }
                   return m_requests.storeRequest(
                       *db, notes, one,
                       [this, effects](const AS_REQUEST& stored) {
                           effects->addDurable([this, stored] { m_requests.append(stored); });
                       },
                       *shown);
               },
               [shown] { return *shown; },
               [] {}};
        body(&u, lines);
        effects->setCommitted(u.committed);
        db->setWarn({});
    };
    m_writer->run(m_db.fileOf(), job, [effects, after] {
        effects->play();
        after();
    });
}

// A page about to be parsed: its request and task are Parsing, both in one commit (on the writer
// when there is one, `then` going on once they are).
void ParseDispatcher::markParsing(quint64 taskId, quint64 requestId, std::function<void()> then)
{
    if (!m_writer) {
        Database::Transaction unit(m_db);
        setTaskStatus(taskId, Status::Parsing);
        setRequestStatus(requestId, Status::Parsing);
        unit.commit();
        then();
        return;
    }
    onWriter(
        std::make_shared<QList<RequestQueue::Made>>(),
        [taskId, requestId](Unit* u, Logger&) {
            if (!u)
                return;
            Database::Transaction unit(u->db);
            u->statuses.moveTask(taskId, Status::Parsing);
            u->statuses.moveRequest(requestId, Status::Parsing);
            u->committed = unit.commit();
        },
        std::move(then));
}

// ---- the one place an outcome is applied ----

void ParseDispatcher::discard(quint64 taskId, quint64 requestId, Logger& logger)
{
    logger.write(QtInfoMsg,
                 QStringLiteral("%1 %2, %3:%4, %5:%6, %7")
                     .arg(tr("Parse page"), resultWord(false), tr("TaskID"), QString::number(taskId), tr("RequestID"),
                          QString::number(requestId), tr("stopped while it was parsed, discarded")));
}

void ParseDispatcher::logUnitFailed(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Logger& logger)
{
    logger.write(QtWarningMsg, QStringLiteral("%1 %2, %3:%4, %5:%6")
                                   .arg(tr(outcome.pageKind), resultWord(false), tr("TaskID"), QString::number(taskId),
                                        tr("RequestID"), QString::number(requestId)));
}

std::optional<QString> ParseDispatcher::requestUrl(quint64 taskId, quint64 requestId, Unit& u)
{
    const Database::Read<QString> read = u.db.requestUrl(requestId);
    if (!read.ok) {
        warnTask(taskId, tr("query requests info failed"), u.notifier);
        return std::nullopt;
    }
    return read.value;
}

// Once per task: the storefront prices its pages for the place they deliver to, in that place's
// currency when it lies abroad; the log names both so the user sees why.
void ParseDispatcher::noteDelivery(const ParseOutcome& outcome, quint64 taskId, Logger& logger)
{
    if (!outcome.deliveryAbroad || m_deliveryNoted.contains(taskId))
        return;
    m_deliveryNoted.insert(taskId);
    const QString& site = outcome.deliveryAbroad->site;
    const QString country = Sites::countryOf(site).isEmpty() ? site : Sites::countryOf(site);
    logger.write(QtWarningMsg,
                 QStringLiteral("%1 %2, %3:%4, %5:%6, %7:%8, %9")
                     .arg(tr("Check delivery place"), resultWord(false), tr("TaskID"), QString::number(taskId),
                          tr("Delivery"), outcome.deliveryAbroad->line, tr("Storefront"), country,
                          tr("the storefront shows its prices for a place outside its country")));
}

// A page that was read but held back part of what the storefront has: the rows it gave are kept,
// and the log and the request's failure reason say what is missing and why.
void ParseDispatcher::noteShortfall(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Unit& u)
{
    const QString reason = tr(outcome.shortfall);
    u.db.updateFailReason(requestId, reason);
    const QString url = u.db.isOpen() ? requestUrl(taskId, requestId, u).value_or(QString()) : QString();
    u.logger.write(QtWarningMsg,
                   QStringLiteral("%1 %2, %3:%4, %5:%6, %7:%8, %9")
                       .arg(tr(outcome.pageKind), resultWord(false), tr("TaskID"), QString::number(taskId),
                            tr("RequestID"), QString::number(requestId), tr("URL"), url, reason));
}

void ParseDispatcher::setStatuses(const ParseOutcome::Statuses& statuses, quint64 taskId, quint64 requestId, Unit& u)
{
    if (statuses.task != ParseOutcome::kKeep)
        u.statuses.moveTask(taskId, statuses.task);
    if (statuses.request != ParseOutcome::kKeep)
        u.statuses.moveRequest(requestId, statuses.request);
}

void ParseDispatcher::endFailedPage(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Unit& u)
{
    switch (outcome.state) {
    case PageState::DocumentFailed:
        u.notifier.error(tr("Create html doc from memory failed"));
        u.statuses.moveTask(taskId, Status::ParseFailed);
        return;
    case PageState::ContextFailed:
        u.statuses.moveTask(taskId, Status::ParseFailed);
        return;
    default:
        break;
    }
    // A blocked or empty page ends the crawl visibly instead of leaving it at Parsing; the log
    // says which page it was and what the storefront showed instead.
    u.statuses.moveTask(taskId, Status::ParseFailed);
    u.statuses.moveRequest(requestId, Status::ParseFailed);
    logFailedPage(outcome, taskId, requestId, u);
}

void ParseDispatcher::logFailedPage(const ParseOutcome& outcome, quint64 taskId, quint64 requestId, Unit& u)
{
    const QString reason = outcome.state == PageState::Captcha    ? tr("the storefront asked for a captcha")
                           : outcome.state == PageState::SignIn   ? tr("the storefront asked to sign in")
                           : outcome.state == PageState::NotFound ? tr("the page does not exist")
                           : outcome.state == PageState::Error    ? tr("the storefront answered an error page")
                                                                  : tr("no results on this page");
    u.db.updateFailReason(requestId, reason);
    const QString url = u.db.isOpen() ? requestUrl(taskId, requestId, u).value_or(QString()) : QString();
    // A page that could not be read is worth a warning, not a plain line.
    u.logger.write(QtWarningMsg,
                   QStringLiteral("%1 %2, %3:%4, %5:%6, %7:%8, %9")
                       .arg(tr(outcome.pageKind), resultWord(false), tr("TaskID"), QString::number(taskId),
                            tr("RequestID"), QString::number(requestId), tr("URL"), url, reason));
}

// A page is one unit of writes: its rows, its follow-up request and the statuses of the request
// and the task land together or not at all, so a kill can never leave a page Parsed with part
// of its rows, or Parsed without the request that continues its task. A reader on another
// connection sees all of the page's rows or none.
ParseDispatcher::Result ParseDispatcher::apply(const ParseOutcome& outcome, quint64 taskId, quint64 requestId,
                                               Result result, Unit& u)
{
    Database::Transaction unit(u.db);
    // Stopped while the worker parsed: the page is discarded like any stopped request, so no rows,
    // follow-up or status of the page's own undo the stop. Read inside the unit, so a stop that
    // lands on the other connection before it is seen here.
    if (engine::isStopped(u.statuses.requestStatus(requestId).value_or(Status::Parsing))) {
        discard(taskId, requestId, u.logger);
        return result;
    }
    Result applied = applyWrites(outcome, taskId, requestId, result, u);
    if (applied.endsTask)
        u.statuses.moveTask(taskId, Status::Finished);
    if (!unit.isOpen() || unit.commit()) {
        u.committed = true;
        return applied;
    }

    // Nothing of the page was stored: the follow-ups whose rows were undone are not downloaded,
    // and the page, still Parsing, ends Parse Failed in the download's tail.
    u.undoCreated();
    logUnitFailed(outcome, taskId, requestId, u.logger);
    return result;
}

ParseDispatcher::Result ParseDispatcher::applyWrites(const ParseOutcome& outcome, quint64 taskId, quint64 requestId,
                                                     Result result, Unit& u)
{
    if (outcome.state == PageState::SignIn && m_signInPausesTask) {
        // The log says what the storefront showed; the engine pauses the task.
        logFailedPage(outcome, taskId, requestId, u);
        m_wallsInRow.remove(taskId);
        result.signIn = true;
        return result;
    }
    if (outcome.state == PageState::Error) {
        logFailedPage(outcome, taskId, requestId, u);
        result.errorPage = true;
        return result;
    }
    if (outcome.state == PageState::Captcha || outcome.state == PageState::SignIn) {
        const int walls = ++m_wallsInRow[taskId];
        if (walls < m_wallsBeforeFailure) {
            // The page goes back to the queue; the log says what the storefront showed. The task
            // keeps its status: a Pending task would be started afresh by the next start.
            logFailedPage(outcome, taskId, requestId, u);
            u.statuses.moveRequest(requestId, Status::Pending);
            result.wall = true;
            return result;
        }
        m_wallsInRow.remove(taskId);
    } else if (outcome.state == PageState::Ok) {
        m_wallsInRow.remove(taskId);
    }
    if (outcome.state != PageState::Ok) {
        endFailedPage(outcome, taskId, requestId, u);
        return result;
    }
    if (outcome.ratingCounts && !u.db.saveItem(*outcome.ratingCounts))
        u.notifier.warning(tr("Create reviews count failed!"));
    if (outcome.jump) {
        if (!u.create(*outcome.jump)) {
            // A lost jump would leave the task open for ever: say so (once; the queue may have).
            u.logger.write(QtInfoMsg, QStringLiteral("%1 %2, %3:%4")
                                          .arg(tr("Save request"), resultWord(false), tr("URL"), outcome.jump->url));
            if (!u.failureShown())
                warnTask(taskId, tr("create request failed"), u.notifier);
        }
        setStatuses(outcome.before, taskId, requestId, u);
        return result;
    }

    noteDelivery(outcome, taskId, u.logger);
    result.deliveryLine = outcome.deliveryLine;
    setStatuses(outcome.before, taskId, requestId, u);
    if (!outcome.notice.isEmpty()) {
        // Said in the log too: a crawl left to run overnight leaves nothing else behind.
        u.logger.write(QtInfoMsg, outcome.notice);
        u.notifier.message(Notifier::Icon::Information, Notifier::tr("Information"), outcome.notice);
    }
    if (outcome.recordsEntry != Entry::Count) {
        m_saver.queue(outcome.records);
        m_saver.on_parseFinished(outcome.recordsEntry, u.db, u.notifier, u.logger);
        if (!outcome.reviewsCrawl.isEmpty() && !outcome.records.reviews.isEmpty() &&
            !revieworder::orderCrawl(u.db, taskId, outcome.reviewsCrawl))
            // The rows are kept in the order they were read.
            u.logger.write(QtWarningMsg,
                           QStringLiteral("%1 %2, %3:%4")
                               .arg(tr("Order reviews"), resultWord(false), tr("TaskID"), QString::number(taskId)));
        result.savedEntry = outcome.recordsEntry;
    }
    setStatuses(outcome.after, taskId, requestId, u);
    if (outcome.shortfall)
        noteShortfall(outcome, taskId, requestId, u);

    if (outcome.followUp) {
        const bool created = u.create(*outcome.followUp);
        u.logger.write(QtInfoMsg, QStringLiteral("%1 %2, %3:%4")
                                      .arg(tr("Save request"), resultWord(created), tr("URL"), outcome.followUp->url));
        if (!created && !u.failureShown())
            warnTask(taskId, tr("create request failed"), u.notifier);
    }
    if (outcome.imagesFound) {
        for (const NewRequest& image : outcome.images) {
            if (!u.create(image)) {
                if (!u.failureShown())
                    warnTask(taskId, tr("create image request failed"), u.notifier);
                return result;
            }
        }
        result.pendingImages = qint32(outcome.images.size());
        if (outcome.images.isEmpty())
            u.logger.write(QtInfoMsg, QStringLiteral("%1 %2, %3:%4, %5")
                                          .arg(tr("Parse images page"), resultWord(true), tr("TaskID"),
                                               QString::number(taskId), tr("no image found")));
    }
    if (outcome.requestAtEnd != ParseOutcome::kKeep)
        u.statuses.moveRequest(requestId, outcome.requestAtEnd);
    result.endsTask = outcome.endsTask;
    return result;
}

/*
 * Watches products and keywords by reading the pages the crawl engine saves for their tasks. Each
 * saved page becomes a list of readings, which watchrules::evaluate() weighs against the watch's
 * stored JSON state; the rules that fire go through raise() to the alert table, the log, a signal
 * and the webhook. A change that needs confirming is marked in m_secondReads while the crawl runs,
 * and taskEnded() then runs the task again. Reviews crawls take a path of their own, checked
 * against the product watches. prepare() has to succeed first, since it creates the tables the
 * rest reads and writes.
 */
#include "watch/WatchMonitor.h"

#include "engine/Engine.h"
#include "engine/Ids.h"
#include "engine/Schedule.h"
#include "engine/StartUrl.h"
#include "logging/Logger.h"
#include "records/Clock.h"
#include "sites/Sites.h"
#include "storage/Database.h"
#include "watch/RankTracker.h"
#include "watch/Webhook.h"

#include <QJsonDocument>

namespace {

constexpr const char* kWebhookUrl = "watch_webhook_url";
constexpr const char* kWebhookSecret = "watch_webhook_secret";
// The reviews run whose rows are where a watch's new reviews are counted from.
constexpr const char* kReviewBaseline = "reviews_from";

// Text that is empty or no JSON object gives an empty object, which is also how a new watch starts
// out, its state being cleared in addWatch().
QJsonObject stateOf(const WatchRow& watch)
{
    return QJsonDocument::fromJson(watch.state.toUtf8()).object();
}

QString textOf(const QJsonObject& state)
{
    return QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact));
}

// An invalid time becomes an empty string, so the JSON keeps its key.
QString stamp(const QDateTime& time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

} // namespace

WatchMonitor::WatchMonitor(Database& database, Engine* engine, Logger& logger, const Sites& sites, QObject* parent)
    : QObject(parent), m_db(database), m_engine(engine), m_logger(logger), m_sites(sites), m_tables(database),
      m_webhook(new Webhook(logger, this))
{
    // The engine may be null: watches can still be added and the webhook set, but no pages arrive
    // and taskEnded() asks for no second read.
    if (m_engine) {
        connect(m_engine, &Engine::pageSaved, this, &WatchMonitor::pageSaved);
        connect(m_engine, &Engine::taskEnded, this, &WatchMonitor::taskEnded);
        connect(m_engine, &Engine::taskStatusChanged, this, &WatchMonitor::taskStatusChanged);
    }
}

WatchMonitor::~WatchMonitor() = default;

// Run before the engine reports pages: it makes the tables, clears marks left by an earlier run
// and gives the webhook its stored target. It returns false, with the webhook untouched, if the
// database is closed or the tables can't be made.
bool WatchMonitor::prepare()
{
    if (!m_db.isOpen() || !m_tables.create())
        return false;
    // A second read the program ended during is no longer known as one: the next read of the
    // task is a crawl of its own (its pending change still waits for a read that agrees).
    for (WatchRow watch : m_tables.watches().value_or(QList<WatchRow>())) {
        if (!watch.confirming)
            continue;
        watch.confirming = false;
        m_tables.updateWatch(watch);
    }
    m_webhook->setTarget(QUrl(m_db.secret(QLatin1String(kWebhookUrl)).value),
                         m_db.secret(QLatin1String(kWebhookSecret)).value);
    return true;
}

// Checks the watch, then stores it together with a crawl task and a daily schedule. Returns the
// new watch's id, or 0 with the reason in `error` when that is given. The checks come before the
// first write, so a refused watch leaves nothing behind.
quint64 WatchMonitor::addWatch(WatchRow watch, QString* error)
{
    auto refuse = [error](const QString& text) {
        if (error)
            *error = text;
        return quint64(0);
    };
    // Outer blanks go and inner runs shrink to one, so "  usb   cable " is stored and searched as
    // "usb cable". This must precede the ASIN and empty checks.
    watch.subject = watch.subject.simplified();
    const int siteIndex = m_sites.codes().indexOf(watch.site);
    if (siteIndex < 0)
        return refuse(tr("no storefront %1").arg(watch.site));
    if (watch.kind == WatchRow::Product && !starturl::isAsin(watch.subject))
        return refuse(tr("%1 is no ASIN").arg(watch.subject));
    // Checked for both kinds of watch, though only a keyword watch must have such a list.
    for (const QString& asin : watch.asins)
        if (!starturl::isAsin(asin))
            return refuse(tr("%1 is no ASIN").arg(asin));
    if (watch.kind == WatchRow::Keyword && (watch.subject.isEmpty() || watch.asins.isEmpty()))
        return refuse(tr("a keyword watch needs the keyword and the ASINs to track"));
    const int entry = watch.kind == WatchRow::Product ? Entry::Product : Entry::Search;
    const starturl::Result start = starturl::build(m_sites, siteIndex, entry, watch.subject);
    if (start.url.isEmpty())
        return refuse(start.error.isEmpty() ? tr("no start page for %1").arg(watch.subject) : start.error);

    // The watch's own task: Pending, so the next start (the window's, `resume`, `watch run`)
    // reads it, and repeating daily at the time it was made.
    AS_TASK task;
    task.task_id = nextId();
    task.site = watch.site;
    task.entry = quint32(entry);
    task.input_str = watch.subject;
    task.start_url = start.url;
    task.status = Status::Pending;
    task.create_time = Clock::now();
    TaskSchedule schedule;
    schedule.task_id = task.task_id;
    schedule.repeat = Repeat::Daily;
    // Seconds are dropped: a watch made at 14:37:52 repeats at 14:37.
    schedule.repeat_at = QTime(task.create_time.time().hour(), task.create_time.time().minute());
    schedule.next_run = schedule::nextRun(schedule, task.create_time);
    watch.taskId = task.task_id;
    // State passed in by the caller is not kept, as the rules must start without earlier readings.
    watch.state.clear();
    // Task, schedule and watch belong together, so they share one transaction. The chain stops at
    // the first failed write and leaves id at 0, and then commit() is not called.
    Database::Transaction unit(m_db);
    const quint64 id = m_db.saveTask(task) && m_db.setTaskSchedule(schedule) ? m_tables.addWatch(watch) : 0;
    if (id == 0 || !unit.commit())
        return refuse(tr("the watch was not stored"));
    m_logger.write(QtInfoMsg,
                   tr("Watch %1 added: %2 on %3, task %4").arg(id).arg(watch.subject, watch.site).arg(task.task_id));
    // Sent after the commit, so that listeners who reload find the new row.
    emit watchesChanged();
    return id;
}

// An empty address turns the webhook off and blanks the stored secret as well; any other address
// must pass Webhook::acceptable(). The running webhook gets the new target only after both values
// are saved, so false means it still uses the old one.
bool WatchMonitor::setWebhook(const QString& url, const QString& secret)
{
    const QUrl address(url.trimmed());
    if (!address.isEmpty() && !Webhook::acceptable(address))
        return false;
    if (!m_db.saveSecret(QLatin1String(kWebhookUrl), address.toString()) ||
        !m_db.saveSecret(QLatin1String(kWebhookSecret), address.isEmpty() ? QString() : secret))
        return false;
    m_webhook->setTarget(address, secret);
    return true;
}

// The address in use now, taken from the webhook object and not from the database.
QString WatchMonitor::webhookUrl() const
{
    return m_webhook->target().toString();
}

QString WatchMonitor::storedWebhookSecret()
{
    return m_db.secret(QLatin1String(kWebhookSecret)).value;
}

// Runs for each page the engine saves, while the task may still have more to read. The order is:
// load the task, handle reviews, find the watch, take readings, evaluate, store the state, then
// raise alerts.
void WatchMonitor::pageSaved(quint64 taskId, quint64 requestId, uint entry)
{
    const Database::Read<std::optional<AS_TASK>> task = m_db.task(taskId);
    if (!task.ok || !task.value)
        return;
    // Comes before the search for the task's own watch because a reviews task need not have one:
    // reviewAlerts() goes through the watches itself.
    if (entry == Entry::Reviews)
        reviewAlerts(taskId, requestId, *task.value);
    std::optional<WatchRow> watch = m_tables.watchOfTask(taskId);
    if (!watch)
        return;
    // Stays empty when the page type doesn't fit the kind of watch; the evaluation still runs,
    // with nothing read.
    QList<watchrules::Reading> readings;
    if (entry == Entry::Product && watch->kind == WatchRow::Product)
        readings = productReadings(*watch, requestId);
    else if (entry == Entry::Search && watch->kind == WatchRow::Keyword)
        readings = searchReadings(*watch, taskId, requestId, task.value->start_url);
    // The evaluation works on this object, which is then written back whole. A failed write is
    // logged, but the alerts below still go out.
    QJsonObject state = stateOf(*watch);
    const QDateTime now = Clock::now();
    const watchrules::Evaluation evaluation = watchrules::evaluate(*watch, state, readings, requestId, now);
    watch->state = textOf(state);
    if (!m_tables.updateWatch(*watch))
        m_logger.write(QtWarningMsg, tr("Watch %1: its state was not stored").arg(watch->id));
    if (evaluation.needsSecondRead) {
        // Only marked here, since the crawl is still under way. Several pages asking for a second
        // read in one run leave a single mark, which taskEnded() takes away.
        m_secondReads.insert(taskId);
        m_logger.write(QtInfoMsg, tr("Watch %1: a change is read once more before it alerts").arg(watch->id));
    }
    for (const watchrules::Fired& fired : evaluation.fired) {
        AlertRow alert;
        alert.time = now;
        alert.watchId = watch->id;
        alert.rule = watchrules::code(fired.rule);
        alert.asin = fired.asin;
        alert.oldValue = valueText(alert.rule, fired.oldValue);
        alert.newValue = valueText(alert.rule, fired.newValue);
        alert.firstRead = fired.firstRead;
        alert.secondRead = now;
        raise(alert, *watch);
    }
}

// Starts the second read, or closes it. When a first crawl leaves a mark, confirming turns true
// and the task is started again; when that run ends without a new mark, confirming turns false.
// The end status plays no part, so the mark is used up however the task ended.
void WatchMonitor::taskEnded(quint64 taskId, int status)
{
    Q_UNUSED(status)
    std::optional<WatchRow> watch = m_tables.watchOfTask(taskId);
    if (!watch)
        return;
    // remove() comes first in the test so that the mark is taken even without an engine.
    const bool again = m_secondReads.remove(taskId) && m_engine;
    if (watch->confirming != again) {
        // Stored before startTask(), because searchReadings() looks at the flag in the pages of
        // the second run.
        watch->confirming = again;
        m_tables.updateWatch(*watch);
    }
    // The second read is the task run once more: its request waits in the queue for the interval
    // like any other, and a wall or an error page on it decides nothing.
    if (again && !m_engine->startTask(taskId))
        m_logger.write(QtWarningMsg, tr("Watch %1: the second read was not queued").arg(watch->id));
}

// Gives up to three readings for the watched ASIN, and none when the request stored no row for it.
QList<watchrules::Reading> WatchMonitor::productReadings(const WatchRow& watch, quint64 requestId)
{
    using watchrules::Quantity;
    QList<watchrules::Reading> readings;
    const std::optional<WatchTables::ProductRead> row = m_tables.productOfRequest(requestId, watch.subject, watch.site);
    if (!row)
        return readings;
    // What the page did not show is not read: a missing price is no drop, no stock text no change.
    if (row->price > 0)
        readings << watchrules::Reading{watch.subject, Quantity::Price, row->price};
    const int stock = watchrules::stockOf(row->availability);
    // Zero is a real reading, out of stock; only a negative value means the text told nothing.
    if (stock >= 0)
        readings << watchrules::Reading{watch.subject, Quantity::Stock, double(stock)};
    const quint32 rank = watchrules::sellersRankOf(row->bestsellersRank);
    if (rank > 0)
        readings << watchrules::Reading{watch.subject, Quantity::SellersRank, double(rank)};
    return readings;
}

// Stores the keyword's ranks and brand shares for the crawl so far, and returns readings only for
// its first page. The work is redone after every page from the cards of the whole run, since
// organic ranks count on from one page to the next: with 48 organic cards on page 1, the first on
// page 2 ranks 49.
QList<watchrules::Reading> WatchMonitor::searchReadings(WatchRow& watch, quint64 taskId, quint64 requestId,
                                                        const QString& startUrl)
{
    QList<watchrules::Reading> readings;
    const quint64 runStart = m_db.runStartRequestId(taskId, startUrl).value;
    const std::optional<QList<WatchTables::SearchCard>> cards = m_tables.searchCards(taskId, runStart);
    if (!cards || cards->isEmpty())
        return readings;
    // A second read stands for the crawl it checks: it adds no point of its own.
    if (!watch.confirming) {
        // One time for the whole set, so the points and shares of a page carry the same moment.
        const QDateTime now = Clock::now();
        QList<RankPoint> points = ranktracker::points(*cards, watch.asins);
        for (RankPoint& point : points)
            point.time = now;
        QList<BrandShare> shares = ranktracker::brandShares(
            *cards, [this, &watch](const QString& asin) { return m_tables.brandOf(asin, watch.site); });
        for (BrandShare& share : shares)
            share.time = now;
        // Each page of a run files its results under the same watch and runStart, the id of the
        // run's first request. If the points fail, the shares are not tried and ranksStored is not
        // sent.
        if (m_tables.setRankPoints(watch.id, runStart, points) && m_tables.setBrandShares(watch.id, runStart, shares))
            emit ranksStored(watch.id);
        else
            m_logger.write(QtWarningMsg, tr("Watch %1: the ranks were not stored").arg(watch.id));
    }
    // The first-page rules read the crawl's first page only.
    if (requestId != runStart)
        return readings;
    // An absent ASIN is passed on with place 0, unlike a missing price, because being off the page
    // is itself what the enter and leave rules need to know. An ASIN shown only as an ad also gets
    // 0.
    for (const auto& place : ranktracker::firstPagePlaces(*cards, watch.asins))
        readings << watchrules::Reading{place.first, watchrules::Quantity::FirstPageRank, double(place.second)};
    return readings;
}

// Checks one saved reviews page against every product watch of the same site that has a star limit
// and whose ASIN occurs in the task's input. The input is searched as text, so it may hold more
// than the ASIN. A watch's first reviews run only sets its baseline; reviews from other runs can
// raise alerts.
void WatchMonitor::reviewAlerts(quint64 taskId, quint64 requestId, const AS_TASK& task)
{
    const std::optional<QList<WatchRow>> watches = m_tables.watches();
    if (!watches)
        return;
    const quint64 runStart = m_db.runStartRequestId(taskId, task.start_url).value;
    for (WatchRow watch : *watches) {
        if (watch.kind != WatchRow::Product || watch.reviewStars <= 0 || watch.site != task.site ||
            !task.input_str.contains(watch.subject))
            continue;
        // The first reviews crawl after the watch was made is where new reviews are counted from.
        QJsonObject state = stateOf(watch);
        const QString baseline = state.value(QLatin1String(kReviewBaseline)).toString();
        if (baseline.isEmpty()) {
            // Kept as text because JSON numbers are doubles, which can't hold every 64-bit id:
            // 9007199254740993 would come back as 9007199254740992.
            state.insert(QLatin1String(kReviewBaseline), QString::number(runStart));
            watch.state = textOf(state);
            m_tables.updateWatch(watch);
            continue;
        }
        // Later pages of the baseline run come here and stay silent too.
        if (baseline == QString::number(runStart))
            continue;
        const auto reviews = m_tables.reviewsOfRequest(requestId, watch.subject);
        for (const WatchTables::ReviewRead& review : reviews.value_or(QList<WatchTables::ReviewRead>())) {
            // Zero stars means no rating was read. With a limit of 3, reviews of 1 to 3 stars
            // alert and one of 4 does not.
            if (review.stars <= 0 || review.stars > watch.reviewStars)
                continue;
            AlertRow alert;
            alert.time = Clock::now();
            alert.watchId = watch.id;
            alert.rule = watchrules::code(watchrules::Rule::NewReview);
            alert.asin = watch.subject;
            // A review without a title is shown by the first 80 characters of its text. oldValue
            // stays empty, which makes alertText() leave out the arrow.
            alert.newValue = tr("%1/5 stars: %2")
                                 .arg(review.stars)
                                 .arg(review.title.isEmpty() ? review.content.simplified().left(80) : review.title);
            // A stored review is read once: its row is the read.
            alert.firstRead = alert.secondRead = alert.time;
            raise(alert, watch);
        }
    }
}

// The one way out for alerts of both paths. The row is stored first, so that the signal and the
// webhook carry its id. A failed store gives id 0 and a warning, yet the alert is still logged,
// signalled and sent.
void WatchMonitor::raise(const AlertRow& row, const WatchRow& watch)
{
    AlertRow alert = row;
    alert.id = m_tables.addAlert(alert);
    const QString text = alertText(alert, watch);
    if (alert.id == 0)
        m_logger.write(QtWarningMsg, tr("Watch %1: the alert was not stored").arg(watch.id));
    m_logger.write(QtInfoMsg, tr("Alert: %1").arg(text));
    emit alertRaised(alert, text);
    m_webhook->send(alertJson(alert, watch, text));
}

// Words a rule's number for people: a price of 19.9 becomes "19.90", a stock above 0 "in stock",
// and ranks become whole numbers. Place 0 is put in words for the enter and leave rules only.
QString WatchMonitor::valueText(const QString& code, double value) const
{
    using watchrules::Rule;
    if (code == watchrules::code(Rule::PriceTarget) || code == watchrules::code(Rule::Drop))
        return QString::number(value, 'f', 2);
    if (code == watchrules::code(Rule::BackInStock) || code == watchrules::code(Rule::OutOfStock))
        return value > 0 ? tr("in stock") : tr("out of stock");
    if (value <= 0 &&
        (code == watchrules::code(Rule::EntersFirstPage) || code == watchrules::code(Rule::LeavesFirstPage)))
        return tr("not on the first page");
    return QString::number(qint64(value));
}

// A code that is not in the table is returned as it is, so its alert still has a readable text.
QString WatchMonitor::ruleName(const QString& code)
{
    using watchrules::Rule;
    static const struct
    {
        Rule rule;
        const char* name;
    } kNames[] = {
        {Rule::PriceTarget, QT_TR_NOOP("price at or below the target")},
        {Rule::Drop, QT_TR_NOOP("price drop")},
        {Rule::BackInStock, QT_TR_NOOP("back in stock")},
        {Rule::OutOfStock, QT_TR_NOOP("out of stock")},
        {Rule::RankBetter, QT_TR_NOOP("best sellers rank better")},
        {Rule::RankWorse, QT_TR_NOOP("best sellers rank worse")},
        {Rule::EntersFirstPage, QT_TR_NOOP("enters the first page")},
        {Rule::LeavesFirstPage, QT_TR_NOOP("leaves the first page")},
        {Rule::Moves, QT_TR_NOOP("moves on the first page")},
        {Rule::NewReview, QT_TR_NOOP("new low-star review")},
    };
    for (const auto& entry : kNames)
        if (watchrules::code(entry.rule) == code)
            return tr(entry.name);
    return code;
}

QString WatchMonitor::alertText(const AlertRow& alert, const WatchRow& watch) const
{
    // A keyword watch follows several ASINs, so its text names both the ASIN and the keyword.
    const QString what = watch.kind == WatchRow::Keyword
                             ? tr("%1 for \"%2\" on %3").arg(alert.asin, watch.subject, watch.site)
                             : tr("%1 on %2").arg(alert.asin, watch.site);
    // The arguments are filled in by one arg() call, in a single pass. Chained calls would treat a
    // "%2" inside a keyword as a place to fill.
    if (alert.oldValue.isEmpty())
        return tr("%1: %2, %3").arg(what, ruleName(alert.rule), alert.newValue);
    return tr("%1: %2, %3 \u2192 %4").arg(what, ruleName(alert.rule), alert.oldValue, alert.newValue);
}

// The body posted to the webhook. Both ids are strings, for the same reason as the review
// baseline: a receiver that reads numbers as doubles would round large ones. "rule" carries the
// fixed code for programs, while "text" is the translated sentence; "old" is an empty string for a
// new review.
QByteArray WatchMonitor::alertJson(const AlertRow& alert, const WatchRow& watch, const QString& text)
{
    QJsonObject json;
    json.insert(QStringLiteral("alert"), QString::number(alert.id));
    json.insert(QStringLiteral("watch"), QString::number(watch.id));
    json.insert(QStringLiteral("site"), watch.site);
    json.insert(QStringLiteral("subject"), watch.subject);
    json.insert(QStringLiteral("rule"), alert.rule);
    json.insert(QStringLiteral("asin"), alert.asin);
    json.insert(QStringLiteral("old"), alert.oldValue);
    json.insert(QStringLiteral("new"), alert.newValue);
    json.insert(QStringLiteral("time"), stamp(alert.time));
    json.insert(QStringLiteral("first_read"), stamp(alert.firstRead));
    json.insert(QStringLiteral("second_read"), stamp(alert.secondRead));
    json.insert(QStringLiteral("text"), text);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

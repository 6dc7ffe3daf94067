/*
 * Carries out the parsed `watch` and `alerts` commands on the session's WatchMonitor. watch()
 * first makes sure the watches can be read, then branches on the action, with add as the case left
 * at the end. Tables and new ids go to console::out, while remarks and failures go to
 * console::err, so a script can read the results alone. The exit status is 0 or 1, except that a
 * run ends in resume() and returns its status.
 */
#include "cli/CliArguments.h"
#include "cli/CliCommands.h"
#include "cli/Console.h"
#include "cli/TextTable.h"

#include "engine/Engine.h"
#include "engine/Schedule.h"
#include "records/Clock.h"
#include "session/Session.h"
#include "watch/WatchMonitor.h"

#include <QFile>

// The watches and their alerts from the command line: a server adds its watches once, runs them
// from cron with `watch run` and reads what they raised with `alerts --since`.

namespace clicommands {

namespace {

// Builds the rules cell of the list. A number of 0 or a false flag means the rule is not set and
// adds nothing.
QString rulesOf(const WatchRow& w)
{
    QStringList rules;
    if (w.priceTarget > 0)
        rules << QStringLiteral("price<=%1").arg(w.priceTarget);
    // The second % is printed as it stands: 10 percent gives "drop>=10%" against the previous
    // crawl and "drop>=10% of lowest30" against the 30-day low.
    if (w.dropPercent > 0)
        rules << QStringLiteral("drop>=%1%%2")
                     .arg(w.dropPercent)
                     .arg(w.dropFrom == WatchRow::Lowest30Days ? QStringLiteral(" of lowest30") : QString());
    if (w.backInStock)
        rules << QStringLiteral("back-in-stock");
    if (w.outOfStock)
        rules << QStringLiteral("out-of-stock");
    if (w.rankBetter > 0)
        rules << QStringLiteral("rank<%1").arg(w.rankBetter);
    if (w.rankWorse > 0)
        rules << QStringLiteral("rank>%1").arg(w.rankWorse);
    if (w.reviewStars > 0)
        rules << QStringLiteral("review<=%1*").arg(w.reviewStars);
    if (w.firstPage)
        rules << QStringLiteral("first-page");
    if (w.movePlaces > 0)
        rules << QStringLiteral("moves>=%1").arg(w.movePlaces);
    return rules.join(QLatin1Char(' '));
}

int listWatches(WatchMonitor& monitor)
{
    const auto watches = monitor.tables().watches();
    // An empty optional is a failed read. A database without watches gives an empty list instead,
    // which is no error and returns 0.
    if (!watches) {
        console::err(QStringLiteral("the watches cannot be read"));
        return 1;
    }
    // The cells are matched to the headings below by position alone, so a new column has to go
    // into both lists at the same place.
    QVector<QStringList> rows;
    for (const WatchRow& w : *watches)
        rows << QStringList{QString::number(w.id),
                            w.site,
                            w.kind == WatchRow::Keyword ? QStringLiteral("keyword") : QStringLiteral("product"),
                            w.subject,
                            w.asins.join(QLatin1Char(',')),
                            rulesOf(w),
                            QString::number(w.taskId)};
    for (const QString& line : texttable::format({"id", "site", "kind", "subject", "tracked", "rules", "task"}, rows))
        console::out(line);
    return 0;
}

// Each watch whose task is due (or never ran) is made Pending again; `resume` then runs them.
int runWatches(Session& session, WatchMonitor& monitor, const int& stopSignal)
{
    // The engine is dereferenced unchecked, so the session must have been opened with one.
    // commandLineMain does so for `watch run` but not for the other watch actions.
    Engine& engine = *session.engine();
    // The time is taken once, so every watch is judged against the same moment.
    const QDateTime now = Clock::now();
    int due = 0;
    for (const WatchRow& w : monitor.tables().watches().value_or(QList<WatchRow>())) {
        const auto schedule = session.database().taskSchedule(w.taskId);
        // A watch whose task has no readable schedule is passed over, and the others still run.
        if (!schedule.ok || !schedule.value)
            continue;
        // A task that is already Pending, for instance from a run that was stopped, is taken
        // whatever its next run time says.
        const bool pending = schedule.value->status == Status::Pending;
        if (!pending && !schedule::isDue(*schedule.value, now))
            continue;
        // The next run is stored before the crawl starts, not after it. If the crawl is stopped,
        // the task is picked up again because it is still Pending, not because it is due.
        TaskSchedule next = *schedule.value;
        next.next_run = schedule::nextRun(next, now);
        session.database().setTaskSchedule(next);
        // A Pending task is counted without asking the engine; another one counts only when the
        // engine accepts the new status.
        if (pending || engine.setTaskStatus(w.taskId, Status::Pending))
            ++due;
    }
    console::err(QStringLiteral("%1 watch(es) due").arg(due));
    // Called even when nothing was due, because resume also takes up unfinished work that belongs
    // to no watch.
    return resume(session, stopSignal);
}

int setWebhook(WatchMonitor& monitor, const CliCommand& command)
{
    QString secret;
    if (!command.secretFile.isEmpty()) {
        QFile file(command.secretFile);
        if (!file.open(QIODevice::ReadOnly)) {
            console::err(QStringLiteral("the secret file %1 cannot be read").arg(command.secretFile));
            return 1;
        }
        // Trimmed so that the line break an editor leaves at the end of the file does not become
        // part of the secret.
        secret = QString::fromUtf8(file.readAll()).trimmed();
    }
    if (!monitor.setWebhook(command.webhookUrl, secret)) {
        console::err(QStringLiteral("the webhook takes an https:// address; nothing was changed"));
        return 1;
    }
    console::err(command.webhookUrl.isEmpty()
                     ? QStringLiteral("webhook off")
                     : QStringLiteral("webhook set%1").arg(secret.isEmpty() ? QString() : QStringLiteral(", signed")));
    return 0;
}

} // namespace

int watch(Session& session, const CliCommand& command, const int& stopSignal)
{
    WatchMonitor* monitor = session.watchMonitor();
    // The watches are read here only to see that they can be, so no action starts on tables that
    // cannot be read.
    if (!monitor || !monitor->tables().watches()) {
        console::err(QStringLiteral("the watches cannot be read"));
        return 1;
    }
    if (command.watchAction == QLatin1String("list"))
        return listWatches(*monitor);
    if (command.watchAction == QLatin1String("run"))
        return runWatches(session, *monitor, stopSignal);
    if (command.watchAction == QLatin1String("webhook"))
        return setWebhook(*monitor, command);
    if (command.watchAction == QLatin1String("remove")) {
        if (!monitor->removeWatch(command.watchId)) {
            console::err(QStringLiteral("no watch %1").arg(command.watchId));
            return 1;
        }
        console::err(QStringLiteral("watch %1 removed").arg(command.watchId));
        return 0;
    }
    // What remains is add. The row is copied because the command is const and the site may still
    // have to be filled in.
    WatchRow row = command.watch;
    if (row.site.isEmpty())
        row.site = session.sites().code(session.defaultSiteIndex());
    QString error;
    const quint64 id = monitor->addWatch(row, &error);
    // Id 0 stands for failure, with the reason in `error`.
    if (id == 0) {
        console::err(error);
        return 1;
    }
    // The bare id goes out by itself, so a script can keep it for a later `watch remove`.
    console::out(QString::number(id));
    console::err(QStringLiteral("watch %1 added; its task %2 runs with the next resume or watch run, then daily")
                     .arg(id)
                     .arg(monitor->tables().watch(id)->taskId));
    return 0;
}

int alerts(Session& session, const CliCommand& command)
{
    WatchMonitor* monitor = session.watchMonitor();
    // A session without a monitor and a failed read both end as an empty optional and share one
    // message.
    const auto alerts = monitor ? monitor->tables().alerts(command.since) : std::nullopt;
    if (!alerts) {
        console::err(QStringLiteral("the alerts cannot be read"));
        return 1;
    }
    QVector<QStringList> rows;
    // An invalid time turns into an empty string, so its cell stays blank.
    auto at = [](const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); };
    for (const AlertRow& a : *alerts)
        rows << QStringList{
            at(a.time),      QString::number(a.watchId), a.rule, a.asin, a.oldValue, a.newValue, at(a.firstRead),
            at(a.secondRead)};
    for (const QString& line :
         texttable::format({"time", "watch", "rule", "asin", "old", "new", "first read", "second read"}, rows))
        console::out(line);
    return 0;
}

} // namespace clicommands

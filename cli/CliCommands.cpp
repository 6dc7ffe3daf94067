#include "cli/CliCommands.h"

#include "browser/WebPageLoader.h"
#include "cli/CliArguments.h"
#include "cli/Console.h"
#include "cli/CrawlProgress.h"
#include "cli/TextTable.h"
#include "engine/Engine.h"
#include "engine/Ids.h"
#include "engine/StartUrl.h"
#include "export/DataExport.h"
#include "session/Session.h"
#include "views/Listing.h"
#include "views/ListingCursor.h"
#include "views/ListingHeaders.h"
#include "views/PageState.h"
#include "views/ProgressTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <climits>

namespace clicommands {

namespace {

// The place of images in cliargs::entryWords(), where search is 0.
constexpr int kImagesCategory = 6;

// The inputs of the command line in order: texts as given, files one input per non-empty line
// (trimmed, so a file written on Windows or with stray spaces gives the same tasks).
bool readInputs(const CliCommand& command, QStringList* inputs)
{
    // Every source is read before the first task is made, so a bad second file ends the crawl with
    // nothing created, even though the list already holds the first file's lines.
    for (const CliCommand::Input& input : command.inputs) {
        if (!input.file) {
            inputs->append(input.text);
            continue;
        }
        QFile file(input.text);
        if (!file.open(QIODevice::ReadOnly)) {
            console::err(QStringLiteral("cannot read the input file %1: %2").arg(input.text, file.errorString()));
            return false;
        }
        int taken = 0;
        // A file holding "a\r\n\nb\n" splits into "a\r", "", "b" and ""; trimming and skipping the
        // empty ones leaves two inputs, a and b.
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString text = line.trimmed();
            if (text.isEmpty())
                continue;
            inputs->append(text);
            ++taken;
        }
        // A file of blank lines fails the whole command, so an empty list from a script does not
        // pass for a crawl that succeeded.
        if (taken == 0) {
            console::err(QStringLiteral("the input file %1 holds no input").arg(input.text));
            return false;
        }
    }
    return true;
}

// All four must hold: a paused queue counts as busy, and so does a request still in hand after the
// queue has been emptied.
bool engineIdle(const Engine& engine)
{
    return !engine.queueRunning() && !engine.queuePaused() && engine.requestQueue().isEmpty() &&
           !engine.currentRequest();
}

// A task this run works on, and what the line of its end names it by.
struct RunTask
{
    quint64 taskId;
    QString input;
};

// The unfinished work in the database queued, as the window does at its start with "Autorun
// unfinished tasks": the pending tasks' first requests and every request that had not completed.
// The tasks it goes on with, in queue order.
QVector<RunTask> resumeUnfinished(Session& session, Engine& engine)
{
    // A bestseller list is read by the web view's page loader.
    engine.setPageLoaderFactory(WebPageLoader::factory());
    engine.loadUnfinishedWork();
    QVector<RunTask> tasks;
    QSet<quint64> seen;
    for (const AS_REQUEST& request : engine.requestQueue()) {
        if (seen.contains(request.task_id))
            continue;
        seen.insert(request.task_id);
        const Database::Read<std::optional<AS_TASK>> row = session.database().task(request.task_id);
        tasks.append({request.task_id, row.ok && row.value ? row.value->input_str : request.input_str});
    }
    if (!tasks.isEmpty())
        console::err(QStringLiteral("%1 unfinished task(s) resumed").arg(tasks.size()));
    return tasks;
}

// Runs the queue to its end (or until a signal), then one line per task on standard output; the
// exit status: 0 when every task and input ended well.
int runToTheEnd(Session& session, Engine& engine, const QVector<RunTask>& tasks, int refused, const int& stopSignal)
{
    CrawlProgress progress(engine, session.database());
    // The chain runs as steps of the event loop, so its events are seen there.
    QTimer idle;
    int idleTicks = 0;
    QObject::connect(&idle, &QTimer::timeout, [&] {
        progress.check();
        // A chain may hand on to its next request from the event loop: idle twice in a row.
        idleTicks = engineIdle(engine) ? idleTicks + 1 : 0;
        if (idleTicks >= 2 || stopSignal != 0)
            QCoreApplication::quit();
    });
    QTimer::singleShot(0, [&] {
        idle.start(20);
        if (stopSignal == 0 && !engine.queueRunning())
            engine.on_startRequest();
    });
    QCoreApplication::exec();
    idle.stop();

    if (stopSignal != 0) {
        console::endProgress();
        console::err(
            QStringLiteral("stopped by signal %1; the unfinished requests stay in the database and are resumed "
                           "by the next crawl or resume, or by the window when it starts with Autorun "
                           "unfinished tasks on")
                .arg(stopSignal));
        return 128 + stopSignal;
    }
    progress.finish();

    const QMap<int, QString> statusNames = makeStatusNames();
    int finished = 0;
    for (const RunTask& task : tasks) {
        const Database::Read<std::optional<AS_TASK>> row = session.database().task(task.taskId);
        const int status = row.ok && row.value ? row.value->status : Status::Pending;
        if (status == Status::Finished)
            ++finished;
        console::out(QStringLiteral("%1\t%2\t%3").arg(task.taskId).arg(statusNames.value(status), task.input));
    }
    console::err(QStringLiteral("%1 of %2 task(s) finished, %3 request(s)")
                     .arg(finished)
                     .arg(tasks.size())
                     .arg(progress.linesWritten()));
    return finished == tasks.size() && refused == 0 ? 0 : 1;
}

} // namespace

// A plain line for every this many inputs turned into tasks, where no terminal shows them in place.
constexpr int kCreationLineEvery = 1000;

int crawl(Session& session, const CliCommand& command, const int& stopSignal)
{
    QStringList inputs;
    if (!readInputs(command, &inputs))
        return 2;

    // The session's engine, set up as the window's: its sign-ins, proxy and settings hold here too
    // (a reviews crawl from cron needs the session).
    Engine& engine = *session.engine();
    // What an earlier run left goes first, so that a run killed by cron is taken up by the next.
    QVector<RunTask> tasks = resumeUnfinished(session, engine);

    const int siteIndex =
        command.site.isEmpty() ? session.defaultSiteIndex() : session.sites().codes().indexOf(command.site);
    QStringList sitesUsed;
    int created = 0;
    int refused = 0;
    int handled = 0;
    for (const QString& input : inputs) {
        // Many inputs take a while: the count so far, in place on a terminal, else a line a thousand.
        ++handled;
        if (console::errIsTerminal() && (handled % 50 == 0 || handled == inputs.size()) && inputs.size() >= 50)
            console::progress(ProgressTexts::creationCount(handled, inputs.size()));
        else if (!console::errIsTerminal() && handled % kCreationLineEvery == 0)
            console::err(ProgressTexts::creationCount(handled, inputs.size()));
        // The same start-URL rules and messages as the input bar; a refused input makes no task.
        const quint64 taskId = engine.createTask(siteIndex, command.entry, input);
        if (taskId == 0) {
            console::err(QStringLiteral("no task for the input '%1'").arg(input));
            ++refused;
            continue;
        }
        tasks.append({taskId, input});
        ++created;
        // A URL of another storefront made its task there (the line before said so).
        const Database::Read<std::optional<AS_TASK>> row = session.database().task(taskId);
        const QString site = row.ok && row.value ? row.value->site : session.sites().code(siteIndex);
        if (!sitesUsed.contains(site))
            sitesUsed << site;
    }
    console::endProgress();
    if (created == 0 && tasks.isEmpty())
        return 1;
    if (created > 0)
        console::err(QStringLiteral("%1 task(s) on %2, entry %3")
                         .arg(created)
                         .arg(sitesUsed.join(QStringLiteral(", ")), cliargs::entryWords().at(command.entry)));
    return runToTheEnd(session, engine, tasks, refused, stopSignal);
}

int resume(Session& session, const int& stopSignal)
{
    Engine& engine = *session.engine();
    const QVector<RunTask> tasks = resumeUnfinished(session, engine);
    if (tasks.isEmpty()) {
        console::err(QStringLiteral("nothing to resume: every task in the database has ended"));
        return 0;
    }
    return runToTheEnd(session, engine, tasks, 0, stopSignal);
}

int exportRows(Session& session, const CliCommand& command, const int& stopSignal)
{
    // What the Data page lists for the category: its filter's status range; with a task id or
    // dates its Filter listing (oldest first), otherwise its plain or keyword listing.
    const QVector<PageState> states = makePageStates();
    const bool images = command.category == kImagesCategory;
    const PageState& state =
        states.at(images ? int(ListingFilter::ImageAll) : int(ListingFilter::DataSearch) + command.category);
    ListingCursor::Filter filter;
    filter.table = Listing::tableNames().at(command.category);
    filter.statusFrom = state.statusFrom;
    filter.statusTo = state.statusTo;
    filter.keywords = command.keywords;
    filter.filtered = command.taskId != 0 || command.from.isValid();
    filter.taskId = command.taskId;
    if (command.from.isValid()) {
        filter.start = ListingCursor::dayStart(command.from);
        filter.end = ListingCursor::dayEnd(command.to);
    }
    QStringList described;
    if (command.taskId != 0)
        described << QStringLiteral("TaskID %1").arg(command.taskId);
    if (!command.keywords.simplified().isEmpty())
        described << QStringLiteral("Keywords '%1'").arg(command.keywords.simplified());
    if (command.from.isValid())
        described << QStringLiteral("%1 To %2")
                         .arg(qMin(command.from, command.to).toString(Qt::ISODate),
                              qMax(command.from, command.to).toString(Qt::ISODate));
    const QString filterText = described.isEmpty() ? QStringLiteral("all rows") : described.join(QLatin1String(", "));
    const QString category = cliargs::entryWords().at(command.category);

    ListingCursor cursor(session.database().connection(), filter);
    if (!cursor.open()) {
        console::err(cursor.errorString());
        return 1;
    }
    if (cursor.total() == 0) {
        console::err(QStringLiteral("Nothing to export under this filter"));
        return 1;
    }
    // The Data page's headers, and the stored column names as the keys of JSON Lines.
    const QStringList headers = images ? ListingHeaders::images() : ListingHeaders::data(command.category);
    QVector<ExportColumn> columns;
    const QStringList names = cursor.columnNames();
    for (int c = 0; c < names.size(); ++c)
        columns.append({names.at(c), headers.value(c, names.at(c))});

    DataExport out;
    // A file named on the command line is meant to be replaced, as after Yes in the window.
    out.replacing = QFileInfo::exists(command.file);
    CursorRowSource rows(cursor);
    const DataExport::Result result = out.run(command.file, columns, rows, [&stopSignal](qint64, qint64) {
        QCoreApplication::processEvents();
        return stopSignal == 0;
    });

    const qint64 written = result == DataExport::Result::Written ? out.rowsWritten() : 0;
    const QString figures = QStringLiteral("Category:%1, Filter:%2, Rows:%3, File:%4")
                                .arg(category, filterText, QString::number(written), command.file);
    switch (result) {
    case DataExport::Result::Written:
        session.log().write(QtInfoMsg, QStringLiteral("Export data %1, %2").arg(resultWord(true), figures));
        console::err(QStringLiteral("exported %1 %2 of %3 (%4) to %5")
                         .arg(written)
                         .arg(written == 1 ? QStringLiteral("row") : QStringLiteral("rows"), category, filterText,
                              command.file));
        console::out(command.file);
        return 0;
    case DataExport::Result::NothingToExport:
        console::err(QStringLiteral("Nothing to export under this filter"));
        return 1;
    case DataExport::Result::Cancelled:
        session.log().write(QtInfoMsg, QStringLiteral("Export data cancelled, %1").arg(figures));
        console::err(QStringLiteral("export stopped by signal %1, nothing written").arg(stopSignal));
        return 128 + stopSignal;
    case DataExport::Result::Failed:
        break;
    }
    session.log().write(QtWarningMsg, QStringLiteral("Export data %1, %2").arg(resultWord(false), figures));
    console::err(out.errorString());
    return 1;
}

int list(Session& session, const CliCommand& command)
{
    const QVector<PageState> states = makePageStates();
    const int first = command.requests ? int(ListingFilter::RequestAll) : int(ListingFilter::TaskAll);
    const PageState& state = states.at(first + command.statusFilter);
    ListingCursor::Filter filter;
    // Index 7 is the tasks table, 8 the requests table.
    filter.table = Listing::tableNames().at(command.requests ? 8 : 7);
    filter.statusFrom = state.statusFrom;
    filter.statusTo = state.statusTo;
    // A running task is every one not yet ended, Parsed included (its next page is still to come):
    // the tasks a resume takes up.
    if (!command.requests && cliargs::statusWords().at(command.statusFilter) == QLatin1String("running")) {
        filter.statusFrom = Status::Pending;
        filter.statusTo = Status::Parsed;
    }
    ListingCursor cursor(session.database().connection(), filter);
    QVector<QVariantList> values;
    if (!cursor.open() || !cursor.next(int(qMin<qint64>(cursor.total(), INT_MAX)), &values)) {
        console::err(cursor.errorString());
        return 1;
    }

    // Entry kinds and statuses by name, as the pages show them.
    const QStringList names = cursor.columnNames();
    const QStringList pageHeaders = command.requests ? ListingHeaders::requests() : ListingHeaders::tasks();
    QStringList headers;
    for (int c = 0; c < names.size(); ++c)
        headers << pageHeaders.value(c, names.at(c));
    const int entryColumn = names.indexOf(QStringLiteral("entry"));
    const int statusColumn = names.indexOf(QStringLiteral("status"));
    const QStringList entryNames = starturl::entryNames();
    const QMap<int, QString> statusNames = makeStatusNames();
    QVector<QStringList> rows;
    rows.reserve(values.size());
    for (const QVariantList& value : values) {
        QStringList row;
        for (int c = 0; c < value.size(); ++c) {
            const QString text = value.at(c).toString();
            if (c == entryColumn)
                row << entryNames.value(text.toInt(), text);
            else if (c == statusColumn)
                row << statusNames.value(text.toInt(), text);
            else
                row << text;
        }
        rows << row;
    }
    for (const QString& line : texttable::format(headers, rows))
        console::out(line);
    return 0;
}

} // namespace clicommands

// One real search page of 48 results through the parse stage on the program's encrypted file: its
// parse alone, its whole dispatch (the inputs read, the statuses, the parse, the 48 rows, the
// follow-up request and the statuses at the end, saved in one transaction), their ratio, and the
// longest block of the GUI thread per page, with the parse on the worker thread and with the parse
// counted as if it ran on the GUI thread (the whole dispatch as one block). Then the 48 rows alone,
// each its own commit as they were saved before, and in one transaction.
//
// The dispatcher is warmed up as the engine warms its own up when the program starts, so the first
// page of the run is the first page the program would see; the warm-up's own figures are given.
//
// Run: bench/BenchDispatch. The page is ../shared/fixtures/pages/search/us-search-2022-sneakers.html
// from the source folder; without it the benchmark stops.

#include "DispatchWait.h"
#include "ParseBench.h"
#include "SearchRows.h"

#include "engine/Notifier.h"
#include "engine/ParseDispatcher.h"
#include "engine/RequestQueue.h"
#include "logging/Logger.h"
#include "records/Records.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFuture>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// CPU time of the calling thread: what the thread itself spent, whatever else the machine runs.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char* const kPage = "search/us-search-2022-sneakers.html";

class QuietNotifier : public Notifier
{
public:
    void message(Icon, const QString&, const QString&) override {}
    bool question(const QString&, const QString&) override { return false; }
};

const QByteArray& page()
{
    static const QByteArray bytes = savedPage(QString::fromLatin1(kPage));
    return bytes;
}

struct Stage
{
    Stage()
    {
        database.setKey(Database::databaseKey(QStringLiteral("bench-machine")));
        ok = database.initDatabase(QStringLiteral("bench-dispatch"), dir.filePath(QStringLiteral("bench.db")),
                                   QStringLiteral("as"));
        AS_TASK task;
        task.task_id = kTask;
        task.site = QStringLiteral("US");
        task.entry = Entry::Search;
        task.input_str = QStringLiteral("sneakers");
        task.start_url = QStringLiteral("https://www.amazon.com/s?k=sneakers&ref=nb_sb_noss");
        task.create_time = task.update_time = QDateTime::currentDateTime();
        ok = ok && database.saveTask(task);
        dispatcher = std::make_unique<ParseDispatcher>(database, notifier, logger, settings, sites, requests);
        // What the engine does once its event loop runs (only the first dispatcher of a run parses).
        sinceWarmUp.start();
        warmUp = dispatcher->warmUp();
        warmUpCallMs = sinceWarmUp.nsecsElapsed() / 1e6;
    }

    quint64 addRequest()
    {
        AS_REQUEST request;
        request.task_id = kTask;
        request.request_id = ++lastRequest;
        request.entry = Entry::Search;
        request.url = QStringLiteral("https://www.amazon.com/s?k=sneakers&page=%1").arg(lastRequest);
        request.status = Status::Downloaded;
        request.progress = 100;
        request.create_time = request.update_time = QDateTime::currentDateTime();
        database.saveRequest(request);
        return request.request_id;
    }

    static constexpr quint64 kTask = 1;
    quint64 lastRequest = 100;
    QTemporaryDir dir;
    Database database;
    bool ok = false;
    QuietNotifier notifier;
    Logger logger;
    Settings settings;
    Sites sites;
    RequestQueue requests{database, notifier, settings};
    std::unique_ptr<ParseDispatcher> dispatcher;
    QFuture<void> warmUp;
    QElapsedTimer sinceWarmUp;
    double warmUpCallMs = 0;
};

void BM_SearchPageDispatch(benchmark::State& state)
{
    Stage stage;
    if (!stage.ok) {
        state.SkipWithError("the database could not be made");
        return;
    }
    // The program's first page comes after a download at least, long after the warm-up the engine
    // starts has ended: the first page here is that page, the warm-up over.
    stage.warmUp.waitForFinished();
    const double warmUpMs = stage.sinceWarmUp.nsecsElapsed() / 1e6;
    const QByteArray& bytes = page();
    if (skipWithoutFixture(state, bytes))
        return;
    qint64 parseNs = 0;
    double parseCpuMs = 0;
    int rows = 0;
    stage.dispatcher->setParseFunction([&parseNs, &parseCpuMs, &rows](const ParseInput& input) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuMs();
        ParseOutcome outcome = parseOutcome(input);
        parseCpuMs = threadCpuMs() - cpu;
        parseNs = timer.nsecsElapsed();
        rows = outcome.records.search.size();
        return outcome;
    });
    double parseSum = 0;
    double dispatchSum = 0;
    double worstDispatch = 0;
    double worstGap = 0;
    std::vector<double> inline_;
    std::vector<double> inlineCpu;
    for (auto _ : state) {
        state.PauseTiming();
        const quint64 request = stage.addRequest();
        qint64 longest = 0;
        QElapsedTimer sinceTick;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = qMax(longest, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        tick.start(1);
        state.ResumeTiming();

        QElapsedTimer dispatch;
        dispatch.start();
        sinceTick.start();
        const double guiCpu = threadCpuMs();
        dispatchAndWait(*stage.dispatcher, Stage::kTask, request, Entry::Search, bytes.constData(), 0);
        const double dispatchMs = dispatch.nsecsElapsed() / 1e6;
        inline_.push_back(dispatchMs);
        inlineCpu.push_back(threadCpuMs() - guiCpu + parseCpuMs);
        longest = qMax(longest, sinceTick.nsecsElapsed());

        parseSum += parseNs / 1e6;
        dispatchSum += dispatchMs;
        worstDispatch = qMax(worstDispatch, dispatchMs);
        worstGap = qMax(worstGap, longest / 1e6);
    }
    const double n = double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["parse_ms"] = parseSum / n;
    state.counters["dispatch_ms"] = dispatchSum / n;
    state.counters["save_ms"] = (dispatchSum - parseSum) / n;
    state.counters["dispatch_per_parse"] = dispatchSum / parseSum;
    state.counters["gui_block_ms"] = worstGap; // the parse on its worker thread
    // The parse counted on the GUI thread: the whole dispatch as one block, by the clock (the
    // longest and the median page) and by the CPU time of the two threads (the machine's other
    // work left out).
    state.counters["gui_block_inline_ms"] = worstDispatch;
    state.counters["gui_block_inline_median_ms"] = median(inline_);
    state.counters["gui_block_inline_cpu_max_ms"] = *std::max_element(inlineCpu.begin(), inlineCpu.end());
    state.counters["gui_block_inline_cpu_median_ms"] = median(inlineCpu);
    // The same without the first page of the run, and the first page alone (the statements not yet
    // prepared; the parser warmed up as at the program's start).
    if (inline_.size() > 1)
        state.counters["gui_block_inline_after_first_ms"] = *std::max_element(inline_.begin() + 1, inline_.end());
    state.counters["gui_block_inline_first_ms"] = inline_.empty() ? 0 : inline_.front();
    state.counters["gui_block_inline_first_cpu_ms"] = inlineCpu.empty() ? 0 : inlineCpu.front();
    // The warm-up: what starting it costs the GUI thread, and how long it runs on its own thread.
    state.counters["warm_up_call_ms"] = stage.warmUpCallMs;
    state.counters["warm_up_ms"] = warmUpMs;
    if (rows != 48)
        state.SkipWithError("the page did not give its 48 results");
}
BENCHMARK(BM_SearchPageDispatch)->Unit(benchmark::kMillisecond)->Iterations(40);

// The page's parse alone on the calling thread, with the input the dispatcher builds.
void BM_SearchPageParseAlone(benchmark::State& state)
{
    if (skipWithoutFixture(state, page()))
        return;
    Stage stage;
    stage.warmUp.waitForFinished();
    ParseInput captured;
    stage.dispatcher->setParseFunction([&captured](const ParseInput& input) {
        captured = input;
        return parseOutcome(input);
    });
    dispatchAndWait(*stage.dispatcher, Stage::kTask, stage.addRequest(), Entry::Search, page().constData(), 0);
    int rows = 0;
    for (auto _ : state) {
        const ParseOutcome outcome = parseOutcome(captured);
        rows = outcome.records.search.size();
        benchmark::DoNotOptimize(outcome.records.search.data());
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SearchPageParseAlone)->Unit(benchmark::kMillisecond)->Iterations(20);

// 48 search rows through the database: each its own commit, or all in one transaction.
void saveRows(benchmark::State& state, bool oneTransaction)
{
    Stage stage;
    stage.warmUp.waitForFinished();
    quint32 rank = 0;
    for (auto _ : state) {
        const quint64 request = stage.addRequest();
        std::unique_ptr<Database::Transaction> unit;
        if (oneTransaction)
            unit = std::make_unique<Database::Transaction>(stage.database);
        for (int i = 0; i < 48; ++i) {
            stage.database.saveItem(benchSearchRow(Stage::kTask, request, QStringLiteral("sneakers"), ++rank, i,
                                                   QStringLiteral("Running shoe %1, breathable mesh, size 10").arg(i),
                                                   59.99 + i));
        }
        if (unit)
            unit->commit();
    }
}

void BM_Save48RowsEachItsCommit(benchmark::State& state)
{
    saveRows(state, false);
}
BENCHMARK(BM_Save48RowsEachItsCommit)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Save48RowsOneTransaction(benchmark::State& state)
{
    saveRows(state, true);
}
BENCHMARK(BM_Save48RowsOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Database::registerDriver();
    page(); // says which page it reads, or that it is missing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

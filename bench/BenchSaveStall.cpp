// The longest stall of the GUI thread while a real search page is parsed and saved on the
// program's encrypted file, beside a bare Qt window pinged the same way for as long. The GUI thread
// runs a 1 ms timer and a shown window; the longest gap between two of the timer's ticks is the
// stall. The page is saved as the engine saves it (its writes on the writer thread), and as it
// was saved before, on the GUI thread, for comparison.
//
// Run: bench/BenchSaveStall. The page is ../shared/fixtures/pages/search/us-search-2022-sneakers.html
// from the source folder; without it the page benchmarks are skipped. The database goes under
// TMPDIR and is removed at the end.

#include "DispatchWait.h"
#include "ParseBench.h"

#include "engine/Notifier.h"
#include "engine/ParseDispatcher.h"
#include "engine/RequestQueue.h"
#include "logging/Logger.h"
#include "records/Records.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFuture>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QByteArray& page()
{
    static const QByteArray bytes = sharedFixture(QStringLiteral("pages/search/us-search-2022-sneakers.html"));
    return bytes;
}

class QuietNotifier : public Notifier
{
public:
    void message(Icon, const QString&, const QString&) override {}
    bool question(const QString&, const QString&) override { return false; }
};

// A shown window and a 1 ms timer on the GUI thread: the longest gap between ticks since start().
class Ping
{
public:
    Ping()
    {
        m_window.setText(QStringLiteral("ping"));
        m_window.resize(320, 200);
        m_window.show();
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_longest = qMax(m_longest, m_sinceTick.nsecsElapsed());
            m_sinceTick.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_sinceTick.start();
        m_tick.start(1);
    }
    double stopMs()
    {
        m_longest = qMax(m_longest, m_sinceTick.nsecsElapsed());
        m_tick.stop();
        return m_longest / 1e6;
    }

private:
    QLabel m_window;
    QTimer m_tick;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void report(benchmark::State& state, const std::vector<double>& stalls)
{
    state.counters["stall_max_ms"] = *std::max_element(stalls.begin(), stalls.end());
    state.counters["stall_median_ms"] = median(stalls);
}

struct Stage
{
    explicit Stage(bool offThread)
    {
        database.setKey(Database::databaseKey(QStringLiteral("bench-machine")));
        ok = dir.isValid() && database.initDatabase(QStringLiteral("bench-save-stall"),
                                                    dir.filePath(QStringLiteral("bench.db")), QStringLiteral("as"));
        AS_TASK task;
        task.task_id = kTask;
        task.site = QStringLiteral("US");
        task.entry = Entry::Search;
        task.input_str = QStringLiteral("sneakers");
        task.start_url = QStringLiteral("https://www.amazon.com/s?k=sneakers&ref=nb_sb_noss");
        task.create_time = task.update_time = QDateTime::currentDateTime();
        ok = ok && database.saveTask(task);
        settings.setMaxCrawlDepth(1000000);
        dispatcher = std::make_unique<ParseDispatcher>(database, notifier, logger, settings, sites, requests);
        dispatcher->setSavesOffThread(offThread);
        dispatcher->warmUp().waitForFinished();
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
    QTemporaryDir dir; // under TMPDIR, removed with the stage
    Database database;
    bool ok = false;
    QuietNotifier notifier;
    Logger logger;
    Settings settings;
    Sites sites;
    RequestQueue requests{database, notifier, settings};
    std::unique_ptr<ParseDispatcher> dispatcher;
};

void savePages(benchmark::State& state, bool offThread)
{
    if (skipWithoutFixture(state, page()))
        return;
    Stage stage(offThread);
    if (!stage.ok) {
        state.SkipWithError("the database could not be made under TMPDIR");
        return;
    }
    Ping ping;
    std::vector<double> stalls;
    std::vector<double> pageMs;
    for (auto _ : state) {
        state.PauseTiming();
        const quint64 request = stage.addRequest();
        state.ResumeTiming();
        QElapsedTimer whole;
        whole.start();
        ping.start();
        dispatchAndWait(*stage.dispatcher, Stage::kTask, request, Entry::Search, page().constData(), 0);
        stalls.push_back(ping.stopMs());
        pageMs.push_back(whole.nsecsElapsed() / 1e6);
    }
    report(state, stalls);
    state.counters["page_ms"] = median(pageMs);
}

// The engine's way: the page's unit of writes on the writer thread.
void BM_SearchPageSavedOffThread(benchmark::State& state)
{
    savePages(state, true);
}

// As pages were saved before: the unit of writes on the GUI thread.
void BM_SearchPageSavedOnGuiThread(benchmark::State& state)
{
    savePages(state, false);
}

// The reference: the same window and timer with nothing else to do, for as long as a page takes.
void BM_BareWindowPinged(benchmark::State& state)
{
    Ping ping;
    std::vector<double> stalls;
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(int(state.range(0)), &loop, &QEventLoop::quit);
        ping.start();
        loop.exec();
        stalls.push_back(ping.stopMs());
    }
    report(state, stalls);
}

} // namespace

BENCHMARK(BM_BareWindowPinged)->ArgName("ms")->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SearchPageSavedOffThread)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SearchPageSavedOnGuiThread)->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv)
{
    // A window needs a GUI application, which needs no screen here.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Database::registerDriver();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

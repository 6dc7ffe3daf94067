// The parse stage while the window waits: the longest gap between two ticks of a 1 ms timer on the
// GUI thread while a 6 MB hostile page (one element with half a million attributes) and a real
// search page are parsed by ParseDispatcher, and the time one page of 50 search rows takes to
// save. Run: bench/BenchParseStage [--benchmark_filter=...]. The counters "max_gap_ms" and
// "parse_ms" are the figures to read.

#include "DispatchWait.h"
#include "ParseBench.h"
#include "SearchRows.h"
#include "engine/Notifier.h"
#include "engine/ParseDispatcher.h"
#include "engine/RequestQueue.h"
#include "logging/Logger.h"
#include "parsers/Toolkit.h"
#include "records/Records.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class QuietNotifier : public Notifier
{
public:
    void message(Icon, const QString&, const QString&) override {}
    bool question(const QString&, const QString&) override { return false; }
};

// A database, the engine parts the parse stage is built from, and one search task.
struct Stage
{
    Stage()
    {
        database.initDatabase(QStringLiteral("bench-parse-stage"), dir.filePath(QStringLiteral("bench.db")),
                              QStringLiteral("as"));
        AS_TASK task;
        task.task_id = kTask;
        task.site = QStringLiteral("US");
        task.entry = Entry::Search;
        task.input_str = QStringLiteral("kettle");
        task.start_url = QStringLiteral("https://www.amazon.com/s?k=kettle&ref=nb_sb_noss");
        task.create_time = task.update_time = QDateTime::currentDateTime();
        database.saveTask(task);
        dispatcher = std::make_unique<ParseDispatcher>(database, notifier, logger, settings, sites, requests);
    }

    quint64 addRequest()
    {
        AS_REQUEST request;
        request.task_id = kTask;
        request.request_id = ++lastRequest;
        request.entry = Entry::Search;
        request.url = QStringLiteral("https://www.amazon.com/s?k=kettle&ref=nb_sb_noss");
        request.status = Status::Downloaded;
        request.create_time = request.update_time = QDateTime::currentDateTime();
        database.saveRequest(request);
        return request.request_id;
    }

    static constexpr quint64 kTask = 1;
    quint64 lastRequest = 100;
    QTemporaryDir dir;
    Database database;
    QuietNotifier notifier;
    Logger logger;
    Settings settings;
    Sites sites;
    RequestQueue requests{database, notifier, settings};
    std::unique_ptr<ParseDispatcher> dispatcher;
};

QByteArray hostilePage()
{
    QByteArray page = "<html><body><div";
    for (int i = 0; page.size() < 6 * 1024 * 1024 - 64; ++i)
        page += " a" + QByteArray::number(i) + "=\"x\"";
    page += "></div></body></html>";
    return page;
}

// A real search page; the benchmark says which one, and is skipped without it.
QByteArray searchPage()
{
    const QString path = QStringLiteral(VORLENT_FIXTURES "/../modern/search/us-search-2025-laptop.html");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "page: %s is missing; the benchmark that reads it is skipped\n", qPrintable(path));
        return {};
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "page: %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
    return bytes;
}

// Parses `page` through the dispatcher while a 1 ms timer ticks on this thread.
void parseWithTicks(benchmark::State& state, const QByteArray& page)
{
    Stage stage;
    double worstGap = 0;
    double parseMs = 0;
    for (auto _ : state) {
        const quint64 request = stage.addRequest();
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = qMax(longest, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        tick.start(1);
        QElapsedTimer parse;
        parse.start();
        sinceTick.start();
        dispatchAndWait(*stage.dispatcher, Stage::kTask, request, Entry::Search, page.constData(), 0);
        longest = qMax(longest, sinceTick.nsecsElapsed());
        parseMs = parse.nsecsElapsed() / 1e6;
        worstGap = qMax(worstGap, longest / 1e6);
    }
    state.counters["max_gap_ms"] = worstGap;
    state.counters["parse_ms"] = parseMs;
    state.counters["page_bytes"] = double(page.size());
}

void BM_GapWhileHostilePageParses(benchmark::State& state)
{
    parseWithTicks(state, hostilePage());
}
BENCHMARK(BM_GapWhileHostilePageParses)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GapWhileSearchPageParses(benchmark::State& state)
{
    const QByteArray page = searchPage();
    if (skipWithoutFixture(state, page))
        return;
    parseWithTicks(state, page);
}
BENCHMARK(BM_GapWhileSearchPageParses)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same hostile page read by the toolkit on the calling thread: the whole parse is one gap.
void BM_HostilePageOnCallingThread(benchmark::State& state)
{
    const QByteArray page = hostilePage();
    for (auto _ : state) {
        const parsers::HtmlDocument doc(page);
        benchmark::DoNotOptimize(doc.hasDocument());
    }
}
BENCHMARK(BM_HostilePageOnCallingThread)->Unit(benchmark::kMillisecond)->Iterations(3);

// libxml2 alone on one element with N attributes, without the cap: the cost grows with N squared.
void BM_UncappedAttributes(benchmark::State& state)
{
    QByteArray page = "<html><body><div";
    for (int i = 0; i < state.range(0); ++i)
        page += " a" + QByteArray::number(i) + "=\"x\"";
    page += "></div></body></html>";
    parsers::ensureLibxmlInitialised();
    for (auto _ : state) {
        xmlDocPtr doc = htmlReadMemory(page.constData(), page.size(), "", "utf-8",
                                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
}
BENCHMARK(BM_UncappedAttributes)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One page of 50 search rows through the save step.
void BM_SaveFiftyRows(benchmark::State& state)
{
    Stage stage;
    quint32 rank = 0;
    for (auto _ : state) {
        const quint64 request = stage.addRequest();
        PageRecords records;
        for (int i = 0; i < 50; ++i) {
            AS_SEARCH_ITEM item = benchSearchRow(
                Stage::kTask, request, QStringLiteral("kettle"), ++rank, i,
                QStringLiteral("Stainless steel kettle %1, 1.7 litres, auto shut-off").arg(i), 19.99 + i);
            item.product_score = 4.5f;
            item.reviews_count = 1000 + quint32(i);
            item.page = 1;
            item.rank_in_page = quint32(i + 1);
            item.results_count = 50;
            records.search.append(item);
        }
        stage.dispatcher->saver().queue(records);
        stage.dispatcher->saver().on_parseFinished(Entry::Search);
    }
}
BENCHMARK(BM_SaveFiftyRows)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Database::registerDriver();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The window's listing on 1,000,000 generated review rows of the program's encrypted file, each
// beside its reference measured in the same run:
// - the longest GUI-thread stall while a keyword is typed on the Data page (a timer pinging the
//   event loop every millisecond while keystrokes arrive, each one listing the page as Find does),
//   against the same timer on the event loop alone;
// - a whole-word keyword's first page and a keyword no row holds, from the press until the rows
//   are shown, against the bare full-text query of the same word;
// - a middle page under the date filter, against a bare keyset SELECT of one page, and the
//   OFFSET statement the listing used before.
//
// Run: bench/BenchListingWindow. The file is written under TMPDIR and removed at the end
// (VORLENT_BENCH_KEEP keeps it for the next run; VORLENT_BENCH_ROWS sets another row count).

#include "ListingRows.h"
#include "storage/Database.h"
#include "storage/ReadConnection.h"
#include "views/Listing.h"
#include "views/ListingCursor.h"
#include "views/PageController.h"
#include "views/SearchIndex.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

const char* const kName = "bench-window";
constexpr int kPageSize = 20;

// The program's file with its rows and keyword index, made once per run.
struct File
{
    Database db;
    QString path;
    bool ok = false;

    File()
    {
        QStandardPaths::setTestModeEnabled(true);
        const int rows = benchrows::rowCount();
        const QString folder = benchrows::folder() + QStringLiteral("/window");
        path = QStringLiteral("%1/listing-%2.db").arg(folder).arg(rows);
        if (!QDir().mkpath(folder))
            return;
        for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
            const bool existed = QFile::exists(path);
            db.setKey(benchrows::key());
            if (!db.connectDatabase(kName, path) || !db.initDatabase(kName, path, QLatin1String(sql::kTablePrefix)))
                return;
            QSqlDatabase connection = QSqlDatabase::database(kName);
            if (benchrows::storedRows(connection) == rows) {
                std::fprintf(stderr, "%d rows kept from an earlier run (%s)\n", rows, qPrintable(path));
            } else if (existed) {
                db.close();
                QFile::remove(path);
                continue;
            } else {
                QElapsedTimer timer;
                timer.start();
                QSqlQuery(connection).exec("PRAGMA synchronous = OFF;");
                if (!benchrows::fill(connection, rows))
                    return;
                QSqlQuery(connection).exec("PRAGMA synchronous = FULL;");
                std::fprintf(stderr, "wrote %d rows in %lld ms\n", rows, timer.elapsed());
            }
            // The keyword index of the stored rows, as a start of the program makes it.
            QElapsedTimer timer;
            timer.start();
            if (!Listing::prepareConnection(connection))
                return;
            std::fprintf(stderr, "listing indexes ready in %lld ms\n", timer.elapsed());
            const SearchIndex::Condition word = SearchIndex::condition(connection, "as_reviews", "battery");
            std::fprintf(stderr, "a whole word goes through the index: %s\n", word.indexed ? "yes" : "no");
            ok = true;
        }
    }

    ReadConnection::File readFile() const { return {path, benchrows::key(), db.cipherPageSize()}; }
};

File& file()
{
    static File instance;
    return instance;
}

std::unique_ptr<Listing> openListing(benchmark::State& bench)
{
    if (!file().ok) {
        bench.SkipWithError("the generated file could not be written");
        return nullptr;
    }
    auto listing =
        std::make_unique<Listing>([] { return QSqlDatabase::database(kName); }, [] { return true; },
                                  [](const QString& text) { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); });
    listing->setReadFile([] { return file().readFile(); });
    return listing;
}

// The Data page's widgets and controller over the reviews table, as the window builds them.
struct DataPage
{
    std::unique_ptr<Listing> listing;
    QVector<PageState> states = makePageStates();
    QSqlQueryModel model;
    QTableView view;
    QSpinBox pageSize;
    QLineEdit keywords;
    QDateEdit start;
    QDateEdit end;
    std::unique_ptr<PageController> controller;

    explicit DataPage(benchmark::State& bench)
    {
        listing = openListing(bench);
        if (!listing)
            return;
        pageSize.setRange(20, 80);
        pageSize.setValue(kPageSize);
        PageController::Widgets widgets;
        widgets.view = &view;
        widgets.pageSize = &pageSize;
        widgets.keywords = &keywords;
        widgets.start = &start;
        widgets.end = &end;
        controller = std::make_unique<PageController>(
            *listing, states,
            QVector<PageController::Source>{{"as_reviews", &model, ListingFilter::DataReviews, {}, {}}}, widgets,
            PageController::Warn{});
        listing->setBusyChanged([this](PageState&, bool busy) { controller->showBusy(busy); });
        controller->setUp({Listing::firstPageStatement("as_reviews", kPageSize)});
        view.resize(1000, 600);
        view.show();
    }
    PageState& state() { return controller->state(); }
};

// The longest gap between the pings of a 1 ms timer while `work` runs on the event loop, in ms.
double longestStall(const std::function<void(QEventLoop& loop)>& work)
{
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ping;
    ping.setTimerType(Qt::PreciseTimer);
    ping.setInterval(1);
    QObject::connect(&ping, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    ping.start();
    work(loop);
    loop.exec();
    return double(longest) / 1e6;
}

// Keystrokes 40 ms apart: a word typed letter by letter, erased, the next one; each keystroke
// lists the page (Find), an empty box the plain listing. `typing` false: the pinging alone for
// as long.
void runTyping(benchmark::State& bench, bool typing)
{
    DataPage page(bench);
    if (!page.listing)
        return;
    page.controller->listPlain();
    page.listing->waitForCounts();
    const QStringList words = {"battery", "zebra", "reat", "screen"};
    QStringList keystrokes;
    for (const QString& word : words) {
        for (int n = 1; n <= word.size(); ++n)
            keystrokes << word.left(n);
        keystrokes << QString();
    }
    double stall = 0;
    for (auto _ : bench) {
        stall = longestStall([&](QEventLoop& loop) {
            auto* step = new QTimer(&loop);
            auto next = std::make_shared<int>(0);
            QObject::connect(step, &QTimer::timeout, [&, step, next] {
                if (*next == keystrokes.size()) {
                    // The last listing's page and count are shown, then the session ends.
                    if (!page.state().busy && !page.state().counting) {
                        step->stop();
                        loop.quit();
                    }
                    return;
                }
                const QString text = keystrokes.at((*next)++);
                if (!typing)
                    return;
                page.keywords.setText(text);
                if (text.isEmpty())
                    page.controller->listPlain();
                else
                    page.controller->find(text, 0, kPageSize);
            });
            step->start(40);
        });
    }
    bench.counters["longest_stall_ms"] = stall;
    bench.counters["keystrokes"] = keystrokes.size();
    bench.counters["total"] = double(page.state().totalRows);
}

void BM_TypingStall(benchmark::State& bench)
{
    runTyping(bench, true);
}

void BM_TypingStallEventLoopAlone(benchmark::State& bench)
{
    runTyping(bench, false);
}

// From the press until the rows are shown, the keyword's count already kept.
void runKeywordFirstPage(benchmark::State& bench, const QString& keyword)
{
    DataPage page(bench);
    if (!page.listing)
        return;
    page.controller->find(keyword, 0, kPageSize);
    page.listing->waitForCounts();
    double gui = 0;
    for (auto _ : bench) {
        QElapsedTimer call;
        call.start();
        page.controller->find(keyword, 0, kPageSize);
        gui = std::max(gui, call.nsecsElapsed() / 1e6);
        page.listing->waitForPage(page.state());
        benchmark::DoNotOptimize(page.model.index(0, 9).data());
    }
    bench.counters["gui_call_ms_max"] = gui;
    bench.counters["rows"] = page.model.rowCount();
    bench.counters["total"] = double(page.state().totalRows);
    // The same rows as the LIKE statement of before gives.
    QSqlQueryModel before;
    page.listing->queryPage(&before, "as_reviews", kPageSize, 0, 1, 1, keyword);
    bool same = before.rowCount() == page.model.rowCount();
    for (int row = 0; same && row < before.rowCount(); ++row)
        same = before.index(row, 0).data() == page.model.index(row, 0).data();
    if (!same)
        bench.SkipWithError("the page differs from the LIKE statement's");
}

void BM_WholeWordFirstPage(benchmark::State& bench)
{
    runKeywordFirstPage(bench, QStringLiteral("battery"));
}

// A whole word the page has no count of yet: each press another word, its count started off the
// GUI thread as the page is read.
void BM_WholeWordFirstPageNewFilter(benchmark::State& bench)
{
    DataPage page(bench);
    if (!page.listing)
        return;
    page.controller->find(QStringLiteral("poor"), 0, kPageSize); // keys the worker's connection
    page.listing->waitForCounts();
    static const char* const words[] = {"great", "battery", "screen", "fast", "slow",   "cable", "sound", "cheap",
                                        "solid", "broke",   "works",  "love", "return", "size",  "color"};
    int next = 0;
    bool whole = true;
    for (auto _ : bench) {
        page.controller->find(QLatin1String(words[next++ % 15]), 0, kPageSize);
        page.listing->waitForPage(page.state());
        whole = whole && page.model.rowCount() == kPageSize;
    }
    if (!whole)
        bench.SkipWithError("a first page was not listed whole");
    bench.counters["rows"] = page.model.rowCount();
}

void BM_NoMatchKeyword(benchmark::State& bench)
{
    runKeywordFirstPage(bench, QStringLiteral("zebra"));
}

// The reference: the full-text query of the word alone, one page of ids, newest first, on the
// window's connection ("connection" 0) and on a read connection like the listing's worker's (1).
void BM_BareFtsQuery(benchmark::State& bench)
{
    if (!file().ok) {
        bench.SkipWithError("the generated file could not be written");
        return;
    }
    const QString word = bench.range(0) ? QStringLiteral("battery") : QStringLiteral("zebra");
    std::unique_ptr<ReadConnection> reader;
    if (bench.range(1))
        reader = std::make_unique<ReadConnection>(file().readFile(), QStringLiteral("bench-bare-fts"));
    QSqlQuery query(reader ? reader->database() : QSqlDatabase::database(kName));
    query.setForwardOnly(true);
    query.prepare("SELECT docid FROM as_reviews_fts WHERE as_reviews_fts MATCH ? ORDER BY docid DESC LIMIT 20;");
    int rows = 0;
    for (auto _ : bench) {
        query.addBindValue(word);
        query.exec();
        rows = 0;
        while (query.next())
            ++rows;
    }
    query = QSqlQuery();
    bench.counters["rows"] = rows;
}

// The date filter from the third to the ninth day: a middle page, reached from the first one.
void BM_DateFilterMiddlePage(benchmark::State& bench)
{
    DataPage page(bench);
    if (!page.listing)
        return;
    page.start.setDate(QDate(2024, 1, 3));
    page.end.setDate(QDate(2024, 1, 9));
    page.controller->filter(0, QString(), kPageSize);
    page.listing->waitForCounts();
    const quint64 middle = quint64(page.state().totalPages / 2);
    double gui = 0;
    bool whole = true;
    for (auto _ : bench) {
        QElapsedTimer call;
        call.start();
        page.controller->gotoPage(middle);
        gui = std::max(gui, call.nsecsElapsed() / 1e6);
        page.listing->waitForPage(page.state());
        benchmark::DoNotOptimize(page.model.index(0, 9).data());
        bench.PauseTiming();
        whole = whole && page.model.rowCount() == kPageSize && page.state().currentPage == middle;
        page.controller->gotoPage(0);
        page.listing->waitForPage(page.state());
        bench.ResumeTiming();
    }
    if (!whole)
        bench.SkipWithError("the middle page was not listed whole");
    bench.counters["gui_call_ms_max"] = gui;
    bench.counters["page"] = double(middle + 1);
    bench.counters["total"] = double(page.state().totalRows);
}

// The reference: one page of rows after a known id.
void BM_BareKeysetSelect(benchmark::State& bench)
{
    if (!file().ok) {
        bench.SkipWithError("the generated file could not be written");
        return;
    }
    QSqlQuery query(QSqlDatabase::database(kName));
    query.setForwardOnly(true);
    query.prepare("SELECT * FROM as_reviews WHERE `id` > ? ORDER BY `id` LIMIT 20;");
    int rows = 0;
    for (auto _ : bench) {
        query.addBindValue(benchrows::rowCount() / 2);
        query.exec();
        rows = 0;
        while (query.next()) {
            benchmark::DoNotOptimize(query.value(9));
            ++rows;
        }
    }
    bench.counters["rows"] = rows;
}

// What the middle page under the date filter took before: the OFFSET statement.
void BM_DateFilterMiddlePageOffsetBefore(benchmark::State& bench)
{
    const auto listing = openListing(bench);
    if (!listing)
        return;
    const qint64 start = ListingCursor::dayStart(QDate(2024, 1, 3));
    const qint64 end = ListingCursor::dayEnd(QDate(2024, 1, 9));
    quint64 count = 0;
    listing->countFilteredRows("as_reviews", QString(), 1, 1, 0, start, end, &count);
    const quint64 offset = quint64(pageCount(qint64(count), kPageSize) / 2) * kPageSize;
    QSqlQueryModel model;
    for (auto _ : bench) {
        listing->queryFilteredPage(&model, "as_reviews", kPageSize, offset, 1, 1, QString(), 0, start, end);
        benchmark::DoNotOptimize(model.index(0, 9).data());
    }
    bench.counters["rows"] = model.rowCount();
}

} // namespace

BENCHMARK(BM_TypingStall)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypingStallEventLoopAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WholeWordFirstPage)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_WholeWordFirstPageNewFilter)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_BareFtsQuery)
    ->ArgNames({"word", "connection"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(BM_NoMatchKeyword)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BareFtsQuery)
    ->ArgNames({"word", "connection"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(BM_DateFilterMiddlePage)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BareKeysetSelect)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_DateFilterMiddlePageOffsetBefore)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Database::registerDriver();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    file().db.close();
    benchrows::removeAtEnd();
    return 0;
}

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

#include "ListingWindowPage.h"
#include "views/ListingCursor.h"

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
using namespace windowbench;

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
    // A whole word, one no row holds, part of a word, and one with a hyphen that is scanned for.
    const QStringList words = {"battery", "zebra", "reat", "so-und"};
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

// The days of the date filter: those of the rows a fifth and four fifths into the table (one row a
// second from 2024-01-01; the third to the tenth day of a million rows).
QDate filterDay(double fraction)
{
    return QDate(2024, 1, 1).addDays(qint64(benchrows::rowCount() * fraction) / 86400);
}

// The date filter over the middle of the rows: a middle page, reached from the first one.
void BM_DateFilterMiddlePage(benchmark::State& bench)
{
    DataPage page(bench);
    if (!page.listing)
        return;
    page.start.setDate(filterDay(0.2));
    page.end.setDate(filterDay(0.8));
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
    const qint64 start = ListingCursor::dayStart(filterDay(0.2));
    const qint64 end = ListingCursor::dayEnd(filterDay(0.8));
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

BENCHMARK(BM_TypingStall)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_TypingStallEventLoopAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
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

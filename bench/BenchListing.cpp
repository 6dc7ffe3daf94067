// Listing of 1,000,000 generated review rows on the program's encrypted file (4 KiB cipher pages),
// on a plain SQLite file written by the same SQLite build, and on an encrypted file of the old
// 1 KiB pages, in the same run: the first, next, previous and last page, go to page 25,000 and a
// keyword's first page, each with the filter's count already kept (as every listing after the
// first one of a filter finds it); then the counts themselves, made as the window makes them, and
// the OFFSET statements the listings used before, for comparison.
//
// Run: bench/BenchListing [--benchmark_filter=...]. The generated files are written under TMPDIR
// and removed at the end (VORLENT_BENCH_KEEP keeps them for the next run); VORLENT_BENCH_ROWS sets
// another row count (its own files). The argument "file" is 0 plain, 1 encrypted, 2 encrypted
// with 1 KiB pages.

#include "ListingRows.h"
#include "storage/Database.h"
#include "storage/ReadConnection.h"
#include "storage/Statements.h"
#include "views/Listing.h"
#include "views/PageState.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

namespace {

const char* const kNames[] = {"bench-plain", "bench-encrypted", "bench-encrypted-1k"};
const char* const kFileNames[] = {"plain", "encrypted", "encrypted-1k"};
constexpr int kPageSize = 20;
constexpr quint64 kGotoPage = 24999; // "go to page 25,000", zero-based

int rowCount()
{
    return benchrows::rowCount();
}

QString key()
{
    return benchrows::key();
}

QString statement(const char* text)
{
    return QString::fromLatin1(text).arg(QLatin1String(sql::kTablePrefix));
}

bool exec(QSqlDatabase db, const QString& text)
{
    QSqlQuery query(db);
    if (query.exec(text))
        return true;
    std::fprintf(stderr, "failed: %s\n", qPrintable(text));
    return false;
}

qint64 storedRows(QSqlDatabase db)
{
    return benchrows::storedRows(db);
}

bool fill(QSqlDatabase db, int rows)
{
    return benchrows::fill(db, rows);
}

void printPlan(const char* name, const QString& select)
{
    QSqlQuery plan(QSqlDatabase::database(name));
    plan.exec("EXPLAIN QUERY PLAN " + select);
    while (plan.next())
        std::fprintf(stderr, "  %s: %s\n", name, qPrintable(plan.value(3).toString()));
}

// The three files, made once and kept in the build folder.
struct Files
{
    Database encrypted;
    QString paths[3];
    bool ok = false;

    Files()
    {
        QStandardPaths::setTestModeEnabled(true);
        const int rows = rowCount();
        const QString folder = benchrows::folder();
        if (!QDir().mkpath(folder))
            return;
        for (int f = 0; f < 3; ++f)
            paths[f] = QStringLiteral("%1/listing-%2-%3.db").arg(folder, QLatin1String(kFileNames[f])).arg(rows);
        for (int f = 0; f < 3; ++f) {
            if (!open(f, rows))
                return;
        }
        for (const char* name : kNames) {
            if (!Listing::prepareConnection(QSqlDatabase::database(name)))
                return;
        }
        printPlan(kNames[1],
                  "SELECT `id` FROM as_reviews WHERE `status` = 1 ORDER BY `id` DESC LIMIT 20 OFFSET 499980;");
        ok = true;
    }

    // Opens one file, writing its rows first when it is not there yet (or holds another count).
    bool open(int f, int rows)
    {
        const char* name = kNames[f];
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool existed = QFile::exists(paths[f]);
            if (!connect(f))
                return false;
            const qint64 stored = storedRows(QSqlDatabase::database(name));
            if (stored == rows) {
                std::fprintf(stderr, "%s: %lld rows kept from an earlier run (%s)\n", name, stored,
                             qPrintable(paths[f]));
                return true;
            }
            if (existed && attempt == 0) {
                disconnect(f);
                QFile::remove(paths[f]);
                continue;
            }
            QElapsedTimer timer;
            timer.start();
            QSqlDatabase db = QSqlDatabase::database(name);
            exec(db, QStringLiteral("PRAGMA synchronous = OFF;"));
            if (!fill(db, rows))
                return false;
            exec(db, QStringLiteral("PRAGMA synchronous = FULL;"));
            std::fprintf(stderr, "%s: wrote %d rows in %lld ms (%s)\n", name, rows, timer.elapsed(),
                         qPrintable(paths[f]));
            return true;
        }
        return false;
    }

    bool connect(int f)
    {
        const char* name = kNames[f];
        if (f == 1) {
            // The program's own file: its key, schema and page size.
            encrypted.setKey(key());
            return encrypted.connectDatabase(name, paths[f]) &&
                   encrypted.initDatabase(name, paths[f], QLatin1String(sql::kTablePrefix));
        }
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                       : QSqlDatabase::addDatabase("QSQLCIPHER", name);
        db.setDatabaseName(paths[f]);
        if (!db.open())
            return false;
        // The plain file: the same SQLite build without a key. The old file: SQLCipher 3's 1 KiB pages.
        if (f == 2 && (!exec(db, QStringLiteral("PRAGMA key = '%1';").arg(key())) ||
                       !exec(db, QStringLiteral("PRAGMA cipher_page_size = 1024;"))))
            return false;
        for (const char* create : {sql::kCreateReviews, sql::kCreateReviewIndex}) {
            if (!exec(db, statement(create)))
                return false;
        }
        return true;
    }

    void disconnect(int f)
    {
        if (f == 1)
            encrypted.close();
        else
            QSqlDatabase::database(kNames[f], false).close();
    }

    ReadConnection::File file(int f) const { return {paths[f], f == 0 ? QString() : key(), f == 2 ? 1024 : 4096}; }
};

Files& files()
{
    static Files instance;
    return instance;
}

int fileOf(const benchmark::State& state)
{
    return int(state.range(0));
}

// The window's listing over this run's file, or nothing (the run skipped) without the files.
std::unique_ptr<Listing> openListing(benchmark::State& state)
{
    if (!files().ok) {
        state.SkipWithError("the generated files could not be written");
        return nullptr;
    }
    const int f = fileOf(state);
    const QString name = QString::fromLatin1(kNames[f]);
    auto listing =
        std::make_unique<Listing>([name] { return QSqlDatabase::database(name); }, [] { return true; },
                                  [](const QString& text) { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); });
    listing->setReadFile([f] { return files().file(f); });
    return listing;
}

struct Page
{
    std::unique_ptr<Listing> listing;
    QSqlQueryModel model;
    PageState state;
    Listing::Query query;

    Page(benchmark::State& bench, const QString& keywords = QString())
    {
        listing = openListing(bench);
        state.statusFrom = 1;
        state.statusTo = 1;
        query.table = QStringLiteral("as_reviews");
        query.keywords = keywords;
    }

    // Lists a page and reads its rows as the view does.
    void show(quint64 page)
    {
        listing->list(&model, query, state, kPageSize, page);
        // Pages of a large table arrive from the listing's worker.
        listing->waitForPage(state);
        benchmark::DoNotOptimize(model.index(0, 9).data());
    }

    // The filter's count made and kept, as after the first listing of the filter.
    void countFirst()
    {
        show(0);
        listing->waitForCounts();
    }

    void report(benchmark::State& bench) const
    {
        bench.counters["rows"] = double(model.rowCount());
        bench.counters["total"] = double(state.totalRows);
        bench.counters["page"] = double(state.currentPage + 1);
        if (model.rowCount() == 0 || model.rowCount() > kPageSize || state.counting)
            bench.SkipWithError("the page was not listed whole");
    }

    // Each press goes to `target` from elsewhere: between presses, untimed, the page is checked
    // and the first page shown again.
    void pressFromFirst(benchmark::State& bench, quint64 target)
    {
        for (auto _ : bench) {
            show(target);
            bench.PauseTiming();
            report(bench);
            show(0);
            bench.ResumeTiming();
        }
    }
};

// The first page of all rows, or of the rows holding `keywords`, once the filter is counted.
void showFirstPage(benchmark::State& bench, const QString& keywords)
{
    Page page(bench, keywords);
    if (!page.listing)
        return;
    page.countFirst();
    for (auto _ : bench)
        page.show(0);
    page.report(bench);
}

void BM_FirstPage(benchmark::State& bench)
{
    showFirstPage(bench, QString());
}

void BM_NextPage(benchmark::State& bench)
{
    Page page(bench);
    if (!page.listing)
        return;
    page.countFirst();
    page.show(1000);
    quint64 at = 1000;
    for (auto _ : bench)
        page.show(++at);
    page.report(bench);
}

void BM_PreviousPage(benchmark::State& bench)
{
    Page page(bench);
    if (!page.listing)
        return;
    page.countFirst();
    quint64 at = 30000;
    page.show(at);
    for (auto _ : bench)
        page.show(--at);
    page.report(bench);
}

void BM_LastPage(benchmark::State& bench)
{
    Page page(bench);
    if (!page.listing)
        return;
    page.countFirst();
    page.pressFromFirst(bench, quint64(page.state.totalPages - 1));
}

void BM_GotoPage25000(benchmark::State& bench)
{
    Page page(bench);
    if (!page.listing)
        return;
    page.countFirst();
    page.pressFromFirst(bench, kGotoPage);
}

// A keyword's first page: the walk by id stops after one page of matches.
void BM_KeywordFirstPage(benchmark::State& bench)
{
    showFirstPage(bench, QStringLiteral("battery"));
}

// A word no row holds: the first listing walks the whole table to find so (on the GUI thread, while
// its count runs on the second connection); once the count says 0, the page is empty at once.
void BM_NoMatchKeywordFirstPage(benchmark::State& bench)
{
    Page page(bench, QStringLiteral("zebra"));
    if (!page.listing)
        return;
    QElapsedTimer first;
    first.start();
    page.show(0);
    bench.counters["first_listing_ms"] = first.nsecsElapsed() / 1e6;
    page.listing->waitForCounts();
    for (auto _ : bench)
        page.show(0);
    bench.counters["rows"] = double(page.model.rowCount());
    bench.counters["total"] = double(page.state.totalRows);
}

// The same page when the filter is new: the page shows while its count starts off the GUI thread
// (the time is the GUI thread's; the count goes on after it).
void BM_KeywordFirstPageCountStarted(benchmark::State& bench)
{
    if (!files().ok) {
        bench.SkipWithError("the generated files could not be written");
        return;
    }
    double rows = 0;
    for (auto _ : bench) {
        Page page(bench, QStringLiteral("battery"));
        page.show(0);
        rows = page.model.rowCount();
        bench.PauseTiming();
        page.listing->waitForCounts();
        bench.ResumeTiming();
    }
    bench.counters["rows"] = rows;
}

// The counts themselves, as the window makes them for a filter it has no count of: on the second
// connection, kept open by the window's listing (the first count, which opens and keys it, is
// left out). Each pass is another filter: the status count through the index (status ranges that
// hold every row), the keyword count through the rows (another word each time).
void runCount(benchmark::State& bench, bool keywords)
{
    Page page(bench);
    if (!page.listing)
        return;
    page.countFirst(); // opens the second connection
    static const char* const words[] = {"battery", "screen", "cable", "sound", "great", "solid", "return", "color"};
    int pass = 0;
    for (auto _ : bench) {
        if (keywords) {
            page.query.keywords = QLatin1String(words[pass % 8]);
        } else {
            page.state.statusFrom = -pass - 1;
            page.state.statusTo = 1;
        }
        ++pass;
        page.show(0);
        page.listing->waitForCounts();
    }
    bench.counters["total"] = double(page.state.totalRows);
    if (page.state.counting || page.state.totalRows == 0)
        bench.SkipWithError("the count did not arrive");
}

void BM_StatusCountOffThread(benchmark::State& bench)
{
    runCount(bench, false);
}

void BM_KeywordCountOffThread(benchmark::State& bench)
{
    runCount(bench, true);
}

// What the listings ran before: the full count and the OFFSET statement of a page.
void BM_OffsetPageBefore(benchmark::State& bench)
{
    const auto listing = openListing(bench);
    if (!listing)
        return;
    const quint64 page = quint64(bench.range(1));
    QSqlQueryModel model;
    for (auto _ : bench) {
        listing->queryPage(&model, "as_reviews", kPageSize, page * kPageSize, 1, 1, QString());
        benchmark::DoNotOptimize(model.index(0, 9).data());
    }
    bench.counters["rows"] = double(model.rowCount());
}

void BM_FullCountBefore(benchmark::State& bench)
{
    const auto listing = openListing(bench);
    if (!listing)
        return;
    quint64 count = 0;
    for (auto _ : bench)
        listing->countRows("as_reviews", QString(), 1, 1, &count);
    bench.counters["total"] = double(count);
}

void files3(benchmark::internal::Benchmark* b)
{
    b->ArgName("file")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_FirstPage)->Apply(files3)->Iterations(50);
BENCHMARK(BM_NextPage)->Apply(files3)->Iterations(50);
BENCHMARK(BM_PreviousPage)->Apply(files3)->Iterations(50);
BENCHMARK(BM_LastPage)->Apply(files3)->Iterations(20);
BENCHMARK(BM_GotoPage25000)->Apply(files3)->Iterations(10);
BENCHMARK(BM_KeywordFirstPage)->Apply(files3)->Iterations(50);
BENCHMARK(BM_NoMatchKeywordFirstPage)->Apply(files3)->Iterations(20);
BENCHMARK(BM_KeywordFirstPageCountStarted)->Apply(files3)->Iterations(3);
BENCHMARK(BM_StatusCountOffThread)->Apply(files3)->Iterations(3);
BENCHMARK(BM_KeywordCountOffThread)->Apply(files3)->Iterations(2);
BENCHMARK(BM_FullCountBefore)->Apply(files3)->Iterations(5);
BENCHMARK(BM_OffsetPageBefore)
    ->ArgNames({"file", "page"})
    ->Args({0, 49999})
    ->Args({1, 49999})
    ->Args({2, 49999})
    ->Args({1, 24999})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Database::registerDriver();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connections close before their files go.
    for (int f = 0; f < 3; ++f)
        files().disconnect(f);
    benchrows::removeAtEnd();
    return 0;
}

// The keyword index of an existing file made while the window runs, on 1,000,000 generated review
// rows of the program's encrypted file (the window's listing bench file), each figure beside its
// reference measured in the same run:
// - the longest GUI-thread stall while the index is built on its own thread (a timer pinging the
//   event loop every millisecond, the progress shown in a label), against the same ping with no
//   build for as long;
// - the same with a row saved on the GUI thread's connection every 100 ms (the longest save
//   kept: how long a write waits for the build's batch), against the same saves with no build;
// - the build as it ran before, on the GUI thread in one call: its stall is its whole length.
//
// Run: bench/BenchIndexBuild. The file is written under TMPDIR and removed at the end
// (VORLENT_BENCH_KEEP keeps it; VORLENT_BENCH_ROWS sets another row count).

#include "ListingWindowPage.h"
#include "views/IndexBuilder.h"
#include "views/SearchIndexNames.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>

namespace {
using namespace windowbench;

// How long the last build on its own thread took, so the reference pings as long.
qint64& buildLength()
{
    static qint64 ms = 3000;
    return ms;
}

// Removes the reviews' keyword index, as a file from before it has none.
bool dropIndex(QSqlDatabase db)
{
    using namespace SearchIndexNames;
    for (const QString& trigger : triggerNames("as_reviews"))
        if (!run(db, QStringLiteral("DROP TRIGGER IF EXISTS `%1`;").arg(trigger)))
            return false;
    return run(db, QStringLiteral("DROP TABLE IF EXISTS `%1`;").arg(ftsName("as_reviews"))) &&
           run(db, QStringLiteral("DROP TABLE IF EXISTS `%1`;").arg(wordsName("as_reviews")));
}

struct Stall
{
    double longestMs = 0;
    double longestSaveMs = 0;
    int saves = 0;
};

// Pings the event loop every millisecond until `done` says so; with `saves`, a row is stored on
// the GUI thread's connection every 100 ms (and removed again at the end).
Stall ping(const std::function<bool()>& done, bool saves)
{
    Stall out;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (done())
            loop.quit();
    });
    QTimer save;
    save.setInterval(100);
    QSqlDatabase db = QSqlDatabase::database(kName);
    QObject::connect(&save, &QTimer::timeout, [&] {
        QElapsedTimer timer;
        timer.start();
        QSqlQuery insert(db);
        const bool begun = db.transaction();
        const bool saved =
            begun &&
            insert.exec(
                QStringLiteral("INSERT INTO `as_reviews` (`task_id`,`request_id`,`asin`,`reviewer_name`,`publish_time`,"
                               "`size`,`color`,`is_verified_purchase`,`review_content`,`reviewer_url`,`product_score`,"
                               "`status`,`create_time`,`update_time`) VALUES (9, 9, 'B0BENCHSAV', 'bench save %1', "
                               "'2024-01-01', 'L', 'Black', 1, 'saved while indexing', 'https://127.0.0.1/', 4.5, 1, "
                               "'2024-01-01 00:00:00', '2024-01-01 00:00:00');")
                    .arg(out.saves)) &&
            db.commit();
        if (!saved) {
            std::fprintf(stderr, "a save failed: %s %s\n", qPrintable(db.lastError().text()),
                         qPrintable(insert.lastError().text()));
            if (begun)
                db.rollback();
        }
        out.longestSaveMs = std::max(out.longestSaveMs, double(timer.nsecsElapsed()) / 1e6);
        ++out.saves;
    });
    clock.start();
    tick.start();
    if (saves)
        save.start();
    loop.exec();
    out.longestMs = double(longest) / 1e6;
    QSqlQuery(db).exec("DELETE FROM `as_reviews` WHERE `asin` = 'B0BENCHSAV';");
    return out;
}

void report(benchmark::State& bench, const Stall& stall)
{
    bench.counters["longest_stall_ms"] = stall.longestMs;
    bench.counters["longest_save_ms"] = stall.longestSaveMs;
    bench.counters["saves"] = stall.saves;
}

void runBuild(benchmark::State& bench, bool saves)
{
    if (!file().ok) {
        bench.SkipWithError("the generated file could not be written");
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(kName);
    Stall stall;
    bool complete = false;
    for (auto _ : bench) {
        bench.PauseTiming();
        if (!dropIndex(db)) {
            bench.SkipWithError("the index could not be removed");
            return;
        }
        bench.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        QLabel status;
        status.show();
        IndexBuilder builder;
        bool ended = false;
        QObject::connect(&builder, &IndexBuilder::progress, &status, [&](qint64 done, qint64 total) {
            status.setText(QStringLiteral("Indexing keywords: %1%").arg(total > 0 ? done * 100 / total : 100));
        });
        QObject::connect(&builder, &IndexBuilder::finished, &status, [&](bool ok) {
            complete = ok;
            ended = true;
        });
        builder.start(file().readFile());
        stall = ping([&] { return ended; }, saves);
        buildLength() = timer.elapsed();
    }
    report(bench, stall);
    bench.counters["build_ms"] = double(buildLength());
    bench.counters["complete"] = complete ? 1 : 0;
    if (!complete)
        bench.SkipWithError("the build did not complete");
}

void BM_IndexBuildOffGuiThread(benchmark::State& bench)
{
    runBuild(bench, false);
}

void BM_IndexBuildOffGuiThreadWithSaves(benchmark::State& bench)
{
    runBuild(bench, true);
}

void runAlone(benchmark::State& bench, bool saves)
{
    Stall stall;
    for (auto _ : bench) {
        QElapsedTimer timer;
        timer.start();
        stall = ping([&] { return timer.elapsed() >= buildLength(); }, saves);
    }
    report(bench, stall);
}

void BM_EventLoopAloneAsLong(benchmark::State& bench)
{
    runAlone(bench, false);
}

void BM_EventLoopAloneAsLongWithSaves(benchmark::State& bench)
{
    runAlone(bench, true);
}

void BM_IndexBuildOnGuiThreadBefore(benchmark::State& bench)
{
    if (!file().ok) {
        bench.SkipWithError("the generated file could not be written");
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(kName);
    bool complete = false;
    for (auto _ : bench) {
        bench.PauseTiming();
        dropIndex(db);
        bench.ResumeTiming();
        complete = SearchIndex::ensure(db);
    }
    bench.counters["complete"] = complete ? 1 : 0;
}

} // namespace

BENCHMARK(BM_IndexBuildOffGuiThread)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_EventLoopAloneAsLong)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_IndexBuildOffGuiThreadWithSaves)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_EventLoopAloneAsLongWithSaves)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_IndexBuildOnGuiThreadBefore)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// Listing of 1,000,000 generated review rows: first page, last page (each with its count) and a
// one-word keyword listing, on the encrypted file and on a plain SQLite file written by the same
// SQLite build. Run: bench/BenchListing [--benchmark_filter=...]; VORLENT_BENCH_ROWS overrides
// the row count for a quick look; VORLENT_BENCH_BARE=1 leaves out the listing's indexes and cache.

#include "storage/Database.h"
#include "storage/Statements.h"
#include "views/Listing.h"
#include "views/PageState.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const char* const kEncrypted = "bench-encrypted";
const char* const kPlain = "bench-plain";

int rowCount()
{
    const int rows = qEnvironmentVariableIntValue("VORLENT_BENCH_ROWS");
    return rows > 0 ? rows : 1000000;
}

QString statement(const char* text)
{
    return QString::fromLatin1(text).arg(QLatin1String(sql::kTablePrefix));
}

bool fill(QSqlDatabase db, int rows)
{
    static const char* const words[] = {"great", "poor",  "battery", "screen", "fast", "slow",   "cable", "sound",
                                        "cheap", "solid", "broke",   "works",  "love", "return", "size",  "color"};
    QRandomGenerator random(42);
    if (!db.transaction())
        return false;
    QSqlQuery insert(db);
    if (!insert.prepare(statement("INSERT INTO `%1_reviews` (`task_id`,`request_id`,`asin`,`reviewer_name`,"
                                  "`publish_time`,`size`,`color`,`is_verified_purchase`,`review_content`,"
                                  "`reviewer_url`,`product_score`,`status`,`create_time`,`update_time`) "
                                  "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?);")))
        return false;
    const QDateTime base = QDateTime::fromString("2024-01-01 00:00:00", "yyyy-MM-dd hh:mm:ss");
    for (int i = 0; i < rows; ++i) {
        QString content;
        for (int w = 0; w < 18; ++w)
            content += QLatin1String(words[random.bounded(16)]) + QLatin1Char(' ');
        const QString time = base.addSecs(i).toString("yyyy-MM-dd hh:mm:ss");
        insert.addBindValue(quint64(1700000000000ULL + quint64(i / 500)));
        insert.addBindValue(quint64(1700000000000ULL + quint64(i / 10)));
        insert.addBindValue(QStringLiteral("B0%1").arg(i / 200, 8, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("Reviewer %1").arg(i));
        insert.addBindValue(time);
        insert.addBindValue(QStringLiteral("Large"));
        insert.addBindValue(QStringLiteral("Black"));
        insert.addBindValue(i % 3 ? 1 : 0);
        insert.addBindValue(content);
        insert.addBindValue(QStringLiteral("https://127.0.0.1/profile/%1").arg(i));
        insert.addBindValue(double(random.bounded(50)) / 10.0);
        insert.addBindValue(1);
        insert.addBindValue(time);
        insert.addBindValue(time);
        if (!insert.exec())
            return false;
    }
    return db.commit();
}

void printPlan(const char* name, const QString& select)
{
    QSqlQuery plan(QSqlDatabase::database(name));
    plan.exec("EXPLAIN QUERY PLAN " + select);
    while (plan.next())
        std::fprintf(stderr, "  %s: %s\n", name, qPrintable(plan.value(3).toString()));
}

struct Files
{
    QTemporaryDir dir;
    Database encrypted;
    bool ok = false;

    Files()
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!dir.isValid())
            return;
        const int rows = rowCount();
        // VORLENT_BENCH_BARE=1 measures the files without the listing's indexes and cache.
        const bool prepared = qEnvironmentVariableIntValue("VORLENT_BENCH_BARE") == 0;
        QElapsedTimer timer;
        timer.start();
        // The program's encrypted file, with its schema and key.
        encrypted.setKey(Database::databaseKey(QStringLiteral("bench-machine")));
        const QString encryptedPath = dir.filePath("encrypted.db");
        if (!encrypted.connectDatabase(kEncrypted, encryptedPath) ||
            !encrypted.initDatabase(kEncrypted, encryptedPath, sql::kTablePrefix))
            return;
        // The same SQLite build without a key: a plain file.
        QSqlDatabase plain = QSqlDatabase::addDatabase("QSQLCIPHER", kPlain);
        plain.setDatabaseName(dir.filePath("plain.db"));
        if (!plain.open())
            return;
        for (const char* create : {sql::kCreateReviews, sql::kCreateReviewIndex}) {
            QSqlQuery query(plain);
            if (!query.exec(statement(create)))
                return;
        }
        for (const char* name : {kEncrypted, kPlain}) {
            QSqlQuery(QSqlDatabase::database(name)).exec("PRAGMA synchronous = OFF;");
            if (!fill(QSqlDatabase::database(name), rows))
                return;
        }
        std::fprintf(stderr, "generated %d rows in each file in %lld ms\n", rows, timer.elapsed());
        for (const char* name : {kEncrypted, kPlain}) {
            if (prepared && !Listing::prepareConnection(QSqlDatabase::database(name)))
                return;
            printPlan(name, "SELECT COUNT(*) FROM as_reviews WHERE `status` BETWEEN 1 AND 1;");
            printPlan(name,
                      "SELECT * FROM as_reviews WHERE +`status` BETWEEN 1 AND 1 ORDER BY `id` DESC LIMIT 20 OFFSET 0;");
        }
        ok = true;
    }
};

Files& files()
{
    static Files instance;
    return instance;
}

const char* connectionOf(const benchmark::State& state)
{
    return state.range(0) ? kEncrypted : kPlain;
}

// The listing over this run's connection, or nothing (the run skipped) without the generated files.
std::unique_ptr<Listing> openListing(benchmark::State& state)
{
    if (!files().ok) {
        state.SkipWithError("the generated files could not be written");
        return nullptr;
    }
    const QString name = QString::fromLatin1(connectionOf(state));
    return std::make_unique<Listing>([name] { return QSqlDatabase::database(name); }, [] { return true; },
                                     [](const QString&) {});
}

// One listing as a filter button runs it: count, page figures, the page's rows into the model.
void runListing(benchmark::State& state, const QString& keywords, quint64 page)
{
    const auto listing = openListing(state);
    if (!listing)
        return;
    QSqlQueryModel model;
    PageState pageState;
    pageState.statusFrom = 1;
    pageState.statusTo = 1;
    qint64 fetched = 0;
    for (auto _ : state) {
        pageState.currentPage = page;
        listing->listPage(&model, "as_reviews", pageState, keywords, 20);
        while (model.canFetchMore())
            model.fetchMore();
        fetched = model.rowCount();
        benchmark::DoNotOptimize(model.index(0, 9).data());
    }
    state.counters["rows"] = double(fetched);
    state.counters["total"] = double(pageState.totalRows);
    if (fetched > 20)
        state.SkipWithError("a page fetched more than its rows");
}

void BM_FirstPage(benchmark::State& state)
{
    runListing(state, QString(), 0);
}

void BM_LastPage(benchmark::State& state)
{
    runListing(state, QString(), ~quint64(0) / 40); // clamped to the last page
}

void BM_KeywordPage(benchmark::State& state)
{
    runListing(state, QStringLiteral("battery"), 0);
}

// Only the page query, without the count.
void BM_FirstPageQueryOnly(benchmark::State& state)
{
    const auto listing = openListing(state);
    if (!listing)
        return;
    QSqlQueryModel model;
    for (auto _ : state) {
        listing->queryPage(&model, "as_reviews", 20, 0, 1, 1, QString());
        benchmark::DoNotOptimize(model.rowCount());
    }
}

} // namespace

BENCHMARK(BM_FirstPage)->ArgName("encrypted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LastPage)->ArgName("encrypted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KeywordPage)->ArgName("encrypted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstPageQueryOnly)->ArgName("encrypted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Database::registerDriver();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

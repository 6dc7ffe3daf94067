// The history of one ASIN drawn from the encrypted database: the point query (one statement per
// table, through the asin indexes; the product's points from its crawls' snapshots) and the
// chart's series and axes built from its points, among the rows of many other products. Run: bench/BenchHistory
// [--benchmark_filter=...]; VORLENT_BENCH_ROWS overrides the rows of other products (default 200,000);
// VORLENT_BENCH_BARE=1 drops the asin indexes, to see what they save.
//
// The argument is the number of stored rows of the ASIN, half search and half bestseller rows,
// and one product snapshot: 2,858 rows hold 10,000 points (3 per search row, 4 per bestseller row,
// 5 for the product), 10,000 rows hold 35,000.

#include "app/HistoryDialog.h"
#include "app/HistoryPoints.h"
#include "storage/Database.h"
#include "storage/Statements.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtCharts/QChart>

#include <cstdio>
#include <map>
#include <memory>

namespace {

const char* const kConnection = "bench-history";

int otherRows()
{
    const int rows = qEnvironmentVariableIntValue("VORLENT_BENCH_ROWS");
    return rows > 0 ? rows : 200000;
}

QString asinOf(int rows)
{
    return QStringLiteral("B0H%1").arg(rows, 7, 10, QLatin1Char('0'));
}

struct File
{
    QTemporaryDir dir;
    Database database;
    bool ok = false;

    File()
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!dir.isValid())
            return;
        database.setKey(Database::databaseKey(QStringLiteral("bench-machine")));
        const QString path = dir.filePath(QStringLiteral("history.db"));
        if (!database.connectDatabase(kConnection, path) ||
            !database.initDatabase(kConnection, path, QString::fromLatin1(sql::kTablePrefix)))
            return;
        QSqlDatabase db = database.connection();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = OFF;"));
        QElapsedTimer timer;
        timer.start();
        if (!db.transaction())
            return;
        QSqlQuery search(db);
        QSqlQuery bestseller(db);
        QSqlQuery product(db);
        if (!search.prepare(QStringLiteral("INSERT INTO `as_search` (`task_id`, `request_id`, `keywords`, `rank`, "
                                           "`asin`, `title`, `price`, `product_score`, `reviews_count`, "
                                           "`rank_in_page`, `status`, `create_time`, `update_time`) VALUES (1, ?, "
                                           "'mouse', 1, ?, 'A wireless mouse', ?, ?, ?, 1, 1, ?, ?);")) ||
            !bestseller.prepare(QStringLiteral("INSERT INTO `as_bestseller` (`task_id`, `request_id`, `rank`, "
                                               "`asin`, `title`, `price`, `product_score`, `reviews_count`, "
                                               "`status`, `create_time`, `update_time`) VALUES (1, ?, ?, ?, "
                                               "'A wireless mouse', ?, ?, ?, 1, ?, ?);")) ||
            !product.prepare(QStringLiteral("INSERT INTO `as_product_history` (`task_id`, `request_id`, `asin`, "
                                            "`site`, `price`, `list_price`, `product_score`, `reviews_count`, "
                                            "`bestsellers_rank`, `status`, `create_time`, `update_time`) VALUES (1, "
                                            "2, ?, 'US', 17.49, 24.99, 4.6, 3210, '#87 in Computer Mice', 1, ?, ?);")))
            return;
        const QDateTime base(QDate(2023, 1, 1), QTime(0, 0));
        qint64 request = 1;
        auto row = [&](const QString& asin, int i, bool listed) {
            const QString time = base.addSecs(qint64(i) * 600).toString(QLatin1String(kTimeFormat));
            QSqlQuery& q = listed ? bestseller : search;
            q.addBindValue(++request);
            if (listed)
                q.addBindValue(1 + i % 100);
            q.addBindValue(asin);
            q.addBindValue(15.0 + (i % 700) / 100.0);
            q.addBindValue(4.0 + (i % 10) / 10.0);
            q.addBindValue(1000 + i);
            q.addBindValue(time);
            q.addBindValue(time);
            return q.exec();
        };
        // Other products, interleaved in time with the measured ones.
        for (int i = 0; i < otherRows(); ++i)
            if (!row(QStringLiteral("B0X%1").arg(i % 5000, 7, 10, QLatin1Char('0')), i, i % 2))
                return;
        for (int rows : {2858, 10000}) {
            const QString asin = asinOf(rows);
            // The rows of one ASIN are stored in no particular order of time.
            for (int i = 0; i < rows; ++i)
                if (!row(asin, (i * 7919) % rows, i % 2))
                    return;
            const QString time = base.addSecs(qint64(rows) * 600).toString(QLatin1String(kTimeFormat));
            product.addBindValue(asin);
            product.addBindValue(time);
            product.addBindValue(time);
            if (!product.exec())
                return;
        }
        if (!db.commit())
            return;
        if (qEnvironmentVariableIntValue("VORLENT_BENCH_BARE") != 0) {
            for (const char* index : {"search_asin_time", "bestseller_asin_time", "product_history_asin_time"})
                if (!QSqlQuery(db).exec(QStringLiteral("DROP INDEX `%1`;").arg(QLatin1String(index))))
                    return;
        }
        std::fprintf(stderr, "stored %d rows of other products and 12858 measured rows in %lld ms\n", otherRows(),
                     timer.elapsed());
        ok = true;
    }
};

File& file()
{
    static File instance;
    return instance;
}

bool ready(benchmark::State& state)
{
    if (!file().ok)
        state.SkipWithError("the database could not be written");
    return file().ok;
}

void countPoints(benchmark::State& state, const HistoryPoints& points)
{
    state.counters["points"] = double(points.pointCount());
    state.counters["rows"] = double(points.rows);
}

// Each iteration reads the history of the argument's ASIN and hands it to `use`, both measured;
// the points of the last read are counted.
template <typename Use> void readAndUse(benchmark::State& state, Use use)
{
    if (!ready(state))
        return;
    const QString asin = asinOf(int(state.range(0)));
    HistoryPoints points;
    for (auto _ : state) {
        points = HistoryPoints::read(file().database, asin);
        use(points);
    }
    if (!points.ok)
        state.SkipWithError("the query failed");
    countPoints(state, points);
}

// What opening the history does before it is painted: the query and the chart's series.
void BM_QueryAndSeries(benchmark::State& state)
{
    readAndUse(state, [](const HistoryPoints& points) {
        QtCharts::QChart chart;
        const HistoryDialog::Series series = HistoryDialog::fillChart(chart, points);
        benchmark::DoNotOptimize(series[0]);
    });
}

void BM_QueryOnly(benchmark::State& state)
{
    readAndUse(state, [](const HistoryPoints& points) { benchmark::DoNotOptimize(points.rows); });
}

void BM_SeriesOnly(benchmark::State& state)
{
    if (!ready(state))
        return;
    const HistoryPoints points = HistoryPoints::read(file().database, asinOf(int(state.range(0))));
    for (auto _ : state) {
        QtCharts::QChart chart;
        const HistoryDialog::Series series = HistoryDialog::fillChart(chart, points);
        benchmark::DoNotOptimize(series[0]);
    }
    countPoints(state, points);
}

// For comparison: the same three statements, their values only touched.
void BM_BareSelect(benchmark::State& state)
{
    if (!ready(state))
        return;
    const QString asin = asinOf(int(state.range(0)));
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (int s = 0; s < HistoryPoints::SourceCount; ++s) {
            QSqlQuery query(file().database.connection());
            query.setForwardOnly(true);
            query.prepare(
                HistoryPoints::statement(HistoryPoints::Source(s)).replace(QLatin1String("%1"), QLatin1String("as")));
            query.addBindValue(asin);
            query.exec();
            while (query.next()) {
                benchmark::DoNotOptimize(query.value(1));
                ++rows;
            }
        }
    }
    state.counters["rows"] = double(rows);
}

// For comparison: the whole dialog, painted once at 960 x 600.
void BM_DialogPainted(benchmark::State& state)
{
    readAndUse(state, [](const HistoryPoints& points) {
        HistoryDialog dialog(points, nullptr, false);
        dialog.resize(960, 600);
        const QPixmap shot = dialog.grab();
        benchmark::DoNotOptimize(shot.width());
    });
}

} // namespace

BENCHMARK(BM_QueryAndSeries)->ArgName("rows")->Arg(2858)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOnly)->ArgName("rows")->Arg(2858)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelect)->ArgName("rows")->Arg(2858)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesOnly)->ArgName("rows")->Arg(2858)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogPainted)->ArgName("rows")->Arg(2858)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // The chart is a graphics item: it needs a GUI application, which needs no screen here.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Database::registerDriver();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

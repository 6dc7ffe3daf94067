// Export of 100,000 search rows (20 columns) from the encrypted database into CSV, JSON Lines and a
// new .xlsx, each beside a bare SELECT of the same rows in the same run. Run:
// bench/BenchDataExport [--benchmark_filter=...]; VORLENT_BENCH_ROWS overrides the row count.
// "peak_MB" is the process's peak resident size after the benchmark; run one format per process
// (--benchmark_filter=Csv and so on) to read each format's own peak.

#include "export/DataExport.h"
#include "records/Columns.h"
#include "storage/Database.h"
#include "storage/Statements.h"
#include "views/ListingCursor.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

const char* const kConnection = "bench-export";

int rowCount()
{
    const int rows = qEnvironmentVariableIntValue("VORLENT_BENCH_ROWS");
    return rows > 0 ? rows : 100000;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

bool fill(QSqlDatabase db, int rows)
{
    static const char* const words[] = {"wireless", "mouse",        "silent",    "usb",   "ergonomic", "gaming",
                                        "black",    "rechargeable", "bluetooth", "slim",  "optical",   "2.4G",
                                        "\"pro\"",  "mini",         "office",    "travel"};
    QRandomGenerator random(7);
    if (!db.transaction())
        return false;
    QSqlQuery insert(db);
    if (!insert.prepare(records::insertStatement<AS_SEARCH_ITEM>().arg(QLatin1String(sql::kTablePrefix))))
        return false;
    const QDateTime base = QDateTime::fromString("2024-01-01 00:00:00", "yyyy-MM-dd hh:mm:ss");
    for (int i = 0; i < rows; ++i) {
        QString title;
        for (int w = 0; w < 12; ++w)
            title += QLatin1String(words[random.bounded(16)]) + QLatin1String(w % 5 == 4 ? ", " : " ");
        const QString time = base.addSecs(i).toString("yyyy-MM-dd hh:mm:ss");
        const QVariantList values{quint64(1700000000000ULL + quint64(i / 1000)),
                                  quint64(1700000000000ULL + quint64(i / 48)),
                                  QStringLiteral("wireless mouse"),
                                  i % 48 + 1,
                                  QStringLiteral("B0%1").arg(i, 8, 10, QLatin1Char('0')),
                                  title,
                                  QStringLiteral("$"),
                                  double(random.bounded(100000)) / 100.0,
                                  double(random.bounded(50)) / 10.0,
                                  int(random.bounded(20000)),
                                  i % 7 == 0 ? 1 : 0,
                                  i % 11 == 0 ? 1 : 0,
                                  i % 13 == 0 ? 1 : 0,
                                  i / 48 + 1,
                                  i % 48 + 1,
                                  50000,
                                  1,
                                  time,
                                  time};
        for (const QVariant& v : values)
            insert.addBindValue(v);
        if (!insert.exec())
            return false;
    }
    return db.commit();
}

struct Files
{
    QTemporaryDir dir;
    Database database;
    bool ok = false;

    Files()
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!dir.isValid())
            return;
        QElapsedTimer timer;
        timer.start();
        database.setKey(Database::databaseKey(QStringLiteral("bench-machine")));
        const QString path = dir.filePath("encrypted.db");
        if (!database.connectDatabase(kConnection, path) ||
            !database.initDatabase(kConnection, path, sql::kTablePrefix))
            return;
        QSqlQuery(QSqlDatabase::database(kConnection)).exec("PRAGMA synchronous = OFF;");
        if (!fill(QSqlDatabase::database(kConnection), rowCount()))
            return;
        std::fprintf(stderr, "generated %d rows of 20 columns in %lld ms (%lld KiB encrypted)\n", rowCount(),
                     timer.elapsed(), QFileInfo(path).size() / 1024);
        ok = true;
    }
};

Files& files()
{
    static Files instance;
    return instance;
}

// The data page's plain listing of the search table: status 1, newest first.
ListingCursor::Filter searchRows()
{
    ListingCursor::Filter filter;
    filter.table = QStringLiteral("as_search");
    return filter;
}

// The same rows with one plain statement, every value read: what any export must at least pay.
void BM_BareSelect(benchmark::State& state)
{
    if (!files().ok)
        return state.SkipWithError("the database could not be generated");
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery query(QSqlDatabase::database(kConnection));
        query.setForwardOnly(true);
        query.exec("SELECT * FROM as_search WHERE +`status` BETWEEN 1 AND 1 ORDER BY `id` DESC;");
        const int columns = query.record().count();
        rows = 0;
        while (query.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(query.value(c));
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peakMegabytes();
}

class CursorRows : public ExportRowSource
{
public:
    explicit CursorRows(ListingCursor& cursor) : m_cursor(cursor) {}
    qint64 total() const override { return m_cursor.total(); }
    bool next(int max, QVector<QVariantList>* rows) override { return m_cursor.next(max, rows); }
    QString errorString() const override { return m_cursor.errorString(); }

private:
    ListingCursor& m_cursor;
};

// The cursor's batches alone, without a file.
void BM_CursorBatches(benchmark::State& state)
{
    if (!files().ok)
        return state.SkipWithError("the database could not be generated");
    qint64 rows = 0;
    for (auto _ : state) {
        ListingCursor cursor(QSqlDatabase::database(kConnection), searchRows());
        cursor.open();
        QVector<QVariantList> batch;
        rows = 0;
        do {
            batch.clear();
            cursor.next(2000, &batch);
            rows += batch.size();
        } while (!batch.isEmpty());
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peakMegabytes();
}

void runExport(benchmark::State& state, const char* suffix)
{
    if (!files().ok)
        return state.SkipWithError("the database could not be generated");
    const QString file = files().dir.filePath(QStringLiteral("export.") + QLatin1String(suffix));
    qint64 rows = 0;
    for (auto _ : state) {
        ListingCursor cursor(QSqlDatabase::database(kConnection), searchRows());
        if (!cursor.open())
            return state.SkipWithError("the cursor did not open");
        QVector<ExportColumn> columns;
        for (const QString& name : cursor.columnNames())
            columns.append({name, name});
        CursorRows source(cursor);
        DataExport out;
        if (out.run(file, columns, source, [](qint64, qint64) { return true; }) != DataExport::Result::Written)
            return state.SkipWithError(qPrintable(out.errorString()));
        rows = out.rowsWritten();
        QFile::remove(file); // every iteration writes a new file
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_Csv(benchmark::State& state)
{
    runExport(state, "csv");
}

void BM_JsonLines(benchmark::State& state)
{
    runExport(state, "jsonl");
}

void BM_Xlsx(benchmark::State& state)
{
    runExport(state, "xlsx");
}

} // namespace

BENCHMARK(BM_BareSelect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CursorBatches)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Csv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JsonLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Xlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Database::registerDriver();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Export of 100,000 search rows (20 columns) from the encrypted database into CSV, JSON Lines, a
// new .xlsx, an existing .xlsx (replaced) and a new .xls (65,535 rows, all the format holds),
// each beside a bare SELECT of the same rows in the same run. Run:
// bench/BenchDataExport [--benchmark_filter=...]; VORLENT_BENCH_ROWS overrides the row count.
// Counters of each format: export_ms and select_ms (means), ratio (export / select) and peak_MB,
// the peak resident size while that benchmark ran (the kernel's high-water mark is reset before
// it, so each format shows its own peak in one process).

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

// An unset, unreadable, zero or negative variable falls back to 100,000 rows.
int rowCount()
{
    const int rows = qEnvironmentVariableIntValue("VORLENT_BENCH_ROWS");
    return rows > 0 ? rows : 100000;
}

// Starts a new high-water mark of the resident size (Linux: "5" to clear_refs).
void resetPeak()
{
    // If the file can't be opened, the old mark stays and the next peak includes earlier work.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // The kernel gives the figure in kB: "VmHWM: 204800 kB" is cut to "204800" and returned as
        // 200. Without such a line the resource usage below supplies the value, which Linux also
        // counts in kB.
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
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
        // Made as the parser makes a row, so the statement has every column the table has.
        AS_SEARCH_ITEM item;
        item.task_id = quint64(1700000000000ULL + quint64(i / 1000));
        item.request_id = quint64(1700000000000ULL + quint64(i / 48));
        item.keywords = QStringLiteral("wireless mouse");
        item.rank = quint32(i % 48 + 1);
        item.asin = QStringLiteral("B0%1").arg(i, 8, 10, QLatin1Char('0'));
        item.title = title;
        item.currency = QStringLiteral("$");
        item.price = double(random.bounded(100000)) / 100.0;
        item.product_score = float(random.bounded(50)) / 10.0f;
        item.reviews_count = quint32(random.bounded(20000));
        item.is_sponsor = i % 7 == 0 ? 1 : 0;
        item.is_amazon_choice = i % 11 == 0 ? 1 : 0;
        item.is_bestseller = i % 13 == 0 ? 1 : 0;
        item.page = quint32(i / 48 + 1);
        item.rank_in_page = quint32(i % 48 + 1);
        item.results_count = 50000;
        item.status = 1;
        item.create_time = item.update_time = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const QVariantList values = records::insertValues(item);
        for (const QVariant& v : values)
            insert.addBindValue(v);
        if (!insert.exec())
            return false;
    }
    return db.commit();
}

// The generated database, shared by the benchmarks. The constructor can't return a failure, so it
// stops at the first failed step and leaves ok false; each benchmark tests ok before it measures.
struct Files
{
    // Declared before the database because members are destroyed in reverse order: the database
    // goes first, then the folder that holds its file.
    QTemporaryDir dir;
    Database database;
    bool ok = false;

    Files()
    {
        // Sends Qt's standard locations to test folders, away from the user's own data.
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
        // SQLite then doesn't wait for the disk, which speeds up the filling; a file that lasts
        // for one run needs no protection from a power cut.
        QSqlQuery(QSqlDatabase::database(kConnection)).exec("PRAGMA synchronous = OFF;");
        if (!fill(QSqlDatabase::database(kConnection), rowCount()))
            return;
        std::fprintf(stderr, "generated %d rows of 20 columns in %lld ms (%lld KiB encrypted)\n", rowCount(),
                     timer.elapsed(), QFileInfo(path).size() / 1024);
        ok = true;
    }
};

// Built on the first call, so the rows are generated once and only after main has registered the
// driver. Benchmarks make that call ahead of their timing loop, which keeps the generation out of
// the measured time.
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
qint64 bareSelect(qint64 limit = -1)
{
    QSqlQuery query(QSqlDatabase::database(kConnection));
    // Spares Qt from caching the rows already passed, which would add memory and time to the
    // baseline.
    query.setForwardOnly(true);
    // The unary plus keeps SQLite from using an index on status, so it can walk the table by id
    // instead of sorting. A limit of -1 means no limit.
    query.exec(QStringLiteral("SELECT * FROM as_search WHERE +`status` BETWEEN 1 AND 1 ORDER BY `id` DESC LIMIT %1;")
                   .arg(limit));
    const int columns = query.record().count();
    qint64 rows = 0;
    while (query.next()) {
        // Keeps the compiler from discarding a value that nothing else uses.
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(query.value(c));
        ++rows;
    }
    return rows;
}

// The mean of three bare SELECTs, in milliseconds.
double selectMilliseconds(qint64 limit = -1)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i)
        bareSelect(limit);
    // Nanoseconds to milliseconds is 1e6, times three runs: 900,000,000 ns in total gives 300 ms.
    return double(timer.nsecsElapsed()) / 3e6;
}

void BM_BareSelect(benchmark::State& state)
{
    if (!files().ok)
        return state.SkipWithError("the database could not be generated");
    // Comes after files(), so the memory peak of generating the rows isn't counted here.
    resetPeak();
    qint64 rows = 0;
    for (auto _ : state)
        rows = bareSelect();
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peakMegabytes();
}

// The cursor's rows, at most `limit` of them (-1: all).
class CursorRows : public ExportRowSource
{
public:
    // Keeps a reference only, so the cursor must outlive this object.
    CursorRows(ListingCursor& cursor, qint64 limit) : m_cursor(cursor), m_limit(limit) {}
    qint64 total() const override { return m_limit < 0 ? m_cursor.total() : qMin(m_limit, m_cursor.total()); }
    bool next(int max, QVector<QVariantList>* rows) override
    {
        // Trims the request to what is left. With a limit of 65,535 and requests of 2,000, 32 full
        // batches give 64,000 rows and the next is cut to 1,535.
        if (m_limit >= 0)
            max = int(qMin<qint64>(max, m_limit - m_given));
        // Success with no row added marks the end, the same sign that stops the loop in
        // BM_CursorBatches.
        if (max <= 0)
            return true;
        // The caller's vector may already hold rows, so only the growth counts towards the limit.
        const int before = rows->size();
        const bool ok = m_cursor.next(max, rows);
        m_given += rows->size() - before;
        return ok;
    }
    QString errorString() const override { return m_cursor.errorString(); }

private:
    ListingCursor& m_cursor;
    qint64 m_limit;
    qint64 m_given = 0;
};

// The cursor's batches alone, without a file.
void BM_CursorBatches(benchmark::State& state)
{
    if (!files().ok)
        return state.SkipWithError("the database could not be generated");
    resetPeak();
    qint64 rows = 0;
    for (auto _ : state) {
        // A cursor is used up by one pass, so each iteration opens its own, and that cost is part
        // of the time.
        ListingCursor cursor(QSqlDatabase::database(kConnection), searchRows());
        cursor.open();
        QVector<QVariantList> batch;
        rows = 0;
        do {
            // Emptied before each request, so that its size is that of the new batch and an empty
            // one ends the loop.
            batch.clear();
            cursor.next(2000, &batch);
            rows += batch.size();
        } while (!batch.isEmpty());
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peakMegabytes();
}

// One export of the listing into `file`; false with the reason in *error.
bool exportOnce(const QString& file, qint64 limit, bool replacing, qint64* rows, QString* error)
{
    ListingCursor cursor(QSqlDatabase::database(kConnection), searchRows());
    if (!cursor.open()) {
        *error = cursor.errorString();
        return false;
    }
    QVector<ExportColumn> columns;
    for (const QString& name : cursor.columnNames())
        columns.append({name, name});
    CursorRows source(cursor, limit);
    DataExport out;
    out.replacing = replacing;
    if (out.run(file, columns, source, [](qint64, qint64) { return true; }) != DataExport::Result::Written) {
        *error = out.errorString();
        return false;
    }
    *rows = out.rowsWritten();
    return true;
}

enum class Target
{
    NewFile,      // every iteration writes a new file
    ExistingFile, // every iteration replaces the rows of an existing workbook of the same size
};

// Measures one format: the bare SELECT first, then the exports with a timer of its own, from which
// it derives export_ms and the ratio. The limit applies to both sides, so they cover the same
// number of rows.
void runExport(benchmark::State& state, const char* suffix, Target target = Target::NewFile, qint64 limit = -1)
{
    if (!files().ok)
        return state.SkipWithError("the database could not be generated");
    const QString file = files().dir.filePath(QStringLiteral("export.") + QLatin1String(suffix));
    QFile::remove(file);
    qint64 rows = 0;
    QString error;
    // The workbook to be replaced is written here, outside the measured loop.
    if (target == Target::ExistingFile && !exportOnce(file, limit, false, &rows, &error))
        return state.SkipWithError(qPrintable(error));
    const double select = selectMilliseconds(limit);
    // Placed after the first export and the SELECTs, so that neither raises the peak reported for
    // the format.
    resetPeak();
    QElapsedTimer timer;
    qint64 spent = 0;
    int runs = 0;
    for (auto _ : state) {
        timer.start();
        if (!exportOnce(file, limit, target == Target::ExistingFile, &rows, &error))
            return state.SkipWithError(qPrintable(error));
        spent += timer.nsecsElapsed();
        ++runs;
        // Deleting the file is kept out of the library's time as well; spent was taken before it.
        state.PauseTiming();
        if (target == Target::NewFile)
            QFile::remove(file);
        state.ResumeTiming();
    }
    // The mean of the runs: 1.5e9 ns over 3 runs is 500 ms, and beside a SELECT of 250 ms the
    // ratio is 2. qMax avoids a division by zero if no run took place.
    const double exported = double(spent) / 1e6 / qMax(1, runs);
    state.counters["rows"] = double(rows);
    state.counters["export_ms"] = exported;
    state.counters["select_ms"] = select;
    state.counters["ratio"] = select > 0 ? exported / select : 0;
    state.counters["peak_MB"] = peakMegabytes();
    QFile::remove(file);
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

void BM_XlsxReplace(benchmark::State& state)
{
    runExport(state, "xlsx", Target::ExistingFile);
}

// An .xls sheet holds 65,536 rows: the header and 65,535 of the rows.
void BM_Xls(benchmark::State& state)
{
    runExport(state, "xls", Target::NewFile, 65535);
}

} // namespace

// A fixed count replaces the library's search for a suitable number of iterations, which would
// repeat these long passes more often.
BENCHMARK(BM_BareSelect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CursorBatches)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Csv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JsonLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Xlsx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XlsxReplace)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Xls)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Has to come before the benchmarks run, because the first one to call files() opens the
    // database.
    Database::registerDriver();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

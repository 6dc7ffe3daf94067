/*
 * Times ExcelExport end to end: opening a workbook, setting every cell and saving all fall inside
 * the measured loop, for new files in two formats and for one existing file edited again and
 * again.
 */
#include "export/ExcelExport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// 100,000 cells (5,000 rows of 20 columns), into a new .xlsx and into an existing one.
namespace {

constexpr int kRows = 5000;
constexpr int kColumns = 20;

// Rows and columns count from 1. The salt makes each pass write different texts: row 2, column 3
// with salt 7 gives "B2-3-7".
void fill(ExcelExport& out, int salt)
{
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            out.setCellValue(r, c, QStringLiteral("B%1-%2-%3").arg(r).arg(c).arg(salt));
}

// A new workbook of the format the file ending names, written every iteration.
void timeNewWorkbook(benchmark::State& state, const QString& suffix)
{
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        // A fresh name per pass keeps each workbook new; n has already moved on when fill runs, so
        // new0 holds salt 1.
        const QString file = dir.filePath(QStringLiteral("new%1.").arg(n++) + suffix);
        ExcelExport out;
        out.openWorkbook(file);
        fill(out, n);
        if (!out.saveAndClose(file))
            state.SkipWithError("save failed");
    }
}

void BM_NewXlsx(benchmark::State& state)
{
    timeNewWorkbook(state, QStringLiteral("xlsx"));
}
BENCHMARK(BM_NewXlsx)->Unit(benchmark::kMillisecond);

void BM_EditXlsx(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("existing.xlsx"));
    {
        // Written before the loop, so making the file is not timed.
        ExcelExport first;
        first.openWorkbook(file);
        fill(first, 0);
        first.saveAndClose(file);
    }
    int n = 0;
    for (auto _ : state) {
        ExcelExport out;
        if (!out.openWorkbook(file))
            state.SkipWithError("open failed");
        // Salts start at 1 because the stored file holds 0, so every cell changes in each pass.
        fill(out, ++n);
        if (!out.saveAndClose(file))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_EditXlsx)->Unit(benchmark::kMillisecond);

void BM_NewXls(benchmark::State& state)
{
    timeNewWorkbook(state, QStringLiteral("xls"));
}
BENCHMARK(BM_NewXls)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

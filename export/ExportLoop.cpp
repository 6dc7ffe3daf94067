#include "export/ExportLoop.h"

#include "export/ExcelExport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

// Waits `ms` milliseconds while the program stays live: events are handled in slices of at most
// 100 ms, with short sleeps so an idle wait does not spin.
void waitProcessingEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    for (qint64 left = ms; left > 0; left = ms - timer.elapsed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(qMin<qint64>(left, 100)));
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 5)));
    }
}

} // namespace

ExportLoop::Result ExportLoop::run(ExcelExport& workbook, const QString& fileName, qint64 totalRows,
                                   const QStringList& headers, qint64 pageTotal, const PageSource& source) const
{
    if (!workbook.openWorkbook(fileName))
        return Result::Refused;
    if (!workbook.canHoldRows(totalRows + 1))
        return Result::Refused;

    for (int c = 0; c < headers.size(); ++c)
        workbook.setCellValue(1, c + 1, headers.at(c));

    // A page starts below the rows of all pages before it; every page but the last is full, so
    // the previous page's size is the page size.
    int previousRows = 0;
    for (qint64 p = 0; p < pageTotal; ++p) {
        source.showPage(p);
        waitProcessingEvents(pageWaitMs);
        const QVector<QStringList> rows = source.rows();
        for (int j = 0; j < rows.size(); ++j) {
            const QStringList& row = rows.at(j);
            for (int k = 0; k < row.size(); ++k)
                workbook.setCellValue(static_cast<int>(2 + j + p * previousRows), k + 1, row.at(k));
        }
        previousRows = rows.size();
    }

    return workbook.saveAndClose(fileName) ? Result::Saved : Result::NotSaved;
}

#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/SaveFileDialog.h"
#include "logging/Notifier.h"
#include "views/ExcelExport.h"
#include "views/PageState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQueryModel>
#include <QThread>

#include <memory>

namespace {

// Waits `ms` milliseconds while the window stays live: events are handled in slices of at most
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

// A name typed without the workbook extension gets the one of the chosen file type.
QString withExtension(const QString& fileName, const QString& selectedFilter)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls"))
        return fileName;
    const bool xls = selectedFilter.contains(QLatin1String("*.xls)"));
    return fileName + (xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx"));
}

} // namespace

void Widget::on_btnDataExport_clicked()
{
    if (excelExport)
        return;
    QString selectedFilter;
    QString fileName = SaveFileDialog::ask(this, tr("Export Data to Excel"), QStringLiteral("."),
                                           tr("Excel Workbook(*.xlsx);;Excel 97-2003 Workbook(*.xls)"),
                                           &selectedFilter);
    if (fileName.isEmpty()) {
        notifier()->message(Notifier::Icon::Warning, QStringLiteral("Warning"), tr("Please input file name"));
        return;
    }
    fileName = withExtension(fileName, selectedFilter);
    if (!currentDataModel())
        return;

    std::unique_ptr<ExcelExport> exporter(new ExcelExport(this));
    excelExport = exporter.get();
    struct Release
    {
        ExcelExport*& held;
        ~Release() { held = nullptr; }
    } release{excelExport};

    if (!exporter->openWorkbook(fileName)) {
        notifier()->message(Notifier::Icon::Warning, QStringLiteral("Warning"), exporter->errorString());
        return;
    }
    // The data page's own page count: the status bar shows whichever listing ran last, and a
    // crawl re-lists the requests page on every progress report.
    const PageState& state = dataCategoryState();
    const qint64 pageTotal = state.totalPages;
    if (!exporter->canHoldRows(state.totalRows + 1)) {
        notifier()->message(Notifier::Icon::Warning, QStringLiteral("Warning"), exporter->errorString());
        return;
    }

    QSqlQueryModel* model = currentDataModel();
    for (int c = 0; c < model->columnCount(); ++c)
        exporter->setCellValue(1, c + 1, model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());

    int previousRows = 0;
    for (qint64 p = 0; p < pageTotal; ++p) {
        gotoDataPage(static_cast<quint64>(p));
        ui->lblStatusBarColFifth->setText(tr("Export data, page: %1").arg(p + 1));
        waitProcessingEvents(exportPageWaitMs);
        model = currentDataModel();
        while (model->canFetchMore())
            model->fetchMore();
        for (int j = 0; j < model->rowCount(); ++j) {
            for (int k = 0; k < model->columnCount(); ++k) {
                exporter->setCellValue(static_cast<int>(2 + j + p * previousRows), k + 1,
                                       model->data(model->index(j, k), Qt::DisplayRole).toString());
            }
        }
        previousRows = model->rowCount();
    }

    const bool saved = exporter->saveAndClose(fileName);
    ui->lblStatusBarColFifth->clear();
    if (!saved) {
        notifier()->message(Notifier::Icon::Warning, QStringLiteral("Warning"), exporter->errorString());
        return;
    }
    notifier()->message(Notifier::Icon::Information, QStringLiteral("Information"),
                        QStringLiteral("%1 %2 %3").arg(tr("Export data to"), fileName, tr("completed")));
}

#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/SaveFileDialog.h"
#include "engine/Notifier.h"
#include "export/ExcelExport.h"
#include "export/ExportLoop.h"
#include "views/PageState.h"

#include <QFileInfo>
#include <QSqlQueryModel>

#include <memory>

namespace {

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

    // The data page's own page count: the status bar shows whichever listing ran last, and a
    // crawl re-lists the requests page on every progress report.
    const PageState& state = dataCategoryState();
    const qint64 pageTotal = state.totalPages;
    const qint64 totalRows = state.totalRows;

    QSqlQueryModel* model = currentDataModel();
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();

    ExportLoop::PageSource source;
    source.showPage = [this](qint64 p) {
        gotoDataPage(static_cast<quint64>(p));
        ui->lblStatusBarColFifth->setText(tr("Export data, page: %1").arg(p + 1));
    };
    source.rows = [this] {
        QSqlQueryModel* page = currentDataModel();
        while (page->canFetchMore())
            page->fetchMore();
        QVector<QStringList> rows;
        rows.reserve(page->rowCount());
        for (int j = 0; j < page->rowCount(); ++j) {
            QStringList row;
            for (int k = 0; k < page->columnCount(); ++k)
                row << page->data(page->index(j, k), Qt::DisplayRole).toString();
            rows << row;
        }
        return rows;
    };

    ExportLoop loop;
    loop.pageWaitMs = m_options.exportPageWaitMs;
    const ExportLoop::Result result = loop.run(*exporter, fileName, totalRows, headers, pageTotal, source);
    if (result == ExportLoop::Result::Refused) {
        notifier()->message(Notifier::Icon::Warning, QStringLiteral("Warning"), exporter->errorString());
        return;
    }
    ui->lblStatusBarColFifth->clear();
    if (result == ExportLoop::Result::NotSaved) {
        notifier()->message(Notifier::Icon::Warning, QStringLiteral("Warning"), exporter->errorString());
        return;
    }
    notifier()->message(Notifier::Icon::Information, QStringLiteral("Information"),
                        QStringLiteral("%1 %2 %3").arg(tr("Export data to"), fileName, tr("completed")));
}

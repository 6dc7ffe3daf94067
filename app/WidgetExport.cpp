#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/DialogFolder.h"
#include "app/SaveFileDialog.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "export/DataExport.h"
#include "export/ExcelExport.h"
#include "views/ListingCursor.h"
#include "views/ListingPages.h"
#include "views/PageController.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSqlQueryModel>

namespace {

// A name typed without a known extension gets the one of the chosen file type.
QString withExtension(const QString& fileName, const QString& selectedFilter)
{
    // The last suffix is compared in lower case: "Report.XLSX" stays as typed, while "report.v2"
    // has the unknown suffix "v2" and gets an extension added.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const char* known : {"xlsx", "xls", "csv", "jsonl"}) {
        if (suffix == QLatin1String(known))
            return fileName;
    }
    // The closing parenthesis belongs to the searched text: "*.xls)" is not found in "(*.xlsx)",
    // so the two Excel types stay apart. The type xlsx is missing from this list because it is the
    // fallback, also for an empty filter text.
    for (const char* known : {"xls", "csv", "jsonl"}) {
        if (selectedFilter.contains(QStringLiteral("*.%1)").arg(QLatin1String(known))))
            return fileName + QLatin1Char('.') + QLatin1String(known);
    }
    return fileName + QStringLiteral(".xlsx");
}

} // namespace

void Widget::on_btnDataExport_clicked()
{
    if (exportRunning || !pages || !pages->data)
        return;
    QString selectedFilter;
    QString fileName = SaveFileDialog::ask(
        this, tr("Export Data to Excel"), dialogfolder::start(),
        tr("Excel Workbook(*.xlsx);;Excel 97-2003 Workbook(*.xls);;CSV(*.csv);;JSON Lines(*.jsonl)"), &selectedFilter);
    // Cancel in the dialog is the user's answer, not a mistake: nothing to say.
    if (fileName.isEmpty())
        return;
    fileName = withExtension(fileName, selectedFilter);
    // The file that exists is asked about under its final name, and only when it can be replaced:
    // an old .xls cannot be, and saying so after "Replace it?" was answered Yes was a trap.
    bool confirmedReplace = false;
    if (QFileInfo::exists(fileName)) {
        ExcelExport check;
        if (DataExport::formatOf(fileName) == DataExport::Format::Xls && !check.openWorkbook(fileName)) {
            notifier()->message(Notifier::Icon::Warning, QStringLiteral("Warning"), check.errorString());
            return;
        }
        if (!notifier()->confirm(
                tr("%1 already exists. Replace it?").arg(QDir::toNativeSeparators(QFileInfo(fileName).fileName()))))
            return;
        confirmedReplace = true;
    }

    exportRunning = true;
    struct Release
    {
        bool& running;
        ~Release() { running = false; }
    } release{exportRunning};

    // What the data page lists now: its category, and the Filter's conditions when they are in force.
    PageController& page = *pages->data;
    const PageState& state = page.state();
    ListingCursor::Filter filter;
    filter.table = page.source().table;
    filter.statusFrom = state.statusFrom;
    filter.statusTo = state.statusTo;
    filter.filtered = page.mode() == PageController::Mode::Filter;
    QString described = tr("all rows");
    if (filter.filtered) {
        filter.taskId = page.taskIdFromWidget();
        filter.keywords = ui->txtDataKeywords->text();
        filter.start = ListingCursor::dayStart(ui->dateDataStart->date());
        filter.end = ListingCursor::dayEnd(ui->dateDataEnd->date());
        QStringList parts;
        if (filter.taskId != 0)
            parts << QStringLiteral("%1 %2").arg(tr("TaskID")).arg(filter.taskId);
        if (!filter.keywords.simplified().isEmpty())
            parts << QStringLiteral("%1 '%2'").arg(tr("Keywords"), filter.keywords.simplified());
        const QDate first = qMin(ui->dateDataStart->date(), ui->dateDataEnd->date());
        const QDate last = qMax(ui->dateDataStart->date(), ui->dateDataEnd->date());
        parts << QStringLiteral("%1 %2 %3").arg(first.toString("yyyy-MM-dd"), tr("To"), last.toString("yyyy-MM-dd"));
        described = parts.join(QStringLiteral(", "));
    } else if (page.mode() == PageController::Mode::Find) {
        filter.keywords = ui->txtDataKeywords->text();
        described = QStringLiteral("%1 '%2'").arg(tr("Keywords"), filter.keywords.simplified());
    }
    const QString category = ui->listDataCategories->currentText();

    if (!ensureDatabaseOpen())
        return;
    ListingCursor cursor(m_database.connection(), filter);
    if (!cursor.open()) {
        notifier()->message(Notifier::Icon::Warning, QStringLiteral("Warning"), cursor.errorString());
        return;
    }
    if (cursor.total() == 0) {
        notifier()->message(Notifier::Icon::Information, QStringLiteral("Information"),
                            tr("Nothing to export under this filter"));
        return;
    }

    // The headers the data page shows, and the stored column names as the keys of JSON Lines.
    QVector<ExportColumn> columns;
    const QStringList names = cursor.columnNames();
    for (int c = 0; c < names.size(); ++c)
        columns.append({names.at(c), page.source().headers.value(c, names.at(c))});

    QProgressDialog progressDialog(tr("Exporting rows..."), tr("Cancel"), 0, 100, this);
    progressDialog.setWindowTitle(QStringLiteral("%1 - VORLENT").arg(tr("Export")));
    progressDialog.setWindowModality(Qt::WindowModal);
    progressDialog.setMinimumDuration(0);
    progressDialog.setAutoClose(false);
    progressDialog.setAutoReset(false);
    // The bar counts in percent, so row totals beyond int stay exact in the label.
    const auto progress = [&](qint64 done, qint64 total) {
        progressDialog.setLabelText(
            tr("%1 of %2 rows", nullptr, int(qMin<qint64>(total, INT_MAX))).arg(done).arg(total));
        progressDialog.setValue(total > 0 ? static_cast<int>(done * 100 / total) : 0);
        QCoreApplication::processEvents();
        return !progressDialog.wasCanceled();
    };

    DataExport out;
    out.batchRows = m_options.exportBatchRows;
    out.replacing = confirmedReplace;
    CursorRowSource rows(cursor);
    const DataExport::Result result = out.run(fileName, columns, rows, progress);
    progressDialog.close();

    const qint64 written = result == DataExport::Result::Written ? out.rowsWritten() : 0;
    const QString figures = QStringLiteral("%1:%2, %3:%4, %5:%6, %7:%8")
                                .arg(tr("Category"), category, tr("Filter"), described, tr("Rows"),
                                     QString::number(written), tr("File"), fileName);
    switch (result) {
    case DataExport::Result::Written:
        ui->lblStatusBarColFifth->setText(
            tr("Exported %1 rows of %2 (%3)", nullptr, int(qMin<qint64>(written, INT_MAX)))
                .arg(written)
                .arg(category, described));
        logger(QtInfoMsg, QStringLiteral("%1 %2, %3").arg(tr("Export data"), resultWord(true), figures));
        notifier()->message(Notifier::Icon::Information, QStringLiteral("Information"),
                            QStringLiteral("%1 %2 %3").arg(tr("Export data to"), fileName, tr("completed")));
        break;
    case DataExport::Result::NothingToExport:
        notifier()->message(Notifier::Icon::Information, QStringLiteral("Information"),
                            tr("Nothing to export under this filter"));
        break;
    case DataExport::Result::Cancelled:
        ui->lblStatusBarColFifth->setText(tr("Export cancelled, nothing written"));
        logger(QtInfoMsg, QStringLiteral("%1 %2, %3").arg(tr("Export data"), tr("cancelled"), figures));
        break;
    case DataExport::Result::Failed:
        ui->lblStatusBarColFifth->clear();
        logger(QtWarningMsg, QStringLiteral("%1 %2, %3").arg(tr("Export data"), resultWord(false), figures));
        notifier()->message(Notifier::Icon::Warning, QStringLiteral("Warning"), out.errorString());
        break;
    }
}

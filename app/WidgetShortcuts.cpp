#include "app/WidgetShortcuts.h"

#include "app/WatchPanel.h"
#include "app/Widget.h"

#include "ui_Widget.h"

#include "views/ListingPages.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QShortcut>

#include <functional>

namespace shortcuts {

namespace {
enum PageIndex
{
    TasksPage = 0,
    RequestsPage = 1,
    DataPage = 2,
    ImagesPage = 3
};

QString keyText(const QKeySequence& keys)
{
    return keys.toString(QKeySequence::NativeText);
}

// "<text> (<keys>)"
QString withKeys(const QString& text, const QString& keys)
{
    return QStringLiteral("%1 (%2)").arg(text, keys);
}

// lupdate cannot see through this helper: each text given to it is marked with QT_TRANSLATE_NOOP
// under the same context.
QString translated(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

// Lists the page in force again at the page number it shows, with its filter or search.
void refresh(Widget& window)
{
    if (!window.listingPages())
        return;
    switch (window.form()->stackedWidget->currentIndex()) {
    case TasksPage:
        window.gotoTaskPage(window.listingPages()->tasks->state().currentPage);
        break;
    case RequestsPage:
        window.gotoRequestPage(window.listingPages()->requests->state().currentPage);
        break;
    case DataPage:
        window.gotoDataPage(window.dataCategoryState().currentPage);
        break;
    case ImagesPage:
        window.gotoImagePage(window.listingPages()->images->state().currentPage);
        break;
    default: // the logs page follows the log by itself; the settings page lists nothing
        if (window.form()->stackedWidget->currentWidget() == window.form()->pageWatches)
            watchwindow::refresh(window);
        break;
    }
}

void bind(Widget& window, const QKeySequence& keys, std::function<void()> run)
{
    auto* shortcut = new QShortcut(keys, &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, std::move(run));
}
} // namespace

void install(Widget& window)
{
    Ui::Widget* ui = window.form();
    bind(window, kNewTask, [ui] { ui->btnDownload->click(); });
    bind(window, kFindInLogs, [ui] {
        ui->btnLogs->click();
        ui->txtLogsKeywords->setFocus(Qt::ShortcutFocusReason);
        ui->txtLogsKeywords->selectAll();
    });
    bind(window, kRefresh, [&window] { refresh(window); });
    // The export writes the data page, so it is shown first wherever the key was pressed.
    bind(window, kExport, [ui] {
        if (ui->stackedWidget->currentIndex() != DataPage)
            ui->btnData->click();
        ui->btnDataExport->click();
    });
    QObject::connect(ui->txtLogsKeywords, &QLineEdit::returnPressed, ui->btnLogsFind, &QPushButton::click);

    if (window.quitAct()) {
        window.quitAct()->setShortcut(kQuit);
        // A menu's actions answer keys only while it is open; the window keeps Ctrl+Q live.
        window.addAction(window.quitAct());
        if (window.optionsMenu())
            window.optionsMenu()->addAction(window.quitAct());
    }
    showInToolTips(window);
}

void showInToolTips(Widget& window)
{
    Ui::Widget* ui = window.form();
    ui->btnDownload->setToolTip(
        withKeys(translated("Widget", QT_TRANSLATE_NOOP("Widget", "New Task")), keyText(kNewTask)));
    ui->txtLogsKeywords->setToolTip(
        withKeys(translated("Widget", QT_TRANSLATE_NOOP("Widget", "Input Keywords")), keyText(kFindInLogs)));
    ui->btnLogs->setToolTip(
        withKeys(translated("Widget", QT_TRANSLATE_NOOP("Widget", "Logs")).trimmed(), keyText(kFindInLogs)));
    ui->btnLogsFind->setToolTip(
        withKeys(translated("Widget", QT_TRANSLATE_NOOP("Widget", "Find")), keyText(QKeySequence(Qt::Key_Enter))));
    ui->btnDataExport->setToolTip(
        withKeys(translated("Widget", QT_TRANSLATE_NOOP("Widget", "Export Data to File")), keyText(kExport)));
    for (QPushButton* page : {ui->btnTasks, ui->btnRequests, ui->btnData, ui->btnImages, ui->btnWatches})
        page->setToolTip(translated("Shortcuts", QT_TRANSLATE_NOOP("Shortcuts", "%1, %2 refreshes the page"))
                             .arg(page->text().trimmed(), keyText(kRefresh)));
    if (window.quitAct())
        window.quitAct()->setToolTip(withKeys(window.quitAct()->text().trimmed(), keyText(kQuit)));
}

} // namespace shortcuts

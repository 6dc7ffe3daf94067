/*
 * Connects the data table's context menu and double click to the history dialog. install() sets up
 * both signals; each handler gets the row's ASIN from asinAt() and does nothing if it is empty.
 * open() then raises the dialog already showing that ASIN, or reads the points and makes a new one
 * as a child of the window.
 */
#include "app/HistoryMenu.h"

#include "app/HistoryDialog.h"
#include "app/HistoryPoints.h"
#include "app/Themes.h"
#include "app/Widget.h"
#include "engine/Notifier.h"
#include "views/ListingPages.h"

#include "ui_Widget.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

namespace history {

namespace {

// The tables whose rows follow a product over time.
bool hasHistory(const QString& table)
{
    return table == QLatin1String("as_search") || table == QLatin1String("as_bestseller") ||
           table == QLatin1String("as_product");
}

// The context must match the one in the QT_TRANSLATE_NOOP marks below, or the translation is not
// found.
QString translated(const char* text)
{
    return QCoreApplication::translate("HistoryMenu", text);
}

} // namespace

QString asinAt(Widget& window, const QModelIndex& index)
{
    const ListingPages* pages = window.listingPages();
    if (!index.isValid() || !pages || !pages->data || !hasHistory(pages->data->source().table))
        return QString();
    // The rows must come straight from an SQL query model; an index of a proxy model gives no
    // ASIN.
    const auto* model = qobject_cast<const QSqlQueryModel*>(index.model());
    if (!model)
        return QString();
    // The column is found by name, so a click on any cell of the row works and the column order
    // does not matter.
    const int column = model->record().indexOf(QStringLiteral("asin"));
    if (column < 0)
        return QString();
    return model->index(index.row(), column).data(Qt::EditRole).toString().trimmed();
}

HistoryDialog* open(Widget& window, const QString& asin)
{
    // Only the window's direct children are searched, which is why open() makes the window the
    // parent. A dialog found here keeps the points it was opened with.
    for (HistoryDialog* shown : window.findChildren<HistoryDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (shown->asin() == asin) {
            shown->raise();
            shown->activateWindow();
            return shown;
        }
    }
    if (!window.ensureDatabaseOpen())
        return nullptr;
    // ok is set only after all three tables were read, so one failed statement ends here. An ASIN
    // without points is no failure and still opens the dialog.
    HistoryPoints points = HistoryPoints::read(window.database(), asin);
    if (!points.ok) {
        window.notifier()->warning(translated(QT_TRANSLATE_NOOP("HistoryMenu", "Get history failed!")));
        return nullptr;
    }
    auto* dialog =
        new HistoryDialog(std::move(points), window.notifier(), Themes::usesWhiteIcons(window.currentTheme()), &window);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

// A second call would connect the signals again, and one right click would then bring up two menus
// in turn.
void install(Widget& window)
{
    QTableView* view = window.form()->tableViewData;
    // The view sends customContextMenuRequested only under this policy.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, &window, [&window, view](const QPoint& position) {
        const QString asin = asinAt(window, view->indexAt(position));
        if (asin.isEmpty())
            return;
        QMenu menu(view);
        menu.setObjectName(QStringLiteral("menuDataRow"));
        QAction* show = menu.addAction(translated(QT_TRANSLATE_NOOP("HistoryMenu", "History")));
        show->setObjectName(QStringLiteral("actHistory"));
        // The ASIN is captured by value, as the row may no longer be there when the entry is
        // chosen.
        QObject::connect(show, &QAction::triggered, &window, [&window, asin] { open(window, asin); });
        // The position is relative to the viewport, as for indexAt() above. exec() returns only
        // when the menu has closed, so the menu can live on the stack.
        menu.exec(view->viewport()->mapToGlobal(position));
    });
    QObject::connect(view, &QAbstractItemView::doubleClicked, &window, [&window](const QModelIndex& index) {
        const QString asin = asinAt(window, index);
        if (!asin.isEmpty())
            open(window, asin);
    });
}

} // namespace history

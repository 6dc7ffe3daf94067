/*
 * Answers tool tip requests for an item view from an event filter on its viewport. eventFilter()
 * takes the tool tip events, leaves cells with a ToolTipRole text to the normal handling and asks
 * textAt() about the others. textAt() keeps no state and returns the text only if the cell cannot
 * show it whole.
 */
#include "app/CellToolTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyleOptionViewItem>
#include <QToolTip>

CellToolTips::CellToolTips(QAbstractItemView* view) : QObject(view), m_view(view) {}

CellToolTips* CellToolTips::install(QAbstractItemView* view)
{
    if (!view)
        return nullptr;
    auto* filter = new CellToolTips(view);
    // Tool tip events reach the viewport, not the view, and their positions are already in the
    // coordinates indexAt() takes.
    view->viewport()->installEventFilter(filter);
    return filter;
}

QString CellToolTips::textAt(const QAbstractItemView* view, const QPoint& viewportPos)
{
    if (!view || !view->model())
        return {};
    const QModelIndex index = view->indexAt(viewportPos);
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    // The delegate's own wish for the cell: wider than the cell means the view elides the text.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.textElideMode = view->textElideMode();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    option.rect = view->visualRect(index);
    // A delegate asking for 120 pixels in an 80 pixel column gives the text; one asking for 80
    // gives an empty string. The width says nothing about lines below the first, so text with a
    // line break is returned at any width.
    const int wanted = view->itemDelegate(index)->sizeHint(option, index).width();
    const bool multiline = text.contains(QLatin1Char('\n'));
    return wanted > option.rect.width() || multiline ? text : QString();
}

bool CellToolTips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || watched != m_view->viewport())
        return QObject::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = m_view->indexAt(help->pos());
    if (index.isValid() && !index.data(Qt::ToolTipRole).toString().isEmpty())
        return QObject::eventFilter(watched, event); // the model's own tool tip
    const QString text = textAt(m_view, help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        // Returning true ends the event here, so the view does not handle it as well.
        event->ignore();
        return true;
    }
    // The text is not empty, so the index is valid; its rectangle makes the tip go once the mouse
    // leaves the cell.
    QToolTip::showText(help->globalPos(), text, m_view->viewport(), m_view->visualRect(index));
    return true;
}

#include "app/ToolBarRows.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QLayout>
#include <QPushButton>
#include <QSpacerItem>

ToolBarRows* ToolBarRows::install(QWidget* bar)
{
    auto* row = bar ? qobject_cast<QHBoxLayout*>(bar->layout()) : nullptr;
    if (!row)
        return nullptr;
    QList<QWidget*> first;
    QList<QWidget*> second;
    bool afterSpacer = false;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* item = row->itemAt(i);
        if (item->spacerItem())
            afterSpacer = true;
        else if (QWidget* widget = item->widget())
            (afterSpacer ? second : first).append(widget);
    }
    return new ToolBarRows(bar, first, second);
}

ToolBarRows::ToolBarRows(QWidget* bar, QList<QWidget*> first, QList<QWidget*> second)
    : QObject(bar), m_bar(bar), m_first(std::move(first)), m_second(std::move(second))
{
    auto* old = static_cast<QHBoxLayout*>(bar->layout());
    m_spacing = old->spacing();
    const QMargins margins = old->contentsMargins();
    m_sideMargins = margins.left() + margins.right();
    m_oneRowHeight = bar->minimumHeight() > 0 ? bar->minimumHeight() : 43;
    m_rowHeight = m_oneRowHeight - margins.top() - margins.bottom();
    // The form's layout gives way to two rows in one column: the widgets stay the bar's children.
    while (QLayoutItem* item = old->takeAt(0))
        delete item;
    delete old;
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(margins);
    rows->setSpacing(0);
    m_firstRow = new QHBoxLayout;
    m_secondRow = new QHBoxLayout;
    for (QHBoxLayout* row : {m_firstRow, m_secondRow}) {
        row->setSpacing(m_spacing);
        row->setContentsMargins(0, 0, 0, 0);
        rows->addLayout(row);
    }
    widenTextButtons();
    // The bar can be as narrow as its wider group; below one row's width it takes two.
    bar->setMinimumWidth(twoRowWidth());
    arrange(false);
    bar->installEventFilter(this);
}

int ToolBarRows::groupWidth(const QList<QWidget*>& group, int spacing)
{
    int width = 0;
    for (const QWidget* widget : group)
        width += qMax(widget->minimumWidth(), widget->minimumSizeHint().width());
    return width + spacing * qMax(0, int(group.size()) - 1);
}

int ToolBarRows::oneRowWidth() const
{
    // The spacer between the groups keeps one spacing on each side.
    return groupWidth(m_first, m_spacing) + groupWidth(m_second, m_spacing) + 2 * m_spacing + m_sideMargins;
}

int ToolBarRows::twoRowWidth() const
{
    return qMax(groupWidth(m_first, m_spacing), groupWidth(m_second, m_spacing)) + m_sideMargins;
}

// A text button is as wide as its icon and text need (the form's fixed widths cut a longer
// word and waste room around a short one), in any language and font.
void ToolBarRows::widenTextButtons()
{
    for (QWidget* widget : m_first + m_second) {
        auto* button = qobject_cast<QPushButton*>(widget);
        if (!button || button->text().isEmpty())
            continue;
        // A little air on each side, as the form's buttons had.
        button->setFixedWidth(qMax(button->minimumSizeHint().width(), button->sizeHint().width()) + 6);
    }
}

void ToolBarRows::refit()
{
    widenTextButtons();
    m_bar->setMinimumWidth(twoRowWidth());
    arrange(m_bar->width() < oneRowWidth());
}

void ToolBarRows::arrange(bool twoRows)
{
    if (twoRows == m_twoRows && m_firstRow->count() > 0)
        return;
    m_twoRows = twoRows;
    for (QHBoxLayout* row : {m_firstRow, m_secondRow})
        while (QLayoutItem* item = row->takeAt(0))
            delete item; // the widgets stay; only the layout's items go
    for (QWidget* widget : m_first)
        m_firstRow->addWidget(widget);
    m_firstRow->addStretch(1);
    QHBoxLayout* rest = twoRows ? m_secondRow : m_firstRow;
    if (twoRows)
        rest->addStretch(1);
    for (QWidget* widget : m_second)
        rest->addWidget(widget);
    // Each row as high as the one row was, less the bar's margins above and below.
    const int height = twoRows ? m_oneRowHeight + m_rowHeight : m_oneRowHeight;
    m_bar->setMinimumHeight(height);
    m_bar->setMaximumHeight(height);
}

bool ToolBarRows::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bar && event->type() == QEvent::Resize)
        arrange(m_bar->width() < oneRowWidth());
    return QObject::eventFilter(watched, event);
}

#include "app/Widget.h"

#include "ui_Widget.h"

#include "views/ListingPages.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {
// The box layout that holds `widget`, searched below its parent's layout.
QBoxLayout* holderOf(QWidget* widget)
{
    QWidget* parent = widget->parentWidget();
    if (!parent || !parent->layout())
        return nullptr;
    QList<QBoxLayout*> layouts = parent->layout()->findChildren<QBoxLayout*>();
    if (auto* top = qobject_cast<QBoxLayout*>(parent->layout()))
        layouts.prepend(top);
    for (QBoxLayout* layout : layouts)
        if (layout->indexOf(widget) >= 0)
            return layout;
    return nullptr;
}

// A Restore button of Delete's size, right after it.
QPushButton* restoreBeside(QPushButton* deleteButton, const QString& name, const QString& text, const QString& tip)
{
    auto* restore = new QPushButton(text, deleteButton->parentWidget());
    restore->setObjectName(name);
    restore->setToolTip(tip);
    restore->setMinimumSize(deleteButton->minimumSize());
    restore->setMaximumSize(deleteButton->maximumSize());
    if (QBoxLayout* layout = holderOf(deleteButton))
        layout->insertWidget(layout->indexOf(deleteButton) + 1, restore);
    restore->hide();
    return restore;
}
} // namespace

void Widget::setUpTrashButtons()
{
    m_taskRestore = restoreBeside(ui->btnTaskDelete, QStringLiteral("btnTaskRestore"), tr("Restore"),
                                  tr("Put the selected tasks back as they were, with the requests deleted with them"));
    m_requestRestore = restoreBeside(ui->btnRequestDelete, QStringLiteral("btnRequestRestore"), tr("Restore"),
                                     tr("Put the selected requests back as they were"));
    connect(m_taskRestore, &QPushButton::clicked, this, &Widget::restoreSelectedTasks);
    connect(m_requestRestore, &QPushButton::clicked, this, &Widget::restoreSelectedRequests);
    pages->tasks->setAfterListing([this] { showTrashButtons(); });
    pages->requests->setAfterListing([this] { showTrashButtons(); });
}

void Widget::showTrashButtons()
{
    if (!pages || !pages->tasks || !pages->requests || !m_taskRestore || !m_requestRestore)
        return;
    const bool tasksTrash = pages->tasks->source().filter == ListingFilter::TaskTrash;
    const bool requestsTrash = pages->requests->source().filter == ListingFilter::RequestTrash;
    ui->btnTaskDelete->setVisible(!tasksTrash);
    m_taskRestore->setVisible(tasksTrash);
    ui->btnRequestDelete->setVisible(!requestsTrash);
    m_requestRestore->setVisible(requestsTrash);
}

/*
 * Filters the key events of a line edit and calls back on Return or Enter while its input is not
 * acceptable. The edit is its parent and so deletes it.
 */
#include "views/ReturnKeyWatcher.h"

#include <QKeyEvent>
#include <QLineEdit>

ReturnKeyWatcher::ReturnKeyWatcher(QLineEdit* edit, std::function<void()> onUnacceptableReturn)
    : QObject(edit), m_edit(edit), m_onReturn(std::move(onUnacceptableReturn))
{
    edit->installEventFilter(this);
}

bool ReturnKeyWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress && !m_edit->hasAcceptableInput()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_onReturn)
            m_onReturn();
    }
    // The event is passed on, so the edit still handles the key itself.
    return QObject::eventFilter(watched, event);
}

/*
 * Watches a line edit's events and emits pasted() for text with more than one line that is not
 * blank. Keys, middle button and menu share takeClipboard(), while a drop brings its own text.
 * Returning true from the filter keeps the event from the field; false lets the field paste as
 * usual.
 */
#include "app/MultiLinePaste.h"

#include "app/InputList.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

// The field is also the parent, so the watcher is deleted along with it.
MultiLinePaste::MultiLinePaste(QLineEdit* field) : QObject(field), m_field(field)
{
    field->installEventFilter(this);
}

bool MultiLinePaste::isMultiLine(const QString& text)
{
    // Uses the splitter that later reads the list, so one line with a trailing break, "abc\n",
    // still counts as single.
    return InputList::fromText(text).size() > 1;
}

bool MultiLinePaste::takeClipboard(QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (!isMultiLine(text))
        return false;
    emit pasted(text);
    return true;
}

void MultiLinePaste::showContextMenu(const QPoint& globalPos)
{
    QPointer<QMenu> menu = m_field->createStandardContextMenu();
    if (!menu)
        return;
    // The field's own Paste goes through the same test as the keys. Qt names the action by its
    // text only ("&Paste" and the key, in the language installed).
    static const char kPaste[] = "&Paste";
    // Looked up in Qt's own context, so it matches the menu in the installed language; the key may
    // follow, hence the test on the start.
    const QString pasteText = QCoreApplication::translate("QLineEdit", kPaste);
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->text().startsWith(pasteText))
            continue;
        action->setObjectName(QStringLiteral("edit-paste"));
        // Without this the field's own paste would run as well as the new handler.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] {
            if (!takeClipboard(QClipboard::Clipboard))
                m_field->paste();
        });
    }
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

bool MultiLinePaste::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field || m_field->isReadOnly())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            return takeClipboard(QClipboard::Clipboard);
        break;
    case QEvent::ContextMenu:
        showContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        // Always taken, or the field would open its own menu too.
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection())
            return takeClipboard(QClipboard::Selection);
        break;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        if (data && data->hasText() && isMultiLine(data->text())) {
            // Tells the source of the drag that the drop was taken, since the field never sees it.
            drop->acceptProposedAction();
            emit pasted(data->text());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

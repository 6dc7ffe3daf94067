/*
 * Checks the laid-out controls of one area and returns a line of text for each problem found. The
 * public function walks the area's direct children, keeps the visible ones of the supported kinds,
 * and tests each for its place in the window and for its text. The text test picks a branch by
 * widget class, asks the widget's current style or margins for the free width, and compares that
 * with the text's width in the widget's own font. Overlaps are looked for last, once the list of
 * controls is complete. Nothing is kept between calls.
 */
#include "LabelFit.h"

#include "app/ElidedLabel.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <optional>

namespace labelfit {

namespace {

int textWidth(const QWidget* widget, const QString& text)
{
    return widget->fontMetrics().horizontalAdvance(text);
}

// For a button named okButton this gives: okButton "Save": needs 52, has 40. Both figures are
// widths in pixels.
QString describe(const QWidget* widget, const QString& text, int needed, int room)
{
    return QStringLiteral("%1 \"%2\": needs %3, has %4").arg(widget->objectName(), text).arg(needed).arg(room);
}

// The room for the text and icon inside a button, as its style lays them out.
std::optional<QString> buttonProblem(QAbstractButton* button)
{
    const QString text = button->text();
    if (text.isEmpty())
        return std::nullopt;
    int needed = textWidth(button, text);
    int room = 0;
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = text;
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        // The icon shares the contents rectangle with the text, so its width and a gap of 4 count
        // as needed: a 60 pixel text with a 16 pixel icon needs 80.
        if (!push->icon().isNull())
            needed += push->iconSize().width() + 4;
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
    } else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        // The contents rectangle leaves out the box or circle, so only the text has to fit in it.
        const QStyle::SubElement element =
            qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        room = button->style()->subElementRect(element, &option, button).width();
    } else {
        // Other kinds of button are not measured here, but problems() still checks their place and
        // overlaps.
        return std::nullopt;
    }
    if (needed > room)
        return describe(button, text, needed, room);
    return std::nullopt;
}

std::optional<QString> textProblem(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return buttonProblem(button);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString text = label->text();
        // A wrapping label can continue on another line, so the width of its whole text says
        // nothing about a cut.
        if (text.isEmpty() || label->wordWrap() || !label->pixmap(Qt::ReturnByValue).isNull())
            return std::nullopt;
        // A notice drawn cut must carry the whole text as its tool tip.
        if (label->findChild<ElidedLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (ElidedLabel::shownText(label) != text && label->toolTip() != text)
                return QStringLiteral("%1: cut without its tool tip").arg(label->objectName());
            return std::nullopt;
        }
        // The label's margin lies inside its contents rectangle on both sides: 100 pixels with a
        // margin of 4 leave 92.
        const int room = label->contentsRect().width() - 2 * label->margin();
        if (textWidth(label, text) > room)
            return describe(label, text, textWidth(label, text), room);
        return std::nullopt;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // An empty field shows its placeholder, so that is the text which must fit.
        const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        if (text.isEmpty())
            return std::nullopt;
        // The frame and the line edit's own margin of a few pixels on each side.
        const int room = edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right() - 8;
        if (textWidth(edit, text) > room)
            return describe(edit, text, textWidth(edit, text), room);
        return std::nullopt;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        // The edit field excludes the arrow, and only the current entry is measured, not the
        // others in the list.
        const int room =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        const QString text = combo->currentText();
        if (textWidth(combo, text) > room)
            return describe(combo, text, textWidth(combo, text), room);
        return std::nullopt;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.buttonSymbols = spin->buttonSymbols();
        // The style needs the button symbols and the sub-controls to set aside room for the arrows
        // before it reports the edit field. The text measured below includes any prefix and
        // suffix.
        option.subControls = QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        const int room =
            spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin).width() - 4;
        const QString text = spin->text();
        if (textWidth(spin, text) > room)
            return describe(spin, text, textWidth(spin, text), room);
    }
    return std::nullopt;
}

// Keep this in step with textProblem(): a class handled only there is never reached, because
// problems() drops it here.
bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget);
}

} // namespace

QStringList problems(QWidget* area, const QWidget* window, bool scrolls)
{
    QStringList found;
    QList<QWidget*> controls;
    // Direct children only, so the inner line edit of a spin box is not taken for a control of its
    // own. Controls in a nested container need a call with that container as the area.
    for (QWidget* widget : area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Visibility is asked relative to the window, so a control on a hidden page is skipped,
        // while a window not yet shown can still be checked.
        if (!widget->isVisibleTo(window) || !isControl(widget))
            continue;
        controls << widget;
        // mapTo() requires the window to be an ancestor of the control.
        const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
        // QRect::right() is the last pixel inside, so in a window 800 wide a control at 700 with
        // width 100 ends at 799 and passes, while width 101 does not.
        const bool inside = scrolls ? inWindow.left() >= 0 && inWindow.right() <= window->rect().right()
                                    : window->rect().contains(inWindow);
        if (!inside)
            found << QStringLiteral("%1: outside the window").arg(widget->objectName());
        if (const std::optional<QString> problem = textProblem(widget))
            found << *problem;
    }
    // Siblings share the area's coordinates, so their geometries compare directly. Starting at i +
    // 1 reports each pair once, and controls that merely touch do not intersect.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            if (controls[i]->geometry().intersects(controls[j]->geometry()))
                found << QStringLiteral("%1 overlaps %2").arg(controls[i]->objectName(), controls[j]->objectName());
    return found;
}

} // namespace labelfit

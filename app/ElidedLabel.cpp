/*
 * Sits on a QLabel as a child event filter and does the label's painting in its place. A resize,
 * show, font change or paint first runs followText(), which compares the cut text with the whole
 * one and sets or clears the tool tip; a paint then draws the cut text.
 */
#include "app/ElidedLabel.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(QLabel* label) : QObject(label), m_label(label)
{
    // The room is what the layout gives; a long notice does not widen the window.
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    label->setWordWrap(false);
    label->installEventFilter(this);
}

ElidedLabel* ElidedLabel::install(QLabel* label)
{
    if (!label)
        return nullptr;
    // A second install returns the filter already there, so one label is not painted by two.
    if (auto* existing = label->findChild<ElidedLabel*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ElidedLabel(label);
}

QString ElidedLabel::shownText(const QLabel* label)
{
    const int room = label->contentsRect().width() - 2 * label->margin() - 2 * qMax(0, label->indent());
    return label->fontMetrics().elidedText(label->text(), Qt::ElideRight, qMax(0, room));
}

void ElidedLabel::followText()
{
    const QString whole = m_label->text();
    const bool cut = shownText(m_label) != whole;
    // Paint events lead here too, so the tool tip is touched only when it differs.
    if (cut && m_label->toolTip() != whole) {
        m_label->setToolTip(whole);
        m_toolTipSet = whole;
    } else if (!cut && !m_toolTipSet.isEmpty() && m_label->toolTip() == m_toolTipSet) {
        m_label->setToolTip(QString());
        m_toolTipSet.clear();
    }
}

bool ElidedLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_label)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::FontChange:
        followText();
        break;
    case QEvent::Paint: {
        // A new text sends none of the events above, but it causes a repaint, which updates the
        // tool tip here.
        followText();
        QPainter painter(m_label);
        const QRect area = m_label->contentsRect().adjusted(m_label->margin(), m_label->margin(), -m_label->margin(),
                                                            -m_label->margin());
        m_label->style()->drawItemText(&painter, area, int(m_label->alignment()), m_label->palette(),
                                       m_label->isEnabled(), shownText(m_label), m_label->foregroundRole());
        // Ends the event; QLabel's own painting would put the whole text over the cut one.
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

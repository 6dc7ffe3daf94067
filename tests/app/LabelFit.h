#pragma once

#include <QStringList>

class QWidget;

// What a person would see cut in an area of the window: a control whose text does not fit the
// room its style gives the text, a control that reaches out of the window, and two controls of
// one bar on top of each other. Each problem is one line naming the control.
namespace labelfit {

// `scrolls`: the area lies in a scroll area that scrolls up and down, so a control need only
// stay inside the window's width.
QStringList problems(QWidget* area, const QWidget* window, bool scrolls = false);

} // namespace labelfit

#pragma once

#include <QSize>

class QWidget;

// Keeps a window inside the screen it opens on. The form's sizes are the ones a 1366 × 768 screen
// holds at 100%; a smaller screen in device-independent pixels (1600 × 1000 at 150% is 1066 × 666)
// lowers the minimum and the first size to what it offers, and the layouts share the rest.
namespace screenfit {

// The room a window has on a screen: its available area less the frame the desktop draws.
QSize budget(const QSize& availableArea);
// Bounds the window's minimum and size by the budget; the layouts' own minimum stays below it.
void fit(QWidget& window, const QSize& availableArea);
// The smallest size the window can take: its minimum size and its layouts' minimum, whichever is larger.
QSize smallestSize(const QWidget& window);

} // namespace screenfit

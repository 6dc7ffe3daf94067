#include "app/ScreenFit.h"

#include <QWidget>

namespace screenfit {

namespace {
// A title bar and a border on each side, as the common desktops draw them.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 36;
} // namespace

QSize budget(const QSize& availableArea)
{
    return (availableArea - QSize(kFrameWidth, kFrameHeight)).expandedTo(QSize(0, 0));
}

void fit(QWidget& window, const QSize& availableArea)
{
    const QSize room = budget(availableArea);
    if (room.isEmpty())
        return;
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    window.resize(window.size().boundedTo(room));
}

QSize smallestSize(const QWidget& window)
{
    return window.minimumSize().expandedTo(window.minimumSizeHint());
}

} // namespace screenfit

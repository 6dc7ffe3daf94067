#include "app/WindowState.h"

#include "app/ScreenFit.h"

#include <QSettings>
#include <QWidget>

namespace windowstate {

namespace {
const QString kGeometry = QStringLiteral("Window/Geometry");
const QString kMaximized = QStringLiteral("Window/Maximized");
const QString kColumns = QStringLiteral("Columns/");
// A width beyond any screen is no width the user dragged.
constexpr int kWidestColumn = 10000;
// How much of the title bar must lie on a screen for the user to grab it.
constexpr int kGrabWidth = 100;
constexpr int kGrabHeight = 20;
} // namespace

QSettings& store()
{
    static QSettings state(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Korvane"),
                           QStringLiteral("VORLENT-state"));
    return state;
}

void restoreGeometry(QWidget& window, const QList<QRect>& screens)
{
    const QRect stored = store().value(kGeometry).toRect();
    if (!stored.isValid())
        return;
    for (const QRect& screen : screens) {
        const QRect titleBar(stored.topLeft(), QSize(stored.width(), kGrabHeight));
        const QRect grab = titleBar.intersected(screen);
        if (grab.width() < qMin(kGrabWidth, stored.width()) || grab.height() < kGrabHeight)
            continue;
        const QSize room = screenfit::budget(screen.size());
        const QSize size = stored.size().boundedTo(room).expandedTo(screenfit::smallestSize(window).boundedTo(room));
        window.resize(size);
        window.move(stored.topLeft());
        if (store().value(kMaximized).toBool())
            window.setWindowState(window.windowState() | Qt::WindowMaximized);
        return;
    }
}

void saveGeometry(const QWidget& window)
{
    const bool maximized = window.isMaximized();
    const QRect normal = maximized ? window.normalGeometry() : QRect(window.pos(), window.size());
    if (!normal.isValid())
        return;
    store().setValue(kGeometry, normal);
    store().setValue(kMaximized, maximized);
    store().sync(); // the column widths kept meanwhile go with it
}

QList<int> columnWidths(const QString& key)
{
    QList<int> widths;
    const QStringList kept = store().value(kColumns + key).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& text : kept) {
        bool ok = false;
        const int width = text.toInt(&ok);
        if (!ok || width < 0 || width > kWidestColumn)
            return {};
        widths << width;
    }
    return widths;
}

void saveColumnWidths(const QString& key, const QList<int>& widths)
{
    QStringList texts;
    for (int width : widths)
        texts << QString::number(width);
    store().setValue(kColumns + key, texts.join(QLatin1Char(',')));
}

} // namespace windowstate

#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QSettings;
class QWidget;

// What the window remembers of itself across starts, kept beside the settings store in a file of
// its own (it is nothing the user sets, and Restore Default leaves it alone): the window's place
// and size, the widths the user gave each table's columns, and where the file dialogs were last
// pointed.
namespace windowstate {

QSettings& store();

// Puts the window where it was when the program last ended, on one of `screens` (their
// available areas). A stored place whose title bar would lie off every screen is ignored, as is
// one that no longer fits: the window then keeps the size and place it was given.
void restoreGeometry(QWidget& window, const QList<QRect>& screens);
// Keeps the window's place and size (the normal ones while it is maximized or hidden).
void saveGeometry(const QWidget& window);

// The column widths kept under `key` (a view and its table), by column position; empty when none
// are kept or the kept text is not a list of widths.
QList<int> columnWidths(const QString& key);
void saveColumnWidths(const QString& key, const QList<int>& widths);

} // namespace windowstate

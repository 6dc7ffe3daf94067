#pragma once

#include <QString>

class HistoryDialog;
class QModelIndex;
class Widget;

// The way from the data page to the history of a product: a "History" entry in the context menu
// of a search, bestseller or product row, and a double click on such a row.
namespace history {

// Once, after the data page's models exist.
void install(Widget& window);
// The ASIN whose history a row of the data page opens; empty for the other tables, and for a
// row without an ASIN.
QString asinAt(Widget& window, const QModelIndex& index);
// Reads the ASIN's points and shows its history (the one already open for it comes to the front).
// Nothing when the rows cannot be read; the user was told.
HistoryDialog* open(Widget& window, const QString& asin);

} // namespace history

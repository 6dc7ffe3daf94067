#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class QAbstractItemView;

// Shows the whole text of a table cell as its tool tip when the cell is too narrow and the view
// elides it. Cells whose model gives a tool tip of its own keep that one.
class CellToolTips : public QObject
{
    Q_OBJECT

public:
    // Watches the view's viewport; the filter is a child of the view and ends with it.
    static CellToolTips* install(QAbstractItemView* view);

    // The text the tool tip shows at a viewport position: empty where the text fits or nothing is.
    static QString textAt(const QAbstractItemView* view, const QPoint& viewportPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CellToolTips(QAbstractItemView* view);
    QAbstractItemView* m_view;
};

#pragma once

#include <QList>
#include <QObject>

class QBoxLayout;
class QHBoxLayout;
class QWidget;

// A page's tool bar that takes two rows when one does not hold its controls at their full size:
// the controls before the bar's spacer (filters, actions) stay on the first row, the ones after it
// (find, page size, paging) move to a second row, aligned right as they were. Every control
// keeps its size, so no text is cut; a text button is made wide enough for its text.
class ToolBarRows : public QObject
{
    Q_OBJECT

public:
    // `bar` has a horizontal layout with one spacer between the two groups.
    static ToolBarRows* install(QWidget* bar);

    // The widths the bar needs in one row and in two (margins included).
    int oneRowWidth() const;
    int twoRowWidth() const;
    bool twoRows() const { return m_twoRows; }
    // The sizes are measured again (the texts changed language).
    void refit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ToolBarRows(QWidget* bar, QList<QWidget*> first, QList<QWidget*> second);
    static int groupWidth(const QList<QWidget*>& group, int spacing);
    void widenTextButtons();
    void arrange(bool twoRows);

    QWidget* m_bar;
    QList<QWidget*> m_first;
    QList<QWidget*> m_second;
    QHBoxLayout* m_firstRow = nullptr;
    QHBoxLayout* m_secondRow = nullptr;
    int m_rowHeight = 35;
    int m_spacing = 5;
    int m_sideMargins = 10;
    int m_oneRowHeight = 43;
    bool m_twoRows = false;
};

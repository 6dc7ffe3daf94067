#pragma once

#include <QObject>

class QLabel;

// A status-bar label whose text may be longer than the room it gets: it is drawn elided at the
// end, the whole text is its tool tip, and its width no longer pushes the window wider. The
// label's text() stays whole, so whoever reads it reads what was said.
class ElidedLabel : public QObject
{
    Q_OBJECT

public:
    static ElidedLabel* install(QLabel* label);
    // The text as drawn in the label's present width.
    static QString shownText(const QLabel* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ElidedLabel(QLabel* label);
    void followText();

    QLabel* m_label;
    QString m_toolTipSet; // the tool tip this helper gave, so that one set by others stays
};

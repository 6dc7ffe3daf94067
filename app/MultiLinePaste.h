#pragma once

#include <QClipboard>
#include <QObject>
#include <QString>

class QLineEdit;

// A line edit keeps one line: text pasted or dropped into it with several lines would lose its
// line breaks. This watcher takes such text before the field does and hands it on whole; text of
// one line, and everything typed, reach the field as before. It covers the paste keys, the
// context menu's Paste, the middle button (X11's selection) and a drop.
class MultiLinePaste : public QObject
{
    Q_OBJECT

public:
    explicit MultiLinePaste(QLineEdit* field);

    // More than one line that is not blank.
    static bool isMultiLine(const QString& text);

signals:
    void pasted(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the clipboard's text had several lines and went to pasted().
    bool takeClipboard(QClipboard::Mode mode);
    void showContextMenu(const QPoint& globalPos);

    QLineEdit* m_field;
};

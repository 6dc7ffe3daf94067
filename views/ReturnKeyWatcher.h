#pragma once

#include <QObject>

#include <functional>

class QLineEdit;

// A line edit with a validator does not emit returnPressed while its text is not acceptable (an
// empty page-number box, for one). This watcher reports Return in that case too, so the box can
// answer with its message.
class ReturnKeyWatcher : public QObject
{
    Q_OBJECT

public:
    ReturnKeyWatcher(QLineEdit* edit, std::function<void()> onUnacceptableReturn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    std::function<void()> m_onReturn;
};

#pragma once

#include <QDialog>
#include <QTime>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QTimeEdit;

// Asks how the selected tasks repeat: never, daily or weekly on a day, at a time of day.
class RepeatDialog : public QDialog
{
    Q_OBJECT

public:
    struct Choice
    {
        qint32 repeat = 0; // Repeat::Never, ::Daily, ::Weekly
        qint32 day = 1;    // 1 Monday .. 7 Sunday, for Weekly
        QTime at = QTime(9, 0);
    };

    explicit RepeatDialog(const Choice& initial, QWidget* parent = nullptr);
    Choice choice() const;

    // Shows the dialog; the choice, or nothing when it was cancelled. Tests install a handler
    // that answers instead (an empty handler restores the dialog).
    using Handler = std::function<std::optional<Choice>(QWidget* parent, const Choice& initial)>;
    static std::optional<Choice> ask(QWidget* parent, const Choice& initial);
    static void setHandler(Handler handler);

private:
    void updateDay();

    QComboBox* m_repeat = nullptr;
    QComboBox* m_day = nullptr;
    QLabel* m_dayLabel = nullptr;
    QTimeEdit* m_at = nullptr;
};

#pragma once

#include "engine/Notifier.h"

class QMessageBox;
class QWidget;

// The program's message boxes: modal QMessageBox windows titled "<kind> - VORLENT".
class MessageBoxNotifier : public Notifier
{
public:
    explicit MessageBoxNotifier(QWidget* parent) : m_parent(parent) {}
    void message(Icon icon, const QString& titleWord, const QString& text) override;
    bool question(const QString& titleWord, const QString& text) override;

    // Shows the box modally and returns its answer. On a platform without a screen
    // ("offscreen", "minimal") nobody could ever press a button, so the box is answered at once
    // with its escape button (OK, or No for a question); its text also goes to standard error.
    static int run(QMessageBox& box);

private:
    QWidget* m_parent;
};

#pragma once

#include "engine/Notifier.h"

#include <functional>

#include <QMessageBox>

class QWidget;

// The program's message boxes: modal QMessageBox windows titled "<kind> - VORLENT".
class MessageBoxNotifier : public Notifier
{
public:
    explicit MessageBoxNotifier(QWidget* parent) : m_parent(parent) {}
    // Asked before an information box: while it answers true (a crawl runs) the box is shown
    // without waiting for its OK, so the queue that raised it goes on. Warnings, errors and
    // questions stay modal.
    void setBusy(std::function<bool()> busy) { m_busy = std::move(busy); }
    void message(Icon icon, const QString& titleWord, const QString& text) override;
    bool question(const QString& titleWord, const QString& text) override;

    // Shows the box modally and returns its answer. On a platform without a screen
    // ("offscreen", "minimal") nobody could ever press a button, so the box is answered at once
    // with its escape button (OK, or No for a question); its text also goes to standard error.
    static int run(QMessageBox& box);

private:
    void showWithoutWaiting(QMessageBox::Icon icon, const QString& title, const QString& text);

    QWidget* m_parent;
    std::function<bool()> m_busy;
};

#pragma once

#include "engine/Notifier.h"

#include <functional>

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QPointer>

class QWidget;

// The program's message boxes: QMessageBox windows titled "<kind> - VORLENT".
class MessageBoxNotifier : public Notifier
{
public:
    explicit MessageBoxNotifier(QWidget* parent) : m_parent(parent) {}
    // Asked before a message box: while it answers true (a crawl runs) the box is shown without
    // waiting for its OK, so the queue that raised it goes on. Questions always wait for their
    // answer.
    void setBusy(std::function<bool()> busy) { m_busy = std::move(busy); }
    void message(Icon icon, const QString& titleWord, const QString& text) override;
    bool question(const QString& titleWord, const QString& text) override;

    // Shows the box modally and returns its answer. On a platform without a screen
    // ("offscreen", "minimal") nobody could ever press a button, so the box is answered at once
    // with its escape button (OK, or No for a question); its text also goes to standard error.
    static int run(QMessageBox& box);

    // The box that collects what a running crawl says, while it is open (else null).
    QMessageBox* notice() const { return m_notice.data(); }
    // At most this many different texts are kept in its details; the count covers them all.
    static constexpr int kNoticeDetailsKept = 100;

private:
    void showWithoutWaiting(QMessageBox::Icon icon, const QString& title, const QString& text);

    QWidget* m_parent;
    std::function<bool()> m_busy;
    // One box for a whole burst: a crawl of many pages may say the same thing on each of them,
    // and a box per message would cover the screen. The box shows the latest message as it would
    // have been shown alone; the details list every text of the burst with its repeats.
    QPointer<QMessageBox> m_notice;
    QList<QPair<QString, int>> m_burst; // text, times said; in the order first said
    int m_burstTotal = 0;
};

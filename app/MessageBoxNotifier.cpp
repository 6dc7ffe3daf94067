/*
 * Shows messages and questions as QMessageBox windows and echoes their text to standard error. A
 * message goes one of two ways: into a modal box that blocks until it is answered or, while the
 * busy callback answers true, into one open box that gathers messages without holding up the
 * caller. Questions take the blocking way whatever the callback says.
 */
#include "app/MessageBoxNotifier.h"

#include "app/Identity.h"
#include "app/Platform.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int MessageBoxNotifier::run(QMessageBox& box)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(box.windowTitle()), qPrintable(box.text()));
    if (platform::headless()) {
        QMessageBox* target = &box;
        // Must be queued before exec(), which blocks: the timer fires once the box's own event
        // loop runs. With the box as context object, the call is dropped if the box is gone first.
        QTimer::singleShot(0, target, [target] {
            if (QAbstractButton* button = target->button(QMessageBox::No))
                button->click();
            else
                target->done(QMessageBox::Ok);
        });
    }
    return box.exec();
}

void MessageBoxNotifier::message(Icon icon, const QString& titleWord, const QString& text)
{
    const QMessageBox::Icon boxIcon = icon == Icon::Information ? QMessageBox::Information
                                      : icon == Icon::Critical  ? QMessageBox::Critical
                                                                : QMessageBox::Warning;
    if (m_busy && m_busy()) {
        showWithoutWaiting(boxIcon, identity::windowTitle(titleWord), text);
        return;
    }
    QMessageBox box(boxIcon, identity::windowTitle(titleWord), text, QMessageBox::Ok, m_parent);
    box.setDefaultButton(QMessageBox::NoButton);
    run(box);
}

bool MessageBoxNotifier::question(const QString& titleWord, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, identity::windowTitle(titleWord), text, QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    box.setDefaultButton(QMessageBox::NoButton);
    // Whatever answer is not Yes counts as no.
    return run(box) == QMessageBox::Yes;
}

// The same box, left open while the caller goes on; it deletes itself when its OK closes it. A
// message that comes while it is still open takes its place in the same box, and the earlier ones
// stay in its details.
void MessageBoxNotifier::showWithoutWaiting(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    // The QPointer turns null once the closed box has deleted itself, so the next message starts a
    // new burst with fresh counts.
    if (!m_notice) {
        m_burst.clear();
        m_burstTotal = 0;
        m_notice = new QMessageBox(icon, title, text, QMessageBox::Ok, m_parent);
        m_notice->setDefaultButton(QMessageBox::NoButton);
        m_notice->setAttribute(Qt::WA_DeleteOnClose);
        m_notice->setWindowModality(Qt::NonModal);
    }
    ++m_burstTotal;
    auto said =
        std::find_if(m_burst.begin(), m_burst.end(), [&text](const auto& entry) { return entry.first == text; });
    // A repeat raises the count of its entry and keeps its place. Past the limit the entry at the
    // front is dropped, while m_burstTotal still includes it.
    if (said != m_burst.end()) {
        ++said->second;
    } else {
        m_burst.append({text, 1});
        if (m_burst.size() > kNoticeDetailsKept)
            m_burst.removeFirst();
    }

    m_notice->setIcon(icon);
    m_notice->setWindowTitle(title);
    m_notice->setText(text);
    // A single message looks like an ordinary box. After "A", "B", "A" the total is 3 and the
    // details read "A (×2)" and "B".
    if (m_burstTotal > 1) {
        QStringList lines;
        for (const auto& [line, times] : qAsConst(m_burst))
            lines << (times > 1 ? QStringLiteral("%1 (\u00d7%2)").arg(line).arg(times) : line);
        m_notice->setInformativeText(
            QCoreApplication::translate("MessageBoxNotifier", "Messages while the crawl ran: %1").arg(m_burstTotal));
        m_notice->setDetailedText(lines.join(QLatin1Char('\n')));
    }
    // Shown once; later messages change it in place without bringing it forward over the user's
    // work again.
    if (!m_notice->isVisible())
        m_notice->show();
}

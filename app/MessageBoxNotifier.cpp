#include "app/MessageBoxNotifier.h"

#include "app/Identity.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int MessageBoxNotifier::run(QMessageBox& box)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(box.windowTitle()), qPrintable(box.text()));
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        QMessageBox* target = &box;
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
    if (icon == Icon::Information && m_busy && m_busy()) {
        showWithoutWaiting(boxIcon, identity::windowTitle(titleWord), text);
        return;
    }
    QMessageBox box(boxIcon, identity::windowTitle(titleWord), text, QMessageBox::Ok, m_parent);
    box.setDefaultButton(QMessageBox::NoButton);
    run(box);
}

bool MessageBoxNotifier::question(const QString& titleWord, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, identity::windowTitle(titleWord), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::NoButton);
    return run(box) == QMessageBox::Yes;
}

// The same box, left open while the caller goes on; it deletes itself when its OK closes it.
void MessageBoxNotifier::showWithoutWaiting(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, m_parent);
    box->setDefaultButton(QMessageBox::NoButton);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

#include "app/MessageBoxNotifier.h"

#include "app/Identity.h"

#include <QMessageBox>

namespace {
QString boxTitle(const QString& titleWord)
{
    return QStringLiteral("%1 - %2").arg(titleWord, QString::fromLatin1(identity::kDisplayName));
}
} // namespace

void MessageBoxNotifier::message(Icon icon, const QString& titleWord, const QString& text)
{
    const QMessageBox::Icon boxIcon = icon == Icon::Information ? QMessageBox::Information
                                      : icon == Icon::Critical  ? QMessageBox::Critical
                                                                : QMessageBox::Warning;
    QMessageBox box(boxIcon, boxTitle(titleWord), text, QMessageBox::Ok, m_parent);
    box.setDefaultButton(QMessageBox::NoButton);
    box.exec();
}

bool MessageBoxNotifier::question(const QString& titleWord, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, boxTitle(titleWord), text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::NoButton);
    return box.exec() == QMessageBox::Yes;
}

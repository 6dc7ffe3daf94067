#pragma once

#include "logging/Notifier.h"

class QWidget;

// The program's message boxes: modal QMessageBox windows titled "<kind> - VORLENT".
class MessageBoxNotifier : public Notifier
{
public:
    explicit MessageBoxNotifier(QWidget* parent) : m_parent(parent) {}
    void message(Icon icon, const QString& titleWord, const QString& text) override;
    bool question(const QString& titleWord, const QString& text) override;

private:
    QWidget* m_parent;
};

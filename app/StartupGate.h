#pragma once

#include "engine/Notifier.h"

// Passes every box on to the window's notifier, except warnings and errors while it holds them:
// once start-up has said why the database cannot be used, the failures that follow from it (every
// listing, the resumption, each reconnection) are not shown again one box at a time.
class StartupGate : public Notifier
{
public:
    explicit StartupGate(Notifier& target) : m_target(target) {}

    void hold(bool on) { m_holding = on; }
    bool holding() const { return m_holding; }

    void message(Icon icon, const QString& titleWord, const QString& text) override
    {
        if (m_holding && icon != Icon::Information)
            return;
        m_target.message(icon, titleWord, text);
    }
    bool question(const QString& titleWord, const QString& text) override { return m_target.question(titleWord, text); }

private:
    Notifier& m_target;
    bool m_holding = false;
};

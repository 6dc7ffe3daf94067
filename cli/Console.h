#pragma once

#include "engine/Notifier.h"

#include <QString>

// Standard output carries what a script reads (task lines, tables); standard error carries the
// progress and every message, each line prefixed with the program's name.
namespace console {
void out(const QString& line); // one line to standard output
void err(const QString& line); // "vorlent-cli: <line>" to standard error
} // namespace console

// The engine's message boxes as lines on standard error: "<kind>: <text>". Nobody is there to
// answer a question, so every question is answered No, which leaves the data as it is.
class ConsoleNotifier : public Notifier
{
public:
    void message(Icon icon, const QString& titleWord, const QString& text) override;
    bool question(const QString& titleWord, const QString& text) override;
};

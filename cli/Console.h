#pragma once

#include "engine/Notifier.h"

#include <QString>

// Standard output carries what a script reads (task lines, tables); standard error carries the
// progress and every message, each line prefixed with the program's name.
namespace console {
void out(const QString& line); // one line to standard output
void err(const QString& line); // "vorlent-cli: <line>" to standard error

// Whether standard error is a terminal: the progress is then one line rewritten in place.
bool errIsTerminal();
// On a terminal, the one progress line now says `line` (a message written meanwhile goes above
// it); elsewhere nothing is written, the callers write plain lines instead.
void progress(const QString& line);
// The progress line is done with: it is wiped, and messages go on from the start of the line.
void endProgress();
} // namespace console

// The engine's message boxes as lines on standard error: "<kind>: <text>". Nobody is there to
// answer a question, so every question is answered No, which leaves the data as it is.
class ConsoleNotifier : public Notifier
{
public:
    void message(Icon icon, const QString& titleWord, const QString& text) override;
    bool question(const QString& titleWord, const QString& text) override;
};

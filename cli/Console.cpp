/*
 * Sends whole lines as UTF-8 to the two standard streams and flushes after each, so that a reader
 * on a pipe sees a line at once; the notifier's messages go to the error stream.
 */
#include "cli/Console.h"

#include <cstdio>

namespace console {

void out(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void err(const QString& line)
{
    std::fputs("vorlent-cli: ", stderr);
    std::fputs(line.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace console

void ConsoleNotifier::message(Icon, const QString& titleWord, const QString& text)
{
    console::err(QStringLiteral("%1: %2").arg(titleWord, text));
}

bool ConsoleNotifier::question(const QString& titleWord, const QString& text)
{
    console::err(QStringLiteral("%1: %2 (answered No)").arg(titleWord, text));
    return false;
}

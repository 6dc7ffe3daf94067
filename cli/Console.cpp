#include "cli/Console.h"

#include <cstdio>

#include <unistd.h>

namespace console {

namespace {
QString& shownProgress()
{
    static QString line;
    return line;
}

void writeErr(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stderr);
}

// Back to the start of the line, and the rest of it cleared.
constexpr const char* kWipe = "\r\033[K";
} // namespace

void out(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void err(const QString& line)
{
    const QString& progressLine = shownProgress();
    if (!progressLine.isEmpty())
        std::fputs(kWipe, stderr);
    std::fputs("vorlent-cli: ", stderr);
    writeErr(line);
    std::fputc('\n', stderr);
    if (!progressLine.isEmpty())
        writeErr(QStringLiteral("vorlent-cli: ") + progressLine);
    std::fflush(stderr);
}

bool errIsTerminal()
{
    static const bool terminal = ::isatty(::fileno(stderr)) == 1;
    return terminal;
}

void progress(const QString& line)
{
    if (!errIsTerminal() || line == shownProgress())
        return;
    shownProgress() = line;
    std::fputs(kWipe, stderr);
    writeErr(QStringLiteral("vorlent-cli: ") + line);
    std::fflush(stderr);
}

void endProgress()
{
    if (shownProgress().isEmpty())
        return;
    shownProgress().clear();
    std::fputs(kWipe, stderr);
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

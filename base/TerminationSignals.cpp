/*
 * Moves a termination signal from the handler, where little is allowed, into the event loop. The
 * handler writes the signal's number as one byte to a pipe, and a socket notifier on the other end
 * reads it and runs the callback.
 */
#include "base/TerminationSignals.h"

#include <QObject>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int signal)
{
    const char byte = char(signal);
    const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    (void)written;
}
} // namespace

void installTerminationHandler(QObject* context, std::function<void(int signal)> onSignal)
{
    // The pipe doubles as the installed mark: a later call returns here and its callback isn't
    // used.
    if (g_signalPipe[0] >= 0 || ::pipe(g_signalPipe) != 0)
        return;
    for (int fd : g_signalPipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, onSignal] {
        char byte = 0;
        const ssize_t got = ::read(g_signalPipe[0], &byte, 1);
        // Later signals still write to the pipe, but nothing reads them, so the callback runs
        // once.
        notifier->setEnabled(false);
        if (onSignal)
            onSignal(got == 1 ? int(byte) : SIGTERM);
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}
#else
void installTerminationHandler(QObject*, std::function<void(int)>) {}
#endif

#include "app/Identity.h"
#include "app/MessageBoxNotifier.h"
#include "app/Widget.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QSharedMemory>
#include <QSocketNotifier>
#include <QSystemSemaphore>
#include <QTextCodec>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// True when another copy holds the segment. A segment left behind by a copy that crashed or
// was killed (System V memory outlives its owner on Linux) has nobody attached: attaching and
// detaching again removes it, so only a segment with a live owner can be attached twice.
bool anotherCopyRunning(QSharedMemory& memory)
{
    QSystemSemaphore semaphore(QString::fromLatin1(identity::kSemaphoreKey), 1, QSystemSemaphore::Open);
    semaphore.acquire();
    bool running = false;
    if (memory.attach(QSharedMemory::ReadWrite)) {
        memory.detach();
        running = memory.attach(QSharedMemory::ReadWrite);
    }
    if (!running)
        memory.create(1, QSharedMemory::ReadWrite); // a failed creation only loses the guard
    semaphore.release();
    return running;
}

#ifdef Q_OS_UNIX
// SIGTERM and SIGINT end the program as the quit action does: the event loop returns, the window
// closes the database and the shared-memory guard is released. A signal handler may only write
// to a pipe; the event loop reads the other end and quits there.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    (void)written;
}

void quitOnTerminationSignals(QApplication& app)
{
    if (::pipe(g_signalPipe) != 0)
        return;
    for (int fd : g_signalPipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        char byte = 0;
        const ssize_t got = ::read(g_signalPipe[0], &byte, 1);
        (void)got;
        notifier->setEnabled(false);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}
#else
void quitOnTerminationSignals(QApplication&) {}
#endif

int showAlreadyRunning()
{
    // Untranslated: no translation is loaded before the window exists.
    QMessageBox box(QMessageBox::Warning, identity::windowTitle(QStringLiteral("Warning")),
                    QStringLiteral("vorlent is running already!"), QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::NoButton);
    box.setWindowIcon(QIcon(QString::fromLatin1(identity::kApplicationIcon)));
    MessageBoxNotifier::run(box);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(identity::kApplicationName));
    QApplication::setApplicationDisplayName(QString::fromLatin1(identity::kDisplayName));
    QApplication::setApplicationVersion(identity::versionText());

    QSharedMemory memory(QString::fromLatin1(identity::kMemoryKey));
    if (anotherCopyRunning(memory))
        return showAlreadyRunning();

    quitOnTerminationSignals(app);
    QApplication::setFont(QFont(QString::fromLatin1(identity::kFontFamily), 9));
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    int result = 0;
    {
        Widget window;
        window.setWindowIcon(QIcon(QString::fromLatin1(identity::kApplicationIcon)));
        window.show();
        result = app.exec();
    }
    memory.detach();
    return result;
}

#include "app/Identity.h"
#include "app/Language.h"
#include "app/MessageBoxNotifier.h"
#include "app/ScreenFit.h"
#include "app/SingleInstance.h"
#include "app/Widget.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QTextCodec>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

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
    QMessageBox box(QMessageBox::Warning, identity::windowTitle(QCoreApplication::translate("Notifier", "Warning")),
                    QCoreApplication::translate("main", "vorlent is running already!"), QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::NoButton);
    box.setWindowIcon(QIcon(QString::fromLatin1(identity::kApplicationIcon)));
    MessageBoxNotifier::run(box);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // Sizes follow the screen's scale (QT_SCALE_FACTOR, the desktop's factor); this has to be set
    // before the application object exists.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(identity::kApplicationName));
    QApplication::setApplicationDisplayName(QString::fromLatin1(identity::kDisplayName));
    QApplication::setApplicationVersion(identity::versionText());

    // The stored language, so that even the refusal below is in the user's language.
    const QString languageName = language::storedLanguage();
    if (!languageName.isEmpty())
        language::install(languageName);

    SingleInstance instance;
    if (!instance.claim()) {
        // The running copy brings its window forward; this one still says why it ends.
        if (instance.askRunningCopyToRaise())
            qInfo("vorlent: the running copy raised its window");
        return showAlreadyRunning();
    }

    quitOnTerminationSignals(app);
    QApplication::setFont(QFont(QString::fromLatin1(identity::kFontFamily), 9));
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    int result = 0;
    {
        Widget window;
        window.setWindowIcon(QIcon(QString::fromLatin1(identity::kApplicationIcon)));
        instance.onRaise([&window] {
            window.restoreWindowAction();
            return window.isVisible() && !window.isMinimized();
        });
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            screenfit::fit(window, screen->availableGeometry().size());
        window.show();
        result = app.exec();
        instance.onRaise(nullptr);
    }
    // The new copy must find neither the segment nor the socket of this one.
    instance.release();
    if (language::restartRequested())
        language::startAgain();
    return result;
}

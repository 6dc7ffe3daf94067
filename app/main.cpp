#include "app/Identity.h"
#include "app/Language.h"
#include "app/MessageBoxNotifier.h"
#include "app/ScreenFit.h"
#include "app/Widget.h"
#include "app/WindowState.h"
#include "base/SingleInstance.h"
#include "base/TerminationSignals.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QTextCodec>

namespace {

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
    // The web engine draws its views in contexts shared with the window's.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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

    // SIGTERM and SIGINT end the program as the quit action does: the event loop returns, the
    // window closes the database and the shared-memory guard is released. A signal taken while the
    // window is still being built (a start-up box runs its own loop) is remembered: the main loop
    // would otherwise start afterwards and forget it.
    static bool terminated = false;
    installTerminationHandler(&app, [](int) {
        terminated = true;
        QCoreApplication::quit();
    });
    QApplication::setFont(QFont(QString::fromLatin1(identity::kFontFamily), 9));
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    int result = 0;
    {
        // The window is a face over the session, which outlives it.
        Session session;
        // The window's first frame comes before the key, the schema and the resumption.
        WidgetOptions options;
        options.openAfterFirstFrame = true;
        Widget window(session, options);
        window.setWindowIcon(QIcon(QString::fromLatin1(identity::kApplicationIcon)));
        instance.onRaise([&window] {
            window.restoreWindowAction();
            return window.isVisible() && !window.isMinimized();
        });
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            screenfit::fit(window, screen->availableGeometry().size());
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        windowstate::restoreGeometry(window, screens);
        window.show();
        if (!terminated)
            result = app.exec();
        windowstate::saveGeometry(window);
        instance.onRaise(nullptr);
    }
    // The new copy must find neither the segment nor the socket of this one.
    instance.release();
    if (language::restartRequested())
        language::startAgain();
    return result;
}

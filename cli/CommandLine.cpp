#include "cli/CommandLine.h"

#include "base/Identity.h"
#include "base/SingleInstance.h"
#include "base/TerminationSignals.h"
#include "cli/CliArguments.h"
#include "cli/CliCommands.h"
#include "cli/Console.h"
#include "session/Session.h"
#include "watch/WatchMonitor.h"

#include <QApplication>
#include <QDir>
#include <QSqlError>
#include <QTextCodec>

#include <cstdio>
#include <memory>

namespace {

// The page loader is a web view: without a display it is drawn offscreen, which has to be
// chosen before the application object exists. A platform the user chose is kept.
void chooseHeadlessPlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The session as the window opens it, its reports said on standard error. False, with the reason,
// when the database cannot be used.
bool openSession(Session& session, Notifier& notifier)
{
    Session::Face face;
    face.settingsWarning = [](const QString& text) { console::err(text); };
    face.folderFailed = [](Session::Folder, const QString& path) {
        console::err(QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(path)));
    };
    face.databaseWarning = [](const QString& text) { console::err(text); };
    session.open(notifier, face);
    if (session.options().withLog && !session.logOpened())
        console::err(QStringLiteral("cannot write the log in %1").arg(session.settings().logsPath()));

    for (const QString& text : session.takeHeldDatabaseWarnings())
        console::err(text);
    if (session.database().isOpen())
        return true;
    const QString folder = session.dataFolder();
    const QString path = QDir::toNativeSeparators(session.databasePath());
    if (!Database::folderWritable(folder))
        console::err(QStringLiteral("the data folder %1 cannot be written: it is read-only or full")
                         .arg(QDir::toNativeSeparators(folder)));
    else if (session.databaseProblem() == Session::DatabaseProblem::OtherKey)
        console::err(QStringLiteral("the database file %1 cannot be opened with this machine's key").arg(path));
    else
        console::err(
            QStringLiteral("the database file %1 cannot be used: %2").arg(path, session.database().lastError().text()));
    return false;
}

} // namespace

int commandLineMain(int argc, char* argv[], const SessionOptions& options)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const cliargs::Parsed parsed = cliargs::parse(arguments);
    if (!parsed.error.isEmpty()) {
        console::err(parsed.error);
        std::fputs("\n", stderr);
        std::fputs(cliargs::usage().toUtf8().constData(), stderr);
        return 2;
    }
    const CliCommand& command = parsed.command;
    if (command.kind == CliCommand::Kind::Help) {
        std::fputs(cliargs::usage().toUtf8().constData(), stdout);
        return 0;
    }

    // Only the crawl and the resume need the widgets (the page loader); the other commands stay
    // without them.
    const bool crawls = command.kind == CliCommand::Kind::Crawl || command.kind == CliCommand::Kind::Resume ||
                        (command.kind == CliCommand::Kind::Watch && command.watchAction == QLatin1String("run"));
    std::unique_ptr<QCoreApplication> app;
    if (crawls) {
        chooseHeadlessPlatform();
        // The web engine of the page loader shares its drawing contexts with the application's.
        QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        app = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QString::fromLatin1(identity::kApplicationName));
    QCoreApplication::setApplicationVersion(identity::versionText());
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    // One copy at a time on the user's database, whether the window or this program; the window
    // started meanwhile refuses with its own message.
    SingleInstance instance;
    if (!instance.claim()) {
        console::err(QStringLiteral("VORLENT is running; close it or use the window"));
        return 3;
    }

    int stopSignal = 0;
    installTerminationHandler(app.get(), [&stopSignal](int signal) {
        stopSignal = signal;
        QCoreApplication::quit();
    });

    int result = 1;
    {
        // Only the crawls need the engine; the lists write no log.
        SessionOptions sessionOptions = options;
        sessionOptions.withEngine = crawls;
        sessionOptions.withLog = command.kind != CliCommand::Kind::List && command.kind != CliCommand::Kind::Alerts;
        ConsoleNotifier notifier;
        Session session(sessionOptions);
        if (openSession(session, notifier)) {
            // An alert a crawl raises is said at once, besides its row and its webhook.
            if (WatchMonitor* monitor = session.watchMonitor())
                QObject::connect(monitor, &WatchMonitor::alertRaised, [](const AlertRow&, const QString& text) {
                    console::err(QStringLiteral("alert: %1").arg(text));
                });
            switch (command.kind) {
            case CliCommand::Kind::Crawl:
                result = clicommands::crawl(session, command, stopSignal);
                break;
            case CliCommand::Kind::Resume:
                result = clicommands::resume(session, stopSignal);
                break;
            case CliCommand::Kind::Export:
                result = clicommands::exportRows(session, command, stopSignal);
                break;
            case CliCommand::Kind::List:
                result = clicommands::list(session, command);
                break;
            case CliCommand::Kind::Watch:
                result = clicommands::watch(session, command, stopSignal);
                break;
            case CliCommand::Kind::Alerts:
                result = clicommands::alerts(session, command);
                break;
            case CliCommand::Kind::Help:
                break;
            }
        }
    }
    instance.release();
    return result;
}

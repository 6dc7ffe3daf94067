// The engine alone in its own process, crawling a storefront until its queue is empty, for the
// kill test. It ends itself with SIGKILL at the n-th time it reaches a chosen point, so the test
// can kill it exactly there; started again on the same folder, it resumes what was left.
//
//   KillCrawlDriver <data folder> <origin> <point> <n>
//   point: "none", "download" (a page is downloaded, not yet parsed), "parse" (parsed, nothing of
//   it applied), "save" (the n-th item of this run is being saved, the page's rows half written),
//   "retry" (an attempt failed, the next one waits), "wall" (a wall was met, the queue cools down)
//   or "created" (the task is stored, nothing is downloaded yet)
//
// Exit code 0 when the queue ran empty, 2 on a bad start. Messages the engine would show go to
// standard error.

#include "engine/Engine.h"
#include "engine/Notifier.h"
#include "logging/Logger.h"
#include "records/Records.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

class StderrNotifier : public Notifier
{
public:
    void message(Icon, const QString& titleWord, const QString& text) override
    {
        std::fprintf(stderr, "box: %s: %s\n", qPrintable(titleWord), qPrintable(text));
    }
    bool question(const QString&, const QString&) override { return false; }
};

// Counts the times a point is reached and ends the process at the n-th.
struct KillPoint
{
    QString point;
    int at = 0;
    int reached = 0;
    void reach(const char* name)
    {
        if (point != QLatin1String(name) || ++reached != at)
            return;
        std::fflush(stdout);
        std::raise(SIGKILL);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    const QString folder = args.at(1);
    KillPoint kill{args.at(3), args.at(4).toInt()};

    Database::registerDriver();
    Database database([](const QString& text) { std::fprintf(stderr, "database: %s\n", qPrintable(text)); });
    database.setKey(QStringLiteral("kill-test-key"));
    const QString path = Database::filePathIn(folder);
    const bool firstRun = !QFile::exists(path);
    if (!database.connectDatabase(QStringLiteral("kill"), path) ||
        !database.initDatabase(QStringLiteral("kill"), path, QStringLiteral("as")))
        return 2;

    Settings settings = Settings::defaults();
    settings.setMaxCrawlDepth(1000);
    settings.setMaxRetryCounts(2);
    settings.setImagesPath(folder + QStringLiteral("/images"));
    Sites sites;
    sites.setOrigin(QStringLiteral("US"), args.at(2));
    Logger logger;
    StderrNotifier notifier;

    Engine engine(database, settings, logger, notifier, sites);
    QDir().mkpath(folder + QStringLiteral("/cache"));
    engine.setCacheFolder(folder + QStringLiteral("/cache"));
    engine.setAllowedHosts({QStringLiteral("127.0.0.1")});
    engine.setIntervalUnitMs(0);
    engine.setSkipDelayMs(0);
    engine.setNoDataTimeoutMs(10000);

    QObject::connect(
        &engine, &Engine::sigDownloadFinished, &app, [&kill] { kill.reach("download"); }, Qt::DirectConnection);
    engine.dispatcher().setParsedObserver([&kill](quint64) { kill.reach("parse"); });
    engine.dispatcher().saver().setCountObserver([&kill](quint64) { kill.reach("save"); });
    // The log says when an attempt failed and when a wall was met; the kill follows the line.
    QObject::connect(&logger, &Logger::lineWritten, &app, [&kill](const QString& line) {
        if (line.contains(QLatin1String("Request failed, RequestID:")))
            QTimer::singleShot(0, [&kill] { kill.reach("retry"); });
        else if (line.contains(QLatin1String("the storefront asked for a captcha")))
            QTimer::singleShot(0, [&kill] { kill.reach("wall"); });
    });

    if (firstRun) {
        if (engine.createTask(sites.codes().indexOf(QStringLiteral("US")), Entry::Search, QStringLiteral("kill")) == 0)
            return 2;
        kill.reach("created"); // the task and its first request stored, nothing downloaded
    } else {
        engine.loadUnfinishedWork();
    }

    QTimer idle;
    QObject::connect(&idle, &QTimer::timeout, &app, [&engine] {
        if (!engine.queueRunning() && engine.requestQueue().isEmpty() && !engine.currentRequest())
            QCoreApplication::quit();
    });
    QTimer::singleShot(0, &app, [&engine, &idle] {
        engine.on_startRequest();
        idle.start(10);
    });
    const int result = app.exec();
    database.close();
    return result;
}

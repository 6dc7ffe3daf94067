#pragma once

#include "browser/WebPageLoader.h"
#include "engine/Engine.h"
#include "engine/Ids.h"
#include "logging/Logger.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "tests/support/LoopbackStorefront.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/TempDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

// What a test of the real engine stands on: a temporary folder for the cache and the images, a
// temporary database, default settings, a logger, a notifier that keeps its boxes and the loopback
// storefront. A test derives its own fixture from it for what only it keeps. The engine is made
// after the test has set what it reads at construction (settings, sites), so it is left to
// makeEngine().
struct EngineFixture
{
    QTemporaryDir dir;
    TempDatabase db;
    Settings settings = Settings::defaults();
    Logger logger;
    RecordingNotifier notifier;
    Sites sites;
    LoopbackStorefront store;
    std::unique_ptr<Engine> engine;

    QString cacheFolder() const { return dir.path() + QStringLiteral("/cache"); }

    // Checks the folder and the database, starts the storefront, makes the cache folder and puts
    // the images below the folder; false, with a warning that says what failed, when any of it did.
    bool prepare()
    {
        auto fail = [](const char* what) {
            qWarning("%s", what);
            return false;
        };
        if (!dir.isValid())
            return fail("no temporary folder");
        if (!db.isValid())
            return fail("no temporary database");
        if (!store.start())
            return fail("the loopback storefront did not start");
        if (!QDir().mkpath(cacheFolder()))
            return fail("no cache folder");
        settings.setImagesPath(dir.path() + QStringLiteral("/images"));
        return true;
    }

    // A new engine on this fixture's parts, caching in the fixture's folder and reaching only
    // 127.0.0.1. The waits it shrinks differ from test to test, so they stay with the caller.
    Engine& makeEngine()
    {
        engine = std::make_unique<Engine>(db.database(), settings, logger, notifier, sites);
        engine->setPageLoaderFactory(WebPageLoader::factory());
        engine->setCacheFolder(cacheFolder());
        engine->setAllowedHosts({QStringLiteral("127.0.0.1")});
        return *engine;
    }

    // A stored US task of `entry` whose first request is queued; its id, or 0 when either could
    // not be stored.
    quint64 addTask(const QString& url, quint32 entry, const QString& input)
    {
        AS_TASK task;
        task.task_id = nextId();
        task.site = QStringLiteral("US");
        task.entry = entry;
        task.input_str = input;
        task.start_url = url;
        task.create_time = QDateTime::currentDateTime();
        if (!db.database().saveTask(task))
            return 0;
        engine->resetTaskCounters(task.task_id);
        return engine->createRequest(url, task.task_id, entry, input) ? task.task_id : 0;
    }
};

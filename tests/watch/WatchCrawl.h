#pragma once

#include "tests/support/EngineFixture.h"
#include "tests/support/EngineRun.h"
#include "watch/WatchMonitor.h"

#include <QFile>

#include <memory>

// A watch crawled on the loopback storefront: the real engine with small waits, and the monitor
// that follows its saved pages.
struct WatchCrawl : EngineFixture
{
    std::unique_ptr<WatchMonitor> monitor;

    bool start()
    {
        if (!prepare())
            return false;
        sites.setOrigin(QStringLiteral("US"), store.httpOrigin());
        makeEngine();
        engine->setIntervalUnitMs(1);
        engine->setSkipDelayMs(1);
        engine->setWallCoolDownSeconds(1);
        monitor = std::make_unique<WatchMonitor>(db.database(), engine.get(), logger, sites);
        return monitor->prepare();
    }

    // One crawl of the watch's task and every second read it asks for; false when the queue did
    // not come to rest.
    bool crawl(quint64 taskId)
    {
        engine->startTask(taskId);
        return runEngineUntilIdle(*engine, 30000);
    }

    static QByteArray file(const QString& name)
    {
        QFile f(QStringLiteral(VORLENT_TEST_DATA) + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

#pragma once

#include "engine/Engine.h"
#include "tests/support/SqlColumn.h"

#include <QElapsedTimer>
#include <QtTest>

// Starts the queue when it is idle and processes events until the chain has ended or the time is
// up; true when the queue is idle again.
inline bool runEngineUntilIdle(Engine& engine, int timeoutMs)
{
    if (!engine.queueRunning())
        engine.on_startRequest();
    QElapsedTimer t;
    t.start();
    while ((engine.queueRunning() || engine.currentRequest()) && t.elapsed() < timeoutMs)
        QTest::qWait(2);
    return !engine.queueRunning();
}

// The stored status of a task ("tasks", "task_id") or request ("requests", "request_id"); 99 when
// the row is missing.
inline int storedStatus(Database& db, const char* table, const char* idColumn, quint64 id)
{
    const QStringList status = sqlColumn(db,
                                         QStringLiteral("SELECT `status` FROM `%1_%2` WHERE `%3`=?;")
                                             .replace(QLatin1String("%2"), QLatin1String(table))
                                             .replace(QLatin1String("%3"), QLatin1String(idColumn)),
                                         {QVariant::fromValue<qulonglong>(id)});
    return status.isEmpty() ? 99 : status.first().toInt();
}

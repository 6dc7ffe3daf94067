#pragma once

#include "records/Records.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

class Database;
class Engine;

// One line on standard error for each request the crawl is done with: its place in the run,
// its task and id, the status it was left in, the storefront's answer, its size and URL, and why
// it failed. The engine says when a request starts and when statuses change; a request is done
// when the engine moves on from it, and its line is written from its stored row. On a terminal
// those lines (but for failures, which stay) give way to one line rewritten in place: the last
// request done, the page and rows of the task in hand, what the queue still needs and the
// countdown to the next download.
class CrawlProgress : public QObject
{
    Q_OBJECT

public:
    CrawlProgress(Engine& engine, Database& database, QObject* parent = nullptr);

    // Looks at the engine's current request; the request seen before it gets its line.
    void check();
    // The end of the run: the last request gets its line.
    void finish();

    int linesWritten() const { return m_lines; }

    // "[3] task 1766084651123, request 1766084651124: Parsed, HTTP 200, 12.5 KiB, <url>"
    static QString line(int number, const AS_REQUEST& request, const QString& statusName, const QString& reason);
    // The terminal's one line: "[3 done] Parsed, HTTP 200 · task 17…: page 2 of at most 11, 16 rows ·
    // 1 request left, about 20 s · next download in 14 s", cut to `width` characters.
    QString progressLine(int width) const;

private:
    void flush();
    void showProgress();
    void report(const AS_REQUEST& seen);

    Engine& m_engine;
    Database& m_database;
    QMap<int, QString> m_statusNames;
    std::optional<AS_REQUEST> m_seen;
    QList<AS_REQUEST> m_done;              // let go of, line not yet written
    QHash<quint64, QString> m_failReasons; // by task: why its last request failed
    int m_lines = 0;
    QString m_lastDone; // the status words of the last request done, for the terminal's line
    quint64 m_lastTask = 0;
    mutable QHash<quint64, uint> m_entries; // the entry kind of each task seen, read once
};

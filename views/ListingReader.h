#pragma once

#include "storage/ReadConnection.h"

#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A worker of the listing: one thread with its own read connection (kept open between jobs: keying
// a connection costs as much as a count of a small table) that runs reads in turn, urgent ones
// first. A job whose cancel flag is set stops within a few thousand steps of its
// statement (the connection's progress handler reads the flag) or is skipped when it has not
// started; it still runs its function, which sees the flag and reports nothing but the end.
class ListingReader
{
public:
    using Cancel = std::shared_ptr<std::atomic<bool>>;
    struct Job
    {
        ReadConnection::File file;
        Cancel cancel; // never null
        bool urgent = false;
        // db is open when `open` is true; the function reports its result itself.
        std::function<void(QSqlDatabase db, bool open, const std::atomic<bool>& cancel)> run;
    };

    ListingReader() = default;
    ~ListingReader();
    ListingReader(const ListingReader&) = delete;
    ListingReader& operator=(const ListingReader&) = delete;

    void post(Job job);
    // Waits until nothing is queued or running.
    void waitIdle();
    // Stops the running job and the thread; queued jobs are dropped.
    void shutdown();

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake; // a job, or the end
    std::condition_variable m_idle; // nothing queued and nothing running
    std::deque<Job> m_jobs;
    Cancel m_running;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

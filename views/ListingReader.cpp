/*
 * Runs database reads one at a time on a worker thread that the first post() starts. post() queues
 * a job; loop() takes the front one, reuses its connection while the file stays the same, and
 * calls the job's function without holding the lock. The queue, the stop flag and the running
 * job's state are shared under m_mutex, and shutdown() uses them to end the thread, after which
 * post() drops what it gets.
 */
#include "views/ListingReader.h"

namespace {
bool sameFile(const ReadConnection::File& a, const ReadConnection::File& b)
{
    return a.path == b.path && a.key == b.key && a.pageSize == b.pageSize;
}
} // namespace

ListingReader::~ListingReader()
{
    shutdown();
}

void ListingReader::post(Job job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop)
            return;
        if (job.urgent) {
            // After the other pages queued, before the counts.
            auto at = m_jobs.begin();
            while (at != m_jobs.end() && at->urgent)
                ++at;
            m_jobs.insert(at, std::move(job));
        } else {
            m_jobs.push_back(std::move(job));
        }
        if (!m_thread.joinable())
            m_thread = std::thread([this] { loop(); });
    }
    m_wake.notify_one();
}

void ListingReader::loop()
{
    const QString name = QStringLiteral("vorlent-listing-%1").arg(quintptr(this), 0, 16);
    std::unique_ptr<ReadConnection> reader;
    ReadConnection::File opened;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Set under the same lock as the pop, so waitIdle() can't see an empty queue while a
            // job is in hand.
            m_busy = true;
            m_running = job.cancel;
        }
        if (!job.cancel->load() && (!reader || !sameFile(opened, job.file))) {
            // The old connection goes first because the new one takes the same name; assigning
            // alone would build the new one before the old was destroyed.
            reader.reset();
            reader = std::make_unique<ReadConnection>(job.file, name);
            opened = job.file;
        }
        const bool open = reader && reader->isOpen();
        if (open)
            reader->watchCancel(job.cancel.get());
        job.run(open ? reader->database() : QSqlDatabase(), open && !job.cancel->load(), *job.cancel);
        // The connection was given a raw pointer, so it must let go before this job and its flag
        // can end.
        if (open)
            reader->watchCancel(nullptr);
        // A connection that failed is opened afresh for the next job.
        if (reader && !reader->isOpen())
            reader.reset();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_busy = false;
        m_running.reset();
        if (m_jobs.empty())
            m_idle.notify_all();
    }
    reader.reset(); // closed on the thread that used it
}

void ListingReader::waitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void ListingReader::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
        if (m_running)
            m_running->store(true);
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

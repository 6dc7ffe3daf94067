#pragma once

#include "storage/ReadConnection.h"

#include <QObject>

#include <atomic>
#include <thread>

// Makes the keyword index of an existing file on a thread and a connection of its own, so the
// window stays live while a large file is read in. The build goes in short batches (the
// program's own saves wait at most for one), and keyword listings scan the table until its index
// is complete. Stopping it (or destroying this object) interrupts the batch in progress, which is
// rolled back, and waits for the thread; the next build goes on from the last batch committed.
class IndexBuilder : public QObject
{
    Q_OBJECT

public:
    explicit IndexBuilder(QObject* parent = nullptr);
    ~IndexBuilder() override;

    // Starts a build of the file's missing indexes unless one runs already.
    void start(const ReadConnection::File& file, qint64 batchRows = 1000);
    void stop();
    bool isRunning() const { return m_thread.joinable() && !m_ended.load(); }

signals:
    // Sent from the build's thread (so queued to this object's thread).
    void progress(qint64 done, qint64 total);
    // `complete`: every index made; false when the build failed or was stopped.
    void finished(bool complete);

private:
    void run(ReadConnection::File file, qint64 batchRows);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
};

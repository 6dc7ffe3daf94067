/*
 * Runs one keyword index build at a time on its own thread and connection, steered by two atomic
 * flags: m_stop asks the build to end, m_ended tells that it has. start() clears both before the
 * thread exists.
 */
#include "views/IndexBuilder.h"

#include "views/SearchIndex.h"

IndexBuilder::IndexBuilder(QObject* parent) : QObject(parent) {}

IndexBuilder::~IndexBuilder()
{
    stop();
}

void IndexBuilder::start(const ReadConnection::File& file, qint64 batchRows)
{
    if (isRunning())
        return;
    // A thread that has ended stays joinable, and assigning over a joinable std::thread ends the
    // program.
    if (m_thread.joinable())
        m_thread.join();
    m_stop = false;
    m_ended = false;
    m_thread = std::thread([this, file, batchRows] { run(file, batchRows); });
}

void IndexBuilder::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void IndexBuilder::run(ReadConnection::File file, qint64 batchRows)
{
    bool complete = false;
    {
        const QString name = QStringLiteral("vorlent-index-build-%1").arg(quintptr(this), 0, 16);
        ReadConnection connection(file, name, ReadConnection::Access::Write);
        if (connection.isOpen()) {
            connection.watchCancel(&m_stop);
            SearchIndex::BuildOptions options;
            options.batchRows = batchRows;
            options.stop = &m_stop;
            options.pauseMs = 3;
            complete = SearchIndex::build(
                           connection.database(), [this](qint64 done, qint64 total) { emit progress(done, total); },
                           options) == SearchIndex::BuildResult::Done;
            connection.watchCancel(nullptr);
        }
    }
    // Set after the connection is gone and before the signal, so a receiver of finished() can
    // start again.
    m_ended = true;
    emit finished(complete);
}

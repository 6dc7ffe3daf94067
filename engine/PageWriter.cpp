/*
 * Runs units of page writes on a separate thread and brings their visible results back.
 * PageWriter::run posts a job to the worker, which reuses or opens the connection there, runs the
 * job and posts done back. Effects collected in PageEffects wait until play.
 */
#include "engine/PageWriter.h"

#include <QAtomicInt>
#include <QMetaObject>

void PageEffects::append(bool durable, Effect effect)
{
    QMutexLocker lock(&m_mutex);
    m_entries.append({durable, std::move(effect)});
}

void PageEffects::play()
{
    // Effects run after the lock is released, so one may add another without deadlock; that one
    // waits for the next play.
    QList<Entry> entries;
    bool committed;
    {
        QMutexLocker lock(&m_mutex);
        entries.swap(m_entries);
        committed = m_committed;
    }
    for (const Entry& entry : entries) {
        // Without a commit, durable effects are dropped, not kept for later.
        if (committed || !entry.durable)
            entry.effect();
    }
}

void DeferredNotifier::message(Icon icon, const QString& titleWord, const QString& text)
{
    // The effect captures the target rather than this object, so only the target must outlive it.
    Notifier& shown = m_shown;
    m_effects.add([&shown, icon, titleWord, text] { shown.message(icon, titleWord, text); });
}

namespace {

QString writerConnectionName()
{
    static QAtomicInt next;
    return QStringLiteral("vorlent-writer-%1").arg(next.fetchAndAddRelaxed(1));
}

} // namespace

PageWriter::PageWriter(QObject* parent) : QObject(parent), m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("vorlent-writer"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

PageWriter::~PageWriter()
{
    // The connection was made on the writer thread and is closed there.
    QMetaObject::invokeMethod(
        m_worker, [this] { m_database.reset(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

Database* PageWriter::connection(const Database::FileOf& file)
{
    const bool same = m_database && m_database->isOpen() && m_openFile.path == file.path &&
                      m_openFile.key == file.key && m_openFile.pageSize == file.pageSize;
    if (same)
        return m_database.get();
    // After a failed open this stays null, so the next unit tries again.
    m_database.reset();
    m_openFile = file;
    if (!file.open)
        return nullptr;
    auto database = std::make_unique<Database>();
    if (!database->openBeside(file, writerConnectionName(), kBusyTimeoutMs))
        return nullptr;
    m_database = std::move(database);
    return m_database.get();
}

void PageWriter::run(const Database::FileOf& file, Job job, std::function<void()> done)
{
    // Units queue on the worker's event loop and run one at a time, in call order.
    QMetaObject::invokeMethod(
        m_worker,
        [this, file, job = std::move(job), done = std::move(done)] {
            job(connection(file));
            // Posted to this object: dropped if the engine is gone by then.
            QMetaObject::invokeMethod(this, done, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

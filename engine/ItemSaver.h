#pragma once

#include "engine/ParseOutcome.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMutex>

class Database;
class Logger;
class Notifier;

// The save step of the item kinds: the records of a page wait in the list of their kind until
// the save step of that kind drains it into its table, with a message for each record it cannot
// store and one log line. It keeps the per-task count of saved items, the count it changes.
class ItemSaver
{
    Q_DECLARE_TR_FUNCTIONS(ParseDispatcher)

public:
    ItemSaver(Database& database, Notifier& notifier, Logger& logger);

    // Appends a page's records to the list of their kind.
    void queue(const PageRecords& records);
    // Runs the save step of a kind (nothing for images and unknown kinds).
    void on_parseFinished(uint entry);
    // The same on another connection, its messages and lines to these: a writer thread's save of
    // a page (the counts are kept under a lock, so the engine may read them meanwhile).
    void on_parseFinished(uint entry, Database& database, Notifier& notifier, Logger& logger);

    int pendingCount(uint entry) const;
    quint32 savedItemCount(quint64 taskId) const
    {
        QMutexLocker lock(&m_mutex);
        return m_saved.value(taskId, 0);
    }
    // A new task: its count starts at 0.
    void resetTask(quint64 taskId) { setSavedItemCount(taskId, 0); }
    // A resumed task: the count its stored rows show.
    void setSavedItemCount(quint64 taskId, quint32 count)
    {
        QMutexLocker lock(&m_mutex);
        m_saved[taskId] = count;
        m_stored[taskId] = count;
    }
    // Called whenever a task's count changes (tests look at the statuses at that moment).
    void setCountObserver(std::function<void(quint64 taskId)> observer) { m_observer = std::move(observer); }

private:
    template <class Item> void save(QList<Item>& pending, Database& database, Notifier& notifier, Logger& logger);
    void count(quint64 taskId);

    Database& m_database;
    Notifier& m_notifier;
    Logger& m_logger;
    QList<AS_SEARCH_ITEM> m_search;
    QList<AS_BESTSELLER_ITEM> m_bestseller;
    QList<AS_PRODUCT_ITEM> m_product;
    QList<AS_ADVERTISEMENT_ITEM> m_advertisement;
    QList<AS_REVIEW_ITEM> m_reviews;
    QList<AS_QUESTION_ITEM> m_questions;
    QHash<quint64, quint32> m_saved;
    // The rows each task has stored (a search result no longer available takes a rank, no row).
    QHash<quint64, quint32> m_stored;
    std::function<void(quint64)> m_observer;
    // Guards the pending lists and the counts: a writer thread saves while the engine reads.
    mutable QMutex m_mutex;
};

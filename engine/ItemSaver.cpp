#include "engine/ItemSaver.h"

#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "logging/Logger.h"
#include "parsers/Storable.h"
#include "storage/Database.h"

namespace {

// How the save step of one kind differs from the others.
struct SaveRules
{
    enum class Ids
    {
        FirstRecord,
        FirstComplete,
        EachFirstNonZero
    }; // which ids the log line names
    enum class Rejected
    {
        Silent,
        Plain,
        Ranked
    };                     // a record that cannot be stored
    bool fromBack;         // the oldest entry of the page is stored first, so the newest gets the highest id
    bool ranksEveryRecord; // every record taken uses up a rank (and is counted), stored or not
    Ids ids;
    Rejected rejected;
    bool failureRanked;  // "#rank, text!" rather than the text alone
    const char* failure; // the message of a record the database refused
    const char* action;  // the log line's action
    bool logsRequest;    // the log line names the request as well
};

using Ids = SaveRules::Ids;
using Rejected = SaveRules::Rejected;

// By entry kind. Reviews: a review stored before is refused by the unique index and reported like
// any failure. Questions: INSERT OR REPLACE, a question read again replaces its row and becomes
// the newest. Carousels: an entry without ASIN or title is not worth a message.
constexpr SaveRules kRules[] = {
    {false, true, Ids::FirstRecord, Rejected::Ranked, true,
     QT_TRANSLATE_NOOP("ParseDispatcher", "save search item failed"),
     QT_TRANSLATE_NOOP("ParseDispatcher", "Save search item"), false},
    {false, false, Ids::FirstComplete, Rejected::Ranked, true,
     QT_TRANSLATE_NOOP("ParseDispatcher", "save bestseller item failed"),
     QT_TRANSLATE_NOOP("ParseDispatcher", "Save bestseller item"), true},
    {false, false, Ids::FirstRecord, Rejected::Plain, false,
     QT_TRANSLATE_NOOP("ParseDispatcher", "save product item failed"),
     QT_TRANSLATE_NOOP("ParseDispatcher", "Save product item"), true},
    {false, false, Ids::FirstComplete, Rejected::Silent, false,
     QT_TRANSLATE_NOOP("ParseDispatcher", "save advertisement item failed"),
     QT_TRANSLATE_NOOP("ParseDispatcher", "Save advertisement item"), true},
    {true, false, Ids::EachFirstNonZero, Rejected::Silent, false,
     QT_TRANSLATE_NOOP("ParseDispatcher", "save review item failed"),
     QT_TRANSLATE_NOOP("ParseDispatcher", "Save reviews item"), true},
    {true, false, Ids::EachFirstNonZero, Rejected::Silent, false,
     QT_TRANSLATE_NOOP("ParseDispatcher", "save question item failed"),
     QT_TRANSLATE_NOOP("ParseDispatcher", "Save questions item"), true},
};

template <class Item> constexpr quint32 kindOf();
template <> constexpr quint32 kindOf<AS_SEARCH_ITEM>()
{
    return Entry::Search;
}
template <> constexpr quint32 kindOf<AS_BESTSELLER_ITEM>()
{
    return Entry::Bestseller;
}
template <> constexpr quint32 kindOf<AS_PRODUCT_ITEM>()
{
    return Entry::Product;
}
template <> constexpr quint32 kindOf<AS_ADVERTISEMENT_ITEM>()
{
    return Entry::Advertisement;
}
template <> constexpr quint32 kindOf<AS_REVIEW_ITEM>()
{
    return Entry::Reviews;
}
template <> constexpr quint32 kindOf<AS_QUESTION_ITEM>()
{
    return Entry::Questions;
}

quint32 rankOf(const AS_SEARCH_ITEM& item)
{
    return item.rank;
}
quint32 rankOf(const AS_BESTSELLER_ITEM& item)
{
    return item.rank;
}
template <class Item> quint32 rankOf(const Item&)
{
    return 0;
}

void setRank(AS_SEARCH_ITEM& item, quint32 rank)
{
    item.rank = rank;
}
template <class Item> void setRank(Item&, quint32) {}

} // namespace

ItemSaver::ItemSaver(Database& database, Notifier& notifier, Logger& logger)
    : m_database(database), m_notifier(notifier), m_logger(logger)
{
}

void ItemSaver::queue(const PageRecords& records)
{
    QMutexLocker lock(&m_mutex);
    m_search.append(records.search.toList());
    m_bestseller.append(records.bestseller.toList());
    m_product.append(records.product.toList());
    m_advertisement.append(records.advertisement.toList());
    m_reviews.append(records.reviews.toList());
    m_questions.append(records.questions.toList());
}

void ItemSaver::on_parseFinished(uint entry)
{
    on_parseFinished(entry, m_database, m_notifier, m_logger);
}

void ItemSaver::on_parseFinished(uint entry, Database& database, Notifier& notifier, Logger& logger)
{
    switch (entry) {
    case Entry::Search:
        return save(m_search, database, notifier, logger);
    case Entry::Bestseller:
        return save(m_bestseller, database, notifier, logger);
    case Entry::Product:
        return save(m_product, database, notifier, logger);
    case Entry::Advertisement:
        return save(m_advertisement, database, notifier, logger);
    case Entry::Reviews:
        return save(m_reviews, database, notifier, logger);
    case Entry::Questions:
        return save(m_questions, database, notifier, logger);
    default:
        return; // images have no pending list: their rows are written by the engine
    }
}

int ItemSaver::pendingCount(uint entry) const
{
    QMutexLocker lock(&m_mutex);
    switch (entry) {
    case Entry::Search:
        return m_search.size();
    case Entry::Bestseller:
        return m_bestseller.size();
    case Entry::Product:
        return m_product.size();
    case Entry::Advertisement:
        return m_advertisement.size();
    case Entry::Reviews:
        return m_reviews.size();
    case Entry::Questions:
        return m_questions.size();
    default:
        return 0;
    }
}

void ItemSaver::count(quint64 taskId)
{
    {
        QMutexLocker lock(&m_mutex);
        m_saved[taskId] += 1;
    }
    if (m_observer)
        m_observer(taskId);
}

// typename rather than class: lupdate reads "class Item" as a class of that name and would file
// the tr() texts below under it.
template <typename Item>
void ItemSaver::save(QList<Item>& pending, Database& database, Notifier& notifier, Logger& logger)
{
    const SaveRules& rules = kRules[kindOf<Item>()];
    // A warning box may run an event loop, so another page may be applied and saved while one
    // is open: this call drains its own copy and leaves whatever arrives meanwhile to the call
    // that queued it.
    QList<Item> items;
    {
        QMutexLocker lock(&m_mutex);
        items.swap(pending);
    }
    if (items.isEmpty())
        return;
    // The rows of a page are one commit, not one each (inside the page's own unit this joins it).
    Database::Transaction unit(database);

    quint64 firstTask = 0;
    quint64 firstRequest = 0;
    bool first = true;
    quint32 stored = 0;
    while (!items.isEmpty()) {
        Item item = rules.fromBack ? items.takeLast() : items.takeFirst();
        switch (rules.ids) {
        case SaveRules::Ids::FirstRecord:
            if (first) {
                firstTask = item.task_id;
                firstRequest = item.request_id;
            }
            break;
        case SaveRules::Ids::FirstComplete:
            if (firstTask == 0 && firstRequest == 0 && item.task_id != 0 && item.request_id != 0) {
                firstTask = item.task_id;
                firstRequest = item.request_id;
            }
            break;
        case SaveRules::Ids::EachFirstNonZero:
            if (firstTask == 0)
                firstTask = item.task_id;
            if (firstRequest == 0)
                firstRequest = item.request_id;
            break;
        }
        first = false;
        if (rules.ranksEveryRecord) {
            count(item.task_id);
            setRank(item, savedItemCount(item.task_id));
        }

        if (!parsers::isStorable(item)) {
            const QString gone = tr("this item is no longer available");
            if (rules.rejected == SaveRules::Rejected::Ranked)
                notifier.warning(QStringLiteral("#%1, %2.").arg(rankOf(item)).arg(gone));
            else if (rules.rejected == SaveRules::Rejected::Plain)
                notifier.warning(gone);
            continue;
        }
        if (database.saveItem(item)) {
            if (!rules.ranksEveryRecord)
                count(item.task_id);
            ++stored;
        } else if (rules.failureRanked) {
            notifier.warning(QStringLiteral("#%1, %2!").arg(rankOf(item)).arg(tr(rules.failure)));
        } else {
            notifier.warning(tr(rules.failure));
        }
    }

    unit.commit();
    // What this page stored and what the task holds so far, both: a task's running total alone
    // reads as if the page had stored it all.
    quint32 total = 0;
    {
        QMutexLocker lock(&m_mutex);
        total = m_stored[firstTask] += stored;
    }
    if (stored == 0 && total == 0)
        return;
    QString line = QStringLiteral("%1 %2, %3:%4")
                       .arg(tr(rules.action), resultWord(true), tr("TaskID"), QString::number(firstTask));
    if (rules.logsRequest)
        line += QStringLiteral(", %1:%2").arg(tr("RequestID"), QString::number(firstRequest));
    const QString counts = stored == 1 ? tr("%1 row stored, %2 in all") : tr("%1 rows stored, %2 in all");
    logger.write(QtInfoMsg, line + QStringLiteral(", ") + counts.arg(stored).arg(total));
}

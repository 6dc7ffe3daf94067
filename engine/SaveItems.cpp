// The save slots of ParseDispatcher: each drains the pending list of its kind into its table.

#include "engine/ParseDispatcher.h"

#include "engine/Ids.h"
#include "engine/ParseHost.h"
#include "storage/Database.h"
#include "records/Records.h"

#include <QVariant>

namespace {
// A warning box runs an event loop, so another page may be parsed and saved while one is open:
// each call drains its own copy and leaves whatever arrives meanwhile to the call that queued it.
template <class Item> QList<Item> takeAll(QList<Item>& pending)
{
    QList<Item> items;
    // The swap empties the pending list before the first item is handled. Whatever is queued
    // during a save lands in the fresh list and is neither lost nor handled twice.
    items.swap(pending);
    return items;
}
} // namespace

// Saves in list order and numbers the items by the task's running count, so ranks go on from one
// page to the next. With 16 items counted before, three new ones get 17, 18 and 19; if the second
// has no title it is reported as #18 and the third is still stored as 19.
void ParseDispatcher::on_saveSearchItem()
{
    QList<AS_SEARCH_ITEM> items = takeAll(searchItems);
    quint64 firstTask = 0;
    bool first = true;
    while (!items.isEmpty()) {
        AS_SEARCH_ITEM item = items.takeFirst();
        if (first) {
            firstTask = item.task_id;
            first = false;
        }
        // Every record taken uses up a rank, stored or not.
        incrementSaved(item.task_id);
        // Read after the increment, so the first item of a task that stood at 0 gets rank 1.
        item.rank = m_host.savedItemCount(item.task_id);

        if (item.asin.isEmpty() || item.title.isEmpty()) {
            warn(QStringLiteral("#%1, %2.").arg(item.rank).arg(tr("this item is no longer available")));
            continue;
        }
        const bool saved = m_db.saveItem(item);
        if (!saved)
            warn(QStringLiteral("#%1, %2!").arg(item.rank).arg(tr("save search item failed")));
    }
    // This is the task's running count, earlier pages included, and not the number of items in
    // this call.
    const quint32 total = m_host.savedItemCount(firstTask);
    if (total != 0)
        log(QStringLiteral("%1 %2, %3:%4, %5 %6")
                .arg(tr("Save search item"), resultWord(true), tr("TaskID"), QString::number(firstTask),
                     QString::number(total), tr("items saved")));
}

// Here the rank arrives with the item and is only shown in warnings. The task's count goes up
// after a successful save, so an incomplete or refused item leaves it unchanged.
void ParseDispatcher::on_saveBestsellerItem()
{
    QList<AS_BESTSELLER_ITEM> items = takeAll(bestsellerItems);
    quint64 firstTask = 0;
    quint64 firstRequest = 0;
    quint32 stored = 0;
    while (!items.isEmpty()) {
        const AS_BESTSELLER_ITEM item = items.takeFirst();
        // Both ids come from the same item, the first that has both, so the log line names a pair
        // that belongs together. With (task 5, request 0) followed by (task 5, request 12), the
        // second item supplies 5 and 12.
        if (firstTask == 0 && firstRequest == 0 && item.task_id != 0 && item.request_id != 0) {
            firstTask = item.task_id;
            firstRequest = item.request_id;
        }
        if (item.asin.isEmpty() || item.title.isEmpty()) {
            warn(QStringLiteral("#%1, %2.").arg(item.rank).arg(tr("this item is no longer available")));
            continue;
        }
        const bool saved =
            m_db.saveItem(item);
        if (saved) {
            incrementSaved(item.task_id);
            ++stored;
        } else {
            warn(QStringLiteral("#%1, %2!").arg(item.rank).arg(tr("save bestseller item failed")));
        }
    }
    // Counts this call alone: a page from which nothing could be stored logs no success line.
    if (stored > 0)
        log(QStringLiteral("%1 %2, %3:%4, %5:%6, %7 %8")
                .arg(tr("Save bestseller item"), resultWord(true), tr("TaskID"), QString::number(firstTask),
                     tr("RequestID"), QString::number(firstRequest), QString::number(stored), tr("items saved")));
}

// Saves product records in list order. An incomplete record or a failed save brings a warning and
// the loop goes on with the next one.
void ParseDispatcher::on_saveProductItem()
{
    QList<AS_PRODUCT_ITEM> items = takeAll(productItems);
    quint64 firstTask = 0;
    quint64 firstRequest = 0;
    bool first = true;
    while (!items.isEmpty()) {
        const AS_PRODUCT_ITEM item = items.takeFirst();
        // The ids are taken before the item is checked, so the log line can name the task even
        // when its first item is refused.
        if (first) {
            firstTask = item.task_id;
            firstRequest = item.request_id;
            first = false;
        }
        if (item.asin.isEmpty() || item.title.isEmpty()) {
            warn(tr("this item is no longer available"));
            continue;
        }
        const bool saved = m_db.saveItem(item);
        if (saved)
            incrementSaved(item.task_id);
        else
            warn(tr("save product item failed"));
    }
    // The count belongs to the task and carries on from its earlier requests: 4 saved before and
    // one stored here are logged as 5.
    const quint32 total = m_host.savedItemCount(firstTask);
    if (total != 0)
        log(QStringLiteral("%1 %2, %3:%4, %5:%6, %7 %8")
                .arg(tr("Save product item"), resultWord(true), tr("TaskID"), QString::number(firstTask),
                     tr("RequestID"), QString::number(firstRequest), QString::number(total), tr("item saved")));
}

// Saves advertisement entries in list order. Only a failed save is reported, and only a stored
// entry raises the task's count.
void ParseDispatcher::on_saveAdvertisementItem()
{
    QList<AS_ADVERTISEMENT_ITEM> items = takeAll(advertisementItems);
    quint64 firstTask = 0;
    quint64 firstRequest = 0;
    while (!items.isEmpty()) {
        const AS_ADVERTISEMENT_ITEM item = items.takeFirst();
        // Once a pair is found the test fails on the ids already set, so later items cannot change
        // it.
        if (firstTask == 0 && firstRequest == 0 && item.task_id != 0 && item.request_id != 0) {
            firstTask = item.task_id;
            firstRequest = item.request_id;
        }
        if (item.asin.isEmpty() || item.title.isEmpty())
            continue; // an entry without ASIN or title is not worth a message
        const bool saved = m_db.saveItem(item);
        if (saved)
            incrementSaved(item.task_id);
        else
            warn(tr("save advertisement item failed"));
    }
    const quint32 total = m_host.savedItemCount(firstTask);
    if (total != 0)
        log(QStringLiteral("%1 %2, %3:%4, %5:%6, %7 %8")
                .arg(tr("Save advertisement item"), resultWord(true), tr("TaskID"), QString::number(firstTask),
                     tr("RequestID"), QString::number(firstRequest), QString::number(total), tr("items saved")));
}

// Saves the reviews of a page in reverse list order: a list of A, B, C is written as C, B, A,
// which gives A the highest id. Changing takeLast to takeFirst would turn the stored order round.
void ParseDispatcher::on_saveReviewItem()
{
    QList<AS_REVIEW_ITEM> items = takeAll(reviewItems);
    quint64 firstTask = 0;
    quint64 firstRequest = 0;
    quint32 stored = 0;
    // From the back: the oldest review of the page is stored first, so the highest id is the newest.
    while (!items.isEmpty()) {
        const AS_REVIEW_ITEM item = items.takeLast();
        // Each id is looked for on its own and comes from the first item taken that has it. As
        // items leave from the back, that is the last one in the list when its ids are set.
        if (firstTask == 0)
            firstTask = item.task_id;
        if (firstRequest == 0)
            firstRequest = item.request_id;
        // An entry without a reviewer or a text is dropped without a message and is not counted.
        if (item.reviewer_name.isEmpty() || item.review_content.isEmpty())
            continue;
        // A review stored before is refused by the unique index and reported like any failure.
        const bool saved = m_db.saveItem(item);
        if (saved) {
            // Two counts go up together: the task's, which lasts across pages, and this call's,
            // which is used for the log line.
            incrementSaved(item.task_id);
            ++stored;
        } else {
            warn(tr("save review item failed"));
        }
    }
    // A page whose reviews were all stored before leaves this at 0, so it brings warnings but no
    // success line.
    if (stored > 0)
        log(QStringLiteral("%1 %2, %3:%4, %5:%6, %7 %8")
                .arg(tr("Save reviews item"), resultWord(true), tr("TaskID"), QString::number(firstTask),
                     tr("RequestID"), QString::number(firstRequest), QString::number(stored), tr("items saved")));
}

// Takes questions from the back as the review slot does, so the first in the list is written last.
// A repeated question is a successful save here and counts again: ten questions, four of them
// stored earlier, add 10 to the task's count when every save succeeds.
void ParseDispatcher::on_saveQuestionItem()
{
    QList<AS_QUESTION_ITEM> items = takeAll(questionItems);
    quint64 firstTask = 0;
    quint64 firstRequest = 0;
    quint32 stored = 0;
    while (!items.isEmpty()) {
        const AS_QUESTION_ITEM item = items.takeLast();
        if (firstTask == 0)
            firstTask = item.task_id;
        if (firstRequest == 0)
            firstRequest = item.request_id;
        // The question text is the only field required; an item without it is passed over
        // silently.
        if (item.question.isEmpty())
            continue;
        // INSERT OR REPLACE: a question read again replaces its row and becomes the newest.
        const bool saved =
            m_db.saveItem(item);
        if (saved) {
            incrementSaved(item.task_id);
            ++stored;
        } else {
            warn(tr("save question item failed"));
        }
    }
    // The number logged is that of successful saves, replaced rows included, and not that of new
    // questions.
    if (stored > 0)
        log(QStringLiteral("%1 %2, %3:%4, %5:%6, %7 %8")
                .arg(tr("Save questions item"), resultWord(true), tr("TaskID"), QString::number(firstTask),
                     tr("RequestID"), QString::number(firstRequest), QString::number(stored), tr("items saved")));
}

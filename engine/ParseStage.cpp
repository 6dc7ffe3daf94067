// The parse stage: each page kind's parser, and what its result means for the request, the task,
// the records and the requests that follow.

#include "engine/ParseOutcome.h"

#include <QCoreApplication>

using parsers::PageState;

namespace {

ParseOutcome failed(PageState state, const char* pageKind)
{
    ParseOutcome outcome;
    outcome.state = state;
    outcome.pageKind = pageKind;
    return outcome;
}

// The next page of a paginated crawl is asked for with the task row's values.
NewRequest followUpOf(const QString& url, const parsers::TaskRow& task)
{
    return {url, task.task_id, task.entry, task.input_str};
}

// The page's delivery line, kept by the outcome when it lies abroad.
template <class Item>
void noteDelivery(ParseOutcome& outcome, const parsers::ListParse<Item>& result, const parsers::TaskRow& task)
{
    outcome.deliveryLine = result.delivery;
    if (result.deliveryAbroad)
        outcome.deliveryAbroad = ParseOutcome::Delivery{result.delivery, task.site};
}

// A list crawl goes on with its next page, or the page was the task's last.
template <class Item>
void nextOrEnd(ParseOutcome& outcome, const parsers::ListParse<Item>& result, const parsers::TaskRow& task)
{
    if (!result.nextUrl.isEmpty()) {
        outcome.followUp = followUpOf(result.nextUrl, task);
    } else {
        outcome.requestAtEnd = Status::Finished;
        outcome.endsTask = true;
    }
}

ParseOutcome search(const ParseInput& in)
{
    const auto result = parsers::parseSearch(in.page, in.context);
    if (result.state != PageState::Ok)
        return failed(result.state, QT_TRANSLATE_NOOP("ParseDispatcher", "Parse search page"));
    ParseOutcome outcome;
    // The ranks are given while the records are saved, with the page still Parsing.
    outcome.recordsEntry = Entry::Search;
    outcome.records.search = result.items;
    outcome.after = {Status::Parsed, Status::Parsed};
    noteDelivery(outcome, result, in.context.task);
    nextOrEnd(outcome, result, in.context.task);
    return outcome;
}

ParseOutcome bestseller(const ParseInput& in)
{
    const auto result = parsers::parseBestseller(in.page, in.context);
    if (result.state != PageState::Ok)
        return failed(result.state, QT_TRANSLATE_NOOP("ParseDispatcher", "Parse bestseller page"));
    ParseOutcome outcome;
    outcome.before = {Status::Parsed, Status::Parsed};
    outcome.recordsEntry = Entry::Bestseller;
    outcome.records.bestseller = result.items;
    noteDelivery(outcome, result, in.context.task);
    nextOrEnd(outcome, result, in.context.task);
    return outcome;
}

// Product and carousels: one page, the task's only one.
template <class Item>
ParseOutcome singlePage(const ParseInput& in, const parsers::ListParse<Item>& result, quint32 entry,
                        const char* pageKind, QVector<Item> PageRecords::*list)
{
    if (result.state != PageState::Ok)
        return failed(result.state, pageKind);
    ParseOutcome outcome;
    outcome.before = {Status::Finished, Status::Finished};
    outcome.recordsEntry = entry;
    outcome.records.*list = result.items;
    noteDelivery(outcome, result, in.context.task);
    outcome.endsTask = true;
    return outcome;
}

// Reviews and questions: the first page may jump or find the crawl up to date; every other page
// is saved and the crawl walks back to the previous page.
template <class Item>
ParseOutcome incremental(const ParseInput& in, const parsers::IncrementalParse<Item>& result, quint32 entry,
                         const char* pageKind, const char* updatedText, QVector<Item> PageRecords::*list)
{
    if (result.state != PageState::Ok)
        return failed(result.state, pageKind);
    ParseOutcome outcome;
    outcome.pageKind = pageKind;
    if (entry == Entry::Reviews && result.firstPage) {
        AS_REVIEWS_COUNT counts;
        counts.task_id = in.context.taskId;
        counts.request_id = in.context.requestId;
        counts.asin = result.asin;
        counts.global_ratings = result.counts.globalRatings;
        counts.global_reviews = result.counts.globalReviews;
        counts.create_time = counts.update_time = in.context.now;
        outcome.ratingCounts = counts;
    }
    if (!result.jumpUrl.isEmpty()) {
        // The page is done (Parsed) while the task stays open for the page it jumps to.
        outcome.jump = NewRequest{result.jumpUrl, in.context.taskId, in.context.task.entry, in.context.task.input_str};
        outcome.before = {Status::Parsed, Status::Parsed};
        return outcome;
    }
    if (result.upToDate) {
        outcome.before = {Status::Finished, Status::Finished};
        outcome.notice = QCoreApplication::translate("ParseDispatcher", updatedText).arg(result.asin);
        return outcome;
    }
    if (result.repeatedPage) {
        // Not up to date: the reviews past this page were never shown. What was stored stays.
        outcome.before = {Status::ParseFailed, Status::ParseFailed};
        outcome.shortfall = QT_TRANSLATE_NOOP("ParseDispatcher", "the storefront served no further reviews pages");
        return outcome;
    }
    outcome.before = {Status::Parsed, Status::Parsed};
    outcome.recordsEntry = entry;
    outcome.records.*list = result.items;
    if (entry == Entry::Reviews)
        outcome.reviewsCrawl = in.context.task.start_url;
    if (result.cappedAt)
        outcome.shortfall = QT_TRANSLATE_NOOP("ParseDispatcher",
                                              "the storefront serves no reviews listing past ten pages; older reviews "
                                              "of it were not read");
    if (result.limitedSelection)
        outcome.shortfall = QT_TRANSLATE_NOOP("ParseDispatcher",
                                              "the storefront shows only a limited selection of reviews; sign in and "
                                              "start the task again to read them all");
    // Reviews walk forward to the next page, questions back to the previous one.
    const QString& follow = result.nextUrl.isEmpty() ? result.previousUrl : result.nextUrl;
    if (!follow.isEmpty() && !result.finished) {
        outcome.followUp = followUpOf(follow, in.context.task);
    } else if (outcome.shortfall) {
        // The walk is over with reviews the storefront has and did not serve: what was stored
        // stays, and the task is not done.
        outcome.after = {Status::ParseFailed, Status::ParseFailed};
    } else {
        outcome.requestAtEnd = Status::Finished;
        outcome.endsTask = true;
    }
    return outcome;
}

// A review is kept per storefront too: the same review may be shown on several.
parsers::IncrementalParse<AS_REVIEW_ITEM> reviewsOf(const ParseInput& in)
{
    parsers::IncrementalParse<AS_REVIEW_ITEM> result = parsers::parseReviews(in.page, in.context, in.incremental);
    for (AS_REVIEW_ITEM& item : result.items)
        item.site = in.context.task.site;
    return result;
}

// A product is kept per storefront: its row names the task's site.
parsers::ListParse<AS_PRODUCT_ITEM> productOf(const ParseInput& in)
{
    parsers::ListParse<AS_PRODUCT_ITEM> result = parsers::parseProduct(in.page, in.context);
    for (AS_PRODUCT_ITEM& item : result.items)
        item.site = in.context.task.site;
    return result;
}

ParseOutcome images(const ParseInput& in)
{
    const parsers::ImageParse result = parsers::parseImages(in.page);
    if (result.state != PageState::Ok)
        return failed(result.state, QT_TRANSLATE_NOOP("ParseDispatcher", "Parse images page"));
    ParseOutcome outcome;
    outcome.before = {Status::Parsed, Status::Finished};
    outcome.imagesFound = true;
    for (const QString& link : result.urls)
        outcome.images.append({link, in.context.taskId, in.context.task.entry, in.context.task.input_str});
    // No image download will ever arrive to finish the task, so it ends here.
    outcome.endsTask = result.urls.isEmpty();
    return outcome;
}

} // namespace

ParseOutcome parseOutcome(const ParseInput& in)
{
    switch (in.entry) {
    case Entry::Search:
        return search(in);
    case Entry::Bestseller:
        return bestseller(in);
    case Entry::Product:
        return singlePage(in, productOf(in), Entry::Product, QT_TRANSLATE_NOOP("ParseDispatcher", "Parse product page"),
                          &PageRecords::product);
    case Entry::Advertisement:
        return singlePage(in, parsers::parseAdvertisement(in.page, in.context), Entry::Advertisement,
                          QT_TRANSLATE_NOOP("ParseDispatcher", "Parse advertisement page"),
                          &PageRecords::advertisement);
    case Entry::Reviews:
        return incremental(in, reviewsOf(in), Entry::Reviews,
                           QT_TRANSLATE_NOOP("ParseDispatcher", "Parse reviews page"),
                           QT_TRANSLATE_NOOP("ParseDispatcher", "%1 reviews updated!"), &PageRecords::reviews);
    case Entry::Questions:
        return incremental(in, parsers::parseQuestions(in.page, in.context, in.incremental), Entry::Questions,
                           QT_TRANSLATE_NOOP("ParseDispatcher", "Parse questions page"),
                           QT_TRANSLATE_NOOP("ParseDispatcher", "%1 questions updated!"), &PageRecords::questions);
    case Entry::Images:
        return images(in);
    default:
        return {};
    }
}

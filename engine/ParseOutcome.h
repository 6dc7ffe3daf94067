#pragma once

#include "parsers/Parsers.h"
#include "records/Items.h"
#include "records/Records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// What the parse stage reads before it parses: the page and every value of the task, the engine
// and the database the parse depends on.
struct ParseInput
{
    quint32 entry = 0;
    QByteArray page;
    parsers::ParseContext context;         // ids, the task row, origin, currency, pages, depth, now
    parsers::IncrementalInput incremental; // reviews and questions: M, the marker, the request URL
};

// A request the outcome asks for.
struct NewRequest
{
    QString url;
    quint64 taskId = 0;
    quint32 entry = 0;
    QString inputStr;
};

// The records of one page, in the order their save step takes them from (one list is filled).
struct PageRecords
{
    QVector<AS_SEARCH_ITEM> search;
    QVector<AS_BESTSELLER_ITEM> bestseller;
    QVector<AS_PRODUCT_ITEM> product;
    QVector<AS_ADVERTISEMENT_ITEM> advertisement;
    QVector<AS_REVIEW_ITEM> reviews;
    QVector<AS_QUESTION_ITEM> questions;
};

// Everything a parsed page changes, as one value. The engine applies it in this order:
//   a failed page ends (state != Ok), and nothing else happens;
//   the rating counts are stored;
//   a jump is requested, then `before` is set, and nothing else happens;
//   `before` is set; the up-to-date notice is shown;
//   the records are saved; `after` is set; a shortfall is logged and kept with the request;
//   the follow-up is requested; the image requests are created (with their count);
//   the request takes `requestAtEnd`; the task ends when `endsTask`.
struct ParseOutcome
{
    // A status left as it is.
    static constexpr qint32 kKeep = -100;
    struct Statuses
    {
        qint32 task = kKeep;
        qint32 request = kKeep;
    };

    parsers::PageState state = parsers::PageState::Ok;
    const char* pageKind = ""; // the action its log line names ("Parse search page")
    std::optional<AS_REVIEWS_COUNT> ratingCounts;
    std::optional<NewRequest> jump; // the page only told where the new rows end
    Statuses before;
    QString notice;                      // an information box ("%1 reviews updated!" filled)
    quint32 recordsEntry = Entry::Count; // the kind whose save step runs (Count: none)
    PageRecords records;
    Statuses after;
    std::optional<NewRequest> followUp;
    // Why the page gave less than the storefront holds although it was read (a source text of the
    // "ParseDispatcher" context): logged, and kept as the request's failure reason.
    const char* shortfall = nullptr;
    bool imagesFound = false; // a product page of an image task was read
    QVector<NewRequest> images;
    qint32 requestAtEnd = kKeep;
    bool endsTask = false;
    // The page's delivery line when it names a place outside the storefront's country: the task
    // logs it once, so that prices in a foreign currency have their reason beside them.
    struct Delivery
    {
        QString line; // "Deliver to Senegal"
        QString site; // the storefront's code
    };
    std::optional<Delivery> deliveryAbroad;
    // The page's delivery line ("" when it shows none), on the kinds whose parser reads it.
    std::optional<QString> deliveryLine;
    // Reviews: the task's start URL, whose crawl's rows take their ids in the order of their age
    // once this page's rows are saved ("" for the other kinds).
    QString reviewsCrawl;
};

// The parse stage as a function: the page and its inputs in, one outcome out. It knows no
// database, network or window.
ParseOutcome parseOutcome(const ParseInput& input);

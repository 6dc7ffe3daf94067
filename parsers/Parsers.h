#pragma once

// The page parsers: each is a pure function of the page bytes and a few values of the task and
// the engine, returning its records and its decision. They know no database, network or window;
// the engine marks statuses, queues the records, saves them and creates the follow-up.

#include "records/Items.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace parsers {

// The task row values a parser reads (empty texts and 0 when the row was not found).
struct TaskRow
{
    quint64 task_id = 0;
    QString site;
    quint32 entry = 0;
    QString input_str;
    QString start_url;
};

struct ParseContext
{
    quint64 taskId = 0;          // the slot's task id
    quint64 requestId = 0;       // the slot's request id
    TaskRow task;                // the task row
    QString origin;              // storefront origin of the task's site ("" when unknown)
    QString currency;            // siteCurrency(task.site)
    quint32 downloadedPages = 0; // the task's downloaded-page count (not yet counting this page)
    int maxCrawlDepth = 10;
    QDateTime now; // stamp for create and update times (current time when invalid)
    // Off, only the first expression of every field is read, as the older layouts were read; the
    // fallbacks for today's layouts are tried only where it yields nothing. Tests switch them off
    // to hold every value the first expressions find unchanged.
    bool fallbacks = true;
};

enum class PageState
{
    Ok,             // items read (the item list may still be empty for parsers without a list)
    DocumentFailed, // htmlReadMemory gave no document
    ContextFailed,  // no XPath context
    ListMissing,    // the item-list expression returned no result object
    NoResults,      // the item list found no node
    Captcha,        // the storefront's robot check (a form posting to /errors/validateCaptcha)
    SignIn,         // the storefront's sign-in page (a form posting to /ap/signin, or openid.return_to)
    NotFound,       // the storefront's "page not found" page
    Error,          // the storefront answered an error page (its robot 503, "Something went wrong",
                    // a product page that failed to load): no data, worth another try later
};

template <class Item> struct ListParse
{
    PageState state = PageState::Ok;
    QVector<Item> items;         // in the order the save slot takes them
    QString nextUrl;             // follow-up URL ("%1%2" of origin and link), empty when none
    bool finished = false;       // no further page: the request ends Finished and the task finishes
    QString delivery;            // the page's delivery line, as every record of it carries it
    bool deliveryAbroad = false; // that place lies outside the storefront's country
};

// Search results: follows the next link while downloadedPages < maxCrawlDepth.
ListParse<AS_SEARCH_ITEM> parseSearch(const QByteArray& page, const ParseContext& ctx);
// The same result with every per-result expression evaluated over the whole page, as written;
// parseSearch must always agree with it.
ListParse<AS_SEARCH_ITEM> parseSearchLiteral(const QByteArray& page, const ParseContext& ctx);
// Bestseller list: follows every next link.
ListParse<AS_BESTSELLER_ITEM> parseBestseller(const QByteArray& page, const ParseContext& ctx);
// Product page: one record; always finished (state Ok) unless the document/context failed or captcha.
ListParse<AS_PRODUCT_ITEM> parseProduct(const QByteArray& page, const ParseContext& ctx);
// The same parse with every expression evaluated as written, without the shortcuts that
// parseProduct takes on large pages; the reference parseProduct is held to.
ListParse<AS_PRODUCT_ITEM> parseProductLiteral(const QByteArray& page, const ParseContext& ctx);
// Sponsored carousels: records of every carousel; always finished unless document/context failed or captcha.
ListParse<AS_ADVERTISEMENT_ITEM> parseAdvertisement(const QByteArray& page, const ParseContext& ctx);

// Reviews and questions crawl incrementally: the engine reads the stored count M, the marker and
// the request's URL from the database and passes them in.
//
// The marker holds the fields of the newest stored row (highest id) of the ASIN, each in its
// place, an empty column kept as an empty entry:
//   reviews:   { reviewer_name, publish_time }
//   questions: { question, answer, publish_time }
// A marker whose entries are all empty (or an empty list) is no marker: the crawl never stops at it.
// The stop test compares field by field, an empty stored field matching only an empty value; a
// marker shorter than the field list counts its missing entries as empty.
//
// What the caller does with an IncrementalParse, in this order:
//   state != Ok:     Captcha, ListMissing, NoResults end the request and task Parse Failed (-3)
//                    (Error: the storefront's error page, never read as "up to date")
//                    (the captcha with its log line); DocumentFailed/ContextFailed as every parser;
//   firstPage:       reviews only, stores `counts` in as_reviews_count (also when not found: 0, 0);
//   jumpUrl != "":   creates that request (result ignored); this page's request ends Parsed (4)
//                    and the task stays open; no sigParseFinished;
//   upToDate:        task and request Finished (5), the "%1 ... updated!" box with `asin`;
//   otherwise:       task and request Parsed (4), queue `items`, sigParseFinished, then create
//                    `previousUrl` or, when `finished`, request Finished and sigTaskFinished.
struct IncrementalInput
{
    quint64 storedCount = 0; // M
    QStringList marker;      // fields of the newest stored row, each in its place (empty kept)
    QString requestUrl;      // URL of the request being parsed ("" when unknown)
    // Reviews: what is stored of the product. The ids of its reviews on the task's storefront, and
    // reviewKey() of every row stored before ids were read.
    QSet<QString> heldIds;
    QSet<QString> heldKeys;
    // The same of the reviews this crawl stored (since the task's start page was last asked for).
    QSet<QString> crawlIds;
    QSet<QString> crawlKeys;
    // The verified reviews this crawl stored, by their stars (1 to 5), and the global review
    // count its first page showed (0 before it): a split by stars reads the verified-only view of
    // a star past what the star's own listing served, and counts what it read in the end.
    QHash<int, int> crawlVerifiedByStar;
    quint64 listingTotal = 0;
    // Reviews: the program has a page loader, so a listing page a plain GET does not serve can be
    // asked for through the listing's "Next page" control (Sites::pressNextUrl).
    bool pageLoader = false;
};

struct RatingCounts
{
    bool found = false; // the rating-count line was on the page
    quint64 globalRatings = 0;
    quint64 globalReviews = 0; // G
};

template <class Item> struct IncrementalParse
{
    PageState state = PageState::Ok;
    QString asin;           // the task's ASIN
    bool firstPage = false; // task start_url == request URL
    RatingCounts counts;    // reviews only: store when firstPage
    quint64 total = 0;      // G
    QString jumpUrl;        // non-empty: create this request; the page is not read
    bool upToDate = false;  // G == M: task and request Finished, "%1 ... updated!" box
    QVector<Item> items;    // in page order (the save slot takes them from the back)
    bool stoppedAtMarker = false;
    QString previousUrl;   // follow-up URL, empty when none
    bool finished = false; // no previous link: request Finished, task finishes
    // Reviews walk newest first: the next page (the follow-up, when not empty), and whether the
    // walk ended at the listing's page cap with a next page still offered.
    QString nextUrl;
    bool cappedAt = false;
    // Reviews: the page says it shows only a limited selection of the product's reviews (the
    // storefront's view for visitors who are not signed in); what it shows is stored all the same.
    bool limitedSelection = false;
    // Reviews: a page after the first that holds only reviews this crawl has read already: the
    // storefront answered the page number with a page served before, so the walk ends there. (With
    // a page loader, a plain GET's repeat is no end: the same page is asked for through the
    // listing's "Next page" control, `nextUrl`; only a repeat of that one ends the walk.)
    bool repeatedPage = false;
};

// Reviews are read newest first from page 1 forward, at most this many pages of one listing:
// the storefront serves no page of a reviews listing beyond it.
inline constexpr quint64 kReviewsPageCap = 10;
// The page number of a reviews URL (its pageNumber, 1 without one).
quint64 reviewsPageNumber(const QString& url);

QString reviewAsin(const QString& startUrl);
QString questionAsin(const QString& startUrl);
IncrementalParse<AS_REVIEW_ITEM> parseReviews(const QByteArray& page, const ParseContext& ctx,
                                              const IncrementalInput& input);
IncrementalParse<AS_QUESTION_ITEM> parseQuestions(const QByteArray& page, const ParseContext& ctx,
                                                  const IncrementalInput& input);

// The page to jump to on a first page: ceil(total / 10) - floor(stored / 10) when the total
// exceeds the stored count by more than 10, else 0 (no jump).
quint64 jumpPage(quint64 total, quint64 stored);
// The stop test of the incremental crawls (see the marker above).
bool matchesMarker(const QStringList& fields, const QStringList& marker);

// Product images: the distinct usable image URLs of the page, in page order.
QStringList parseImageLinks(const QByteArray& page);

// The images parse with the walls told apart: a captcha page has no image data and would
// otherwise pass for a product without pictures. The caller ignores an empty page (first byte NUL)
// before calling, and hands only the task's start page here.
struct ImageParse
{
    PageState state = PageState::Ok; // Ok, or the wall (Captcha, SignIn, NotFound, Error)
    QStringList urls;                // as parseImageLinks
};
ImageParse parseImages(const QByteArray& page);

} // namespace parsers

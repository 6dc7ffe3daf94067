/*
 * Runs the page parsers over a folder of saved pages and returns a text report of how well they
 * read them. Report::run joins one section per page kind, each fed from the subfolder of that
 * name; pages() loads the files and builds the parse context a crawl would supply. The sections
 * parse each page, collect field counts in FieldFill and lay out their rows with table(). Nothing
 * is written to a database: "stored" counts the records that isStorable accepts. A kind without
 * pages adds no section.
 */
#include "FillReport.h"

#include "SavedPage.h"
#include "parsers/RecordFields.h"
#include "parsers/Storable.h"
#include "sites/Sites.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTextStream>

using namespace parsers;

// An empty result means that the state is not a wall; stateText relies on this to go on to the
// other states.
QString wallName(PageState state)
{
    switch (state) {
    case PageState::Captcha:
        return QStringLiteral("captcha");
    case PageState::SignIn:
        return QStringLiteral("signin");
    case PageState::NotFound:
        return QStringLiteral("not_found");
    case PageState::Error:
        return QStringLiteral("error");
    default:
        return {};
    }
}

namespace {

// The ids are the crawl's own, a product's storefront is its task's, and a search rank is the
// place in the list: none is read from the page.
bool isReadField(const QString& name, bool searchRecord)
{
    // The rank is left out for search records only, where the caller supplies it from the position
    // in the list. A field of that name in another kind of record is counted as read.
    return name != QLatin1String("task_id") && name != QLatin1String("request_id") && name != QLatin1String("site") &&
           !(searchRecord && name == QLatin1String("rank"));
}

// Per field, how many of the records have it filled.
struct FieldFill
{
    explicit FieldFill(const QString& recordKind) : kind(recordKind) {}

    QString kind;
    // Keeps the fields in the order they were first seen, which gives the table its row order; the
    // hash below has no order of its own.
    QStringList names;
    QHash<QString, int> filled;
    // The divisor of every field's share, also for a field that some records do not have.
    int records = 0;
    int stored = 0;

    void add(const RecordFields& fields, bool storable, bool searchRecord = false)
    {
        ++records;
        stored += storable ? 1 : 0;
        for (const RecordField& f : fields) {
            if (!isReadField(f.name, searchRecord))
                continue;
            // A field is entered with 0 before its value is looked at, so that one never filled
            // still gets a row with 0.0% and does not vanish from the table.
            if (!filled.contains(f.name)) {
                names << f.name;
                filled.insert(f.name, 0);
            }
            if (isFilled(f.value))
                ++filled[f.name];
        }
    }
};

QString percent(int part, int whole)
{
    // The 100.0 makes the division one of doubles: 2 of 3 gives "66.7%", where whole numbers would
    // lose the fraction. With nothing to divide by, the share is a dash.
    return whole == 0 ? QStringLiteral("-") : QString::number(100.0 * part / whole, 'f', 1) + QLatin1Char('%');
}

// One aligned table: the first column left-aligned, the others right-aligned.
QString table(const QList<QStringList>& rows, const QString& indent)
{
    // Two passes are needed, since no line can be padded before the widest cell of each column is
    // known. The cells "page" and "a.html" make a first column 6 wide.
    QVector<int> widths;
    for (const QStringList& row : rows) {
        for (int c = 0; c < row.size(); ++c) {
            // The list grows as longer rows turn up, so rows need not have the same number of
            // cells.
            if (widths.size() <= c)
                widths.append(0);
            widths[c] = qMax(widths[c], row.at(c).size());
        }
    }
    QString out;
    for (const QStringList& row : rows) {
        QString line = indent;
        for (int c = 0; c < row.size(); ++c) {
            if (c > 0)
                line += QStringLiteral("  ");
            line += c == 0 ? row.at(c).leftJustified(widths[c]) : row.at(c).rightJustified(widths[c]);
        }
        // Padding leaves blanks at the end of a line when its last cell is empty or when the row
        // has only its first cell.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out += line + QLatin1Char('\n');
    }
    return out;
}

QString fieldTable(const FieldFill& fill)
{
    QString out = QStringLiteral("%1: %2 records, %3 stored rows (%4)\n")
                      .arg(fill.kind)
                      .arg(fill.records)
                      .arg(fill.stored)
                      .arg(percent(fill.stored, fill.records));
    // Without records only the heading line is left, with a dash as its share; a table of no
    // fields would say nothing.
    if (fill.records == 0)
        return out;
    QList<QStringList> rows{
        {QStringLiteral("field"), QStringLiteral("filled"), QStringLiteral("of"), QStringLiteral("share")}};
    for (const QString& name : fill.names)
        rows.append({name, QString::number(fill.filled.value(name)), QString::number(fill.records),
                     percent(fill.filled.value(name), fill.records)});
    return out + table(rows, QStringLiteral("  "));
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

QString stateText(PageState state)
{
    // Walls are named first, so the switch below only has to tell the remaining states apart. A
    // state that neither place knows comes out as "no context".
    const QString wall = wallName(state);
    if (!wall.isEmpty())
        return wall;
    switch (state) {
    case PageState::Ok:
        return QStringLiteral("-");
    case PageState::NoResults:
        return QStringLiteral("no results");
    case PageState::ListMissing:
        return QStringLiteral("list missing");
    case PageState::DocumentFailed:
        return QStringLiteral("no document");
    default:
        return QStringLiteral("no context");
    }
}

// The right isStorable is chosen by the type of the record, so one template serves all the kinds
// of record in the report.
template <class Item> int storedCount(const QVector<Item>& items)
{
    int n = 0;
    for (const Item& item : items)
        n += isStorable(item) ? 1 : 0;
    return n;
}

// The currencies the priced records of a page carry, as the report's last column ("USD", "INR/USD";
// "-" without a price): a page shows its prices in one currency, so two here would be a fault.
template <class Item> QStringList currencies(const QVector<Item>& items)
{
    QStringList codes;
    // A record without a price is passed over, so its currency field cannot add a code for a price
    // that the page does not show.
    for (const Item& item : items)
        if (item.price > 0 && !codes.contains(item.currency))
            codes << item.currency;
    return codes;
}

QString currencyColumn(QStringList codes)
{
    // The product section passes two joined lists, so a code can be there twice although each list
    // has it once: USD and USD give "USD". Sorting makes INR and USD read "INR/USD" whichever was
    // met first.
    codes.removeDuplicates();
    codes.sort();
    return codes.isEmpty() ? QStringLiteral("-") : codes.join(QLatin1Char('/'));
}

// Holds the settings of one report; the section methods are const and share no counts, so each
// section stands by itself and could be moved within run().
class Report
{
public:
    Report(const QString& dir, bool fallbacks) : m_dir(dir), m_fallbacks(fallbacks) {}

    QString run()
    {
        // Both values go into one arg call, which fills the places together; with two calls in a
        // row, a "%2" in the folder's name would be taken for a place to fill.
        QString out = QStringLiteral("Fill report of %1 (fallbacks %2)\n")
                          .arg(QDir(m_dir).absolutePath(), m_fallbacks ? QStringLiteral("on") : QStringLiteral("off"));
        out += QStringLiteral("A field is filled when its text is not empty or its number not 0; stored rows are "
                              "the records the save slot keeps.\n");
        out += search();
        out += bestseller();
        out += product();
        out += reviews();
        out += questions();
        out += other();
        return out;
    }

private:
    // A page travels with its own context. The sections that set keywords, an address or another
    // entry work on a copy of the page, so the loaded list stays as it was.
    struct Page
    {
        QString name;
        QByteArray bytes;
        ParseContext ctx;
    };

    QVector<Page> pages(const QString& kind, quint32 entry) const
    {
        // A missing subfolder simply lists no files, and a file that cannot be opened is left out,
        // so the page count in the heading is that of the pages really read. Sorting by name keeps
        // the rows in the same order from run to run.
        QVector<Page> out;
        const QDir dir(QDir(m_dir).filePath(kind));
        for (const QString& file : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(file));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            Page page{file, f.readAll(), {}};
            ParseContext& ctx = page.ctx;
            // Every page gets the same ids, as there is no real task behind it; isReadField keeps
            // them out of the field counts.
            ctx.taskId = 1;
            ctx.requestId = 1;
            ctx.task.task_id = 1;
            // The site is taken from the file's name and decides the origin and currency set
            // below, so a page's name has to tell its storefront.
            ctx.task.site = savedpage::siteOf(file);
            ctx.task.entry = entry;
            ctx.origin = m_sites.origin(ctx.task.site);
            ctx.currency = m_sites.currencyOf(ctx.task.site);
            ctx.now = QDateTime::currentDateTime();
            // Handed on to the parsers, so that two runs over the same folder, with and without
            // fallbacks, show what the fallbacks add.
            ctx.fallbacks = m_fallbacks;
            out.append(page);
        }
        return out;
    }

    static QString section(const QString& kind, int pages)
    {
        return QStringLiteral("\n== %1 (%2 pages)\n").arg(kind).arg(pages);
    }

    QString search() const
    {
        const QVector<Page> list = pages(QStringLiteral("search"), 0);
        if (list.isEmpty())
            return {};
        FieldFill fill{QStringLiteral("search results")};
        QList<QStringList> rows{{QStringLiteral("page"), QStringLiteral("site"), QStringLiteral("wall/state"),
                                 QStringLiteral("records"), QStringLiteral("stored"), QStringLiteral("next"),
                                 QStringLiteral("currency")}};
        int withNext = 0;
        for (Page page : list) {
            // The keywords of the search come from the file's name and must be in the task before
            // parsing, as the context is all that the parser gets besides the bytes.
            page.ctx.task.input_str = savedpage::keywordsOf(page.name);
            const auto parse = parseSearch(page.bytes, page.ctx);
            // Ranks count from 1, so the item at index 0 is passed as rank 1. The last argument
            // marks a search record, which keeps this supplied rank out of the shares.
            for (int i = 0; i < parse.items.size(); ++i)
                fill.add(recordFields(parse.items.at(i), i + 1), isStorable(parse.items.at(i)), true);
            withNext += parse.nextUrl.isEmpty() ? 0 : 1;
            rows.append({page.name, page.ctx.task.site, stateText(parse.state), QString::number(parse.items.size()),
                         QString::number(storedCount(parse.items)), yesNo(!parse.nextUrl.isEmpty()),
                         currencyColumn(currencies(parse.items))});
        }
        return section(QStringLiteral("search"), list.size()) + fieldTable(fill) +
               QStringLiteral("next page found on %1 of %2 pages\n").arg(withNext).arg(list.size()) +
               table(rows, QStringLiteral("  "));
    }

    QString bestseller() const
    {
        const QVector<Page> list = pages(QStringLiteral("bestseller"), 1);
        if (list.isEmpty())
            return {};
        FieldFill fill{QStringLiteral("bestseller items")};
        QList<QStringList> rows{{QStringLiteral("page"), QStringLiteral("site"), QStringLiteral("wall/state"),
                                 QStringLiteral("records"), QStringLiteral("stored"), QStringLiteral("next"),
                                 QStringLiteral("currency")}};
        // Nothing is added to the context here, so the pages can be read in place without a copy.
        for (const Page& page : list) {
            const auto parse = parseBestseller(page.bytes, page.ctx);
            for (const AS_BESTSELLER_ITEM& item : parse.items)
                fill.add(recordFields(item), isStorable(item));
            rows.append({page.name, page.ctx.task.site, stateText(parse.state), QString::number(parse.items.size()),
                         QString::number(storedCount(parse.items)), yesNo(!parse.nextUrl.isEmpty()),
                         currencyColumn(currencies(parse.items))});
        }
        return section(QStringLiteral("bestseller"), list.size()) + fieldTable(fill) +
               table(rows, QStringLiteral("  "));
    }

    QString product() const
    {
        const QVector<Page> list = pages(QStringLiteral("product"), 2);
        if (list.isEmpty())
            return {};
        FieldFill products{QStringLiteral("products")};
        FieldFill ads{QStringLiteral("sponsored carousel entries")};
        QList<QStringList> rows{{QStringLiteral("page"), QStringLiteral("site"), QStringLiteral("asin"),
                                 QStringLiteral("wall/state"), QStringLiteral("stored"), QStringLiteral("ads"),
                                 QStringLiteral("ads stored"), QStringLiteral("currency")}};
        for (Page page : list) {
            // Needed before parsing, since both the task's input and its start address are made
            // from it. When none is found it stays empty here and is shown as "?" in the row.
            const QString asin = savedpage::asinOf(page.bytes, page.name);
            page.ctx.task.input_str = asin;
            page.ctx.task.start_url = QStringLiteral("%1/dp/%2").arg(page.ctx.origin, asin);
            const auto product = parseProduct(page.bytes, page.ctx);
            for (const AS_PRODUCT_ITEM& item : product.items)
                products.add(recordFields(item), isStorable(item));
            // The same bytes are now read a second time, for the sponsored carousel. The entry may
            // change only after parseProduct has run, which needs the product entry 2 set by
            // pages().
            page.ctx.task.entry = 3;
            const auto carousel = parseAdvertisement(page.bytes, page.ctx);
            for (const AS_ADVERTISEMENT_ITEM& item : carousel.items)
                ads.add(recordFields(item), isStorable(item));
            QString state = stateText(product.state);
            // The carousel's state is shown only when it differs: a product read well on a page
            // without its carousel list gives "- / ads list missing".
            if (carousel.state != product.state)
                state += QStringLiteral(" / ads ") + stateText(carousel.state);
            rows.append({page.name, page.ctx.task.site, asin.isEmpty() ? QStringLiteral("?") : asin, state,
                         QString::number(storedCount(product.items)), QString::number(carousel.items.size()),
                         QString::number(storedCount(carousel.items)),
                         currencyColumn(currencies(product.items) + currencies(carousel.items))});
        }
        return section(QStringLiteral("product"), list.size()) + fieldTable(products) + fieldTable(ads) +
               table(rows, QStringLiteral("  "));
    }

    // A reviews or questions page read as the first page of a crawl with nothing stored yet. A first
    // page whose total asks for a jump is not read by the crawl; its records are counted from the
    // same page read as a later page, so that its fields show up in the table.
    template <class Parse>
    QString incremental(const QString& kind, quint32 entry, const QString& startTemplate, const QString& title,
                        Parse parse) const
    {
        const QVector<Page> list = pages(kind, entry);
        if (list.isEmpty())
            return {};
        FieldFill fill{title};
        QList<QStringList> rows{{QStringLiteral("page"), QStringLiteral("site"), QStringLiteral("asin"),
                                 QStringLiteral("wall/state"), QStringLiteral("G"), QStringLiteral("ratings"),
                                 QStringLiteral("records"), QStringLiteral("stored"), QStringLiteral("follows")}};
        for (Page page : list) {
            const QString asin = savedpage::asinOf(page.bytes, page.name);
            page.ctx.task.input_str = asin;
            page.ctx.task.start_url = startTemplate.arg(page.ctx.origin, asin);
            // Only the request address is filled in; the rest keeps its defaults, which stands for
            // a crawl that has stored nothing so far.
            IncrementalInput input;
            input.requestUrl = page.ctx.task.start_url;
            // The result's type is left to the reader, so one passed in must return the members
            // used below: the state, the links, the up-to-date flag, the items, the total and the
            // counts.
            auto result = parse(page.bytes, page.ctx, input);
            // The first match wins, and a jump goes before the other links. "end" is left when the
            // page was read well but leads nowhere further.
            QString follows = QStringLiteral("end");
            if (result.state != PageState::Ok)
                follows = QStringLiteral("-");
            else if (!result.jumpUrl.isEmpty())
                follows = QStringLiteral("jump, page ") + result.jumpUrl.section(QStringLiteral("pageNumber="), 1);
            else if (result.upToDate)
                follows = QStringLiteral("up to date");
            else if (!result.nextUrl.isEmpty())
                follows = QStringLiteral("next");
            else if (!result.previousUrl.isEmpty())
                follows = QStringLiteral("previous");
            // These four values are taken from the first read and must be saved now, because the
            // second read below replaces the result. A page that jumps counts 0 stored here, as
            // the crawl would keep none of its records.
            const int stored = result.jumpUrl.isEmpty() ? storedCount(result.items) : 0;
            const quint64 total = result.total;
            const bool countsFound = result.counts.found;
            const quint64 ratings = result.counts.globalRatings;
            if (!result.jumpUrl.isEmpty()) {
                // The same bytes under the address of page 2 are no longer a first page to the
                // reader, so it gives the records instead of a jump.
                input.requestUrl = page.ctx.task.start_url + QStringLiteral("?pageNumber=2");
                result = parse(page.bytes, page.ctx, input);
            }
            for (const auto& item : result.items)
                fill.add(recordFields(item), isStorable(item));
            // For a page that jumps the row mixes both reads: state and records are from the
            // second, the rest from the first. With 10 storable records it shows 10 records and 0
            // stored, while the field table above counts those 10 as stored rows.
            rows.append({page.name, page.ctx.task.site, asin.isEmpty() ? QStringLiteral("?") : asin,
                         stateText(result.state), QString::number(total),
                         countsFound ? QString::number(ratings) : QStringLiteral("-"),
                         QString::number(result.items.size()), QString::number(stored), follows});
        }
        return section(kind, list.size()) + fieldTable(fill) +
               QStringLiteral("(G is the review or question total the page shows; a first page that jumps is "
                              "not stored by the crawl, its records are counted as on a later page)\n") +
               table(rows, QStringLiteral("  "));
    }

    QString reviews() const
    {
        // The template's two places are the origin and the ASIN. It ends in a slash, so that the
        // page number can be added to it as a query.
        return incremental(QStringLiteral("reviews"), 4, QStringLiteral("%1/product-reviews/%2/"),
                           QStringLiteral("reviews"),
                           [](const QByteArray& b, const ParseContext& c, const IncrementalInput& i) {
                               return parseReviews(b, c, i);
                           });
    }

    QString questions() const
    {
        return incremental(QStringLiteral("questions"), 5, QStringLiteral("%1/ask/questions/asin/%2/"),
                           QStringLiteral("questions"),
                           [](const QByteArray& b, const ParseContext& c, const IncrementalInput& i) {
                               return parseQuestions(b, c, i);
                           });
    }

    // Pages that are no data page of any kind (the saved walls): what each reader makes of them.
    QString other() const
    {
        const QVector<Page> list = pages(QStringLiteral("other"), 0);
        if (list.isEmpty())
            return {};
        QList<QStringList> rows{{QStringLiteral("page"), QStringLiteral("site"), QStringLiteral("as search"),
                                 QStringLiteral("as product"), QStringLiteral("as reviews"), QStringLiteral("stored")}};
        for (Page page : list) {
            // The readers expect a task with an address, but such a page belongs to no product, so
            // a made-up ASIN fills the place.
            page.ctx.task.start_url = QStringLiteral("%1/product-reviews/B000000000/").arg(page.ctx.origin);
            IncrementalInput input;
            input.requestUrl = page.ctx.task.start_url;
            const auto search = parseSearch(page.bytes, page.ctx);
            const auto product = parseProduct(page.bytes, page.ctx);
            const auto reviews = parseReviews(page.bytes, page.ctx, input);
            // Follows the rule of the reviews section: records on a first page that jumps do not
            // count. As these pages hold no data, a number above 0 shows that a reader took
            // records from one.
            const int stored = storedCount(search.items) + storedCount(product.items) +
                               (reviews.jumpUrl.isEmpty() ? storedCount(reviews.items) : 0);
            rows.append({page.name, page.ctx.task.site, stateText(search.state), stateText(product.state),
                         stateText(reviews.state), QString::number(stored)});
        }
        return section(QStringLiteral("other"), list.size()) + table(rows, QStringLiteral("  "));
    }

    QString m_dir;
    bool m_fallbacks;
    Sites m_sites;
};

} // namespace

// The Report lives for this one call and the whole text is returned at once. A folder without any
// of the subfolders gives just the two heading lines.
QString fillReport(const QString& dir, bool fallbacks)
{
    return Report(dir, fallbacks).run();
}

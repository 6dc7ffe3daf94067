// vorlent-parse: runs a page parser on a saved page and prints its records and decision as JSON,
// for whoever keeps the expressions in step with the storefront's markup.

#include "FillReport.h"
#include "parsers/Parsers.h"
#include "parsers/RecordFields.h"
#include "sites/Sites.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>

using namespace parsers;

namespace {

// The position of a name is its kind number: main stores it as the task's entry and switches on
// it, so "reviews" at index 4 runs case 4. A new name goes at the end with a case of its own; one
// put in the middle would shift every kind after it.
const QStringList kEntries = {
    QStringLiteral("search"),  QStringLiteral("bestseller"), QStringLiteral("product"), QStringLiteral("advertisement"),
    QStringLiteral("reviews"), QStringLiteral("questions"),  QStringLiteral("images")};

const char* kUsage =
    "usage: vorlent-parse ENTRY FILE [--site CODE] [--start-url URL] [--input TEXT]\n"
    "                     [--downloaded-pages N] [--max-depth N]\n"
    "                     [--request-url URL] [--stored-count N] [--marker TEXT]...\n"
    "                     [--no-fallbacks]\n"
    "       vorlent-parse --fill-report DIR [--no-fallbacks]\n"
    "ENTRY: search, bestseller, product, advertisement, reviews, questions, images\n"
    "(--entry ENTRY, --downloaded N and --depth N are accepted as well)\n"
    "--no-fallbacks reads every field with its first expression only, as the older layouts were read.\n"
    "--fill-report parses every page under DIR/<kind>/ (search, bestseller, product, reviews,\n"
    "questions, other) as a crawl would and prints how often each field is filled.\n";

// Returns the exit code instead of ending the program, so callers write "return fail(...)". The
// message goes to stderr, which leaves stdout for the JSON or the report.
int fail(const QString& message)
{
    std::fprintf(stderr, "vorlent-parse: %s\n", qPrintable(message));
    return 2;
}

// The switch has no default, so a compiler that checks enum switches can point out a state added
// later. These names use hyphens ("not-found"), while the wall names beside them in the output use
// underscores ("not_found").
QString stateName(PageState state)
{
    switch (state) {
    case PageState::Ok:
        return QStringLiteral("ok");
    case PageState::DocumentFailed:
        return QStringLiteral("document-failed");
    case PageState::ContextFailed:
        return QStringLiteral("context-failed");
    case PageState::ListMissing:
        return QStringLiteral("list-missing");
    case PageState::NoResults:
        return QStringLiteral("no-results");
    case PageState::Captcha:
        return QStringLiteral("captcha");
    case PageState::SignIn:
        return QStringLiteral("signin");
    case PageState::NotFound:
        return QStringLiteral("not-found");
    case PageState::Error:
        return QStringLiteral("error");
    }
    return {};
}

// A state that is no wall gives null rather than "", so a reader of the JSON tests one value.
QJsonValue wallJson(PageState state)
{
    const QString name = wallName(state);
    return name.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(name);
}

// The request's status once its slot has acted on the parse (3 when the request is left as is).
int failedStatus(PageState state)
{
    // Any state but the two failures gives -3, Ok included, so callers must put their own status
    // in place for an Ok page.
    return state == PageState::DocumentFailed || state == PageState::ContextFailed ? 3 : -3;
}

QJsonValue urlOrNull(const QString& url)
{
    return url.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(url);
}

// With searchRanks the search rows are numbered from 1 in page order; without it each gets rank 0.
// Other item types carry no rank.
template <class Item> QJsonObject listJson(const ListParse<Item>& parse, bool searchRanks)
{
    QJsonArray items;
    int rank = 0;
    for (const Item& item : parse.items) {
        // Decided at compile time: the branch not taken is dropped for that Item, so recordFields
        // needs a form with a rank only for AS_SEARCH_ITEM.
        if constexpr (std::is_same_v<Item, AS_SEARCH_ITEM>)
            items.append(toJson(recordFields(item, searchRanks ? ++rank : 0)));
        else
            items.append(toJson(recordFields(item)));
    }
    // For an Ok page this first value is replaced: 5 when the list is finished, 4 when the crawl
    // has more to fetch.
    int status = failedStatus(parse.state);
    if (parse.state == PageState::Ok)
        status = parse.finished ? 5 : 4;
    // "finished" also asks for Ok, so a captcha page reads as unfinished whatever the parser left
    // in its flag.
    return {{"state", stateName(parse.state)},
            {"wall", wallJson(parse.state)},
            {"status", status},
            {"items", items},
            {"next", urlOrNull(parse.nextUrl)},
            {"finished", parse.state == PageState::Ok && parse.finished}};
}

// Shared by reviews and questions. Unlike listJson it has to choose among several links and stop
// flags before it can name the status and the next URL.
template <class Item> QJsonObject incrementalJson(const IncrementalParse<Item>& parse)
{
    QJsonArray items;
    // the save slot takes these from the back
    for (auto it = parse.items.crbegin(); it != parse.items.crend(); ++it)
        items.append(toJson(recordFields(*it)));
    int status = failedStatus(parse.state);
    bool finished = false;
    // reviews walk forward to the next page, questions back to the previous one
    QString next = parse.nextUrl.isEmpty() ? parse.previousUrl : parse.nextUrl;
    // For any other state the status stays as failedStatus gave it, "finished" stays false and
    // "next" still shows the link the parser found.
    if (parse.state == PageState::Ok) {
        // A jump is tested first and wins over both stop flags: with jumpUrl and finished both
        // set, the output is status 4 with the jump as "next".
        if (!parse.jumpUrl.isEmpty()) {
            status = 4;
            next = parse.jumpUrl;
        } else if (parse.upToDate || parse.finished) {
            // (a stop at the marker is no end: the crawl still goes on to the previous page)
            status = 5;
            finished = true;
            next.clear();
        } else {
            status = 4;
        }
    }
    // Null means the page showed no counts, which keeps it apart from counts that were found and
    // are 0. The casts to double match how JSON numbers are held and are exact for whole numbers
    // up to 2^53.
    QJsonValue counts(QJsonValue::Null);
    if (parse.counts.found)
        counts = QJsonObject{{"global_ratings", double(parse.counts.globalRatings)},
                             {"global_reviews", double(parse.counts.globalReviews)}};
    return {{"state", stateName(parse.state)},
            {"wall", wallJson(parse.state)},
            {"status", status},
            {"items", items},
            {"next", urlOrNull(next)},
            {"finished", finished},
            {"jump", urlOrNull(parse.jumpUrl)},
            {"counts", counts},
            {"up_to_date", parse.upToDate},
            {"capped", parse.cappedAt},
            {"limited_selection", parse.limitedSelection},
            {"repeated_page", parse.repeatedPage},
            {"images", QJsonArray()}};
}

// On failure value is overwritten with 0, not left at its default, so the caller has to check the
// result. Text such as "12x" or "" fails.
bool readNumber(const QString& text, quint64& value)
{
    bool ok = false;
    value = text.toULongLong(&ok);
    return ok;
}

} // namespace

// Reads all options first, then either prints the fill report or parses one page. Bad arguments
// and an unreadable file exit with 2. A page that parses to a wall or an error still exits with 0;
// its failure is told by "state" and "status" in the JSON.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);

    QString entry, file, site = QStringLiteral("US"), startUrl, input, requestUrl;
    quint64 downloaded = 0, maxDepth = 10, storedCount = 0;
    QStringList marker;
    QStringList positional;
    QString fillReportDir;
    bool fallbacks = true;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Has to come before the positional test, which would take "-h" for an ENTRY or FILE
        // because it lacks the double dash.
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // The one long option besides --help without a value. It must be handled before the value
        // is taken below, or it would swallow the argument after it.
        if (a == QLatin1String("--no-fallbacks")) {
            fallbacks = false;
            continue;
        }
        if (!a.startsWith(QLatin1String("--"))) {
            positional << a;
            continue;
        }
        // Checked before the name is known, so an unknown option at the very end is also reported
        // as needing a value.
        if (i + 1 >= args.size())
            return fail(QStringLiteral("option %1 needs a value").arg(a));
        // The next argument is the value whatever it looks like: "--input --site" sets the input
        // to "--site". The increment keeps the loop from reading it again as an option.
        const QString value = args.at(++i);
        // Stays true for the text options; only the three number options can clear it, so one
        // check after the chain serves them all.
        bool numberOk = true;
        if (a == QLatin1String("--entry"))
            entry = value;
        else if (a == QLatin1String("--site"))
            site = value;
        else if (a == QLatin1String("--start-url"))
            startUrl = value;
        else if (a == QLatin1String("--input"))
            input = value;
        else if (a == QLatin1String("--request-url"))
            requestUrl = value;
        else if (a == QLatin1String("--marker"))
            marker << value;
        else if (a == QLatin1String("--fill-report"))
            fillReportDir = value;
        else if (a == QLatin1String("--downloaded-pages") || a == QLatin1String("--downloaded"))
            numberOk = readNumber(value, downloaded);
        else if (a == QLatin1String("--max-depth") || a == QLatin1String("--depth"))
            numberOk = readNumber(value, maxDepth);
        else if (a == QLatin1String("--stored-count"))
            numberOk = readNumber(value, storedCount);
        else
            return fail(QStringLiteral("unknown option %1").arg(a));
        if (!numberOk)
            return fail(QStringLiteral("%1 takes a whole number, not \"%2\"").arg(a, value));
    }
    // The report takes its storefronts from the file names, so of the other options only
    // --no-fallbacks reaches it; --site and the rest are accepted without effect.
    if (!fillReportDir.isEmpty()) {
        if (!positional.isEmpty() || !entry.isEmpty())
            return fail(QStringLiteral("--fill-report takes a folder and no ENTRY or FILE"));
        if (!QFileInfo(fillReportDir).isDir())
            return fail(QStringLiteral("%1 is not a folder").arg(fillReportDir));
        const QByteArray report = fillReport(fillReportDir, fallbacks).toUtf8();
        std::fwrite(report.constData(), 1, static_cast<size_t>(report.size()), stdout);
        return 0;
    }
    // With --entry given, the positional argument left is the FILE. Otherwise the first one is the
    // ENTRY, so "search page.html" leaves just "page.html" for the count below, and "search" alone
    // fails there.
    if (entry.isEmpty() && !positional.isEmpty())
        entry = positional.takeFirst();
    if (positional.size() != 1)
        return fail(QStringLiteral("give one ENTRY and one FILE (--help for usage)"));
    file = positional.first();
    const int kind = kEntries.indexOf(entry);
    if (kind < 0)
        return fail(QStringLiteral("unknown entry \"%1\"").arg(entry));

    QFile f(file);
    // Opened without the Text flag, so the parser gets the page's bytes as they were saved, line
    // ends included.
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(file, f.errorString()));
    const QByteArray page = f.readAll();

    const Sites sites;
    ParseContext ctx;
    ctx.task.site = site;
    ctx.task.entry = static_cast<quint32>(kind);
    ctx.task.input_str = input;
    ctx.task.start_url = startUrl;
    // Origin and currency both follow from the site code, so one --site value keeps them in step
    // with the task.
    ctx.origin = sites.origin(site);
    ctx.currency = sites.currencyOf(site);
    // Limited before the cast: 4294967296 would otherwise wrap to 0 and pass for a crawl that has
    // downloaded nothing; it becomes 4294967295.
    ctx.downloadedPages = static_cast<quint32>(qMin<quint64>(downloaded, 0xffffffffu));
    // The same for a signed int: 2147483648 is held at 2147483647 rather than turning negative.
    ctx.maxCrawlDepth = static_cast<int>(qMin<quint64>(maxDepth, 0x7fffffff));
    ctx.now = QDateTime::currentDateTime();
    ctx.fallbacks = fallbacks;

    IncrementalInput incremental;
    incremental.storedCount = storedCount;
    incremental.marker = marker;
    // Without --request-url the page counts as the one at the start URL, which may itself be
    // empty.
    incremental.requestUrl = requestUrl.isEmpty() ? startUrl : requestUrl;

    QJsonObject out;
    // The case numbers are the positions in kEntries. The kind was checked above, so it is within
    // 0 to 6 and one case always fills the output.
    switch (kind) {
    case 0:
        out = listJson(parseSearch(page, ctx), true);
        break;
    case 1:
        out = listJson(parseBestseller(page, ctx), false);
        break;
    case 2: {
        // A product row names the storefront it was read on, the task's, as the crawl stores it.
        auto product = parseProduct(page, ctx);
        for (AS_PRODUCT_ITEM& item : product.items)
            item.site = ctx.task.site;
        out = listJson(product, false);
        break;
    }
    case 3:
        out = listJson(parseAdvertisement(page, ctx), false);
        break;
    case 4:
        out = incrementalJson(parseReviews(page, ctx, incremental));
        break;
    case 5:
        out = incrementalJson(parseQuestions(page, ctx, incremental));
        break;
    case 6: {
        // A robot check has no image data either; it must not pass for a product without pictures.
        const ImageParse images = parseImages(page);
        const bool ok = images.state == PageState::Ok;
        // The picture URLs go under "images" and "items" stays empty. An Ok page has status 5
        // either way, but "finished" is true only when it has no URLs: three URLs give status 5
        // and finished false.
        out = {{"state", stateName(images.state)},
               {"wall", wallJson(images.state)},
               {"status", ok ? 5 : failedStatus(images.state)},
               {"items", QJsonArray()},
               {"next", QJsonValue(QJsonValue::Null)},
               {"finished", ok && images.urls.isEmpty()},
               {"jump", QJsonValue(QJsonValue::Null)},
               {"counts", QJsonValue(QJsonValue::Null)},
               {"images", QJsonArray::fromStringList(images.urls)}};
        break;
    }
    }
    // QJsonObject keeps its keys sorted, so the output lists them by name and not in the order
    // written above.
    const QByteArray json = QJsonDocument(out).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
    return 0;
}

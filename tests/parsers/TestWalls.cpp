// The storefront's walls (robot check, sign-in page, "page not found", its error pages) told apart
// from pages with data, by the toolkit and by every parser that reads a page.

#include "ParserTestSupport.h"
#include "parsers/Toolkit.h"

#include <QDir>
#include <QtTest>

using namespace parsers;

namespace {

// The test-data macro has to be a string literal, because the compiler joins it with "/parsers/"
// inside QStringLiteral. A row with "captcha.html" therefore reads <data>/parsers/captcha.html.
QString ownPage(const QString& name)
{
    return QStringLiteral(VORLENT_TEST_DATA "/parsers/") + name;
}

// The parsers that take a context get this one, with fixed ids, site and origin, so a row's
// outcome depends on its page alone. The start address is also handed on as the request address
// for reviews and questions.
ParseContext context()
{
    ParseContext ctx;
    ctx.taskId = 1;
    ctx.requestId = 2;
    ctx.task.site = QStringLiteral("US");
    ctx.task.start_url = QStringLiteral("https://shop.test/product-reviews/B0ABCDEFGH/");
    ctx.origin = QStringLiteral("https://shop.test");
    ctx.currency = QStringLiteral("USD");
    return ctx;
}

// The wall every saved real page is: the robot checks are the "other" pages, beside two error
// pages (a 503 and a "Something went wrong"); the one sign-in page is a logged-out reviews
// request; every other page carries data (and a "Hello, sign in" link).
PageState expectedWall(const QString& folder, const QString& file)
{
    // The captcha test comes first, so a file in "other" whose name held both "captcha" and "-503"
    // would count as a captcha. That matches the snippet rows, where a captcha outranks the other
    // marks on a page.
    if (folder == QLatin1String("other") && file.contains(QLatin1String("captcha")))
        return PageState::Captcha;
    if (folder == QLatin1String("other") &&
        (file.contains(QLatin1String("-503")) || file.contains(QLatin1String("something-went-wrong"))))
        return PageState::Error;
    // This compares the whole file name and ignores the folder. A second saved sign-in page under
    // another name would be expected as Ok until it is added here.
    if (file == QLatin1String("in-reviews-2025-signin-wall.html"))
        return PageState::SignIn;
    return PageState::Ok;
}

} // namespace

// Qt Test runs the private slots as tests and calls the slot with the same name plus "_data" first
// to fill its table. Each table here gives a page, as a file or as bytes, and the state the page
// has to be read as.
class TestWalls : public QObject
{
    Q_OBJECT

private slots:
    void ownPages_data();
    void ownPages();
    void everyParserStopsAtTheWall_data();
    void everyParserStopsAtTheWall();
    void snippets_data();
    void snippets();
    void realPages_data();
    void realPages();
};

// Each row is a page from the test data with its one expected state. The last three rows expect Ok
// and guard the other direction: a sign-in link, a search page and a bestseller page must not be
// taken for a wall.
void TestWalls::ownPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<PageState>("wall");
    QTest::newRow("robot check") << "captcha.html" << PageState::Captcha;
    QTest::newRow("sign-in claim form (2025)") << "wall-signin-claim.html" << PageState::SignIn;
    QTest::newRow("sign-in form posting to /ap/signin") << "wall-signin-classic.html" << PageState::SignIn;
    QTest::newRow("sign-in return field only") << "wall-signin-field.html" << PageState::SignIn;
    QTest::newRow("page not found") << "wall-not-found.html" << PageState::NotFound;
    QTest::newRow("page not found, other language") << "wall-not-found-localized.html" << PageState::NotFound;
    QTest::newRow("robot 503") << "error-robot-503.html" << PageState::Error;
    QTest::newRow("something went wrong") << "error-something-went-wrong.html" << PageState::Error;
    QTest::newRow("sorry, something went wrong") << "error-sorry-something-went-wrong.html" << PageState::Error;
    QTest::newRow("product that failed to load") << "error-dp-sorry.html" << PageState::Error;
    QTest::newRow("sign-in link in the header is no wall") << "wall-none-signin-link.html" << PageState::Ok;
    QTest::newRow("search page") << "search-basic.html" << PageState::Ok;
    QTest::newRow("bestseller page") << "bestseller-basic.html" << PageState::Ok;
}

void TestWalls::ownPages()
{
    QFETCH(QString, file);
    QFETCH(PageState, wall);
    const QByteArray page = readFile(ownPage(file));
    // QVERIFY leaves the function when it fails, so an empty read ends the row here and does not
    // show up below as a wrong state.
    QVERIFY(!page.isEmpty());
    const HtmlDocument doc(page);
    // wall() and state() must agree on these pages, and just the one matching predicate may be
    // true. For captcha.html isCaptcha() is true and the other three are false; for the rows
    // expecting Ok all four are false.
    QCOMPARE(doc.wall(), wall);
    QCOMPARE(doc.state(), wall);
    QCOMPARE(doc.isCaptcha(), wall == PageState::Captcha);
    QCOMPARE(doc.isSignIn(), wall == PageState::SignIn);
    QCOMPARE(doc.isNotFound(), wall == PageState::NotFound);
    QCOMPARE(doc.isError(), wall == PageState::Error);
    // the bytes never miss a wall the document shows
    const WallHints hints = wallHints(page);
    // The hints are checked in one direction: the hint for the page's own wall has to be set. A
    // hint raised on a page without that wall is not a failure here, so the byte search may be
    // broader than the document's verdict.
    if (wall == PageState::Captcha)
        QVERIFY(hints.captcha);
    if (wall == PageState::SignIn)
        QVERIFY(hints.signIn);
    if (wall == PageState::NotFound)
        QVERIFY(hints.notFound);
    if (wall == PageState::Error)
        QVERIFY(hints.error);
    // parseImages needs no context or request, so it can be checked on every row here, the Ok rows
    // included.
    QCOMPARE(parseImages(page).state, wall);
}

// This table holds walls alone, since the test demands empty results from each parser. A row
// expecting Ok would fail on the first list that has items.
void TestWalls::everyParserStopsAtTheWall_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<PageState>("wall");
    QTest::newRow("sign-in") << "wall-signin-claim.html" << PageState::SignIn;
    QTest::newRow("sign-in field") << "wall-signin-field.html" << PageState::SignIn;
    QTest::newRow("not found") << "wall-not-found.html" << PageState::NotFound;
    QTest::newRow("captcha") << "captcha.html" << PageState::Captcha;
    QTest::newRow("robot 503") << "error-robot-503.html" << PageState::Error;
    QTest::newRow("something went wrong") << "error-something-went-wrong.html" << PageState::Error;
    QTest::newRow("sorry, something went wrong") << "error-sorry-something-went-wrong.html" << PageState::Error;
    QTest::newRow("product that failed to load") << "error-dp-sorry.html" << PageState::Error;
    // the saved real error pages, where they are at hand
    const QString real = QStringLiteral(VORLENT_FIXTURES "/../modern2/other/");
    // A row is added just for a file that exists, so a checkout without the saved pages still runs
    // the rows above. The path goes in whole, and the test recognises it by its being absolute.
    for (const char* name : {"us-other-2025-503.html", "us-other-2026-something-went-wrong.html"}) {
        if (QFileInfo::exists(real + QLatin1String(name)))
            QTest::newRow(name) << real + QLatin1String(name) << PageState::Error;
    }
}

void TestWalls::everyParserStopsAtTheWall()
{
    QFETCH(QString, file);
    QFETCH(PageState, wall);
    // An absolute path is read as it stands and a bare name is looked up in the test data. The
    // fixtures macro must therefore expand to an absolute path, or the saved pages would be
    // searched for under the wrong folder.
    const QByteArray page = readFile(QFileInfo(file).isAbsolute() ? file : ownPage(file));
    QVERIFY(!page.isEmpty());
    const ParseContext ctx = context();
    // Only the request address is set and the other fields keep their defaults. Reviews and
    // questions both take this input.
    IncrementalInput input;
    input.requestUrl = ctx.task.start_url;

    const auto search = parseSearch(page, ctx);
    QCOMPARE(search.state, wall);
    // Empty lists alone would also fit a search with no results. The state together with "not
    // finished" tells a wall from a genuine end of the list, and an empty next address keeps the
    // crawl from following a link found on the wall.
    QVERIFY(search.items.isEmpty() && search.nextUrl.isEmpty() && !search.finished);
    const auto bestseller = parseBestseller(page, ctx);
    QCOMPARE(bestseller.state, wall);
    QVERIFY(bestseller.items.isEmpty() && bestseller.nextUrl.isEmpty() && !bestseller.finished);
    const auto product = parseProduct(page, ctx);
    QCOMPARE(product.state, wall);
    // The product and advertisement checks leave out the next address that search and bestseller
    // are checked for.
    QVERIFY(product.items.isEmpty() && !product.finished);
    const auto ads = parseAdvertisement(page, ctx);
    QCOMPARE(ads.state, wall);
    QVERIFY(ads.items.isEmpty() && !ads.finished);
    const auto reviews = parseReviews(page, ctx, input);
    QCOMPARE(reviews.state, wall);
    // never "up to date", never a stored count of 0
    QVERIFY(reviews.items.isEmpty() && !reviews.upToDate && !reviews.finished && !reviews.firstPage);
    // Questions must not claim to be up to date either, since that would pass a wall off as a
    // finished incremental run.
    const auto questions = parseQuestions(page, ctx, input);
    QCOMPARE(questions.state, wall);
    QVERIFY(questions.items.isEmpty() && !questions.upToDate && !questions.finished);
    const ImageParse images = parseImages(page);
    QCOMPARE(images.state, wall);
    QVERIFY(images.urls.isEmpty());
}

// These rows are the smallest HTML that decides a case. Most marks of a wall are paired with a
// near miss that has the same words in another place, such as a form posting to /ap/signin against
// a link to it.
void TestWalls::snippets_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<PageState>("wall");
    QTest::newRow("link to /ap/signin") << QByteArray("<a href='/ap/signin?openid.return_to=x'>Sign in</a>")
                                        << PageState::Ok;
    QTest::newRow("form to /ap/signin") << QByteArray("<form method='post' action='/ap/signin'><input name='email'>"
                                                      "</form>")
                                        << PageState::SignIn;
    QTest::newRow("upper-case form tag") << QByteArray("<FORM METHOD=post ACTION=\"/ap/signin\"></FORM>")
                                         << PageState::SignIn;
    // Both a form and the sign-in address are present, but the form posts to /s. The address has
    // to be the form's own action, so finding the two somewhere on one page is not enough.
    QTest::newRow("search form near a sign-in link")
        << QByteArray("<form action='/s'><input name='k'></form><a href='/ap/signin?openid.return_to=/s'>x</a>")
        << PageState::Ok;
    QTest::newRow("return field") << QByteArray("<input type='hidden' name='openid.return_to' value='/'>")
                                  << PageState::SignIn;
    // The same text counts as a field's name in the row above and not as a field's value here.
    QTest::newRow("return address as a field's value")
        << QByteArray("<input name='next' value='openid.return_to'>") << PageState::Ok;
    // The form exists only as text inside a script, so it is no element of the page. A plain
    // search of the bytes would find it.
    QTest::newRow("sign-in form in a script")
        << QByteArray("<script>x='<form action=\"/ap/signin\">'</script>") << PageState::Ok;
    QTest::newRow("404 link") << QByteArray("<a href='/ref=cs_404_link'>home</a>") << PageState::NotFound;
    QTest::newRow("404 title") << QByteArray("<html><head><title> Page Not Found </title></head></html>")
                               << PageState::NotFound;
    // The title contains the phrase but is not made up of it, and the page has a product title.
    // Compare the row above, where the phrase with blanks around it is the whole title.
    QTest::newRow("product called Page Not Found")
        << QByteArray("<html><head><title>Amazon.com: Page Not Found: A Novel</title></head>"
                      "<body><span id='productTitle'>Page Not Found</span></body></html>")
        << PageState::Ok;
    QTest::newRow("error title") << QByteArray("<html><head><title>Something went wrong.</title></head></html>")
                                 << PageState::Error;
    // The title may have blanks around it, a leading "Sorry," and a trailing "on our end"; the row
    // before shows that a closing full stop is accepted too.
    QTest::newRow("error title, sorry and on our end")
        << QByteArray("<html><head><title> Sorry, something went wrong on our end </title></head></html>")
        << PageState::Error;
    QTest::newRow("product called Something Went Wrong")
        << QByteArray("<html><head><title>Shop.test: Something Went Wrong: A Novel</title></head>"
                      "<body><span id='productTitle'>Something Went Wrong</span></body></html>")
        << PageState::Ok;
    QTest::newRow("went wrong in a product's text")
        << QByteArray("<html><head><title>Shop.test: Kettle</title></head><body>"
                      "<div class='a-popover'>Something went wrong. Please try again.</div></body></html>")
        << PageState::Ok;
    QTest::newRow("sorry block of a product page")
        << QByteArray("<div id='dpSorryPage'>We're sorry</div>") << PageState::Error;
    // The id is here just a string in a script, while in the row above it belongs to an element.
    // The element makes the error page, the word does not.
    QTest::newRow("sorry block named in a script")
        << QByteArray("<script>var sorry = 'dpSorryPage';</script><span id='productTitle'>Kettle</span>")
        << PageState::Ok;
    // The mark sits in an HTML comment, so it has to be found although it is neither an element
    // nor visible text.
    QTest::newRow("robot comment") << QByteArray("<body><!-- To discuss automated access to Amazon data please "
                                                 "contact someone --><p>x</p></body>")
                                   << PageState::Error;
    // Two marks on one page: the captcha form wins over the robot comment, which alone would give
    // Error. The next row sets the same precedence over a sign-in form.
    QTest::newRow("robot comment on a captcha page")
        << QByteArray("<!-- To discuss automated access to Amazon data please contact someone -->"
                      "<form action='/errors/validateCaptcha'></form>")
        << PageState::Captcha;
    QTest::newRow("captcha before sign-in")
        << QByteArray("<form action='/errors/validateCaptcha'></form><form action='/ap/signin'></form>")
        << PageState::Captcha;
}

void TestWalls::snippets()
{
    QFETCH(QByteArray, page);
    QFETCH(PageState, wall);
    // The document and parseImages are asked separately, so a change that teaches a new mark to
    // just one of them fails here.
    QCOMPARE(HtmlDocument(page).state(), wall);
    QCOMPARE(parseImages(page).state, wall);
}

void TestWalls::realPages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<PageState>("wall");
    // The callback runs once for each saved page and adds its row, and the returned count tells
    // whether there were any. The name joins root, folder and file, so files of the same name in
    // different folders stay apart in the report.
    const int rows = forEachSavedPage([](const QString& root, const QString& folder, const QString& path) {
        const QString file = QFileInfo(path).fileName();
        QTest::newRow(qPrintable(root + QLatin1Char('/') + folder + QLatin1Char('/') + file))
            << path << expectedWall(folder, file);
    });
    // The empty path is a signal to realPages, which then skips with a message, so the log shows
    // that no saved page was checked.
    if (rows == 0)
        QTest::newRow("no real pages") << QString() << PageState::Ok;
}

void TestWalls::realPages()
{
    QFETCH(QString, path);
    QFETCH(PageState, wall);
    if (path.isEmpty())
        QSKIP("real pages are not available here");
    const QByteArray page = readFile(path);
    QVERIFY(!page.isEmpty());
    const HtmlDocument doc(page);
    QCOMPARE(doc.state(), wall);
    QCOMPARE(parseImages(page).state, wall);
}

// The guiless main creates a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestWalls)
#include "TestWalls.moc"

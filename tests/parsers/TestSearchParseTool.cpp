// The developer program vorlent-parse, run as a user runs it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

// One finished run of the tool: its exit code, both output streams as raw bytes, and standard
// output read as JSON. Tests of a single page look at json, while the fill report tests search the
// plain text in out.
struct Run
{
    // Stays -1 when the tool never starts, runs out of time or crashes, so a test that expects 0
    // or 2 fails in all three cases.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // Empty when standard output is no JSON object. Reading a missing key then gives 0, false or
    // "" without an error, so tests that expect such values also check the exit code or the key
    // itself.
    QJsonObject json;
};

// Runs the tool as a separate process and blocks until it ends. Each argument is handed over on
// its own, with no shell in between, so paths with spaces and empty arguments arrive whole.
Run runTool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(VORLENT_PARSE_TOOL), args);
    Run r;
    // waitForFinished also returns false when the program could not be started. The untouched Run
    // is returned then, and the destructor of p kills a process that is still running after the 60
    // seconds.
    if (!p.waitForFinished(60000))
        return r;
    // exitCode() means something only after a normal exit, so a crash is mapped to -1 and can't
    // pass for one of the tool's own codes.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    // fromJson gives a null document for text that isn't JSON, and its object() is empty, so the
    // plain text of a fill report passes through here without harm.
    r.json = QJsonDocument::fromJson(r.out).object();
    return r;
}

// Builds the path of a test page or folder. Both parts must be string literals, because they are
// joined at compile time. Nothing checks that the path exists; a wrong name shows up as exit code
// 2 from the tool.
QString ownPage(const char* name)
{
    return QStringLiteral(VORLENT_TEST_DATA "/parsers/") + name;
}

} // namespace

// QtTest runs each private slot as a test, and calls a slot ending in _data first to fill the
// table for the test of the same name. The QFETCH names and types must match that table's
// addColumn calls. Each run is a new process and the class holds no fields, so the tests don't
// depend on their order.
class TestSearchParseTool : public QObject
{
    Q_OBJECT

private slots:
    void searchPage();
    void depthOptions_data();
    void depthOptions();
    void entries_data();
    void entries();
    void markerStopEndsTheWalk_data();
    void markerStopEndsTheWalk();
    void badUse_data();
    void badUse();
    void walls_data();
    void walls();
    void reviewFields();
    void fillReport();
    void fillReportBeforeFallbacks();
    void fallbacksSwitch();
};

void TestSearchParseTool::searchPage()
{
    const Run r = runTool({"search", ownPage("search-basic.html"), "--input", "kettle"});
    QCOMPARE(r.exitCode, 0);
    // Status 4 goes with a walk that continues: finished is false and next holds an address. The
    // depthOptions rows show the other case, 5 with finished true and next null.
    QCOMPARE(r.json.value("status").toInt(), 4);
    QCOMPARE(r.json.value("finished").toBool(), false);
    QCOMPARE(r.json.value("next").toString(), QString("https://www.amazon.com/s?k=kettle&page=4&ref=sr_pg_4"));
    const QJsonArray items = r.json.value("items").toArray();
    QCOMPARE(items.size(), 4);
    const QJsonObject first = items.at(0).toObject();
    QCOMPARE(first.value("asin").toString(), QString("B000000001"));
    QCOMPARE(first.value("title").toString(), QString("Steel Kettle 1.7 L"));
    // The same word that was passed with --input.
    QCOMPARE(first.value("keywords").toString(), QString("kettle"));
    QCOMPARE(first.value("price").toDouble(), 1299.0);
    QCOMPARE(first.value("product_score").toDouble(), 4.5);
    QCOMPARE(first.value("reviews_count").toInt(), 12345);
    QCOMPARE(first.value("results_count").toInt(), 50000);
    // Ranks count from 1, so the item at index 3 has rank 4.
    QCOMPARE(first.value("rank").toInt(), 1);
    QCOMPARE(items.at(3).toObject().value("rank").toInt(), 4);
    // Asks contains() because toInt() or toString() on a missing key would give 0 or "" and hide
    // the difference. The status belongs to the page, at the top of the JSON, not to an item.
    QVERIFY(!first.contains("status"));
    QVERIFY(!first.contains("create_time"));
}

void TestSearchParseTool::depthOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hasNext");
    QTest::newRow("defaults") << QStringList{} << 4 << true;
    // The limit is inclusive: with 3 pages downloaded and a depth of 3, no fourth page is asked
    // for.
    QTest::newRow("depth reached") << QStringList{"--downloaded-pages", "3", "--max-depth", "3"} << 5 << false;
    QTest::newRow("short spellings") << QStringList{"--downloaded", "10", "--depth", "10"} << 5 << false;
    // No depth is given here, so the tool's own default decides, and it must be above 9.
    QTest::newRow("below depth") << QStringList{"--downloaded-pages", "9"} << 4 << true;
}

void TestSearchParseTool::depthOptions()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(bool, hasNext);
    // The page is the same in every row, and the first row proves it has a next link. Where the
    // walk ends, the depth ended it, not the page.
    const Run r = runTool(QStringList{"search", ownPage("search-basic.html")} + options);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.json.value("status").toInt(), status);
    // next must be an explicit null at the end of a walk: isNull() is false for a key that is
    // missing.
    QCOMPARE(r.json.value("next").isNull(), !hasNext);
    QCOMPARE(r.json.value("finished").toBool(), !hasNext);
}

void TestSearchParseTool::entries_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("firstAsin");
    QTest::newRow("captcha") << QStringList{"search", ownPage("captcha.html")} << -3 << 0 << "";
    QTest::newRow("no results") << QStringList{"search", ownPage("search-empty.html")} << -3 << 0 << "";
    QTest::newRow("bestseller") << QStringList{"bestseller", ownPage("bestseller-basic.html"), "--site", "DE"} << 4 << 3
                                << "B0ABCDEFGH";
    // Names the entry with --entry instead of as the first word, so this row covers that spelling
    // too.
    QTest::newRow("advertisement") << QStringList{"--entry", "advertisement", ownPage("carousels.html"), "--start-url",
                                                  "https://www.amazon.com/dp/B0BASE0001"}
                                   << 5 << 4 << "B0BRAND001";
    QTest::newRow("images robot check") << QStringList{"images", ownPage("captcha.html")} << -3 << 0 << "";
}

void TestSearchParseTool::entries()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(int, items);
    QFETCH(QString, firstAsin);
    const Run r = runTool(args);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.json.value("status").toInt(), status);
    const QJsonArray list = r.json.value("items").toArray();
    QCOMPARE(list.size(), items);
    // firstAsin is "" in the rows without items and is not compared there.
    if (items > 0)
        QCOMPARE(list.at(0).toObject().value("asin").toString(), firstAsin);
}

// The rows differ only in the fallbacks and in the date passed as the second marker value; the
// outcome must be the same for all of them.
void TestSearchParseTool::markerStopEndsTheWalk_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("date");
    // Bob's date line is German: the first expressions read no date from it, the fallbacks do
    QTest::newRow("first expressions: Bob, no date") << QStringList{"--no-fallbacks"} << "";
    QTest::newRow("fallbacks: Bob and his date") << QStringList{} << "3. Maerz 2021";
    // a row stored before the date was read still stops the crawl, or it would be stored twice
    QTest::newRow("fallbacks: Bob stored without his date") << QStringList{} << "";
}

// The two --marker options are read as a pair, name and then date. An empty date is still passed
// as an argument of its own, so the pair stays complete.
void TestSearchParseTool::markerStopEndsTheWalk()
{
    QFETCH(QStringList, options);
    QFETCH(QString, date);
    // Not the first page; the marker is the page's second review.
    const Run r =
        runTool(QStringList{"reviews", QStringLiteral(VORLENT_TEST_DATA "/parsersB/reviews-rules.html"), "--start-url",
                            "https://www.amazon.com/product-reviews/B0ABCDEFGH/", "--request-url",
                            "https://www.amazon.com/product-reviews/B0ABCDEFGH/?pageNumber=2", "--stored-count", "1",
                            "--marker", "Bob", "--marker", date} +
                options);
    QCOMPARE(r.exitCode, 0);
    // The marker is the second review, so only the one before it is new.
    QCOMPARE(r.json.value("items").toArray().size(), 1);
    // reviews are read newest first: Bob and every review after him are older and stored
    QCOMPARE(r.json.value("status").toInt(), 5);
    QCOMPARE(r.json.value("finished").toBool(), true);
    QVERIFY(r.json.value("next").isNull());
}

void TestSearchParseTool::badUse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("missing file") << QStringList{"search", "/nonexistent/page.html"};
    // The page exists and parses under search, so only the entry name can be refused.
    QTest::newRow("unknown entry") << QStringList{"offers", ownPage("search-basic.html")};
    QTest::newRow("no file") << QStringList{"search"};
    QTest::newRow("bad number") << QStringList{"search", ownPage("search-basic.html"), "--max-depth", "ten"};
    QTest::newRow("unknown option") << QStringList{"search", ownPage("search-basic.html"), "--colour", "x"};
    QTest::newRow("fill report of no folder") << QStringList{"--fill-report", "/nonexistent/pages"};
    // Both halves work when used alone, as other tests here show; it is the combination that must
    // be refused.
    QTest::newRow("fill report with a file")
        << QStringList{"--fill-report", ownPage("fill-report"), "search", ownPage("search-basic.html")};
}

void TestSearchParseTool::badUse()
{
    QFETCH(QStringList, args);
    const Run r = runTool(args);
    // Exactly 2, not just any failure: a crash or a timeout would give -1.
    QCOMPARE(r.exitCode, 2);
    // Nothing may reach standard output, so a caller that reads JSON from it never gets half an
    // answer.
    QVERIFY(r.out.isEmpty());
    // One newline means a single, ended line of error text, with no usage text after it.
    QCOMPARE(r.err.count('\n'), 1);
}

void TestSearchParseTool::walls_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("wall"); // "" for null
    QTest::newRow("captcha") << "search"
                             << "captcha.html"
                             << "captcha"
                             << "captcha";
    QTest::newRow("sign-in") << "reviews"
                             << "wall-signin-claim.html"
                             << "signin"
                             << "signin";
    // The two spellings differ on purpose of the check: state has a hyphen, wall an underscore.
    // Changing either one breaks this row.
    QTest::newRow("not found") << "product"
                               << "wall-not-found.html"
                               << "not-found"
                               << "not_found";
    QTest::newRow("error page") << "product"
                                << "error-dp-sorry.html"
                                << "error"
                                << "error";
    QTest::newRow("sign-in on images") << "images"
                                       << "wall-signin-classic.html"
                                       << "signin"
                                       << "signin";
    // A page without items is not a wall by itself: state says no-results and wall stays null.
    QTest::newRow("no wall") << "search"
                             << "wall-none-signin-link.html"
                             << "no-results"
                             << "";
    QTest::newRow("data page") << "bestseller"
                               << "bestseller-basic.html"
                               << "ok"
                               << "";
}

void TestSearchParseTool::walls()
{
    QFETCH(QString, entry);
    QFETCH(QString, file);
    QFETCH(QString, state);
    QFETCH(QString, wall);
    // Each page is read with and without fallbacks and must give the same answer, so walls are
    // recognised whatever the switch says. Seven rows make 14 runs.
    for (const QStringList& extra : {QStringList{}, QStringList{"--no-fallbacks"}}) {
        const Run r = runTool(QStringList{entry, ownPage(qPrintable(file))} + extra);
        // A wall is a result, not a misuse, so the tool still exits with 0.
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.json.value("state").toString(), state);
        // The key is required even when there is no wall; its value is then null.
        QVERIFY(r.json.contains("wall"));
        if (wall.isEmpty())
            QVERIFY(r.json.value("wall").isNull());
        else
            QCOMPARE(r.json.value("wall").toString(), wall);
        if (!wall.isEmpty()) {
            QCOMPARE(r.json.value("status").toInt(), -3);
            QCOMPARE(r.json.value("items").toArray().size(), 0);
        }
    }
}

namespace {

// The line of the report that starts (after its indent) with `start`, its columns split at runs of spaces.
QStringList reportLine(const QByteArray& report, const QString& start)
{
    for (const QString& line : QString::fromUtf8(report).split(QLatin1Char('\n'))) {
        // Matches a prefix and takes the first hit, so an earlier line starting with the same
        // letters would win. Callers compare the first column as well, which catches a longer
        // name. A line "  title   2  3  66.7%" comes back as four strings.
        if (line.trimmed().startsWith(start))
            return line.simplified().split(QLatin1Char(' '));
    }
    // No match gives an empty list. A comparison with expected columns then fails cleanly, and
    // fillReport uses the same result to prove that a line is absent.
    return {};
}

} // namespace

void TestSearchParseTool::reviewFields()
{
    // A later page: every review is printed with its own fields, the save slot's order (from the back).
    const Run r = runTool({"reviews", ownPage("fill-report/reviews/us-reviews-2024-B0OWNFIELD.html"), "--start-url",
                           "https://www.amazon.com/product-reviews/B0ABCDEFGH/", "--request-url",
                           "https://www.amazon.com/product-reviews/B0ABCDEFGH/?pageNumber=2", "--stored-count", "5"});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray items = r.json.value("items").toArray();
    QCOMPARE(items.size(), 3);
    const QJsonObject vine = items.at(2).toObject();
    QCOMPARE(vine.value("review_id").toString(), QString("R1VINEIMAGES1"));
    QCOMPARE(vine.value("title").toString(), QString("Sturdy and quiet"));
    // toInt() gives 0 for a JSON string, so this also proves that the count is printed as a
    // number, without a thousands separator.
    QCOMPARE(vine.value("helpful_votes").toInt(), 1204);
    QCOMPARE(vine.value("country").toString(), QString("United Kingdom"));
    // Must be the number 1: toInt() on a JSON true would give 0.
    QCOMPARE(vine.value("is_vine").toInt(), 1);
    // Several images are printed as one string joined by commas, not as an array.
    QCOMPARE(
        vine.value("image_urls").toString(),
        QString(
            "https://m.media-amazon.com/images/I/71AbCdEfGhL.jpg,https://m.media-amazon.com/images/I/61ZyXwVuTsL.png"));
    const QJsonObject titleOnly = items.at(1).toObject();
    QCOMPARE(titleOnly.value("title").toString(), QString("Does the job"));
    // A null QString equals an empty one, so this accepts an empty text, a null or a missing key.
    QCOMPARE(titleOnly.value("review_content").toString(), QString());
    QCOMPARE(titleOnly.value("helpful_votes").toInt(), 1);
}

void TestSearchParseTool::fillReport()
{
    // One page per kind, written so that the counts can be read off the page.
    const Run r = runTool({"--fill-report", ownPage("fill-report")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    QVERIFY(r.out.contains("(fallbacks on)"));
    // three result cards, the third without a title: two rows stored, the next page followed
    QVERIFY(r.out.contains("search results: 3 records, 2 stored rows (66.7%)"));
    // The columns are name, filled, total and share: 2 of 3 is 66.7%. mid() drops whatever the
    // line holds after them.
    QCOMPARE(reportLine(r.out, "title").mid(0, 4), (QStringList{"title", "2", "3", "66.7%"}));
    // the first card's sales of the past month
    QCOMPARE(reportLine(r.out, "bought_past_month").mid(0, 3), (QStringList{"bought_past_month", "1", "3"}));
    // Compared without mid(), so a column added to the page lines breaks this test. The 3 and 2
    // are the records and stored rows of the total above.
    QCOMPARE(reportLine(r.out, "us-search-2024-steel-kettle.html"),
             (QStringList{"us-search-2024-steel-kettle.html", "US", "-", "3", "2", "yes", "USD"}));
    QVERIFY(r.out.contains("next page found on 1 of 1 pages"));
    // the site comes from the name: a German page, its price in decimal commas; no next link
    QVERIFY(r.out.contains("bestseller items: 2 records, 1 stored rows (50.0%)"));
    QCOMPARE(reportLine(r.out, "de-bestseller-2024-drills.html"),
             (QStringList{"de-bestseller-2024-drills.html", "DE", "-", "2", "1", "no", "EUR"}));
    // the product's ASIN comes from the file name, its title from the page
    QVERIFY(r.out.contains("products: 1 records, 1 stored rows (100.0%)"));
    QCOMPARE(reportLine(r.out, "us-product-2024-B0PRODUCT1.html").mid(0, 5),
             (QStringList{"us-product-2024-B0PRODUCT1.html", "US", "B0PRODUCT1", "-", "1"}));
    // its buy box says "Only 2 left in stock"
    QCOMPARE(reportLine(r.out, "availability_state").mid(0, 3), (QStringList{"availability_state", "1", "1"}));
    QCOMPARE(reportLine(r.out, "few_left_count").mid(0, 3), (QStringList{"few_left_count", "1", "1"}));
    // A field that was never filled is still listed, with 0.
    QCOMPARE(reportLine(r.out, "sold_by").mid(0, 3), (QStringList{"sold_by", "0", "1"}));
    // walls are named, and nothing of them is stored
    QCOMPARE(reportLine(r.out, "in-reviews-2025-B0ABCDEFGH-signin.html").mid(0, 4),
             (QStringList{"in-reviews-2025-B0ABCDEFGH-signin.html", "IN", "B0ABCDEFGH", "signin"}));
    QCOMPARE(reportLine(r.out, "us-other-2024-captcha.html"),
             (QStringList{"us-other-2024-captcha.html", "US", "captcha", "captcha", "captcha", "0"}));
    // each review's own fields, counted over the three reviews kept (one is a title without text)
    QVERIFY(r.out.contains("reviews: 3 records, 3 stored rows (100.0%)"));
    // This is the page reviewFields reads, in a subfolder of the report folder, so the counts can
    // be checked there: helpful_votes is 2 of 3 because two reviews have votes, 1204 and 1.
    QCOMPARE(reportLine(r.out, "review_id").mid(0, 3), (QStringList{"review_id", "3", "3"}));
    QCOMPARE(reportLine(r.out, "review_content").mid(0, 3), (QStringList{"review_content", "2", "3"}));
    QCOMPARE(reportLine(r.out, "helpful_votes").mid(0, 3), (QStringList{"helpful_votes", "2", "3"}));
    QCOMPARE(reportLine(r.out, "country").mid(0, 3), (QStringList{"country", "3", "3"}));
    QCOMPARE(reportLine(r.out, "is_vine").mid(0, 3), (QStringList{"is_vine", "1", "3"}));
    QCOMPARE(reportLine(r.out, "image_urls").mid(0, 3), (QStringList{"image_urls", "1", "3"}));
    // the site and id columns are no fields of the page
    QVERIFY(reportLine(r.out, "task_id").isEmpty());
    QVERIFY(reportLine(r.out, "request_id").isEmpty());
}

void TestSearchParseTool::fillReportBeforeFallbacks()
{
    // Same folder as in fillReport, with only the switch added, so the totals below must equal the
    // ones there.
    const Run r = runTool({"--fill-report", ownPage("fill-report"), "--no-fallbacks"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("(fallbacks off)"));
    // the first expressions read these older-layout pages whole
    QVERIFY(r.out.contains("search results: 3 records, 2 stored rows (66.7%)"));
    QVERIFY(r.out.contains("bestseller items: 2 records, 1 stored rows (50.0%)"));
}

void TestSearchParseTool::fallbacksSwitch()
{
    // the landing page's category cards are read only by a fallback
    const Run on = runTool({"bestseller", ownPage("bestseller-2025-landing.html")});
    QCOMPARE(on.exitCode, 0);
    QCOMPARE(on.json.value("state").toString(), QString("ok"));
    QCOMPARE(on.json.value("items").toArray().size(), 3);
    QCOMPARE(on.json.value("items").toArray().at(2).toObject().value("asin").toString(), QString("B0TOYSGAM1"));
    // The same page again, so the switch alone explains the drop from 3 items to 0.
    const Run off = runTool({"bestseller", ownPage("bestseller-2025-landing.html"), "--no-fallbacks"});
    // Finding nothing is still a successful run; only state tells the two runs apart from a page
    // that was read.
    QCOMPARE(off.exitCode, 0);
    QCOMPARE(off.json.value("state").toString(), QString("no-results"));
    QCOMPARE(off.json.value("items").toArray().size(), 0);
}

// Creates a QCoreApplication, so the tests need no display. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSearchParseTool)
#include "TestSearchParseTool.moc"

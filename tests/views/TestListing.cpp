/*
 * Tests Listing and KeywordCondition against a real temporary SQLite database: which rows a status
 * range, keywords, a task id or dates select, and how they are split into pages. One database
 * serves the whole run, and its test tables are emptied before each test or data row. Tests insert
 * rows, let a Listing built on the shared connection count and page them, then compare the model,
 * the PageState and what the callbacks recorded. The remaining tests cover refused input, failing
 * queries, rating counts and the use of the status index.
 */
#include "tests/support/TempDatabase.h"
#include "tests/views/ListingTestTables.h"
#include "views/KeywordCondition.h"
#include "views/Listing.h"

#include <QDateTime>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace T = ListingTestTables;

class TestListing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before each test function and again before each data row, so rows
    // inserted for one case do not reach the next.
    void init();
    void cleanupTestCase();

    void tableNames();
    void keywordCondition_data();
    void keywordCondition();
    void keywordWordLimit();
    void countRanges_data();
    void countRanges();
    void hostileKeywords_data();
    void hostileKeywords();
    void pageArithmetic_data();
    void pageArithmetic();
    void shrunkRowsKeepLastPage();
    void emptyTableFigures();
    void unknownTableListsNothing();
    void filteredTaskIdAndDates();
    void filteredOrderAndKeywords();
    void failingCountKeepsFigures();
    void reviewRatingCounts();
    void statusIndexServesCountsNotPages();

private:
    Listing makeListing();
    QList<qint64> pageIds(QSqlQueryModel& model);

    // Lives for the whole run. The tests reach the connection through m_name, as QSqlDatabase
    // handles are looked up by connection name.
    std::unique_ptr<TempDatabase> m_db;
    QString m_name;
    QStringList m_warnings;
    // One entry per report from the figures callback, in the order rows, page, pages.
    QList<QList<qint64>> m_status;
};

void TestListing::initTestCase()
{
    // Comes before the database is created, so that any standard path looked up from here on
    // points to Qt's test locations and not to the user's data.
    QStandardPaths::setTestModeEnabled(true);
    m_db = std::make_unique<TempDatabase>();
    QVERIFY(m_db->isValid());
    m_name = m_db->connection().connectionName();
    QVERIFY(T::speedUp(m_name));
}

void TestListing::init()
{
    m_warnings.clear();
    m_status.clear();
    // Only these tables are emptied. A test that fills another one must add it here, or its rows
    // stay for the tests that follow.
    for (const char* table : {"as_tasks", "as_requests", "as_reviews", "as_images", "as_search", "as_reviews_count"})
        QVERIFY(T::exec(m_name, QString("DELETE FROM `%1`;").arg(table)));
}

void TestListing::cleanupTestCase()
{
    QSqlDatabase::database(m_name).close();
}

Listing TestListing::makeListing()
{
    // The callbacks supply the connection, say whether it is open, collect warnings and record the
    // figures. They capture this, so a Listing must not outlive the test object.
    return Listing([this] { return QSqlDatabase::database(m_name); }, [] { return true; },
                   [this](const QString& text) { m_warnings << text; },
                   [this](qint64 rows, quint64 page, qint64 pages) {
                       // The page is converted because the list holds qint64 and braces do not
                       // allow the narrowing from quint64.
                       m_status.append({rows, qint64(page), pages});
                   });
}

QList<qint64> TestListing::pageIds(QSqlQueryModel& model)
{
    QList<qint64> ids;
    // QSqlQueryModel loads at most 255 rows at first when the driver cannot report a result size,
    // as with SQLite. The pages here hold 80 rows or fewer, so rowCount covers them completely.
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.record(row).value("task_id").toLongLong();
    return ids;
}

void TestListing::tableNames()
{
    const QStringList expected = {"as_search",   "as_bestseller",   "as_product", "as_advertisement",
                                  "as_reviews",  "as_questions",    "as_images",  "as_tasks",
                                  "as_requests", "as_reviews_count"};
    // Compares the order as well as the names, so a table added to Listing has to be added here in
    // the same position.
    QCOMPARE(Listing::tableNames(), expected);
    // A table name cannot be bound as a value in SQL, so it has to match a listed name as a whole.
    // A listed name with more text behind it is refused.
    QVERIFY(!Listing::isListedTable("sqlite_master"));
    QVERIFY(!Listing::isListedTable("as_tasks; DROP TABLE as_tasks"));
}

void TestListing::keywordCondition_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("values");

    // Without a word there is no condition: the text and the values are both empty, so a listing
    // is not narrowed.
    QTest::newRow("empty") << "as_tasks"
                           << ""
                           << "" << QVariantList{};
    QTest::newRow("blanks only") << "as_tasks"
                                 << "  \t "
                                 << "" << QVariantList{};
    QTest::newRow("one word tasks") << "as_tasks"
                                    << "shoe"
                                    << "`task_id` like ? OR `input_str` like ?" << QVariantList{"%shoe%", "%shoe%"};
    // Runs of blanks separate words and yield no empty ones. Two words over two columns give four
    // placeholders, with the values grouped by word: a1 twice, then b2 twice. The text has no
    // brackets of its own, so it must be bracketed when joined with AND, which binds tighter than
    // OR.
    QTest::newRow("extra blanks") << "as_images"
                                  << "  a1   b2 "
                                  << "`task_id` like ? OR `asin` like ? OR "
                                     "`task_id` like ? OR `asin` like ?"
                                  << QVariantList{"%a1%", "%a1%", "%b2%", "%b2%"};
    QTest::newRow("search columns") << "as_search"
                                    << "x"
                                    << "`task_id` like ? OR `asin` like ? OR `title` like ? OR `keywords` like ?"
                                    << QVariantList{"%x%", "%x%", "%x%", "%x%"};
    QTest::newRow("product columns") << "as_product"
                                     << "x"
                                     << "`task_id` like ? OR `asin` like ? OR `title` like ? OR `feature_bullets` "
                                        "like ?"
                                     << QVariantList{"%x%", "%x%", "%x%", "%x%"};
    QTest::newRow("reviews columns") << "as_reviews"
                                     << "x"
                                     << "`task_id` like ? OR `asin` like ? OR `review_content` like ?"
                                     << QVariantList{"%x%", "%x%", "%x%"};
    QTest::newRow("questions columns") << "as_questions"
                                       << "x"
                                       << "`task_id` like ? OR `asin` like ? OR `question` like ?"
                                       << QVariantList{"%x%", "%x%", "%x%"};
    // The quote arrives unescaped in the value. Since it is bound and not written into the
    // statement, doubling it would search for the wrong text.
    QTest::newRow("quote stays a value") << "as_requests"
                                         << "it's"
                                         << "`task_id` like ? OR `input_str` like ?"
                                         << QVariantList{"%it's%", "%it's%"};
    QTest::newRow("sql words stay values")
        << "as_tasks"
        << "');DROP"
        << "`task_id` like ? OR `input_str` like ?" << QVariantList{"%');DROP%", "%');DROP%"};
    // Percent and underscore are passed on as typed and so act as LIKE wildcards. The C++ literal
    // stands for the four characters 5%_\.
    QTest::newRow("percent underscore backslash")
        << "as_tasks"
        << "5%_\\"
        << "`task_id` like ? OR `input_str` like ?" << QVariantList{"%5%_\\%", "%5%_\\%"};
    // A repeated word is kept at its first place only, so three typed words give two groups of
    // values.
    QTest::newRow("duplicates dropped") << "as_tasks"
                                        << "a b a"
                                        << "`task_id` like ? OR `input_str` like ? OR "
                                           "`task_id` like ? OR `input_str` like ?"
                                        << QVariantList{"%a%", "%a%", "%b%", "%b%"};
    // A listed table without keyword columns gives the same empty condition as an unknown table,
    // so the keywords do not filter it.
    QTest::newRow("table without keyword columns") << "as_reviews_count"
                                                   << "x"
                                                   << "" << QVariantList{};
    QTest::newRow("unknown table") << "users"
                                   << "x"
                                   << "" << QVariantList{};
}

void TestListing::keywordCondition()
{
    QFETCH(QString, table);
    QFETCH(QString, keywords);
    QFETCH(QString, text);
    QFETCH(QVariantList, values);
    const KeywordCondition condition = KeywordCondition::build(table, keywords);
    QCOMPARE(condition.text, text);
    QCOMPARE(condition.values, values);
    // Typed text must not turn up in the SQL text. The second half is needed because every string
    // contains the empty one. A new row needs keywords that are no part of the SQL itself: "a"
    // alone would fail, being found in `task_id`.
    QVERIFY(!condition.text.contains(keywords.trimmed()) || keywords.trimmed().isEmpty());
}

void TestListing::keywordWordLimit()
{
    QStringList typed;
    // 300 words are typed but only 100 differ, w0 to w99. The first 32 are kept in typing order,
    // which is why the last one is w31.
    for (int i = 0; i < 300; ++i)
        typed << QString("w%1").arg(i % 100);
    const QStringList words = KeywordCondition::words(typed.join(' '));
    QCOMPARE(words.size(), KeywordCondition::kMaxWords);
    QCOMPARE(words.first(), QString("w0"));
    QCOMPARE(words.last(), QString("w31"));
    const KeywordCondition condition = KeywordCondition::build("as_search", typed.join(' '));
    // as_search has four keyword columns, so 32 words bind 128 values.
    QCOMPARE(condition.values.size(), KeywordCondition::kMaxWords * 4);

    // The statement of a long search still runs.
    QVERIFY(T::insertReview(m_name, 7, "B000000031", "contains w31 here", 1, "2024-03-01 10:00:00"));
    Listing listing = makeListing();
    quint64 count = 0;
    // as_reviews has three keyword columns, so this statement binds 96 values. The row matches
    // both w3 and w31 and is still counted once, because the conditions are joined with OR.
    QVERIFY(listing.countRows("as_reviews", typed.join(' '), 1, 1, &count));
    QCOMPARE(count, quint64(1));
    QVERIFY(m_warnings.isEmpty());
}

void TestListing::countRanges_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<quint64>("count");
    // One task of every status -4..5.
    QTest::newRow("all") << -3 << 5 << quint64(9);
    // Both ends are included: 0 to 3 covers four statuses, with one task each.
    QTest::newRow("running") << 0 << 3 << quint64(4);
    QTest::newRow("finished task") << 5 << 5 << quint64(1);
    QTest::newRow("finished request") << 4 << 5 << quint64(2);
    QTest::newRow("failed") << -3 << -2 << quint64(2);
    QTest::newRow("trash") << -4 << -4 << quint64(1);
    // A range given backwards selects the same rows as the ordered one. BETWEEN 5 AND -3 would
    // match nothing, so the bounds must be put in order first.
    QTest::newRow("reversed all") << 5 << -3 << quint64(9);
    QTest::newRow("reversed failed") << -2 << -3 << quint64(2);
}

void TestListing::countRanges()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(quint64, count);
    // Creates ten tasks, with ids 1000 for status -4 up to 1009 for status 5.
    for (int status = -4; status <= 5; ++status)
        QVERIFY(T::insertTask(m_name, 1000 + status + 4, 0, "task", status));
    Listing listing = makeListing();
    // No row expects 99, so a count that was never written cannot pass for a result.
    quint64 counted = 99;
    QVERIFY(listing.countRows("as_tasks", "", from, to, &counted));
    QCOMPARE(counted, count);
    // Zero for the task id and for both dates means no filter, so this count must agree with
    // countRows.
    QVERIFY(listing.countFilteredRows("as_tasks", "", from, to, 0, 0, 0, &counted));
    QCOMPARE(counted, count);

    QSqlQueryModel model;
    // A page size of 80 holds the largest case, nine rows, so the row count of the first page
    // equals the full count.
    QVERIFY(listing.queryPage(&model, "as_tasks", 80, 0, from, to, ""));
    QCOMPARE(quint64(model.rowCount()), count);
}

void TestListing::hostileKeywords_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<quint64>("count");
    QTest::newRow("quote") << "o'brien" << quint64(1);
    QTest::newRow("double quote") << "\"quoted\"" << quint64(1);
    // Split at the blanks into five words, none of which occurs in an inserted row, so the count
    // is 0.
    QTest::newRow("statement end") << "'); DROP TABLE as_tasks; --" << quint64(0);
    QTest::newRow("sql word or") << "x' OR '1'='1" << quint64(0);
    // The bound value becomes %%%, which matches any text and therefore all four rows.
    QTest::newRow("percent matches any") << "%" << quint64(4);
    QTest::newRow("underscore matches one") << "o_brien" << quint64(1);
    // SQLite's LIKE has no escape character unless the statement names one, so a backslash matches
    // itself.
    QTest::newRow("backslash literal") << "a\\b" << quint64(1);
    QTest::newRow("case-insensitive ascii") << "O'BRIEN" << quint64(1);
    QTest::newRow("either of two words") << "  o'brien   a\\b  " << quint64(2);
    // With its two percent signs the pattern is 10002 bytes long, still below SQLite's default
    // limit of 50000 for LIKE patterns.
    QTest::newRow("ten thousand chars") << QString(10000, QLatin1Char('z')) << quint64(0);
    // Found through the task_id column, as the text of that task is just "plain".
    QTest::newRow("task id digits") << "4711" << quint64(1);
}

void TestListing::hostileKeywords()
{
    QFETCH(QString, keywords);
    QFETCH(quint64, count);
    QVERIFY(T::insertTask(m_name, 1, 0, "o'brien shoes", 0));
    QVERIFY(T::insertTask(m_name, 2, 0, "\"quoted\" text", 0));
    QVERIFY(T::insertTask(m_name, 3, 0, "a\\b", 0));
    QVERIFY(T::insertTask(m_name, 4711, 0, "plain", 0));

    Listing listing = makeListing();
    quint64 counted = 99;
    QVERIFY(listing.countRows("as_tasks", keywords, -3, 5, &counted));
    QCOMPARE(counted, count);
    QSqlQueryModel model;
    QVERIFY(listing.queryPage(&model, "as_tasks", 20, 0, -3, 5, keywords));
    QCOMPARE(quint64(model.rowCount()), count);
    QVERIFY(listing.countFilteredRows("as_tasks", keywords, -3, 5, 0, 0, 0, &counted));
    QCOMPARE(counted, count);
    // Shows that the zero counts come from searches that ran and found nothing, not from failed
    // statements.
    QVERIFY(m_warnings.isEmpty());
    // The table is untouched.
    QVERIFY(listing.countRows("as_tasks", "", -3, 5, &counted));
    QCOMPARE(counted, quint64(4));
}

void TestListing::pageArithmetic_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<quint64>("page");
    QTest::addColumn<qint64>("pages");
    QTest::addColumn<int>("shown");
    QTest::addColumn<qint64>("firstShownTask");
    // Pages count from 0 and hold 20, 20 and 1 rows. With the newest first, the last page is left
    // with task 1.
    QTest::newRow("41 rows third page") << 41 << 20 << quint64(2) << qint64(3) << 1 << qint64(1);
    QTest::newRow("41 rows first page") << 41 << 20 << quint64(0) << qint64(3) << 20 << qint64(41);
    // An exact multiple must not add an empty page: 40 rows give 2 pages, and the second one
    // starts at task 20.
    QTest::newRow("40 rows exact") << 40 << 20 << quint64(1) << qint64(2) << 20 << qint64(20);
    // Page 9 does not exist, so the last page, index 2, is shown in its place.
    QTest::newRow("page beyond end") << 41 << 20 << quint64(9) << qint64(3) << 1 << qint64(1);
    QTest::newRow("one row page size 50") << 1 << 50 << quint64(0) << qint64(1) << 1 << qint64(1);
}

void TestListing::pageArithmetic()
{
    QFETCH(int, rows);
    QFETCH(int, pageSize);
    QFETCH(quint64, page);
    QFETCH(qint64, pages);
    QFETCH(int, shown);
    QFETCH(qint64, firstShownTask);
    for (int i = 1; i <= rows; ++i)
        QVERIFY(T::insertTask(m_name, quint64(i), 0, "t", 0));
    Listing listing = makeListing();
    PageState state;
    // The state works both ways: the status range and the wanted page go in, while the totals and
    // the corrected page come out.
    state.statusFrom = -3;
    state.statusTo = 5;
    state.currentPage = page;
    QSqlQueryModel model;
    listing.listPage(&model, "as_tasks", state, "", pageSize);
    QCOMPARE(state.totalRows, qint64(rows));
    QCOMPARE(state.totalPages, pages);
    // The expected page is capped at the last index. This needs at least one page, because 0 - 1
    // would turn into a huge unsigned number.
    QCOMPARE(state.currentPage, std::min(page, quint64(pages - 1)));
    QCOMPARE(model.rowCount(), shown);
    QCOMPARE(pageIds(model).first(), firstShownTask); // newest first
    // The figures are reported once per listing, with the page already corrected, so the display
    // agrees with the rows shown.
    QCOMPARE(m_status.size(), 1);
    QCOMPARE(m_status.first(), (QList<qint64>{rows, qint64(state.currentPage), pages}));
}

void TestListing::shrunkRowsKeepLastPage()
{
    for (int i = 1; i <= 40; ++i)
        QVERIFY(T::insertTask(m_name, quint64(i), 0, "t", 0));
    Listing listing = makeListing();
    PageState state;
    state.statusFrom = 0;
    state.statusTo = 3;
    // As if rows had vanished while a later page was open: 40 rows make 2 pages, so page 5 falls
    // back to index 1, which is full.
    state.currentPage = 5;
    QSqlQueryModel model;
    listing.listPage(&model, "as_tasks", state, "", 20);
    QCOMPARE(state.currentPage, quint64(1));
    QCOMPARE(model.rowCount(), 20);
}

void TestListing::emptyTableFigures()
{
    Listing listing = makeListing();
    PageState state;
    state.statusFrom = -3;
    state.statusTo = 5;
    QSqlQueryModel model;
    listing.listPage(&model, "as_tasks", state, "", 20);
    QCOMPARE(state.totalRows, qint64(0));
    // No rows means no pages, and the page must stay at 0 instead of dropping below it, since the
    // index is unsigned.
    QCOMPARE(state.totalPages, qint64(0));
    QCOMPARE(state.currentPage, quint64(0));
    QCOMPARE(model.rowCount(), 0);
    // The shown page number is the index plus one, so an empty table reads page 1 of 0.
    QCOMPARE(Listing::pageStatusTexts(state.totalRows, state.currentPage, state.totalPages),
             (QStringList{"Total Results: 0", "Current Page: 1", "Total Pages: 0"}));
}

void TestListing::unknownTableListsNothing()
{
    Listing listing = makeListing();
    PageState state;
    QSqlQueryModel model;
    // An unlisted table, a page size of 0 and a null model each end the listing before any figures
    // are reported.
    listing.listPage(&model, "sqlite_master", state, "", 20);
    listing.listPage(&model, "as_tasks", state, "", 0);
    listing.listPage(nullptr, "as_tasks", state, "", 20);
    QVERIFY(m_status.isEmpty());
    quint64 count = 5;
    // A refused count also resets its output, so the 5 set above must become 0.
    QVERIFY(!listing.countRows("sqlite_master", "", 0, 5, &count));
    QCOMPARE(count, quint64(0));
}

void TestListing::filteredTaskIdAndDates()
{
    // The dates sit right at the edges: one second before the range, exactly on its start, exactly
    // on its end, inside it, and one second after it.
    QVERIFY(T::insertReview(m_name, 12, "B000000001", "a", 1, "2024-02-29 23:59:59"));
    QVERIFY(T::insertReview(m_name, 112, "B000000002", "b", 1, "2024-03-01 00:00:00"));
    QVERIFY(T::insertReview(m_name, 1205, "B000000003", "c", 1, "2024-03-02 23:59:59"));
    QVERIFY(T::insertReview(m_name, 99, "B000000004", "d", 1, "2024-03-02 12:00:00"));
    QVERIFY(T::insertReview(m_name, 12, "B000000005", "e", 1, "2024-03-03 00:00:00"));
    QVERIFY(T::insertReview(m_name, 12, "B000000006", "f", 0, "2024-03-01 10:00:00")); // not an item status

    // Parsed as local time, so the stored date texts match only if the milliseconds are read back
    // as local time too.
    const qint64 start = QDateTime::fromString("2024-03-01 00:00:00", "yyyy-MM-dd hh:mm:ss").toMSecsSinceEpoch();
    const qint64 end = QDateTime::fromString("2024-03-02 23:59:59", "yyyy-MM-dd hh:mm:ss").toMSecsSinceEpoch();
    Listing listing = makeListing();
    quint64 count = 0;
    // Both bounds are inclusive, so tasks 112 and 1205 on the edges count along with 99.
    QVERIFY(listing.countFilteredRows("as_reviews", "", 1, 1, 0, start, end, &count));
    QCOMPARE(count, quint64(3));
    QVERIFY(listing.countFilteredRows("as_reviews", "", 1, 1, 0, end, start, &count)); // reversed dates
    QCOMPARE(count, quint64(3));
    // The task id matches as a part of the number: 12 is found in 112 and 1205, but not in 99.
    QVERIFY(listing.countFilteredRows("as_reviews", "", 1, 1, 12, 0, 0, &count)); // 12, 112, 1205, 12
    QCOMPARE(count, quint64(4));
    QVERIFY(listing.countFilteredRows("as_reviews", "", 1, 1, 12, start, end, &count));
    QCOMPARE(count, quint64(2));
    QVERIFY(listing.countFilteredRows("as_reviews", "", 1, 1, 0, start, 0, &count)); // one bound: no dates
    QCOMPARE(count, quint64(5));

    QSqlQueryModel model;
    // Combines a task id, reversed dates and a page. Of the rows containing 12, only 112 and 1205
    // lie in the range, and they come oldest first.
    QVERIFY(listing.queryFilteredPage(&model, "as_reviews", 20, 0, 1, 1, "", 12, end, start));
    QCOMPARE(pageIds(model), (QList<qint64>{112, 1205}));
}

void TestListing::filteredOrderAndKeywords()
{
    // Odd numbers get "great", which makes 13 of the 25. The number is padded to four digits,
    // giving codes of ten characters such as B000000001.
    for (int i = 1; i <= 25; ++i)
        QVERIFY(T::insertReview(m_name, quint64(i), QString("B00000%1").arg(i, 4, 10, QLatin1Char('0')),
                                i % 2 ? "great" : "poor", 1, "2024-03-01 10:00:00"));
    Listing listing = makeListing();
    PageState state;
    state.statusFrom = 1;
    state.statusTo = 1;
    state.currentPage = 0;
    QSqlQueryModel model;
    listing.listFilteredPage(&model, "as_reviews", state, "great", 20, 0, 0, 0);
    QCOMPARE(state.totalRows, qint64(13));
    QCOMPARE(state.totalPages, qint64(1));
    QCOMPARE(pageIds(model).first(), qint64(1)); // oldest first
    QCOMPARE(model.rowCount(), 13);

    // The same state is reused with another page and no keyword, so the totals must be worked out
    // afresh: 25 rows make 2 pages, and the second holds the last five.
    state.currentPage = 1;
    listing.listFilteredPage(&model, "as_reviews", state, "", 20, 0, 0, 0);
    QCOMPARE(state.totalPages, qint64(2));
    QCOMPARE(pageIds(model), (QList<qint64>{21, 22, 23, 24, 25}));
}

void TestListing::failingCountKeepsFigures()
{
    bool open = true;
    // The flag is captured by reference, so the test can close the connection halfway through. The
    // figures callback is left out here.
    Listing listing([this] { return QSqlDatabase::database(m_name); }, [&open] { return open; },
                    [this](const QString& text) { m_warnings << text; });
    // The name stays on the list while its table is gone, so the listing gets past the name check
    // and fails in the count itself.
    QVERIFY(T::exec(m_name, "ALTER TABLE `as_images` RENAME TO `as_images_away`;"));
    PageState state;
    state.statusFrom = -3;
    state.statusTo = 5;
    state.totalRows = 7;
    state.totalPages = 1;
    QSqlQueryModel model;
    listing.listPage(&model, "as_images", state, "", 20);
    // Renamed back before the comparisons, because a failing one leaves the function at once and
    // init() would then fail on the missing table in the tests after it.
    QVERIFY(T::exec(m_name, "ALTER TABLE `as_images_away` RENAME TO `as_images`;"));
    QCOMPARE(m_warnings, QStringList{"Get results count failed!"});
    // A failed count leaves the old totals in place and fills no rows.
    QCOMPARE(state.totalRows, qint64(7));
    QCOMPARE(model.rowCount(), 0);

    // A connection that cannot be reopened ends the filtered listing silently.
    m_warnings.clear();
    open = false;
    quint64 count = 3;
    QVERIFY(!listing.countFilteredRows("as_images", "", -3, 5, 0, 0, 0, &count));
    QVERIFY(!listing.queryPage(&model, "as_images", 20, 0, -3, 5, ""));
    QVERIFY(m_warnings.isEmpty());
}

void TestListing::reviewRatingCounts()
{
    QVERIFY(T::exec(m_name, "INSERT INTO `as_reviews_count` (`task_id`,`request_id`,`asin`,`global_ratings`,"
                            "`global_reviews`,`status`) VALUES (1,2,'B0ABCDEF12',1234,56,1);"));
    Listing listing = makeListing();
    // Starts at -1 so that a real 0 can be told from an output that was never written.
    qint64 ratings = -1, reviews = -1;
    QVERIFY(listing.reviewRatingCounts("B0ABCDEF12", &ratings, &reviews));
    QCOMPARE(ratings, qint64(1234));
    QCOMPARE(reviews, qint64(56));
    // A code of valid length without a row is no failure: the call succeeds and both figures
    // become 0.
    QVERIFY(listing.reviewRatingCounts("B0ZZZZZZZZ", &ratings, &reviews));
    QCOMPARE(ratings, qint64(0));
    QCOMPARE(reviews, qint64(0));
    QVERIFY(listing.reviewRatingCounts("' OR 1=1--", &ratings, &reviews)); // ten characters, bound
    QCOMPARE(ratings, qint64(0));
    // Nine characters instead of ten, so the call reports failure.
    QVERIFY(!listing.reviewRatingCounts("B0ABCDEF1", &ratings, &reviews));
}

void TestListing::statusIndexServesCountsNotPages()
{
    QSqlDatabase db = QSqlDatabase::database(m_name);
    QVERIFY(Listing::createListingIndexes(db));
    // Called twice because creating the indexes must also succeed when they already exist.
    QVERIFY(Listing::createListingIndexes(db)); // already there
    // Each fifth review gets status 0, so 9 of the 45 drop out and 36 remain for status 1.
    for (int i = 1; i <= 45; ++i)
        QVERIFY(T::insertReview(m_name, quint64(i), "B000000001", "r", i % 5 ? 1 : 0, "2024-03-01 10:00:00"));
    auto plan = [&db](const QString& select) {
        QSqlQuery query(db);
        QStringList lines;
        if (query.exec("EXPLAIN QUERY PLAN " + select))
            while (query.next())
                lines << query.value(3).toString();
        return lines.join('\n');
    };
    QVERIFY(plan("SELECT COUNT(*) FROM as_reviews WHERE `status` BETWEEN 1 AND 1;").contains("as_reviews_status"));
    // The page stays a walk in id order that stops after its rows, not a sort of every match.
    const QString page = plan("SELECT * FROM as_reviews WHERE +`status` BETWEEN 1 AND 1 ORDER BY `id` DESC LIMIT 20 "
                              "OFFSET 0;");
    // SQLite names a temporary B-tree in the plan when it has to sort. The unary plus before
    // `status` keeps that index out of play, so the rows come in id order and LIMIT can stop
    // early.
    QVERIFY2(!page.contains("TEMP B-TREE"), qPrintable(page));

    Listing listing = makeListing();
    PageState state;
    state.statusFrom = 1;
    state.statusTo = 1;
    // The second page: the first one takes the 20 newest matches, and 20 itself has status 0, so
    // this page opens with 19.
    state.currentPage = 1;
    QSqlQueryModel model;
    listing.listPage(&model, "as_reviews", state, "", 20);
    QCOMPARE(state.totalRows, qint64(36));
    QCOMPARE(pageIds(model).first(), qint64(19)); // 44..21 without multiples of 5 on page 1
}

// Starts a QCoreApplication without any GUI, which is enough for an SQL model that no view
// displays.
QTEST_GUILESS_MAIN(TestListing)
#include "TestListing.moc"

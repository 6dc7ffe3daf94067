/*
 * Drives Listing::list() over a generated table and compares each page with the one the OFFSET
 * statements give. PageState carries the current page and the totals from one call to the next, so
 * a walk has to pass the same state along. Low limits push the count onto a second connection:
 * list() returns with state.counting set, and waitForCounts() brings the totals in.
 * backgroundCounts() then tells whether a count was reused or made again. The tests share one
 * database, and the one that changes rows restores them before it ends.
 */
#include "storage/ReadConnection.h"
#include "tests/support/TempDatabase.h"
#include "tests/views/ListingTestTables.h"
#include "views/Listing.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace T = ListingTestTables;

// The listing reached by id (first, next, previous and last page) or through the status index
// (go to a page) against the OFFSET statements, on a file of 10,000 rows: the same rows in the
// same order under every filter, with the counts made off the GUI thread and kept until rows change.
class TestListingKeyset : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void sameRowsAsOffset_data();
    void sameRowsAsOffset();
    void countKeptUntilRowsChange();
    void smallTableCountsAtOnce();
    void navigationWhileCounting();

private:
    std::unique_ptr<Listing> makeListing();
    ReadConnection::File readFile() const;
    // The OFFSET statements' rows of a page, each row as its values.
    QList<QVariantList> offsetRows(Listing& listing, const Listing::Query& query, const PageState& state, int pageSize,
                                   quint64 page);
    static QList<QVariantList> rowsOf(const QSqlQueryModel& model);

    std::unique_ptr<TempDatabase> m_db;
    QString m_name;
    // Collects what the listings report; the walk clears it first and expects it to stay empty.
    QStringList m_warnings;
    // Raised by the status callback: once when a page is shown and once more when its count
    // arrives.
    int m_statusCalls = 0;
    static constexpr int kRows = 10000;
};

void TestListingKeyset::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_db = std::make_unique<TempDatabase>();
    QVERIFY(m_db->isValid());
    m_name = m_db->connection().connectionName();
    QVERIFY(T::speedUp(m_name));
    QVERIFY(Listing::prepareConnection(m_db->connection()));
    static const char* const words[] = {"great", "poor", "battery", "screen", "fast", "slow", "cable", "sound"};
    const QDateTime base = QDateTime::fromString("2024-03-01 00:00:00", "yyyy-MM-dd hh:mm:ss");
    QSqlDatabase db = m_db->connection();
    // One transaction around all the inserts; otherwise SQLite would commit each of the 10,000
    // rows separately. db is a handle to the connection that m_name names, so the inserts made by
    // name belong to it.
    QVERIFY(db.transaction());
    for (int i = 0; i < kRows; ++i) {
        // Every seventh row is not an item row (status 0); every 499th holds a rare word.
        QString content = QString("%1 %2 %3").arg(words[i % 8], words[(i / 8) % 8], words[(i * 7 + 3) % 8]);
        if (i % 499 == 0)
            content += " zebra";
        // 86 seconds apart, the rows cover just under ten days, about 1,004 a day, in the same
        // order as their insertion.
        const QString time = base.addSecs(qint64(i) * 86).toString("yyyy-MM-dd hh:mm:ss");
        QVERIFY(T::insertReview(m_name, quint64(i / 37 + 1), QString("B0%1").arg(i / 20, 8, 10, QLatin1Char('0')),
                                content, i % 7 == 3 ? 0 : 1, time));
    }
    QVERIFY(db.commit());
}

void TestListingKeyset::cleanupTestCase()
{
    m_db.reset();
}

ReadConnection::File TestListingKeyset::readFile() const
{
    // The values go in by position: path, key, cipher page size. The second connection needs the
    // same key and page size as the first to read the file.
    return {m_db->filePath(), m_db->database().key(), m_db->database().cipherPageSize()};
}

// Each listing starts with no kept counts and with backgroundCounts() at 0, so a test can assert
// exact numbers. The callbacks hold this, so the listing must not outlive the test object.
std::unique_ptr<Listing> TestListingKeyset::makeListing()
{
    auto listing = std::make_unique<Listing>([this] { return QSqlDatabase::database(m_name); }, [] { return true; },
                                             [this](const QString& text) { m_warnings << text; },
                                             [this](qint64, quint64, qint64) { ++m_statusCalls; });
    listing->setReadFile([this] { return readFile(); });
    return listing;
}

// Reads only the rows the model has already fetched; a caller with larger results has to fetch the
// rest first.
QList<QVariantList> TestListingKeyset::rowsOf(const QSqlQueryModel& model)
{
    QList<QVariantList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QSqlRecord record = model.record(row);
        QVariantList values;
        for (int column = 0; column < record.count(); ++column)
            values << record.value(column);
        rows << values;
    }
    return rows;
}

// Takes only the status range from the state and leaves it unchanged, so it can be called in the
// middle of a walk without moving the current page.
QList<QVariantList> TestListingKeyset::offsetRows(Listing& listing, const Listing::Query& query, const PageState& state,
                                                  int pageSize, quint64 page)
{
    QSqlQueryModel model;
    const quint64 offset = quint64(pageSize) * page;
    if (query.filtered)
        listing.queryFilteredPage(&model, query.table, pageSize, offset, state.statusFrom, state.statusTo,
                                  query.keywords, query.taskId, query.start, query.end);
    else
        listing.queryPage(&model, query.table, pageSize, offset, state.statusFrom, state.statusTo, query.keywords);
    // QSqlQueryModel fetches in portions when the driver cannot report the result size, as with
    // SQLite. Without this loop a large page would be cut short.
    while (model.canFetchMore())
        model.fetchMore();
    return rowsOf(model);
}

namespace {
qint64 at(const char* time)
{
    return QDateTime::fromString(time, "yyyy-MM-dd hh:mm:ss").toMSecsSinceEpoch();
}

// The steps of a walk through the pages; Goto pages are fractions of the page count.
enum Step
{
    // The same page is meant to be reached in several ways. Page 1, for example, comes up through
    // Next, Previous and GotoSecond, and has to show the same rows each time.
    First,
    Next,
    Previous,
    Last,
    GotoMiddle,
    GotoSecond,
    GotoBeforeLast,
};
} // namespace

void TestListingKeyset::sameRowsAsOffset_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<quint64>("taskId");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<int>("statusFrom");
    QTest::addColumn<int>("statusTo");
    QTest::addColumn<int>("pageSize");
    // The expected count, or -1 where it is not fixed here and only the listing's own count is
    // used.
    QTest::addColumn<qint64>("rows");

    const qint64 from = at("2024-03-03 00:00:00");
    const qint64 to = at("2024-03-05 23:59:59");
    // Status 0 goes to i % 7 == 3, which is 1,429 of the 10,000 rows, leaving 8,571. At 20 a page
    // that is 428 full pages and a last one of 11.
    QTest::newRow("category") << false << "" << quint64(0) << 0LL << 0LL << 1 << 1 << 20 << 8571LL;
    QTest::newRow("category 80 a page") << false << "" << quint64(0) << 0LL << 0LL << 1 << 1 << 80 << 8571LL;
    // 10,000 rows at 50 a page fill exactly 200 pages, so the last page is full, unlike in the
    // cases above.
    QTest::newRow("status range") << false << "" << quint64(0) << 0LL << 0LL << 0 << 1 << 50 << 10000LL;
    QTest::newRow("reversed range") << false << "" << quint64(0) << 0LL << 0LL << 1 << 0 << 20 << 10000LL;
    QTest::newRow("keyword") << false << "battery" << quint64(0) << 0LL << 0LL << 1 << 1 << 20 << -1LL;
    QTest::newRow("two keywords") << false << "  battery   cable " << quint64(0) << 0LL << 0LL << 1 << 1 << 20 << -1LL;
    // The word is in 21 rows, three of them with status 0. The remaining 18 fit on one page, so
    // every step of the walk stays on page 0.
    QTest::newRow("rare keyword") << false << "zebra" << quint64(0) << 0LL << 0LL << 1 << 1 << 20 << -1LL;
    QTest::newRow("filter without conditions") << true << "" << quint64(0) << 0LL << 0LL << 1 << 1 << 20 << 8571LL;
    QTest::newRow("filter task id") << true << "" << quint64(12) << 0LL << 0LL << 1 << 1 << 20 << -1LL;
    QTest::newRow("filter dates") << true << "" << quint64(0) << from << to << 1 << 1 << 20 << -1LL;
    QTest::newRow("filter reversed dates") << true << "" << quint64(0) << to << from << 1 << 1 << 50 << -1LL;
    // Task 2 itself has rows 37 to 73, all on 1 March. Rows can come up in these dates only if the
    // filter also takes longer ids holding a 2, such as 62 (rows 2257 to 2293).
    QTest::newRow("filter keyword task dates") << true << "sound" << quint64(2) << from << to << 1 << 1 << 20 << -1LL;
    QTest::newRow("filter keyword") << true << "great" << quint64(0) << 0LL << 0LL << 1 << 1 << 20 << -1LL;
    QTest::newRow("nothing matches") << false << "nowhere" << quint64(0) << 0LL << 0LL << 1 << 1 << 20 << 0LL;
}

void TestListingKeyset::sameRowsAsOffset()
{
    QFETCH(bool, filtered);
    QFETCH(QString, keywords);
    QFETCH(quint64, taskId);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(int, statusFrom);
    QFETCH(int, statusTo);
    QFETCH(int, pageSize);
    QFETCH(qint64, rows);

    m_warnings.clear();
    auto listing = makeListing();
    // Every count of this file is made off the GUI thread.
    listing->setSyncCountLimits(100, 100);
    Listing::Query query;
    query.table = "as_reviews";
    query.keywords = keywords;
    query.filtered = filtered;
    query.taskId = taskId;
    query.start = start;
    query.end = end;
    PageState state;
    state.statusFrom = statusFrom;
    state.statusTo = statusTo;

    quint64 expectedCount = 0;
    // Serves unfiltered cases too: zero for task, start and end sets no condition, as the case
    // without conditions shows with its 8,571 rows. It is a direct count and does not add to
    // backgroundCounts().
    QVERIFY(listing->countFilteredRows("as_reviews", keywords, statusFrom, statusTo, filtered ? taskId : 0,
                                       filtered ? start : 0, filtered ? end : 0, &expectedCount));
    if (rows >= 0)
        QCOMPARE(qint64(expectedCount), rows);
    const qint64 pages = pageCount(qint64(expectedCount), pageSize);

    QSqlQueryModel model;
    // With 429 pages the walk visits 0, 1, 2, 1, 428, 427, 214, 215, 214, 213, 1, 0, 1, 427, 428
    // and 0. It goes on by Next or Previous after each jump, so a page reached by Last or Goto
    // also has to serve as a starting point.
    const QList<Step> walk = {First,    Next,     Next,       Previous, Last, Previous,       GotoMiddle, Next,
                              Previous, Previous, GotoSecond, Previous, Next, GotoBeforeLast, Next,       First};
    int step = 0;
    for (const Step move : walk) {
        quint64 page = 0;
        // Written by the previous list() call, so Next and Previous start from the page the
        // listing believes it shows.
        const quint64 current = state.currentPage;
        switch (move) {
        case First:
            page = 0;
            break;
        case Next:
            // Stays on the last page. Adding to current rather than subtracting from pages also
            // works for 0 pages, where an unsigned pages - 1 would wrap to a huge number.
            page = current + 1 < quint64(pages) ? current + 1 : current;
            break;
        case Previous:
            page = current > 0 ? current - 1 : 0;
            break;
        case Last:
            page = pages > 0 ? quint64(pages - 1) : 0;
            break;
        case GotoMiddle:
            page = quint64(pages / 2);
            break;
        case GotoSecond:
            page = pages > 1 ? 1 : 0;
            break;
        case GotoBeforeLast:
            page = pages > 1 ? quint64(pages - 2) : 0;
            break;
        }
        listing->list(&model, query, state, pageSize, page);
        // Has to be read before waitForCounts(), which clears the flag.
        const bool countedAtOnce = !state.counting;
        listing->waitForCounts();
        const QString where = QString("step %1 (page %2 of %3)").arg(step++).arg(page).arg(pages);
        QVERIFY2(!state.counting, qPrintable(where));
        QCOMPARE(state.totalRows, qint64(expectedCount));
        QCOMPARE(state.totalPages, pages);
        QVERIFY2(state.currentPage == page, qPrintable(where));
        const QList<QVariantList> shown = rowsOf(model);
        const QList<QVariantList> expected = offsetRows(*listing, query, state, pageSize, page);
        // Compares whole rows in order, so a page with the right rows in the wrong order fails as
        // well.
        QVERIFY2(shown == expected,
                 qPrintable(where + QString(": %1 rows shown, %2 expected").arg(shown.size()).arg(expected.size())));
        // The first listing of the filter has no count yet; later ones keep it.
        if (step > 1)
            QVERIFY2(countedAtOnce, qPrintable(where));
    }
    QVERIFY(m_warnings.isEmpty());
    // One count made off the GUI thread for the whole walk: the rows never changed.
    QCOMPARE(listing->backgroundCounts(), 1);
}

void TestListingKeyset::countKeptUntilRowsChange()
{
    auto listing = makeListing();
    listing->setSyncCountLimits(100, 100);
    Listing::Query query;
    query.table = "as_reviews";
    PageState state;
    state.statusFrom = 1;
    state.statusTo = 1;
    QSqlQueryModel model;

    m_statusCalls = 0;
    listing->list(&model, query, state, 20, 0);
    // The page shows at once while the count is made; the status bar says so.
    QVERIFY(state.counting);
    QCOMPARE(model.rowCount(), 20);
    // One call for the page alone, with the count still pending.
    QCOMPARE(m_statusCalls, 1);
    const QStringList counting = Listing::pageStatusTexts(state);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE(counting, (QStringList{"Total Results: counting…", "Current Page: 1", "Total Pages: counting…"}));
    listing->waitForCounts();
    QVERIFY(!state.counting);
    QCOMPARE(m_statusCalls, 2); // the count's arrival shows the figures
    const qint64 before = state.totalRows;
    QCOMPARE(Listing::pageStatusTexts(state).value(0), QString("Total Results: %1").arg(before));

    // Nothing changed: the kept count, no new one.
    listing->list(&model, query, state, 20, 0);
    QVERIFY(!state.counting);
    QCOMPARE(listing->backgroundCounts(), 1);

    // A row added to another table leaves this count alone.
    QVERIFY(T::insertTask(m_name, 999001, 0, "other table", 0));
    listing->list(&model, query, state, 20, 0);
    QVERIFY(!state.counting);

    // A row added to the table: counted again, the new row included.
    QVERIFY(T::insertReview(m_name, 5, "B0NEWROW01", "fresh", 1, "2024-04-01 00:00:00"));
    listing->list(&model, query, state, 20, 0);
    QVERIFY(state.counting);
    listing->waitForCounts();
    QCOMPARE(state.totalRows, before + 1);
    QCOMPARE(listing->backgroundCounts(), 2);
    // Plain listings show the newest row first, so the added row leads page 0.
    QCOMPARE(model.record(0).value("asin").toString(), QString("B0NEWROW01"));

    // A row leaving the status range (an update) is a change as well.
    QVERIFY(T::exec(m_name, "UPDATE `as_reviews` SET `status`=0 WHERE `asin`='B0NEWROW01';"));
    listing->list(&model, query, state, 20, 0);
    listing->waitForCounts();
    // The table has as many rows as before the update, so a kept count cannot be judged by the
    // number of rows alone.
    QCOMPARE(state.totalRows, before);
    QCOMPARE(listing->backgroundCounts(), 3);

    // Each filter keeps its own count: a keyword listing is counted once, then kept.
    Listing::Query keyword = query;
    keyword.keywords = "zebra";
    // The keyword listing gets its own state; sharing one would mix the totals and the counting
    // flag of two filters.
    PageState other = state;
    listing->list(&model, keyword, other, 20, 0);
    listing->waitForCounts();
    QCOMPARE(listing->backgroundCounts(), 4);
    listing->list(&model, query, state, 20, 0);
    listing->list(&model, keyword, other, 20, 0);
    // Going back and forth between the two filters reuses both counts, so neither one pushes out
    // the other.
    QVERIFY(!state.counting && !other.counting);
    QCOMPARE(listing->backgroundCounts(), 4);
    // Removes the added row and task, so the next tests see the generated rows again.
    QVERIFY(T::exec(m_name, "DELETE FROM `as_reviews` WHERE `asin`='B0NEWROW01';"));
    QVERIFY(T::exec(m_name, "DELETE FROM `as_tasks` WHERE `task_id`=999001;"));
}

void TestListingKeyset::smallTableCountsAtOnce()
{
    // Without a second connection, or under the limits, the count is made before the page as before.
    auto listing = makeListing();
    Listing::Query query;
    query.table = "as_reviews";
    query.keywords = "zebra";
    PageState state;
    state.statusFrom = 1;
    state.statusTo = 1;
    QSqlQueryModel model;
    // 20,000 is above anything this table can count, so list() makes the count itself although a
    // second connection is available.
    listing->setSyncCountLimits(kRows * 2, kRows * 2);
    listing->list(&model, query, state, 20, 0);
    QVERIFY(!state.counting);
    QCOMPARE(listing->backgroundCounts(), 0);
    QVERIFY(state.totalRows > 0);
    // Now the other way round: the limit of 1 is exceeded, but there is no file to open a second
    // connection to. The keyword changes too, so the count kept for the first one cannot answer.
    listing->setReadFile({});
    listing->setSyncCountLimits(1, 1);
    query.keywords = "battery";
    listing->list(&model, query, state, 20, 0);
    QVERIFY(!state.counting);
    QCOMPARE(listing->backgroundCounts(), 0);
}

void TestListingKeyset::navigationWhileCounting()
{
    // Before the count arrives, Next goes on from the full page on screen and the page shown is the
    // one the OFFSET statement gives.
    auto listing = makeListing();
    listing->setSyncCountLimits(100, 100);
    Listing::Query query;
    query.table = "as_reviews";
    query.keywords = "great";
    PageState state;
    state.statusFrom = 1;
    state.statusTo = 1;
    QSqlQueryModel model;
    listing->list(&model, query, state, 20, 0);
    QVERIFY(state.counting);
    // Nothing since the first call waits for the count or runs the event loop, and the check below
    // relies on it still being pending.
    listing->list(&model, query, state, 20, 1);
    QVERIFY(state.counting);
    QCOMPARE(state.currentPage, quint64(1));
    QCOMPARE(rowsOf(model), offsetRows(*listing, query, state, 20, 1));
    listing->waitForCounts();
    QVERIFY(!state.counting);
    // Makes sure page 1 was neither the last page nor past the end, so a full page was there to go
    // on to.
    QVERIFY(state.totalPages > 2);
}

QTEST_GUILESS_MAIN(TestListingKeyset)
#include "TestListingKeyset.moc"

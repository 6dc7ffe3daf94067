/*
 * Compares two ways of reading the same review rows: the keyword index with a worker thread, and
 * plain statements run directly on the test's connection. The fixture fills one temporary
 * database, with the index made halfway through, and the tests then just read it. Each test makes
 * its own listing whose limits are set so low that its reads go to the worker. A listing call
 * therefore returns with the state still busy, and the page, the figures and the flags are checked
 * after waiting for the worker. The remaining tests cover the choice between index and scan, the
 * stopping of outdated reads, and a late page whose rows vanish.
 */
#include "storage/ReadConnection.h"
#include "tests/support/TempDatabase.h"
#include "tests/views/ListingTestTables.h"
#include "views/Listing.h"
#include "views/SearchIndex.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace T = ListingTestTables;

// The keyword index and the listing read on the worker against the LIKE and OFFSET statements of
// before, on a generated file whose rows were partly stored before the index existed, partly
// after, some changed and some deleted: the same rows in the same order for every filter and on
// every page walked; a newer listing stops an older read and shows its own result.
class TestListingSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void sameRowsAsBefore_data();
    void sameRowsAsBefore();
    void indexAnswersWholeAndPartWords_data();
    void indexAnswersWholeAndPartWords();
    void newerKeywordStopsOlderRead();
    void readStopsWhenCancelled();
    void noMatchThenClearedKeyword();

private:
    std::unique_ptr<Listing> makeListing();
    static QList<QVariantList> rowsOf(QSqlQueryModel& model);
    QList<QVariantList> offsetRows(Listing& listing, const Listing::Query& query, const PageState& state, int pageSize,
                                   quint64 page);
    // Gives an unfiltered query, with task id and dates left at their defaults; sameRowsAsBefore()
    // fills those in itself.
    static Listing::Query reviews(const QString& keywords);

    std::unique_ptr<TempDatabase> m_db;
    QString m_name;
    // Collects what the listing reports. It is not cleared by makeListing(), so a test that must
    // start from none clears it first.
    QStringList m_warnings;
    // Large enough to pass the limit of 100 set in makeListing() many times over, and even, so
    // that the two halves in initTestCase() are equal.
    static constexpr int kRows = 6000;
};

namespace {
// Reads the text as local time and gives milliseconds, the unit in which a query takes its date
// bounds, while the rows store their time as text.
qint64 at(const char* time)
{
    return QDateTime::fromString(time, "yyyy-MM-dd hh:mm:ss").toMSecsSinceEpoch();
}

// Words of several scripts and cases; "Größe" and "GRÖSSE" differ for LIKE beyond ASCII.
const char* const kWords[] = {"battery", "Screen", "great",    "greatest", "ungreat", "Größe", "GRÖSSE",
                              "café",    "日本語", "e-reader", "100%",     "USB_C",   "sound", "cable"};
// Counted from the array, so a word added there joins the cycle in contentOf() by itself. It also
// shifts which rows hold which word.
constexpr int kWordCount = int(sizeof(kWords) / sizeof(kWords[0]));

// Builds three words from the row number alone, so each run gets the same text. For i = 4 the
// positions are 4, 1 and 33 % 14 = 5, which gives "ungreat Screen Größe". With 14 words the third
// position is 5 for an even i and 12 for an odd one, so each row made here ends in Größe or sound.
QString contentOf(int i)
{
    // The three words go in with one arg() call, which does not look for place markers inside the
    // text it inserts. That matters because one of the words holds a percent sign.
    return QString::fromUtf8("%1 %2 %3")
        .arg(QString::fromUtf8(kWords[i % kWordCount]), QString::fromUtf8(kWords[(i / 3) % kWordCount]),
             QString::fromUtf8(kWords[(i * 7 + 5) % kWordCount]));
}
} // namespace

void TestListingSearch::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_db = std::make_unique<TempDatabase>();
    QVERIFY(m_db->isValid());
    m_name = m_db->connection().connectionName();
    QVERIFY(T::speedUp(m_name));
    const QDateTime base = QDateTime::fromString("2024-03-01 00:00:00", "yyyy-MM-dd hh:mm:ss");
    QSqlDatabase db = m_db->connection();
    // Stores rows from (included) to (excluded) in one transaction, as a commit for each of 3000
    // rows would be slow. Being called with 0 to 3000 and then 3000 to 6000, it leaves no gap and
    // no overlap.
    auto insert = [&](int from, int to) {
        QVERIFY(db.transaction());
        // Each value follows from i. For i = 2400 the task is 2400 / 37 + 1 = 65, the ASIN is
        // B000000120, 2400 % 7 is 6 so the status is 1, and 206400 seconds after the base is
        // 2024-03-03 09:20:00. The last row falls on 2024-03-06, so a range from March 2 to 4
        // leaves rows out at both ends.
        for (int i = from; i < to; ++i)
            QVERIFY(T::insertReview(m_name, quint64(i / 37 + 1), QString("B0%1").arg(i / 20, 8, 10, QLatin1Char('0')),
                                    contentOf(i), i % 7 == 3 ? 0 : 1,
                                    base.addSecs(qint64(i) * 86).toString("yyyy-MM-dd hh:mm:ss")));
        QVERIFY(db.commit());
    };
    // Half the rows are there before the index: it is made from them.
    insert(0, kRows / 2);
    // Proves that the rows so far were stored without an index, so that the call below has to
    // build it from them.
    QVERIFY(!SearchIndex::exists(db, "as_reviews"));
    qint64 done = 0;
    qint64 total = 0;
    QVERIFY(Listing::prepareConnection(db, [&](qint64 d, qint64 t) {
        done = d;
        total = t;
    }));
    QVERIFY(SearchIndex::exists(db, "as_reviews"));
    // At least, not exactly: the total may take in more than the review rows stored above.
    QVERIFY(total >= kRows / 2);
    QCOMPARE(done, total);
    // A second start finds it made.
    QVERIFY(Listing::prepareConnection(db, [&](qint64, qint64) { QFAIL("made again"); }));
    // The rest arrive through the triggers; some change their text, some go.
    insert(kRows / 2, kRows);
    // Takes ids 7, 507, 1007 and so on, so rows from both halves change: those indexed when the
    // index was built and those added by the triggers. The old words must stop matching and zebra
    // must start to.
    QVERIFY(T::exec(m_name, "UPDATE `as_reviews` SET `review_content`='zebra crossing' WHERE `id` % 500 = 7;"));
    // Does not touch the changed rows: 450a + 11 and 500b + 7 are never equal, since their
    // remainders by 50 are 11 and 7. All zebra rows therefore survive.
    QVERIFY(T::exec(m_name, "DELETE FROM `as_reviews` WHERE `id` % 450 = 11;"));
}

void TestListingSearch::cleanupTestCase()
{
    m_db.reset();
}

std::unique_ptr<Listing> TestListingSearch::makeListing()
{
    auto listing = std::make_unique<Listing>([this] { return QSqlDatabase::database(m_name); }, [] { return true; },
                                             [this](const QString& text) { m_warnings << text; });
    // The worker opens its own connection to the file from this path, key and page size, as a Qt
    // database connection may be used only in the thread that made it.
    listing->setReadFile([this] {
        return ReadConnection::File{m_db->filePath(), m_db->database().key(), m_db->database().cipherPageSize()};
    });
    // Every count and every page of this file is read on the worker.
    listing->setSyncCountLimits(100, 100);
    // Set apart from the count limits, since counts and pages are sent to the worker
    // independently. With the page limit left alone, the checks for a busy state would not hold.
    listing->setSyncPageLimit(100);
    return listing;
}

Listing::Query TestListingSearch::reviews(const QString& keywords)
{
    Listing::Query query;
    query.table = "as_reviews";
    query.keywords = keywords;
    return query;
}

QList<QVariantList> TestListingSearch::rowsOf(QSqlQueryModel& model)
{
    // The model loads rows in batches, and rowCount() tells just what is loaded. Without this loop
    // a long result would be compared in part.
    while (model.canFetchMore())
        model.fetchMore();
    QList<QVariantList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QSqlRecord record = model.record(row);
        QVariantList values;
        // Takes the values of all columns in order, so that the comparison notices a wrong column
        // or row order and not just a wrong set of ids.
        for (int column = 0; column < record.count(); ++column)
            values << record.value(column);
        rows << values;
    }
    return rows;
}

// The statements of before: LIKE terms, LIMIT and OFFSET.
QList<QVariantList> TestListingSearch::offsetRows(Listing& listing, const Listing::Query& query, const PageState& state,
                                                  int pageSize, quint64 page)
{
    QSqlQueryModel model;
    // Pages count from 0: page 3 of 20 rows skips 60.
    const quint64 offset = quint64(pageSize) * page;
    // The plain statement takes no task id and no dates, so these count only in a query marked as
    // filtered. The state serves here for its status range alone.
    if (query.filtered)
        listing.queryFilteredPage(&model, query.table, pageSize, offset, state.statusFrom, state.statusTo,
                                  query.keywords, query.taskId, query.start, query.end);
    else
        listing.queryPage(&model, query.table, pageSize, offset, state.statusFrom, state.statusTo, query.keywords);
    return rowsOf(model);
}

// The two numbers at the end are the status range. Rows with i % 7 == 3 have status 0, so the
// range 1 to 1 leaves out about a seventh of them and 0 to 1 brings them back. A task id of 0 and
// bounds of 0 stand for no condition.
void TestListingSearch::sameRowsAsBefore_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<quint64>("taskId");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<int>("statusFrom");
    QTest::addColumn<int>("statusTo");

    const qint64 from = at("2024-03-02 00:00:00");
    const qint64 to = at("2024-03-04 23:59:59");
    QTest::newRow("whole word") << false << "battery" << quint64(0) << 0LL << 0LL << 1 << 1;
    QTest::newRow("whole word, other case") << false << "BATTERY" << quint64(0) << 0LL << 0LL << 1 << 1;
    // Sits inside great, greatest and ungreat, so an index that finds whole words or word
    // beginnings alone would miss rows.
    QTest::newRow("part of a word") << false << "reat" << quint64(0) << 0LL << 0LL << 1 << 1;
    QTest::newRow("two words") << false << " great  cable " << quint64(0) << 0LL << 0LL << 1 << 1;
    QTest::newRow("non-ASCII word") << false << "Größe" << quint64(0) << 0LL << 0LL << 1 << 1;
    // LIKE in SQLite folds case for ASCII letters only. The g here matches the G of Größe, while
    // GRÖSSE stays out because of its Ö and its SS.
    QTest::newRow("non-ASCII other case") << false << "größe" << quint64(0) << 0LL << 0LL << 1 << 1;
    QTest::newRow("non-ASCII part") << false << "本" << quint64(0) << 0LL << 0LL << 1 << 1;
    QTest::newRow("accented") << false << "café" << quint64(0) << 0LL << 0LL << 1 << 1;
    // LIKE keeps e and é apart, so an index that strips accents would return rows the plain
    // statement does not.
    QTest::newRow("without the accent") << false << "cafe" << quint64(0) << 0LL << 0LL << 1 << 1;
    QTest::newRow("punctuation") << false << "e-r" << quint64(0) << 0LL << 0LL << 1 << 1;
    // Whatever the plain statement makes of a typed % or _, the listing must give the same rows,
    // as the expected ones come from that statement and not from a list written here.
    QTest::newRow("LIKE wildcard") << false << "0%" << quint64(0) << 0LL << 0LL << 1 << 1;
    QTest::newRow("underscore") << false << "B_C" << quint64(0) << 0LL << 0LL << 1 << 1;
    // Nine of the ten characters of an ASIN, shared by B000000120 to B000000129. These belong to
    // rows 2400 to 2599, stored before the index was made.
    QTest::newRow("ASIN part") << false << "B00000012" << quint64(0) << 0LL << 0LL << 1 << 1;
    QTest::newRow("task id digits") << false << "15" << quint64(0) << 0LL << 0LL << 1 << 1;
    QTest::newRow("changed rows") << false << "zebra" << quint64(0) << 0LL << 0LL << 1 << 1;
    QTest::newRow("no match") << false << "nowhere" << quint64(0) << 0LL << 0LL << 1 << 1;
    QTest::newRow("category") << false << "" << quint64(0) << 0LL << 0LL << 1 << 1;
    QTest::newRow("status range") << false << "" << quint64(0) << 0LL << 0LL << 0 << 1;
    QTest::newRow("status range keyword") << false << "sound" << quint64(0) << 0LL << 0LL << 0 << 1;
    QTest::newRow("date range") << true << "" << quint64(0) << from << to << 1 << 1;
    QTest::newRow("date range reversed") << true << "" << quint64(0) << to << from << 1 << 1;
    QTest::newRow("task id") << true << "" << quint64(12) << 0LL << 0LL << 1 << 1;
    // The rows of task 3 itself, i = 74 to 110, were all stored on 2024-03-01 and so lie before
    // the range.
    QTest::newRow("task id and dates") << true << "" << quint64(3) << from << to << 1 << 1;
    QTest::newRow("keyword and dates") << true << "great" << quint64(0) << from << to << 1 << 1;
    QTest::newRow("keyword, task id, dates") << true << "screen" << quint64(2) << from << to << 1 << 1;
    QTest::newRow("filter without conditions") << true << "" << quint64(0) << 0LL << 0LL << 1 << 1;
}

void TestListingSearch::sameRowsAsBefore()
{
    QFETCH(bool, filtered);
    QFETCH(QString, keywords);
    QFETCH(quint64, taskId);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(int, statusFrom);
    QFETCH(int, statusTo);

    m_warnings.clear();
    auto listing = makeListing();
    Listing::Query query = reviews(keywords);
    query.filtered = filtered;
    query.taskId = taskId;
    query.start = start;
    query.end = end;
    PageState state;
    state.statusFrom = statusFrom;
    state.statusTo = statusTo;
    quint64 expected = 0;
    // Counted directly on the test's connection, so the figure does not come from the worker read
    // it is compared with.
    QVERIFY(listing->countFilteredRows("as_reviews", keywords, statusFrom, statusTo, taskId, start, end, &expected));
    const int pageSize = 20;
    const qint64 pages = pageCount(qint64(expected), pageSize);

    QSqlQueryModel model;
    // First, next, a middle page, the one before it, the last, the one before the last, first again.
    const QList<quint64> walk = {0,
                                 1,
                                 quint64(pages / 2),
                                 quint64(std::max<qint64>(pages / 2 - 1, 0)),
                                 quint64(std::max<qint64>(pages - 1, 0)),
                                 quint64(std::max<qint64>(pages - 2, 0)),
                                 quint64(pages / 3),
                                 0};
    for (const quint64 page : walk) {
        listing->list(&model, query, state, pageSize, page);
        QVERIFY(state.busy); // read on the worker
        listing->waitForCounts();
        QVERIFY(!state.busy && !state.counting);
        QCOMPARE(state.totalRows, qint64(expected));
        QCOMPARE(state.totalPages, pages);
        // A page past the end falls back to the last one, and with no rows it is page 0. With a
        // single page, the walk's second step asks for 1 and must show 0.
        const quint64 shown = pages > 0 ? std::min(page, quint64(pages - 1)) : 0;
        QCOMPARE(state.currentPage, shown);
        QCOMPARE(rowsOf(model), offsetRows(*listing, query, state, pageSize, shown));
    }
    QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join("; ")));
}

// The three outcomes are an index lookup, a known empty result, and a scan. The flags indexed and
// none are both false for a scan.
void TestListingSearch::indexAnswersWholeAndPartWords_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<bool>("indexed");
    QTest::addColumn<bool>("none");
    QTest::newRow("whole word") << "battery" << true << false;
    QTest::newRow("part of a word") << "reat" << true << false;
    QTest::newRow("non-ASCII") << "größe" << true << false;
    QTest::newRow("matches nothing") << "nowhere" << false << true;
    QTest::newRow("punctuation scans") << "e-r" << false << false;
    QTest::newRow("wildcard scans") << "0%" << false << false;
    QTest::newRow("in too many words scans") << "B0" << false << false; // every ASIN
}

void TestListingSearch::indexAnswersWholeAndPartWords()
{
    QFETCH(QString, keywords);
    QFETCH(bool, indexed);
    QFETCH(bool, none);
    // Checks the choice itself, which the row comparison cannot see: a scan where the index should
    // answer gives the same rows, just more slowly.
    const SearchIndex::Condition c = SearchIndex::condition(m_db->connection(), "as_reviews", keywords);
    QCOMPARE(c.indexed, indexed);
    QCOMPARE(c.none, none);
    // Holds for the empty result and the scan too, so a caller gets a usable condition in each
    // case.
    QVERIFY(!c.text.isEmpty());
    // The typed words never enter the statement.
    QVERIFY(!c.text.contains(keywords));
}

void TestListingSearch::newerKeywordStopsOlderRead()
{
    // Keystrokes arriving while the first read still runs (the worker's connection is keyed first,
    // which alone takes longer than the keystrokes): each listing replaces the one before, and the
    // page and figures are those of the last keyword.
    auto listing = makeListing();
    PageState state;
    state.statusFrom = 1;
    state.statusTo = 1;
    QSqlQueryModel model;
    int busyChanges = 0;
    listing->setBusyChanged([&](PageState& s, bool) {
        QCOMPARE(&s, &state);
        ++busyChanges;
    });
    const QString typed = "e-reader";
    // Lists "e", "e-", "e-r" and so on up to the whole word, eight calls without returning to the
    // event loop, so no result can be shown in between.
    for (int length = 1; length <= typed.size(); ++length)
        listing->list(&model, reviews(typed.left(length)), state, 20, 0);
    QVERIFY(state.busy);
    listing->waitForCounts();
    QVERIFY(!state.busy && !state.counting);
    QCOMPARE(busyChanges, 2); // greyed once, shown once: the older pages never reached the view
    quint64 expected = 0;
    QVERIFY(listing->countRows("as_reviews", typed, 1, 1, &expected));
    // More than one page of 20, so the comparison below is made on a full page.
    QVERIFY(expected > 20);
    QCOMPARE(state.totalRows, qint64(expected));
    QCOMPARE(rowsOf(model), offsetRows(*listing, reviews(typed), state, 20, 0));
    // Eight listings, of which the last must finish: at least seven reads were stopped.
    QVERIFY(listing->stoppedReads() >= typed.size() - 1);
    QVERIFY(m_warnings.isEmpty());
}

void TestListingSearch::readStopsWhenCancelled()
{
    // A statement that would run for minutes ends soon after its flag is set.
    std::atomic<bool> cancel{false};
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> failed{false};
    const ReadConnection::File file{m_db->filePath(), m_db->database().key(), m_db->database().cipherPageSize()};
    std::thread reader([&] {
        {
            // Made inside the thread, where it is also used, and closed at the end of this block.
            // The finished flag is thus set after the connection is gone.
            ReadConnection connection(file, "test-cancelled-read");
            connection.watchCancel(&cancel);
            QSqlQuery query(connection.database());
            started = true;
            // The recursion has no stop condition of its own; the WHERE belongs to the outer
            // SELECT. A failed exec() is the sign that the read was broken off and did not simply
            // reach its end.
            failed = !query.exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                 "SELECT count(*) FROM c WHERE x < 4000000000;");
        }
        finished = true;
    });
    // Waits for the thread to reach its query first, since opening the connection takes time of
    // its own and is not what is being stopped.
    QTRY_VERIFY_WITH_TIMEOUT(started.load(), 30000);
    cancel = true;
    QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 30000);
    reader.join();
    QVERIFY(failed.load());
}

void TestListingSearch::noMatchThenClearedKeyword()
{
    // On a late page, a keyword nothing holds, then the keyword cleared: page 1 of none, then a
    // page that exists with figures that agree.
    auto listing = makeListing();
    PageState state;
    state.statusFrom = 1;
    state.statusTo = 1;
    QSqlQueryModel model;
    listing->list(&model, reviews(QString()), state, 20, 0);
    listing->waitForCounts();
    const qint64 pages = state.totalPages;
    // Pages count from 0, so this is the one before the last.
    listing->list(&model, reviews(QString()), state, 20, quint64(pages - 2));
    listing->waitForCounts();
    QCOMPARE(state.currentPage, quint64(pages - 2));
    // Passes the late page on unchanged with the new keyword, as a view would that knows nothing
    // of the new count. The listing has to bring it back to the first page.
    listing->list(&model, reviews("nowhere"), state, 20, state.currentPage);
    listing->waitForCounts();
    QCOMPARE(Listing::pageStatusTexts(state), (QStringList{"Total Results: 0", "Current Page: 1", "Total Pages: 0"}));
    QCOMPARE(model.rowCount(), 0);
    // The current page is 0 by now, so the cleared keyword starts at the beginning and does not
    // return to the late page.
    listing->list(&model, reviews(QString()), state, 20, state.currentPage);
    listing->waitForCounts();
    QCOMPARE(state.currentPage, quint64(0));
    QCOMPARE(state.totalPages, pages);
    QCOMPARE(model.rowCount(), 20);
}

QTEST_GUILESS_MAIN(TestListingSearch)
#include "TestListingSearch.moc"

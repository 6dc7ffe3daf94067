/*
 * Checks ListingCursor against Listing on one temporary database that initTestCase fills and the
 * later slots share. The main test reads the rows of a filter twice, page by page through a Qt
 * model and batch by batch through a cursor, then compares count, order, values and types. The
 * other tests cover a row stored while a cursor is open, a filter without matches and a refused
 * table. QtTest runs the slots in the order they are declared, so a test that writes to the table
 * has to put it back for those after it.
 */
#include "tests/support/TempDatabase.h"
#include "tests/views/ListingTestTables.h"
#include "views/Listing.h"
#include "views/ListingCursor.h"
#include "views/PageState.h"

#include <QDateTime>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace T = ListingTestTables;

// The export's cursor gives exactly the rows the listing pages through, in the same order and
// with the same values, whatever the batch size.
class TestListingCursor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameRowsAsThePages_data();
    void sameRowsAsThePages();
    void rowsAddedAfterOpeningAreLeftOut();
    void emptyFilterHasNoRows();
    void unknownTableFails();

private:
    Listing makeListing();
    QVector<QVariantList> pagedRows(const ListingCursor::Filter& filter, int pageSize);

    // Lives until the test object is destroyed; the tests reach its connection through m_name.
    std::unique_ptr<TempDatabase> m_db;
    QString m_name;
};

namespace {
qint64 ms(const char* time)
{
    // The text names no time zone, so it is read as local time.
    return QDateTime::fromString(QString::fromLatin1(time), "yyyy-MM-dd hh:mm:ss").toMSecsSinceEpoch();
}
} // namespace

void TestListingCursor::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_db = std::make_unique<TempDatabase>();
    QVERIFY(m_db->isValid());
    m_name = m_db->connection().connectionName();
    QVERIFY(T::speedUp(m_name));
    // 37 reviews over three tasks and three days; a few not status 1; words in some contents.
    for (int i = 0; i < 37; ++i) {
        // Task and day both follow i % 3: task 12 falls on 1 March (13 rows), 112 on 2 March (12)
        // and 7 on 3 March (12). The rows with status 0 are i = 8, 17, 26 and 35, all of task 7,
        // so status 1 leaves 33 rows.
        const quint64 task = i % 3 == 0 ? 12 : (i % 3 == 1 ? 112 : 7);
        const QString content =
            i % 4 == 0 ? QStringLiteral("great \"sound\", it's %1").arg(i) : QStringLiteral("poor battery %1").arg(i);
        const QString day = QStringLiteral("2024-03-0%1 1%2:00:00").arg(1 + i % 3).arg(i % 10);
        QVERIFY(
            T::insertReview(m_name, task, QStringLiteral("B00000000%1").arg(i % 2), content, i % 9 == 8 ? 0 : 1, day));
    }
}

void TestListingCursor::cleanupTestCase()
{
    QSqlDatabase::database(m_name).close();
}

// The connection is looked up by name at each call and messages are dropped. The first callback
// holds this, so the listing must not outlive the test object.
Listing TestListingCursor::makeListing()
{
    return Listing([this] { return QSqlDatabase::database(m_name); }, [] { return true; }, [](const QString&) {});
}

// Every page of the listing, read through its model as the data page does.
QVector<QVariantList> TestListingCursor::pagedRows(const ListingCursor::Filter& f, int pageSize)
{
    Listing listing = makeListing();
    QSqlQueryModel model;
    QVector<QVariantList> rows;
    // The end is found by asking for one page too many: 33 rows at 20 a page give 20, 13 and then
    // an empty page. A failed query looks the same as the end here, which is why the caller checks
    // that some rows came back.
    for (quint64 page = 0;; ++page) {
        if (f.filtered)
            listing.queryFilteredPage(&model, f.table, pageSize, page * pageSize, f.statusFrom, f.statusTo, f.keywords,
                                      f.taskId, f.start, f.end);
        else
            listing.queryPage(&model, f.table, pageSize, page * pageSize, f.statusFrom, f.statusTo, f.keywords);
        if (model.rowCount() == 0)
            break;
        for (int r = 0; r < model.rowCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < model.columnCount(); ++c)
                row << model.data(model.index(r, c));
            rows << row;
        }
    }
    return rows;
}

void TestListingCursor::sameRowsAsThePages_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<quint64>("taskId");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<int>("batch");

    const qint64 all0 = ms("2024-01-01 00:00:00");
    const qint64 all1 = ms("2024-12-31 23:59:59");
    // 33 rows in batches of 5: six full ones, one of 3, then an empty one.
    QTest::newRow("plain, newest first") << false << QString() << quint64(0) << qint64(0) << qint64(0) << 5;
    QTest::newRow("plain, one batch") << false << QString() << quint64(0) << qint64(0) << qint64(0) << 1000;
    QTest::newRow("filter, all days") << true << QString() << quint64(0) << all0 << all1 << 4;
    // Tasks 12 and 112 have 25 rows together, all with status 1. The number itself is not
    // asserted; cursor and listing only have to agree on it.
    QTest::newRow("filter, task 12 matches 112 too") << true << QString() << quint64(12) << all0 << all1 << 3;
    // The later bound comes first, and rows are still expected. The day has 12 rows, so batches of
    // 2 come out even and only an empty batch can mark the end.
    QTest::newRow("filter, one day, reversed bounds")
        << true << QString() << quint64(0) << ms("2024-03-02 23:59:59") << ms("2024-03-02 00:00:00") << 2;
    // The quoted word is in rows with i % 4 == 0, whose asin ends in 0, so no row holds both
    // words. As the test demands rows, matching one of the words has to be enough.
    QTest::newRow("filter, keywords with a quote")
        << true << QStringLiteral("\"sound\",  B000000001") << quint64(0) << all0 << all1 << 3;
    // Six rows qualify (i = 2, 5, 11, 14, 23 and 29), so the cursor has to resume after every
    // single row.
    QTest::newRow("filter, batch of one") << true << QStringLiteral("battery") << quint64(7) << all0 << all1 << 1;
}

void TestListingCursor::sameRowsAsThePages()
{
    QFETCH(bool, filtered);
    QFETCH(QString, keywords);
    QFETCH(quint64, taskId);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(int, batch);

    ListingCursor::Filter filter;
    filter.table = QStringLiteral("as_reviews");
    filter.statusFrom = 1;
    filter.statusTo = 1;
    filter.keywords = keywords;
    filter.filtered = filtered;
    filter.taskId = taskId;
    filter.start = start;
    filter.end = end;
    const QVector<QVariantList> expected = pagedRows(filter, 20);
    // Two empty results would agree without proving anything, and expected.first() below needs a
    // row.
    QVERIFY(!expected.isEmpty());

    Listing listing = makeListing();
    quint64 count = 0;
    if (filtered)
        QVERIFY(listing.countFilteredRows(filter.table, keywords, 1, 1, taskId, start, end, &count));
    else
        QVERIFY(listing.countRows(filter.table, keywords, 1, 1, &count));

    ListingCursor cursor(QSqlDatabase::database(m_name), filter);
    QVERIFY2(cursor.open(), qPrintable(cursor.errorString()));
    QCOMPARE(cursor.total(), qint64(count));
    QCOMPARE(cursor.total(), qint64(expected.size()));
    QCOMPARE(cursor.columnNames().first(), QStringLiteral("id"));
    QCOMPARE(cursor.columnNames().size(), expected.first().size());

    QVector<QVariantList> rows;
    // next() appends to rows and returns true at the end as well, so a call that adds nothing is
    // the end. The bound stops a cursor that keeps repeating rows from looping forever; the size
    // check below then fails.
    for (int guard = 0; guard < 1000; ++guard) {
        const int before = rows.size();
        QVERIFY(cursor.next(batch, &rows));
        QVERIFY(rows.size() - before <= batch);
        if (rows.size() == before)
            break;
    }
    QCOMPARE(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(rows.at(r).size(), expected.at(r).size());
        for (int c = 0; c < rows.at(r).size(); ++c) {
            QCOMPARE(rows.at(r).at(c).toString(), expected.at(r).at(c).toString());
            // Equal text is not enough: the number 12 and the string "12" would pass the line
            // above.
            QCOMPARE(rows.at(r).at(c).userType(), expected.at(r).at(c).userType());
        }
    }
    // Plain listings newest first, filtered ones oldest first.
    const qint64 firstId = rows.first().first().toLongLong();
    const qint64 lastId = rows.last().first().toLongLong();
    QVERIFY(rows.size() == 1 || (filtered ? firstId < lastId : firstId > lastId));
}

void TestListingCursor::rowsAddedAfterOpeningAreLeftOut()
{
    ListingCursor::Filter filter;
    filter.table = QStringLiteral("as_reviews");
    filter.filtered = true;
    filter.start = ms("2024-01-01 00:00:00");
    filter.end = ms("2024-12-31 23:59:59");
    ListingCursor cursor(QSqlDatabase::database(m_name), filter);
    QVERIFY(cursor.open());
    const qint64 total = cursor.total();
    QVector<QVariantList> rows;
    // Leaves the cursor part way through, so the insert below happens between two batches. The new
    // row has status 1 and a time inside the bounds, so the filter alone would not keep it out.
    QVERIFY(cursor.next(3, &rows));
    // A crawl stores a row while the export runs.
    QVERIFY(T::insertReview(m_name, 12, QStringLiteral("B000000009"), QStringLiteral("late"), 1,
                            QStringLiteral("2024-03-01 10:00:00")));
    while (true) {
        const int before = rows.size();
        QVERIFY(cursor.next(3, &rows));
        if (rows.size() == before)
            break;
    }
    QCOMPARE(rows.size(), total);
    for (const QVariantList& row : rows)
        QVERIFY(!row.contains(QStringLiteral("late")));
    // Brings the table back to its 37 rows for the tests that follow.
    QVERIFY(T::exec(m_name, QStringLiteral("DELETE FROM `as_reviews` WHERE `review_content` = 'late';")));
}

void TestListingCursor::emptyFilterHasNoRows()
{
    ListingCursor::Filter filter;
    filter.table = QStringLiteral("as_reviews");
    filter.keywords = QStringLiteral("nowhere-to-be-found");
    ListingCursor cursor(QSqlDatabase::database(m_name), filter);
    QVERIFY(cursor.open());
    QCOMPARE(cursor.total(), qint64(0));
    QVector<QVariantList> rows;
    // Having no rows is not an error: next() succeeds and appends nothing.
    QVERIFY(cursor.next(10, &rows));
    QVERIFY(rows.isEmpty());
}

void TestListingCursor::unknownTableFails()
{
    ListingCursor::Filter filter;
    // Every SQLite database has this table, so open() cannot fail here merely because the table is
    // missing.
    filter.table = QStringLiteral("sqlite_master");
    ListingCursor cursor(QSqlDatabase::database(m_name), filter);
    QVERIFY(!cursor.open());
    QVERIFY(!cursor.errorString().isEmpty());
}

QTEST_GUILESS_MAIN(TestListingCursor)
#include "TestListingCursor.moc"

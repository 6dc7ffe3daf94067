#include "storage/ReadConnection.h"
#include "tests/support/TempDatabase.h"
#include "tests/views/ListingTestTables.h"
#include "views/IndexBuilder.h"
#include "views/KeywordCondition.h"
#include "views/Listing.h"
#include "views/SearchIndex.h"

#include <QSemaphore>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>

namespace T = ListingTestTables;

// The keyword index of a file stored without one, made on its own thread and connection in small
// batches: listings stay complete while it runs (they scan), rows saved meanwhile are in it, and a
// build stopped part-way and started again ends with the index a build in one go makes.
class TestIndexBuild : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listingsCompleteWhileBuilding();
    void stoppedBuildResumes_data();
    void stoppedBuildResumes();
    void stopEndsTheThread();

private:
    std::unique_ptr<TempDatabase> makeFile(int rows);
    ReadConnection::File fileOf(TempDatabase& db) const;
    QList<qint64> listedIds(TempDatabase& db, const QString& keywords);
    static QList<qint64> likeIds(QSqlDatabase db, const QString& keywords);
    static QStringList indexTerms(QSqlDatabase db);
    static QStringList words(QSqlDatabase db);

    std::unique_ptr<TempDatabase> m_db;
    static constexpr int kRows = 3000;
};

namespace {
const char* const kWords[] = {"battery", "Screen", "great", "greatest", "Größe", "café", "日本語", "sound", "cable"};
constexpr int kWordCount = int(sizeof(kWords) / sizeof(kWords[0]));

QString contentOf(int i)
{
    return QString::fromUtf8("%1 %2").arg(QString::fromUtf8(kWords[i % kWordCount]),
                                          QString::fromUtf8(kWords[(i / 5) % kWordCount]));
}

bool insertReview(const QString& connection, int i, const QString& content)
{
    return T::exec(connection,
                   "INSERT INTO `as_reviews` (`task_id`,`request_id`,`asin`,`reviewer_name`,`publish_time`,"
                   "`review_content`,`status`,`create_time`,`update_time`) VALUES (?,?,?,?,?,?,?,?,?);",
                   {i / 40 + 1, i / 40 + 2, QString("B0%1").arg(i / 25, 8, 10, QLatin1Char('0')),
                    QString("Reviewer %1").arg(i), "2024-01-01", content, 1, "2024-03-01 00:00:00",
                    "2024-03-01 00:00:00"});
}

const QStringList kKeywords = {"battery", "great", "reat", "größe", "日本語", "zebra", "nowhere", "B00000012"};
} // namespace

void TestIndexBuild::init()
{
    QStandardPaths::setTestModeEnabled(true);
    m_db = makeFile(kRows);
    QVERIFY(m_db && m_db->isValid());
}

void TestIndexBuild::cleanup()
{
    m_db.reset();
}

std::unique_ptr<TempDatabase> TestIndexBuild::makeFile(int rows)
{
    auto db = std::make_unique<TempDatabase>();
    if (!db->isValid())
        return nullptr;
    const QString name = db->connection().connectionName();
    QSqlDatabase connection = db->connection();
    if (!T::speedUp(name) || !connection.transaction())
        return nullptr;
    for (int i = 0; i < rows; ++i)
        if (!insertReview(name, i, contentOf(i)))
            return nullptr;
    if (!connection.commit() || SearchIndex::exists(connection, "as_reviews"))
        return nullptr;
    return db;
}

ReadConnection::File TestIndexBuild::fileOf(TempDatabase& db) const
{
    return {db.filePath(), db.database().key(), db.database().cipherPageSize()};
}

// The ids the listing shows for the keywords (one page holding them all, read on the worker).
QList<qint64> TestIndexBuild::listedIds(TempDatabase& db, const QString& keywords)
{
    const QString name = db.connection().connectionName();
    Listing listing([name] { return QSqlDatabase::database(name); }, [] { return true; }, {});
    listing.setReadFile([this, &db] { return fileOf(db); });
    listing.setSyncCountLimits(100, 100);
    listing.setSyncPageLimit(100);
    QSqlQueryModel model;
    Listing::Query query;
    query.table = "as_reviews";
    query.keywords = keywords;
    PageState state;
    state.statusFrom = 1;
    state.statusTo = 1;
    listing.list(&model, query, state, 10000, 0);
    listing.waitForCounts();
    while (model.canFetchMore())
        model.fetchMore();
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.record(row).value("id").toLongLong();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The ids the LIKE terms alone select.
QList<qint64> TestIndexBuild::likeIds(QSqlDatabase db, const QString& keywords)
{
    const KeywordCondition like = KeywordCondition::build("as_reviews", keywords);
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT `id` FROM `as_reviews` WHERE `status` = 1 AND (%1) ORDER BY `id`;").arg(like.text));
    for (const QVariant& value : like.values)
        query.addBindValue(value);
    QList<qint64> ids;
    if (!query.exec())
        return {-1};
    while (query.next())
        ids << query.value(0).toLongLong();
    return ids;
}

// Every term of the full-text index with the rows and the places it is found in: a row indexed
// twice or not at all changes the figures.
QStringList TestIndexBuild::indexTerms(QSqlDatabase db)
{
    QSqlQuery query(db);
    QStringList out;
    if (!query.exec("CREATE VIRTUAL TABLE IF NOT EXISTS temp.`reviews_terms` USING fts4aux(main, `as_reviews_fts`);") ||
        !query.exec("SELECT `term`, `col`, `documents`, `occurrences` FROM temp.`reviews_terms` ORDER BY 1, 2;"))
        return {"failed: " + query.lastError().text()};
    while (query.next())
        out << QString("%1 %2 %3 %4")
                   .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString());
    query.finish();
    query.exec("DROP TABLE temp.`reviews_terms`;");
    return out;
}

QStringList TestIndexBuild::words(QSqlDatabase db)
{
    QSqlQuery query(db);
    QStringList out;
    if (!query.exec("SELECT `word` FROM `as_reviews_words` ORDER BY 1;"))
        return {"failed"};
    while (query.next())
        out << query.value(0).toString();
    return out;
}

void TestIndexBuild::listingsCompleteWhileBuilding()
{
    const QString name = m_db->connection().connectionName();
    QSqlDatabase db = m_db->connection();
    QMap<QString, QList<qint64>> before;
    for (const QString& keywords : kKeywords)
        before[keywords] = likeIds(db, keywords);
    QVERIFY(!before["battery"].isEmpty());

    // The build is held after its third batch, on its own thread, while this thread lists and saves.
    QSemaphore held;
    QSemaphore resume;
    int batches = 0;
    QList<qint64> shown;
    bool complete = false;
    bool ended = false;
    IndexBuilder builder; // after what its thread uses, so it stops first
    connect(
        &builder, &IndexBuilder::progress, &builder,
        [&](qint64, qint64) {
            if (++batches == 3) {
                held.release();
                resume.tryAcquire(1, 30000);
            }
        },
        Qt::DirectConnection);
    connect(&builder, &IndexBuilder::progress, this, [&](qint64 done, qint64 total) { shown << done * 100 / total; });
    connect(&builder, &IndexBuilder::finished, this, [&](bool ok) {
        complete = ok;
        ended = true;
    });
    builder.start(fileOf(*m_db), 100);
    QVERIFY(builder.isRunning());
    QVERIFY(held.tryAcquire(1, 30000));

    // Half made: the listing scans, and finds every row the LIKE terms find.
    QVERIFY(!SearchIndex::exists(db, "as_reviews"));
    QVERIFY(!SearchIndex::condition(db, "as_reviews", "battery").indexed);
    for (const QString& keywords : kKeywords)
        QCOMPARE(listedIds(*m_db, keywords), before[keywords]);

    // Saves meanwhile: new rows, a row already read in and one still to come changed, both kinds
    // deleted.
    QVERIFY(db.transaction());
    for (int i = kRows; i < kRows + 40; ++i)
        QVERIFY(insertReview(name, i, i % 2 ? "zebra crossing" : "battery pack"));
    QVERIFY(T::exec(name, "UPDATE `as_reviews` SET `review_content`='zebra stripes' WHERE `id` IN (5, 2900);"));
    QVERIFY(T::exec(name, "DELETE FROM `as_reviews` WHERE `id` IN (7, 2901);"));
    QVERIFY(db.commit());
    QMap<QString, QList<qint64>> after;
    for (const QString& keywords : kKeywords)
        after[keywords] = likeIds(db, keywords);
    QVERIFY(after["zebra"].contains(5) && after["zebra"].contains(2900) && after["zebra"].contains(kRows + 2));

    resume.release();
    QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
    QVERIFY(complete);
    QVERIFY(!builder.isRunning());
    QVERIFY(SearchIndex::exists(db, "as_reviews"));
    QVERIFY(SearchIndex::condition(db, "as_reviews", "battery").indexed);
    // The status bar's figures reach the end.
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last(), 100);
    // The index answers with exactly the rows the scan finds, the saved ones among them.
    for (const QString& keywords : kKeywords)
        QCOMPARE(listedIds(*m_db, keywords), after[keywords]);
    // And it is the index a build from the rows as they are now makes: no row missing or twice.
    const QStringList terms = indexTerms(db);
    QVERIFY(terms.size() > 10);
    QVERIFY(T::exec(name, "DROP TRIGGER `as_reviews_fts_ai`;"));
    QVERIFY(!SearchIndex::exists(db, "as_reviews"));
    QVERIFY(SearchIndex::ensure(db));
    QCOMPARE(indexTerms(db), terms);
}

void TestIndexBuild::stoppedBuildResumes_data()
{
    QTest::addColumn<int>("stopAfter"); // batches committed before the stop
    QTest::addColumn<int>("batchRows");
    QTest::newRow("after the first batch") << 1 << 250;
    QTest::newRow("half-way") << 6 << 250;
    QTest::newRow("before the last batch") << 11 << 250;
    QTest::newRow("one row a batch") << 40 << 1;
}

void TestIndexBuild::stoppedBuildResumes()
{
    QFETCH(int, stopAfter);
    QFETCH(int, batchRows);
    QSqlDatabase db = m_db->connection();
    // The reference: the same rows in another file, indexed in one go.
    auto clean = makeFile(kRows);
    QVERIFY(clean);
    QVERIFY(SearchIndex::ensure(clean->connection()));

    std::atomic<bool> stop{false};
    int batches = 0;
    SearchIndex::BuildOptions options;
    options.batchRows = batchRows;
    options.stop = &stop;
    QCOMPARE(SearchIndex::build(
                 db, [&](qint64, qint64) { stop = ++batches >= stopAfter; }, options),
             SearchIndex::BuildResult::Stopped);
    QCOMPARE(batches, stopAfter);
    QVERIFY(!SearchIndex::exists(db, "as_reviews"));
    for (const QString& keywords : kKeywords)
        QCOMPARE(listedIds(*m_db, keywords), likeIds(db, keywords));

    // The next start reads only the rows still to do.
    qint64 total = 0;
    QVERIFY(SearchIndex::ensure(db, [&](qint64, qint64 t) { total = t; }));
    QCOMPARE(total, qint64(kRows - qint64(stopAfter) * batchRows));
    QVERIFY(SearchIndex::exists(db, "as_reviews"));
    QCOMPARE(indexTerms(db), indexTerms(clean->connection()));
    QCOMPARE(words(db), words(clean->connection()));
    for (const QString& keywords : kKeywords)
        QCOMPARE(listedIds(*m_db, keywords), listedIds(*clean, keywords));
}

void TestIndexBuild::stopEndsTheThread()
{
    // Stopped while a large batch runs (the statement is interrupted and rolled back), or before
    // it began; the next build completes the same index.
    QSqlDatabase db = m_db->connection();
    {
        IndexBuilder builder;
        bool ended = false;
        bool complete = true;
        connect(&builder, &IndexBuilder::finished, this, [&](bool ok) {
            ended = true;
            complete = ok;
        });
        builder.start(fileOf(*m_db), kRows);
        builder.stop();
        QVERIFY(!builder.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
        QVERIFY(!complete);
    }
    QVERIFY(!SearchIndex::exists(db, "as_reviews"));
    IndexBuilder again;
    bool complete = false;
    connect(&again, &IndexBuilder::finished, this, [&](bool ok) { complete = ok; });
    again.start(fileOf(*m_db), 500);
    QTRY_VERIFY_WITH_TIMEOUT(complete, 30000);
    auto clean = makeFile(kRows);
    QVERIFY(clean);
    QVERIFY(SearchIndex::ensure(clean->connection()));
    QCOMPARE(indexTerms(db), indexTerms(clean->connection()));
}

QTEST_MAIN(TestIndexBuild)
#include "TestIndexBuild.moc"

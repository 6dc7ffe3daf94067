/*
 * Runs the database class on real encrypted files in temporary folders and checks the stored rows,
 * the warnings shown and the SQLite codes reported. A test typically saves a record through a
 * typed method and reads the row back with plain SQL, so that writing and reading do not share one
 * mapping. The upgrade tests build a file in an earlier shape, close it, open it through a second
 * object and compare columns and rows. Tests share no database, so their order is free; within a
 * test, the schema is set up before statements run, and a file is closed before it is opened
 * again.
 */
#include "storage/CipherDriver.h"
#include "storage/Database.h"
#include "storage/Statements.h"
#include "tests/support/SqlColumn.h"
#include "tests/support/TempDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using DatabaseOp = std::function<bool(Database&)>;
// Lets a std::function travel in a test data column. addColumn() and QFETCH find the type through
// this declaration, so it has to come before their first use.
Q_DECLARE_METATYPE(DatabaseOp)

// Schema, key derivation, the row statements and their messages on a real keyed file.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void databaseKey_data();
    void databaseKey();
    void machineIdentityIsStable();
    void fileName();
    void schemaHasEveryTable_data();
    void schemaHasEveryTable();
    void schemaHasTheUniqueIndexes();
    void secondStartKeepsRows();
    void taskRoundTrip();
    void requestRoundTripAndUpdate();
    void imageRowsAndUpdate();
    void updatesMatchingNoRowSucceed();
    void hostileTextIsBoundNotSpliced();
    void failuresShowTheirMessage_data();
    void failuresShowTheirMessage();
    void duplicateReviewFailsWithConstraintCode();
    void reopenAppliesKeyAgain();
    void missingFolderCannotConnect();
    void notADatabaseFileIsReported();
    void transactionLandsWhole();
    void olderFileGetsTheReasonColumn();
    void olderFileGetsTheDeliveryColumn();
    void olderFileGetsTheCarouselColumn();
    void olderFileGetsTheReviewColumns();
    void reviewUniqueness_data();
    void reviewUniqueness();
    void durableDefaultsKept();
    void statementsPreparedOnce();

private:
    static QVariantMap row(Database& db, const QString& statement, const QVariantList& values);
};

// Gives the first row as field name to value. A failed select and an empty result both return an
// empty map, and value() on that yields an invalid QVariant that reads as 0 or empty text. Values
// are found by field name, so an expression such as COUNT(*) needs an alias, and of two equal
// names the later one wins.
QVariantMap TestDatabase::row(Database& db, const QString& statement, const QVariantList& values)
{
    QVariantMap out;
    const auto rows = db.select(statement, values);
    if (!rows || rows->isEmpty())
        return out;
    const QSqlRecord& r = rows->first();
    for (int i = 0; i < r.count(); ++i)
        out.insert(r.fieldName(i), r.value(i));
    return out;
}

void TestDatabase::databaseKey_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("key");
    // SHA-256("abc"), a published test vector.
    const QString abc = QStringLiteral("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    QTest::newRow("plain") << "abc" << abc;
    // Hyphens are dropped before hashing, wherever they stand: "a-b--c-" becomes "abc" and must
    // give the digest of the row above.
    QTest::newRow("hyphens removed") << "a-b--c-" << abc;
    // SHA-256("") for an identity made only of hyphens.
    QTest::newRow("only hyphens") << "---"
                                  << "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855";
}

void TestDatabase::databaseKey()
{
    QFETCH(QString, identity);
    QFETCH(QString, key);
    // The comparison is case-sensitive, so the key has to be hex in upper case.
    QCOMPARE(Database::databaseKey(identity), key);
}

void TestDatabase::machineIdentityIsStable()
{
    const QString id = Database::machineIdentity();
    QVERIFY(!id.isEmpty());
    // A key is derived from this text. An identity that changed between two calls would give a
    // different key, and a file written under the first could not be read with the second.
    QCOMPARE(Database::machineIdentity(), id);
    // SHA-256 yields 32 bytes, written as two hex digits each.
    QCOMPARE(Database::databaseKey(id).size(), 64);
}

void TestDatabase::fileName()
{
    // The name is pinned to the letter: with another one, whatever opens its file through this
    // path would pass by a file that is already in the folder.
    QCOMPARE(Database::filePathIn(QStringLiteral("/x/data")), QStringLiteral("/x/data/vorlent-1.0.db"));
}

void TestDatabase::schemaHasEveryTable_data()
{
    // This is the full width of the table in a new file, later additions included. The position is
    // a zero-based index of one inner column, which catches a shift in the middle that the width
    // and the last name would not show.
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("column");
    // Indexes run from 0 to 21 here: `results_count` is 16, `update_time` 19, `delivery_place` 20
    // and the sales line `bought_past_month` 21.
    QTest::newRow("search") << "as_search" << 22 << 16 << "results_count";
    QTest::newRow("bestseller") << "as_bestseller" << 14 << 9 << "reviews_count";
    // The storefront a product was read on is added after the table's own columns, the buy box's
    // fields after the delivery line.
    QTest::newRow("product") << "as_product" << 55 << 28 << "other";
    QTest::newRow("product history") << "as_product_history" << 27 << 4 << "site";
    // The carousel's element id is added after the table's own columns, before the delivery line.
    QTest::newRow("advertisement") << "as_advertisement" << 18 << 12 << "is_prime";
    // Each review's own fields are added after the table's own columns.
    QTest::newRow("reviews") << "as_reviews" << 22 << 9 << "review_content";
    QTest::newRow("questions") << "as_questions" << 12 << 8 << "publish_time";
    QTest::newRow("images") << "as_images" << 11 << 7 << "size";
    // How a task repeats: four columns after the table's own.
    QTest::newRow("tasks") << "as_tasks" << 13 << 2 << "site";
    // The reason of the last failure is added after the table's own columns.
    QTest::newRow("requests") << "as_requests" << 16 << 11 << "retry_count";
    QTest::newRow("reviews_count") << "as_reviews_count" << 9 << 5 << "global_reviews";
    // The signed-in storefronts' cookies and the secrets that stay out of the settings file.
    QTest::newRow("sessions") << "as_sessions" << 5 << 3 << "cookies";
    QTest::newRow("secrets") << "as_secrets" << 4 << 2 << "value";
    // What a deleted task or request was, for Restore.
    QTest::newRow("trash") << "as_trash" << 7 << 4 << "status";
}

void TestDatabase::schemaHasEveryTable()
{
    QFETCH(QString, table);
    QFETCH(int, columns);
    QFETCH(int, position);
    QFETCH(QString, column);
    TempDatabase temp;
    QVERIFY(temp.isValid());
    // A CREATE statement that fails shows a warning, so the empty list is part of the proof that
    // the schema went in.
    QVERIFY(temp.warnings().isEmpty());
    // One for each data row above. A new table needs a row there and a new number both here and in
    // hostileTextIsBoundNotSpliced().
    QCOMPARE(temp.connection().tables().size(), 14);
    const QSqlRecord r = temp.connection().record(table);
    QCOMPARE(r.count(), columns);
    QCOMPARE(r.fieldName(position), column);
    QCOMPARE(r.fieldName(0), QStringLiteral("id"));
    // These flags choose the tail expected of the table. They test for different tables, so at
    // most one of the four that end in "Last" is set and their order in the chain below does not
    // matter.
    const bool reasonLast = table == QLatin1String("as_requests");
    const bool scheduleLast = table == QLatin1String("as_tasks");
    const bool reviewFieldsLast = table == QLatin1String("as_reviews");
    // the listed products and the snapshots keep the delivery line of their page after their times;
    // a product's storefront and a carousel's element id come between
    const bool deliveryLast =
        QStringList{"as_search", "as_bestseller", "as_product", "as_advertisement", "as_product_history"}.contains(
            table);
    const bool siteBeforeDelivery = table == QLatin1String("as_product");
    const bool carouselBeforeDelivery = table == QLatin1String("as_advertisement");
    // What a product page and a search card show beyond the price comes after the delivery line,
    // in the order of its column list.
    QStringList shownFields;
    // The list names its tables without the prefix, so "product" is compared as "as_product". A
    // table that is not in the list leaves shownFields empty and the loop after it does nothing.
    for (const sql::LaterColumn& later : sql::kProductFieldColumns)
        if (QStringLiteral("as_") + QLatin1String(later.table) == table)
            shownFields << QLatin1String(later.name);
    // Counts back from the end of the table: with 55 columns and 21 shown fields, the first is
    // expected at index 34 and the last at 54.
    for (int i = 0; i < shownFields.size(); ++i)
        QCOMPARE(r.fieldName(columns - shownFields.size() + i), shownFields.at(i));
    // Index just past the columns that come before the shown fields. For the product it is 55 - 21
    // = 34, so `delivery_place` is expected at 33 and `site` at 32. Without shown fields it equals
    // the width.
    const int end = columns - int(shownFields.size());
    QCOMPARE(r.fieldName(end - 1), reasonLast         ? QStringLiteral("fail_reason")
                                   : scheduleLast     ? QStringLiteral("next_run")
                                   : reviewFieldsLast ? QStringLiteral("site")
                                   : deliveryLast     ? QStringLiteral("delivery_place")
                                                      : QStringLiteral("update_time"));
    if (siteBeforeDelivery)
        QCOMPARE(r.fieldName(end - 2), QStringLiteral("site"));
    if (carouselBeforeDelivery)
        QCOMPARE(r.fieldName(end - 2), QStringLiteral("carousel_id"));
    // Covers the tables where a single column follows `update_time`: the reason in requests, and
    // the delivery line in search, bestseller and product history.
    if (reasonLast || (deliveryLast && !siteBeforeDelivery && !carouselBeforeDelivery))
        QCOMPARE(r.fieldName(end - 2), QStringLiteral("update_time"));
    if (reviewFieldsLast) {
        // The table's own fifteen columns end at index 14 and the seven added ones start at 15,
        // which puts `site` at 21.
        QCOMPARE(r.fieldName(14), QStringLiteral("update_time"));
        QCOMPARE(r.fieldName(15), QStringLiteral("review_id"));
        QCOMPARE(r.fieldName(16), QStringLiteral("title"));
    }
    if (scheduleLast) {
        // The table's own nine columns end at index 8. The four of the schedule follow, the last
        // being `next_run` at 12, already checked above.
        QCOMPARE(r.fieldName(8), QStringLiteral("update_time"));
        QCOMPARE(r.fieldName(9), QStringLiteral("repeat"));
        QCOMPARE(r.fieldName(10), QStringLiteral("repeat_day"));
        QCOMPARE(r.fieldName(11), QStringLiteral("repeat_at"));
    }
}

void TestDatabase::schemaHasTheUniqueIndexes()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    // sqlite_master keeps the text each index was created with, so the LIKE picks out the unique
    // ones. An index that SQLite makes by itself for a constraint inside CREATE TABLE has no text
    // there and is not listed.
    const QStringList found =
        sqlColumn(temp.database(), QStringLiteral("SELECT name || '/' || tbl_name FROM sqlite_master "
                                                  "WHERE type='index' AND sql LIKE 'CREATE UNIQUE%' "
                                                  "ORDER BY name;"));
    QCOMPARE(found,
             (QStringList{QStringLiteral("unique_product/as_product"), QStringLiteral("unique_question/as_questions"),
                          QStringLiteral("unique_review/as_reviews"), QStringLiteral("unique_review_id/as_reviews")}));
}

void TestDatabase::secondStartKeepsRows()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    AS_TASK task;
    task.task_id = 42;
    task.site = QStringLiteral("US");
    task.create_time = QDateTime::currentDateTime();
    QVERIFY(temp.database().saveTask(task));

    // What the next start does on the same file: a new connection, key, schema.
    temp.database().close();
    Database again;
    QStringList warnings;
    again.setWarn([&warnings](const QString& t) { warnings << t; });
    // Qt registers connections by name, so the second object takes a name of its own instead of
    // replacing the connection of the first.
    const QString name = TempDatabase::uniqueConnectionName();
    QVERIFY(again.connectDatabase(name, temp.filePath()));
    // Runs the schema setup over tables that already exist. It must neither fail nor empty them,
    // hence one row in the count below.
    QVERIFY(again.initDatabase(name, temp.filePath(), QStringLiteral("as")));
    QVERIFY(warnings.isEmpty());
    QCOMPARE(row(again, QStringLiteral("SELECT COUNT(*) AS n FROM `%1_tasks`;"), {}).value("n").toInt(), 1);
}

void TestDatabase::taskRoundTrip()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    AS_TASK task;
    // Larger than 4294967295, so an id cut to 32 bits anywhere on the way would not read back
    // equal.
    task.task_id = 1734567890123ULL;
    task.site = QStringLiteral("JP");
    task.entry = 4;
    task.input_str = QStringLiteral("B07XJ8C8F5");
    task.start_url = QStringLiteral("https://www.amazon.co.jp/product-reviews/B07XJ8C8F5");
    task.status = 0;
    // Two seconds before midnight on a leap day: a conversion to another time zone would change
    // the stored text, and a wrong calendar would lose the day.
    task.create_time = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58));
    QVERIFY(temp.database().saveTask(task));

    QVariantMap r = row(temp.database(), QString::fromLatin1(sql::kSelectTaskById), {task.task_id});
    QCOMPARE(r.value("task_id").toULongLong(), task.task_id);
    QCOMPARE(r.value("site").toString(), task.site);
    QCOMPARE(r.value("entry").toInt(), 4);
    QCOMPARE(r.value("input_str").toString(), task.input_str);
    QCOMPARE(r.value("start_url").toString(), task.start_url);
    QCOMPARE(r.value("create_time").toString(), QStringLiteral("2024-02-29 23:59:58"));
    // A row that was never updated holds this zero text instead of NULL. It is not a valid date,
    // so code that parses the column has to expect it.
    QCOMPARE(r.value("update_time").toString(), QStringLiteral("0000-00-00 00:00:00"));

    // The update finds the row by task id, stores a negative status unchanged and stamps
    // `update_time`. The creation time must come through untouched, as the last check shows.
    QVERIFY(temp.database().updateTaskStatus(task.task_id, -4));
    r = row(temp.database(), QString::fromLatin1(sql::kSelectTaskById), {task.task_id});
    QCOMPARE(r.value("status").toInt(), -4);
    const QDateTime updated = QDateTime::fromString(r.value("update_time").toString(), kTimeFormat);
    // The column keeps whole seconds and some time passes between the update and this line, so the
    // two times are allowed to lie five seconds apart.
    QVERIFY(qAbs(updated.secsTo(QDateTime::currentDateTime())) <= 5);
    QCOMPARE(r.value("create_time").toString(), QStringLiteral("2024-02-29 23:59:58"));
}

void TestDatabase::requestRoundTripAndUpdate()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    AS_REQUEST req;
    req.task_id = 1734567890123ULL;
    req.request_id = 1734567890124ULL;
    req.entry = 6;
    req.url = QStringLiteral("https://example.invalid/a.jpg");
    req.create_time = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    QVERIFY(temp.database().saveRequest(req));
    const QString select = QStringLiteral("SELECT * FROM `%1_requests` WHERE `request_id`=?;");
    QVariantMap r = row(temp.database(), select, {req.request_id});
    QCOMPARE(r.value("input_str").toString(), QString()); // an empty text is stored as ''
    QVERIFY(!r.value("input_str").isNull());
    QCOMPARE(r.value("update_time").toString(), QStringLiteral("0000-00-00 00:00:00"));

    AS_REQUEST changed = req;
    changed.progress = 100;
    changed.status_code = 200;
    // Above 2147483647, the largest signed 32-bit number, but within the unsigned range. A signed
    // 32-bit step on the way to the column would turn it negative.
    changed.size = 3000000000U;
    // 123.25 is exact in binary, so the comparison below holds without a tolerance even if the
    // value passes through a float.
    changed.speed = 123.25;
    changed.elapsed_time = 1500;
    changed.retry_count = 2;
    changed.status = 5;
    QVERIFY(temp.database().updateRequest(changed));
    QVERIFY(!changed.update_time.isValid()); // the caller's record is not touched
    r = row(temp.database(), select, {req.request_id});
    QCOMPARE(r.value("progress").toInt(), 100);
    QCOMPARE(r.value("status_code").toInt(), 200);
    QCOMPARE(r.value("size").toLongLong(), 3000000000LL);
    QCOMPARE(r.value("speed").toDouble(), 123.25);
    QCOMPARE(r.value("elapsed_time").toInt(), 1500);
    QCOMPARE(r.value("retry_count").toInt(), 2);
    QCOMPARE(r.value("status").toInt(), 5);
    QCOMPARE(r.value("create_time").toString(), QStringLiteral("2020-01-02 03:04:05"));
    const QDateTime updated = QDateTime::fromString(r.value("update_time").toString(), kTimeFormat);
    QVERIFY(qAbs(updated.secsTo(QDateTime::currentDateTime())) <= 5);

    // The narrow update writes the status alone of the progress fields: the 100 stored by
    // updateRequest() must still be there afterwards.
    QVERIFY(temp.database().updateRequestStatus(req.request_id, -2));
    r = row(temp.database(), select, {req.request_id});
    QCOMPARE(r.value("status").toInt(), -2);
    QCOMPARE(r.value("progress").toInt(), 100);
}

void TestDatabase::imageRowsAndUpdate()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    AS_IMAGE_ITEM image;
    image.task_id = 7;
    image.request_id = 8;
    image.asin = QStringLiteral("B000000001");
    image.image_url = QStringLiteral("https://example.invalid/1.jpg");
    image.path = QStringLiteral("/images/B000000001");
    image.filename = QStringLiteral("1.jpg");
    // More than 4294967295, so the size has to be carried in 64 bits all the way to the column.
    image.size = 5000000000LL;
    // A date long past makes the difference plain: had saveImage() stored the record's own time,
    // the check against the current clock would miss by years.
    image.create_time = QDateTime(QDate(2001, 1, 1), QTime(0, 0));
    QVERIFY(temp.database().saveImage(image));
    const QString select = QStringLiteral("SELECT * FROM `%1_images` WHERE `request_id`=?;");
    QVariantMap r = row(temp.database(), select, {quint64(8)});
    QCOMPARE(r.value("size").toLongLong(), 5000000000LL);
    QCOMPARE(r.value("filename").toString(), image.filename);
    // The row's creation time is when it was saved, not the record's.
    const QDateTime created = QDateTime::fromString(r.value("create_time").toString(), kTimeFormat);
    QVERIFY(qAbs(created.secsTo(QDateTime::currentDateTime())) <= 5);

    // The first argument is the request id: 8 finds this row, while 7 is its task id. The status
    // and the new size in bytes follow.
    QVERIFY(temp.database().updateImage(8, 1, 2048));
    r = row(temp.database(), select, {quint64(8)});
    QCOMPARE(r.value("size").toInt(), 2048);
    QCOMPARE(r.value("status").toInt(), 1);
    QVERIFY(r.value("update_time").toString() != QStringLiteral("0000-00-00 00:00:00"));
}

void TestDatabase::updatesMatchingNoRowSucceed()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    // An UPDATE that matches no row is no error to SQLite, so true means that the statement ran,
    // not that a row was changed. A caller that needs to know whether the row exists has to ask
    // separately.
    QVERIFY(temp.database().updateImage(999, 1, 10));
    QVERIFY(temp.database().updateRequestStatus(999, 5));
    QVERIFY(temp.database().updateTaskStatus(999, 5));
    QVERIFY(temp.warnings().isEmpty());
    // An update that finds nothing must not insert the row either.
    QCOMPARE(row(temp.database(), QStringLiteral("SELECT COUNT(*) AS n FROM `%1_requests`;"), {}).value("n").toInt(),
             0);
}

void TestDatabase::hostileTextIsBoundNotSpliced()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    AS_TASK task;
    task.task_id = 1;
    task.site = QStringLiteral("US");
    // Mixes the quoting characters with a statement end, a comment, a `?` and a `%1`. The last two
    // matter because statements use them for bound values and for the table prefix: text spliced
    // in before those are filled would be altered or shift the bindings.
    task.input_str = QStringLiteral("it's \"100%\" `x`'); DROP TABLE `as_tasks`; -- ? %1 \\ 鼠标");
    QVERIFY(temp.database().saveTask(task));
    QCOMPARE(
        row(temp.database(), QString::fromLatin1(sql::kSelectTaskById), {quint64(1)}).value("input_str").toString(),
        task.input_str);
    // If the DROP inside the text had run, 13 tables would be left.
    QCOMPARE(temp.connection().tables().size(), 14);
}

void TestDatabase::failuresShowTheirMessage_data()
{
    using Op = DatabaseOp;
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("message");
    // The lambda is wrapped in Op because the data row checks the exact type of its column; a bare
    // lambda has a type of its own and does not fit.
    QTest::newRow("saveTask") << Op([](Database& d) { return d.saveTask(AS_TASK()); }) << "Save task failed!";
    QTest::newRow("saveRequest") << Op([](Database& d) { return d.saveRequest(AS_REQUEST()); })
                                 << "Save request failed!";
    QTest::newRow("saveImage") << Op([](Database& d) { return d.saveImage(AS_IMAGE_ITEM()); })
                               << "Save image info failed!";
    QTest::newRow("updateImage") << Op([](Database& d) { return d.updateImage(1, 1, 1); }) << "Update image failed!";
    QTest::newRow("updateRequest") << Op([](Database& d) { return d.updateRequest(AS_REQUEST()); })
                                   << "Update request failed!";
    // Shares its message with updateRequest(), so the text alone does not tell which of the two
    // failed.
    QTest::newRow("updateRequestStatus") << Op([](Database& d) { return d.updateRequestStatus(1, 1); })
                                         << "Update request failed!";
    QTest::newRow("updateTaskStatus") << Op([](Database& d) { return d.updateTaskStatus(1, 1); })
                                      << "Update task failed!";
}

void TestDatabase::failuresShowTheirMessage()
{
    using Op = DatabaseOp;
    QFETCH(Op, op);
    QFETCH(QString, message);
    TempDatabase temp;
    QVERIFY(temp.isValid());
    // Closing the connection makes each operation fail in the same way. It also shows that they do
    // not reopen the file themselves; that is left to ensureDatabaseOpen().
    temp.database().close();
    QVERIFY(!op(temp.database()));
    // Compares the whole list, so a second warning for the same failure would fail the test too.
    QCOMPARE(temp.warnings(), QStringList{message});
}

void TestDatabase::duplicateReviewFailsWithConstraintCode()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    // One value for each column after `id`, in table order, 21 in all. "Good" is the ninth and
    // lands in `review_content`, column 9; "US" is the last and lands in `site`, column 21. A new
    // review column needs a value here.
    const QVariantList review{1, 2,  "B0", "Ann", "May 1, 2024", "", "", 1, "Good", "", 5.0, 1, "", "", "", "",
                              0, "", 0,    "",    "US"};
    QVERIFY(temp.database().exec(records::insertStatement<AS_REVIEW_ITEM>(), review));
    // The statement is a plain INSERT, so the unique index makes the repeat an error instead of
    // replacing the first row.
    QVERIFY(!temp.database().exec(records::insertStatement<AS_REVIEW_ITEM>(), review));
    // The primary result code. SQLite also has the finer code 2067 for a unique index, which would
    // not match here.
    QCOMPARE(temp.database().lastError().nativeErrorCode(), QStringLiteral("19")); // SQLITE_CONSTRAINT
}

void TestDatabase::reopenAppliesKeyAgain()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    temp.database().close();
    QVERIFY(!temp.database().isOpen());
    // Takes no name or path: the object opens the connection it was set up with before.
    QVERIFY(temp.database().ensureDatabaseOpen());
    QVERIFY(temp.warnings().isEmpty());
    // Only a keyed connection can read the encrypted schema.
    QVERIFY(temp.database().exec(QStringLiteral("SELECT COUNT(*) FROM `%1_tasks`;"), {}));
    QVERIFY(temp.database().ensureDatabaseOpen()); // already open: nothing to do
}

void TestDatabase::missingFolderCannotConnect()
{
    QTemporaryDir dir;
    // SQLite creates a missing file but not a missing folder, so a path below "missing" cannot be
    // opened.
    const QString path = dir.filePath(QStringLiteral("missing/vorlent-1.0.db"));
    QStringList warnings;
    Database db([&warnings](const QString& t) { warnings << t; });
    const QString name = TempDatabase::uniqueConnectionName();
    QVERIFY(!db.connectDatabase(name, path));
    QVERIFY(!db.initDatabase(name, path, QStringLiteral("as")));
    // The third attempt on the same path. The earlier failures must not leave the object believing
    // that it is open.
    QVERIFY(!db.ensureDatabaseOpen());
    QCOMPARE(warnings.first(), QStringLiteral("Connect to database failed!"));
    QVERIFY(warnings.size() >= 3); // every attempt says so again
    // Without a connection a save adds its own message after those about connecting, so the last
    // entry has changed.
    QVERIFY(!db.saveTask(AS_TASK()));
    QCOMPARE(warnings.last(), QStringLiteral("Save task failed!"));
}

void TestDatabase::notADatabaseFileIsReported()
{
    QTemporaryDir dir;
    const QString path = Database::filePathIn(dir.path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two pages' worth of a byte that cannot begin an SQLite file, so the header check fails as
    // soon as the content is read.
    file.write(QByteArray(8192, 'x'));
    file.close();
    QStringList warnings;
    Database db([&warnings](const QString& t) { warnings << t; });
    const QString name = TempDatabase::uniqueConnectionName();
    // SQLite reads the file only when the first statement needs it, so connecting succeeds even
    // here. A true result says nothing about the content or the key.
    QVERIFY(db.connectDatabase(name, path));
    QVERIFY(!db.initDatabase(name, path, QStringLiteral("as")));
    // The search table is created first and its failure ends the setup: going on would add a
    // warning for each further table.
    QCOMPARE(warnings, QStringList{QStringLiteral("Create Table Search failed!")});
    QCOMPARE(db.lastError().nativeErrorCode(), QStringLiteral("26")); // SQLITE_NOTADB
    file.open(QIODevice::ReadOnly);
    QCOMPARE(file.readAll(), QByteArray(8192, 'x')); // not ours: left as it was
}

// The writes of a unit are all stored on commit and none on rollback; an inner unit joins the
// outer one, and a unit dropped without commit is undone.
void TestDatabase::transactionLandsWhole()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    Database& db = temp.database();
    // Saves a task that differs from the others only in its id, so the lists below show which
    // units were stored.
    auto saveTask = [&db](quint64 id) {
        AS_TASK task;
        task.task_id = id;
        task.site = QStringLiteral("US");
        task.create_time = QDateTime::currentDateTime();
        return db.saveTask(task);
    };
    // The select runs on the same connection, so it would also see rows not yet committed. That is
    // why the lists are read after each unit has ended.
    auto ids = [&db] { return sqlColumn(db, QStringLiteral("SELECT `task_id` FROM `%1_tasks` ORDER BY `task_id`;")); };

    QVERIFY(db.beginTransaction());
    QVERIFY(saveTask(1));
    QVERIFY(db.inTransaction());
    db.rollbackTransaction();
    QVERIFY(!db.inTransaction());
    QCOMPARE(ids(), QStringList());

    QVERIFY(db.beginTransaction());
    QVERIFY(saveTask(2));
    // Begins nest. The commit after task 3 closes only the inner level, so inTransaction() is
    // still true; the second commit stores tasks 2 and 3 together.
    QVERIFY(db.beginTransaction());
    QVERIFY(saveTask(3));
    QVERIFY(db.commitTransaction());
    QVERIFY(db.inTransaction());
    QVERIFY(db.commitTransaction());
    QCOMPARE(ids(), (QStringList{"2", "3"}));

    {
        // The guard begins the transaction when it is built. Leaving the block without commit()
        // undoes it, so task 4 never appears in the list.
        Database::Transaction unit(db);
        QVERIFY(unit.isOpen());
        QVERIFY(saveTask(4));
    }
    QCOMPARE(ids(), (QStringList{"2", "3"}));

    // An inner rollback undoes the outer unit too.
    QVERIFY(db.beginTransaction());
    QVERIFY(saveTask(5));
    QVERIFY(db.beginTransaction());
    db.rollbackTransaction();
    // The work is already gone at this point, so the outer commit must report false. A caller that
    // ignored the result would take task 5 for stored.
    QVERIFY(!db.commitTransaction());
    QCOMPARE(ids(), (QStringList{"2", "3"}));

    Database::Transaction unit(db);
    QVERIFY(saveTask(6));
    // After a commit the guard has nothing left to undo when it goes out of scope at the end of
    // the test.
    QVERIFY(unit.commit());
    QCOMPARE(ids(), (QStringList{"2", "3", "6"}));
}

// A file written before each review's own fields were read: the start appends them, every row
// stays (with the fields empty), and a new row keeps them all.
void TestDatabase::olderFileGetsTheReviewColumns()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("older.db"));
    const QString name = TempDatabase::uniqueConnectionName();
    {
        // The block ends the life of the older object before the file is opened again under the
        // same connection name.
        Database older;
        QVERIFY(openFile(older, name, path));
        QString earlier = QString::fromLatin1(sql::kCreateReviews);
        const QLatin1String later(",`review_id` varchar(31) NOT NULL DEFAULT '',`title` varchar(1023) NOT NULL "
                                  "DEFAULT '',`helpful_votes` integer DEFAULT 0,`country` varchar(95) NOT NULL "
                                  "DEFAULT '',`is_vine` integer DEFAULT 0,`image_urls` varchar(4095) NOT NULL "
                                  "DEFAULT '',`site` varchar(255) NOT NULL DEFAULT ''");
        // remove() does nothing when the text is not found. Without this check a reworded column
        // in the CREATE statement would leave the table in its new shape, and the upgrade would no
        // longer be tested.
        QVERIFY(earlier.contains(later));
        earlier.remove(later);
        // Dropping a table in SQLite drops its indexes too, so the review index has to be created
        // again for the older table.
        QVERIFY(older.exec(QStringLiteral("DROP TABLE `%1_reviews`;"), {}));
        QVERIFY(older.exec(earlier, {}));
        // This index cannot refer to `review_id`, since the table has no such column yet. The next
        // start has to put a narrower one in its place, which the check for WHERE near the end
        // confirms.
        QVERIFY(older.exec(QString::fromLatin1(sql::kCreateReviewIndex), {}));
        // Two names, because the older index takes the same name, date and text only once for a
        // product.
        for (const char* reviewer : {"Ann", "Bob"}) {
            QVERIFY(older.exec(QStringLiteral("INSERT INTO `%1_reviews` (`task_id`, `request_id`, `asin`, "
                                              "`reviewer_name`, `publish_time`, `review_content`) "
                                              "VALUES(1, 2, 'B0OLD', ?, 'May 1, 2024', 'Good');"),
                               {QString::fromLatin1(reviewer)}));
        }
        // 22 columns less the seven taken out: proof that the file really has the earlier shape
        // before it is opened again.
        QCOMPARE(older.connection().record(QStringLiteral("as_reviews")).count(), 15);
        older.close();
    }
    Database again;
    QStringList warnings;
    again.setWarn([&warnings](const QString& t) { warnings << t; });
    QVERIFY(openFile(again, name, path));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    const QStringList added = {"review_id", "title", "helpful_votes", "country", "is_vine", "image_urls", "site"};
    const QSqlRecord record = again.connection().record(QStringLiteral("as_reviews"));
    QCOMPARE(record.count(), 22);
    // The added columns start right after the fifteen older ones, at index 15 for `review_id` and
    // 21 for `site`.
    for (int i = 0; i < added.size(); ++i)
        QCOMPARE(record.fieldName(15 + i), added.at(i));
    // In the order the column table inserts them.
    QCOMPARE(records::columnNames<AS_REVIEW_ITEM>().mid(15), added);

    // Each added field except `site` gets a value other than its default, so one that is not
    // written shows in the joined text.
    AS_REVIEW_ITEM item;
    item.task_id = 3;
    item.request_id = 4;
    item.asin = QStringLiteral("B0NEW");
    item.reviewer_name = QStringLiteral("Cy");
    item.publish_time = QStringLiteral("July 5, 2024");
    item.review_id = QStringLiteral("R2TITLEONLY22");
    item.title = QStringLiteral("Does the job");
    item.helpful_votes = 12;
    item.country = QStringLiteral("United States");
    item.is_vine = 1;
    item.image_urls = QStringLiteral("https://m.media-amazon.com/images/I/71AbCdEfGhL.jpg");
    item.create_time = QDateTime::currentDateTime();
    QVERIFY(again.saveItem(item));
    // Joining with || gives NULL as soon as one part is NULL, so the older rows also prove that
    // the new columns hold their defaults. "Ann:::0::0:" reads as no id, no title, 0 votes, no
    // country, not Vine and no images.
    QCOMPARE(sqlColumn(again, QStringLiteral("SELECT `reviewer_name` || ':' || `review_id` || ':' || `title` || ':' || "
                                             "`helpful_votes` || ':' || `country` || ':' || `is_vine` || ':' || "
                                             "`image_urls` FROM `%1_reviews` ORDER BY `id`;")),
             (QStringList{"Ann:::0::0:", "Bob:::0::0:",
                          "Cy:R2TITLEONLY22:Does the job:12:United States:1:"
                          "https://m.media-amazon.com/images/I/71AbCdEfGhL.jpg"}));
    // A second start finds the columns and changes nothing.
    again.close();
    // initDatabase() also brings the closed connection back, so connectDatabase() is not called
    // first.
    QVERIFY(again.initDatabase(name, path, QStringLiteral("as")));
    QCOMPARE(again.connection().record(QStringLiteral("as_reviews")).count(), 22);
    // the older index now holds only the rows without an id; the id has its own
    QCOMPARE(sqlColumn(again, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE `type`='index' AND "
                                             "`name` IN ('unique_review', 'unique_review_id') AND `sql` LIKE "
                                             "'%WHERE%';")),
             QStringList{"2"});
    // The two older reviews and the new one; exchanging the indexes must not cost a row.
    QCOMPARE(sqlColumn(again, QStringLiteral("SELECT COUNT(*) FROM `%1_reviews`;")), QStringList{"3"});
    QVERIFY(warnings.isEmpty());
}

// One row per product, storefront and review id where the id is known; rows without one keep the
// older rule (the same name, date and text once).
void TestDatabase::reviewUniqueness_data()
{
    // A stored review (B0ONE on US, id R1, Ann, May 1, Good) and a second one: whether it is stored.
    QTest::addColumn<QString>("asin");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("stored");
    QTest::newRow("same id again") << "B0ONE"
                                   << "US"
                                   << "R1"
                                   << "Ann"
                                   << "Good" << false;
    // The id alone decides: changed text does not make a new review. As the insert does not
    // replace, the stored row keeps "Good" and the edit is refused.
    QTest::newRow("same id, other fields") << "B0ONE"
                                           << "US"
                                           << "R1"
                                           << "Ann"
                                           << "Edited" << false;
    // The storefront is part of the key, so the same id on UK and on US makes two rows.
    QTest::newRow("same id on another storefront") << "B0ONE"
                                                   << "UK"
                                                   << "R1"
                                                   << "Ann"
                                                   << "Good" << true;
    QTest::newRow("same id, another product") << "B0TWO"
                                              << "US"
                                              << "R1"
                                              << "Ann"
                                              << "Good" << true;
    // With ids present, the older rule for name, date and text must not apply, or two separate
    // reviews with equal wording would be reduced to one.
    QTest::newRow("other id, same name, date and text") << "B0ONE"
                                                        << "US"
                                                        << "R2"
                                                        << "Ann"
                                                        << "Good" << true;
    QTest::newRow("other id") << "B0ONE"
                              << "US"
                              << "R2"
                              << "Bob"
                              << "Fine" << true;
    // a row without an id beside one with it: the older rule covers only the rows without
    QTest::newRow("no id, same name, date and text") << "B0ONE"
                                                     << "US"
                                                     << ""
                                                     << "Ann"
                                                     << "Good" << true;
}

void TestDatabase::reviewUniqueness()
{
    QFETCH(QString, asin);
    QFETCH(QString, site);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(bool, stored);
    TempDatabase temp;
    QVERIFY(temp.isValid());
    // Keeps task, request and date the same for both reviews, so the outcome depends only on the
    // five arguments. Their order is that of the data columns.
    auto review = [](const QString& a, const QString& s, const QString& i, const QString& n, const QString& c) {
        AS_REVIEW_ITEM r;
        r.task_id = 1;
        r.request_id = 2;
        r.asin = a;
        r.site = s;
        r.review_id = i;
        r.reviewer_name = n;
        r.publish_time = QStringLiteral("May 1, 2024");
        r.review_content = c;
        r.create_time = QDateTime::currentDateTime();
        return r;
    };
    QVERIFY(temp.database().saveItem(review("B0ONE", "US", "R1", "Ann", "Good")));
    // Compares the result with the expectation instead of requiring success, since a refused row
    // is the right outcome for some of the cases.
    QCOMPARE(temp.database().saveItem(review(asin, site, id, name, content)), stored);
    QCOMPARE(sqlColumn(temp.database(), QStringLiteral("SELECT COUNT(*) FROM `%1_reviews`;")),
             QStringList{stored ? "2" : "1"});
}

// A file written before the carousel column existed: the start appends it, every advertisement row
// stays (with an empty carousel id), and a new row keeps the id of its carousel.
void TestDatabase::olderFileGetsTheCarouselColumn()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("older.db"));
    const QString name = TempDatabase::uniqueConnectionName();
    {
        Database older;
        QVERIFY(openFile(older, name, path));
        // Back to the table as an earlier version made it (before the carousel's id and the
        // page's delivery line), with two rows.
        QString earlier = QString::fromLatin1(sql::kCreateAdvertisement);
        // Both columns are cut, since a table that still had the delivery line could not show that
        // the two are appended in the right order.
        for (const QLatin1String later : {QLatin1String(",`carousel_id` varchar(255) NOT NULL DEFAULT ''"),
                                          QLatin1String(",`delivery_place` varchar(255) NOT NULL DEFAULT ''")}) {
            // Guards the removal: if the column's wording changes in the CREATE statement, the
            // test stops here instead of running on an uncut table.
            QVERIFY(earlier.contains(later));
            earlier.remove(later);
        }
        QVERIFY(older.exec(QStringLiteral("DROP TABLE `%1_advertisement`;"), {}));
        QVERIFY(older.exec(earlier, {}));
        for (const char* asin : {"B0OLDROW01", "B0OLDROW02"}) {
            QVERIFY(older.exec(QStringLiteral("INSERT INTO `%1_advertisement` (`task_id`, `request_id`, `ads_type`, "
                                              "`rank`, `asin`, `title`) VALUES(1, 2, 5, 1, ?, 'Old');"),
                               {QString::fromLatin1(asin)}));
        }
        // 18 columns less the two removed.
        QCOMPARE(older.connection().record(QStringLiteral("as_advertisement")).count(), 16);
        older.close();
    }
    Database again;
    QStringList warnings;
    again.setWarn([&warnings](const QString& t) { warnings << t; });
    QVERIFY(openFile(again, name, path));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    // In the order a new file has them.
    QCOMPARE(again.connection().record(QStringLiteral("as_advertisement")).fieldName(16),
             QStringLiteral("carousel_id"));
    // Appending goes in list order, the carousel at index 16 and then the delivery line at 17, so
    // an upgraded table matches a new one.
    QCOMPARE(again.connection().record(QStringLiteral("as_advertisement")).fieldName(17),
             QStringLiteral("delivery_place"));
    AS_ADVERTISEMENT_ITEM item;
    item.task_id = 3;
    item.request_id = 4;
    item.ads_type = 10;
    item.rank = 1;
    item.asin = QStringLiteral("B0NEWROW01");
    item.title = QStringLiteral("New");
    item.carousel_id = QStringLiteral("sp_detail_thematic-hercules_hybrid_deals_T1");
    item.create_time = QDateTime::currentDateTime();
    QVERIFY(again.saveItem(item));
    // An older row ends in a bare colon because its carousel id is empty: "B0OLDROW01:5:" is the
    // code, type 5 and nothing after it.
    QCOMPARE(
        sqlColumn(again, QStringLiteral("SELECT `asin` || ':' || `ads_type` || ':' || `carousel_id` FROM "
                                        "`%1_advertisement` ORDER BY `id`;")),
        (QStringList{"B0OLDROW01:5:", "B0OLDROW02:5:", "B0NEWROW01:10:sp_detail_thematic-hercules_hybrid_deals_T1"}));
    // A second start finds the column and changes nothing.
    again.close();
    QVERIFY(again.initDatabase(name, path, QStringLiteral("as")));
    // 16 older columns and two added. A start that appended them again would fail with a warning
    // or widen the table.
    QCOMPARE(again.connection().record(QStringLiteral("as_advertisement")).count(), 18);
    QVERIFY(warnings.isEmpty());
}

// A file written before the reason column existed: the start adds it, every row stays, and the
// reason of a request can then be kept.
void TestDatabase::olderFileGetsTheReasonColumn()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("older.db"));
    {
        Database older;
        const QString name = TempDatabase::uniqueConnectionName();
        QVERIFY(openFile(older, name, path));
        // Back to the table as an earlier version made it, with two rows.
        QVERIFY(older.exec(QStringLiteral("DROP TABLE `%1_requests`;"), {}));
        // This CREATE statement does not contain the reason column, which the schema setup adds
        // separately, so running it alone already gives the older table and nothing has to be cut.
        QVERIFY(older.exec(QString::fromLatin1(sql::kCreateRequests), {}));
        for (quint64 id : {7u, 8u}) {
            AS_REQUEST request;
            request.task_id = 1;
            request.request_id = id;
            request.url = QStringLiteral("https://www.amazon.com/s?k=%1").arg(id);
            request.status = Status::DownloadFailed;
            request.create_time = QDateTime::currentDateTime();
            // saveRequest() works on the older table because its INSERT names its columns and
            // `fail_reason` is not among them.
            QVERIFY(older.saveRequest(request));
        }
        QCOMPARE(older.connection().record(QStringLiteral("as_requests")).count(), 15);
        older.close();
    }
    Database again;
    QStringList warnings;
    again.setWarn([&warnings](const QString& t) { warnings << t; });
    const QString name = TempDatabase::uniqueConnectionName();
    QVERIFY(openFile(again, name, path));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QCOMPARE(again.connection().record(QStringLiteral("as_requests")).fieldName(15), QStringLiteral("fail_reason"));
    // The rows were saved without a reason, so each line ends in a colon: "7:", the address, then
    // ":". A NULL reason would have made the whole joined text NULL.
    QCOMPARE(sqlColumn(again, QStringLiteral("SELECT `request_id` || ':' || `url` || ':' || `fail_reason` FROM "
                                             "`%1_requests` ORDER BY `request_id`;")),
             (QStringList{"7:https://www.amazon.com/s?k=7:", "8:https://www.amazon.com/s?k=8:"}));
    // Only request 8 is given, and the reason can be set without touching the rest of the record.
    QVERIFY(again.updateFailReason(8, QStringLiteral("HTTP 503")));
    QCOMPARE(sqlColumn(again, QStringLiteral("SELECT `fail_reason` FROM `%1_requests` WHERE `request_id`=8;")),
             QStringList{"HTTP 503"});
    // A second start finds the column and changes nothing.
    again.close();
    QVERIFY(again.initDatabase(name, path, QStringLiteral("as")));
    QCOMPARE(again.connection().record(QStringLiteral("as_requests")).count(), 16);
    QVERIFY(warnings.isEmpty());
}

// A file whose item tables were made before the delivery line: the start adds the column to the
// four tables of listed products, last, keeping every row; new rows then store their line.
void TestDatabase::olderFileGetsTheDeliveryColumn()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("older.db"));
    // The three lists run in parallel: entry i is the table name, its CREATE statement and its
    // row. A new table needs an entry in each at the same place.
    const QStringList tables = {"search", "bestseller", "product", "advertisement"};
    const char* const creates[] = {sql::kCreateSearch, sql::kCreateBestseller, sql::kCreateProduct,
                                   sql::kCreateAdvertisement};
    const char* const rows[] = {
        "INSERT INTO `%1_search` (`task_id`, `request_id`, `rank`, `rank_in_page`, `asin`) "
        "VALUES(1, 2, 3, 3, 'B0OLDROW00');",
        "INSERT INTO `%1_bestseller` (`task_id`, `request_id`, `rank`, `asin`) VALUES(1, 2, 3, 'B0OLDROW01');",
        "INSERT INTO `%1_product` (`task_id`, `request_id`, `asin`) VALUES(1, 2, 'B0OLDROW02');",
        "INSERT INTO `%1_advertisement` (`task_id`, `request_id`, `rank`, `asin`) VALUES(1, 2, 3, 'B0OLDROW03');",
    };
    const QString column = QStringLiteral(",`delivery_place` varchar(255) NOT NULL DEFAULT ''");
    {
        Database older;
        const QString name = TempDatabase::uniqueConnectionName();
        QVERIFY(openFile(older, name, path));
        for (int i = 0; i < tables.size(); ++i) {
            // the table as an earlier version made it, with one row
            QString create = QString::fromLatin1(creates[i]);
            QVERIFY(create.contains(column));
            create.remove(column);
            // Both markers are filled in one arg() call, with "%1" put back for itself, so
            // "`%1_%2`" becomes "`%1_search`" and keeps its prefix marker for exec(). Two chained
            // calls would put the table name into the marker just restored.
            QVERIFY(older.exec(QStringLiteral("DROP TABLE `%1_%2`;").arg(QStringLiteral("%1"), tables.at(i)), {}));
            QVERIFY(older.exec(create, {}));
            QVERIFY(older.exec(QString::fromLatin1(rows[i]), {}));
            // Confirms for each table that the column is gone before the upgrade is tried.
            QVERIFY(!older.connection().record(QStringLiteral("as_") + tables.at(i)).contains("delivery_place"));
        }
        older.close();
    }
    Database again;
    QStringList warnings;
    again.setWarn([&warnings](const QString& t) { warnings << t; });
    const QString name = TempDatabase::uniqueConnectionName();
    QVERIFY(openFile(again, name, path));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    for (int i = 0; i < tables.size(); ++i) {
        const QSqlRecord r = again.connection().record(QStringLiteral("as_") + tables.at(i));
        // In an upgraded file the added column really is the last one. In a new search table
        // `bought_past_month` follows it, so the order differs between files, and inserts have to
        // name their columns.
        QCOMPARE(r.fieldName(r.count() - 1), QStringLiteral("delivery_place"));
        // The digit in the code is the index of the table, so "B0OLDROW02|" must come from the
        // product table and nowhere else. Nothing after the bar means an empty delivery line.
        QCOMPARE(sqlColumn(again, QStringLiteral("SELECT `asin` || '|' || `delivery_place` FROM `%1_%2`;")
                                      .arg(QStringLiteral("%1"), tables.at(i))),
                 QStringList{QStringLiteral("B0OLDROW0%1|").arg(i)});
    }
    AS_SEARCH_ITEM item;
    item.asin = QStringLiteral("B0NEWROW01");
    item.title = QStringLiteral("New");
    item.delivery_place = QStringLiteral("Deliver to Senegal");
    QVERIFY(again.saveItem(item));
    QCOMPARE(sqlColumn(again, QStringLiteral("SELECT `delivery_place` FROM `%1_search` WHERE `asin`='B0NEWROW01';")),
             QStringList{"Deliver to Senegal"});
    // A second start finds the columns and changes nothing.
    again.close();
    QVERIFY(again.initDatabase(name, path, QStringLiteral("as")));
    QCOMPARE(again.connection().record(QStringLiteral("as_search")).count(), 22);
    QVERIFY(warnings.isEmpty());
}

// A committed page survives a kill or a power cut: SQLite's own full sync and rollback journal.
void TestDatabase::durableDefaultsKept()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    // Level 2 is FULL: SQLite waits for the disk at each critical point of a commit. Level 1 would
    // be faster but weaker.
    QCOMPARE(sqlColumn(temp.database(), QStringLiteral("PRAGMA synchronous;")), QStringList{"2"});
    // In this mode the old pages go to a journal file before they are overwritten, and deleting
    // that file completes the commit. After a crash a leftover journal restores the earlier state.
    QCOMPARE(sqlColumn(temp.database(), QStringLiteral("PRAGMA journal_mode;")), QStringList{"delete"});
}

// A page's rows run one prepared statement again with each row's values; a failing row (the
// unique review index) leaves the next one its own values, and a reopened connection prepares
// afresh instead of running a statement of the closed one.
void TestDatabase::statementsPreparedOnce()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    Database& db = temp.database();
    // Asks the connection for its driver at each call. The cast reaches the counter, which is not
    // part of Qt's own driver interface.
    const auto prepared = [&db] {
        return qobject_cast<const CipherDriver*>(db.connection().driver())->preparedCount();
    };
    AS_REVIEW_ITEM review;
    review.task_id = 1;
    review.asin = QStringLiteral("B0PREPARED");
    review.publish_time = QStringLiteral("May 1, 2024");
    review.status = 1;
    QVERIFY(db.saveItem(review)); // the statement's first run prepares it
    // Taken after the first save, so the one preparation that is needed is already counted and any
    // further one shows as a difference.
    const quint64 before = prepared();
    // Starts with one empty entry for the review saved above, which had no reviewer name yet.
    QStringList expected{QString()};
    // Name and text change with each pass, because the review index would refuse a repeat for the
    // same product and date.
    for (int i = 0; i < 50; ++i) {
        review.reviewer_name = QStringLiteral("Reviewer %1").arg(i);
        review.review_content = QStringLiteral("content %1").arg(i);
        QVERIFY(db.saveItem(review));
        expected << review.reviewer_name;
    }
    QCOMPARE(prepared(), before);
    // The same row again is refused; the statement is prepared again for the next row.
    QVERIFY(!db.saveItem(review));
    QCOMPARE(db.lastError().nativeErrorCode(), QStringLiteral("19"));
    review.reviewer_name = QStringLiteral("After the refused one");
    // Shows that the failed run left neither its error nor its bound values behind: the next row
    // is saved under its own name.
    QVERIFY(db.saveItem(review));
    expected << review.reviewer_name;
    // 52 names in the order of saving: the unnamed one, the fifty of the loop and the one after
    // the refusal. A value left over from an earlier run would show as a repeated name.
    QCOMPARE(sqlColumn(db, QStringLiteral("SELECT `reviewer_name` FROM `%1_reviews` ORDER BY `id`;")), expected);
    // Picks a row from the middle to check that name and text were bound from the same pass.
    QCOMPARE(
        sqlColumn(db, QStringLiteral("SELECT `review_content` FROM `%1_reviews` WHERE `reviewer_name`='Reviewer 7';")),
        QStringList{QStringLiteral("content 7")});

    db.close();
    // Prepared statements belong to the connection that was closed, so keeping them past this
    // point would mean running a statement that no longer exists.
    QVERIFY(db.ensureDatabaseOpen());
    review.reviewer_name = QStringLiteral("After the reopen");
    QVERIFY(db.saveItem(review));
    // The 52 rows from before and the one saved after the reopen.
    QCOMPARE(sqlColumn(db, QStringLiteral("SELECT count(*) FROM `%1_reviews`;")), QStringList{"53"});
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "TestDatabase.moc"

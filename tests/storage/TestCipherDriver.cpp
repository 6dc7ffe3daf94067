/*
 * Exercises a Qt SQL driver through Qt's public SQL classes, the way application code would use
 * it. The driver is registered once; then every test and data row opens a new database file with
 * one table under a fixed connection name, and removes that connection afterwards. Tests fetch the
 * connection by name through db() and fill the table themselves. Query and database objects are
 * local, so that they are gone by the time cleanup() removes the connection.
 */
#include "storage/CipherDriver.h"

#include <QAbstractItemModelTester>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The "QSQLCIPHER" driver on its own, without a key: binding, fetching, records, errors.
class TestCipherDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void registeredUnderItsName();
    void bindingRoundTripsTypes_data();
    void bindingRoundTripsTypes();
    void quotesAndPlaceholdersInValuesAreData();
    void randomAccessAndForwardOnly();
    void queryModelSeesAllRows();
    void recordOfQueryAndTable();
    void tablesListsUserTablesOnly();
    void transactionsCommitAndRollBack();
    void errorsCarrySqliteCodes_data();
    void errorsCarrySqliteCodes();
    void parameterCountMismatchFails();
    void secondStatementIsRefused();
    void openFailsForMissingFolder();
    void queryOutlivingCloseIsHarmless();

private:
    // The false keeps Qt from opening the connection on lookup, so a closed connection is handed
    // out closed.
    QSqlDatabase db() const { return QSqlDatabase::database(QStringLiteral("driver-test"), false); }
    QTemporaryDir m_dir;
};

void TestCipherDriver::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // Must run before init(), which asks for the driver by name.
    CipherDriver::registerDriver();
    CipherDriver::registerDriver(); // a second call changes nothing
}

void TestCipherDriver::init()
{
    // Counts across all cases: t1.db, t2.db and so on. A new file means an empty table and ids
    // that start afresh.
    static int n = 0;
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLCIPHER"), QStringLiteral("driver-test"));
    d.setDatabaseName(m_dir.filePath(QStringLiteral("t%1.db").arg(++n)));
    QVERIFY2(d.open(), qPrintable(d.lastError().text()));
    QSqlQuery q(d);
    // The columns serve particular tests: the declared types give the field types, NOT NULL on `s`
    // gives a constraint to break, AUTOINCREMENT makes SQLite add a table of its own, and `x` has
    // no type at all.
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (`id` integer PRIMARY KEY AUTOINCREMENT, `i` integer, "
                                  "`d` decimal(12,2), `s` varchar(15) NOT NULL DEFAULT '', `b` blob, `x`);")));
}

void TestCipherDriver::cleanup()
{
    {
        // The inner block destroys this copy before removeDatabase(), which otherwise warns that
        // the connection is still in use.
        QSqlDatabase d = db();
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("driver-test"));
}

void TestCipherDriver::registeredUnderItsName()
{
    QVERIFY(QSqlDatabase::drivers().contains(QStringLiteral("QSQLCIPHER")));
    QVERIFY(db().driver()->hasFeature(QSqlDriver::PreparedQueries));
    QVERIFY(db().driver()->hasFeature(QSqlDriver::PositionalPlaceholders));
    QVERIFY(db().driver()->hasFeature(QSqlDriver::Transactions));
    // SQLite yields rows one by one without a total, so callers cannot count on size().
    QVERIFY(!db().driver()->hasFeature(QSqlDriver::QuerySize));
}

void TestCipherDriver::bindingRoundTripsTypes_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    // SQLite integers are signed 64-bit, so unsigned values are expected back as qlonglong.
    QTest::newRow("unsigned 64-bit id") << "i" << QVariant::fromValue<quint64>(1700000000123ULL)
                                        << QVariant(qlonglong(1700000000123LL));
    QTest::newRow("negative int") << "i" << QVariant(-4) << QVariant(qlonglong(-4));
    // Above the signed 32-bit limit of 2147483647: bound as a plain int it would come back as
    // -294967296.
    QTest::newRow("unsigned 32-bit") << "i" << QVariant::fromValue<quint32>(4000000000U)
                                     << QVariant(qlonglong(4000000000LL));
    QTest::newRow("double") << "d" << QVariant(12.5) << QVariant(12.5);
    QTest::newRow("text") << "s" << QVariant(QStringLiteral("B00X4WHP5E")) << QVariant(QStringLiteral("B00X4WHP5E"));
    // The varchar column keeps text as text; an integer column would turn 007 into 7.
    QTest::newRow("leading zeros stay text")
        << "s" << QVariant(QStringLiteral("007")) << QVariant(QStringLiteral("007"));
    QTest::newRow("chinese") << "s" << QVariant(QStringLiteral("无线鼠标")) << QVariant(QStringLiteral("无线鼠标"));
    // The explicit length of 3 keeps the byte after the zero, which a zero-terminated copy would
    // lose.
    QTest::newRow("blob with zero byte") << "b" << QVariant(QByteArray("a\0b", 3)) << QVariant(QByteArray("a\0b", 3));
    // A null of type String has to be stored as NULL, not as an empty text. The invalid expected
    // value selects the isNull() check.
    QTest::newRow("null") << "x" << QVariant(QVariant::String) << QVariant();
}

void TestCipherDriver::bindingRoundTripsTypes()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QSqlQuery q(db());
    // A placeholder can stand only for a value, so the column name is put into the text.
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO t (`%1`) VALUES (?);").arg(column)));
    q.addBindValue(value);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QCOMPARE(q.numRowsAffected(), 1);
    const qlonglong id = q.lastInsertId().toLongLong();
    QVERIFY(id > 0);

    QVERIFY(q.prepare(QStringLiteral("SELECT `%1` FROM t WHERE `id`=?;").arg(column)));
    q.addBindValue(id);
    QVERIFY(q.exec());
    QVERIFY(q.next());
    if (expected.isValid()) {
        // The type is compared on its own because comparing two QVariants may convert between
        // types and hide a difference.
        QCOMPARE(q.value(0).userType(), expected.userType());
        QCOMPARE(q.value(0), expected);
    } else {
        QVERIFY(q.isNull(0));
    }
    QVERIFY(!q.next());
}

void TestCipherDriver::quotesAndPlaceholdersInValuesAreData()
{
    // Holds a closing quote, a second statement, a comment, both placeholder styles and a %1.
    // Bound as a value, it must come back unchanged and leave the table standing.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; -- ? :name \"`%1");
    QSqlQuery q(db());
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO t (`s`) VALUES (?);")));
    q.addBindValue(hostile);
    QVERIFY(q.exec());
    QVERIFY(q.exec(QStringLiteral("SELECT `s` FROM t;")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), hostile);
    QVERIFY(db().tables().contains(QStringLiteral("t")));
}

void TestCipherDriver::randomAccessAndForwardOnly()
{
    QSqlQuery q(db());
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO t (`i`) VALUES (?);")));
    for (int i = 0; i < 10; ++i) {
        // exec() resets the bind position, so each round binds the first placeholder again.
        q.addBindValue(i);
        QVERIFY(q.exec());
    }
    QVERIFY(q.exec(QStringLiteral("SELECT `i` FROM t ORDER BY `id`;")));
    QVERIFY(q.seek(7));
    QCOMPARE(q.value(0).toInt(), 7);
    // SQLite steps only forward, so going back from row 7 to row 2 works only if the result has
    // kept the rows it passed.
    QVERIFY(q.seek(2));
    QCOMPARE(q.value(0).toInt(), 2);
    QVERIFY(q.last());
    // Positions count from 0, so the last of ten rows is 9 and seeking to 10 must fail.
    QCOMPARE(q.at(), 9);
    QVERIFY(q.first());
    QCOMPARE(q.value(0).toInt(), 0);
    QVERIFY(!q.seek(10));

    QSqlQuery f(db());
    // Has to be set before exec() to apply to that result.
    f.setForwardOnly(true);
    QVERIFY(f.exec(QStringLiteral("SELECT `i` FROM t ORDER BY `id`;")));
    int expected = 0;
    while (f.next())
        QCOMPARE(f.value(0).toInt(), expected++);
    // Catches a loop that ended early or never ran, which the comparisons inside it would not
    // notice.
    QCOMPARE(expected, 10);
}

void TestCipherDriver::queryModelSeesAllRows()
{
    QSqlQuery q(db());
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO t (`i`, `s`) VALUES (?, ?);")));
    for (int i = 0; i < 600; ++i) { // more than the model's first fetch of 255 rows
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("row %1").arg(i));
        QVERIFY(q.exec());
    }
    QSqlQueryModel model;
    // Attached before setQuery() so that it follows the model's resets and row insertions from the
    // start, and reports a breach as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setQuery(QStringLiteral("SELECT `i`, `s` FROM t ORDER BY `id`;"), db());
    QVERIFY(!model.lastError().isValid());
    // Without a known result size the model loads in portions, and rowCount() gives only the rows
    // loaded so far until the end is reached.
    while (model.canFetchMore())
        model.fetchMore();
    QCOMPARE(model.rowCount(), 600);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("s"));
    QCOMPARE(model.data(model.index(599, 1)).toString(), QStringLiteral("row 599"));
    QCOMPARE(model.data(model.index(300, 0)).toInt(), 300);
}

void TestCipherDriver::recordOfQueryAndTable()
{
    QSqlQuery q(db());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO t (`i`) VALUES (5);")));
    QVERIFY(q.exec(QStringLiteral("SELECT `id`, `s`, `d`, `b`, COUNT(*) AS n FROM t;")));
    // Read without a call to next(): the record must be complete right after exec(). `d` and `b`
    // are NULL in this row, so their types can come only from the declared column types.
    const QSqlRecord r = q.record();
    QCOMPARE(r.count(), 5);
    QCOMPARE(r.fieldName(1), QStringLiteral("s"));
    QCOMPARE(r.field(0).type(), QVariant::LongLong);
    QCOMPARE(r.field(1).type(), QVariant::String);
    QCOMPARE(r.field(2).type(), QVariant::Double);
    QCOMPARE(r.field(3).type(), QVariant::ByteArray);
    QCOMPARE(r.field(4).type(), QVariant::LongLong); // no declared type: taken from the value

    const QSqlRecord table = db().record(QStringLiteral("t"));
    QCOMPARE(table.count(), 6);
    QCOMPARE(table.fieldName(3), QStringLiteral("s"));
    // Follows from NOT NULL on the column, even though it has a default.
    QCOMPARE(table.field(3).requiredStatus(), QSqlField::Required);
    QVERIFY(table.field(0).isAutoValue());
    QCOMPARE(db().primaryIndex(QStringLiteral("t")).fieldName(0), QStringLiteral("id"));
    QVERIFY(db().record(QStringLiteral("missing")).isEmpty());
}

void TestCipherDriver::tablesListsUserTablesOnly()
{
    QSqlQuery q(db());
    QVERIFY(q.exec(QStringLiteral("CREATE VIEW v AS SELECT `i` FROM t;")));
    // AUTOINCREMENT made SQLite's own sqlite_sequence, which is not ours to list.
    QCOMPARE(db().tables(QSql::Tables), QStringList{QStringLiteral("t")});
    QCOMPARE(db().tables(QSql::Views), QStringList{QStringLiteral("v")});
    // sqlite_master does not list itself, so it cannot come from reading that table alone.
    // sqlite_sequence is expected to be absent here too.
    QCOMPARE(db().tables(QSql::SystemTables), QStringList{QStringLiteral("sqlite_master")});
}

void TestCipherDriver::transactionsCommitAndRollBack()
{
    QSqlDatabase d = db();
    QSqlQuery q(d);
    QVERIFY(d.transaction());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO t (`i`) VALUES (1);")));
    QVERIFY(d.rollback());
    // next() is chained on because value() needs the query to stand on a row.
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t;")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QVERIFY(d.transaction());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO t (`i`) VALUES (1);")));
    QVERIFY(d.commit());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t;")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    // The commit above has ended the transaction, so a second one must fail and be reported as a
    // transaction error.
    QVERIFY(!d.commit()); // no transaction is open
    QCOMPARE(d.lastError().type(), QSqlError::TransactionError);
}

void TestCipherDriver::errorsCarrySqliteCodes_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("code");
    // 1 is SQLite's general error and 19 a broken constraint. The primary code is expected, not
    // the extended one, which for NOT NULL would be 1299.
    QTest::newRow("syntax") << "SELEC 1;"
                            << "1";
    QTest::newRow("missing table") << "SELECT * FROM nowhere;"
                                   << "1";
    QTest::newRow("not null") << "INSERT INTO t (`s`) VALUES (NULL);"
                              << "19";
}

void TestCipherDriver::errorsCarrySqliteCodes()
{
    QFETCH(QString, statement);
    QFETCH(QString, code);
    QSqlQuery q(db());
    // Bad syntax fails when the statement is compiled, the NULL only when it runs; both must
    // surface as a statement error with a text.
    QVERIFY(!q.exec(statement));
    QCOMPARE(q.lastError().nativeErrorCode(), code);
    QVERIFY(!q.lastError().databaseText().isEmpty());
    QCOMPARE(q.lastError().type(), QSqlError::StatementError);
}

void TestCipherDriver::parameterCountMismatchFails()
{
    QSqlQuery q(db());
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO t (`i`, `s`) VALUES (?, ?);")));
    q.addBindValue(1);
    // SQLite itself would treat the unbound second parameter as NULL, so the driver has to compare
    // the counts. The table must stay empty.
    QVERIFY(!q.exec());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t;")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void TestCipherDriver::secondStatementIsRefused()
{
    QSqlQuery q(db());
    // SQLite compiles only the first statement and hands back the rest of the text. The driver
    // must refuse such a rest instead of dropping it silently.
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO t (`i`) VALUES (1); DROP TABLE t;")));
    QVERIFY(db().tables().contains(QStringLiteral("t")));
    // A rest of nothing but spaces, line breaks and semicolons is allowed.
    QVERIFY(q.exec(QStringLiteral("SELECT 1;  ;\n")));
}

void TestCipherDriver::openFailsForMissingFolder()
{
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLCIPHER"), QStringLiteral("driver-missing"));
    // SQLite creates a missing database file but not the folders above it.
    d.setDatabaseName(m_dir.filePath(QStringLiteral("no/such/folder/x.db")));
    QVERIFY(!d.open());
    QVERIFY(d.isOpenError());
    QCOMPARE(d.lastError().nativeErrorCode(), QStringLiteral("14")); // SQLITE_CANTOPEN
    // Lets go of the connection before it is removed, as the inner block in cleanup() does.
    d = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("driver-missing"));
}

void TestCipherDriver::queryOutlivingCloseIsHarmless()
{
    QSqlQuery q(db());
    // The row is never fetched, so the query is still active when the connection closes under it.
    QVERIFY(q.exec(QStringLiteral("SELECT 1;")));
    QSqlDatabase d = db();
    d.close();
    QVERIFY(!d.isOpen());
    // The query still refers to the closed connection and must report failure instead of using it.
    // After reopening, a new query works on the same connection.
    QVERIFY(!q.exec(QStringLiteral("SELECT 1;")));
    QVERIFY(d.open());
    QVERIFY(QSqlQuery(d).exec(QStringLiteral("SELECT 1;")));
}

// The driver needs no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestCipherDriver)
#include "TestCipherDriver.moc"

/*
 * Checks how stored task and request rows turn into display text, and that the header lists have
 * the lengths and positions the columns rely on. One set of rows is written to a temporary
 * database before the first test, and the tests after it just read, so they do not depend on each
 * other's order. Each model test builds a model from the entry names and status names, runs a
 * SELECT on the named connection, and compares the display text with the value kept for the edit
 * role.
 */
#include "tests/support/TempDatabase.h"
#include "tests/views/ListingTestTables.h"
#include "views/ListingHeaders.h"
#include "views/RequestSqlModel.h"
#include "views/TaskSqlModel.h"

#include <QAbstractItemModelTester>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace T = ListingTestTables;

class TestListingModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void taskNames_data();
    void taskNames();
    void requestNames();
    void headers();

private:
    std::unique_ptr<TempDatabase> m_db;
    QString m_name;
    // The position in the list is the stored entry code, so the order matters: code 2 shows as
    // Product and code 4 as Reviews. Codes run from 0 to 6, and a row with 9 has no name here.
    const QStringList m_entries = {"Search",  "Bestseller", "Product", "Advertisement",
                                   "Reviews", "Questions",  "Images"};
    // Keyed by the stored status code, with gaps on purpose for the tests: 3 is absent, so a task
    // stored with 3 must show an empty text instead of a neighbour's name.
    const QMap<int, QString> m_statuses = {{-4, "Deleted"}, {-1, "Canceled"}, {0, "Pending"}, {5, "Finished"}};
};

void TestListingModels::initTestCase()
{
    // Set before the database is made, so that any standard path asked for from here on is the
    // test location and not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    m_db = std::make_unique<TempDatabase>();
    QVERIFY(m_db->isValid());
    m_name = m_db->connection().connectionName();
    QVERIFY(T::speedUp(m_name));
    // Inserted in the order the data rows below count on: ordered by id, task 11 is row 0, task 12
    // is row 1 and task 13 is row 2.
    QVERIFY(T::insertTask(m_name, 11, 2, "B0PRODUCT1", 5));
    QVERIFY(T::insertTask(m_name, 12, 0, "shoes", 3)); // 3 has no name here
    QVERIFY(T::insertTask(m_name, 13, 9, "odd", -4));  // entry beyond the list
    // Columns left out of this statement take the table's defaults. requestNames() relies on that
    // for the HTTP status, the progress and the update time.
    QVERIFY(T::exec(m_name, "INSERT INTO `as_requests` (`task_id`,`request_id`,`entry`,`input_str`,`url`,`status`,"
                            "`speed`,`create_time`) VALUES (11, 21, 4, 'B0PRODUCT1', 'https://127.0.0.1/r', -1, "
                            "12.345678, '2024-03-01 10:00:00');"));
}

void TestListingModels::taskNames_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("input");
    QTest::newRow("product finished") << 0 << "Product"
                                      << "Finished"
                                      << "B0PRODUCT1";
    QTest::newRow("status without name") << 1 << "Search"
                                         << ""
                                         << "shoes";
    QTest::newRow("entry beyond list") << 2 << ""
                                       << "Deleted"
                                       << "odd";
}

// Reads the same three rows on each run and picks one by its number. Column 3 holds the entry, 4
// the input and 6 the status, so a changed column order in the table breaks these checks first.
void TestListingModels::taskNames()
{
    QFETCH(int, row);
    QFETCH(QString, entry);
    QFETCH(QString, status);
    QFETCH(QString, input);
    TaskSqlModel model(m_entries, m_statuses);
    // Attached before the query is set, so the tester also watches the reset signals the model
    // sends and reports a breach as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setQuery("SELECT * FROM `as_tasks` ORDER BY `id` ASC;", QSqlDatabase::database(m_name));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(row, 3)).toString(), entry);
    QCOMPARE(model.data(model.index(row, 6)).toString(), status);
    QCOMPARE(model.data(model.index(row, 4)).toString(), input);
    // Other roles keep the stored code.
    QCOMPARE(model.data(model.index(0, 3), Qt::EditRole).toInt(), 2);
    // A time shows as stored; a repeat that never ran shows a dash, not zeros.
    const int updated = model.record().indexOf("update_time");
    QCOMPARE(model.data(model.index(row, updated)).toString(), QString("2024-03-01 12:00:00"));
    const int nextRun = model.record().indexOf("next_run");
    QCOMPARE(model.data(model.index(row, nextRun), Qt::EditRole).toString(), QString());
    QCOMPARE(model.data(model.index(row, nextRun)).toString(), QString("—"));
}

void TestListingModels::requestNames()
{
    RequestSqlModel model(m_entries, m_statuses);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setQuery("SELECT * FROM `as_requests`;", QSqlDatabase::database(m_name));
    QCOMPARE(model.rowCount(), 1);
    // Entry 4 counts from 0 through the names: Search, Bestseller, Product, Advertisement,
    // Reviews.
    QCOMPARE(model.data(model.index(0, 3)).toString(), QString("Reviews"));
    QCOMPARE(model.data(model.index(0, 12)).toString(), QString("Canceled"));
    QCOMPARE(model.data(model.index(0, 2)).toULongLong(), quint64(21));
    QCOMPARE(model.data(model.index(0, 6)).toString(), QString("0")); // progress, not a status
    // No answer yet: no HTTP status to show; the stored 0 stays for other roles.
    QCOMPARE(model.data(model.index(0, 7)).toString(), QString("—"));
    QCOMPARE(model.data(model.index(0, 7), Qt::EditRole).toInt(), 0);
    const QSqlRecord columns = model.record();
    // The stored 12.345678 is shown with one decimal.
    QCOMPARE(model.data(model.index(0, columns.indexOf("speed"))).toString(), QString("12.3"));
    QCOMPARE(model.data(model.index(0, columns.indexOf("create_time"))).toString(), QString("2024-03-01 10:00:00"));
    // Never updated: a dash, not zeros; the stored value stays for other roles.
    QCOMPARE(model.data(model.index(0, columns.indexOf("update_time"))).toString(), QString("—"));
    QCOMPARE(model.data(model.index(0, columns.indexOf("update_time")), Qt::EditRole).toString(),
             QString("0000-00-00 00:00:00"));
}

void TestListingModels::headers()
{
    QCOMPARE(ListingHeaders::tasks().size(), 9);
    QCOMPARE(ListingHeaders::requests().size(), 15);
    // the listed products end with the page's delivery line (a product with its storefront and a
    // carousel entry with its carousel's id before it), a product's shown fields and a card's sales line after it; a
    // review ends with its own fields
    const QList<int> dataColumns = {22, 14, 55, 18, 22, 12};
    // Runs over entry codes 0 to 5, one for each number in the list above. Code 6 has no data
    // columns and is checked apart, as images have a header list of their own.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(ListingHeaders::data(i).size(), dataColumns[i]);
    QVERIFY(ListingHeaders::data(6).isEmpty());
    QCOMPARE(ListingHeaders::images().size(), 11);
    // Ties the header to the data: requestNames() reads the status name from this same column 12.
    QCOMPARE(ListingHeaders::requests().at(12), QString("Status"));
    QCOMPARE(ListingHeaders::data(4).at(9), QString("Review Content"));
}

QTEST_GUILESS_MAIN(TestListingModels)
#include "TestListingModels.moc"

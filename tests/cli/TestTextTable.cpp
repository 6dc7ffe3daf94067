/*
 * Checks texttable::format by exact comparison of the lines it returns, so padding, the dashed
 * rule and trailing spaces all count; Qt Test runs format() once per row that format_data() adds.
 */
#include "cli/TextTable.h"

#include <QtTest>

// The table vorlent-cli list prints: columns as wide as their widest cell, one line per row.
class TestTextTable : public QObject
{
    Q_OBJECT

private slots:
    void format_data();
    void format();
};

void TestTextTable::format_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QVector<QStringList>>("rows");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("no rows") << QStringList{"ID", "Status"} << QVector<QStringList>{}
                             << QStringList{"ID  Status", "--  ------"};
    // "wireless mouse" is 14 characters, hence 14 dashes under Input; "1" gets one space of
    // padding plus the two-space gap.
    QTest::newRow("a cell wider than its header")
        << QStringList{"ID", "Input"} << QVector<QStringList>{{"1", "wireless mouse"}, {"12", "lamp"}}
        << QStringList{"ID  Input", "--  --------------", "1   wireless mouse", "12  lamp"};
    // Each break or tab becomes one space, so "x\ny" counts as 3 wide and widens column A.
    QTest::newRow("line breaks and tabs stay on one line")
        << QStringList{"A", "B"} << QVector<QStringList>{{"x\ny", "p\tq"}}
        << QStringList{"A    B", "---  ---", "x y  p q"};
    // Missing cells print nothing, not even padding.
    QTest::newRow("a short row") << QStringList{"A", "B", "C"} << QVector<QStringList>{{"1"}}
                                 << QStringList{"A  B  C", "-  -  -", "1"};
    QTest::newRow("empty last cells leave no spaces")
        << QStringList{"Name", "Reason"} << QVector<QStringList>{{"a", ""}}
        << QStringList{"Name  Reason", "----  ------", "a"};
}

void TestTextTable::format()
{
    QFETCH(QStringList, headers);
    QFETCH(QVector<QStringList>, rows);
    QFETCH(QStringList, lines);
    QCOMPARE(texttable::format(headers, rows), lines);
}

// Creates a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTextTable)
#include "TestTextTable.moc"

/*
 * Checks how pasted text and file bytes become numbered inputs, how a list of inputs is turned
 * into tasks, and how the failures are reported. The reading tests run over data rows and compare
 * two parallel lists, the texts and their source line numbers. The task tests pass lambdas to
 * createAll, one that judges an input and one that stores it, and record through captured
 * variables what was tried. The numbers matter through to the end, since the report names each
 * failed input by its line.
 */
#include "app/InputList.h"

#include <QTextCodec>
#include <QtTest>

// Lists of inputs: the lines of a paste, the lines of a text file and the first column of a CSV
// file (quoted or not, with or without a header and a byte-order mark), the tasks made from them
// in order, and the one report of the inputs that failed.
class TestInputList : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs these slots by name: fromText_data fills a table, then fromText runs once per
    // row. Renaming one of a pair without the other breaks the link.
    void fromText_data();
    void fromText();
    void fromFile_data();
    void fromFile();
    void utf16WithMark();
    void createAllKeepsOrderAndReasons();
    void storageFailureEndsTheList();
    void reportListsEveryFailureOnce();
    void longReportIsCut();
};

namespace {
// Texts and numbers are compared as separate lists, so a wrong line number fails apart from a
// wrong text. Both helpers keep the order of the lines, so index i means the same input in each.
QStringList texts(const QList<InputList::Line>& lines)
{
    QStringList list;
    for (const InputList::Line& line : lines)
        list << line.text;
    return list;
}

QList<int> numbers(const QList<InputList::Line>& lines)
{
    QList<int> list;
    for (const InputList::Line& line : lines)
        list << line.number;
    return list;
}
} // namespace

void TestInputList::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("one line") << "wireless mouse" << QStringList{"wireless mouse"} << QList<int>{1};
    QTest::newRow("three lines") << "lamp\nmouse\ndesk" << QStringList{"lamp", "mouse", "desk"} << QList<int>{1, 2, 3};
    QTest::newRow("windows line ends, last one too") << "lamp\r\nmouse\r\n"
                                                     << QStringList{"lamp", "mouse"} << QList<int>{1, 2};
    QTest::newRow("old mac line ends") << "lamp\rmouse" << QStringList{"lamp", "mouse"} << QList<int>{1, 2};
    QTest::newRow("blank lines skipped, numbers kept") << "\nlamp\n\n   \n\tmouse  \n"
                                                       << QStringList{"lamp", "mouse"} << QList<int>{2, 5};
    QTest::newRow("spaces inside kept") << "  wireless   mouse \n" << QStringList{"wireless   mouse"} << QList<int>{1};
    QTest::newRow("unicode line separator")
        << QString::fromUtf8("台灯\u2028鼠标") << QStringList{"台灯", "鼠标"} << QList<int>{1, 2};
    QTest::newRow("nothing") << " \n\r\n " << QStringList() << QList<int>();
}

void TestInputList::fromText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, inputs);
    QFETCH(QList<int>, lines);
    const QList<InputList::Line> read = InputList::fromText(text);
    QCOMPARE(texts(read), inputs);
    QCOMPARE(numbers(read), lines);
}

void TestInputList::fromFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QList<int>>("lines");
    const QByteArray bom("\xEF\xBB\xBF");
    // The file name decides how the bytes are split: the comma stays in the input here, while the
    // .csv rows below cut at it.
    QTest::newRow("text file, commas are part of the input")
        << "list.txt" << QByteArray("mouse, black\nlamp\n") << QStringList{"mouse, black", "lamp"} << QList<int>{1, 2};
    QTest::newRow("text file with a byte-order mark")
        << "list.TXT" << bom + "B000000001\nB000000002" << QStringList{"B000000001", "B000000002"} << QList<int>{1, 2};
    QTest::newRow("csv without a header") << "asins.csv" << QByteArray("B000000001,12\nB000000002,7\n")
                                          << QStringList{"B000000001", "B000000002"} << QList<int>{1, 2};
    QTest::newRow("csv with a header") << "asins.csv" << QByteArray("ASIN,Price\nB000000001,12\nB000000002,7\n")
                                       << QStringList{"B000000001", "B000000002"} << QList<int>{2, 3};
    QTest::newRow("csv with a quoted header and a mark")
        << "k.csv" << bom + "\"Keywords\",\"Volume\"\r\n\"wireless mouse\",100\r\n"
        << QStringList{"wireless mouse"} << QList<int>{2};
    // A separator inside quotes belongs to the cell, a doubled quote stands for one quote, and
    // spaces outside the quotes are dropped.
    QTest::newRow("csv, quoted first column with the separator and quotes")
        << "k.csv" << QByteArray("\"mouse, black\",1\n\"say \"\"hi\"\"\",2\n  \"lamp\" ,3\n")
        << QStringList{"mouse, black", "say \"hi\"", "lamp"} << QList<int>{1, 2, 3};
    QTest::newRow("csv, a quoted line break in a later column")
        << "k.csv" << QByteArray("lamp,\"two\nlines\"\nmouse,x\n") << QStringList{"lamp", "mouse"} << QList<int>{1, 3};
    // The break inside the cell becomes a space, which keeps the input on one line. The record
    // takes the number of the line it starts on.
    QTest::newRow("csv, a quoted line break in the first column")
        << "k.csv" << QByteArray("\"wireless\nmouse\",x\nlamp\n") << QStringList{"wireless mouse", "lamp"}
        << QList<int>{1, 3};
    QTest::newRow("csv, empty first cells skipped")
        << "k.csv" << QByteArray(",x\nlamp,y\n\n\"\",z\n") << QStringList{"lamp"} << QList<int>{2};
    // The semicolon has to win over the comma in the second line; cutting at commas would give
    // "lamp;1" and "mouse".
    QTest::newRow("csv with semicolons") << "k.csv" << QByteArray("lamp;1\nmouse, black;2\n")
                                         << QStringList{"lamp", "mouse, black"} << QList<int>{1, 2};
    QTest::newRow("csv with one column") << "k.csv" << QByteArray("url\nhttps://www.amazon.com/dp/B000000001\n")
                                         << QStringList{"https://www.amazon.com/dp/B000000001"} << QList<int>{2};
    QTest::newRow("tsv") << "k.tsv" << QByteArray("keyword\tvolume\nmouse, black\t3\n") << QStringList{"mouse, black"}
                         << QList<int>{2};
    // A lone word in the first row is not enough to make it a header: "lamps" stays, while "url"
    // above is dropped.
    QTest::newRow("csv, a first cell that only looks like a word stays")
        << "k.csv" << QByteArray("lamps\nmouse\n") << QStringList{"lamps", "mouse"} << QList<int>{1, 2};
    QTest::newRow("csv with a Chinese header")
        << "k.csv" << QByteArray("关键词,数量\n台灯,3\n") << QStringList{"台灯"} << QList<int>{2};
}

void TestInputList::fromFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, inputs);
    QFETCH(QList<int>, lines);
    const QList<InputList::Line> read = InputList::fromFile(bytes, fileName);
    QCOMPARE(texts(read), inputs);
    QCOMPARE(numbers(read), lines);
}

void TestInputList::utf16WithMark()
{
    QTextCodec* utf16 = QTextCodec::codecForName("UTF-16LE");
    QVERIFY(utf16);
    // FF FE is the little-endian UTF-16 mark. Nothing but the bytes and the name is passed on, so
    // the encoding has to be found from the bytes.
    const QByteArray bytes = QByteArray("\xFF\xFE") + utf16->fromUnicode(QString::fromUtf8("台灯\r\nlamp\r\n"));
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE(texts(InputList::fromFile(bytes, QStringLiteral("list.txt"))), (QStringList{"台灯", "lamp"}));
}

void TestInputList::createAllKeepsOrderAndReasons()
{
    const QList<InputList::Line> lines = InputList::fromText(QStringLiteral("B000000001\nbad\nB000000003\n"));
    QStringList created;
    quint64 nextId = 100;
    // An empty string from the first lambda accepts the input; other text becomes the reason of
    // its failure. The second lambda returns the id of the new task, and the last argument is the
    // reason used when storing fails.
    const InputList::Outcome outcome = InputList::createAll(
        lines, [](const QString& input) { return input.size() == 10 ? QString() : QStringLiteral("Incorrect ASIN!"); },
        [&](const QString& input) {
            created << input;
            return nextId++;
        },
        QStringLiteral("not stored"));
    // "bad" is refused before the storing lambda is called, so it uses up no id: the two good
    // inputs get 100 and 101.
    QCOMPARE(created, (QStringList{"B000000001", "B000000003"}));
    QCOMPARE(outcome.created, (QList<quint64>{100, 101}));
    // QCOMPARE leaves the test when it fails, so first() below is not reached with an empty list.
    QCOMPARE(outcome.failures.size(), 1);
    QCOMPARE(outcome.failures.first().line.number, 2);
    QCOMPARE(outcome.failures.first().line.text, QStringLiteral("bad"));
    QCOMPARE(outcome.failures.first().reason, QStringLiteral("Incorrect ASIN!"));
}

void TestInputList::storageFailureEndsTheList()
{
    const QList<InputList::Line> lines = InputList::fromText(QStringLiteral("a\nb\nc\nd"));
    QStringList tried;
    const InputList::Outcome outcome = InputList::createAll(
        lines, [](const QString&) { return QString(); },
        [&](const QString& input) -> quint64 {
            tried << input;
            // An id of 0 means the task could not be stored. Here "a" gets 7 and "b" gets 0.
            return input == QLatin1String("b") ? 0 : 7;
        },
        QStringLiteral("not stored"));
    // After the first task that could not be stored nothing more is tried.
    QCOMPARE(tried, (QStringList{"a", "b"}));
    QCOMPARE(outcome.created, QList<quint64>{7});
    // "b" failed, and "c" and "d" were not tried but are reported too with the same reason, so no
    // input goes missing from the outcome.
    QCOMPARE(outcome.failures.size(), 3);
    for (const InputList::Failure& f : outcome.failures)
        QCOMPARE(f.reason, QStringLiteral("not stored"));
    QCOMPARE(outcome.failures.last().line.text, QStringLiteral("d"));
}

void TestInputList::reportListsEveryFailureOnce()
{
    // The total is passed apart from the failures, so 2 failures with a total of 6 give "2 of 6".
    const QList<InputList::Failure> failures = {
        {{2, QStringLiteral("bad")}, QStringLiteral("Incorrect ASIN!")},
        {{5, QStringLiteral("http://x")}, QStringLiteral("Incorrect Search URL!")}};
    QCOMPARE(InputList::failureReport(failures, 6), QStringLiteral("2 of 6 inputs did not become tasks:\n"
                                                                   "Line 2, \"bad\": Incorrect ASIN!\n"
                                                                   "Line 5, \"http://x\": Incorrect Search URL!"));
}

void TestInputList::longReportIsCut()
{
    QList<InputList::Failure> failures;
    for (int i = 1; i <= 25; ++i)
        failures.append({{i, QStringLiteral("x%1").arg(i)}, QStringLiteral("Incorrect ASIN!")});
    const QStringList lines = InputList::failureReport(failures, 30).split(QLatin1Char('\n'));
    // One heading, the first 20 failures and one closing line; the 25 - 20 = 5 left over appear as
    // a count.
    QCOMPARE(lines.size(), 1 + 20 + 1);
    QCOMPARE(lines.first(), QStringLiteral("25 of 30 inputs did not become tasks:"));
    // The heading has index 0, so index 20 is the twentieth failure, the last one written out.
    QCOMPARE(lines.at(20), QStringLiteral("Line 20, \"x20\": Incorrect ASIN!"));
    QCOMPARE(lines.last(), QStringLiteral("... and 5 more, listed in the log."));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestInputList)
#include "TestInputList.moc"

/*
 * Runs DataExport against small in-memory tables and checks the files it leaves behind. A test
 * builds a VectorSource, hands it with a column list to DataExport::run, compares the Result, then
 * reads the file back: workbooks through the readers helpers, CSV through readCsv, JSON Lines
 * through Qt's JSON parser or as raw bytes. The interruption tests take a snapshot of the folder
 * first and compare it afterwards. The replace tests start from workbooks built directly with
 * libxlsxwriter, so the old content does not depend on the exporter. Many tests share one
 * temporary folder, so their file names must differ.
 */
#include "export/DataExport.h"
#include "export/ExcelExport.h"
#include "tests/export/WorkbookReaders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>
#include <zip.h>

// DataExport's four formats read back with our own readers, and what a cancel, a failure and a
// replace leave on disk.
class TestDataExport : public QObject
{
    Q_OBJECT

private slots:
    // Sends QStandardPaths to its test locations before the first test runs, so code that asks for
    // a standard folder does not touch the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // QtTest pairs the slots by name: the one ending in _data fills a table, and its partner then
    // runs once for each row of it.
    void awkwardCellsReadBack_data();
    void awkwardCellsReadBack();
    void csvHeaderBomAndLineEnds();
    void csvTextThatLooksLikeAFormula_data();
    void csvTextThatLooksLikeAFormula();
    void storedValuesInEachFormat_data();
    void storedValuesInEachFormat();
    void rowsComeInBatches();
    void cancelKeepsTheOldFile_data();
    void cancelKeepsTheOldFile();
    void failureKeepsTheOldFile_data();
    void failureKeepsTheOldFile();
    void nothingToExportWritesNoFile_data();
    void nothingToExportWritesNoFile();
    void tooManyRowsForXlsIsRefusedFirst();
    void replaceClearsTheOldRows();
    void plainWriteIntoAWorkbookKeepsOldRows();
    void replaceKeepsAPrefixedSheetValid();
    void replaceKeepsALongSheetHead();

private:
    // Shared by the tests that need no folder listing, and deleted with its contents when the test
    // object goes. A reused name would meet an existing file, which changes what an export does:
    // an .xlsx is written into and an .xls is refused.
    QTemporaryDir m_dir;
};

namespace {

// Rows of our own; `failAt` makes the batch that starts at that row fail.
class VectorSource : public ExportRowSource
{
public:
    // A negative total means the real number of rows. Passing one lets a source promise rows it
    // does not have, such as 65,536 with an empty vector. The size is taken from m_rows, not from
    // the moved parameter, so m_rows must stay declared before m_total.
    explicit VectorSource(QVector<QVariantList> rows, qint64 total = -1)
        : m_rows(std::move(rows)), m_total(total < 0 ? m_rows.size() : total)
    {
    }
    qint64 total() const override { return m_total; }
    // Appends up to max rows and moves the read position on. At the end of the data it still
    // returns true but appends nothing, so an empty batch means the end and false means a read
    // error. The position never goes back, so a second export needs a new source.
    bool next(int max, QVector<QVariantList>* rows) override
    {
        // Checked once per batch, before a row is handed out. With m_failAt at 20 and batches of
        // 10, the reads at 0 and 10 succeed and the one at 20 fails; with 25, the batch at 20
        // would still be delivered whole and the next one would fail.
        if (m_failAt >= 0 && m_at >= m_failAt)
            return false;
        batches << max;
        for (int i = 0; i < max && m_at < m_rows.size(); ++i)
            rows->append(m_rows.at(m_at++));
        return true;
    }
    QString errorString() const override { return QStringLiteral("the disk went away"); }

    int m_failAt = -1;
    // The size asked for in each read that did not fail, not the number of rows returned. An empty
    // list proves that the source was never successfully read.
    QVector<int> batches;

private:
    QVector<QVariantList> m_rows;
    qint64 m_total;
    int m_at = 0;
};

// Each pair is the stored column's name, then its heading. JSON Lines uses the first as the object
// key, while CSV and the workbooks show the second in their header row.
const QVector<ExportColumn> kColumns{{QStringLiteral("id"), QStringLiteral("ID")},
                                     {QStringLiteral("value"), QStringLiteral("Value")}};

// Ids start at 1, so in a sheet with a header in row 1 the row with id n lands on sheet row n + 1:
// id 4 is in A5 and "row 4" in B5.
QVector<QVariantList> numberedRows(int count)
{
    QVector<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows << QVariantList{qint64(i), QStringLiteral("row %1").arg(i)};
    return rows;
}

// A file that is missing or cannot be opened gives the same empty array as an empty file. Tests
// that must tell these apart compare the folder listing as well.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// RFC 4180 read back: quoted fields with doubled quotes, CRLF between records.
QVector<QStringList> readCsv(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    // Left in place, the mark would become part of the first heading and "ID" would no longer
    // match.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QVector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Looks one character ahead, since a quote inside a quoted field either ends it or is
            // the first of a doubled pair. For "say ""hi""" each pair adds one quote and the extra
            // step skips its twin, which gives say "hi".
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            // A record ends only at a carriage return followed by a line feed, and the line feed
            // is skipped below. Either one alone outside quotes falls to the last branch and stays
            // in the field, so a wrong line end shows up as wrong records and is not quietly
            // accepted.
            record << field;
            field.clear();
            records << record;
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Keeps a last record that has no line end. After a final CRLF both the field and the record
    // are empty, so no extra record is added.
    if (!field.isEmpty() || !record.isEmpty())
        records << (record << field);
    return records;
}

// Hidden files are listed too, so a leftover temporary file with a leading dot is noticed. Sorting
// by name lets two listings be compared directly.
QStringList folderFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// What an interrupted export must leave as it found: the target's bytes and the folder's files.
struct Untouched
{
    // Empty when there was no file. If the old export could not be written, this holds a message
    // instead, which the tests print when they find the file missing.
    QByteArray bytes;
    QStringList files;
};

// The folder as an interrupted export finds it: with an old export of the same format at `file`
// (so the workbook formats would open it) when `withOld`, without one otherwise.
Untouched prepareOldExport(const QString& folder, const QString& file, bool withOld)
{
    if (withOld) {
        // Three rows, fewer and different from the 50 the interrupted export brings, so even a
        // partly written replacement changes the bytes.
        VectorSource old(numberedRows(3));
        DataExport first;
        if (first.run(file, kColumns, old) != DataExport::Result::Written)
            return {QByteArray("the old export could not be written"), {}};
    }
    // Taken after the old export is finished, so the listing holds its file and whatever else the
    // folder has at that moment. Without an old export in a fresh folder, both parts are empty.
    return {fileBytes(file), folderFiles(folder)};
}

} // namespace

void TestDataExport::awkwardCellsReadBack_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");  // what the data page shows, and CSV keeps
    QTest::addColumn<bool>("isNumber"); // a number cell in workbooks, a JSON number

    // 32,772 characters: the first 32,767 are all x, so a workbook must drop exactly "+tail",
    // while CSV and JSON Lines must keep it.
    const QString longText = QString(32767, QChar('x')) + QStringLiteral("+tail");
    for (const char* ext : {"xlsx", "xls", "csv", "jsonl"}) {
        const QString e = QString::fromLatin1(ext);
        QTest::addRow("%s quotes", ext) << e << QVariant(QStringLiteral("say \"hi\" it's")) << "say \"hi\" it's"
                                        << false;
        QTest::addRow("%s commas", ext) << e << QVariant(QStringLiteral("a, b,,c")) << "a, b,,c" << false;
        QTest::addRow("%s newlines", ext)
            << e << QVariant(QStringLiteral("one\ntwo\r\nthree")) << "one\ntwo\r\nthree" << false;
        QTest::addRow("%s non-Latin", ext) << e << QVariant(QStringLiteral("无线鼠标 Ünïcødé ключ 🙂"))
                                           << QStringLiteral("无线鼠标 Ünïcødé ключ 🙂") << false;
        QTest::addRow("%s 32767+ characters", ext) << e << QVariant(longText) << longText << false;
        QTest::addRow("%s integer", ext) << e << QVariant(qint64(1734567890123)) << "1734567890123" << true;
        QTest::addRow("%s price", ext) << e << QVariant(19.99) << "19.99" << true;
        QTest::addRow("%s negative", ext) << e << QVariant(-3.5) << "-3.5" << true;
        QTest::addRow("%s empty", ext) << e << QVariant(QString()) << QString() << false;
        QTest::addRow("%s formula text", ext)
            << e << QVariant(QStringLiteral("=HYPERLINK(\"x\")")) << "=HYPERLINK(\"x\")" << false;
        QTest::addRow("%s plus text", ext) << e << QVariant(QStringLiteral("+1 555")) << "+1 555" << false;
        QTest::addRow("%s minus text", ext) << e << QVariant(QStringLiteral("-5")) << "-5" << false;
        QTest::addRow("%s at text", ext) << e << QVariant(QStringLiteral("@SUM(A1)")) << "@SUM(A1)" << false;
        QTest::addRow("%s leading zeros", ext) << e << QVariant(QStringLiteral("007")) << "007" << false;
        // A workbook reads "_xHHHH_" as a character code unless it is escaped itself.
        QTest::addRow("%s character-code look-alike", ext)
            << e << QVariant(QStringLiteral("_x0041_ and _x00e9_x")) << "_x0041_ and _x00e9_x" << false;
        QTest::addRow("%s blanks at the ends", ext)
            << e << QVariant(QStringLiteral("  two blanks, a tab\t")) << "  two blanks, a tab\t" << false;
        QTest::addRow("%s markup", ext) << e << QVariant(QStringLiteral("<b>&amp;</b> ]]>")) << "<b>&amp;</b> ]]>"
                                        << false;
        // More digits than a spreadsheet keeps exactly: text there, so no digit changes.
        QTest::addRow("%s 17 digits", ext)
            << e << QVariant(qint64(12345678901234567)) << "12345678901234567" << (e == QLatin1String("jsonl"));
    }
}

void TestDataExport::awkwardCellsReadBack()
{
    QFETCH(QString, extension);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    // The rows of the table run in the same folder, so a counter that outlives each call gives
    // every run a new file. With one shared name, later workbook runs would find the file of an
    // earlier one.
    static int n = 0;
    const QString file = m_dir.filePath(QStringLiteral("awkward-%1.%2").arg(++n).arg(extension));
    VectorSource source({{qint64(7), value}});
    DataExport out;
    QCOMPARE(out.run(file, kColumns, source), DataExport::Result::Written);
    QCOMPARE(out.rowsWritten(), qint64(1));

    // The prefix matches both "xlsx" and "xls". Further down, the empty text needs its own check,
    // because QString::contains finds an empty string in any string and would otherwise ask for an
    // apostrophe before nothing.
    const bool workbook = extension.startsWith(QLatin1String("xls"));
    // A workbook cell holds at most 32,767 characters; CSV and JSON Lines keep every one.
    QString expected = workbook ? text.left(32767) : text;
    // CSV has no cell types: a text a spreadsheet program would take for a formula gets the
    // apostrophe that keeps it text there.
    if (extension == QLatin1String("csv") && !isNumber && QStringLiteral("=+-@").contains(text.left(1)) &&
        !text.isEmpty())
        expected.prepend(QLatin1Char('\''));
    if (extension == QLatin1String("xlsx")) {
        const XlsxSheet sheet = readers::readXlsxSheet(file);
        QVERIFY(sheet.ok);
        QCOMPARE(sheet.cells.value(QStringLiteral("B1")).text, QStringLiteral("Value"));
        QCOMPARE(sheet.cells.value(QStringLiteral("A2")).text, QStringLiteral("7"));
        QCOMPARE(sheet.cells.value(QStringLiteral("B2")).text, expected);
        // Text such as =HYPERLINK("x") must come back as cell text with no formula beside it.
        // Comparing the text alone would not show that the cell can be calculated.
        QVERIFY(sheet.cells.value(QStringLiteral("B2")).formula.isEmpty());
        // A number cell has no type attribute in the sheet, so an empty type stands for a number.
        // Empty text is left out, since a cell that is not there at all would also read back
        // without a type.
        if (!expected.isEmpty())
            QCOMPARE(sheet.cells.value(QStringLiteral("B2")).type.isEmpty(), isNumber);
    } else if (extension == QLatin1String("xls")) {
        const readers::XlsBook book = readers::readXls(file);
        QVERIFY(book.ok);
        // Keys are row and column counted from 1, so {1, 2} is the second heading and {2, 1} the
        // first data cell. The cells map has the shown text of numbers too, while the numbers map
        // tells whether the cell was stored as a number.
        QCOMPARE(book.cells.value({1, 2}), QStringLiteral("Value"));
        QCOMPARE(book.numbers.value({2, 1}), 7.0);
        QCOMPARE(book.cells.value({2, 2}), expected);
        QCOMPARE(book.numbers.contains({2, 2}), isNumber);
    } else if (extension == QLatin1String("csv")) {
        const QVector<QStringList> records = readCsv(fileBytes(file));
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0), (QStringList{QStringLiteral("ID"), QStringLiteral("Value")}));
        QCOMPARE(records.at(1), (QStringList{QStringLiteral("7"), expected}));
    } else {
        // A line feed inside a value is escaped in JSON, so splitting on the raw byte finds record
        // ends only, even for the row whose text has newlines.
        const QList<QByteArray> lines = fileBytes(file).split('\n');
        QCOMPARE(lines.size(), 2); // one object, then the final line feed
        QVERIFY(lines.at(1).isEmpty());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(lines.at(0), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject object = doc.object();
        // QJsonObject returns its keys sorted, so this checks which keys are there but not their
        // order in the file. The byte comparison in csvHeaderBomAndLineEnds covers the order.
        QCOMPARE(object.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("value")}));
        QVERIFY(object.value(QStringLiteral("id")).isDouble());
        QCOMPARE(object.value(QStringLiteral("id")).toInt(), 7);
        // For numbers the raw line is searched next, up to the closing brace, so 19.99 written
        // with extra digits would fail although it parses to nearly the same double.
        QCOMPARE(object.value(QStringLiteral("value")).isDouble(), isNumber);
        if (isNumber) // the digits as written, since a double could not hold 17 of them
            QVERIFY(lines.at(0).contains("\"value\":" + text.toLatin1() + "}"));
        else
            QCOMPARE(object.value(QStringLiteral("value")).toString(), expected);
    }
}

// Compares whole files byte by byte instead of using the readers, so the byte order mark, the line
// ends, the key order and the last line end are all fixed here. A null value is an empty CSV field
// but an explicit null in JSON.
void TestDataExport::csvHeaderBomAndLineEnds()
{
    const QString file = m_dir.filePath(QStringLiteral("plain.csv"));
    VectorSource source({{qint64(1), QVariant(QVariant::String)}, {qint64(2), 4.5}});
    DataExport out;
    QCOMPARE(out.run(file, kColumns, source), DataExport::Result::Written);
    QCOMPARE(fileBytes(file), QByteArray("\xEF\xBB\xBFID,Value\r\n1,\r\n2,4.5\r\n"));

    const QString jsonl = m_dir.filePath(QStringLiteral("plain.jsonl"));
    // A new source is needed because the first one has been read to its end. The DataExport object
    // is used again, so nothing from the CSV run may leak into this one.
    VectorSource again({{qint64(1), QVariant(QVariant::String)}, {qint64(2), 4.5}});
    QCOMPARE(out.run(jsonl, kColumns, again), DataExport::Result::Written);
    QCOMPARE(fileBytes(jsonl), QByteArray("{\"id\":1,\"value\":null}\n{\"id\":2,\"value\":4.5}\n"));
}

void TestDataExport::csvTextThatLooksLikeAFormula_data()
{
    QTest::addColumn<QString>("column"); // the stored column the value comes from
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("field"); // the field a CSV reader reads back

    // The value column holds a QVariant, and QtTest checks the type of what is streamed in. A bare
    // literal would arrive as a QString and be rejected, so the text is wrapped first.
    const auto text = [](const char* typed) { return QVariant(QString::fromUtf8(typed)); };
    // Seller texts a spreadsheet program would run: each gets an apostrophe and is kept as typed.
    QTest::newRow("= hyperlink") << "title" << text("=HYPERLINK(\"http://x.test\",\"Buy\")")
                                 << "'=HYPERLINK(\"http://x.test\",\"Buy\")";
    QTest::newRow("= command") << "title" << text("=cmd|' /C calc'!A0") << "'=cmd|' /C calc'!A0";
    QTest::newRow("+ sum") << "title" << text("+1+2") << "'+1+2";
    QTest::newRow("- sum") << "title" << text("-3+4") << "'-3+4";
    QTest::newRow("@ function") << "title" << text("@SUM(A1)") << "'@SUM(A1)";
    QTest::newRow("tab first") << "title" << text("\t=1+1") << "'\t=1+1";
    QTest::newRow("carriage return first") << "title" << text("\r=1+1") << "'\r=1+1";
    QTest::newRow("minus-looking text") << "title" << text("-5") << "'-5";
    // Texts that are safe as they are.
    QTest::newRow("= inside") << "title" << text("a=b+c") << "a=b+c";
    QTest::newRow("blank first") << "title" << text(" =1") << " =1";
    // A text that already starts with an apostrophe gets no second one, so in CSV it looks the
    // same as a text that was given one.
    QTest::newRow("apostrophe first") << "title" << text("'quoted") << "'quoted";
    QTest::newRow("empty text") << "title" << text("") << "";
    // Numbers are numbers, signs and all.
    QTest::newRow("negative integer") << "reviews_count" << QVariant(qint64(-3)) << "-3";
    QTest::newRow("negative real") << "product_score" << QVariant(-3.5) << "-3.5";
    QTest::newRow("negative price") << "price" << QVariant(qint64(-3)) << "-3";
    // The list price is stored as text but exported as a number, so "-3.0" is written as -3 and
    // its minus sign earns no apostrophe. The same kind of text in the title column, "-5", does
    // get one.
    QTest::newRow("negative list price text") << "list_price" << text("-3.0") << "-3";
    // A list whose first item looks like a formula is one text cell.
    QTest::newRow("list") << "feature_bullets" << text("=1+1,@A1") << "'=1+1 | @A1";
}

void TestDataExport::csvTextThatLooksLikeAFormula()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, field);
    static int n = 0;
    const QString file = m_dir.filePath(QStringLiteral("formula-%1.csv").arg(++n));
    VectorSource source({{qint64(7), value}});
    DataExport out;
    // The stored column's name takes part in how a value is treated, so it comes from the table
    // here, while the heading stays the same for each row.
    QCOMPARE(out.run(file, {{QStringLiteral("id"), QStringLiteral("ID")}, {column, QStringLiteral("Value")}}, source),
             DataExport::Result::Written);
    const QVector<QStringList> records = readCsv(fileBytes(file));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(1), (QStringList{QStringLiteral("7"), field}));
}

void TestDataExport::storedValuesInEachFormat_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");      // as the database returns it
    QTest::addColumn<QString>("kind");         // "number", "empty", "text" or "list"
    QTest::addColumn<QStringList>("expected"); // the number's text, the text, or the list's items

    // One stored value with what it must become. The table is written once without a format and
    // then repeated for each of them.
    struct Case
    {
        const char* name;
        const char* column;
        QVariant stored;
        const char* kind;
        QStringList expected;
    };
    const auto text = [](const char* stored) { return QVariant(QString::fromUtf8(stored)); };
    // In the bullets a comma followed by a blank, or between two digits, belongs to the text:
    // "Soft, light" and "10,000" stay whole, while the comma in "quiet,Dual" splits. The ASIN list
    // shows that a digit on one side alone does not stop a split, as in "A,0". An empty colour
    // between two commas keeps its place, so the items after it do not move up.
    const QVector<Case> cases{
        {"price", "price", 12.5, "number", {"12.5"}},
        {"whole price", "price", qint64(1299), "number", {"1299"}},
        {"price 0 is missing", "price", qint64(0), "empty", {}},
        {"price null is missing", "price", QVariant(QVariant::Double), "empty", {}},
        // The list price column is text: SQLite writes the bound number as "36.99", "100.0".
        {"list price", "list_price", text("36.99"), "number", {"36.99"}},
        {"whole list price", "list_price", text("100.0"), "number", {"100"}},
        {"list price 0.0 is missing", "list_price", text("0.0"), "empty", {}},
        {"list price default is missing", "list_price", text(""), "empty", {}},
        {"list price text kept", "list_price", text("$12.99"), "text", {"$12.99"}},
        {"bullets",
         "feature_bullets",
         text("Soft, light and quiet,Dual band 2,4 GHz,Lasts 10,000 hours,【Warranty】 two years"),
         "list",
         {"Soft, light and quiet", "Dual band 2,4 GHz", "Lasts 10,000 hours", "【Warranty】 two years"}},
        {"no bullets", "feature_bullets", text(""), "list", {}},
        {"colours keep an empty place", "colors", text("Red,,Navy Blue"), "list", {"Red", "", "Navy Blue"}},
        {"colour ASINs",
         "asin_group",
         text("B0AAAAAAAA,0316769487,B0CCCCCCCC"),
         "list",
         {"B0AAAAAAAA", "0316769487", "B0CCCCCCCC"}},
        {"other text", "title", text("Mouse, wireless"), "text", {"Mouse, wireless"}},
    };
    // Crosses the 14 cases with the four formats, which makes 56 rows. The format comes first in
    // the row name, so a failure says at once which writer it concerns.
    for (const char* ext : {"xlsx", "xls", "csv", "jsonl"}) {
        for (const Case& c : cases)
            QTest::addRow("%s %s", ext, c.name) << QString::fromLatin1(ext) << QString::fromLatin1(c.column) << c.stored
                                                << QString::fromLatin1(c.kind) << c.expected;
    }
}

void TestDataExport::storedValuesInEachFormat()
{
    QFETCH(QString, extension);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, kind);
    QFETCH(QStringList, expected);
    static int n = 0;
    const QString file = m_dir.filePath(QStringLiteral("stored-%1.%2").arg(++n).arg(extension));
    VectorSource source({{qint64(7), stored}});
    DataExport out;
    QCOMPARE(out.run(file, {{QStringLiteral("id"), QStringLiteral("ID")}, {column, QStringLiteral("Value")}}, source),
             DataExport::Result::Written);

    // Missing prices and empty lists both have no expected items, so the joined text below is
    // empty for them. An empty item still gets its separators: Red, nothing and Navy Blue become
    // "Red |  | Navy Blue".
    const bool number = kind == QLatin1String("number");
    // What a cell shows: the number, the text, the list's items joined, or nothing.
    const QString shown = expected.join(QStringLiteral(" | "));
    if (extension == QLatin1String("xlsx")) {
        const XlsxSheet sheet = readers::readXlsxSheet(file);
        QVERIFY(sheet.ok);
        const XlsxCell cell = sheet.cells.value(QStringLiteral("B2"));
        QCOMPARE(cell.text, shown);
        if (!shown.isEmpty())
            QCOMPARE(cell.type, number ? QString() : QStringLiteral("inlineStr"));
    } else if (extension == QLatin1String("xls")) {
        const readers::XlsBook book = readers::readXls(file);
        QVERIFY(book.ok);
        QCOMPARE(book.cells.value({2, 2}), shown);
        QCOMPARE(book.numbers.contains({2, 2}), number);
        // The shown text alone would not prove the stored value, so the number itself is compared
        // as well.
        if (number)
            QCOMPARE(book.numbers.value({2, 2}), shown.toDouble());
    } else if (extension == QLatin1String("csv")) {
        // None of the cases starts with a character that brings the CSV apostrophe, so the shown
        // text is compared unchanged. A new case that starts with one would need the apostrophe in
        // its expected field.
        const QVector<QStringList> records = readCsv(fileBytes(file));
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(1), (QStringList{QStringLiteral("7"), shown}));
    } else {
        QJsonParseError error;
        // One exported row makes the whole file a single JSON document, and the final line feed is
        // just white space to the parser. With two rows this would be a parse error.
        const QJsonObject object = QJsonDocument::fromJson(fileBytes(file), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonValue value = object.value(column);
        // Only JSON tells a missing value from an empty list: a price of 0 is null, while no
        // bullets is an empty array and goes to the list branch. In the other formats both are
        // blank.
        if (kind == QLatin1String("empty")) {
            QVERIFY(value.isNull());
        } else if (number) {
            QVERIFY(value.isDouble());
            QCOMPARE(value.toDouble(), shown.toDouble());
        } else if (kind == QLatin1String("list")) {
            QVERIFY(value.isArray());
            // The stored list is converted to a list of variants so that both sides have the same
            // type, and the comparison covers the items, their order and the empty ones.
            QCOMPARE(value.toArray().toVariantList(), QVariant(expected).toList());
        } else {
            QVERIFY(value.isString());
            QCOMPARE(value.toString(), shown);
        }
    }
}

void TestDataExport::rowsComeInBatches()
{
    const QString file = m_dir.filePath(QStringLiteral("batches.jsonl"));
    VectorSource source(numberedRows(10));
    DataExport out;
    out.batchRows = 4;
    QVector<qint64> reported;
    // The callback gets the rows done and the total, and returning false cancels the run. A wrong
    // total would therefore end in Cancelled and fail the comparison with Written.
    QCOMPARE(out.run(file, kColumns, source,
                     [&](qint64 done, qint64 total) {
                         reported << done;
                         return total == 10;
                     }),
             DataExport::Result::Written);
    // The first report comes before any row is written, then one follows each batch that held
    // rows. Ten rows in fours give 4, 8 and 10.
    QCOMPARE(reported, (QVector<qint64>{0, 4, 8, 10}));
    // The reads return 4, 4, 2 and 0 rows. The short third batch does not end the export; the
    // empty fourth one does, and it brings no further progress report.
    QCOMPARE(source.batches, (QVector<int>{4, 4, 4, 4}));
    // JSON Lines has no header, so the line feeds equal the rows.
    QCOMPARE(fileBytes(file).count('\n'), 10);
}

void TestDataExport::cancelKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("withOld"); // an old export of the same format is there
    for (const char* ext : {"xlsx", "xls", "csv", "jsonl"}) {
        // An existing .xls is refused, not replaced: only a new one is written.
        if (qstrcmp(ext, "xls") != 0)
            QTest::addRow("%s over an old one", ext) << QString::fromLatin1(ext) << true;
        QTest::addRow("%s new", ext) << QString::fromLatin1(ext) << false;
    }
}

void TestDataExport::cancelKeepsTheOldFile()
{
    QFETCH(QString, extension);
    QFETCH(bool, withOld);
    // A folder for this run alone, because the listing is compared afterwards and files of other
    // tests would blur it.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("old.") + extension);
    const Untouched before = prepareOldExport(folder.path(), file, withOld);
    // Stops here if the old export was wanted but is not there. Otherwise the later comparison
    // would check nothing useful, and the snapshot's bytes carry the reason to print.
    QVERIFY2(!withOld || QFile::exists(file), before.bytes.constData());

    VectorSource source(numberedRows(50));
    DataExport out;
    out.batchRows = 10;
    out.replacing = true;
    int calls = 0;
    // With batches of 10 the reports are 0, 10 and 20, so the third one returns false on both
    // conditions. By then 20 of the 50 rows have been taken from the source, so the cancel comes
    // in the middle of the work and not before it.
    QCOMPARE(out.run(file, kColumns, source, [&](qint64 done, qint64) { return ++calls < 3 && done < 20; }),
             DataExport::Result::Cancelled);
    QCOMPARE(fileBytes(file), before.bytes);
    QCOMPARE(folderFiles(folder.path()), before.files); // no temporary file left beside it
}

void TestDataExport::failureKeepsTheOldFile_data()
{
    // The same formats and the same rule for .xls apply, so the table is shared. Its column names
    // must match what both tests fetch.
    cancelKeepsTheOldFile_data();
}

void TestDataExport::failureKeepsTheOldFile()
{
    QFETCH(QString, extension);
    QFETCH(bool, withOld);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("kept.") + extension);
    const Untouched before = prepareOldExport(folder.path(), file, withOld);
    QVERIFY2(!withOld || QFile::exists(file), before.bytes.constData());

    VectorSource source(numberedRows(50));
    // Two batches of 10 are read before the third read fails, so the export already has rows in
    // hand. Unlike the cancel test, this one leaves replacing unset, so an old .xlsx goes through
    // the path that writes into the existing workbook.
    source.m_failAt = 20;
    DataExport out;
    out.batchRows = 10;
    QCOMPARE(out.run(file, kColumns, source), DataExport::Result::Failed);
    // The message must hold both the source's own reason and the name of the target file, so the
    // user learns what failed and where.
    QVERIFY(out.errorString().contains(QStringLiteral("the disk went away")));
    QVERIFY(out.errorString().contains(QStringLiteral("kept.")));
    QCOMPARE(fileBytes(file), before.bytes);
    QCOMPARE(folderFiles(folder.path()), before.files);
}

void TestDataExport::nothingToExportWritesNoFile_data()
{
    QTest::addColumn<QString>("extension");
    for (const char* ext : {"xlsx", "xls", "csv", "jsonl"})
        QTest::newRow(ext) << QString::fromLatin1(ext);
}

void TestDataExport::nothingToExportWritesNoFile()
{
    QFETCH(QString, extension);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("none.") + extension);
    VectorSource empty({});
    DataExport out;
    // The source reports a total of 0 here. The next one reports 5 but its first read is empty, so
    // the result has to follow the rows really found and not the count.
    QCOMPARE(out.run(file, kColumns, empty), DataExport::Result::NothingToExport);
    // A count that promised rows the reads no longer find is nothing to export as well.
    VectorSource vanished({}, 5);
    QCOMPARE(out.run(file, kColumns, vanished), DataExport::Result::NothingToExport);
    // An empty listing rules out both the target and a temporary file, after either run.
    QCOMPARE(folderFiles(folder.path()), QStringList());
}

void TestDataExport::tooManyRowsForXlsIsRefusedFirst()
{
    const QString file = m_dir.filePath(QStringLiteral("big.xls"));
    // The header takes one of the 65,536 rows.
    VectorSource source({}, 65536);
    DataExport out;
    // 65,536 data rows and the header would need 65,537. The total is enough to decide this, so
    // the source needs no real rows.
    QCOMPARE(out.run(file, kColumns, source), DataExport::Result::Failed);
    QVERIFY(out.errorString().contains(QStringLiteral("65536")));
    // No batch was asked for, which shows that the limit is checked before reading and not
    // discovered after a long export.
    QVERIFY(source.batches.isEmpty());
    QVERIFY(!QFile::exists(file));
}

namespace {
// A 33-row export in the first sheet (bold header), a second sheet of notes.
void makeOldWorkbook(const QString& file)
{
    // The workbook owns its formats and sheets, and workbook_close writes the file and frees them
    // all. None of these pointers may be used after it.
    lxw_workbook* book = workbook_new(file.toLocal8Bit().constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_worksheet* data = workbook_add_worksheet(book, "Data");
    lxw_worksheet* notes = workbook_add_worksheet(book, "Notes");
    worksheet_write_string(data, 0, 0, "ID", bold);
    worksheet_write_string(data, 0, 1, "Value", bold);
    worksheet_write_string(data, 0, 2, "Old column", bold);
    // libxlsxwriter counts rows from 0, so r = 1 is sheet row 2. The ids run from 1001 in A2 to
    // 1032 in A33, well apart from the small ids of a new export.
    for (int r = 1; r < 33; ++r) {
        worksheet_write_number(data, r, 0, 1000 + r, nullptr);
        worksheet_write_string(data, r, 1, "old row", nullptr);
        worksheet_write_string(data, r, 2, "old extra", nullptr);
    }
    worksheet_write_string(notes, 0, 0, "my notes", nullptr);
    workbook_close(book);
}
} // namespace

void TestDataExport::replaceClearsTheOldRows()
{
    const QString file = m_dir.filePath(QStringLiteral("replaced.xlsx"));
    makeOldWorkbook(file);
    // Read before the export so that it can be compared afterwards. A cell's style is an index
    // into this part, so an unchanged index means the same look only while the part itself is
    // unchanged.
    const QByteArray styles = readers::readZipEntry(file, QStringLiteral("xl/styles.xml"));
    const QString boldStyle = readers::readXlsxSheet(file).cells.value(QStringLiteral("A1")).style;
    QVERIFY(!boldStyle.isEmpty());

    VectorSource source(numberedRows(4));
    DataExport out;
    out.replacing = true;
    QCOMPARE(out.run(file, kColumns, source), DataExport::Result::Written);

    const XlsxSheet sheet = readers::readXlsxSheet(file);
    QVERIFY(sheet.ok);
    QCOMPARE(sheet.name, QStringLiteral("Data"));
    // Header and four rows of two columns: nothing of the old export is left.
    QCOMPARE(sheet.cells.size(), 5 * 2);
    QCOMPARE(sheet.dimension, QStringLiteral("A1:B5"));
    QCOMPARE(sheet.cells.value(QStringLiteral("A1")).style, boldStyle);
    QCOMPARE(sheet.cells.value(QStringLiteral("A5")).text, QStringLiteral("4"));
    QCOMPARE(sheet.cells.value(QStringLiteral("B5")).text, QStringLiteral("row 4"));
    QVERIFY(!sheet.cells.contains(QStringLiteral("A6")));
    QVERIFY(!sheet.cells.contains(QStringLiteral("C2")));
    // Sheet index 1 is the second sheet, since the reader counts from 0. Replacing the first sheet
    // must leave the notes alone.
    QCOMPARE(readers::readXlsxSheet(file, 1).cells.value(QStringLiteral("A1")).text, QStringLiteral("my notes"));
    QCOMPARE(readers::readZipEntry(file, QStringLiteral("xl/styles.xml")), styles);
}

void TestDataExport::plainWriteIntoAWorkbookKeepsOldRows()
{
    // Without the user's replace answer only the written cells change, as before.
    const QString file = m_dir.filePath(QStringLiteral("merged.xlsx"));
    makeOldWorkbook(file);
    VectorSource source(numberedRows(4));
    DataExport out;
    QCOMPARE(out.run(file, kColumns, source), DataExport::Result::Written);
    const XlsxSheet sheet = readers::readXlsxSheet(file);
    // The four new rows cover sheet rows 2 to 5 in columns A and B. Row 6 onwards and column C are
    // outside them and keep their old values, such as 1032 in A33.
    QCOMPARE(sheet.cells.value(QStringLiteral("B5")).text, QStringLiteral("row 4"));
    QCOMPARE(sheet.cells.value(QStringLiteral("B6")).text, QStringLiteral("old row"));
    QCOMPARE(sheet.cells.value(QStringLiteral("A33")).text, QStringLiteral("1032"));
    QCOMPARE(sheet.cells.value(QStringLiteral("C2")).text, QStringLiteral("old extra"));
}

namespace {
// Replaces one entry of a zip archive.
bool replaceEntry(const QString& file, const char* name, const QByteArray& bytes)
{
    int code = 0;
    zip_t* z = zip_open(file.toLocal8Bit().constData(), 0, &code);
    if (!z)
        return false;
    // The last argument leaves the buffer with the caller. libzip reads it when the archive is
    // closed, so the bytes must live until zip_close has returned.
    zip_source_t* source = zip_source_buffer(z, bytes.constData(), bytes.size(), 0);
    // A successful replace hands the source over to the archive, so it is freed here only after a
    // failure. A name that is not in the archive gives the index -1, which makes the replace fail.
    const bool ok = zip_file_replace(z, zip_name_locate(z, name, 0), source, 0) == 0;
    if (!ok)
        zip_source_free(source);
    // Closing comes first in the condition so that it happens after a failed replace too, and it
    // is the step that writes the new entry to disk.
    return zip_close(z) == 0 && ok;
}
} // namespace

void TestDataExport::replaceKeepsAPrefixedSheetValid()
{
    // The same old export, its sheet written with a prefix for the sheet namespace ("x:c").
    const QString file = m_dir.filePath(QStringLiteral("prefixed.xlsx"));
    makeOldWorkbook(file);
    const char* sheetPart = "xl/worksheets/sheet1.xml";
    QByteArray xml = readers::readZipEntry(file, QString::fromLatin1(sheetPart));
    // Turns the default namespace into one bound to x. Every element then needs the prefix, or it
    // would belong to no namespace; the next step adds it.
    xml.replace("xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"",
                "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
    // Puts the prefix into opening and closing tags alike: <row becomes <x:row and </row> becomes
    // </x:row>. The XML declaration is left alone because a question mark follows its bracket, and
    // attributes are not matched.
    xml = QString::fromUtf8(xml)
              .replace(QRegularExpression(QStringLiteral("<(/?)([A-Za-z])")), QStringLiteral("<\\1x:\\2"))
              .toUtf8();
    // Makes sure that the rewriting took effect before the export runs, since a sheet without
    // prefixes would make the checks below test something else.
    QVERIFY(xml.contains("<x:sheetData>"));
    QVERIFY(replaceEntry(file, sheetPart, xml));

    VectorSource source(numberedRows(4));
    DataExport out;
    out.replacing = true;
    QCOMPARE(out.run(file, kColumns, source), DataExport::Result::Written);
    const QByteArray written = readers::readZipEntry(file, QString::fromLatin1(sheetPart));
    // Every element of the sheet namespace carries its prefix, the new cells too.
    QVERIFY(written.contains("<x:c r=\"B5\" t=\"inlineStr\"><x:is><x:t>row 4</x:t></x:is></x:c>"));
    // These searches cannot match a prefixed tag, because x: stands between the bracket and the
    // name. The blank after the c keeps <cols> from matching.
    QVERIFY(!written.contains("<c "));
    QVERIFY(!written.contains("<row"));
    QVERIFY(written.contains("<x:dimension ref=\"A1:B5\""));
    const XlsxSheet sheet = readers::readXlsxSheet(file);
    QVERIFY(sheet.ok);
    QCOMPARE(sheet.cells.size(), 5 * 2);
    QCOMPARE(sheet.cells.value(QStringLiteral("A5")).text, QStringLiteral("4"));
    // No type means that the id is still a number cell, not text, in the prefixed sheet.
    QCOMPARE(sheet.cells.value(QStringLiteral("A5")).type, QString());
}

void TestDataExport::replaceKeepsALongSheetHead()
{
    // 3,000 column widths before the rows: more than one stored block of the sheet's head.
    const QString file = m_dir.filePath(QStringLiteral("wide.xlsx"));
    {
        lxw_workbook* book = workbook_new(file.toLocal8Bit().constData());
        lxw_worksheet* data = workbook_add_worksheet(book, "Data");
        // The widths run from 8 to 14 and start again, so neighbouring columns always differ and
        // cannot share one col element. That keeps 3,000 of them in the sheet's head.
        for (int c = 0; c < 3000; ++c)
            worksheet_set_column(data, c, c, 8 + c % 7, nullptr);
        for (int r = 0; r < 20; ++r)
            worksheet_write_string(data, r, 0, "old", nullptr);
        workbook_close(book);
    }
    const QByteArray before = readers::readZipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    // 0xFFFF is the most bytes one stored DEFLATE block can hold. If the rows began earlier, the
    // head would fit into a single block and the case this test is for would not arise.
    QVERIFY(before.indexOf("<sheetData>") > 0xFFFF);

    VectorSource source(numberedRows(4));
    DataExport out;
    out.replacing = true;
    QCOMPARE(out.run(file, kColumns, source), DataExport::Result::Written);
    const QByteArray after = readers::readZipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    QCOMPARE(after.count("<col "), 3000);
    // The 3000 here is a number of bytes, not columns: the start of the width list must be
    // unchanged to the byte, while the count above covers its full length.
    QCOMPARE(after.mid(after.indexOf("<cols>"), 3000), before.mid(before.indexOf("<cols>"), 3000));
    const XlsxSheet sheet = readers::readXlsxSheet(file);
    QVERIFY(sheet.ok);
    // The 20 old rows filled column A alone, so the new range is both shorter and wider than the
    // old one.
    QCOMPARE(sheet.dimension, QStringLiteral("A1:B5"));
    QCOMPARE(sheet.cells.size(), 5 * 2);
    QCOMPARE(sheet.cells.value(QStringLiteral("B5")).text, QStringLiteral("row 4"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The include after it brings in
// the meta-object code, which has to be compiled here because the Q_OBJECT class is declared in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestDataExport)
#include "TestDataExport.moc"

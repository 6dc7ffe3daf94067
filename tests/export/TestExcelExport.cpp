/*
 * Writes workbooks through ExcelExport, then opens the saved files with separate readers and
 * compares cells, so a mistake in the writer cannot hide behind its own reading code. A case
 * follows one path: openWorkbook, then setCellValue or setCell with row and column counted from 1,
 * then saveAndClose, and only after that a reader. An .xlsx path may name a file that exists,
 * whose other contents must survive, while an .xls path must be new. The cases share one temporary
 * folder, so their file names must not collide.
 */
#include "export/ExcelExport.h"
#include "tests/export/WorkbookReaders.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>
#include <zip.h>

// ExcelExport's workbooks read back cell by cell with our own readers.
class TestExcelExport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first case. Test mode points QStandardPaths at separate
    // test folders, away from the user's real settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cellTextsSurvive_data();
    void cellTextsSurvive();
    void headerAndPagedRowsWithoutGaps();
    void existingXlsxKeepsEverythingElse();
    void staleCalculationChainIsDropped();
    void existingXlsIsRefused();
    void notAWorkbookIsRefusedUntouched();
    void xlsRowLimitIsReportedFirst();
    void longStringsContinueInXls();
    void emptyExportGivesEmptySheet();
    void typedCellsAreNumbers();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    static QByteArray digest(const QString& file);
    QString makeExistingWorkbook(const QString& name);
    // Lives as long as the test object and is deleted with its contents. Files from earlier cases
    // are still there when later ones run, so a reused name would turn a new workbook into an
    // existing one: edited if .xlsx, refused if .xls.
    QTemporaryDir m_dir;
};

// SHA-256 of the whole file. Comparing it before and after a refused call shows that not one byte
// changed, which reading cells back could not.
QByteArray TestExcelExport::digest(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Each row pairs an extension with one text, and Qt Test runs cellTextsSurvive() once for each.
// The extension is part of the row's tag, which keeps tags unique and also ends up in the file
// name.
void TestExcelExport::cellTextsSurvive_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("text");
    for (const char* ext : {"xlsx", "xls"}) {
        const QString e = QString::fromLatin1(ext);
        QTest::addRow("%s chinese", ext) << e << QStringLiteral("无线鼠标 静音");
        QTest::addRow("%s quotes", ext) << e << QStringLiteral("it's \"quoted\"");
        QTest::addRow("%s markup", ext) << e << QStringLiteral("<b>&amp;</b> & <>");
        // Must be stored as text: as a number, 007 would come back as 7.
        QTest::addRow("%s leading zeros", ext) << e << QStringLiteral("007");
        // Sixteen digits, one more than the fifteen a spreadsheet keeps in a number, so this id
        // survives only as text.
        QTest::addRow("%s long id", ext) << e << QStringLiteral("1734567890123456");
        QTest::addRow("%s asin", ext) << e << QStringLiteral("B00E12345X");
        // XML readers may drop spaces at either end of a text unless the cell asks for them to be
        // preserved; the line break in the middle has to survive too.
        QTest::addRow("%s spaces kept", ext) << e << QStringLiteral("  two lines\nand  ");
        QTest::addRow("%s empty", ext) << e << QString();
        // A text that a spreadsheet would take for a formula stays the text it is.
        QTest::addRow("%s equals", ext) << e << QStringLiteral("=SUM(A1:A3)");
        QTest::addRow("%s plus", ext) << e << QStringLiteral("+A1");
        QTest::addRow("%s minus", ext) << e << QStringLiteral("-12");
        QTest::addRow("%s at", ext) << e << QStringLiteral("@cmd");
    }
}

// Writes the row's text to B2 twice for xlsx, once into a new workbook and once into an existing
// one, because the exporter has to keep the text intact both when it creates a sheet and when it
// edits one.
void TestExcelExport::cellTextsSurvive()
{
    QFETCH(QString, extension);
    QFETCH(QString, text);
    for (bool existing : {false, true}) {
        // An existing .xls is refused by openWorkbook, so that format has only the new-file round;
        // existingXlsIsRefused() covers the refusal.
        if (existing && extension == QLatin1String("xls"))
            continue;
        // The flag becomes 0 or 1 in the name. Without it the second round would reopen the first
        // round's output instead of the prepared workbook.
        const QString file =
            path(QStringLiteral("texts-%1-%2.%3").arg(QTest::currentDataTag()).arg(existing).arg(extension));
        if (existing)
            makeExistingWorkbook(file);
        ExcelExport out;
        QVERIFY2(out.openWorkbook(file), qPrintable(out.errorString()));
        QVERIFY(out.setCellValue(1, 1, QStringLiteral("head")));
        QVERIFY(out.setCellValue(2, 2, text));
        QVERIFY2(out.saveAndClose(file), qPrintable(out.errorString()));
        if (extension == QLatin1String("xls")) {
            const readers::XlsBook book = readers::readXls(file);
            QVERIFY(book.ok);
            // Reader keys are {row, column} from 1. For the empty text this holds whether the cell
            // is stored blank or left out, since value() gives an empty string for a missing key.
            QCOMPARE(book.cells.value({2, 2}), text);
            QCOMPARE(book.cells.value({1, 1}), QStringLiteral("head"));
        } else {
            const XlsxSheet sheet = readers::readXlsxSheet(file);
            QVERIFY(sheet.ok);
            QCOMPARE(sheet.cells.value(QStringLiteral("B2")).text, text);
            // The text alone is not enough for "=SUM(A1:A3)": a formula cell must not have been
            // made of it.
            QVERIFY(sheet.cells.value(QStringLiteral("B2")).formula.isEmpty());
        }
    }
}

void TestExcelExport::headerAndPagedRowsWithoutGaps()
{
    // 45 rows at page size 20: header in row 1, data in rows 2 to 46.
    for (const QString& ext : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        const QString file = path(QStringLiteral("paged.") + ext);
        ExcelExport out;
        QVERIFY(out.openWorkbook(file));
        QVERIFY(out.canHoldRows(46));
        out.setCellValue(1, 1, QStringLiteral("ASIN"));
        out.setCellValue(1, 2, QStringLiteral("Title"));
        const int pageSize = 20;
        int previousRows = 0;
        for (int p = 0, left = 45; left > 0; ++p) {
            const int rows = qMin(pageSize, left);
            for (int j = 0; j < rows; ++j) {
                const int n = p * pageSize + j;
                // Only the last page can be short, so previousRows is the full page size whenever
                // p is above 0. For p = 2 the rows start at 2 + 0 + 2 * 20 = 42 and the last five
                // records fill 42 to 46. Using the current page's own count would give 2 + 2 * 5 =
                // 12 and overwrite earlier rows.
                out.setCellValue(2 + j + p * previousRows, 1, QStringLiteral("A%1").arg(n));
                out.setCellValue(2 + j + p * previousRows, 2, QStringLiteral("T%1").arg(n));
            }
            // Must come after the inner loop, which still needs the size of the page before this
            // one.
            previousRows = rows;
            left -= rows;
        }
        QVERIFY2(out.saveAndClose(file), qPrintable(out.errorString()));
        QMap<int, QString> columnA;
        if (ext == QLatin1String("xls")) {
            const readers::XlsBook book = readers::readXls(file);
            for (auto it = book.cells.begin(); it != book.cells.end(); ++it)
                if (it.key().second == 1)
                    columnA.insert(it.key().first, it.value());
        } else {
            const XlsxSheet sheet = readers::readXlsxSheet(file);
            QCOMPARE(sheet.dimension, QStringLiteral("A1:B46"));
            // Only columns A and B are written, so a reference starting with A belongs to column A
            // and the rest of it is the row number.
            for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it)
                if (it.key().startsWith(QLatin1Char('A')))
                    columnA.insert(it.key().mid(1).toInt(), it.value().text);
        }
        // The header and 45 records. Together with the loop below, which checks each record at its
        // own row, this rules out gaps, repeats and rows past 46.
        QCOMPARE(columnA.size(), 46);
        QCOMPARE(columnA.value(1), QStringLiteral("ASIN"));
        for (int n = 0; n < 45; ++n)
            QCOMPARE(columnA.value(2 + n), QStringLiteral("A%1").arg(n));
    }
}

// Three sheets; on the first a bold header cell we overwrite, a formula, a merged range and a
// bold cell we do not touch.
QString TestExcelExport::makeExistingWorkbook(const QString& name)
{
    // libxlsxwriter counts rows and columns from 0, while ExcelExport and the cell references
    // count from 1. So (9, 7) below is H10, (14, 3) is D15 and the merged range (19, 5) to (20, 6)
    // is F20:G21.
    lxw_workbook* book = workbook_new(name.toLocal8Bit().constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_worksheet* first = workbook_add_worksheet(book, "Data");
    lxw_worksheet* second = workbook_add_worksheet(book, "Notes");
    lxw_worksheet* third = workbook_add_worksheet(book, "More");
    worksheet_write_string(first, 0, 0, "old header", bold);
    worksheet_write_number(first, 1, 0, 5, nullptr);
    // Depends on A2, which existingXlsxKeepsEverythingElse() overwrites, and sits in H10, the cell
    // staleCalculationChainIsDropped() replaces. Moving it means changing both cases.
    worksheet_write_formula(first, 9, 7, "=A2*2", nullptr);
    worksheet_merge_range(first, 19, 5, 20, 6, "merged", nullptr);
    worksheet_write_string(first, 14, 3, "keep me", bold);
    // A column width makes the sheet carry a <cols> element, which the edit has to keep.
    worksheet_set_column(first, 0, 0, 30, nullptr);
    worksheet_write_string(second, 0, 0, "second sheet", nullptr);
    worksheet_write_string(third, 2, 2, "third sheet", nullptr);
    // Writes the file and frees the workbook with its sheets and formats, so none of the pointers
    // above may be used after it.
    workbook_close(book);
    return name;
}

// Edits three cells of the first sheet and checks that the rest is as before: styles, formula,
// merged range, column widths and the two other sheets. A second edit then starts from the first
// one's output, so the exporter must also be able to reopen what it wrote.
void TestExcelExport::existingXlsxKeepsEverythingElse()
{
    const QString file = makeExistingWorkbook(path(QStringLiteral("existing.xlsx")));
    const XlsxSheet before = readers::readXlsxSheet(file);
    QVERIFY(before.ok);
    // The reader's style value for the bold header. It must not be empty, or the comparisons after
    // the edit would pass with no style at all.
    const QString boldStyle = before.cells.value(QStringLiteral("A1")).style;
    QVERIFY(!boldStyle.isEmpty());
    const QByteArray styles = readers::readZipEntry(file, QStringLiteral("xl/styles.xml"));

    ExcelExport out;
    QVERIFY2(out.openWorkbook(file), qPrintable(out.errorString()));
    out.setCellValue(1, 1, QStringLiteral("ASIN"));
    out.setCellValue(2, 1, QStringLiteral("B0001"));
    out.setCellValue(3, 3, QStringLiteral("new"));
    QVERIFY2(out.saveAndClose(file), qPrintable(out.errorString()));

    const XlsxSheet after = readers::readXlsxSheet(file);
    QVERIFY(after.ok);
    QCOMPARE(after.name, QStringLiteral("Data"));
    QCOMPARE(after.cells.value(QStringLiteral("A1")).text, QStringLiteral("ASIN"));
    QCOMPARE(after.cells.value(QStringLiteral("A1")).style, boldStyle); // its style stays
    QCOMPARE(after.cells.value(QStringLiteral("A2")).text, QStringLiteral("B0001"));
    QCOMPARE(after.cells.value(QStringLiteral("C3")).text, QStringLiteral("new"));
    // The file format stores a formula without its leading equals sign, hence "A2*2" for the
    // "=A2*2" that was written.
    QCOMPARE(after.cells.value(QStringLiteral("H10")).formula, QStringLiteral("A2*2"));
    QCOMPARE(after.cells.value(QStringLiteral("D15")).text, QStringLiteral("keep me"));
    QCOMPARE(after.cells.value(QStringLiteral("D15")).style, boldStyle);
    QCOMPARE(after.merged, QStringList{QStringLiteral("F20:G21")});
    QCOMPARE(after.dimension, before.dimension); // all written cells lie inside it already
    QCOMPARE(readers::readXlsxSheet(file, 1).cells.value(QStringLiteral("A1")).text, QStringLiteral("second sheet"));
    QCOMPARE(readers::readXlsxSheet(file, 2).cells.value(QStringLiteral("C3")).text, QStringLiteral("third sheet"));
    // Cells refer to their formats by position in this part, so leaving it byte for byte the same
    // keeps each untouched reference valid.
    QCOMPARE(readers::readZipEntry(file, QStringLiteral("xl/styles.xml")), styles);
    // H10 still holds a result computed from the old A2. This flag makes a spreadsheet recalculate
    // on opening instead of showing that result.
    QVERIFY(readers::readZipEntry(file, QStringLiteral("xl/workbook.xml")).contains("fullCalcOnLoad=\"1\""));
    QVERIFY(readers::readZipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")).contains("<cols>"));

    // A cell beyond the old range widens the dimension.
    ExcelExport wider;
    QVERIFY(wider.openWorkbook(file));
    // Row 30, column 12 is L30, outside the old range in both directions, so the last row and the
    // last column of the dimension both have to grow.
    wider.setCellValue(30, 12, QStringLiteral("far"));
    QVERIFY(wider.saveAndClose(file));
    const XlsxSheet widened = readers::readXlsxSheet(file);
    QCOMPARE(widened.dimension, QStringLiteral("A1:L30"));
    QCOMPARE(widened.cells.value(QStringLiteral("L30")).text, QStringLiteral("far"));
    QCOMPARE(widened.cells.value(QStringLiteral("A1")).text, QStringLiteral("ASIN"));
}

// A calculation chain lists the cells that hold formulas. Once H10 becomes text, an entry for it
// would be wrong, and Excel can report such a workbook as damaged. The chain has to go together
// with its relationship and its content type, since either one left behind would point to a part
// that is gone.
void TestExcelExport::staleCalculationChainIsDropped()
{
    const QString file = makeExistingWorkbook(path(QStringLiteral("chain.xlsx")));
    // Add a calculation chain the way Excel keeps one.
    int err = 0;
    zip_t* z = zip_open(file.toLocal8Bit().constData(), 0, &err);
    QVERIFY(z);
    static const QByteArray chain = "<?xml version=\"1.0\"?><calcChain "
                                    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                    "<c r=\"H10\" i=\"1\"/></calcChain>";
    // Read from the file on disk while the archive is open. That works because libzip writes its
    // changes only in zip_close().
    QByteArray rels = readers::readZipEntry(file, QStringLiteral("xl/_rels/workbook.xml.rels"));
    rels.replace("</Relationships>", "<Relationship Id=\"rId99\" Type=\"http://schemas.openxmlformats.org/"
                                     "officeDocument/2006/relationships/calcChain\" Target=\"calcChain.xml\"/>"
                                     "</Relationships>");
    QByteArray types = readers::readZipEntry(file, QStringLiteral("[Content_Types].xml"));
    types.replace("</Types>", "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>");
    // The last argument 0 means libzip neither copies nor frees the buffer. chain, rels and types
    // therefore have to stay alive and unchanged until zip_close() has read them.
    zip_file_add(z, "xl/calcChain.xml", zip_source_buffer(z, chain.constData(), chain.size(), 0), 0);
    zip_file_replace(z, zip_name_locate(z, "xl/_rels/workbook.xml.rels", 0),
                     zip_source_buffer(z, rels.constData(), rels.size(), 0), 0);
    zip_file_replace(z, zip_name_locate(z, "[Content_Types].xml", 0),
                     zip_source_buffer(z, types.constData(), types.size(), 0), 0);
    QCOMPARE(zip_close(z), 0);
    // Confirms the preparation worked; otherwise the check after the export that the part is gone
    // would prove nothing.
    QVERIFY(readers::zipHasEntry(file, QStringLiteral("xl/calcChain.xml")));

    ExcelExport out;
    QVERIFY(out.openWorkbook(file));
    out.setCellValue(10, 8, QStringLiteral("no longer a formula"));
    QVERIFY2(out.saveAndClose(file), qPrintable(out.errorString()));
    QVERIFY(!readers::zipHasEntry(file, QStringLiteral("xl/calcChain.xml")));
    QVERIFY(!readers::readZipEntry(file, QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
    QVERIFY(!readers::readZipEntry(file, QStringLiteral("[Content_Types].xml")).contains("calcChain"));
    const XlsxSheet sheet = readers::readXlsxSheet(file);
    QCOMPARE(sheet.cells.value(QStringLiteral("H10")).text, QStringLiteral("no longer a formula"));
    QVERIFY(sheet.cells.value(QStringLiteral("H10")).formula.isEmpty());
}

void TestExcelExport::existingXlsIsRefused()
{
    const QString file = path(QStringLiteral("old.xls"));
    {
        // The inner block destroys this exporter before the digest is taken, so the file is in its
        // final state by then.
        ExcelExport out;
        QVERIFY(out.openWorkbook(file));
        out.setCellValue(1, 1, QStringLiteral("x"));
        QVERIFY(out.saveAndClose(file));
    }
    const QByteArray before = digest(file);
    ExcelExport again;
    QVERIFY(!again.openWorkbook(file));
    QVERIFY(again.errorString().contains(QStringLiteral("old.xls")));
    // After a failed open the object stays unusable: writing and saving both report failure, and a
    // caller that missed the first error still cannot damage the file.
    QVERIFY(!again.setCellValue(1, 1, QStringLiteral("y")));
    QVERIFY(!again.saveAndClose(file));
    QCOMPARE(digest(file), before);
}

void TestExcelExport::notAWorkbookIsRefusedUntouched()
{
    const QString file = path(QStringLiteral("notes.xlsx"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("just text, not a zip");
    f.close();
    const QByteArray before = digest(file);
    ExcelExport out;
    QVERIFY(!out.openWorkbook(file));
    QVERIFY(out.errorString().startsWith(file));
    QCOMPARE(digest(file), before);
    // Looks for a leftover working file with a hidden name. Without QDir::Hidden the listing would
    // skip names starting with a dot and the check would pass regardless.
    QCOMPARE(QDir(m_dir.path()).entryList(QStringList{QStringLiteral(".*notes*")}, QDir::Hidden | QDir::Files),
             QStringList());
}

void TestExcelExport::xlsRowLimitIsReportedFirst()
{
    const QString file = path(QStringLiteral("big.xls"));
    ExcelExport out;
    QVERIFY(out.openWorkbook(file));
    // An .xls sheet has 65536 rows, and the count includes the header. Asking first lets a caller
    // refuse a large export before writing a single cell.
    QVERIFY(out.canHoldRows(65536));
    QVERIFY(!out.canHoldRows(65537));
    QVERIFY(out.errorString().contains(QStringLiteral("65536")));
    // One row past the end. The failure has to surface in saveAndClose() at the latest, and no
    // shortened file may be left behind.
    out.setCellValue(65537, 1, QStringLiteral("too far"));
    QVERIFY(!out.saveAndClose(file));
    QVERIFY(!QFile::exists(file));
}

void TestExcelExport::longStringsContinueInXls()
{
    const QString file = path(QStringLiteral("long.xls"));
    ExcelExport out;
    QVERIFY(out.openWorkbook(file));
    // This character needs two bytes, so the text takes about 18000. An .xls record holds at most
    // 8224 bytes of data, and two of them only 16448, so the string must run over into at least
    // two continuation records. The ending "end" shows that the tail arrived.
    const QString longText = QString(9000, QChar(0x4E2D)) + QStringLiteral("end");
    out.setCellValue(1, 1, longText);
    for (int r = 2; r <= 2000; ++r)
        out.setCellValue(r, 1, QStringLiteral("row %1").arg(r));
    QVERIFY(out.saveAndClose(file));
    const readers::XlsBook book = readers::readXls(file);
    QVERIFY(book.ok);
    QVERIFY(book.continueRecords >= 2);
    QCOMPARE(book.cells.value({1, 1}), longText);
    QCOMPARE(book.cells.value({2000, 1}), QStringLiteral("row 2000"));
    // One long text and 1999 different row texts, from row 2 to row 2000, give 2000 distinct
    // strings.
    QCOMPARE(book.sharedStrings, 2000);
}

void TestExcelExport::emptyExportGivesEmptySheet()
{
    const QString file = path(QStringLiteral("header-only.xlsx"));
    ExcelExport out;
    QVERIFY(out.openWorkbook(file));
    out.setCellValue(1, 1, QStringLiteral("ASIN"));
    QVERIFY(out.saveAndClose(file));
    const XlsxSheet sheet = readers::readXlsxSheet(file);
    // Exactly one cell: a header without data must not bring empty rows or filler cells along.
    QCOMPARE(sheet.cells.size(), 1);
    QCOMPARE(sheet.cells.value(QStringLiteral("A1")).text, QStringLiteral("ASIN"));
}

// The same three values go through a new .xlsx, an edited .xlsx and an .xls. The type of the
// QVariant decides the cell: a double and a 64-bit integer become numbers, while a string stays
// text even if it looks like a formula.
void TestExcelExport::typedCellsAreNumbers()
{
    for (const QString& name :
         {QStringLiteral("typed.xlsx"), QStringLiteral("typed-existing.xlsx"), QStringLiteral("typed.xls")}) {
        const QString file = path(name);
        if (name.contains(QLatin1String("existing")))
            makeExistingWorkbook(file);
        ExcelExport out;
        QVERIFY2(out.openWorkbook(file), qPrintable(out.errorString()));
        QVERIFY(out.setCell(1, 1, workbook::cellOf(QVariant(19.99))));
        // Too large for 32 bits but below 2^53, so a double holds it exactly and the comparisons
        // need no tolerance.
        QVERIFY(out.setCell(1, 2, workbook::cellOf(QVariant(qint64(1734567890123)))));
        QVERIFY(out.setCell(1, 3, workbook::cellOf(QVariant(QStringLiteral("=1+1")))));
        QVERIFY2(out.saveAndClose(file), qPrintable(out.errorString()));
        if (name.endsWith(QLatin1String(".xls"))) {
            const readers::XlsBook book = readers::readXls(file);
            QCOMPARE(book.numbers.value({1, 1}), 19.99);
            QCOMPARE(book.numbers.value({1, 2}), 1734567890123.0);
            QVERIFY(!book.numbers.contains({1, 3}));
            QCOMPARE(book.cells.value({1, 3}), QStringLiteral("=1+1"));
        } else {
            const XlsxSheet sheet = readers::readXlsxSheet(file);
            // A number cell carries no type attribute, which the reader gives as an empty string.
            QCOMPARE(sheet.cells.value(QStringLiteral("A1")).type, QString());
            QCOMPARE(sheet.cells.value(QStringLiteral("A1")).text, QStringLiteral("19.99"));
            QCOMPARE(sheet.cells.value(QStringLiteral("B1")).text, QStringLiteral("1734567890123"));
            const QString type = sheet.cells.value(QStringLiteral("C1")).type; // shared or inline string
            QVERIFY2(type == QLatin1String("s") || type == QLatin1String("inlineStr"), qPrintable(type));
            QCOMPARE(sheet.cells.value(QStringLiteral("C1")).text, QStringLiteral("=1+1"));
            QVERIFY(sheet.cells.value(QStringLiteral("C1")).formula.isEmpty());
        }
    }
}

QTEST_GUILESS_MAIN(TestExcelExport)
#include "TestExcelExport.moc"

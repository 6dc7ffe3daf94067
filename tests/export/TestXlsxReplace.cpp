// Replacing the export in an existing .xlsx: the header keeps its style, the rows are the new
// export's alone, and what the sheet holds before and after its rows (column widths, merged cells),
// the other sheets and the styles stay as they were, whether the old sheet is short or long
// (its rows passed over in many pieces).

#include "WorkbookReaders.h"
#include "export/DataExport.h"
#include "export/ExportRows.h"

#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>
#include <zip.h>

class TestXlsxReplace : public QObject
{
    Q_OBJECT

private slots:
    void replaceKeepsWhatIsNotTheRows_data();
    void replaceKeepsWhatIsNotTheRows();
    void endOfRowsAcrossAReadIsFound_data();
    void endOfRowsAcrossAReadIsFound();

private:
    QTemporaryDir m_dir;
};

namespace {

class Rows : public ExportRowSource
{
public:
    explicit Rows(int count) : m_count(count) {}
    qint64 total() const override { return m_count; }
    bool next(int max, QVector<QVariantList>* rows) override
    {
        for (int i = 0; i < max && m_at < m_count; ++i, ++m_at)
            rows->append(QVariantList{qint64(m_at + 1), QStringLiteral("new %1").arg(m_at + 1)});
        return true;
    }
    QString errorString() const override { return {}; }

private:
    int m_count;
    int m_at = 0;
};

const QVector<ExportColumn> kColumns{{QStringLiteral("id"), QStringLiteral("ID")},
                                     {QStringLiteral("value"), QStringLiteral("Value")}};

// An old export of `rows` rows below a bold header, its data cells in a style of their own, a
// column width, a merged range below the rows; a second sheet of notes.
void makeOldWorkbook(const QString& file, int rows)
{
    lxw_workbook* book = workbook_new(file.toLocal8Bit().constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* italic = workbook_add_format(book);
    format_set_italic(italic);
    lxw_worksheet* data = workbook_add_worksheet(book, "Data");
    lxw_worksheet* notes = workbook_add_worksheet(book, "Notes");
    worksheet_set_column(data, 1, 1, 40, nullptr);
    worksheet_write_string(data, 0, 0, "ID", bold);
    worksheet_write_string(data, 0, 1, "Value", bold);
    for (int r = 1; r <= rows; ++r) {
        worksheet_write_number(data, r, 0, 1000 + r, italic);
        worksheet_write_string(data, r, 1, "an old row of the export, long enough to fill the sheet", italic);
    }
    worksheet_merge_range(data, rows + 3, 0, rows + 3, 1, "old footnote", nullptr);
    worksheet_write_string(notes, 0, 0, "my notes", nullptr);
    workbook_close(book);
}

// Replaces one entry of a zip archive.
bool replaceEntry(const QString& file, const char* name, const QByteArray& bytes)
{
    int code = 0;
    zip_t* z = zip_open(file.toLocal8Bit().constData(), 0, &code);
    if (!z)
        return false;
    zip_source_t* source = zip_source_buffer(z, bytes.constData(), bytes.size(), 0);
    const bool ok = zip_file_replace(z, zip_name_locate(z, name, 0), source, 0) == 0;
    if (!ok)
        zip_source_free(source);
    return zip_close(z) == 0 && ok;
}

} // namespace

void TestXlsxReplace::replaceKeepsWhatIsNotTheRows_data()
{
    QTest::addColumn<int>("oldRows");
    QTest::newRow("a short old sheet") << 30;
    QTest::newRow("a long old sheet") << 60000;
}

void TestXlsxReplace::replaceKeepsWhatIsNotTheRows()
{
    QFETCH(int, oldRows);
    const QString file = m_dir.filePath(QStringLiteral("replaced-%1.xlsx").arg(oldRows));
    makeOldWorkbook(file, oldRows);
    const QByteArray styles = readers::readZipEntry(file, QStringLiteral("xl/styles.xml"));
    const XlsxSheet before = readers::readXlsxSheet(file);
    QVERIFY(before.ok);
    const QString boldStyle = before.cells.value(QStringLiteral("A1")).style;
    QVERIFY(!boldStyle.isEmpty());
    QCOMPARE(before.merged.size(), 1);
    const QByteArray oldSheet = readers::readZipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray oldColumns =
        oldSheet.mid(oldSheet.indexOf("<cols>"), oldSheet.indexOf("</cols>") - oldSheet.indexOf("<cols>"));
    QVERIFY(!oldColumns.isEmpty());

    Rows source(5);
    DataExport out;
    out.replacing = true;
    QCOMPARE(out.run(file, kColumns, source), DataExport::Result::Written);

    const XlsxSheet sheet = readers::readXlsxSheet(file);
    QVERIFY(sheet.ok);
    QCOMPARE(sheet.name, QStringLiteral("Data"));
    QCOMPARE(sheet.dimension, QStringLiteral("A1:B6"));
    // The header's cells keep their style; the rows are the new ones, nothing of the old left.
    QCOMPARE(sheet.cells.value(QStringLiteral("A1")).style, boldStyle);
    QCOMPARE(sheet.cells.value(QStringLiteral("B1")).text, QStringLiteral("Value"));
    QCOMPARE(sheet.cells.value(QStringLiteral("A6")).text, QStringLiteral("5"));
    QCOMPARE(sheet.cells.value(QStringLiteral("B6")).text, QStringLiteral("new 5"));
    QCOMPARE(sheet.cells.size(), 6 * 2);
    // The rows below the header are written as a new workbook writes them: the old rows' cells
    // lend them nothing, their style neither.
    QCOMPARE(sheet.cells.value(QStringLiteral("A6")).style, QString());
    QCOMPARE(sheet.cells.value(QStringLiteral("B2")).style, QString());
    // What follows the rows and what comes before them stays.
    QCOMPARE(sheet.merged, before.merged);
    const QByteArray newSheet = readers::readZipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY(newSheet.contains(oldColumns));
    QCOMPARE(readers::readXlsxSheet(file, 1).cells.value(QStringLiteral("A1")).text, QStringLiteral("my notes"));
    QCOMPARE(readers::readZipEntry(file, QStringLiteral("xl/styles.xml")), styles);
}

void TestXlsxReplace::endOfRowsAcrossAReadIsFound_data()
{
    // Where the end of the rows begins, from the start of the sheet: the sheet is read a MiB at a
    // time, so these put it just before, across and just after the end of the first read.
    QTest::addColumn<int>("endAt");
    for (const int offset : {-13, -12, -11, -6, -1, 0, 1})
        QTest::newRow(qPrintable(QStringLiteral("1 MiB %1").arg(offset))) << (1 << 20) + offset;
}

void TestXlsxReplace::endOfRowsAcrossAReadIsFound()
{
    QFETCH(int, endAt);
    const QString file = m_dir.filePath(QStringLiteral("seam-%1.xlsx").arg(endAt));
    makeOldWorkbook(file, 1);
    const QString boldStyle = readers::readXlsxSheet(file).cells.value(QStringLiteral("A1")).style;
    QVERIFY(!boldStyle.isEmpty());
    // The sheet by hand: the header, one long styled row that puts the end of the rows at
    // `endAt`, and a merged range after the rows.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                            "<dimension ref=\"A1:B2\"/><sheetData><row r=\"1\"><c r=\"A1\" s=\"" +
                            boldStyle.toLatin1() + "\" t=\"inlineStr\"><is><t>ID</t></is></c></row>";
    const QByteArray rowHead = "<row r=\"2\"><c r=\"A2\" s=\"" + boldStyle.toLatin1() + "\" t=\"inlineStr\"><is><t>";
    const QByteArray rowTail = "</t></is></c></row>";
    const int fill = endAt - head.size() - rowHead.size() - rowTail.size();
    QVERIFY(fill > 0);
    const QByteArray sheetXml =
        head + rowHead + QByteArray(fill, 'x') + rowTail +
        "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"D9:E9\"/></mergeCells></worksheet>";
    QCOMPARE(sheetXml.indexOf("</sheetData>"), endAt);
    QVERIFY(replaceEntry(file, "xl/worksheets/sheet1.xml", sheetXml));

    Rows source(3);
    DataExport out;
    out.replacing = true;
    QCOMPARE(out.run(file, kColumns, source), DataExport::Result::Written);
    const XlsxSheet sheet = readers::readXlsxSheet(file);
    QVERIFY(sheet.ok);
    QCOMPARE(sheet.cells.value(QStringLiteral("A1")).style, boldStyle);
    // Passed over, not read: the new second row owes the old one nothing.
    QCOMPARE(sheet.cells.value(QStringLiteral("A2")).style, QString());
    QCOMPARE(sheet.cells.value(QStringLiteral("B4")).text, QStringLiteral("new 3"));
    QCOMPARE(sheet.cells.size(), 4 * 2);
    QCOMPARE(sheet.merged, QStringList{QStringLiteral("D9:E9")});
}

QTEST_GUILESS_MAIN(TestXlsxReplace)
#include "TestXlsxReplace.moc"

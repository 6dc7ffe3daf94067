/*
 * Runs ExportLoop over page sources made of lambdas and an ExcelExport workbook, then checks the
 * result code, the pages asked for and what is left on disk. Each case hands `run` a file name, a
 * row total, the column headings, a page count and the source. The three outcomes covered are
 * Saved, Refused and NotSaved. A source has two halves that depend on each other: `showPage` turns
 * to a page, and `rows` returns the rows of the page turned to last.
 */
#include "export/ExcelExport.h"
#include "export/ExportLoop.h"
#include "tests/export/WorkbookReaders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The export loop over a page source of our own, read back from the .xls it writes.
class TestExportLoop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void pagesFollowTheHeader_data();
    void pagesFollowTheHeader();
    void tooManyRowsTurnsNoPage();
    void unwritableFileIsNotSaved();
    void eventsRunBeforeAPageIsRead();

private:
    // Shared by all cases and removed with the test object, so each case, and each data row,
    // writes under a file name of its own.
    QTemporaryDir m_dir;
};

namespace {

// Page p holds `sizes[p]` rows of two cells, "p<page>r<row>c<column>".
QVector<QStringList> pageRows(int page, int size)
{
    QVector<QStringList> rows;
    for (int r = 0; r < size; ++r)
        rows << QStringList{QStringLiteral("p%1r%2c1").arg(page).arg(r), QStringLiteral("p%1r%2c2").arg(page).arg(r)};
    return rows;
}

} // namespace

void TestExportLoop::pagesFollowTheHeader_data()
{
    QTest::addColumn<QVector<int>>("sizes");
    // A listing without pages still has to be saved: the workbook then holds the two header cells
    // and nothing else.
    QTest::addRow("no page") << QVector<int>{};
    QTest::addRow("one page") << QVector<int>{3};
    QTest::addRow("full pages then a short one") << QVector<int>{2, 2, 1};
    QTest::addRow("full pages") << QVector<int>{4, 4};
}

void TestExportLoop::pagesFollowTheHeader()
{
    QFETCH(QVector<int>, sizes);
    const QString file = m_dir.filePath(QStringLiteral("%1.xls").arg(QTest::currentDataTag()));
    int total = 0;
    for (int s : sizes)
        total += s;

    QVector<qint64> shown;
    // No page is shown yet. `rows` takes no page number and indexes `sizes` with this value, so
    // the loop has to call `showPage` before it reads.
    qint64 current = -1;
    ExportLoop::PageSource source;
    source.showPage = [&](qint64 p) {
        shown << p;
        current = p;
    };
    source.rows = [&] { return pageRows(static_cast<int>(current), sizes.at(static_cast<int>(current))); };

    ExcelExport workbook;
    ExportLoop loop;
    loop.pageWaitMs = 0;
    QCOMPARE(loop.run(workbook, file, total, {QStringLiteral("ASIN"), QStringLiteral("Title")}, sizes.size(), source),
             ExportLoop::Result::Saved);

    QVector<qint64> expectedPages;
    for (int p = 0; p < sizes.size(); ++p)
        expectedPages << p;
    // Every page is turned to once, in ascending order from 0.
    QCOMPARE(shown, expectedPages);

    const readers::XlsBook book = readers::readXls(file);
    QVERIFY(book.ok);
    QCOMPARE(book.cells.value({1, 1}), QStringLiteral("ASIN"));
    QCOMPARE(book.cells.value({1, 2}), QStringLiteral("Title"));
    // The sheet row runs on across pages below the header: sizes {2, 2, 1} fill rows 2-3, 4-5 and
    // 6.
    int row = 2;
    for (int p = 0; p < sizes.size(); ++p) {
        for (int r = 0; r < sizes.at(p); ++r, ++row) {
            QCOMPARE(book.cells.value({row, 1}), QStringLiteral("p%1r%2c1").arg(p).arg(r));
            QCOMPARE(book.cells.value({row, 2}), QStringLiteral("p%1r%2c2").arg(p).arg(r));
        }
    }
    // The total count catches stray cells that the lookups above would miss: sizes {2, 2, 1} give
    // 2 * (1 + 5) = 12.
    QCOMPARE(book.cells.size(), 2 * (1 + total));
}

void TestExportLoop::tooManyRowsTurnsNoPage()
{
    const QString file = m_dir.filePath(QStringLiteral("big.xls"));
    bool turned = false;
    ExportLoop::PageSource source;
    source.showPage = [&](qint64) { turned = true; };
    source.rows = [] { return QVector<QStringList>{}; };

    ExcelExport workbook;
    ExportLoop loop;
    loop.pageWaitMs = 0;
    // The header takes one of the format's rows.
    const qint64 rows = ExcelExport::maxRows(ExcelExport::Format::Xls);
    QCOMPARE(loop.run(workbook, file, rows, {QStringLiteral("ASIN")}, 1, source), ExportLoop::Result::Refused);
    // The refusal has to come before the first page is turned, leaving an error text and no file.
    QVERIFY(!turned);
    QVERIFY(!workbook.errorString().isEmpty());
    QVERIFY(!QFile::exists(file));
}

void TestExportLoop::unwritableFileIsNotSaved()
{
    // The folder exists when the run starts, so the failure arises after paging has begun and is
    // reported as NotSaved rather than Refused.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("gone")));
    const QString folder = m_dir.filePath(QStringLiteral("gone"));
    const QString file = folder + QStringLiteral("/out.xlsx");
    ExportLoop::PageSource source;
    // The folder disappears while the pages are read.
    source.showPage = [&](qint64) { QDir(folder).removeRecursively(); };
    source.rows = [] { return pageRows(0, 1); };

    ExcelExport workbook;
    ExportLoop loop;
    loop.pageWaitMs = 0;
    QCOMPARE(loop.run(workbook, file, 1, {QStringLiteral("ASIN")}, 1, source), ExportLoop::Result::NotSaved);
    QVERIFY(!workbook.errorString().isEmpty());
    QVERIFY(!QFile::exists(file));
}

void TestExportLoop::eventsRunBeforeAPageIsRead()
{
    const QString file = m_dir.filePath(QStringLiteral("events.xlsx"));
    bool settled = false;
    bool settledWhenRead = false;
    ExportLoop::PageSource source;
    // Like a listing that fills its model from the event loop after the page is turned.
    source.showPage = [&](qint64) { QTimer::singleShot(0, [&] { settled = true; }); };
    source.rows = [&] {
        // Sampled at the moment of reading. Looking at `settled` after the run would also pass if
        // the timer had fired too late for the page.
        settledWhenRead = settled;
        return pageRows(0, 1);
    };

    ExcelExport workbook;
    ExportLoop loop;
    loop.pageWaitMs = 1;
    QCOMPARE(loop.run(workbook, file, 1, {QStringLiteral("ASIN")}, 1, source), ExportLoop::Result::Saved);
    QVERIFY(settledWhenRead);
}

QTEST_GUILESS_MAIN(TestExportLoop)
#include "TestExportLoop.moc"

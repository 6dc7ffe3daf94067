/*
 * Clicks the Export button of a complete window and checks what the user would notice: the file,
 * the message boxes, the status bar and the folder the dialog opens in. Each case gets a new
 * window on an empty database from init(), inserts rows by SQL, lists them with showCategory() and
 * sets the dialog's answer with answerDialog() before the click. Questions and messages go to a
 * RecordingNotifier, whose next answers must also be set before the click. The written files are
 * then read back and compared with the inserted values or with the model behind the visible page.
 */
#include "app/Platform.h"
#include "app/SaveFileDialog.h"
#include "app/Widget.h"
#include "export/WorkbookCells.h"
#include "storage/Statements.h"
#include "tests/export/WorkbookReaders.h"
#include "tests/support/RecordingNotifier.h"

#include "ui_Widget.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressDialog>
#include <QSettings>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The Export button of the real window, its dialog answered by the test and its pauses shortened.
class TestWidgetExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cancelledDialogEndsQuietly();
    void allPagesOfTheCategoryNewestFirst();
    void emptyListingWritesNoFile();
    void existingXlsIsRefusedAndKept();
    void filteredRowsToCsvAndJsonLines();
    void cancelInTheProgressDialogKeepsTheOldFile();
    void confirmedReplaceLeavesNoOldRow();
    void replaceAnsweredNoKeepsTheFile();
    void dialogOpensInTheLastFolder();
    void productPricesAndListsInEachFormat_data();
    void productPricesAndListsInEachFormat();

private:
    // The cast holds because initTestCase() installs a factory producing this type before the
    // first window is built. The pointer belongs to the current window, so it must not be kept
    // past cleanup().
    RecordingNotifier* notifier() const { return static_cast<RecordingNotifier*>(m_window->notifier()); }
    Ui::Widget* ui() const { return m_window->form(); }
    void answerDialog(const QString& name, const QString& filter);
    void insertSearchRows(int count);
    void showCategory(int index);

    // Declared before m_window so that it is destroyed after it: the window has its database open
    // inside this folder.
    QScopedPointer<QTemporaryDir> m_data;
    QScopedPointer<Widget> m_window;
    // Shared by all cases, unlike m_data. File names therefore differ from case to case, and
    // checks for leftovers compare listings taken before and after instead of expecting an empty
    // folder.
    QTemporaryDir m_dir;
    QStringList m_dialogFolders; // the folder each export dialog opened in
};

namespace {
// A file that cannot be opened gives an empty array, so a comparison with expected contents fails
// instead of stopping here.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One CSV record of a line ending in "\r" (no field of these rows holds a line break).
QStringList readCsvLine(const QByteArray& line)
{
    const QString text = QString::fromUtf8(line).chopped(1);
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes, a doubled quote stands for one quote character, and the extra step skips
        // the second of the pair. This test has to come before the one for a single quote, which
        // would otherwise end the field. For example, "a ""b"", c",d gives the two fields a "b", c
        // and d.
        if (quoted && c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            field += c;
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here. An empty last column thus still
    // counts as a field.
    return fields << field;
}
} // namespace

void TestWidgetExport::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Windows and progress dialogs close while later cases still need the application, and closing
    // the last one must not make it quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // Has to be set before init() builds a window. With the recorder in place, questions are
    // answered from a prepared list and no message box waits for a click.
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
}

// Runs before each case and before each data row. If a check in here fails, Qt Test skips the case
// itself. The window of the previous case is gone by now, so replacing m_data deletes a folder no
// longer in use.
void TestWidgetExport::init()
{
    // A data folder of its own: an empty database for every case.
    m_data.reset(new QTemporaryDir);
    QVERIFY(m_data->isValid());
    SessionOptions options;
    options.dataFolder = m_data->path();
    WidgetOptions face;
    // With 7, an export of 45 rows takes seven batches, six full ones and one of 3, so the joins
    // between batches are tested as well.
    face.exportBatchRows = 7; // several batches even for a few rows
    m_window.reset(new Widget(std::make_unique<Session>(options), face));
    // Cases compare the complete list of recorded texts, so a message shown during startup would
    // upset them. It is caught here with its wording.
    QVERIFY2(notifier()->boxes().isEmpty(), qPrintable(notifier()->texts().join('|')));
    QVERIFY(m_window->database().isOpen());
}

void TestWidgetExport::cleanup()
{
    // The window goes first, while its data folder still exists. The handler is cleared afterwards
    // because it is set for the dialog class as a whole and would otherwise answer for the next
    // case too.
    m_window.reset();
    SaveFileDialog::setHandler({});
}

// Installs the answer for each following export dialog until it is replaced, so two clicks in a
// row get the same one. An empty name plays the part of Cancel. Name and filter are captured by
// value, since the handler runs long after this call has returned.
void TestWidgetExport::answerDialog(const QString& name, const QString& filter)
{
    SaveFileDialog::setHandler([this, name, filter](QWidget*, const QString& caption, const QString& folder,
                                                    const QString& filters, QString* selected) {
        // Recorded before anything else, so a cancelled dialog counts as well;
        // dialogOpensInTheLastFolder() relies on that.
        m_dialogFolders << folder;
        // If the dialog's caption or list of filters changes, the answer becomes a cancel and the
        // cases that expect a file fail. New formats have to be added here too.
        if (caption != QLatin1String("Export Data to Excel") ||
            filters !=
                QLatin1String("Excel Workbook(*.xlsx);;Excel 97-2003 Workbook(*.xls);;CSV(*.csv);;JSON Lines(*.jsonl)"))
            return QString();
        *selected = filter;
        return name;
    });
}

// Adds rows numbered from 0 that differ in rank, ASIN and title. The values are bound by position,
// so their order must match the columns of the insert statement; the ID is not among them. The
// ASIN is padded to nine digits, so row 44 is B000000044. The titles contain angle brackets, an
// ampersand and quotes, which XML and CSV each have to escape in their own way.
void TestWidgetExport::insertSearchRows(int count)
{
    for (int i = 0; i < count; ++i) {
        const QVariantList values{1,
                                  2,
                                  QStringLiteral("mouse"),
                                  i + 1,
                                  QStringLiteral("B%1").arg(i, 9, 10, QChar('0')),
                                  QStringLiteral("Title <%1> & \"q\"").arg(i),
                                  QStringLiteral("$"),
                                  9.5,
                                  4.5,
                                  10,
                                  0,
                                  0,
                                  0,
                                  1,
                                  i + 1,
                                  45,
                                  1,
                                  QStringLiteral("2024-01-01 00:00:00"),
                                  QStringLiteral("2024-01-01 00:00:00")};
        // the page's delivery line and the card's sales line, the last columns
        const QVariantList delivery{QStringLiteral("Deliver to Senegal"), 0};
        QVERIFY(m_window->database().exec(records::insertStatement<AS_SEARCH_ITEM>(), values + delivery));
    }
}

// Index 0 lists search results and index 2 products. The page size is set first, so that the
// listing is already loaded with 20 rows to a page.
void TestWidgetExport::showCategory(int index)
{
    ui()->spinDataPageSize->setValue(20);
    ui()->listDataCategories->setCurrentIndex(index);
    // Changing the index from code does not emit activated(), which Qt reserves for a choice made
    // by the user, so the signal is sent by hand.
    emit ui()->listDataCategories->activated(index);
}

void TestWidgetExport::cancelledDialogEndsQuietly()
{
    // There are rows to export, so the silence can come only from the cancel and not from an empty
    // listing.
    insertSearchRows(3);
    showCategory(0);
    const QString status = ui()->lblStatusBarColFifth->text();
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    answerDialog(QString(), QString());
    ui()->btnDataExport->click();
    QVERIFY2(notifier()->boxes().isEmpty(), qPrintable(notifier()->texts().join('|')));
    QCOMPARE(ui()->lblStatusBarColFifth->text(), status);
    // Hidden files are listed too, which would reveal a working file left behind by the export.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), files);
}

// Exports 45 unfiltered rows while the window shows only the first 20, then compares the sheet
// with the model for headers and the visible page, and with the inserted values for the far end.
void TestWidgetExport::allPagesOfTheCategoryNewestFirst()
{
    insertSearchRows(45);
    showCategory(0);
    // Another listing's figures in the status bar must not decide the page count.
    ui()->lblStatusBarColThird->setText(QStringLiteral("1"));
    const QString base = m_dir.filePath(QStringLiteral("search"));
    // The name is given without an extension, so the exporter has to take .xlsx from the chosen
    // filter. The message must then show the completed name.
    answerDialog(base, QStringLiteral("Excel Workbook(*.xlsx)"));
    ui()->btnDataExport->click();
    const QString file = base + QStringLiteral(".xlsx");
    QCOMPARE(notifier()->texts(), QStringList{QStringLiteral("Export data to %1 completed").arg(file)});
    QCOMPARE(notifier()->boxes().first().titleWord, QStringLiteral("Information"));
    // The status bar names the category, the filter and the rows written.
    QCOMPARE(ui()->lblStatusBarColFifth->text(), QStringLiteral("Exported 45 rows of Search (all rows)"));

    const XlsxSheet sheet = readers::readXlsxSheet(file);
    QVERIFY(sheet.ok);
    QSqlQueryModel* model = m_window->currentDataModel();
    QVERIFY(model);
    const int columns = model->columnCount();
    // Adding to 'A' works only up to column Z. The listing has 22 columns, so the last letter is V
    // and the dimension is A1:V46, with 45 rows under the header.
    QCOMPARE(sheet.dimension, QStringLiteral("A1:%1%2").arg(QChar('A' + columns - 1)).arg(46));
    for (int c = 0; c < columns; ++c)
        QCOMPARE(sheet.cells.value(QStringLiteral("%1%2").arg(QChar('A' + c)).arg(1)).text,
                 model->headerData(c, Qt::Horizontal).toString());
    // The export reads the database, not the window: the page shown stays the first one (20
    // rows), and rows 2 to 21 are exactly what it displays.
    QCOMPARE(model->rowCount(), 20);
    for (int j = 0; j < 20; ++j)
        for (int c = 0; c < columns; ++c)
            QCOMPARE(sheet.cells.value(QStringLiteral("%1%2").arg(QChar('A' + c)).arg(2 + j)).text,
                     model->data(model->index(j, c)).toString());
    // Prices, counts and ids are numbers; ASIN and title are text.
    QCOMPARE(sheet.cells.value(QStringLiteral("A2")).type, QString());
    QCOMPARE(sheet.cells.value(QStringLiteral("I2")).type, QString());
    QCOMPARE(sheet.cells.value(QStringLiteral("I2")).text, QStringLiteral("9.5"));
    QCOMPARE(sheet.cells.value(QStringLiteral("F2")).type, QStringLiteral("inlineStr"));
    // Newest first: row 2 holds the last row inserted, row 46 the first.
    QStringList texts;
    for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it)
        texts << it.value().text;
    QVERIFY(texts.contains(QStringLiteral("B000000044")));
    // Finds the ASIN column by the value expected in row 2 instead of by a fixed letter. Row r
    // holds record 46 - r, so row 2 has 44 and row 46 has 0; if the order were reversed, no column
    // would match and the index would stay -1.
    int asinColumn = -1;
    for (int c = 0; c < columns; ++c)
        if (sheet.cells.value(QStringLiteral("%1%2").arg(QChar('A' + c)).arg(2)).text == QLatin1String("B000000044"))
            asinColumn = c;
    QVERIFY(asinColumn >= 0);
    QCOMPARE(sheet.cells.value(QStringLiteral("%1%2").arg(QChar('A' + asinColumn)).arg(46)).text,
             QStringLiteral("B000000000"));
}

void TestWidgetExport::emptyListingWritesNoFile()
{
    // No row was inserted and the database is new, so this category is empty.
    showCategory(1);
    const QString file = m_dir.filePath(QStringLiteral("empty.xls"));
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    answerDialog(file, QStringLiteral("Excel 97-2003 Workbook(*.xls)"));
    ui()->btnDataExport->click();
    // The user gets one message and no file, not a workbook with only a header.
    QCOMPARE(notifier()->texts(), QStringList{QStringLiteral("Nothing to export under this filter")});
    QVERIFY(!QFile::exists(file));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), files);
}

void TestWidgetExport::existingXlsIsRefusedAndKept()
{
    const QString file = m_dir.filePath(QStringLiteral("old.xls"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("an old workbook");
    f.close();
    insertSearchRows(3);
    showCategory(0);
    answerDialog(file, QStringLiteral("Excel 97-2003 Workbook(*.xls)"));
    ui()->btnDataExport->click();
    // Refused before any question: it could not be replaced whatever the answer.
    QCOMPARE(notifier()->questionCount(), 0);
    // Exactly one box, the warning. Neither a question nor a message of success may join it.
    QCOMPARE(notifier()->boxes().size(), 1);
    QCOMPARE(notifier()->boxes().first().titleWord, QStringLiteral("Warning"));
    QVERIFY(notifier()->texts().first().contains(QStringLiteral("old.xls")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("an old workbook"));
}

// Filters the listing, then exports it twice, as CSV and as JSON Lines. Both have to contain all
// 30 matching rows although the page shows 20, in the order of the filtered page, which is oldest
// first.
void TestWidgetExport::filteredRowsToCsvAndJsonLines()
{
    insertSearchRows(30);
    // Rows of another task and another day that the filter leaves out.
    const QVariantList other{9,
                             2,
                             QStringLiteral("mouse"),
                             1,
                             QStringLiteral("B999999999"),
                             QStringLiteral("Title 9"),
                             QStringLiteral("$"),
                             1.25,
                             4.0,
                             3,
                             0,
                             0,
                             0,
                             1,
                             1,
                             45,
                             1,
                             QStringLiteral("2023-06-01 00:00:00"),
                             QStringLiteral("2023-06-01 00:00:00"),
                             QStringLiteral("Deliver to Senegal"),
                             0};
    QVERIFY(m_window->database().exec(records::insertStatement<AS_SEARCH_ITEM>(), other));
    showCategory(0);
    ui()->txtDataTaskID->setText(QStringLiteral("1"));
    // The word occurs in the titles, while the keywords column holds "mouse", so the filter has to
    // search titles. "Title 9" of the extra row matches as well, which leaves only the task and
    // the dates to exclude it.
    ui()->txtDataKeywords->setText(QStringLiteral("Title"));
    // The same day at both ends must still include rows stamped at midnight of that day.
    ui()->dateDataStart->setDate(QDate(2024, 1, 1));
    ui()->dateDataEnd->setDate(QDate(2024, 1, 1));
    ui()->btnDataFilter->click();
    QSqlQueryModel* model = m_window->currentDataModel();
    QCOMPARE(model->rowCount(), 20); // the first filtered page, oldest first

    const QString csv = m_dir.filePath(QStringLiteral("filtered"));
    answerDialog(csv, QStringLiteral("CSV(*.csv)"));
    ui()->btnDataExport->click();
    QCOMPARE(notifier()->texts(), QStringList{QStringLiteral("Export data to %1.csv completed").arg(csv)});
    QFile file(csv + QStringLiteral(".csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // A header, 30 rows and the empty piece that split() yields after the final line break.
    QCOMPARE(lines.size(), 1 + 30 + 1);
    // The three bytes are the UTF-8 byte order mark, by which a spreadsheet recognises the
    // encoding of a CSV file.
    QVERIFY(lines.first().startsWith("\xEF\xBB\xBFID,TaskID,RequestID,Keywords,Rank,ASIN,Title,"));
    // Same order and cell texts as the page shows.
    for (int j = 0; j < 20; ++j) {
        QStringList texts;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString text = model->data(model->index(j, c)).toString();
            // Only a quote calls for quoting here, because none of these values contains a comma
            // or a line break. The title Title <0> & "q" is expected as "Title <0> & ""q""".
            texts << (text.contains(QLatin1Char('"')) ? QLatin1Char('"') + QString(text).replace("\"", "\"\"") + '"'
                                                      : text);
        }
        // Lines end in CR LF. Splitting at the line feed leaves the carriage return on each piece,
        // so it belongs to the expected text.
        QCOMPARE(QString::fromUtf8(lines.at(1 + j)), texts.join(QLatin1Char(',')) + QLatin1Char('\r'));
    }
    QVERIFY(ui()->lblStatusBarColFifth->text().startsWith(QStringLiteral("Exported 30 rows of Search (TaskID 1, ")));
    QVERIFY(m_window->log().buffer().contains(QStringLiteral("Export data completed, Category:Search, Filter:TaskID 1, "
                                                             "Keywords 'Title', 2024-01-01 To 2024-01-01, Rows:30")));

    // Drops the message of the CSV export, as the next check compares the whole list.
    notifier()->clear();
    const QString jsonl = m_dir.filePath(QStringLiteral("filtered.jsonl"));
    answerDialog(jsonl, QStringLiteral("JSON Lines(*.jsonl)"));
    ui()->btnDataExport->click();
    QCOMPARE(notifier()->texts(), QStringList{QStringLiteral("Export data to %1 completed").arg(jsonl)});
    QFile json(jsonl);
    QVERIFY(json.open(QIODevice::ReadOnly));
    // trimmed() removes the final line break, which would otherwise add an empty piece to the 30
    // objects.
    const QList<QByteArray> objects = json.readAll().trimmed().split('\n');
    QCOMPARE(objects.size(), 30);
    const QJsonObject first = QJsonDocument::fromJson(objects.first()).object();
    // The keys are the database column names, not the headings used in the CSV. Oldest first puts
    // record 0 at the top.
    QCOMPARE(first.value(QStringLiteral("asin")).toString(), QStringLiteral("B000000000"));
    QVERIFY(first.value(QStringLiteral("price")).isDouble());
    QCOMPARE(first.value(QStringLiteral("price")).toDouble(), 9.5);
    QVERIFY(first.value(QStringLiteral("task_id")).isDouble());
    QCOMPARE(first.value(QStringLiteral("create_time")).toString(), QStringLiteral("2024-01-01 00:00:00"));
}

// Cancels an export halfway that was allowed to replace a file. The old file has to stay as it was
// to the last byte, so new rows must not reach it before the export is complete.
void TestWidgetExport::cancelInTheProgressDialogKeepsTheOldFile()
{
    insertSearchRows(30);
    showCategory(0);
    const QString file = m_dir.filePath(QStringLiteral("kept.csv"));
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an old export\r\n");
    old.close();
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    answerDialog(file, QStringLiteral("CSV(*.csv)"));
    notifier()->setNextAnswers({true}); // replace it
    bool cancelled = false;
    QString label;
    // The user presses Cancel while the rows are being written.
    QTimer::singleShot(0, m_window.data(), [&] {
        if (QProgressDialog* dialog = m_window->findChild<QProgressDialog*>()) {
            label = dialog->labelText();
            dialog->cancel();
            cancelled = true;
        }
    });
    ui()->btnDataExport->click();
    // Without this the case could pass with no dialog ever found, for instance if the export had
    // finished before the timer fired.
    QVERIFY(cancelled);
    QCOMPARE(label, QStringLiteral("0 of 30 rows")); // rows done of the total
    // Only the question before the export: a cancel is the user's answer, not a failure.
    QCOMPARE(notifier()->texts(), QStringList{QStringLiteral("kept.csv already exists. Replace it?")});
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an old export\r\n"));
    // The listing was taken with the old file in place, so it must match exactly: nothing missing
    // and no working file added.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), files);
    QCOMPARE(ui()->lblStatusBarColFifth->text(), QStringLiteral("Export cancelled, nothing written"));
}

void TestWidgetExport::confirmedReplaceLeavesNoOldRow()
{
    // An export of 32 rows, then one of 3 into the same workbook, the dialog's replace answered Yes.
    insertSearchRows(32);
    showCategory(0);
    const QString file = m_dir.filePath(QStringLiteral("replace.xlsx"));
    answerDialog(file, QStringLiteral("Excel Workbook(*.xlsx)"));
    ui()->btnDataExport->click();
    // 21 columns: the search results' own and their page's delivery line
    QCOMPARE(readers::readXlsxSheet(file).dimension, QStringLiteral("A1:V33"));

    ui()->txtDataKeywords->setText(QStringLiteral("<3")); // titles <3>, <30> and <31>
    ui()->txtDataTaskID->clear();
    ui()->dateDataStart->setDate(QDate(2024, 1, 1));
    ui()->dateDataEnd->setDate(QDate(2024, 1, 1));
    ui()->btnDataFilter->click();
    // Forgets the message of the first export, so that the list below holds only the second one's
    // question and result.
    notifier()->clear();
    notifier()->setNextAnswers({true});
    ui()->btnDataExport->click();
    QCOMPARE(notifier()->texts(), (QStringList{QStringLiteral("replace.xlsx already exists. Replace it?"),
                                               QStringLiteral("Export data to %1 completed").arg(file)}));
    const XlsxSheet sheet = readers::readXlsxSheet(file);
    // The header and three rows. ExcelExport itself keeps the other cells of a workbook it opens,
    // so a replace must start from an empty file, or rows 5 to 33 of the first export would still
    // be there.
    QCOMPARE(sheet.dimension, QStringLiteral("A1:V4"));
    // Each of the four rows has 22 cells: the 21 inserted values and the ID.
    QCOMPARE(sheet.cells.size(), 4 * 22);
    QCOMPARE(sheet.cells.value(QStringLiteral("U2")).text, QStringLiteral("Deliver to Senegal"));
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
        QVERIFY2(it.key().mid(1).toInt() <= 4, qPrintable(it.key()));
    // A filtered listing runs oldest first, so <3> comes ahead of <30> and <31>.
    QCOMPARE(sheet.cells.value(QStringLiteral("G2")).text, QStringLiteral("Title <3> & \"q\""));
}

void TestWidgetExport::replaceAnsweredNoKeepsTheFile()
{
    const QString file = m_dir.filePath(QStringLiteral("keep.csv"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("mine");
    f.close();
    insertSearchRows(3);
    showCategory(0);
    // Typed without its extension: the question names the file that would be replaced.
    answerDialog(m_dir.filePath(QStringLiteral("keep")), QStringLiteral("CSV(*.csv)"));
    notifier()->setNextAnswers({false});
    ui()->btnDataExport->click();
    // The question is the only text: after a No there is neither a message of success nor a
    // warning.
    QCOMPARE(notifier()->texts(), QStringList{QStringLiteral("keep.csv already exists. Replace it?")});
    QCOMPARE(fileBytes(file), QByteArray("mine"));
}

// The first dialog opens in the documents folder (the home folder when there is none); later
// ones where the last file was chosen.
void TestWidgetExport::dialogOpensInTheLastFolder()
{
    insertSearchRows(3);
    showCategory(0);
    // The list also holds the folders of dialogs opened by earlier cases.
    m_dialogFolders.clear();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString first = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    // Earlier cases exported files, and the folder they used is remembered in the settings from
    // one window to the next. Removing the group makes this case independent of the order in which
    // the cases run.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT-state").remove("Dialogs");
    answerDialog(QString(), QString()); // cancelled: nothing remembered
    ui()->btnDataExport->click();
    answerDialog(m_dir.filePath(QStringLiteral("where.csv")), QStringLiteral("CSV(*.csv)"));
    ui()->btnDataExport->click();
    ui()->btnDataExport->click();
    // Three clicks: the first is cancelled, so the second still opens in the starting folder; the
    // second chooses a file in m_dir, so the third opens there. The third is needed only for its
    // folder, and the result of that export is not checked.
    QCOMPARE(m_dialogFolders, (QStringList{first, first, QDir(m_dir.path()).absolutePath()}));
    QVERIFY(m_dialogFolders.first() != QLatin1String("/"));
}

// The filter text must equal the dialog's entry for the format letter for letter. init() runs for
// each row, so each format starts from an empty database.
void TestWidgetExport::productPricesAndListsInEachFormat_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("filter");
    QTest::newRow("xlsx") << "xlsx"
                          << "Excel Workbook(*.xlsx)";
    QTest::newRow("xls") << "xls"
                         << "Excel 97-2003 Workbook(*.xls)";
    QTest::newRow("csv") << "csv"
                         << "CSV(*.csv)";
    QTest::newRow("jsonl") << "jsonl"
                           << "JSON Lines(*.jsonl)";
}

// Follows two products from the database through the model and the table view into the file. The
// formats differ on purpose: a missing price is an empty cell in workbooks and CSV but null in
// JSON, and a list is joined with " | " in the former and an array in the latter.
void TestWidgetExport::productPricesAndListsInEachFormat()
{
    QFETCH(QString, extension);
    QFETCH(QString, filter);
    // Two products stored as a crawl stores them: one whose page showed no price, one with a price,
    // a list price, bullets holding commas, and colours with one unnamed swatch.
    AS_PRODUCT_ITEM unpriced;
    unpriced.task_id = 1;
    unpriced.request_id = 2;
    unpriced.asin = QStringLiteral("B0UNPRICED");
    // Starts like a formula and contains quotes and a comma, so it tests both the protection
    // against formulas and the quoting in CSV.
    unpriced.title = QStringLiteral("=HYPERLINK(\"http://x.test\",\"Free\")");
    unpriced.currency = QStringLiteral("USD");
    unpriced.status = 1;
    unpriced.create_time = unpriced.update_time = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    AS_PRODUCT_ITEM priced = unpriced;
    priced.asin = QStringLiteral("B0PRICED00");
    priced.title = QStringLiteral("Wireless mouse");
    priced.price = 12345.67; // more digits than a table view shows of a number
    priced.list_price = 24.5;
    // Commas both separate the bullets and occur inside them. Expected are two items, split at
    // "small,Dual": neither the comma before a space in "Quiet, light" nor the one between digits
    // in "2,4" ends an item.
    priced.feature_bullets = QStringLiteral("Quiet, light and small,Dual band 2,4 GHz");
    // The empty middle entry has to keep its place and give three items, or the colours would no
    // longer line up with their swatches.
    priced.colors = QStringLiteral("Black,,Navy Blue");
    priced.asin_group = QStringLiteral("B0AAAAAAAA,B0BBBBBBBB,B0CCCCCCCC");
    // The unpriced product goes in first and so becomes row 1 of the listing. Both have the same
    // creation time, so that cannot be what puts the newer one on top.
    for (const AS_PRODUCT_ITEM& item : {unpriced, priced})
        QVERIFY(m_window->database().exec(records::insertStatement<AS_PRODUCT_ITEM>(), records::insertValues(item)));
    showCategory(2);

    // The Data page shows no price where the page showed none, and the list price as a number.
    QSqlQueryModel* model = m_window->currentDataModel();
    QCOMPARE(model->rowCount(), 2); // newest first: the priced product leads
    // Columns are looked up by database name. The positions found here also serve for the sheet
    // cells and CSV fields below, which works because the export keeps the model's column order.
    const int price = model->record().indexOf(QStringLiteral("price"));
    const int listPrice = model->record().indexOf(QStringLiteral("list_price"));
    const int bullets = model->record().indexOf(QStringLiteral("feature_bullets"));
    const int colors = model->record().indexOf(QStringLiteral("colors"));
    const int title = model->record().indexOf(QStringLiteral("title"));
    QVERIFY(price >= 0 && listPrice >= 0 && bullets >= 0 && colors >= 0 && title >= 0);
    QCOMPARE(model->data(model->index(0, price)).toString(), QStringLiteral("12345.67"));
    QCOMPARE(model->data(model->index(0, listPrice)).toString(), QStringLiteral("24.5"));
    // data() without a role returns what is displayed. A missing price appears as nothing there,
    // while the check with EditRole further down reads it as 0.
    QCOMPARE(model->data(model->index(1, price)).toString(), QString());
    QCOMPARE(model->data(model->index(1, listPrice)).toString(), QString());
    // What the table view draws: every digit, where its default for a number shows "12345.7".
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(ui()->tableViewData->itemDelegate());
    QVERIFY(delegate);
    QCOMPARE(delegate->displayText(model->data(model->index(0, price)), QLocale()), QStringLiteral("12345.67"));
    // The stored values stay as they are for every other use.
    QCOMPARE(model->data(model->index(1, price), Qt::EditRole).toInt(), 0);

    const QString file = m_dir.filePath(QStringLiteral("products-%1.%2").arg(extension, extension));
    // An earlier file of this name would bring up a replace question, or a refusal for .xls, and
    // upset the list of texts.
    QFile::remove(file);
    answerDialog(file, filter);
    ui()->btnDataExport->click();
    QCOMPARE(notifier()->texts(), QStringList{QStringLiteral("Export data to %1 completed").arg(file)});

    // Each cell of the two rows as a spreadsheet shows it, with whether it is a number cell.
    struct Cell
    {
        QString text;
        bool number = false;
    };
    // Only the reader for the current format runs. The other object stays empty, which is why the
    // check below accepts either one being ok.
    const XlsxSheet sheet = extension == QLatin1String("xlsx") ? readers::readXlsxSheet(file) : XlsxSheet();
    const readers::XlsBook book = extension == QLatin1String("xls") ? readers::readXls(file) : readers::XlsBook();
    // Takes row and column from 0, as in the model, and turns them into sheet positions: one more
    // for counting from 1, and another for the header row. So cell(0, price) reads row 2.
    const auto cell = [&](int row, int column) -> Cell {
        if (extension == QLatin1String("xlsx")) {
            const XlsxCell c = sheet.cells.value(workbook::columnName(column + 1) + QString::number(row + 2));
            // A missing cell also has an empty type, so it counts as a number only if there is
            // text in it.
            return {c.text, !c.text.isEmpty() && c.type.isEmpty()};
        }
        return {book.cells.value({row + 2, column + 1}), book.numbers.contains({row + 2, column + 1})};
    };
    if (extension.startsWith(QLatin1String("xls"))) {
        QVERIFY(sheet.ok || book.ok);
        QCOMPARE(cell(0, price).text, QStringLiteral("12345.67"));
        QVERIFY(cell(0, price).number);
        QCOMPARE(cell(0, listPrice).text, QStringLiteral("24.5"));
        QVERIFY(cell(0, listPrice).number);
        QCOMPARE(cell(1, price).text, QString());
        QCOMPARE(cell(1, listPrice).text, QString());
        QVERIFY(!cell(1, price).number && !cell(1, listPrice).number);
        QCOMPARE(cell(0, bullets).text, QStringLiteral("Quiet, light and small | Dual band 2,4 GHz"));
        QCOMPARE(cell(0, colors).text, QStringLiteral("Black |  | Navy Blue"));
        // A workbook cell has a type: the title is text as typed, no apostrophe.
        QCOMPARE(cell(1, title).text, unpriced.title);
    } else if (extension == QLatin1String("csv")) {
        const QList<QByteArray> lines = fileBytes(file).split('\n');
        // The header, two products and the empty piece after the last line break.
        QCOMPARE(lines.size(), 1 + 2 + 1);
        const QStringList first = readCsvLine(lines.at(1));
        const QStringList second = readCsvLine(lines.at(2));
        QCOMPARE(first.value(price), QStringLiteral("12345.67"));
        QCOMPARE(first.value(listPrice), QStringLiteral("24.5"));
        QCOMPARE(second.value(price), QString());
        QCOMPARE(second.value(listPrice), QString());
        QCOMPARE(first.value(bullets), QStringLiteral("Quiet, light and small | Dual band 2,4 GHz"));
        QCOMPARE(first.value(colors), QStringLiteral("Black |  | Navy Blue"));
        // A CSV field has no type, so a spreadsheet would calculate a text starting with an equals
        // sign. The apostrophe in front stops that, at the price of a file text that differs from
        // the stored title.
        QCOMPARE(second.value(title), QLatin1Char('\'') + unpriced.title);
    } else {
        const QList<QByteArray> lines = fileBytes(file).trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        const QJsonObject first = QJsonDocument::fromJson(lines.at(0)).object();
        const QJsonObject second = QJsonDocument::fromJson(lines.at(1)).object();
        QVERIFY(first.value(QStringLiteral("list_price")).isDouble());
        QCOMPARE(first.value(QStringLiteral("list_price")).toDouble(), 24.5);
        QCOMPARE(first.value(QStringLiteral("price")).toDouble(), 12345.67);
        // Requires the key to be present with the value null. A missing key would be undefined,
        // for which isNull() is false.
        QVERIFY(second.value(QStringLiteral("price")).isNull());
        QVERIFY(second.value(QStringLiteral("list_price")).isNull());
        QCOMPARE(first.value(QStringLiteral("feature_bullets")).toArray(),
                 QJsonArray::fromStringList(
                     {QStringLiteral("Quiet, light and small"), QStringLiteral("Dual band 2,4 GHz")}));
        QCOMPARE(first.value(QStringLiteral("colors")).toArray(),
                 QJsonArray::fromStringList({QStringLiteral("Black"), QString(), QStringLiteral("Navy Blue")}));
        QCOMPARE(first.value(QStringLiteral("asin_group")).toArray().size(), 3);
        // A product without bullets gives an empty array, not an array holding one empty string.
        QCOMPARE(second.value(QStringLiteral("feature_bullets")).toArray(), QJsonArray());
        // JSON strings are typed, so the title is written without the apostrophe that CSV needs.
        QCOMPARE(second.value(QStringLiteral("title")).toString(), unpriced.title);
    }
}

// Creates a full QApplication, which the window and its dialogs need.
QTEST_MAIN(TestWidgetExport)
#include "TestWidgetExport.moc"

#include "app/Platform.h"
#include "app/SaveFileDialog.h"
#include "app/Widget.h"
#include "storage/Statements.h"
#include "tests/export/WorkbookReaders.h"
#include "tests/support/RecordingNotifier.h"

#include "ui_Widget.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The Export button of the real window, its dialog answered by the test and its pauses shortened.
class TestWidgetExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cancelledDialogWarnsAndWritesNothing();
    void allPagesOfTheCategoryNewestFirst();
    void emptyListingGivesHeaderOnly();
    void existingXlsIsRefusedAndKept();

private:
    RecordingNotifier* notifier() const { return static_cast<RecordingNotifier*>(m_window->notifier()); }
    Ui::Widget* ui() const { return m_window->form(); }
    void answerDialog(const QString& name, const QString& filter);
    void insertSearchRows(int count);
    void showCategory(int index);

    QScopedPointer<QTemporaryDir> m_data;
    QScopedPointer<Widget> m_window;
    QTemporaryDir m_dir;
};

void TestWidgetExport::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
}

void TestWidgetExport::init()
{
    // A data folder of its own: an empty database for every case.
    m_data.reset(new QTemporaryDir);
    QVERIFY(m_data->isValid());
    WidgetOptions options;
    options.dataFolder = m_data->path();
    options.exportPageWaitMs = 2;
    m_window.reset(new Widget(options));
    QVERIFY2(notifier()->boxes().isEmpty(), qPrintable(notifier()->texts().join('|')));
    QVERIFY(m_window->database().isOpen());
}

void TestWidgetExport::cleanup()
{
    m_window.reset();
    SaveFileDialog::setHandler({});
}

void TestWidgetExport::answerDialog(const QString& name, const QString& filter)
{
    SaveFileDialog::setHandler([name, filter](QWidget*, const QString& caption, const QString& folder,
                                              const QString& filters, QString* selected) {
        if (caption != QLatin1String("Export Data to Excel") || folder != QLatin1String(".")
            || filters != QLatin1String("Excel Workbook(*.xlsx);;Excel 97-2003 Workbook(*.xls)"))
            return QString();
        *selected = filter;
        return name;
    });
}

void TestWidgetExport::insertSearchRows(int count)
{
    for (int i = 0; i < count; ++i) {
        const QVariantList values{1, 2, QStringLiteral("mouse"), i + 1, QStringLiteral("B%1").arg(i, 9, 10, QChar('0')),
                                  QStringLiteral("Title <%1> & \"q\"").arg(i), QStringLiteral("$"), 9.5, 4.5, 10, 0,
                                  0, 0, 1, i + 1, 45, 1, QStringLiteral("2024-01-01 00:00:00"),
                                  QStringLiteral("2024-01-01 00:00:00")};
        QVERIFY(m_window->database().exec(records::insertStatement<AS_SEARCH_ITEM>(), values));
    }
}

void TestWidgetExport::showCategory(int index)
{
    ui()->spinDataPageSize->setValue(20);
    ui()->listDataCategories->setCurrentIndex(index);
    emit ui()->listDataCategories->activated(index);
}

void TestWidgetExport::cancelledDialogWarnsAndWritesNothing()
{
    answerDialog(QString(), QString());
    ui()->btnDataExport->click();
    QCOMPARE(notifier()->texts(), QStringList{QStringLiteral("Please input file name")});
    QCOMPARE(notifier()->boxes().first().titleWord, QStringLiteral("Warning"));
}

void TestWidgetExport::allPagesOfTheCategoryNewestFirst()
{
    insertSearchRows(45);
    showCategory(0);
    // Another listing's figures in the status bar must not decide the page count.
    ui()->lblStatusBarColThird->setText(QStringLiteral("1"));
    const QString base = m_dir.filePath(QStringLiteral("search"));
    answerDialog(base, QStringLiteral("Excel Workbook(*.xlsx)"));
    ui()->btnDataExport->click();
    const QString file = base + QStringLiteral(".xlsx");
    QCOMPARE(notifier()->texts(), QStringList{QStringLiteral("Export data to %1 completed").arg(file)});
    QCOMPARE(notifier()->boxes().first().titleWord, QStringLiteral("Information"));
    QVERIFY(ui()->lblStatusBarColFifth->text().isEmpty());

    const XlsxSheet sheet = readers::readXlsxSheet(file);
    QVERIFY(sheet.ok);
    QSqlQueryModel* model = m_window->currentDataModel();
    QVERIFY(model);
    const int columns = model->columnCount();
    QCOMPARE(sheet.dimension, QStringLiteral("A1:%1%2").arg(QChar('A' + columns - 1)).arg(46));
    for (int c = 0; c < columns; ++c)
        QCOMPARE(sheet.cells.value(QStringLiteral("%1%2").arg(QChar('A' + c)).arg(1)).text,
                 model->headerData(c, Qt::Horizontal).toString());
    // The window shows the last page (5 rows): rows 42 to 46 are exactly what it displays.
    QCOMPARE(model->rowCount(), 5);
    for (int j = 0; j < 5; ++j)
        for (int c = 0; c < columns; ++c)
            QCOMPARE(sheet.cells.value(QStringLiteral("%1%2").arg(QChar('A' + c)).arg(42 + j)).text,
                     model->data(model->index(j, c)).toString());
    // Newest first: row 2 holds the last row inserted, row 46 the first.
    QStringList texts;
    for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it)
        texts << it.value().text;
    QVERIFY(texts.contains(QStringLiteral("B000000044")));
    int asinColumn = -1;
    for (int c = 0; c < columns; ++c)
        if (sheet.cells.value(QStringLiteral("%1%2").arg(QChar('A' + c)).arg(2)).text == QLatin1String("B000000044"))
            asinColumn = c;
    QVERIFY(asinColumn >= 0);
    QCOMPARE(sheet.cells.value(QStringLiteral("%1%2").arg(QChar('A' + asinColumn)).arg(46)).text,
             QStringLiteral("B000000000"));
}

void TestWidgetExport::emptyListingGivesHeaderOnly()
{
    showCategory(1);
    const QString file = m_dir.filePath(QStringLiteral("empty.xls"));
    answerDialog(file, QStringLiteral("Excel 97-2003 Workbook(*.xls)"));
    ui()->btnDataExport->click();
    QCOMPARE(notifier()->texts(), QStringList{QStringLiteral("Export data to %1 completed").arg(file)});
    const readers::XlsBook book = readers::readXls(file);
    QVERIFY(book.ok);
    QVERIFY(!book.cells.isEmpty());
    for (auto it = book.cells.begin(); it != book.cells.end(); ++it)
        QCOMPARE(it.key().first, 1);
    QCOMPARE(book.cells.size(), m_window->currentDataModel()->columnCount());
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
    QCOMPARE(notifier()->boxes().size(), 1);
    QCOMPARE(notifier()->boxes().first().titleWord, QStringLiteral("Warning"));
    QVERIFY(notifier()->texts().first().contains(QStringLiteral("old.xls")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("an old workbook"));
}

QTEST_MAIN(TestWidgetExport)
#include "TestWidgetExport.moc"

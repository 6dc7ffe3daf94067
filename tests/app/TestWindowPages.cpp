/*
 * Drives a real window through its form, with clicks, list choices and selections, and reads the
 * result from its views and models. init() builds a new window for each test and cleanup() removes
 * the image rows and column widths left behind, since all starts share one database and one state
 * store. Messages go to a recording notifier and opened addresses to a list, so that tests can
 * compare them. The last test does not use the window: it asks the English .qm file directly.
 */
#include "app/UrlOpener.h"
#include "app/Widget.h"
#include "app/WindowState.h"
#include "session/Session.h"
#include "storage/Database.h"
#include "tests/support/RecordingNotifier.h"

#include "ui_Widget.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// The window's pages as a user meets them from one start to the next: the column widths they
// dragged, and the Images page's words, pictures and folder.
class TestWindowPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each row of a data table too, with cleanup() after it, so rows do not see each
    // other's images.
    void init();
    void cleanup();
    void columnWidthsKeptAcrossStarts();
    void imageRowsInWords_data();
    void imageRowsInWords();
    void downloadedImageHasThumbnail();
    void openFolder_data();
    void openFolder();
    void numberSettingsNameTheirUnit_data();
    void numberSettingsNameTheirUnit();
    void correctedEnglish_data();
    void correctedEnglish();

private:
    Ui::Widget* ui() const { return m_window->form(); }
    // The cast holds because initTestCase() sets the factory before the first window is built.
    RecordingNotifier& boxes() const { return *static_cast<RecordingNotifier*>(m_window->notifier()); }
    // The new window is built before reset() destroys the one held, so for a moment both exist.
    // What the new one is to read must therefore be stored before this call.
    void start() { m_window.reset(new Widget(std::make_unique<Session>())); }
    // Stores an image row of request `requestId` in `folder`, with `status` and `size`.
    void addImage(quint64 requestId, const QString& folder, const QString& file, qint32 status, qint32 size);
    QAbstractItemModel* images() const { return ui()->tableViewImages->model(); }

    QScopedPointer<Widget> m_window;
    // One folder serves the whole run: files made by one test are still there in the next, so a
    // name that has to be missing must not be created by any test.
    QTemporaryDir m_files;
    QList<QUrl> m_opened;
};

void TestWindowPages::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
    // Takes each address in place of the desktop and answers true, as if it had been opened.
    UrlOpener::setHandler([this](const QUrl& url) {
        m_opened << url;
        return true;
    });
    QVERIFY(m_files.isValid());
}

void TestWindowPages::init()
{
    // Emptied before the start, so the list holds what this window opens.
    m_opened.clear();
    start();
}

void TestWindowPages::cleanup()
{
    // Every start opens the same database: each test begins without the images of the one before.
    if (m_window)
        QSqlQuery(m_window->session().database().connection()).exec(QStringLiteral("DELETE FROM `as_images`;"));
    // The window goes before its widths are removed, so that nothing it may still store on closing
    // reaches the next test.
    m_window.reset();
    windowstate::store().remove(QStringLiteral("Columns"));
}

// A width dragged on one start is the width the next start shows: per table (the Data page's
// categories share one view, each with its own widths), over the page's own fixed widths, and
// through every listing again.
void TestWindowPages::columnWidthsKeptAcrossStarts()
{
    QHeaderView* tasks = ui()->tableViewTasks->horizontalHeader();
    const int fixedWidth = tasks->sectionSize(7); // the create time's own width
    QVERIFY(fixedWidth > 0);
    // Column 4 gets a width of its own and column 7 one that differs from its fixed width, so
    // neither can pass by falling back to the default.
    tasks->resizeSection(4, 333);
    tasks->resizeSection(7, fixedWidth + 41);
    ui()->listDataCategories->setCurrentIndex(2); // Product
    QHeaderView* data = ui()->tableViewData->horizontalHeader();
    // Also the width expected of the Search category below, so both categories have to start with
    // the same default in column 3.
    const int productDefault = data->sectionSize(3);
    data->resizeSection(3, productDefault + 77);
    ui()->listDataCategories->setCurrentIndex(0); // Search: its own widths
    QCOMPARE(ui()->tableViewData->horizontalHeader()->sectionSize(3), productDefault);
    ui()->btnTaskAll->click(); // a new listing keeps what the user chose
    QCOMPARE(tasks->sectionSize(4), 333);
    // Writes the pending widths out before the next start reads them.
    windowstate::store().sync();
    // The key is made of the view's name and the table's name, which lets the categories of the
    // one Data view keep separate widths.
    QVERIFY(windowstate::store().contains(QStringLiteral("Columns/tableViewTasks/as_tasks")));

    start();
    // The old header went with the old window, so the pointer has to be fetched again.
    tasks = ui()->tableViewTasks->horizontalHeader();
    QCOMPARE(tasks->sectionSize(4), 333);
    QCOMPARE(tasks->sectionSize(7), fixedWidth + 41);
    ui()->listDataCategories->setCurrentIndex(2);
    QCOMPARE(ui()->tableViewData->horizontalHeader()->sectionSize(3), productDefault + 77);

    // A kept text that is no list of widths is ignored, not half applied.
    m_window.reset();
    // The first part is a valid number and the second is not. This text replaces the width kept
    // for column 7, so that column has to return to its fixed width.
    windowstate::store().setValue(QStringLiteral("Columns/tableViewTasks/as_tasks"), QStringLiteral("90,x,12"));
    start();
    QCOMPARE(ui()->tableViewTasks->horizontalHeader()->sectionSize(7), fixedWidth);
}

// Stores the row first and then updates it by its request id, so each image in a test needs an id
// of its own.
void TestWindowPages::addImage(quint64 requestId, const QString& folder, const QString& file, qint32 status,
                               qint32 size)
{
    AS_IMAGE_ITEM image;
    image.task_id = 7;
    image.request_id = requestId;
    image.asin = QStringLiteral("B0IMAGE001");
    image.image_url = QStringLiteral("https://127.0.0.1/images/%1").arg(file);
    image.path = folder;
    image.filename = file;
    Database& database = m_window->session().database();
    QVERIFY(database.saveImage(image));
    // A row with neither status nor size is not updated at all, so it has no update time. The "not
    // yet downloaded" case relies on this.
    if (status != 0 || size != 0)
        QVERIFY(database.updateImage(requestId, status, size));
}

void TestWindowPages::imageRowsInWords_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<bool>("updated");
    // The dash stands for a missing value: no size has arrived and the row was never updated.
    QTest::newRow("not yet downloaded") << 0 << 0 << "Waiting"
                                        << "—" << false;
    QTest::newRow("arriving") << 0 << 512 << "Waiting"
                              << "512" << true;
    QTest::newRow("downloaded") << 1 << 2048 << "Downloaded"
                                << "2048" << true;
    // The size is still zero and shown as a dash, but the row was updated, so it does have an
    // update time.
    QTest::newRow("failed") << -2 << 0 << "Failed"
                            << "—" << true;
}

void TestWindowPages::imageRowsInWords()
{
    QFETCH(int, status);
    QFETCH(int, size);
    QFETCH(QString, statusText);
    QFETCH(QString, sizeText);
    QFETCH(bool, updated);
    addImage(31, m_files.path(), QStringLiteral("a.jpg"), status, size);
    ui()->btnImages->click();
    QAbstractItemModel* model = images();
    QCOMPARE(model->rowCount(), 1);
    // Column 8 answers with words for display and with the code for editing; column 7 is the size
    // and column 10 the update time.
    QCOMPARE(model->data(model->index(0, 8)).toString(), statusText);
    QCOMPARE(model->data(model->index(0, 8), Qt::EditRole).toInt(), status); // the stored code stays
    QCOMPARE(model->data(model->index(0, 7)).toString(), sizeText);
    // Both sides are truth values: the dash has to be there exactly when the row was not updated.
    QCOMPARE(model->data(model->index(0, 10)).toString() == QStringLiteral("—"), !updated);
    QCOMPARE(model->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Thumbnail"));
    // No picture before the whole file is there.
    if (status != 1)
        QVERIFY(model->data(model->index(0, 11), Qt::DecorationRole).isNull());
}

void TestWindowPages::downloadedImageHasThumbnail()
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(m_files.filePath(QStringLiteral("b.png"))));
    addImage(32, m_files.path(), QStringLiteral("b.png"), 1, 1000);
    // Marked as downloaded like the first, but no such file exists: the row has to stay without a
    // picture and must not fail the listing.
    addImage(33, m_files.path(), QStringLiteral("missing.png"), 1, 1000);
    ui()->btnImages->click();
    QAbstractItemModel* model = images();
    QCOMPARE(model->rowCount(), 2);
    // Newest first: the missing file, then the picture.
    QVERIFY(model->data(model->index(0, 11), Qt::DecorationRole).isNull());
    const QImage thumbnail = model->data(model->index(1, 11), Qt::DecorationRole).value<QImage>();
    QVERIFY(!thumbnail.isNull());
    // The picture is fitted to a height of 48 with its proportions kept: 48 / 300 is 0.16, and 400
    // x 0.16 gives a width of 64.
    QCOMPARE(thumbnail.height(), 48);
    QCOMPARE(thumbnail.width(), 64);
    // The picture has one colour, so scaling cannot change it and any inner point will do.
    QCOMPARE(thumbnail.pixelColor(10, 10), QColor(Qt::darkCyan));
}

void TestWindowPages::openFolder_data()
{
    QTest::addColumn<bool>("selectRow");
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("selected image") << true << true;
    QTest::newRow("nothing selected: the images folder") << false << true;
    QTest::newRow("folder gone") << true << false;
}

void TestWindowPages::openFolder()
{
    QFETCH(bool, selectRow);
    QFETCH(bool, folderExists);
    // No test creates "gone", so that path does not exist in the shared folder.
    const QString folder = m_files.filePath(folderExists ? QStringLiteral("B0IMAGE001") : QStringLiteral("gone"));
    // mkpath() also succeeds when the folder is already there, as it is for the second row of the
    // table.
    if (folderExists)
        QVERIFY(QDir().mkpath(folder));
    addImage(34, folder, QStringLiteral("c.jpg"), 1, 10);
    ui()->btnImages->click();
    if (selectRow)
        ui()->tableViewImages->selectRow(0);
    ui()->btnImageOpenFolder->click();

    // Without a selected row the button falls back to the images folder from the settings, not to
    // the folder of the one stored image.
    const QString expected = selectRow ? folder : m_window->session().settings().imagesPath();
    if (!folderExists) {
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(boxes().texts(), QStringList{"The folder " + QDir::toNativeSeparators(folder) + " does not exist."});
        return;
    }
    // The path is made absolute before it becomes a URL, so the comparison also holds if the
    // settings give a relative one.
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(expected).absoluteFilePath())});
    QVERIFY(boxes().texts().isEmpty());
}

void TestWindowPages::numberSettingsNameTheirUnit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("unit");
    QTest::newRow("retries") << "txtMaxRetryCount"
                             << "retries";
    QTest::newRow("depth") << "txtMaxCrawlDepth"
                           << "pages";
    QTest::newRow("interval") << "txtRequestInterval"
                              << "seconds";
    QTest::newRow("cool-down") << "txtWallCoolDown"
                               << "minutes";
}

// The unit stands right after the number, in the field's own row.
void TestWindowPages::numberSettingsNameTheirUnit()
{
    QFETCH(QString, field);
    QFETCH(QString, unit);
    // Looked up by object name, so a field renamed in the form gives null and fails at the next
    // line.
    auto* edit = m_window->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    QWidget* row = edit->parentWidget();
    QLayout* layout = nullptr;
    // The parent may hold several layouts, one inside the other. indexOf() gives -1 for a layout
    // that does not hold the field directly, so the one that remains is the field's own row.
    for (QLayout* candidate : row->findChildren<QLayout*>())
        if (candidate->indexOf(edit) >= 0)
            layout = candidate;
    QVERIFY(layout);
    const int at = layout->indexOf(edit);
    // itemAt() gives null past the end, so a field that stands last fails here and is not followed
    // into a null item.
    QVERIFY(layout->itemAt(at + 1));
    // A spacer has no widget, and the cast passes that null on to the check below.
    auto* label = qobject_cast<QLabel*>(layout->itemAt(at + 1)->widget());
    QVERIFY(label);
    QCOMPARE(label->text(), unit);
}

void TestWindowPages::correctedEnglish_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("comment");
    // The number that chooses the plural form; -1 means that the text is looked up without one.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("english");
    QTest::newRow("refusal") << "Settings"
                             << "%1 %2 !"
                             << "a refused setting: its sentence and its bound" << -1 << "%1 %2.";
    QTest::newRow("interval refusal") << "Settings"
                                      << "Requests Interval should not lower than" << QString() << -1
                                      << "Requests Interval (seconds) must be at least";
    QTest::newRow("language") << "Widget"
                              << "Change language completed, take effect next time!" << QString() << -1
                              << "The language is changed. VORLENT restarts now to show it.";
    // The count picks the form and fills in nothing: with 1 the answer says "row", and %1, %2 and
    // %3 are still in it.
    QTest::newRow("one row exported") << "Widget"
                                      << "Exported %1 rows of %2 (%3)" << QString() << 1
                                      << "Exported %1 row of %2 (%3)";
    QTest::newRow("rows exported") << "Widget"
                                   << "Exported %1 rows of %2 (%3)" << QString() << 2 << "Exported %1 rows of %2 (%3)";
    // Here the count belongs to the second marker: 1 gives "stored row", while "points" keeps its
    // plural.
    QTest::newRow("one stored row") << "HistoryDialog"
                                    << "%1 points from %2 stored rows" << QString() << 1
                                    << "%1 points from %2 stored row";
}

// The English the window shows is the source text corrected by the English translation.
void TestWindowPages::correctedEnglish()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, comment);
    QFETCH(int, count);
    QFETCH(QString, english);
    // Not installed in the application but asked directly. Unlike QCoreApplication::translate(),
    // it gives an empty text and not the source when it has no entry, so a missing correction
    // fails the comparison.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(VORLENT_QM_DIR "/vorlent_en_US.qm")));
    // Kept in a variable so that the pointer taken from it is valid during the call. An empty
    // comment is passed as null, for an entry that has none.
    const QByteArray disambiguation = comment.toUtf8();
    QCOMPARE(translator.translate(context.toLatin1().constData(), source.toUtf8().constData(),
                                  comment.isEmpty() ? nullptr : disambiguation.constData(), count),
             english);
}

QTEST_MAIN(TestWindowPages)
#include "TestWindowPages.moc"

/*
 * Checks the history dialog against rows stored in a fresh temporary database. Most tests call
 * storedHistory(), which stores three rows for one ASIN and reads them back as points, then build
 * a dialog from those points and compare its chart, tool tips, summary label and CSV file with
 * hand-written values. The save dialog is replaced by a handler that answers at once, and message
 * boxes are recorded instead of shown, so no test waits for a user. After each test, cleanup()
 * drops the handler, the recorded boxes and the database. The folder for CSV files is shared by
 * the whole run, so a test that writes a file there removes it again.
 */
#include "app/HistoryDialog.h"
#include "app/SaveFileDialog.h"
#include "tests/app/HistoryRows.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/TempDatabase.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

using namespace QtCharts;

// The chart of one ASIN's history, its tool tips and its CSV file.
class TestHistoryDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void seriesHoldTheStoredPoints();
    void eachSeriesHasItsOwnAxis();
    void fieldsWithoutPointsAreHidden();
    void toolTipNamesTheNearestPoint_data();
    void toolTipNamesTheNearestPoint();
    void csvReadBack();
    void exportButtonWritesTheChosenFile();
    void cancelledSaveDialogEndsQuietly();
    void unwritableFileIsReported();
    void emptyHistory();
    void chineseTexts();

private:
    HistoryPoints storedHistory();

    // Held by pointer so that a test can swap in a new, empty database. Rows of one test are
    // therefore not seen by the next.
    QScopedPointer<TempDatabase> m_db;
    RecordingNotifier m_notifier;
    // One folder for the whole run, not one for each test. csvReadBack() and
    // cancelledSaveDialogEndsQuietly() compare its complete listing, so a file left behind by
    // another test would make them fail.
    QTemporaryDir m_dir;
};

namespace {

// The three moments rise in time, and the expected series and CSV rows below rely on that order.
// The gaps matter to the tool tip rows: kT1 and kT2 lie about a day apart, kT2 and kT3 more than
// three days.
const QString kT1 = QStringLiteral("2024-03-01 09:00:00");
const QString kT2 = QStringLiteral("2024-03-02 10:30:00");
const QString kT3 = QStringLiteral("2024-03-05 18:00:00");

// Turns stored points into the form a line series holds: x is the time in milliseconds, y the
// value. A double holds whole numbers up to 2^53 exactly, so present-day millisecond times lose
// nothing.
QVector<QPointF> pointsOf(const QVector<HistoryPoints::Point>& stored)
{
    QVector<QPointF> line;
    for (const HistoryPoints::Point& p : stored)
        line.append(QPointF(double(p.time), p.value));
    return line;
}

// The CSV file as lines, each split into its fields (no field of these files is quoted).
QList<QStringList> readCsv(const QString& path, QByteArray* head)
{
    QFile file(path);
    // A file that can't be opened, or whose text doesn't end with a line break, gives an empty
    // list, which then fails the caller's comparison. In the first case `head` stays as the caller
    // passed it.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    *head = bytes.left(3);
    // The first three bytes go to `head` and are kept out of the text; otherwise they would stick
    // to the first header field.
    QList<QStringList> lines;
    const QString text = QString::fromUtf8(bytes.mid(3));
    if (!text.endsWith(QLatin1String("\r\n")))
        return {};
    // The final line break is cut off before splitting. With it, split() would add an empty last
    // line and the counts would be one too high.
    for (const QString& line : text.left(text.size() - 2).split(QStringLiteral("\r\n")))
        lines << line.split(QLatin1Char(','));
    return lines;
}

} // namespace

void TestHistoryDialog::initTestCase()
{
    // Sends QStandardPaths to its test locations, so a run doesn't touch the settings and data of
    // the real user.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestHistoryDialog::cleanup()
{
    // The handlers set by the tests capture local variables by reference. Those are gone once the
    // test function returns, so the handler must not stay for the next test.
    SaveFileDialog::setHandler({});
    m_notifier.clear();
    m_db.reset();
}

// Three moments of one product: a search row, a bestseller row and the product page.
HistoryPoints TestHistoryDialog::storedHistory()
{
    // Every call starts from an empty database. When the database, the task or a row can't be
    // stored, default-constructed points come back instead of a partial history.
    m_db.reset(new TempDatabase);
    if (!m_db->isValid() || !storeTask(m_db->database(), 1, QStringLiteral("US")))
        return {};
    // After the time come price, rating and rating count, then list price and rank. The search row
    // has neither of the last two, the bestseller row has only a rank, and the product row has
    // both, its rank inside a text.
    const QVector<StoredRow> rows = {
        row(HistoryPoints::Search, kT1, 21.99, 4.4, 980),
        row(HistoryPoints::Bestseller, kT2, 19.99, 4.5, 1010, {}, 7),
        row(HistoryPoints::Product, kT3, 18.49, 4.5, 1100, QStringLiteral("24.99"), QStringLiteral("#55 in Mice")),
    };
    for (const StoredRow& r : rows) {
        if (!storeRow(m_db->database(), r))
            return {};
    }
    return HistoryPoints::read(m_db->database(), kAsin);
}

void TestHistoryDialog::seriesHoldTheStoredPoints()
{
    const HistoryPoints points = storedHistory();
    QVERIFY(points.ok);
    // Three prices, one list price, three ratings, three rating counts and two ranks: 12 points
    // from 3 rows.
    QCOMPARE(points.pointCount(), 3 + 1 + 3 + 3 + 2);
    HistoryDialog dialog(points, &m_notifier, false);
    QCOMPARE(dialog.chart()->series().size(), int(HistoryPoints::FieldCount));
    // One inner list for each field, in the order of the Field enum, because the loop below uses
    // the same number for both. The last value, 55, is the number taken from "#55 in Mice".
    const QVector<QVector<QPointF>> expected = {
        {{double(storedTime(kT1)), 21.99}, {double(storedTime(kT2)), 19.99}, {double(storedTime(kT3)), 18.49}},
        {{double(storedTime(kT3)), 24.99}},
        {{double(storedTime(kT1)), 4.4}, {double(storedTime(kT2)), 4.5}, {double(storedTime(kT3)), 4.5}},
        {{double(storedTime(kT1)), 980}, {double(storedTime(kT2)), 1010}, {double(storedTime(kT3)), 1100}},
        {{double(storedTime(kT2)), 7}, {double(storedTime(kT3)), 55}},
    };
    for (int f = 0; f < HistoryPoints::FieldCount; ++f) {
        QLineSeries* series = dialog.series()[f];
        QVERIFY(series);
        QCOMPARE(series->name(), HistoryPoints::fieldName(HistoryPoints::Field(f)));
        QCOMPARE(series->pointsVector(), expected.at(f));
        // The hand-written values were checked one line above. This second comparison ties the
        // series to the points handed to the dialog, so a wrong expectation and a wrong copy can
        // be told apart.
        QCOMPARE(series->pointsVector(), pointsOf(points.fields[f]));
        QVERIFY(series->isVisible());
    }
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblHistorySummary"))->text(),
             QStringLiteral("12 points from 3 stored rows"));
    QVERIFY(dialog.windowTitle().contains(kAsin));
}

void TestHistoryDialog::eachSeriesHasItsOwnAxis()
{
    const HistoryPoints points = storedHistory();
    QVERIFY(points.ok);
    HistoryDialog dialog(points, &m_notifier, true);
    // Stays null until the first field has been checked. From then on each field must have this
    // same time axis.
    QAbstractAxis* time = nullptr;
    QSet<QAbstractAxis*> valueAxes;
    for (int f = 0; f < HistoryPoints::FieldCount; ++f) {
        // The axes are told apart by position, here and in fieldsWithoutPointsAreHidden(): the
        // time axis first, the value axis second. Attaching them in another order would break both
        // tests.
        const QList<QAbstractAxis*> axes = dialog.series()[f]->attachedAxes();
        QCOMPARE(axes.size(), 2);
        auto* dates = qobject_cast<QDateTimeAxis*>(axes.at(0));
        auto* values = qobject_cast<QValueAxis*>(axes.at(1));
        QVERIFY(dates && values);
        QVERIFY(!time || time == dates);
        time = dates;
        // A set drops duplicates, so its size equals the number of fields after the loop only if
        // no two series share a value axis.
        valueAxes.insert(values);
        QCOMPARE(values->titleText(), HistoryPoints::fieldName(HistoryPoints::Field(f)));
        // Every stored value lies inside its axis, and every moment inside the time axis.
        for (const HistoryPoints::Point& p : points.fields[f]) {
            QVERIFY(values->min() <= p.value && p.value <= values->max());
            QVERIFY(dates->min().toMSecsSinceEpoch() <= p.time && p.time <= dates->max().toMSecsSinceEpoch());
        }
        // A smaller rank is a better one. Turning just this axis round makes an improving rank
        // climb like the other lines.
        QCOMPARE(values->isReverse(), f == HistoryPoints::BestSellersRank);
    }
    QCOMPARE(valueAxes.size(), int(HistoryPoints::FieldCount));
    QCOMPARE(dialog.chart()->axes(Qt::Horizontal).size(), 1);
    QCOMPARE(dialog.chart()->axes(Qt::Vertical).size(), int(HistoryPoints::FieldCount));
}

void TestHistoryDialog::fieldsWithoutPointsAreHidden()
{
    m_db.reset(new TempDatabase);
    QVERIFY(m_db->isValid());
    // A price of 9.5 with rating 0 and rating count 0. Zeros give no point, so only the price
    // series gets one.
    QVERIFY(storeRow(m_db->database(), row(HistoryPoints::Search, kT1, 9.5, 0, 0)));
    const HistoryPoints points = HistoryPoints::read(m_db->database(), kAsin);
    HistoryDialog dialog(points, &m_notifier, false);
    for (int f = 0; f < HistoryPoints::FieldCount; ++f) {
        QLineSeries* series = dialog.series()[f];
        const bool shown = f == HistoryPoints::Price;
        QCOMPARE(series->isVisible(), shown);
        // The value axis has to vanish with its series, or the chart would keep an empty scale for
        // a field without data.
        QCOMPARE(series->attachedAxes().at(1)->isVisible(), shown);
        QCOMPARE(series->count(), shown ? 1 : 0);
    }
}

void TestHistoryDialog::toolTipNamesTheNearestPoint_data()
{
    QTest::addColumn<int>("field");
    // The x value asked about, in milliseconds, the same unit as the series.
    QTest::addColumn<qint64>("at");
    QTest::addColumn<QString>("expected");
    QTest::newRow("on a point") << int(HistoryPoints::Price) << storedTime(kT2)
                                << "Price: 19.99\n2024-03-02 10:30:00, Bestseller";
    // One hour before the first point. Nothing lies to the left, so the first point is named.
    QTest::newRow("before the first") << int(HistoryPoints::Price) << storedTime(kT1) - 3600000
                                      << "Price: 21.99\n2024-03-01 09:00:00, Search";
    // One hour before kT3 and more than three days after kT2, so the later neighbour is the nearer
    // one.
    QTest::newRow("nearer the later") << int(HistoryPoints::RatingCount) << storedTime(kT3) - 3600000
                                      << "Rating Count: 1100\n2024-03-05 18:00:00, Product";
    QTest::newRow("nearer the earlier") << int(HistoryPoints::Rating) << storedTime(kT1) + 3600000
                                        << "Rating: 4.4\n2024-03-01 09:00:00, Search";
    QTest::newRow("after the last") << int(HistoryPoints::BestSellersRank) << storedTime(kT3) + 86400000
                                    << "Best Sellers Rank: 55\n2024-03-05 18:00:00, Product";
    // The list price has a single point, at kT3. Asked at kT1, four days earlier, the tool tip
    // still names it, because there is no limit on the distance.
    QTest::newRow("list price") << int(HistoryPoints::ListPrice) << storedTime(kT1)
                                << "List Price: 24.99\n2024-03-05 18:00:00, Product";
}

void TestHistoryDialog::toolTipNamesTheNearestPoint()
{
    QFETCH(int, field);
    QFETCH(qint64, at);
    QFETCH(QString, expected);
    HistoryDialog dialog(storedHistory(), &m_notifier, false);
    // The y value is 0, far from the stored prices and counts, yet a point is expected: the time
    // decides which one is nearest.
    QCOMPARE(dialog.toolTipAt(HistoryPoints::Field(field), QPointF(double(at), 0)), expected);
}

void TestHistoryDialog::csvReadBack()
{
    const HistoryPoints points = storedHistory();
    QVERIFY(points.ok);
    const QString path = m_dir.filePath(QStringLiteral("history.csv"));
    QString error;
    QVERIFY2(HistoryDialog::writeCsv(path, points, &error), qPrintable(error));
    QByteArray head;
    const QList<QStringList> lines = readCsv(path, &head);
    // The UTF-8 byte order mark. Spreadsheet programs use it to recognise the encoding, which
    // matters for translated headers.
    QCOMPARE(head, QByteArray("\xEF\xBB\xBF"));
    // A header and twelve rows, sorted by time and, within one moment, in field order. kT1 gives
    // three rows, kT2 four and kT3 five, matching the 12 points.
    const QList<QStringList> expected = {
        {"Time", "Field", "Value", "Source"},
        {kT1, "Price", "21.99", "Search"},
        {kT1, "Rating", "4.4", "Search"},
        {kT1, "Rating Count", "980", "Search"},
        {kT2, "Price", "19.99", "Bestseller"},
        {kT2, "Rating", "4.5", "Bestseller"},
        {kT2, "Rating Count", "1010", "Bestseller"},
        {kT2, "Best Sellers Rank", "7", "Bestseller"},
        {kT3, "Price", "18.49", "Product"},
        {kT3, "List Price", "24.99", "Product"},
        {kT3, "Rating", "4.5", "Product"},
        {kT3, "Rating Count", "1100", "Product"},
        {kT3, "Best Sellers Rank", "55", "Product"},
    };
    QCOMPARE(lines, expected);
    // Nothing is left beside the file.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("history.csv")});
    QVERIFY(QFile::remove(path));
}

void TestHistoryDialog::exportButtonWritesTheChosenFile()
{
    HistoryDialog dialog(storedHistory(), &m_notifier, false);
    // The handler returns a name without an extension and picks the CSV filter. The file is then
    // expected at "chosen.csv", so the suffix has to be added by the code behind the dialog.
    const QString base = m_dir.filePath(QStringLiteral("chosen"));
    QString askedCaption;
    QString askedFilters;
    SaveFileDialog::setHandler(
        [&](QWidget*, const QString& caption, const QString&, const QString& filters, QString* selected) {
            askedCaption = caption;
            askedFilters = filters;
            *selected = filters;
            return base;
        });
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("btnHistoryExport"));
    QVERIFY(button && button->isEnabled());
    button->click();
    QCOMPARE(askedCaption, QStringLiteral("Export History"));
    QCOMPARE(askedFilters, QStringLiteral("CSV(*.csv)"));
    QVERIFY2(m_notifier.boxes().isEmpty(), qPrintable(m_notifier.texts().join('|')));
    const QString file = base + QStringLiteral(".csv");
    QByteArray head;
    // The header line plus one line for each of the 12 points.
    QCOMPARE(readCsv(file, &head).size(), 1 + 12);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblHistorySummary"))->text(),
             QStringLiteral("Exported 12 points to %1").arg(file));
    QVERIFY(QFile::remove(file));
}

void TestHistoryDialog::cancelledSaveDialogEndsQuietly()
{
    HistoryDialog dialog(storedHistory(), &m_notifier, false);
    const QString summary = dialog.findChild<QLabel*>(QStringLiteral("lblHistorySummary"))->text();
    int asked = 0;
    SaveFileDialog::setHandler([&](QWidget*, const QString&, const QString&, const QString&, QString*) {
        ++asked;
        // An empty name stands for a cancelled dialog. The export must then leave the summary, the
        // boxes and the folder as they were.
        return QString();
    });
    dialog.exportCsv();
    QCOMPARE(asked, 1);
    QVERIFY(m_notifier.boxes().isEmpty());
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblHistorySummary"))->text(), summary);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestHistoryDialog::unwritableFileIsReported()
{
    HistoryDialog dialog(storedHistory(), &m_notifier, false);
    // The parent folders don't exist, so the file can't be created, whatever rights the user
    // running the tests has.
    const QString path = m_dir.filePath(QStringLiteral("no/such/folder/history.csv"));
    SaveFileDialog::setHandler(
        [&](QWidget*, const QString&, const QString&, const QString&, QString*) { return path; });
    dialog.exportCsv();
    QCOMPARE(m_notifier.boxes().size(), 1);
    QCOMPARE(m_notifier.boxes().first().icon, Notifier::Icon::Warning);
    QVERIFY2(m_notifier.boxes().first().text.contains(path), qPrintable(m_notifier.texts().join('|')));
    QVERIFY(!QFile::exists(path));
}

void TestHistoryDialog::emptyHistory()
{
    m_db.reset(new TempDatabase);
    QVERIFY(m_db->isValid());
    const HistoryPoints points = HistoryPoints::read(m_db->database(), kAsin);
    // An ASIN without rows is not a failed read: the points are ok, just empty. The dialog then
    // opens with its export button disabled.
    QVERIFY(points.ok);
    HistoryDialog dialog(points, &m_notifier, false);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblHistorySummary"))->text(),
             QStringLiteral("No price, rating or rank is stored for this ASIN"));
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("btnHistoryExport"))->isEnabled());
    QString error;
    // Called directly, because the disabled button can't reach it. It refuses before creating a
    // file and gives the reason in `error`.
    QVERIFY(!HistoryDialog::writeCsv(m_dir.filePath(QStringLiteral("empty.csv")), points, &error));
    QCOMPARE(error, QStringLiteral("No point to export"));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("empty.csv"))));
}

// The texts reach the translation under the contexts they are collected in.
void TestHistoryDialog::chineseTexts()
{
    QTranslator chinese;
    QVERIFY2(chinese.load(QStringLiteral(VORLENT_QM_DIR "/vorlent_zh_CN.qm")), "vorlent_zh_CN.qm is not built");
    QVERIFY(QCoreApplication::installTranslator(&chinese));
    // A failing QCOMPARE returns from the test function at once. Removing the translator in a
    // destructor covers that way out too, so Chinese texts don't leak into whatever runs next.
    struct Remove
    {
        QTranslator& translator;
        ~Remove() { QCoreApplication::removeTranslator(&translator); }
    } remove{chinese};

    const HistoryPoints points = storedHistory();
    QVERIFY(points.ok);
    // Built after the translator is installed, so texts set during construction are already
    // translated.
    HistoryDialog dialog(points, &m_notifier, false);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("%1 \u7684\u5386\u53f2 - VORLENT").arg(kAsin));
    QCOMPARE(dialog.series()[HistoryPoints::Price]->name(), QStringLiteral("\u4ef7\u683c"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btnHistoryExport"))->text(),
             QStringLiteral("\u5bfc\u51fa CSV"));
    QCOMPARE(dialog.toolTipAt(HistoryPoints::Price, QPointF(double(storedTime(kT1)), 0)),
             QStringLiteral("\u4ef7\u683c: 21.99\n2024-03-01 09:00:00, \u641c\u7d22"));

    const QString path = m_dir.filePath(QStringLiteral("chinese.csv"));
    QString error;
    QVERIFY2(HistoryDialog::writeCsv(path, points, &error), qPrintable(error));
    QByteArray head;
    const QList<QStringList> lines = readCsv(path, &head);
    QVERIFY(lines.size() > 2);
    // The parentheses around the list are needed: the preprocessor would otherwise take the commas
    // inside the braces as separators between macro arguments.
    QCOMPARE(lines.first(), (QStringList{QStringLiteral("\u65f6\u95f4"), QStringLiteral("\u5b57\u6bb5"),
                                         QStringLiteral("\u6570\u503c"), QStringLiteral("\u6765\u6e90")}));
    QCOMPARE(lines.at(1), (QStringList{kT1, QStringLiteral("\u4ef7\u683c"), "21.99", QStringLiteral("\u641c\u7d22")}));
    QVERIFY(QFile::remove(path));
}

// Creates the QApplication that the widgets and the chart need before any test runs.
QTEST_MAIN(TestHistoryDialog)
#include "TestHistoryDialog.moc"

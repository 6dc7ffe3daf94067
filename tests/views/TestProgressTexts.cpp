/*
 * Checks the English progress wording against exact expected strings, so a changed space, comma or
 * plural fails here. Three of the tests are table-driven: a data slot fills the rows, and the test
 * of the same name runs once per row. The image count is compared directly.
 */
#include "views/ProgressTexts.h"

#include <QtTest>

// The words of a crawl's progress, as the window and the command line show them.
class TestProgressTexts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a data slot with its test by name alone, so rename both together, or QFETCH
    // finds no data.
    void duration_data();
    void duration();
    void queueEstimate_data();
    void queueEstimate();
    void taskProgress_data();
    void taskProgress();
    void imagesLeft();
};

void TestProgressTexts::duration_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("under a second") << qint64(1) << "1 s";
    QTest::newRow("nothing left") << qint64(0) << "1 s";
    // Part seconds round up: 13001 ms is 14 s, not 13. Zero still reads as 1 s.
    QTest::newRow("rounded up") << qint64(13001) << "14 s";
    QTest::newRow("a minute") << qint64(60000) << "1 min";
    QTest::newRow("minutes and seconds") << qint64(200000) << "3 min 20 s";
    QTest::newRow("hours") << qint64(3900000) << "1 h 5 min";
}

void TestProgressTexts::duration()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(ProgressTexts::duration(ms), text);
    // The same rows hold the countdown to the same rounding and units.
    QCOMPARE(ProgressTexts::nextDownload(ms), QStringLiteral("next download in ") + text);
}

void TestProgressTexts::queueEstimate_data()
{
    QTest::addColumn<int>("pending");
    QTest::addColumn<qint64>("intervalMs");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << qint64(20000) << "";
    QTest::newRow("one") << 1 << qint64(20000) << "1 request left, about 20 s";
    QTest::newRow("five") << 5 << qint64(20000) << "5 requests left, about 1 min 40 s";
    // 600 requests at 20 s each are 12000 s, which is 200 min or 3 h 20 min.
    QTest::newRow("many") << 600 << qint64(20000) << "600 requests left, about 3 h 20 min";
}

void TestProgressTexts::queueEstimate()
{
    QFETCH(int, pending);
    QFETCH(qint64, intervalMs);
    QFETCH(QString, text);
    QCOMPARE(ProgressTexts::queueEstimate(pending, intervalMs), text);
}

void TestProgressTexts::taskProgress_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("limit"); // 0: none
    QTest::addColumn<quint64>("rows");
    QTest::addColumn<QString>("text");
    QTest::newRow("first page") << 1 << 11 << quint64(0) << "page 1 of at most 11, 0 rows";
    QTest::newRow("one row") << 2 << 11 << quint64(1) << "page 2 of at most 11, 1 row";
    QTest::newRow("no limit") << 4 << 0 << quint64(40) << "page 4, 40 rows";
}

void TestProgressTexts::taskProgress()
{
    QFETCH(int, page);
    QFETCH(int, limit);
    QFETCH(quint64, rows);
    QFETCH(QString, text);
    // The column's 0 becomes an empty optional here, which drops the "of at most" part.
    QCOMPARE(ProgressTexts::taskProgress(page, limit ? std::optional<int>(limit) : std::nullopt, rows), text);
}

void TestProgressTexts::imagesLeft()
{
    QCOMPARE(ProgressTexts::imagesLeft(1), QStringLiteral("1 image left"));
    QCOMPARE(ProgressTexts::imagesLeft(3), QStringLiteral("3 images left"));
}

// The Q_OBJECT class is defined in a source file, so its moc output must be included below it.
QTEST_MAIN(TestProgressTexts)
#include "TestProgressTexts.moc"

/*
 * Drives a real Logger in a temporary folder and checks the places a written line shows up: the
 * in-memory buffer, the day's file and the lineWritten signal. Setup takes the day's file and
 * reads earlier lines back into the buffer; a write then adds to both. The find tests walk that
 * buffer with repeated calls, so the order of calls inside a test matters: a result depends on
 * where the previous search for the same keyword ended.
 */
#include "logging/Logger.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestLogger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void lineFormat_data();
    void lineFormat();
    void eachLineReachesTheFileAtOnce();
    void linesTakeTheirTimeFromTheClockGiven();
    void createsOnlyTheLastFolderLevel();
    void readBackStopsAtTheFirstEmptyLine();
    void unwritableFileStillFillsTheBuffer();
    void findDownwardsWalk();
    void findUpwardsWalk();
    void findAtTheVeryBeginning();
    void findIsLiteral_data();
    void findIsLiteral();
    void findCaseSensitivity();
    void findInEmptyLog();

private:
    QString readFile(const QString& path);
    void fillBuffer(Logger& log, const QStringList& messages);

    // Replacing the pointer destroys the old QTemporaryDir, which deletes its folder and the log
    // files in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLogger::initTestCase()
{
    // Points QStandardPaths at its test locations, so a lookup through it can't land in the user's
    // real folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestLogger::init()
{
    // Qt Test calls init before each data row as well. lineFormat relies on that: it compares the
    // whole buffer with one line, and a file left by an earlier row would be read back in front of
    // it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Gives an empty string when the file can't be opened, so a missing log fails the caller's
// comparison. It can't use QVERIFY, which leaves with a bare return. Opened without the Text flag,
// so line ends are compared as they were written.
QString TestLogger::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Writes every message at info level, so each line has 27 characters before its message: 20 for
// the time and its blank, 7 for "[INFO] ".
void TestLogger::fillBuffer(Logger& log, const QStringList& messages)
{
    QVERIFY(log.setup(m_dir->path()));
    for (const QString& message : messages)
        log.write(QtInfoMsg, message);
}

void TestLogger::lineFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("tail");

    QTest::newRow("info") << int(QtInfoMsg) << "Save task completed, TaskID:1"
                          << "[INFO] Save task completed, TaskID:1\n";
    QTest::newRow("debug") << int(QtDebugMsg) << "d"
                           << "[DEBUG] d\n";
    QTest::newRow("warning") << int(QtWarningMsg) << "w"
                             << "[WARNING] w\n";
    QTest::newRow("critical") << int(QtCriticalMsg) << "c"
                              << "[CRITICAL] c\n";
    QTest::newRow("fatal") << int(QtFatalMsg) << "f"
                           << "[FATAL] f\n";
    // A kind outside QtMsgType still gives a line, with nothing between the brackets.
    QTest::newRow("unknown kind") << 99 << "x"
                                  << "[] x\n";
    // A message may itself hold place markers; filling the line with chained arg() calls could
    // replace them with later values.
    QTest::newRow("placeholders stay") << int(QtInfoMsg) << "a %1 b %2 %3"
                                       << "[INFO] a %1 b %2 %3\n";
    QTest::newRow("windows line end") << int(QtInfoMsg) << "a\r\nb"
                                      << "[INFO] a\nb\n";
    QTest::newRow("unicode") << int(QtInfoMsg) << "任务 ✓"
                             << "[INFO] 任务 ✓\n";
}

void TestLogger::lineFormat()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QString, tail);

    Logger log;
    QVERIFY(log.setup(m_dir->path()));
    QSignalSpy spy(&log, &Logger::lineWritten);
    log.write(QtMsgType(type), message);

    // One write gives one signal, even when the message holds a line break.
    QCOMPARE(spy.count(), 1);
    const QString line = spy.at(0).at(0).toString();
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ").match(line).hasMatch(),
             qPrintable(line));
    // The date (10), a blank, the time (8) and another blank make 20 characters, so the tail
    // starts at index 20.
    QCOMPARE(line.mid(20), tail);
    QCOMPARE(log.buffer(), line);
    QCOMPARE(readFile(log.fileName()), line);
}

void TestLogger::eachLineReachesTheFileAtOnce()
{
    Logger log;
    QVERIFY(log.setup(m_dir->path()));
    QCOMPARE(log.fileName(), m_dir->path() + "/" + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
    log.write(QtInfoMsg, "one");
    // Read through a second file handle while the logger is still alive, so a line held back until
    // closing would be missed here.
    QVERIFY(readFile(log.fileName()).endsWith("[INFO] one\n"));
    log.write(QtInfoMsg, "two");
    QCOMPARE(readFile(log.fileName()).count('\n'), 2);
}

void TestLogger::createsOnlyTheLastFolderLevel()
{
    const QString logs = m_dir->path() + "/logs";
    {
        Logger log;
        QVERIFY(log.setup(logs));
        QVERIFY(QFileInfo(logs).isDir());
    }
    Logger deep;
    // Two levels are missing here, so setup fails and must not leave the upper one behind either.
    QVERIFY(!deep.setup(m_dir->path() + "/missing/logs"));
    QVERIFY(!QFileInfo::exists(m_dir->path() + "/missing"));
    deep.write(QtInfoMsg, "kept in memory");
    QVERIFY(deep.buffer().endsWith("[INFO] kept in memory\n"));
}

void TestLogger::readBackStopsAtTheFirstEmptyLine()
{
    const QDate day(2026, 3, 4);
    QString firstRun;
    {
        Logger log;
        QVERIFY(log.setup(m_dir->path(), day));
        log.write(QtInfoMsg, "first");
        // The empty line inside this message is what ends the read-back later: "after the gap" and
        // "third" stay in the file but don't return to the buffer.
        log.write(QtInfoMsg, "second\n\nafter the gap");
        log.write(QtInfoMsg, "third");
        firstRun = log.buffer();
    }
    Logger again;
    QVERIFY(again.setup(m_dir->path(), day));
    const QStringList lines = again.buffer().split('\n');
    QCOMPARE(lines.size(), 3); // "first", "second", then the end after the last "\n"
    QVERIFY(lines.at(0).endsWith("[INFO] first"));
    QVERIFY(lines.at(1).endsWith("[INFO] second"));
    QCOMPARE(lines.at(2), QString());

    // New lines go after the whole file, not after what was read back.
    again.write(QtInfoMsg, "fourth");
    const QString file = readFile(again.fileName());
    QVERIFY(file.startsWith(firstRun));
    QVERIFY(file.endsWith("[INFO] fourth\n"));
}

void TestLogger::unwritableFileStillFillsTheBuffer()
{
    // A folder where the day's file should be: nothing can be read or appended.
    const QString name = QDate::currentDate().toString("yyyy-MM-dd") + ".log";
    QVERIFY(QDir(m_dir->path()).mkdir(name));
    Logger log;
    QVERIFY(!log.setup(m_dir->path()));
    QVERIFY(log.buffer().isEmpty());
    log.write(QtWarningMsg, "still shown");
    QVERIFY(log.buffer().endsWith("[WARNING] still shown\n"));
}

void TestLogger::findDownwardsWalk()
{
    Logger log;
    fillBuffer(log, {"abab", "xx ab", "end"});
    const QString& text = log.buffer();
    // With the 27-character prefix, "abab" puts matches at 27 and 29 and the second line puts one
    // at 62. The walk returns 27, passes over 29, then returns 62.
    const int first = text.indexOf("ab");
    const int third = text.indexOf("xx ab") + 3;
    using D = Logger::Direction;

    QCOMPARE(log.find("ab", D::Downwards, Qt::CaseSensitive), first);
    // The occurrence starting right where the last match ends is skipped.
    QCOMPARE(log.find("ab", D::Downwards, Qt::CaseSensitive), third);
    QCOMPARE(log.find("ab", D::Downwards, Qt::CaseSensitive), -1);
    QCOMPARE(log.lastFindPosition("ab"), -1);
    // After nothing was found the walk starts again near the top (at the keyword's length).
    QCOMPARE(log.find("ab", D::Downwards, Qt::CaseSensitive), text.indexOf("ab", 2));
}

void TestLogger::findUpwardsWalk()
{
    Logger log;
    fillBuffer(log, {"key one", "key two", "key three"});
    const QString& text = log.buffer();
    using D = Logger::Direction;

    // The three matches lie at 27, 62 and 97; walking upwards must return them as 97, 62, 27.
    const int last = text.lastIndexOf("key");
    const int middle = text.lastIndexOf("key", last - 1);
    const int first = text.indexOf("key");
    QCOMPARE(log.find("key", D::Upwards, Qt::CaseSensitive), last);
    QCOMPARE(log.find("key", D::Upwards, Qt::CaseSensitive), middle);
    QCOMPARE(log.find("key", D::Upwards, Qt::CaseSensitive), first);
    QCOMPARE(log.find("key", D::Upwards, Qt::CaseSensitive), -1);
    // Switching direction continues from the last result.
    QCOMPARE(log.find("one", D::Downwards, Qt::CaseSensitive), text.indexOf("one"));
    // The only "one" was just found at 31, so nothing is left above it.
    QCOMPARE(log.find("one", D::Upwards, Qt::CaseSensitive), -1);
}

void TestLogger::findAtTheVeryBeginning()
{
    QFile file(m_dir->path() + "/" + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Logged lines start with their time, so a keyword at index 0 needs a file written by hand and
    // read back.
    file.write("ONLY here\nnext line\n");
    file.close();
    Logger log;
    QVERIFY(log.setup(m_dir->path()));
    QCOMPARE(log.buffer(), QString("ONLY here\nnext line\n"));
    QCOMPARE(log.find("ONLY", Logger::Direction::Upwards, Qt::CaseSensitive), 0);
    // A match at index 0 is returned again when the search is repeated, unlike the match at 27 in
    // findUpwardsWalk, which is followed by -1.
    QCOMPARE(log.find("ONLY", Logger::Direction::Upwards, Qt::CaseSensitive), 0);
    QCOMPARE(log.find("only", Logger::Direction::Downwards, Qt::CaseInsensitive), 0);
}

void TestLogger::findIsLiteral_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::newRow("regex characters") << "a.*b(c)[d]+?";
    QTest::newRow("quotes") << "Entry:'Reviews' \"x\"";
    QTest::newRow("blanks") << "two  blanks";
    QTest::newRow("backslash and caret") << "C:\\logs ^$|";
    QTest::newRow("percent placeholders") << "%1%2";
}

void TestLogger::findIsLiteral()
{
    QFETCH(QString, keyword);
    Logger log;
    // The first line holds near misses, such as "two blanks" with a single blank. A search that
    // folded blanks would stop there instead of at the expected place.
    fillBuffer(log, {"aXXb(c)dd two blanks C:logs", "before " + keyword + " after"});
    const int expected = log.buffer().indexOf(keyword);
    QVERIFY(expected > 0);
    QCOMPARE(log.find(keyword, Logger::Direction::Upwards, Qt::CaseInsensitive), expected);
    // Both directions share the keyword's position: going down from its only occurrence finds
    // nothing, and the next call starts over and finds it.
    QCOMPARE(log.find(keyword, Logger::Direction::Downwards, Qt::CaseSensitive), -1);
    QCOMPARE(log.find(keyword, Logger::Direction::Downwards, Qt::CaseSensitive), expected);
}

void TestLogger::findCaseSensitivity()
{
    Logger log;
    fillBuffer(log, {"Parse FAILED", "parse failed"});
    const int upper = log.buffer().indexOf("FAILED");
    const int lower = log.buffer().indexOf("failed");
    QCOMPARE(log.find("failed", Logger::Direction::Downwards, Qt::CaseSensitive), lower);
    // "FAILED" is at 33 and "failed" at 73. Getting 33 after 73 shows that a differently spelled
    // keyword doesn't continue from the other one's position.
    QCOMPARE(log.find("Failed", Logger::Direction::Downwards, Qt::CaseInsensitive), upper);
}

void TestLogger::findInEmptyLog()
{
    Logger log;
    QVERIFY(log.setup(m_dir->path()));
    // Repeated in both directions, so a failed search is also followed by another on the empty
    // buffer.
    QCOMPARE(log.find("x", Logger::Direction::Upwards, Qt::CaseSensitive), -1);
    QCOMPARE(log.find("x", Logger::Direction::Downwards, Qt::CaseSensitive), -1);
    QCOMPARE(log.find("x", Logger::Direction::Upwards, Qt::CaseSensitive), -1);
}

void TestLogger::linesTakeTheirTimeFromTheClockGiven()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Logger log;
    // The fixed clock supplies the time in the line; the day given to setup matches its date.
    log.setClock([] { return QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)); });
    QVERIFY(log.setup(dir.filePath("logs"), QDate(2030, 1, 2)));
    log.write(QtInfoMsg, QStringLiteral("moved"));
    QVERIFY2(log.buffer().endsWith(QStringLiteral("2030-01-02 03:04:05 [INFO] moved\n")), qPrintable(log.buffer()));
}

QTEST_GUILESS_MAIN(TestLogger)
#include "TestLogger.moc"

#include "tests/support/ChildSandbox.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSharedMemory>
#include <QtTest>

#include <cstring>

#include <csignal>

// Starts the real program as separate processes, each with a private HOME, XDG tree and
// temporary folder (which also keys the shared memory), so the user's running copy is never seen.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void secondCopyExitsWithOne();
    void staleSegmentDoesNotBlock();
    void deadOwnersSegmentStillAttachedDoesNotBlock();
    void terminationSignalEndsCleanly_data();
    void terminationSignalEndsCleanly();
    void secondCopyRaisesTheFirst();
    void raiseIsAnsweredOnTheSocket();
    void refusalSpeaksTheStoredLanguage();
    void buildTreeCopyStaysOutOfTheLogOn();

private:
    QProcess* start();

    QScopedPointer<ChildSandbox> m_sandbox;
    QProcessEnvironment m_env;
};

void TestSingleInstance::init()
{
    // This process looks at the same segment through the sandbox's temporary folder.
    m_sandbox.reset(new ChildSandbox);
    QVERIFY(m_sandbox->isValid());
    m_env = m_sandbox->environment();
    m_env.insert("QT_QPA_PLATFORM", "offscreen");
}

void TestSingleInstance::cleanup()
{
    m_sandbox.reset();
}

QProcess* TestSingleInstance::start()
{
    return m_sandbox->start(QStringLiteral(VORLENT_PROGRAM), QStringList(), m_env, m_sandbox->path());
}

void TestSingleInstance::secondCopyExitsWithOne()
{
    QProcess* first = start();
    QTRY_VERIFY_WITH_TIMEOUT(m_sandbox->guardHeld(), 30000);

    QProcess* second = start();
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 1);
    QVERIFY(second->readAllStandardError().contains("vorlent is running already!"));
    QCOMPARE(first->state(), QProcess::Running);
}

void TestSingleInstance::staleSegmentDoesNotBlock()
{
    QProcess* killed = start();
    QTRY_VERIFY_WITH_TIMEOUT(m_sandbox->guardHeld(), 30000);
    killed->kill(); // SIGKILL: the segment stays behind, its owner dead
    QVERIFY(killed->waitForFinished(10000));

    QProcess* next = start();
    QTRY_VERIFY_WITH_TIMEOUT(m_sandbox->windowShown() || next->state() == QProcess::NotRunning, 30000);
    QCOMPARE(next->state(), QProcess::Running);

    // The copy that found the stale segment is the running one now: a further copy is refused
    // while it keeps running.
    QProcess* refused = start();
    QVERIFY(refused->waitForFinished(30000));
    QCOMPARE(refused->exitCode(), 1);
    QCOMPARE(next->state(), QProcess::Running);
    QVERIFY(!next->readAllStandardError().contains("vorlent is running already!"));
}

// The kernel lets go of a killed copy's attachment a moment after the copy is reaped; a start in
// that moment found the segment attached and took the dead copy for a running one. Here the test
// itself stays attached to a segment whose recorded owner has ended.
void TestSingleInstance::deadOwnersSegmentStillAttachedDoesNotBlock()
{
    // The id of a process that has ended and been reaped.
    QProcess ended;
    ended.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(ended.waitForStarted(10000));
    struct
    {
        quint32 magic;
        qint64 pid;
    } record{0x564f524cu, qint64(ended.processId())};
    ended.kill();
    QVERIFY(ended.waitForFinished(10000));

    QSharedMemory left(QStringLiteral("VorlentMemory"));
    QVERIFY2(left.create(int(sizeof record)), qPrintable(left.errorString()));
    std::memcpy(left.data(), &record, sizeof record);
    QVERIFY(!m_sandbox->guardHeld());

    QProcess* next = start();
    QTRY_VERIFY_WITH_TIMEOUT(m_sandbox->windowShown() || next->state() == QProcess::NotRunning, 30000);
    QCOMPARE(next->state(), QProcess::Running);
    QCOMPARE(m_sandbox->guardHeld(), true);
    QProcess* refused = start();
    QVERIFY(refused->waitForFinished(30000));
    QCOMPARE(refused->exitCode(), 1);
    left.detach();
}

void TestSingleInstance::terminationSignalEndsCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// A copy told to end by a signal leaves as the quit action does: exit code 0, and no segment left
// behind (a killed copy leaves one, see staleSegmentDoesNotBlock).
void TestSingleInstance::terminationSignalEndsCleanly()
{
    QFETCH(int, signal);
    QProcess* running = start();
    QTRY_VERIFY_WITH_TIMEOUT(m_sandbox->windowShown() || running->state() == QProcess::NotRunning, 30000);
    QCOMPARE(running->state(), QProcess::Running);
    QVERIFY(::kill(pid_t(running->processId()), signal) == 0);
    QVERIFY(running->waitForFinished(30000));
    QCOMPARE(running->exitStatus(), QProcess::NormalExit);
    QCOMPARE(running->exitCode(), 0);
    QVERIFY(!m_sandbox->guardHeld());
}

// The second copy asks the first one, through the local socket, to bring its window forward,
// and still ends with its message.
void TestSingleInstance::secondCopyRaisesTheFirst()
{
    QProcess* first = start();
    QTRY_VERIFY_WITH_TIMEOUT(m_sandbox->windowShown(), 30000);

    QProcess* second = start();
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitCode(), 1);
    const QByteArray err = second->readAllStandardError();
    QVERIFY(err.contains("vorlent is running already!"));
    QVERIFY2(err.contains("the running copy raised its window"), err.constData());
    QCOMPARE(first->state(), QProcess::Running);
}

// What the first copy answers: "raised" once its window is shown; any other word is ignored.
void TestSingleInstance::raiseIsAnsweredOnTheSocket()
{
    QProcess* first = start();
    // The socket answers "hidden" until the window is shown.
    QTRY_VERIFY_WITH_TIMEOUT(m_sandbox->windowShown(), 30000);

    // The socket sits in the copy's temporary folder under the user's name.
    const QString name = QStringLiteral("VorlentRaise-%1").arg(m_env.value(QStringLiteral("USER")));
    QVERIFY(QFile::exists(m_sandbox->filePath("tmp/" + name)));
    QLocalSocket socket;
    socket.connectToServer(m_sandbox->filePath("tmp/" + name));
    QVERIFY(socket.waitForConnected(10000));
    socket.write("hello\nraise\n");
    QVERIFY(socket.waitForBytesWritten(10000));
    while (!socket.canReadLine() && socket.waitForReadyRead(10000)) {
    }
    QCOMPARE(socket.readLine().trimmed(), QByteArray("raised"));
    QVERIFY(!socket.canReadLine()); // nothing answered the unknown word
    QCOMPARE(first->state(), QProcess::Running);
}

// The language stored by the settings page is loaded before the check, so the refusal is in it.
void TestSingleInstance::refusalSpeaksTheStoredLanguage()
{
    // The first start writes the defaults (English); the language is changed in the store after.
    QProcess* first = start();
    QTRY_VERIFY_WITH_TIMEOUT(m_sandbox->windowShown(), 30000);
    QFile store(m_sandbox->filePath("config/Korvane/VORLENT.conf"));
    QVERIFY(store.open(QIODevice::ReadOnly));
    QByteArray text = store.readAll();
    store.close();
    QVERIFY(text.contains("Language=English"));
    text.replace("Language=English", "Language=Chinese Simplified");
    QVERIFY(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    store.write(text);
    store.close();

    QProcess* second = start();
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitCode(), 1);
    const QString err = QString::fromUtf8(second->readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("警告 - VORLENT: vorlent 已经在运行!")), qPrintable(err));
    QCOMPARE(first->state(), QProcess::Running);
}

// Run from the build folder, a first start writes no log-on entry and stores the setting off; the
// installed copy's start writes one (see TestInstall).
void TestSingleInstance::buildTreeCopyStaysOutOfTheLogOn()
{
    QProcess* first = start();
    QTRY_VERIFY_WITH_TIMEOUT(m_sandbox->windowShown(), 30000);
    QVERIFY(!QFile::exists(m_sandbox->filePath("config/autostart/vorlent.desktop")));
    QFile store(m_sandbox->filePath("config/Korvane/VORLENT.conf"));
    QVERIFY(store.open(QIODevice::ReadOnly));
    QVERIFY(store.readAll().contains("StartupAutorun=false"));
    QCOMPARE(first->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QtTest>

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
    void terminationSignalEndsCleanly_data();
    void terminationSignalEndsCleanly();
    void secondCopyRaisesTheFirst();
    void raiseIsAnsweredOnTheSocket();
    void refusalSpeaksTheStoredLanguage();

private:
    QProcess* start();
    bool segmentPresent();

    QScopedPointer<QTemporaryDir> m_root;
    QProcessEnvironment m_env;
    QByteArray m_savedTmp;
    QList<QProcess*> m_started;
};

void TestSingleInstance::init()
{
    m_root.reset(new QTemporaryDir);
    QVERIFY(m_root->isValid());
    const QDir root(m_root->path());
    m_env = QProcessEnvironment::systemEnvironment();
    const QStringList folders = {"home", "config", "data", "cache", "runtime", "tmp"};
    for (const QString& folder : folders)
        QVERIFY(root.mkpath(folder));
    QFile::setPermissions(root.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_env.insert("HOME", root.filePath("home"));
    m_env.insert("XDG_CONFIG_HOME", root.filePath("config"));
    m_env.insert("XDG_DATA_HOME", root.filePath("data"));
    m_env.insert("XDG_CACHE_HOME", root.filePath("cache"));
    m_env.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
    m_env.insert("TMPDIR", root.filePath("tmp"));
    m_env.insert("QT_QPA_PLATFORM", "offscreen");
    // This process looks at the same segment through the same temporary folder.
    m_savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", root.filePath("tmp").toLocal8Bit());
}

void TestSingleInstance::cleanup()
{
    for (QProcess* process : m_started) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
        delete process;
    }
    m_started.clear();
    // A killed copy leaves its segment; attaching and detaching the last time removes it.
    QSharedMemory memory(QStringLiteral("VorlentMemory"));
    if (memory.attach())
        memory.detach();
    if (m_savedTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_savedTmp);
}

QProcess* TestSingleInstance::start()
{
    auto* process = new QProcess(this);
    process->setProcessEnvironment(m_env);
    process->setWorkingDirectory(m_root->path());
    process->start(QStringLiteral(VORLENT_PROGRAM), QStringList());
    m_started << process;
    if (!process->waitForStarted(10000))
        qWarning("the program did not start: %s", qPrintable(process->errorString()));
    return process;
}

bool TestSingleInstance::segmentPresent()
{
    // Attaching next to a live owner and detaching again leaves the owner's segment in place.
    QSharedMemory memory(QStringLiteral("VorlentMemory"));
    if (!memory.attach(QSharedMemory::ReadOnly))
        return false;
    memory.detach();
    return true;
}

void TestSingleInstance::secondCopyExitsWithOne()
{
    QProcess* first = start();
    QTRY_VERIFY_WITH_TIMEOUT(segmentPresent(), 30000);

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
    QTRY_VERIFY_WITH_TIMEOUT(segmentPresent(), 30000);
    killed->kill(); // SIGKILL: the segment stays behind with nobody attached
    QVERIFY(killed->waitForFinished(10000));

    // Looking at the segment now would remove the stale one; wait instead for the end of the
    // window's construction, which writes the log-on entry.
    const QString autostart = QDir(m_root->path()).filePath("config/autostart/vorlent.desktop");
    QProcess* next = start();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(autostart) || next->state() == QProcess::NotRunning, 30000);
    QCOMPARE(next->state(), QProcess::Running);

    // The copy that found the stale segment is the running one now: a further copy is refused
    // while it keeps running.
    QProcess* refused = start();
    QVERIFY(refused->waitForFinished(30000));
    QCOMPARE(refused->exitCode(), 1);
    QCOMPARE(next->state(), QProcess::Running);
    QVERIFY(!next->readAllStandardError().contains("vorlent is running already!"));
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
    const QString autostart = QDir(m_root->path()).filePath("config/autostart/vorlent.desktop");
    QProcess* running = start();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(autostart) || running->state() == QProcess::NotRunning, 30000);
    QCOMPARE(running->state(), QProcess::Running);
    QVERIFY(::kill(pid_t(running->processId()), signal) == 0);
    QVERIFY(running->waitForFinished(30000));
    QCOMPARE(running->exitStatus(), QProcess::NormalExit);
    QCOMPARE(running->exitCode(), 0);
    QVERIFY(!segmentPresent());
}

// The second copy asks the first one, through the local socket, to bring its window forward,
// and still ends with its message.
void TestSingleInstance::secondCopyRaisesTheFirst()
{
    QProcess* first = start();
    QTRY_VERIFY_WITH_TIMEOUT(segmentPresent(), 30000);
    // The socket is there once the window is built; the log-on entry is written at its end.
    const QString autostart = QDir(m_root->path()).filePath("config/autostart/vorlent.desktop");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(autostart), 30000);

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
    const QString autostart = QDir(m_root->path()).filePath("config/autostart/vorlent.desktop");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(autostart), 30000);

    // The socket sits in the copy's temporary folder under the user's name.
    const QString name = QStringLiteral("VorlentRaise-%1").arg(m_env.value(QStringLiteral("USER")));
    QVERIFY(QFile::exists(QDir(m_root->path()).filePath("tmp/" + name)));
    QLocalSocket socket;
    socket.connectToServer(QDir(m_root->path()).filePath("tmp/" + name));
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
    const QString autostart = QDir(m_root->path()).filePath("config/autostart/vorlent.desktop");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(autostart), 30000);
    QFile store(QDir(m_root->path()).filePath("config/Korvane/VORLENT.conf"));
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

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"

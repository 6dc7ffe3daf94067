#include "tests/support/ChildSandbox.h"

#include "base/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSharedMemory>
#include <QSystemSemaphore>
#include <QThread>

ChildSandbox::ChildSandbox(const QStringList& moreFolders)
{
    m_savedTmp = qgetenv("TMPDIR");
    if (!m_dir.isValid())
        return;
    const QDir root(m_dir.path());
    m_valid = true;
    for (const QString& folder : QStringList{"home", "config", "data", "cache", "runtime", "tmp"} + moreFolders)
        m_valid = root.mkpath(folder) && m_valid;
    // The runtime folder is the owner's alone, as the desktop makes it; Qt warns about any other.
    QFile::setPermissions(root.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("HOME", root.filePath("home"));
    m_env.insert("XDG_CONFIG_HOME", root.filePath("config"));
    m_env.insert("XDG_DATA_HOME", root.filePath("data"));
    m_env.insert("XDG_CACHE_HOME", root.filePath("cache"));
    m_env.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
    m_env.insert("TMPDIR", root.filePath("tmp"));
    qputenv("TMPDIR", root.filePath("tmp").toLocal8Bit());
}

ChildSandbox::~ChildSandbox()
{
    for (QProcess* process : m_started) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
        delete process;
    }
    // A killed copy leaves its segment; attaching and detaching the last time removes it. The
    // kernel drops a killed process's attachment a little after the process is reaped, so this
    // looks again until nobody is attached. The segment's key depends on TMPDIR, so this comes
    // before it is given back.
    QDeadlineTimer deadline(10000);
    while (SingleInstance::liveOwner() == 0) {
        QSystemSemaphore semaphore(QStringLiteral("VorlentSemaphore"), 1, QSystemSemaphore::Open);
        semaphore.acquire();
        QSharedMemory memory(QStringLiteral("VorlentMemory"));
        const bool there = memory.attach();
        if (there)
            memory.detach();
        semaphore.release();
        if (!there || deadline.hasExpired())
            break;
        QThread::msleep(20);
    }
    if (m_savedTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_savedTmp);
}

bool ChildSandbox::guardHeld() const
{
    return SingleInstance::liveOwner() != 0;
}

bool ChildSandbox::windowShown() const
{
    // The running copy answers "raised" on its socket once its window is built and shown and its
    // event loop runs; before that it answers "hidden" or does not listen yet.
    const QString name = QStringLiteral("tmp/VorlentRaise-%1").arg(m_env.value(QStringLiteral("USER")));
    QLocalSocket socket;
    socket.connectToServer(filePath(name));
    if (!socket.waitForConnected(2000))
        return false;
    socket.write("raise\n");
    if (!socket.waitForBytesWritten(2000))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(5000))
            return false;
    }
    return socket.readLine().trimmed() == "raised";
}

QString ChildSandbox::filePath(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

QProcess* ChildSandbox::start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                              const QString& workingDirectory, const QString& standardErrorFile)
{
    auto* process = new QProcess;
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(workingDirectory);
    if (!standardErrorFile.isEmpty())
        process->setStandardErrorFile(standardErrorFile, QIODevice::Append);
    process->start(program, arguments);
    m_started << process;
    if (!process->waitForStarted(10000))
        qWarning("%s did not start: %s", qPrintable(program), qPrintable(process->errorString()));
    return process;
}

#include "base/SingleInstance.h"

#include "base/Identity.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSystemSemaphore>

#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace {
// What the running copy writes into its segment: who owns it. A segment of an older copy holds a
// single byte and no owner.
struct GuardRecord
{
    quint32 magic;
    qint64 pid;
};
constexpr quint32 kGuardMagic = 0x564f524cu; // "VORL"

// Whether the copy that wrote the record still runs. On Linux the kernel lets go of a killed
// process's attachment some time after its parent has reaped it, so a count of attachments alone
// can take a dead copy for a live one; the owner's process id cannot.
bool ownerAlive(qint64 pid)
{
#ifdef Q_OS_UNIX
    if (pid <= 0 || pid == qint64(QCoreApplication::applicationPid()))
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // A killed copy its parent has not reaped yet is gone too.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const int close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size() && line.at(close + 2) == 'Z')
            return false;
    }
    return true;
#else
    Q_UNUSED(pid)
    return true; // the segment ends with its last process there
#endif
}

// The socket lives in the temporary folder (as the segment's key file does), under a per-user name.
QString defaultServerName()
{
    return QStringLiteral("VorlentRaise-%1").arg(QString::fromLocal8Bit(qgetenv("USER")));
}
} // namespace

SingleInstance::SingleInstance(const QString& memoryKey, const QString& serverName, QObject* parent)
    : QObject(parent), m_memory(memoryKey.isEmpty() ? QString::fromLatin1(identity::kMemoryKey) : memoryKey),
      m_serverName(serverName.isEmpty() ? defaultServerName() : serverName)
{
}

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::claim()
{
    // A segment left behind by a copy that crashed or was killed (System V memory outlives its
    // owner on Linux) has nobody attached: attaching and detaching again removes it, so only a
    // segment with a live owner can be attached twice.
    QSystemSemaphore semaphore(QString::fromLatin1(identity::kSemaphoreKey), 1, QSystemSemaphore::Open);
    semaphore.acquire();
    bool running = false;
    if (m_memory.attach(QSharedMemory::ReadWrite)) {
        const qint64 owner = ownerOfSegment();
        if (owner > 0) {
            running = ownerAlive(owner);
            if (running)
                m_memory.detach(); // the second copy holds nothing of the first's
            else
                writeOwner(); // a dead copy's segment: this copy takes it over as it is
        } else {
            // No owner written (an older copy's segment): only a live owner keeps it attached.
            m_memory.detach();
            running = m_memory.attach(QSharedMemory::ReadWrite);
            if (running)
                m_memory.detach();
        }
    }
    // A failed creation only loses the guard.
    if (!running && !m_memory.isAttached() && m_memory.create(int(sizeof(GuardRecord)), QSharedMemory::ReadWrite))
        writeOwner();
    semaphore.release();
    if (running)
        return false;

    // The first copy owns the name: a socket file left by a killed copy is removed first.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(m_serverName))
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    return true;
}

namespace {
qint64 recordedOwner(const QSharedMemory& memory)
{
    if (!memory.isAttached() || memory.size() < int(sizeof(GuardRecord)))
        return 0;
    GuardRecord record{};
    std::memcpy(&record, memory.constData(), sizeof record);
    return record.magic == kGuardMagic ? record.pid : 0;
}
} // namespace

qint64 SingleInstance::ownerOfSegment() const
{
    return recordedOwner(m_memory);
}

qint64 SingleInstance::liveOwner(const QString& memoryKey)
{
    QSharedMemory memory(memoryKey.isEmpty() ? QString::fromLatin1(identity::kMemoryKey) : memoryKey);
    qint64 owner = 0;
#ifdef Q_OS_UNIX
    // Read straight from the segment: detaching through QSharedMemory removes a segment nobody
    // else is attached to, which a look in the moment between a starting copy's creation of its
    // segment and its attaching would do to the new segment. The segment is keyed, as Qt keys it,
    // by the key file and the project id 'Q'.
    const QString keyFile = memory.nativeKey();
    if (!QFile::exists(keyFile))
        return 0;
    const key_t key = ::ftok(QFile::encodeName(keyFile).constData(), 'Q');
    const int id = key == key_t(-1) ? -1 : ::shmget(key, 0, 0400);
    if (id < 0)
        return 0;
    struct shmid_ds state = {};
    void* address =
        ::shmctl(id, IPC_STAT, &state) == 0 ? ::shmat(id, nullptr, SHM_RDONLY) : reinterpret_cast<void*>(-1);
    if (address == reinterpret_cast<void*>(-1))
        return 0;
    if (state.shm_segsz >= sizeof(GuardRecord)) {
        GuardRecord record{};
        std::memcpy(&record, address, sizeof record);
        owner = record.magic == kGuardMagic ? record.pid : 0;
    }
    ::shmdt(address);
#else
    if (memory.attach(QSharedMemory::ReadOnly)) {
        owner = recordedOwner(memory);
        memory.detach();
    }
#endif
    return owner > 0 && ownerAlive(owner) ? owner : 0;
}

void SingleInstance::writeOwner()
{
    if (!m_memory.isAttached() || m_memory.size() < int(sizeof(GuardRecord)))
        return;
    const GuardRecord record{kGuardMagic, qint64(QCoreApplication::applicationPid())};
    std::memcpy(m_memory.data(), &record, sizeof record);
}

bool SingleInstance::askRunningCopyToRaise(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaise);
    socket.write("\n");
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine().trimmed() == kRaised;
}

void SingleInstance::answer()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine().trimmed() != kRaise)
                    continue;
                const bool shown = m_raise && m_raise();
                socket->write(shown ? kRaised : "hidden");
                socket->write("\n");
                socket->flush();
            }
        });
    }
}

void SingleInstance::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_memory.isAttached())
        m_memory.detach();
}

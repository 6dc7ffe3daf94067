#include "base/SingleInstance.h"

#include "base/Identity.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSystemSemaphore>

namespace {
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
        m_memory.detach();
        running = m_memory.attach(QSharedMemory::ReadWrite);
        if (running)
            m_memory.detach(); // the second copy holds nothing of the first's
    }
    if (!running)
        m_memory.create(1, QSharedMemory::ReadWrite); // a failed creation only loses the guard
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

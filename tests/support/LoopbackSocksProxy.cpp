/*
 * Plays the server side of SOCKS5 for each accepted socket as a small state machine. Incoming
 * bytes collect in the client's buffer, and serve() hands them to the step the client has reached:
 * greeting, login, connect, then relay. The connect step opens a second socket to the target, and
 * from then on bytes are copied both ways. Everything runs on socket signals, so the thread's
 * event loop must be turning.
 */
#include "tests/support/LoopbackSocksProxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <initializer_list>

namespace {
constexpr char kUserPassword = 2;

// Taking quint8 lets a reply hold 0xFF, which would not fit a list of signed char.
QByteArray bytes(std::initializer_list<quint8> values)
{
    QByteArray out;
    for (quint8 v : values)
        out.append(char(v));
    return out;
}
} // namespace

LoopbackSocksProxy::LoopbackSocksProxy(const QByteArray& user, const QByteArray& password, QObject* parent)
    : QObject(parent), m_user(user), m_password(password)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            m_clients.insert(socket, Client());
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The entry goes first, so a later serve() for this socket finds nothing and
                // returns. The upstream socket is a child of this one and is deleted with it.
                const Client client = m_clients.take(socket);
                if (client.upstream)
                    client.upstream->disconnectFromHost();
                socket->deleteLater();
            });
        }
    });
}

bool LoopbackSocksProxy::start()
{
    // Port 0 lets the system pick a free port; port() tells which one after this has returned
    // true.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void LoopbackSocksProxy::serve(QTcpSocket* socket)
{
    auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    Client& client = *it;
    // TCP keeps no message borders: a message may come in pieces, or several in one read, so the
    // bytes are added to what is left over.
    client.pending += socket->readAll();
    // Each step consumes what it understood and returns false while its message is incomplete.
    while (!client.pending.isEmpty()) {
        bool done = false;
        switch (client.step) {
        case Step::Greeting:
            done = greet(socket, client);
            break;
        case Step::Login:
            done = login(socket, client);
            break;
        case Step::Connect:
            done = connectUpstream(socket, client);
            break;
        case Step::Relay:
            // Until the upstream is connected the bytes stay in `pending`; its connected handler
            // calls serve() again to send them.
            if (client.upstream && client.upstream->state() == QAbstractSocket::ConnectedState) {
                client.upstream->write(client.pending);
                client.pending.clear();
            }
            return;
        }
        if (!done)
            return;
    }
}

bool LoopbackSocksProxy::greet(QTcpSocket* socket, Client& client)
{
    const QByteArray& in = client.pending;
    // The second byte counts the methods that follow: 5, 2, 0, 2 offers methods 0 and 2 and is
    // complete at 2 + 2 = 4 bytes.
    if (in.size() < 2 || in.size() < 2 + quint8(in[1]))
        return false;
    const QByteArray methods = in.mid(2, quint8(in[1]));
    client.pending.remove(0, 2 + methods.size());
    if (!methods.contains(kUserPassword)) {
        ++m_refused;
        socket->write(bytes({5, 0xFF}));
        socket->disconnectFromHost();
        // False also after a refusal: disconnecting may already have removed the client's entry,
        // so serve() must not touch it again.
        return false;
    }
    socket->write(bytes({5, 2}));
    client.step = Step::Login;
    return true;
}

bool LoopbackSocksProxy::login(QTcpSocket* socket, Client& client)
{
    const QByteArray& in = client.pending;
    if (in.size() < 2)
        return false;
    const int userLength = quint8(in[1]);
    // The 3 covers the version and the two length bytes. For user "ab" and password "xyz" the
    // password length is at index 4, the password starts at 5, and the message is 3 + 2 + 3 = 8
    // bytes.
    if (in.size() < 3 + userLength)
        return false;
    const int passwordLength = quint8(in[2 + userLength]);
    if (in.size() < 3 + userLength + passwordLength)
        return false;
    // Both are copied out before the remove, because `in` refers to the buffer being cut.
    const QByteArray user = in.mid(2, userLength);
    const QByteArray password = in.mid(3 + userLength, passwordLength);
    client.pending.remove(0, 3 + userLength + passwordLength);
    if (user != m_user || password != m_password) {
        ++m_refused;
        socket->write(bytes({1, 1}));
        socket->disconnectFromHost();
        return false;
    }
    socket->write(bytes({1, 0}));
    client.step = Step::Connect;
    return true;
}

bool LoopbackSocksProxy::connectUpstream(QTcpSocket* socket, Client& client)
{
    const QByteArray& in = client.pending;
    if (in.size() < 5)
        return false;
    QString host;
    int addressEnd = 0;
    switch (in[3]) {
    case 1: // IPv4
        if (in.size() < 10)
            return false;
        host = QHostAddress(quint32(quint8(in[4])) << 24 | quint32(quint8(in[5])) << 16 | quint32(quint8(in[6])) << 8 |
                            quint32(quint8(in[7])))
                   .toString();
        addressEnd = 8;
        break;
    case 3: // a host name
        // For "localhost", 9 letters, this asks for 5 + 9 + 2 = 16 bytes; `addressEnd` becomes 14,
        // where the port's two bytes begin.
        if (in.size() < 5 + quint8(in[4]) + 2)
            return false;
        host = QString::fromLatin1(in.mid(5, quint8(in[4])));
        addressEnd = 5 + quint8(in[4]);
        break;
    default: // IPv6 or nonsense: the loopback storefront has neither
        socket->write(bytes({5, 8, 0, 1, 0, 0, 0, 0, 0, 0}));
        socket->disconnectFromHost();
        return false;
    }
    // The port comes high byte first: 0x1F, 0x90 gives 31 * 256 + 144 = 8080.
    const quint16 port = quint16(quint8(in[addressEnd]) << 8 | quint8(in[addressEnd + 1]));
    client.pending.remove(0, addressEnd + 2);
    // Noted before the connection is tried, so a target that cannot be reached is listed too.
    m_granted << QStringLiteral("%1:%2").arg(host).arg(port);

    auto* upstream = new QTcpSocket(socket);
    client.upstream = upstream;
    client.step = Step::Relay;
    // The upstream may still signal while the client socket is being destroyed; the guard is null
    // by then.
    QPointer<QTcpSocket> guard(socket);
    connect(upstream, &QTcpSocket::connected, this, [this, guard, upstream] {
        if (!guard)
            return;
        guard->write(bytes({5, 0, 0, 1, 127, 0, 0, 1, 0, 0}));
        serve(guard); // what the client sent early goes on now
    });
    connect(upstream, &QTcpSocket::readyRead, this, [guard, upstream] {
        if (guard)
            guard->write(upstream->readAll());
    });
    connect(upstream, &QTcpSocket::disconnected, this, [guard, upstream] {
        if (!guard)
            return;
        // Passes on what is still unread before closing; disconnectFromHost() sends written bytes
        // first, so the end of an answer is not lost.
        guard->write(upstream->readAll());
        guard->disconnectFromHost();
    });
    upstream->connectToHost(host, port);
    return true;
}

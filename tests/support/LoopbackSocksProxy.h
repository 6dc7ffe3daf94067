#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A SOCKS5 proxy on 127.0.0.1 that asks for a user and password (RFC 1929) and relays every
// CONNECT it grants. It keeps what it was asked: the targets ("host:port") of the granted
// connections and whether any client tried without the right credentials.
class LoopbackSocksProxy : public QObject
{
public:
    LoopbackSocksProxy(const QByteArray& user, const QByteArray& password, QObject* parent = nullptr);

    bool start();
    quint16 port() const { return m_server.serverPort(); }
    const QStringList& granted() const { return m_granted; }
    int refused() const { return m_refused; }

private:
    enum class Step
    {
        Greeting,
        Login,
        Connect,
        Relay
    };
    struct Client
    {
        Step step = Step::Greeting;
        QByteArray pending;
        QTcpSocket* upstream = nullptr;
    };

    void serve(QTcpSocket* socket);
    bool greet(QTcpSocket* socket, Client& client);
    bool login(QTcpSocket* socket, Client& client);
    bool connectUpstream(QTcpSocket* socket, Client& client);

    QTcpServer m_server;
    QByteArray m_user;
    QByteArray m_password;
    QHash<QTcpSocket*, Client> m_clients;
    QStringList m_granted;
    int m_refused = 0;
};

#include "tests/support/EngineFixture.h"
#include "tests/support/EngineRun.h"
#include "tests/support/LoopbackSocksProxy.h"

#include <QNetworkProxy>
#include <QPointer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// A forwarding HTTP proxy on 127.0.0.1 that asks for a user and password (Basic) and keeps every
// request it is sent: the request line, and whether it carried the right credentials.
class LoopbackProxy : public QObject
{
public:
    // A client that first asks without credentials and then repeats with them leaves two entries,
    // of which only the second is authorized.
    struct Seen
    {
        QByteArray requestLine;
        bool authorized = false;
    };

    // The expected header value is worked out once and compared as a whole: user "u" and password
    // "p" give "Basic dTpw".
    LoopbackProxy(const QByteArray& user, const QByteArray& password)
        : m_credentials("Basic " + (user + ':' + password).toBase64())
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting clients, so the loop takes them until none
            // is left.
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
                connect(client, &QTcpSocket::readyRead, this, [this, client] { serve(client); });
            }
        });
    }

    // Port 0 lets the system pick a free port, so port() has a usable value only after start() has
    // succeeded.
    bool start() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }
    const QList<Seen>& seen() const { return m_seen; }
    QStringList forwardedTargets() const
    {
        QStringList targets;
        for (const Seen& s : m_seen)
            if (s.authorized)
                targets << QUrl(QString::fromLatin1(s.requestLine.split(' ').value(1))).path();
        return targets;
    }

private:
    void serve(QTcpSocket* client)
    {
        if (client->property("forwarding").toBool())
            return;
        QByteArray request = client->property("request").toByteArray() + client->readAll();
        const int end = request.indexOf("\r\n\r\n");
        if (end < 0) {
            client->setProperty("request", request);
            return;
        }
        client->setProperty("forwarding", true);
        const QList<QByteArray> lines = request.left(end).split('\n');
        Seen seen;
        seen.requestLine = lines.value(0).trimmed();
        QByteArray headers;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.toLower().startsWith("proxy-authorization:")) {
                seen.authorized = line.mid(int(qstrlen("proxy-authorization:"))).trimmed() == m_credentials;
                continue; // the credentials are the proxy's, never the storefront's
            }
            if (line.toLower().startsWith("proxy-connection:"))
                continue;
            headers += line + "\r\n";
        }
        m_seen.append(seen);
        if (!seen.authorized) {
            client->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
                          "realm=\"loopback\"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        const QList<QByteArray> parts = seen.requestLine.split(' ');
        const QUrl target(QString::fromLatin1(parts.value(1)));
        QByteArray upstream = parts.value(0) + ' ' + target.path(QUrl::FullyEncoded).toLatin1();
        if (target.hasQuery())
            upstream += '?' + target.query(QUrl::FullyEncoded).toLatin1();
        upstream += " HTTP/1.1\r\n" + headers + "\r\n" + request.mid(end + 4);

        auto* server = new QTcpSocket(client);
        QPointer<QTcpSocket> guard(client);
        connect(server, &QTcpSocket::connected, server, [server, upstream] { server->write(upstream); });
        connect(server, &QTcpSocket::readyRead, client, [server, client] { client->write(server->readAll()); });
        connect(server, &QTcpSocket::disconnected, client, [server, guard] {
            if (!guard)
                return;
            guard->write(server->readAll());
            guard->disconnectFromHost();
        });
        // The proxy resolves the names itself, and every name is the loopback storefront here.
        server->connectToHost(QHostAddress::LocalHost, quint16(target.port(80)));
    }

    QTcpServer m_server;
    QByteArray m_credentials;
    QList<Seen> m_seen;
};

} // namespace

// Every request of the engine goes through the proxy it is given, the downloader's and the page
// loader's alike, with the proxy's user and password; the storefront never sees them.
class TestEngineProxy : public QObject
{
    Q_OBJECT

    struct Fixture : EngineFixture
    {
        // The proxied test must give the engine this same pair, or each of its requests ends in a
        // 407.
        LoopbackProxy proxy{"crawler", "pr0xy-Secret"};
    };
    std::unique_ptr<Fixture> f;

    Engine& engine() { return *f->engine; }

    // The storefront under a name only the proxy knows: the web engine never takes a loopback
    // address through a proxy, and a name that does not resolve proves nothing went past it.
    QString proxiedOrigin() const
    {
        return QStringLiteral("http://storefront.test:%1").arg(QUrl(f->store.httpOrigin()).port());
    }

    // A search page through the downloader and a bestseller list through the page loader, each
    // reaching the storefront once when `bestsellerLoads`.
    bool crawlSearchAndBestseller(const QString& origin, bool bestsellerLoads = true)
    {
        f->store.setRoute("/s", LoopbackStorefront::page("<html><body>results</body></html>"));
        f->store.setRoute("/gp/bestsellers/pc", LoopbackStorefront::page("<html><body>list</body></html>",
                                                                         LoopbackStorefront::Encoding::None));
        f->addTask(origin + "/s?k=lamp", Entry::Search, QStringLiteral("lamp"));
        f->addTask(origin + "/gp/bestsellers/pc", Entry::Bestseller, QString());
        return runEngineUntilIdle(engine(), 30000) && f->store.hitCount("/s") == 1 &&
               f->store.hitCount("/gp/bestsellers/pc") == (bestsellerLoads ? 1 : 0);
    }

    // Why each request that failed did, in the order they ended.
    QStringList reasons;

private slots:
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        f = std::make_unique<Fixture>();
        QVERIFY(f->prepare());
        QVERIFY(f->proxy.start());
        f->makeEngine();
        engine().setAllowedHosts({QStringLiteral("127.0.0.1"), QStringLiteral("storefront.test")});
        reasons.clear();
        connect(&engine(), &Engine::requestEnded, this, [this](quint64, quint64, int, const QString& reason) {
            if (!reason.isEmpty())
                reasons << reason;
        });
        engine().setIntervalUnitMs(1);
        engine().setSkipDelayMs(1);
        engine().setLoaderSteps(1);
        engine().setLoaderStepMs(5);
        engine().setNoDataTimeoutMs(5000);
    }

    void cleanup() { f.reset(); }

    void downloaderAndPageLoaderAskThroughTheProxy()
    {
        engine().setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), f->proxy.port(),
                                        QStringLiteral("crawler"), QStringLiteral("pr0xy-Secret")));
        QVERIFY(crawlSearchAndBestseller(proxiedOrigin()));
        // Both kinds of download reached the storefront, and only through the proxy.
        const QStringList forwarded = f->proxy.forwardedTargets();
        QVERIFY2(forwarded.contains("/s") && forwarded.contains("/gp/bestsellers/pc"), qPrintable(forwarded.join(' ')));
        QCOMPARE(forwarded.size(), f->store.hits().size());
        for (const LoopbackProxy::Seen& seen : f->proxy.seen())
            QVERIFY2(seen.requestLine.startsWith("GET " + proxiedOrigin().toLatin1() + '/'),
                     seen.requestLine.constData());
        for (const LoopbackStorefront::Hit& hit : f->store.hits())
            QVERIFY(!hit.headers.contains("proxy-authorization"));
        QVERIFY(!f->logger.buffer().contains(QStringLiteral("pr0xy-Secret")));
    }

    // Without a proxy the same requests go straight to the storefront.
    void noProxyGoesStraight()
    {
        // Sets a proxy and then takes it away, so the test covers the switch back and not only an
        // engine that had none.
        engine().setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), f->proxy.port()));
        engine().setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        f->store.setRoute("/s", LoopbackStorefront::page("<html><body>results</body></html>"));
        f->addTask(f->store.url("/s?k=lamp"), Entry::Search, QStringLiteral("lamp"));
        QVERIFY(runEngineUntilIdle(engine(), 20000));
        QCOMPARE(f->store.hitCount("/s"), 1);
        // Even a refused request would leave an entry, so an empty list means that the proxy was
        // not asked at all.
        QVERIFY(f->proxy.seen().isEmpty());
    }

    // A wrong proxy password fails the page loader's page with the reason.
    void wrongProxyPasswordFailsThePage()
    {
        engine().setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), f->proxy.port(),
                                        QStringLiteral("crawler"), QStringLiteral("wrong")));
        runEngineUntilIdle(engine(), 30000);
        f->addTask(proxiedOrigin() + "/gp/bestsellers/pc", Entry::Bestseller, QString());
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        QCOMPARE(f->store.hitCount("/gp/bestsellers/pc"), 0);
        QVERIFY(!f->proxy.seen().isEmpty());
        QVERIFY(f->proxy.forwardedTargets().isEmpty());
        QVERIFY2(reasons.contains(QStringLiteral("the proxy refused the user and password")),
                 qPrintable(reasons.join('|')));
    }

    // A SOCKS5 proxy with its user and password carries the downloader; the web engine speaks
    // SOCKS5 without a login only, so its page fails with the reason rather than go around it.
    void socksProxyCarriesEveryRequest()
    {
        LoopbackSocksProxy socks("crawler", "s0cks-Secret");
        QVERIFY(socks.start());
        engine().setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), socks.port(),
                                        QStringLiteral("crawler"), QStringLiteral("s0cks-Secret")));
        QVERIFY(crawlSearchAndBestseller(f->store.httpOrigin(), false));
        QCOMPARE(socks.refused(), 0);
        const QString storefront = QUrl(f->store.httpOrigin()).authority();
        QVERIFY2(socks.granted().size() >= 1, qPrintable(socks.granted().join(' ')));
        QCOMPARE(reasons,
                 QStringList{QStringLiteral("the web engine cannot send a user and password to a SOCKS5 proxy")});
        for (const QString& target : socks.granted())
            QCOMPARE(target, storefront);
        QVERIFY(f->proxy.seen().isEmpty());
        QVERIFY(!f->logger.buffer().contains(QStringLiteral("s0cks-Secret")));
    }
};

QTEST_MAIN(TestEngineProxy)
#include "TestEngineProxy.moc"

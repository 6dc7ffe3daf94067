#include "engine/Downloader.h"

#include <QNetworkRequest>
#include <QtTest>

// The request a download sends: the three headers the downloader always sends first (none without
// a value), the chosen user agent unless the user set one, every other header of the Headers
// setting, and never a header whose name or value could split the request.
class TestDownloaderRequest : public QObject
{
    Q_OBJECT

private slots:
    void headers_data()
    {
        QTest::addColumn<QVariantMap>("setting");
        QTest::addColumn<QStringList>("sent"); // "name: value", in the request's order
        QTest::newRow("the three and the agent")
            << QVariantMap{{"Accept", "a"}, {"Accept-Encoding", "gzip"}, {"Accept-Language", "de"}}
            << QStringList{"Accept: a", "Accept-Encoding: gzip", "Accept-Language: de", "User-Agent: UA"};
        QTest::newRow("a user cookie and more")
            << QVariantMap{{"Accept", "a"}, {"Cookie", "x=1; y=2"}, {"DNT", "1"}}
            << QStringList{"Accept: a", "User-Agent: UA", "Cookie: x=1; y=2", "DNT: 1"};
        QTest::newRow("the user's agent wins")
            << QVariantMap{{"User-Agent", "Mine/1.0"}} << QStringList{"User-Agent: Mine/1.0"};
        QTest::newRow("unsafe names and values are not sent") << QVariantMap{{"X-Ok", "fine"},
                                                                             {"X-Bad", "a\r\nInjected: 1"},
                                                                             {"X-Nul", QString("a") + QChar(0)},
                                                                             {"Bad Name:", "v"},
                                                                             {" ", "blank"},
                                                                             {"X\nY", "v"}}
                                                              << QStringList{"User-Agent: UA", "X-Ok: fine"};
    }

    void headers()
    {
        QFETCH(QVariantMap, setting);
        QFETCH(QStringList, sent);
        const QNetworkRequest request = Downloader::request(QUrl("http://127.0.0.1/s"), setting, QStringLiteral("UA"));
        QStringList found;
        for (const QByteArray& name : request.rawHeaderList())
            found << QString::fromUtf8(name + ": " + request.rawHeader(name));
        QCOMPARE(found.join("|"), sent.join("|"));
    }
};

QTEST_MAIN(TestDownloaderRequest)
#include "TestDownloaderRequest.moc"

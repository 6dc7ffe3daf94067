/*
 * Checks the loopback storefront with an ordinary Qt network client. Each test starts a storefront
 * of its own, gives it routes, fetches through get() and compares the reply with the hits the
 * storefront recorded. get() turns the asynchronous request into a blocking one with a time limit,
 * so the reply it returns may still be unfinished, and the caller has to release it.
 */
#include "tests/support/LoopbackStorefront.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>
#include <QtTest>

#include <zlib.h>

// The storefront that every end-to-end test relies on: plain and TLS ports, encodings, status
// sequences, redirects left to the client, hanging connections and the record of requests.
class TestLoopbackStorefront : public QObject
{
    Q_OBJECT

    QNetworkReply* get(const QString& url, int waitMs = 5000)
    {
        QNetworkRequest request{QUrl(url)};
        // Setting this header by hand turns off Qt's own decompression, so the tests see the body
        // exactly as it was sent.
        request.setRawHeader("Accept-Encoding", "gzip, deflate, br");
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // The storefront's certificates are added to the default ones, so a TLS request passes
        // normal verification with no error to ignore.
        tls.setCaCertificates(tls.caCertificates() + LoopbackStorefront::caCertificates());
        request.setSslConfiguration(tls);
        QNetworkReply* reply = m_manager.get(request);
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The timer is tied to the loop object: when the reply finishes first, the pending shot is
        // dropped together with the loop.
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        loop.exec();
        return reply;
    }

    QNetworkAccessManager m_manager;

private slots:
    // The last two rows use the TLS port, so one table covers both ports and the four encodings.
    void servesEncodedPages_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("secure");
        QTest::newRow("plain") << int(LoopbackStorefront::Encoding::None) << QByteArray() << false;
        QTest::newRow("gzip") << int(LoopbackStorefront::Encoding::Gzip) << QByteArray("gzip") << false;
        QTest::newRow("deflate") << int(LoopbackStorefront::Encoding::Deflate) << QByteArray("deflate") << true;
        QTest::newRow("br") << int(LoopbackStorefront::Encoding::Brotli) << QByteArray("br") << true;
    }

    void servesEncodedPages()
    {
        QFETCH(int, encoding);
        QFETCH(QByteArray, header);
        QFETCH(bool, secure);
        LoopbackStorefront store;
        QVERIFY(store.start());
        // The long run of one character makes the 5026-byte page differ clearly from its encoded
        // form.
        const QByteArray html = QByteArray("<html><body>") + QByteArray(5000, 'x') + "</body></html>";
        const auto enc = LoopbackStorefront::Encoding(encoding);
        store.setRoute("/s", LoopbackStorefront::page(html, enc));
        QNetworkReply* reply = get(store.url("/s?k=mouse", secure));
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->rawHeader("Content-Encoding"), header);
        const QByteArray body = reply->readAll();
        QCOMPARE(body, LoopbackStorefront::encode(html, enc));
        // The comparison above would also pass if encode() returned the page unchanged, so this
        // checks that it did not.
        if (enc != LoopbackStorefront::Encoding::None)
            QVERIFY(body != html);
        QCOMPARE(store.hits().size(), 1);
        QCOMPARE(store.hits()[0].target, QStringLiteral("/s?k=mouse"));
        QCOMPARE(store.hits()[0].headers.value("accept-encoding"), QByteArray("gzip, deflate, br"));
        QCOMPARE(store.hits()[0].secure, secure);
        reply->deleteLater();
    }

    void statusSequenceRepeatsLast()
    {
        LoopbackStorefront store;
        QVERIFY(store.start());
        // Two answers for three requests: the first gets 503, the second 200, and the third gets
        // the last answer again.
        store.setRoute("/p", {LoopbackStorefront::status(503), LoopbackStorefront::page("ok")});
        QList<int> codes;
        for (int i = 0; i < 3; ++i) {
            QNetworkReply* reply = get(store.url("/p"));
            codes << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            reply->deleteLater();
        }
        QCOMPARE(codes, (QList<int>{503, 200, 200}));
        QCOMPARE(store.hitCount("/p"), 3);
    }

    void unknownPathIs404AndRedirectIsSentAsIs()
    {
        LoopbackStorefront store;
        QVERIFY(store.start());
        store.setRoute("/old", LoopbackStorefront::redirect("/new"));
        QNetworkReply* missing = get(store.url("/nothing"));
        QCOMPARE(missing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
        QNetworkReply* moved = get(store.url("/old"));
        QCOMPARE(moved->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
        QCOMPARE(moved->rawHeader("Location"), QByteArray("/new"));
        // No hit on the target shows that the client stopped at the 302 instead of following it.
        QCOMPARE(store.hitCount("/new"), 0);
        missing->deleteLater();
        moved->deleteLater();
    }

    void hangNeverAnswers()
    {
        LoopbackStorefront store;
        QVERIFY(store.start());
        store.setRoute("/hang", LoopbackStorefront::hang());
        // The reply cannot finish, so the 200 ms timer is what ends the wait inside get().
        QNetworkReply* reply = get(store.url("/hang"), 200);
        QVERIFY(!reply->isFinished());
        QCOMPARE(store.hitCount("/hang"), 1);
        // The request is still open here, so it is ended before the reply is released.
        reply->abort();
        reply->deleteLater();
    }
};

QTEST_MAIN(TestLoopbackStorefront)
#include "TestLoopbackStorefront.moc"

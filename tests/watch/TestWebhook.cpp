/*
 * Drives Webhook and the webhook side of WatchMonitor against a loopback HTTPS receiver. One test
 * scripts the receiver's answers and checks the number of posts, what they carry, the result
 * signal and the log text; another checks which addresses are acceptable; the last stores a target
 * through one monitor, opens a second on the same database and sends an alert from there. Sending
 * is asynchronous, so route, CA certificates and target are set first, a spy is attached, and the
 * receiver and log are looked at only after the finished signal has come.
 */
#include "logging/Logger.h"
#include "sites/Sites.h"
#include "tests/support/LoopbackStorefront.h"
#include "tests/support/TempDatabase.h"
#include "watch/WatchMonitor.h"
#include "watch/Webhook.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

// The alerts' webhook: a loopback HTTPS receiver gets the JSON, signed with the secret; a failed
// send is tried once more and logged; the secret never reaches the log; only HTTPS is taken.
class TestWebhook : public QObject
{
    Q_OBJECT

    static constexpr const char* kSecret = "hook-secret-7f3a";

private slots:
    void sendsAndRetriesOnce_data()
    {
        QTest::addColumn<QList<int>>("answers"); // the receiver's statuses, in turn
        QTest::addColumn<int>("posts");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("received at once") << QList<int>{200} << 1 << true;
        QTest::newRow("fails once, then received") << QList<int>{500, 204} << 2 << true;
        // The 200 at the end must stay unused: a hook that tried a third time would deliver and
        // report 3 posts, so this row holds only if sending stops after two.
        QTest::newRow("fails twice: given up") << QList<int>{503, 500, 200} << 2 << false;
    }

    void sendsAndRetriesOnce()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, posts);
        QFETCH(bool, delivered);
        LoopbackStorefront receiver;
        QVERIFY(receiver.start());
        QList<LoopbackStorefront::Response> responses;
        for (int status : answers)
            responses << LoopbackStorefront::status(status, "{}");
        receiver.setRoute(QStringLiteral("/hook/token-in-path"), responses);
        Logger logger;
        Webhook hook(logger);
        // The receiver's certificate comes from the test's own CA, so the hook has to know that CA
        // before the first TLS handshake.
        hook.addCaCertificates(LoopbackStorefront::caCertificates());
        // Keeps the rows with a retry short; the wait below is only an upper limit.
        hook.setRetryDelayMs(10);
        QVERIFY(
            hook.setTarget(QUrl(receiver.url(QStringLiteral("/hook/token-in-path"), true)), QLatin1String(kSecret)));
        // Attached before send, so that the signal cannot slip by uncounted.
        QSignalSpy finished(&hook, &Webhook::finished);
        const QByteArray json = R"({"rule":"drop","asin":"B0WATCH001"})";
        hook.send(json);
        // Runs the event loop while waiting. A send that needs two posts still ends in one signal,
        // which carries the outcome and the number of posts made.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(finished.first().at(0).toBool(), delivered);
        QCOMPARE(finished.first().at(1).toInt(), posts);
        QCOMPARE(receiver.hitCount(QStringLiteral("/hook/token-in-path")), posts);
        // The retry is held to the same checks as the first post: same body, same headers, same
        // signature.
        for (const LoopbackStorefront::Hit& hit : receiver.hits()) {
            QVERIFY(hit.secure);
            QCOMPARE(hit.method, QByteArray("POST"));
            QCOMPARE(hit.body, json);
            QCOMPARE(hit.headers.value("content-type"), QByteArray("application/json"));
            // The expected value comes from Webhook's own function, so this proves that the header
            // belongs to exactly these bytes and this secret, not that the algorithm is a
            // particular one.
            QCOMPARE(hit.headers.value("x-vorlent-signature"), Webhook::signature(json, QLatin1String(kSecret)));
            QVERIFY(!hit.headers.values().join().contains(kSecret));
        }
        if (posts > 1)
            QVERIFY(logger.buffer().contains(QLatin1String("trying once more")));
        if (!delivered)
            QVERIFY(logger.buffer().contains(QLatin1String("not sent")));
        // The log names the receiver by its host: neither the secret nor the hook's path.
        QVERIFY(!logger.buffer().contains(QLatin1String(kSecret)));
        QVERIFY(!logger.buffer().contains(QLatin1String("token-in-path")));
    }

    void onlyHttps_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("taken");
        QTest::newRow("https") << "https://hooks.example.net/alert" << true;
        QTest::newRow("http") << "http://hooks.example.net/alert" << false;
        // The scheme is right but the host between the slashes is empty, so the scheme alone does
        // not decide.
        QTest::newRow("no host") << "https:///alert" << false;
        QTest::newRow("another scheme") << "ftp://hooks.example.net/alert" << false;
    }

    void onlyHttps()
    {
        QFETCH(QString, url);
        QFETCH(bool, taken);
        QCOMPARE(Webhook::acceptable(QUrl(url)), taken);
    }

    // An alert the monitor raises reaches the receiver as its JSON; the address and the secret
    // are kept in the database and come back at the next start.
    void alertReachesTheReceiver()
    {
        LoopbackStorefront receiver;
        QVERIFY(receiver.start());
        receiver.setRoute(QStringLiteral("/hook"), LoopbackStorefront::status(200, "{}"));
        TempDatabase db;
        QVERIFY(db.isValid());
        Logger logger;
        Sites sites;
        // No engine is passed: nothing is crawled here, only settings and sending are used.
        WatchMonitor monitor(db.database(), nullptr, logger, sites);
        QVERIFY(monitor.prepare());
        QVERIFY(!monitor.setWebhook(QStringLiteral("http://127.0.0.1/hook"), QLatin1String(kSecret)));
        QVERIFY(monitor.setWebhook(receiver.url(QStringLiteral("/hook"), true), QLatin1String(kSecret)));
        // Stands for the next start: it shares only the database with the first monitor, so its
        // address and secret must have come from there.
        WatchMonitor again(db.database(), nullptr, logger, sites);
        QVERIFY(again.prepare());
        QCOMPARE(again.webhookUrl(), receiver.url(QStringLiteral("/hook"), true));
        QVERIFY(again.webhook().hasSecret());
        // Given to the second monitor's hook, because that is the one that sends.
        again.webhook().addCaCertificates(LoopbackStorefront::caCertificates());

        WatchRow watch;
        watch.id = 7;
        watch.site = QStringLiteral("US");
        watch.subject = QStringLiteral("B0WATCH001");
        AlertRow alert;
        alert.id = 3;
        alert.rule = QStringLiteral("price_target");
        alert.asin = watch.subject;
        alert.oldValue = QStringLiteral("17.00");
        alert.newValue = QStringLiteral("14.00");
        QSignalSpy finished(&again.webhook(), &Webhook::finished);
        // The alert is built by hand and goes straight to the hook, so no price change has to be
        // staged.
        again.webhook().send(WatchMonitor::alertJson(alert, watch, again.alertText(alert, watch)));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QVERIFY(finished.first().at(0).toBool());
        QCOMPARE(receiver.hitCount(QStringLiteral("/hook")), 1);
        const QJsonObject json = QJsonDocument::fromJson(receiver.hits().first().body).object();
        QCOMPARE(json.value("rule").toString(), QStringLiteral("price_target"));
        QCOMPARE(json.value("asin").toString(), QStringLiteral("B0WATCH001"));
        QCOMPARE(json.value("old").toString(), QStringLiteral("17.00"));
        QCOMPARE(json.value("new").toString(), QStringLiteral("14.00"));
        // The id travels as a JSON string; toString() on a JSON number would give an empty text
        // and fail here.
        QCOMPARE(json.value("watch").toString(), QStringLiteral("7"));
        QVERIFY(json.value("text").toString().contains(QLatin1String("14.00")));
    }
};

QTEST_MAIN(TestWebhook)
#include "TestWebhook.moc"

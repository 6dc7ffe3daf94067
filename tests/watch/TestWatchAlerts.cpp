#include "tests/engine/TestParseDispatcherPages.h"
#include "tests/watch/WatchCrawl.h"

#include <QSignalSpy>
#include <QtTest>

// A product watch crawled over a scripted series of pages: every real change alerts once, a
// one-cent flap, a captcha and an error page never do, and a change that is back at the second
// read does not alert.
class TestWatchAlerts : public QObject
{
    Q_OBJECT

    std::unique_ptr<WatchCrawl> w;

    static constexpr const char* kAsin = "B0WATCH001";

    // One read of the series: a price ("17.00", or "17.00#1234" with its best sellers rank, or
    // "17.00!out", "17.00!few", "17.00!gone", "17.00!pre" with its availability), a "captcha" or an
    // "error" (a 503 error page).
    static LoopbackStorefront::Response read(const QString& step)
    {
        if (step == QLatin1String("captcha"))
            return LoopbackStorefront::page(WatchCrawl::file(QStringLiteral("e2e/captcha.html")));
        if (step == QLatin1String("error"))
            return LoopbackStorefront::status(503, WatchCrawl::file(QStringLiteral("parsers/error-robot-503.html")));
        static const QMap<QString, QByteArray> stock = {{"out", "Temporarily out of stock."},
                                                        {"few", "Only 3 left in stock - order soon."},
                                                        {"gone", "Currently unavailable."},
                                                        {"pre", "This item will be released on June 3."}};
        QByteArray page = WatchCrawl::file(QStringLiteral("watch/product-price.html"));
        page.replace("@STOCK@", stock.value(step.section(QLatin1Char('!'), 1), "In Stock"));
        page.replace("@PRICE@", step.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('!'), 0, 0).toLatin1());
        page.replace("@RANK@", step.contains(QLatin1Char('#')) ? step.section(QLatin1Char('#'), 1).toLatin1() : "900");
        return LoopbackStorefront::page(page);
    }

private slots:
    void init()
    {
        w = std::make_unique<WatchCrawl>();
        QVERIFY(w->start());
    }
    void cleanup() { w.reset(); }

    void scriptedSeries_data()
    {
        QTest::addColumn<WatchRow>("watch");
        QTest::addColumn<QString>("series");   // every page the storefront serves, in turn
        QTest::addColumn<QString>("expected"); // the alerts, "rule:old>new"
        WatchRow prices;
        prices.priceTarget = 15.0;
        prices.dropPercent = 10.0;
        QTest::newRow("drops, flaps, walls, a reversed change")
            << prices
            << "20.00 20.01 20.00 17.00 17.00 captcha 17.01 error 16.99 14.00 17.00 14.00 captcha 14.00 14.01 "
               "13.99 20.00 20.00 19.50 19.50 12.00 12.00"
            << "drop:20.00>17.00 price_target:17.00>14.00 drop:17.00>14.00 price_target:19.50>12.00 "
               "drop:19.50>12.00";
        QTest::newRow("only flaps") << prices << "20.00 19.99 20.00 20.01 20.00 19.99"
                                    << "";
        QTest::newRow("only walls") << prices << "20.00 captcha error captcha 20.00"
                                    << "";
        QTest::newRow("every drop reversed at its second read") << prices << "20.00 12.00 20.00 17.00 20.00 13.00 20.00"
                                                                << "";
        WatchRow lowest = prices;
        lowest.priceTarget = 0;
        lowest.dropFrom = WatchRow::Lowest30Days;
        QTest::newRow("drop from the lowest of 30 days")
            << lowest << "20.00 15.00 15.00 20.00 20.00 14.00 14.00 12.00 12.00"
            << "drop:20.00>15.00 drop:14.00>12.00";
        WatchRow rank;
        rank.rankBetter = 100;
        rank.rankWorse = 5000;
        QTest::newRow("best sellers rank better and worse")
            << rank << "20.00#900 20.00#80 20.00#80 20.00#70 20.00#6000 20.00#900 20.00#6000 20.00#6000"
            << "rank_better:900>80 rank_worse:70>6000";
        WatchRow stock;
        stock.backInStock = true;
        stock.outOfStock = true;
        // The price goes with the stock: the missing price of an unavailable page is no change.
        QTest::newRow("out of stock and back, a flap of availability, a wall between")
            << stock << "20.00 20.00!out 20.00 20.00!few 20.00!out captcha 20.00!gone 20.00!pre 20.00 20.00"
            << "out_of_stock:in stock>out of stock back_in_stock:out of stock>in stock";
    }

    void scriptedSeries()
    {
        QFETCH(WatchRow, watch);
        QFETCH(QString, series);
        QFETCH(QString, expected);
        const QStringList steps = series.split(QLatin1Char(' '));
        const QString path = QStringLiteral("/dp/%1").arg(QLatin1String(kAsin));
        int served = 0;
        w->store.setHandler(path, [&](const LoopbackStorefront::Hit&) {
            return served < steps.size() ? read(steps.at(served++)) : LoopbackStorefront::status(404);
        });
        watch.site = QStringLiteral("US");
        watch.subject = QLatin1String(kAsin);
        QString error;
        const quint64 id = w->monitor->addWatch(watch, &error);
        QVERIFY2(id != 0, qPrintable(error));
        const quint64 task = w->monitor->tables().watch(id)->taskId;
        QSignalSpy raised(w->monitor.get(), &WatchMonitor::alertRaised);

        for (int crawls = 0; served < steps.size() && crawls < steps.size(); ++crawls)
            QVERIFY(w->crawl(task));
        // Every page of the series was read once, and no more: the second reads are the ones the
        // series holds.
        QCOMPARE(served, steps.size());
        QCOMPARE(w->store.hitCount(path), steps.size());

        const QList<AlertRow> alerts = w->monitor->tables().alerts().value_or(QList<AlertRow>());
        QStringList got;
        for (const AlertRow& alert : alerts) {
            got << QStringLiteral("%1:%2>%3").arg(alert.rule, alert.oldValue, alert.newValue);
            QCOMPARE(alert.watchId, id);
            QVERIFY(alert.firstRead.isValid());
            QVERIFY(alert.secondRead >= alert.firstRead);
        }
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
        QCOMPARE(raised.count(), alerts.size());
    }

    // A product whose reviews are crawled: the first reviews crawl after the watch is where new
    // reviews are counted from; the next one alerts once for each new review of at most two stars.
    void newLowStarReviews()
    {
        const QString asin = QLatin1String(kAsin);
        WatchRow watch;
        watch.site = QStringLiteral("US");
        watch.subject = asin;
        watch.reviewStars = 2;
        QString error;
        QVERIFY2(w->monitor->addWatch(watch, &error) != 0, qPrintable(error));
        // Review n has n % 5 + 1 stars: 1..3 hold 2, 3 and 4 stars; 4..6 add 5, 1 and 2.
        w->store.setRoute(testpages::reviewsStartPath(asin),
                          LoopbackStorefront::page(testpages::reviewsPage(asin, 3, 1, true, true)));
        const quint64 task =
            w->engine->createTask(w->sites.codes().indexOf(QStringLiteral("US")), Entry::Reviews, asin);
        QVERIFY(task != 0);
        QVERIFY(runEngineUntilIdle(*w->engine, 30000));
        QVERIFY(w->monitor->tables().alerts()->isEmpty());
        w->store.setRoute(testpages::reviewsStartPath(asin),
                          LoopbackStorefront::page(testpages::reviewsPage(asin, 6, 1, true, true)));
        QVERIFY(w->crawl(task));
        QStringList got;
        for (const AlertRow& alert : w->monitor->tables().alerts().value_or(QList<AlertRow>()))
            got << alert.rule + QLatin1Char(' ') + alert.newValue;
        QCOMPARE(got.size(), 2);
        QVERIFY2(got.contains("new_review 2/5 stars: Review body 6"), qPrintable(got.join(", ")));
        QVERIFY2(got.contains("new_review 1/5 stars: Review body 5"), qPrintable(got.join(", ")));
    }

    // A second read the program ended during: at the next start the task's next read is a crawl
    // of its own again, and the change it waited for is still pending.
    void restartForgetsTheSecondReadOnly()
    {
        WatchRow watch;
        watch.site = QStringLiteral("US");
        watch.subject = QLatin1String(kAsin);
        watch.dropPercent = 10;
        QString error;
        const quint64 id = w->monitor->addWatch(watch, &error);
        QVERIFY2(id != 0, qPrintable(error));
        WatchRow stored = *w->monitor->tables().watch(id);
        stored.confirming = true;
        stored.state = QStringLiteral("{\"B0WATCH001|0\":{\"c\":20,\"p\":15}}");
        QVERIFY(w->monitor->tables().updateWatch(stored));
        WatchMonitor again(w->db.database(), nullptr, w->logger, w->sites);
        QVERIFY(again.prepare());
        const WatchRow after = *again.tables().watch(id);
        QVERIFY(!after.confirming);
        QCOMPARE(after.state, stored.state);
    }
};

QTEST_MAIN(TestWatchAlerts)
#include "TestWatchAlerts.moc"

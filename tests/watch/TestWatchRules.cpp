#include "watch/WatchRules.h"

#include <QtTest>

// The rules' pure parts: what a stored availability and a rank text say, and the two reads.
class TestWatchRules : public QObject
{
    Q_OBJECT

private slots:
    void stock_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("stock");
        QTest::newRow("in stock") << "in_stock" << 1;
        QTest::newRow("few left") << "few_left" << 1;
        QTest::newRow("out of stock") << "out_of_stock" << 0;
        QTest::newRow("unavailable") << "unavailable" << 0;
        QTest::newRow("pre-order decides nothing") << "pre_order" << -1;
        QTest::newRow("nothing read") << "" << -1;
    }
    void stock()
    {
        QFETCH(QString, state);
        QFETCH(int, stock);
        QCOMPARE(watchrules::stockOf(state), stock);
    }

    void sellersRank_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("rank");
        QTest::newRow("US") << "#1,234 in Kitchen & Dining (See Top 100)" << 1234u;
        QTest::newRow("DE") << "Nr. 12.345 in Küche, Haushalt & Wohnen" << 12345u;
        QTest::newRow("FR narrow space") << QStringLiteral("%1 en Cuisine").arg(QStringLiteral("3\u202f210")) << 3210u;
        QTest::newRow("first of two") << "#5 in Kettles #80 in Kitchen" << 5u;
        QTest::newRow("none") << "" << 0u;
    }
    void sellersRank()
    {
        QFETCH(QString, text);
        QFETCH(quint32, rank);
        QCOMPARE(watchrules::sellersRankOf(text), rank);
    }

    // The same page handled twice is one read, not two that agree; another request is the second.
    void oneRequestIsOneRead()
    {
        WatchRow watch;
        watch.dropPercent = 10;
        QJsonObject state;
        const QDateTime now = QDateTime::currentDateTime();
        const auto read = [&](double price, quint64 request) {
            return watchrules::evaluate(watch, state, {{"B0WATCH001", watchrules::Quantity::Price, price}}, request,
                                        now);
        };
        QVERIFY(!read(20.0, 1).needsSecondRead); // the first read is where changes count from
        QVERIFY(read(15.0, 2).needsSecondRead);
        const watchrules::Evaluation again = read(15.0, 2);
        QVERIFY(again.fired.isEmpty());
        QVERIFY(again.needsSecondRead);
        const watchrules::Evaluation second = read(15.0, 3);
        QCOMPARE(second.fired.size(), 1);
        QCOMPARE(second.fired.first().oldValue, 20.0);
        QCOMPARE(second.fired.first().newValue, 15.0);
        // Confirmed: the same price again is no change.
        QVERIFY(read(15.0, 4).fired.isEmpty());
        QVERIFY(!read(15.0, 5).needsSecondRead);
    }
};

QTEST_MAIN(TestWatchRules)
#include "TestWatchRules.moc"

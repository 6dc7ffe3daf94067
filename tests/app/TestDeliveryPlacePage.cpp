#include "TestCrawlHarness.h"

#include "app/NetworkSettingsPanel.h"
#include "records/Records.h"

#include "ui_Widget.h"

#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

// The settings page's delivery places through the real window: the places typed in its Network
// group are taken as the setting, a line it cannot use is refused with the places in force shown
// again, and the list of signed-in storefronts says which delivery place each one shows: the line
// of the last page read, or before any page the place chosen for it.
class TestDeliveryPlacePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestCrawlHarness::prepareProcess();
        QVERIFY(m_store.start());
        m_store.serveLocationPicker("tok-window", "tok-window", QStringLiteral("Cupertino 95014"),
                                    [](const QString& place) { return place; });
        m_store.setHandler(QStringLiteral("/s"), [](const LoopbackStorefront::Hit& hit) {
            const QString place = LoopbackStorefront::chosenPlace(hit);
            return LoopbackStorefront::page(LoopbackStorefront::searchPageWithPicker(
                "tok-window", place.isEmpty() ? QStringLiteral("Cupertino 95014") : place,
                QStringLiteral("B0WINDOW01")));
        });
    }

    void init() { QVERIFY(m_crawl.open(m_store)); }
    void cleanup() { m_crawl.close(); }

    void placesShowPerSignedInStorefront()
    {
        NetworkSettingsPanel* panel = m_crawl.window()->networkPanel();
        auto* field = panel->findChild<QTextEdit*>(QStringLiteral("txtDeliveryPlaces"));
        QVERIFY(field);
        QCOMPARE(field->toPlainText(), QString());
        QVERIFY(panel->deliveryInForceLines().isEmpty()); // no storefront has a session yet

        field->setPlainText(QStringLiteral("us: 10001"));
        m_crawl.ui()->btnSettingsApply->click();
        QCOMPARE(m_crawl.window()->session().settings().deliveryPlaces(), (QVariantMap{{"US", "10001"}}));
        QCOMPARE(field->toPlainText(), QString("US: 10001"));

        const quint64 task = m_crawl.submit(QStringLiteral("US"), Entry::Search, QStringLiteral("kettle"));
        QVERIFY(task != 0);
        QVERIFY(m_crawl.waitTaskEnd(task));
        QCOMPARE(m_store.hitCount(QString::fromLatin1(LoopbackStorefront::kAddressChangePath)), 1);
        QTRY_COMPARE_WITH_TIMEOUT(panel->deliveryInForceLines(), QStringList{"127.0.0.1: Deliver to 10001"}, 30000);
        QCOMPARE(m_crawl.column(QStringLiteral("SELECT `delivery_place` FROM `%1_search` WHERE `task_id`=?;"),
                                {QVariant::fromValue(task)}),
                 QStringList{"Deliver to 10001"});

        // A line that names no storefront is refused, and the places in force show again.
        m_crawl.notifier()->clear();
        field->setPlainText(QStringLiteral("US: 10001\nXX: 10115"));
        m_crawl.ui()->btnSettingsApply->click();
        QVERIFY2(m_crawl.notifier()->texts().join('\n').contains("Delivery place not understood: XX: 10115"),
                 qPrintable(m_crawl.notifier()->texts().join('\n')));
        QCOMPARE(field->toPlainText(), QString("US: 10001"));
        QCOMPARE(m_crawl.window()->session().settings().deliveryPlaces(), (QVariantMap{{"US", "10001"}}));

        // After a restart the session is there before any page: the place chosen shows.
        QVERIFY(m_crawl.reopen(m_store));
        panel = m_crawl.window()->networkPanel();
        QCOMPARE(panel->deliveryInForceLines(), QStringList{"127.0.0.1: no page read yet (chosen: 10001)"});
        QCOMPARE(panel->findChild<QTextEdit*>(QStringLiteral("txtDeliveryPlaces"))->toPlainText(),
                 QString("US: 10001"));
    }

private:
    LoopbackStorefront m_store;
    TestCrawlHarness m_crawl;
};

QTEST_MAIN(TestDeliveryPlacePage)
#include "TestDeliveryPlacePage.moc"

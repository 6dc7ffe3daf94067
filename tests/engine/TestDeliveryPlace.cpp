#include "engine/CookieStore.h"
#include "engine/DeliveryPlace.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/EngineRun.h"

#include <QStandardPaths>
#include <QtTest>

#include <memory>

// The delivery place chosen for a storefront, against the loopback storefront's location picker:
// the address change is posted with the page's CSRF token before the task's first page, its
// cookie is kept with the storefront's session and sent with every page, and a page whose
// delivery line shows another place logs one warning per task naming both (the place is asked
// for once more).
class TestDeliveryPlace : public QObject
{
    Q_OBJECT

    std::unique_ptr<EngineFixture> f;

    Engine& engine() { return *f->engine; }

    // What the storefront's header says of a place it took.
    static QString shownPlace(const QString& place)
    {
        if (place == QLatin1String("DE"))
            return QStringLiteral("Germany");
        return place;
    }

    // A search task of two pages ("/s?k=kettle", then "/s2"); the storefront's pages show the
    // place of the request's cookie, unless `ignoresPlace`: then they always show Senegal.
    quint64 crawlSearch(const QString& path, bool ignoresPlace)
    {
        const QString second = path + QStringLiteral("-2");
        auto pageOf = [ignoresPlace](const QString& next, const QString& asin) {
            return [ignoresPlace, next, asin](const LoopbackStorefront::Hit& hit) {
                const QString place = LoopbackStorefront::chosenPlace(hit);
                const QString shown = ignoresPlace      ? QStringLiteral("Senegal")
                                      : place.isEmpty() ? QStringLiteral("Cupertino 95014")
                                                        : shownPlace(place);
                return LoopbackStorefront::page(
                    LoopbackStorefront::searchPageWithPicker("tok-page", shown, asin, next));
            };
        };
        f->store.setHandler(path, pageOf(second, QStringLiteral("B0DELIVER1")));
        f->store.setHandler(second, pageOf(QString(), QStringLiteral("B0DELIVER2")));
        const quint64 task =
            f->addTask(f->store.url(path + QStringLiteral("?k=kettle")), Entry::Search, QStringLiteral("kettle"));
        if (!runEngineUntilIdle(engine(), 30000))
            return 0;
        return task;
    }

    int posts() const { return f->store.hitCount(QString::fromLatin1(LoopbackStorefront::kAddressChangePath)); }
    int logCount(const QString& text) const { return f->logger.buffer().count(text); }
    QStringList storedDeliveryLines(quint64 task)
    {
        return sqlColumn(f->db.database(),
                         QStringLiteral("SELECT `delivery_place` FROM `%1_search` WHERE `task_id`=? "
                                        "ORDER BY `id`;"),
                         {QVariant::fromValue<qulonglong>(task)});
    }

private slots:
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        f = std::make_unique<EngineFixture>();
        QVERIFY(f->prepare());
        f->sites.setOrigin(QStringLiteral("US"), f->store.httpOrigin());
        f->settings.setSiteCodes(f->sites.codes());
        f->makeEngine();
        engine().setIntervalUnitMs(1);
        engine().setSkipDelayMs(1);
        engine().setNoDataTimeoutMs(5000);
        QVERIFY(engine().loadSessions());
    }

    void cleanup() { f.reset(); }

    void placeIsAppliedBeforeTheFirstPage_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("formField");
        QTest::addColumn<QString>("line");
        QTest::newRow("ZIP code") << "10001"
                                  << "\"zipCode\":\"10001\""
                                  << "Deliver to 10001";
        QTest::newRow("country code") << "DE"
                                      << "\"countryCode\":\"DE\""
                                      << "Deliver to Germany";
        QTest::newRow("country name") << "Germany"
                                      << "\"countryCode\":\"DE\""
                                      << "Deliver to Germany";
    }

    void placeIsAppliedBeforeTheFirstPage()
    {
        QFETCH(QString, place);
        QFETCH(QString, formField);
        QFETCH(QString, line);
        f->store.serveLocationPicker("tok-page", "tok-page", QStringLiteral("Cupertino 95014"), shownPlace);
        QCOMPARE(f->settings.setDeliveryPlaces(QStringLiteral("US: ") + place), Settings::Accepted);

        const quint64 task = crawlSearch(QStringLiteral("/s"), false);
        QVERIFY(task != 0);
        // The front page (for the token), the address change, then the task's pages.
        QStringList paths;
        for (const LoopbackStorefront::Hit& hit : f->store.hits())
            paths << hit.path;
        QCOMPARE(paths, (QStringList{"/", LoopbackStorefront::kAddressChangePath, "/s", "/s-2"}));
        const LoopbackStorefront::Hit& change = f->store.hits().at(1);
        QCOMPARE(change.method, QByteArray("POST"));
        QCOMPARE(change.headers.value("anti-csrftoken-a2z"), QByteArray("tok-page"));
        QVERIFY2(change.body.contains(formField.toUtf8()), change.body.constData());
        // Both pages went out with the place's cookie and show it; so do their rows.
        for (int i : {2, 3})
            QCOMPARE(LoopbackStorefront::chosenPlace(f->store.hits().at(i)), place == "Germany" ? "DE" : place);
        QCOMPARE(storedDeliveryLines(task), (QStringList{line, line}));
        QCOMPARE(logCount(QStringLiteral("Apply delivery place completed, Storefront:US, Place:%1").arg(place)), 1);
        QCOMPARE(logCount(QStringLiteral("the page does not show the place chosen")), 0);
        QCOMPARE(engine().deliveryPlace()->inForce(QStringLiteral("127.0.0.1")), line);

        // The cookie is kept with the storefront's session, in the jar and in the database.
        f->engine->cookieStore()->flush();
        const Database::Read<QList<Database::SessionRow>> sessions = f->db.database().sessions();
        QVERIFY(sessions.ok);
        QCOMPARE(sessions.value.size(), 1);
        QVERIFY(sessions.value.first().cookies.contains("vorlent-place="));
        // A second task of the same storefront is not asked again, and still sends the cookie.
        QVERIFY(crawlSearch(QStringLiteral("/t"), false) != 0);
        QCOMPARE(posts(), 1);
        QCOMPARE(LoopbackStorefront::chosenPlace(f->store.hits().last()), place == "Germany" ? "DE" : place);
    }

    void pageShowingAnotherPlaceIsReported_data()
    {
        QTest::addColumn<QByteArray>("acceptedToken");
        QTest::addColumn<bool>("ignoresPlace");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("applyFailures");
        QTest::addColumn<int>("posts");
        // The place is asked for once more after the first page that does not show it: the front
        // page is read again, and the address change posted again unless that page shows the place.
        QTest::newRow("page shows another place") << QByteArray("tok-page") << true << "Deliver to Senegal" << 0 << 1;
        QTest::newRow("token refused") << QByteArray("tok-other") << false << "Deliver to Cupertino 95014" << 2 << 2;
    }

    void pageShowingAnotherPlaceIsReported()
    {
        QFETCH(QByteArray, acceptedToken);
        QFETCH(bool, ignoresPlace);
        QFETCH(QString, shown);
        QFETCH(int, applyFailures);
        QFETCH(int, posts);
        f->store.serveLocationPicker("tok-page", acceptedToken, QStringLiteral("Cupertino 95014"), shownPlace);
        QCOMPARE(f->settings.setDeliveryPlaces(QStringLiteral("US: 10001")), Settings::Accepted);

        const quint64 task = crawlSearch(QStringLiteral("/s"), ignoresPlace);
        QVERIFY(task != 0);
        QCOMPARE(storedDeliveryLines(task), (QStringList{shown, shown}));
        // One warning for the task, naming what the page shows and the place chosen.
        const QString warning = QStringLiteral("Check delivery place failed, TaskID:%1, Delivery:%2, Chosen:10001, the "
                                               "page does not show the place chosen for its storefront")
                                    .arg(task)
                                    .arg(shown);
        QCOMPARE(logCount(warning), 1);
        QCOMPARE(logCount(QStringLiteral("the page does not show the place chosen")), 1);
        QCOMPARE(f->store.hitCount(QStringLiteral("/")), 2);
        QCOMPARE(this->posts(), posts);
        QCOMPARE(logCount(QStringLiteral("Apply delivery place failed, Storefront:US, Place:10001, HTTP 403")),
                 applyFailures);
        // The task's pages were fetched whatever the storefront said to the address change.
        QCOMPARE(storedStatus(f->db.database(), "tasks", "task_id", task), int(Status::Finished));
    }

    // A storefront with no place chosen is asked nothing, and its pages are not checked.
    void noPlaceChosenAsksNothing()
    {
        f->store.serveLocationPicker("tok-page", "tok-page", QStringLiteral("Cupertino 95014"), shownPlace);
        QCOMPARE(f->settings.setDeliveryPlaces(QStringLiteral("DE: 10115")), Settings::Accepted);
        QVERIFY(crawlSearch(QStringLiteral("/s"), false) != 0);
        QCOMPARE(f->store.hitCount(QStringLiteral("/")), 0);
        QCOMPARE(posts(), 0);
        QCOMPARE(logCount(QStringLiteral("delivery place")), 0);
        QCOMPARE(engine().deliveryPlace()->inForce(QStringLiteral("127.0.0.1")), QString("Deliver to Cupertino 95014"));
    }

    // A place changed while the engine lives is put in force before the next page.
    void changedPlaceIsAppliedAgain()
    {
        f->store.serveLocationPicker("tok-page", "tok-page", QStringLiteral("Cupertino 95014"), shownPlace);
        QCOMPARE(f->settings.setDeliveryPlaces(QStringLiteral("US: 10001")), Settings::Accepted);
        QVERIFY(crawlSearch(QStringLiteral("/s"), false) != 0);
        QCOMPARE(f->settings.setDeliveryPlaces(QStringLiteral("US: 94105")), Settings::Accepted);
        const quint64 task = crawlSearch(QStringLiteral("/t"), false);
        QVERIFY(task != 0);
        QCOMPARE(posts(), 2);
        QCOMPARE(storedDeliveryLines(task), (QStringList{"Deliver to 94105", "Deliver to 94105"}));
    }

    // Signing out of the storefront takes its cookies and with them the place: it is asked again.
    void signOutForgetsThePlace()
    {
        f->store.serveLocationPicker("tok-page", "tok-page", QStringLiteral("Cupertino 95014"), shownPlace);
        QCOMPARE(f->settings.setDeliveryPlaces(QStringLiteral("US: 10001")), Settings::Accepted);
        QVERIFY(crawlSearch(QStringLiteral("/s"), false) != 0);
        QCOMPARE(engine().deliveryPlace()->inForce(QStringLiteral("127.0.0.1")), QString("Deliver to 10001"));
        f->engine->cookieStore()->signOut(QStringLiteral("127.0.0.1"));
        QCOMPARE(engine().deliveryPlace()->inForce(QStringLiteral("127.0.0.1")), QString());
        const quint64 task = crawlSearch(QStringLiteral("/t"), false);
        QVERIFY(task != 0);
        QCOMPARE(posts(), 2);
        QCOMPARE(storedDeliveryLines(task), (QStringList{"Deliver to 10001", "Deliver to 10001"}));
    }

    // A request stopped while it waits for the place goes no further, and the file of the page
    // downloaded before it stays.
    void stopWhileWaitingForThePlace()
    {
        engine().setNoDataTimeoutMs(300);
        f->store.setRoute(QStringLiteral("/"), LoopbackStorefront::hang());
        f->store.setRoute(QStringLiteral("/a"),
                          LoopbackStorefront::page(LoopbackStorefront::searchPageWithPicker("t", "x", "B0DELIVERA")));
        const QString first = f->store.url(QStringLiteral("/a?k=lamp"));
        QVERIFY(f->addTask(first, Entry::Search, QStringLiteral("lamp")) != 0);
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        const QString cached = engine().requestFilePath(first, QStringLiteral("lamp"));
        QVERIFY(QFile::exists(cached));

        QCOMPARE(f->settings.setDeliveryPlaces(QStringLiteral("US: 10001")), Settings::Accepted);
        const quint64 task =
            f->addTask(f->store.url(QStringLiteral("/b?k=lamp")), Entry::Search, QStringLiteral("lamp"));
        QVERIFY(task != 0);
        engine().on_startRequest();
        QTRY_COMPARE_WITH_TIMEOUT(f->store.hitCount(QStringLiteral("/")), 1, 30000);
        QVERIFY(engine().stopTask(task, Status::Canceled));
        QTRY_VERIFY_WITH_TIMEOUT(!engine().queueRunning() && !engine().currentRequest(), 30000);
        QCOMPARE(f->store.hitCount(QStringLiteral("/b")), 0);
        QVERIFY(QFile::exists(cached));
        QCOMPARE(storedStatus(f->db.database(), "tasks", "task_id", task), int(Status::Canceled));
    }

    void linesShowingThePlace_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("shows");
        QTest::newRow("ZIP code") << "Delivering to New York 10001"
                                  << "10001" << true;
        QTest::newRow("another ZIP code") << "Delivering to New York 10002"
                                          << "10001" << false;
        QTest::newRow("postcode, shortened") << "Deliver to London SW1A 1"
                                             << "SW1A 1AA" << true;
        QTest::newRow("postcode without its space") << "Entrega en Madrid 28001"
                                                    << "28 001" << true;
        QTest::newRow("country by code") << "Deliver to Germany"
                                         << "DE" << true;
        QTest::newRow("country in its own language") << "Lieferung an Deutschland"
                                                     << "de" << true;
        QTest::newRow("country by name") << "Deliver to Senegal"
                                         << "Senegal" << true;
        QTest::newRow("another country") << "Deliver to Senegal"
                                         << "DE" << false;
        QTest::newRow("no line") << ""
                                 << "10001" << false;
    }

    void linesShowingThePlace()
    {
        QFETCH(QString, line);
        QFETCH(QString, place);
        QFETCH(bool, shows);
        QCOMPARE(DeliveryPlace::shows(line, place), shows);
    }
};

QTEST_MAIN(TestDeliveryPlace)
#include "TestDeliveryPlace.moc"

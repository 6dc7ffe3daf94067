// A reviews listing whose page numbers all answer page 1 and whose further pages only the page's
// script fetches: the crawl goes on through the page loader, which presses "Next page" on the
// listing, one page at a time with the request interval between presses.

#include "TestParseDispatcherPages.h"

#include "browser/WebPageLoader.h"
#include "engine/GuardedNetworkAccessManager.h"
#include "sites/Sites.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/EngineRun.h"
#include "tests/support/ScriptPages.h"

#include <QApplication>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(scriptpages::Fault)

namespace {
// The request interval of these tests, in ms: 20 "seconds" of 15 ms.
constexpr int kUnitMs = 15;
constexpr int kIntervalMs = 20 * kUnitMs;

QVector<int> newestFirst(int total)
{
    QVector<int> numbers;
    for (int n = total; n >= 1; --n)
        numbers.append(n);
    return numbers;
}
} // namespace

class TestReviewsPressNext : public QObject
{
    Q_OBJECT

    std::unique_ptr<EngineFixture> f;
    scriptpages::Fault fault = scriptpages::Fault::None;

    Engine& engine() { return *f->engine; }
    QStringList column(const QString& statement, const QVariantList& values)
    {
        return sqlColumn(f->db.database(), statement, values);
    }
    // Serves a product of `total` reviews, ten to a page, as the storefront does since late 2026.
    QString serveProduct(const QString& asin, int total)
    {
        const QString listing = testpages::reviewsStartPath(asin);
        const int pages = (total + 9) / 10;
        scriptpages::serve(
            f->store, listing, pages,
            [listing, total](int page) {
                return testpages::reviewsListingPage(listing, newestFirst(total), total, page, true, true);
            },
            &fault);
        return listing;
    }
    // The times of the storefront's answers to the script's asks.
    QVector<qint64> pressTimes() const
    {
        QVector<qint64> times;
        for (const LoopbackStorefront::Hit& hit : f->store.hits())
            if (hit.path == QLatin1String(scriptpages::kEndpoint))
                times.append(hit.msecsSinceEpoch);
        return times;
    }

private slots:
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        f = std::make_unique<EngineFixture>();
        QVERIFY(f->prepare());
        f->sites.setOrigin(QStringLiteral("US"), f->store.httpOrigin());
        f->makeEngine();
        engine().setIntervalUnitMs(kUnitMs);
        engine().setSkipDelayMs(1);
        engine().setLoaderSteps(1);
        engine().setLoaderStepMs(5);
        // also how long a press waits for the page's script to put the next list in place
        engine().setNoDataTimeoutMs(3000);
        engine().setLoaderDeadlineMs(30000);
        fault = scriptpages::Fault::None;
    }

    void cleanup() { f.reset(); }

    void crawlGoesOnThroughTheLoader_data()
    {
        QTest::addColumn<scriptpages::Fault>("fault");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("presses"); // asks of the script's endpoint
        const QString none;
        const QString noFurther = QStringLiteral("the storefront served no further reviews pages");
        // page 1 and the repeat of page 2 by GET, then pages 2 to 4 each one press on the open listing
        QTest::newRow("every page through the loader")
            << scriptpages::Fault::None << 35 << int(Status::Finished) << none << 3;
        // the script's ask fails: the list stays page 1's, and the crawl ends with its reason
        QTest::newRow("the endpoint fails")
            << scriptpages::Fault::Error << 10 << int(Status::ParseFailed) << noFurther << 1;
        QTest::newRow("the endpoint answers page 1 again")
            << scriptpages::Fault::Unchanged << 10 << int(Status::ParseFailed) << noFurther << 1;
    }

    void crawlGoesOnThroughTheLoader()
    {
        QFETCH(scriptpages::Fault, fault);
        QFETCH(int, stored);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(int, presses);
        this->fault = fault;
        const QString asin = QStringLiteral("B0PRESSNX1");
        const QString listing = serveProduct(asin, 35);
        const quint64 task = f->addTask(f->store.url(listing), Entry::Reviews, asin);
        QVERIFY(task);
        QVERIFY(runEngineUntilIdle(engine(), 120000));
        const QVariantList byTask{QVariant::fromValue<quint64>(task)};
        const QString path = QStringLiteral("/product-reviews/%1/").arg(asin);
        qInfo("%s: %d requests of the listing (%d of its page 1), %d of the endpoint, %d in all; %s rows, task %s",
              QTest::currentDataTag(), f->store.hitCount(path),
              int(std::count_if(f->store.hits().begin(), f->store.hits().end(),
                                [&listing](const LoopbackStorefront::Hit& hit) { return hit.target == listing; })),
              f->store.hitCount(QLatin1String(scriptpages::kEndpoint)), int(f->store.hits().size()),
              qPrintable(column("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", byTask).value(0)),
              qPrintable(column("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;", byTask).value(0)));

        // page 1 by GET, page 2 by GET (page 1 again), then the listing opened once by the loader
        QCOMPARE(f->store.hitCount(path), 3);
        QCOMPARE(f->store.hits().at(0).target, listing);
        QCOMPARE(f->store.hits().at(1).target, testpages::reviewsPagePath(asin, 2));
        QCOMPARE(f->store.hitCount(QLatin1String(scriptpages::kEndpoint)), presses);
        // every review once, none twice
        QCOMPARE(column("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", byTask),
                 QStringList{QString::number(stored)});
        QCOMPARE(column("SELECT COUNT(DISTINCT `review_id`) FROM `%1_reviews` WHERE `asin`=?;", {asin}),
                 QStringList{QString::number(stored)});
        QCOMPARE(column("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;", byTask),
                 QStringList{QString::number(status)});
        QCOMPARE(
            column("SELECT `fail_reason` FROM `%1_requests` WHERE `task_id`=? ORDER BY `id` DESC LIMIT 1;", byTask),
            QStringList{reason});
        // the pages the loader showed were asked for by the press of "Next page"
        QCOMPARE(column("SELECT `url` FROM `%1_requests` WHERE `task_id`=? ORDER BY `id` DESC LIMIT 1;", byTask)
                     .value(0)
                     .endsWith(QLatin1String("#pressNext")),
                 true);
        // never up to date
        QVERIFY2(f->notifier.boxes().isEmpty(), qPrintable(f->notifier.texts().join('\n')));
        // the request interval between presses
        const QVector<qint64> times = pressTimes();
        for (int i = 1; i < times.size(); ++i)
            QVERIFY2(times.at(i) - times.at(i - 1) >= kIntervalMs,
                     qPrintable(QString::number(times.at(i) - times.at(i - 1))));
    }

    // A listing page asked for on a loader that has no listing open: page 1 is opened and "Next
    // page" pressed until the page shows, the press interval between presses.
    void aFreshLoaderPressesUpToThePage()
    {
        const QString asin = QStringLiteral("B0PRESSNX2");
        const QString listing = serveProduct(asin, 35);
        GuardedNetworkAccessManager manager;
        manager.setAllowedHosts({QStringLiteral("127.0.0.1")});
        WebPageLoader loader(&manager);
        loader.setSteps(1);
        loader.setStepMs(5);
        loader.setLateLimitMs(3000);
        loader.setDeadlineMs(30000);
        loader.setPressIntervalMs(kIntervalMs);
        QList<PageLoader::Loaded> pages;
        connect(&loader, &PageLoader::loaded, this, [&pages](const PageLoader::Loaded& page) { pages.append(page); });
        loader.load(QUrl(Sites::pressNextUrl(f->store.url(testpages::reviewsPagePath(asin, 3)))));
        QTRY_COMPARE_WITH_TIMEOUT(pages.size(), 1, 60000);
        QCOMPARE(pages.first().end, PageLoader::Loaded::End::Page);
        // page 3 of the listing: reviews 15 to 6
        QVERIFY(pages.first().html.contains("Reviewer 15<"));
        QVERIFY(pages.first().html.contains("Reviewer 6<"));
        QVERIFY(!pages.first().html.contains("Reviewer 16<"));
        QVERIFY(!pages.first().html.contains("Reviewer 5<"));
        QCOMPARE(f->store.hits().first().target, listing);
        const QVector<qint64> times = pressTimes();
        QCOMPARE(times.size(), 2);
        QVERIFY2(times.at(1) - times.at(0) >= kIntervalMs, qPrintable(QString::number(times.at(1) - times.at(0))));

        // The next page of the open listing is one press more; no page is loaded again.
        loader.load(QUrl(Sites::pressNextUrl(f->store.url(testpages::reviewsPagePath(asin, 4)))));
        QTRY_COMPARE_WITH_TIMEOUT(pages.size(), 2, 60000);
        QVERIFY(pages.last().html.contains("Reviewer 5<"));
        QVERIFY(pages.last().html.contains("Reviewer 1<"));
        QVERIFY(!pages.last().html.contains("Reviewer 6<"));
        QCOMPARE(pressTimes().size(), 3);
        QCOMPARE(f->store.hitCount(QStringLiteral("/product-reviews/%1/").arg(asin)), 1);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestReviewsPressNext test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestReviewsPressNext.moc"

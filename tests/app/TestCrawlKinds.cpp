/*
 * Crawls one entry kind per case through the real window and compares the requests made, the
 * statuses, the stored rows and, for images, the files on disk. Each case sets its routes on the
 * shared storefront, submits a task, waits for its end and then queries the database, which init()
 * has opened empty. The two message box cases replace that window with one that uses
 * MessageBoxNotifier, so the recording notifier must not be used in them.
 */
#include "TestCrawlHarness.h"

#include "app/MessageBoxNotifier.h"
#include "records/Records.h"
#include "tests/engine/TestParseDispatcherPages.h"

#include "ui_Widget.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QtTest>

// One crawl of every other entry kind typed into the real window: product, sponsored carousels,
// bestsellers through the page loader, reviews twice (the second only fetches the new ones),
// questions, and three product images over HTTPS into the ASIN's folder.
class TestCrawlKinds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void product();
    void advertisement();
    void bestsellerThroughThePageLoader();
    void reviewsTwiceOnlyNewOnes();
    void questions();
    void imagesIntoTheAsinFolder();
    void informationDoesNotHoldTheQueue();
    void warningsDoNotHoldTheQueueNorPileUp();

private:
    QVariant id(quint64 value) const { return QVariant::fromValue(value); }
    QStringList targets() const;
    // `origin` is written into the page in place of its placeholder, so it has to match the scheme
    // the window was opened with.
    void serveProduct(const QString& origin);

    LoopbackStorefront m_store;
    TestCrawlHarness m_crawl;
};

// Shared by the product, advertisement and image cases, and also the name of the folder the images
// land in.
const QString kAsin = QStringLiteral("B0E2EKETL1");

void TestCrawlKinds::initTestCase()
{
    TestCrawlHarness::prepareProcess();
    QVERIFY(m_store.start());
}

void TestCrawlKinds::init()
{
    // The storefront outlives the cases; hits left from an earlier one would break the exact
    // request lists and counts.
    m_store.clearHits();
    // The images case needs HTTPS; every other page is served on both ports alike.
    QVERIFY(m_crawl.open(m_store, QByteArray(QTest::currentTestFunction()) == "imagesIntoTheAsinFolder"));
}

void TestCrawlKinds::cleanup()
{
    // QtTest runs cleanup() after a failed case as well, so no window is carried into the next
    // init().
    m_crawl.close();
}

QStringList TestCrawlKinds::targets() const
{
    // Repeats are kept, so a page fetched twice fails a comparison with the expected list.
    QStringList list;
    for (const LoopbackStorefront::Hit& hit : m_store.hits())
        list << hit.target;
    return list;
}

void TestCrawlKinds::serveProduct(const QString& origin)
{
    m_store.setRoute("/dp/" + kAsin, LoopbackStorefront::page(TestCrawlHarness::page("product.html", origin)));
}

void TestCrawlKinds::product()
{
    serveProduct(m_store.httpOrigin());
    const quint64 task = m_crawl.submit("US", Entry::Product, kAsin);
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    // The product page is the only request: the links in it are not followed.
    QCOMPARE(targets(), QStringList{"/dp/" + kAsin});
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    QCOMPARE(m_crawl.requestStatuses(task), QList<int>{Status::Finished});
    // Joining the columns checks the whole row as one string. A NULL in any of them would make the
    // joined value NULL and fail the comparison.
    QCOMPARE(m_crawl.column("SELECT `asin` || '|' || `title` || '|' || `brand` || '|' || `price` || '|' || `status` "
                            "FROM `%1_product` WHERE `task_id`=?;",
                            {id(task)}),
             QStringList{kAsin + "|Enamel kettle, 2 litres, cream|Hearthware|42.75|1"});
    QVERIFY2(m_crawl.notifier()->boxes().isEmpty(), qPrintable(m_crawl.notifier()->texts().join('\n')));
}

void TestCrawlKinds::advertisement()
{
    serveProduct(m_store.httpOrigin());
    // The page is the one the product case serves; the entry alone decides that its carousels are
    // stored instead of the product.
    const quint64 task = m_crawl.submit("US", Entry::Advertisement, kAsin);
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    // Carousels in their type order, each ranked from 1, all under the product's ASIN.
    QCOMPARE(m_crawl.column("SELECT `ads_type` || ':' || `rank` || ':' || `asin` || ':' || `title` || ':' || "
                            "`base_asin` || ':' || `price` FROM `%1_advertisement` WHERE `task_id`=? ORDER BY `id`;",
                            {id(task)}),
             (QStringList{"4:1:B0ADBRAND1:Hearthware mug:" + kAsin + ":9.5", "5:1:B0ADPLAIN1:Tea towel:" + kAsin + ":4",
                          "5:2:B0ADPLAIN2:Trivet:" + kAsin + ":0"}));
    QVERIFY2(m_crawl.notifier()->boxes().isEmpty(), qPrintable(m_crawl.notifier()->texts().join('\n')));
}

void TestCrawlKinds::bestsellerThroughThePageLoader()
{
    m_store.setRoute("/gp/bestsellers/kitchen", LoopbackStorefront::page(TestCrawlHarness::page("bestseller-1.html")));
    m_store.setRoute("/gp/bestsellers/kitchen/ref=zg_bs_pg_2?pg=2",
                     LoopbackStorefront::page(TestCrawlHarness::page("bestseller-2.html")));
    // This kind is submitted as a full URL on the storefront, where the other cases type an ASIN
    // or search words.
    const quint64 task = m_crawl.submit("US", Entry::Bestseller, m_store.httpOrigin() + "/gp/bestsellers/kitchen");
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task, 60000));
    // hitCount() has to match the whole path here: the second page's path begins with the first
    // one's, yet each must count 1.
    QCOMPARE(m_store.hitCount("/gp/bestsellers/kitchen"), 1);
    QCOMPARE(m_store.hitCount("/gp/bestsellers/kitchen/ref=zg_bs_pg_2"), 1);
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    // The request that led to another page stays Parsed; the last one of the chain is Finished.
    QCOMPARE(m_crawl.requestStatuses(task), (QList<int>{Status::Parsed, Status::Finished}));
    // Rank 51 on the second page shows that ranks are not a running count of stored rows, which
    // would give 3. The zeros are what is stored for the stand and the timer in those columns.
    QCOMPARE(m_crawl.column("SELECT `rank` || ':' || `asin` || ':' || `title` || ':' || `price` || ':' || "
                            "`product_score` || ':' || `reviews_count` FROM `%1_bestseller` WHERE `task_id`=? "
                            "ORDER BY `id`;",
                            {id(task)}),
             (QStringList{"1:B0BSKITCH1:Enamel kettle:42.75:4.7:2048", "2:B0BSKITCH2:Pour-over stand:0:0:0",
                          "51:B0BSKITCH3:Egg timer:6.1:0:0"}));
    QVERIFY2(m_crawl.notifier()->boxes().isEmpty(), qPrintable(m_crawl.notifier()->texts().join('\n')));
}

void TestCrawlKinds::reviewsTwiceOnlyNewOnes()
{
    const QString asin = QStringLiteral("B0E2EREVW1");
    // First crawl: newest first, from the start page forward to the last page.
    TestCrawlHarness::serveReviews(m_store, asin, 23);
    // 23 reviews fill three pages. The start page stands in for page 1, so page 1's own address is
    // served but must not be requested.
    quint64 task = m_crawl.submit("US", Entry::Reviews, asin);
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(targets(), (QStringList{testpages::reviewsStartPath(asin), testpages::reviewsPagePath(asin, 2),
                                     testpages::reviewsPagePath(asin, 3)}));
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_reviews` WHERE `asin`=?;", {asin}), 23);
    QCOMPARE(m_crawl.column("SELECT `global_ratings` || ':' || `global_reviews` FROM `%1_reviews_count` WHERE "
                            "`asin`=?;",
                            {asin}),
             QStringList{"69:23"});

    // Four new reviews: the start page alone, read down to the newest stored review.
    m_store.clearHits();
    // The routes are replaced with a listing of 27, of which 1 to 23 are already stored. At ten a
    // page, newest first, the start page reaches down to 18, so it covers all the new ones and the
    // first known one.
    TestCrawlHarness::serveReviews(m_store, asin, 27);
    task = m_crawl.submit("US", Entry::Reviews, asin);
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    // Meeting review 23 on the start page ends the crawl, so pages 2 and 3 are not requested this
    // time.
    QCOMPARE(targets(), QStringList{testpages::reviewsStartPath(asin)});
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    // The new rows are stored oldest first: Reviewer 24 gets the lowest id although the page lists
    // 27 at the top.
    QCOMPARE(m_crawl.column("SELECT `reviewer_name` FROM `%1_reviews` WHERE `task_id`=? ORDER BY `id`;", {id(task)}),
             (QStringList{"Reviewer 24", "Reviewer 25", "Reviewer 26", "Reviewer 27"}));
    // 23 + 4 = 27: the known reviews on the start page were not stored a second time.
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_reviews` WHERE `asin`=?;", {asin}), 27);
    QVERIFY2(m_crawl.notifier()->boxes().isEmpty(), qPrintable(m_crawl.notifier()->texts().join('\n')));

    // The data page lists every review of the product.
    QTest::mouseClick(m_crawl.ui()->btnData, Qt::LeftButton);
    // Index 4 selects the reviews in the category list.
    m_crawl.ui()->listDataCategories->setCurrentIndex(4);
    QTRY_COMPARE(m_crawl.ui()->tableViewData->model()->rowCount(), 20); // the first page of the listing
}

void TestCrawlKinds::questions()
{
    const QString asin = QStringLiteral("B0E2EQUES1");
    // Both pages of the 14 questions are served; the total below shows that the crawl reached the
    // second one too.
    for (int page = 1; page <= 2; ++page)
        m_store.setRoute(testpages::questionsPagePath(asin, page),
                         LoopbackStorefront::page(testpages::questionsPage(asin, 14, page)));
    const quint64 task = m_crawl.submit("US", Entry::Questions, asin);
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_questions` WHERE `asin`=?;", {asin}), 14);
    // The highest id belongs to question 14, so the last question is also the last one stored.
    QCOMPARE(m_crawl.column("SELECT `question` || '|' || `answer` || '|' || `responder` FROM `%1_questions` WHERE "
                            "`asin`=? ORDER BY `id` DESC LIMIT 1;",
                            {asin}),
             QStringList{"Question 14?|Answer 14|Responder 14"});
    QVERIFY2(m_crawl.notifier()->boxes().isEmpty(), qPrintable(m_crawl.notifier()->texts().join('\n')));
}

void TestCrawlKinds::imagesIntoTheAsinFolder()
{
    // The image links in the page must carry the HTTPS origin, or the downloads would leave the
    // secure port and fail the check of the hits below.
    serveProduct(m_store.httpsOrigin());
    const QStringList names{"kettle-front.jpg", "kettle-side.jpg", "kettle-lid.jpg"};
    QList<QByteArray> bodies;
    for (const QString& name : names) {
        // The names differ in length, so the bodies do too: 30, 29 and 28 bytes repeated 50 times
        // give 1500, 1450 and 1400. A mix-up between two images therefore shows in the size column
        // as well.
        bodies << ("JPEG bytes of " + name.toUtf8()).repeated(50);
        m_store.setRoute("/images/I/" + name, LoopbackStorefront::image(bodies.last()));
    }
    const quint64 task = m_crawl.submit("US", Entry::Images, kAsin);
    QVERIFY(task);
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    for (const LoopbackStorefront::Hit& hit : m_store.hits())
        QVERIFY2(hit.secure, qPrintable(hit.target));
    // Rows follow the order of `names`, each with the byte count of its own body.
    QCOMPARE(m_crawl.column("SELECT `filename` || ':' || `size` || ':' || `status` FROM `%1_images` WHERE "
                            "`task_id`=? ORDER BY `id`;",
                            {id(task)}),
             (QStringList{QStringLiteral("kettle-front.jpg:%1:1").arg(bodies[0].size()),
                          QStringLiteral("kettle-side.jpg:%1:1").arg(bodies[1].size()),
                          QStringLiteral("kettle-lid.jpg:%1:1").arg(bodies[2].size())}));
    const QDir folder(m_crawl.imagesFolder() + "/" + kAsin);
    // Sorted by name, "lid" comes before "side", hence the order 0, 2, 1. A further visible file
    // in the folder would fail this too.
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), (QStringList{names[0], names[2], names[1]}));
    for (int i = 0; i < names.size(); ++i) {
        QFile file(folder.filePath(names[i]));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bodies[i]);
    }
    QVERIFY2(m_crawl.notifier()->boxes().isEmpty(), qPrintable(m_crawl.notifier()->texts().join('\n')));
}

// The window's own message boxes: a reviews crawl that finds nothing new says so in an
// information box, and the search queued behind it is crawled while the box waits for its OK.
void TestCrawlKinds::informationDoesNotHoldTheQueue()
{
    // init() has already opened a window with the recorder; it is closed before one with real
    // boxes takes its place.
    m_crawl.close();
    QVERIFY(
        m_crawl.openWithBoxes(m_store, [](QWidget* parent) { return std::make_unique<MessageBoxNotifier>(parent); }));
    const QString asin = QStringLiteral("B0E2EREVW2");
    // Eight reviews fit on one page, so the first crawl stores them all and the second finds
    // nothing new.
    m_store.setRoute(testpages::reviewsStartPath(asin), LoopbackStorefront::page(testpages::reviewsPage(asin, 8, 1)));
    m_store.setRoute(testpages::reviewsPagePath(asin, 1), LoopbackStorefront::page(testpages::reviewsPage(asin, 8, 1)));
    // The route names the path without a query, yet it has to answer the search, whose address
    // carries one.
    m_store.setRoute("/s", LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));
    const quint64 first = m_crawl.submit("US", Entry::Reviews, asin);
    QVERIFY(first);
    QVERIFY(m_crawl.waitTaskEnd(first));

    // Both tasks are submitted before either is waited for, so the search is already queued when
    // the box appears.
    const quint64 again = m_crawl.submit("US", Entry::Reviews, asin);
    const quint64 next = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(again && next);
    QVERIFY(m_crawl.waitTaskEnd(again));
    QVERIFY(m_crawl.waitTaskEnd(next));
    QCOMPARE(m_crawl.taskStatus(again), int(Status::Finished));
    QCOMPARE(m_crawl.taskStatus(next), int(Status::Finished));

    // The box is picked by its text, so other boxes of the window do not matter here.
    QMessageBox* notice = nullptr;
    for (QMessageBox* box : m_crawl.window()->findChildren<QMessageBox*>())
        if (box->text() == asin + QStringLiteral(" reviews updated!"))
            notice = box;
    QVERIFY(notice);
    // Still visible after the search has ended: the queue moved on without the OK.
    QVERIFY(notice->isVisible());
    QVERIFY(!notice->isModal());
    // Titled as the information it is (it used to say "Warning").
    QCOMPARE(notice->windowTitle(), QStringLiteral("Information - VORLENT"));
    QCOMPARE(notice->icon(), QMessageBox::Information);
    notice->button(QMessageBox::Ok)->click();
    // Retried because the box need not be gone from the window's children by the time click()
    // returns.
    QTRY_VERIFY(m_crawl.window()->findChildren<QMessageBox*>().isEmpty());
}

// Results that can no longer be stored are reported as warnings while the crawl runs. Nobody
// clicks: both crawls and the one queued behind them run to their end, and the whole burst is one
// box on screen, showing the latest text and listing every text with its repeats.
void TestCrawlKinds::warningsDoNotHoldTheQueueNorPileUp()
{
    m_crawl.close();
    QVERIFY(
        m_crawl.openWithBoxes(m_store, [](QWidget* parent) { return std::make_unique<MessageBoxNotifier>(parent); }));
    m_store.setRoute("/s?k=gone&ref=nb_sb_noss",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-untitled.html")));
    m_store.setRoute("/s?k=lamp&ref=nb_sb_noss",
                     LoopbackStorefront::page(TestCrawlHarness::page("search-lamp-3.html")));
    // Two identical crawls make every message come up twice, which the repeat counts below rely
    // on.
    const quint64 first = m_crawl.submit("US", Entry::Search, "gone");
    const quint64 second = m_crawl.submit("US", Entry::Search, "gone");
    const quint64 behind = m_crawl.submit("US", Entry::Search, "lamp");
    QVERIFY(first && second && behind);
    for (quint64 task : {first, second, behind}) {
        QVERIFY(m_crawl.waitTaskEnd(task));
        QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    }
    // The lamp page stores 2 rows, which leaves 1 for each of the two "gone" crawls: 2 + 1 + 1 =
    // 4.
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_search`;"), 4);

    const QList<QMessageBox*> shown = m_crawl.window()->findChildren<QMessageBox*>();
    QCOMPARE(shown.size(), 1);
    QMessageBox* box = shown.first();
    // The cast holds because this case opened its window with a MessageBoxNotifier factory.
    auto* boxes = static_cast<MessageBoxNotifier*>(m_crawl.window()->notifier());
    QCOMPARE(boxes->notice(), box);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal());
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->windowTitle(), QStringLiteral("Warning - VORLENT"));
    QCOMPARE(box->text(), QStringLiteral("#4, this item is no longer available."));
    // Each "gone" crawl reports three items, #2 to #4, so two crawls make 6 messages.
    QCOMPARE(box->informativeText(), QStringLiteral("Messages while the crawl ran: 6"));
    const QString times = QStringLiteral(" (\u00d72)");
    QCOMPARE(box->detailedText(), QStringList({"#2, this item is no longer available." + times,
                                               "#3, this item is no longer available." + times,
                                               "#4, this item is no longer available." + times})
                                      .join('\n'));

    // Its OK closes it; what the next crawl says starts a box of its own.
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(m_crawl.window()->findChildren<QMessageBox*>().isEmpty());
    // The notifier must let go of the closed box, or the next message would go to one that no
    // longer exists.
    QVERIFY(!boxes->notice());
    const quint64 again = m_crawl.submit("US", Entry::Search, "gone");
    // A submit() that created no task returns 0, which has no status row, so this wait would run
    // out and fail the case.
    QVERIFY(m_crawl.waitTaskEnd(again));
    QCOMPARE(m_crawl.taskStatus(again), int(Status::Finished));
    QVERIFY(boxes->notice());
    // The count starts again with the new box: 3 from this crawl, not 9 in all.
    QCOMPARE(boxes->notice()->informativeText(), QStringLiteral("Messages while the crawl ran: 3"));
    QCOMPARE(m_crawl.window()->findChildren<QMessageBox*>().size(), 1);
}

QTEST_MAIN(TestCrawlKinds)
#include "TestCrawlKinds.moc"

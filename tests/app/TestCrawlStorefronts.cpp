/*
 * Runs product crawls through the real window against two local servers, one standing in for the
 * US storefront and one for Germany, and reads the outcome from the database, the notifier boxes
 * and the servers' hit counts. The servers start once and live for the whole run, while the window
 * is opened and closed around every case. Before each case init() clears the hits, sets the page
 * lists again and points the two site codes at the servers, so a case must not count on what an
 * earlier one left. Inputs go in through submit() or createTasksFromList(), and a wait must follow
 * before stored rows are compared.
 */
#include "TestCrawlHarness.h"

#include "app/HistoryDialog.h"
#include "app/HistoryMenu.h"
#include "records/Records.h"
#include "sites/Sites.h"

#include "ui_Widget.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtCharts/QLineSeries>
#include <QtTest>

// Products crawled through the real window on two loopback storefronts (the United States on one
// port, Germany on another): the latest row per storefront, a snapshot of every crawl, the
// history window over all of them, and a URL typed for another storefront than the chosen site.
class TestCrawlStorefronts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void productOnTwoStorefrontsThreeTimes();
    void urlOfAnotherStorefront_data();
    void urlOfAnotherStorefront();
    void urlOfNoKnownStorefrontIsRefused_data();
    void urlOfNoKnownStorefrontIsRefused();
    void aListSaysOnceWhichStorefrontItsUrlsUse();

private:
    // Wraps a task id as a bound value for the `?` of a query; fromValue() keeps it a full 64-bit
    // unsigned number.
    QVariant id(quint64 value) const { return QVariant::fromValue(value); }

    LoopbackStorefront m_us;
    LoopbackStorefront m_de;
    TestCrawlHarness m_crawl;
};

namespace {

// The same ASIN is used on both storefronts, so rows can be told apart by `site` only. The refused
// URLs further down spell it out again.
const QString kAsin = QStringLiteral("B0E2ESTORE");

// What a product page shows, written as its storefront writes it.
struct Shown
{
    // The page tables fill these members by position, so a new member or another order has to be
    // followed in both tables and in productPage().
    QString price;
    QString listPrice;
    QString rating;
    QString ratings;
    QString rank;
};

QByteArray productPage(const Shown& shown)
{
    // The numbers follow the order of the arguments, not of the markup: %1 is the price although
    // %3 and %4 stand before it. The arg() overload with several strings fills all places in one
    // pass, so a percent sign in a value is not taken for a place. UTF-8 matches the charset the
    // page declares, which the euro sign and the umlaut need.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Kettle</title></head><body>"
                          "<span id=\"productTitle\">Enamel kettle</span><a id=\"bylineInfo\">Hearthware</a>"
                          "<span id=\"acrPopover\" title=\"%3\"></span>"
                          "<span id=\"acrCustomerReviewText\">%4</span>"
                          "<span id=\"priceblock_ourprice\">%1</span>"
                          "<div id=\"corePrice_desktop\"><span data-a-strike=\"true\"><span>%2</span></span></div>"
                          "<div id=\"prodDetails\"><table><tr><th>Best Sellers Rank</th><td>%5</td></tr></table></div>"
                          "</body></html>")
        .arg(shown.price, shown.listPrice, shown.rating, shown.ratings, shown.rank)
        .toUtf8();
}

// Three crawls' pages of each storefront, in their number formats.
const QVector<Shown> kUsPages = {
    {"$42.75", "$50.00", "4.5 out of 5 stars", "1,287 ratings", "#12 in Kitchen"},
    {"$41.99", "$50.00", "4.5 out of 5 stars", "1,301 ratings", "#10 in Kitchen"},
    {"$44.10", "$52.00", "4.6 out of 5 stars", "1,322 ratings", "#9 in Kitchen"},
};
const QVector<Shown> kDePages = {
    {"362,99 \u20ac", "399,00 \u20ac", "4.4 out of 5 stars", "2.587 ratings", "Nr. 1.135 in K\u00fcche"},
    {"359,00 \u20ac", "399,00 \u20ac", "4.4 out of 5 stars", "2.601 ratings", "Nr. 1.020 in K\u00fcche"},
    {"365,50 \u20ac", "409,00 \u20ac", "4.3 out of 5 stars", "2.640 ratings", "Nr. 998 in K\u00fcche"},
};

// Keeps the order of the table: the tests expect the first request of a case to get the first
// page, the second request the second, and so on.
QList<LoopbackStorefront::Response> pages(const QVector<Shown>& shown)
{
    QList<LoopbackStorefront::Response> responses;
    for (const Shown& s : shown)
        responses << LoopbackStorefront::page(productPage(s));
    return responses;
}

} // namespace

void TestCrawlStorefronts::initTestCase()
{
    // Comes before the servers and any window, once for the whole process.
    TestCrawlHarness::prepareProcess();
    QVERIFY(m_us.start());
    QVERIFY(m_de.start());
}

void TestCrawlStorefronts::init()
{
    // The servers outlive a case, so without this the hit counts would include requests of the
    // cases before.
    m_us.clearHits();
    m_de.clearHits();
    // Set again for every case: the URL cases expect the first page's prices, 362.99 or 42.75,
    // even after a case that went through all three pages.
    m_us.setRoute("/dp/" + kAsin, pages(kUsPages));
    m_de.setRoute("/dp/" + kAsin, pages(kDePages));
    // The United States on the first server, Germany on the second, the others at their own
    // origins (no case goes there).
    QVERIFY(m_crawl.open(m_us));
    // A reference to the window's own table of sites, so the changes below take effect in the open
    // window. It exists only after open().
    Sites& sites = m_crawl.window()->sites();
    for (const QString& code : sites.codes())
        sites.setOrigin(code, Sites().origin(code));
    // These two follow the loop, which would otherwise put both codes back to their default
    // origins.
    sites.setOrigin(QStringLiteral("US"), m_us.httpOrigin());
    sites.setOrigin(QStringLiteral("DE"), m_de.httpOrigin());
}

void TestCrawlStorefronts::cleanup()
{
    // The window goes after each case, the servers stay up for the next one.
    m_crawl.close();
}

void TestCrawlStorefronts::productOnTwoStorefrontsThreeTimes()
{
    // The storefronts take turns, so the history rows read US, DE, US, DE, US, DE when ordered by
    // `id`. Waiting for each task to end before the next is submitted fixes that order and pairs
    // crawl 0 with the first page, crawl 1 with the second and crawl 2 with the third.
    for (int crawl = 0; crawl < 3; ++crawl) {
        for (const QString& site : {QStringLiteral("US"), QStringLiteral("DE")}) {
            const quint64 task = m_crawl.submit(site, Entry::Product, kAsin);
            // An id of 0 means that no task was made.
            QVERIFY(task);
            QVERIFY(m_crawl.waitTaskEnd(task));
            QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
        }
    }
    // One request per crawl: a second fetch of the page within a crawl would use up the next
    // crawl's page.
    QCOMPARE(m_us.hitCount("/dp/" + kAsin), 3);
    QCOMPARE(m_de.hitCount("/dp/" + kAsin), 3);
    QVERIFY2(m_crawl.notifier()->boxes().isEmpty(), qPrintable(m_crawl.notifier()->texts().join('\n')));

    // The latest crawl of each storefront, read with its own number rules.
    QCOMPARE(m_crawl.column("SELECT `site` || '|' || `currency` || '|' || `price` || '|' || `list_price` || '|' || "
                            "`reviews_count` || '|' || `bestsellers_rank` FROM `%1_product` WHERE `asin`=? ORDER BY "
                            "`site`;",
                            {kAsin}),
             (QStringList{QStringLiteral("DE|EUR|365.5|409.0|2640|Nr. 998 in K\u00fcche"),
                          QStringLiteral("US|USD|44.1|52.0|1322|#9 in Kitchen")}));
    // Every crawl kept.
    QCOMPARE(m_crawl.column("SELECT `site` || '|' || `price` FROM `%1_product_history` WHERE `asin`=? ORDER BY `id`;",
                            {kAsin}),
             (QStringList{"US|42.75", "DE|362.99", "US|41.99", "DE|359", "US|44.1", "DE|365.5"}));

    // The History window shows every snapshot: six points per field.
    HistoryDialog* dialog = history::open(*m_crawl.window(), kAsin);
    // Checked before use, as everything below goes through the pointer.
    QVERIFY(dialog);
    const HistoryPoints& points = dialog->points();
    // Two storefronts times three crawls.
    QCOMPARE(points.rows, 6);
    const QVector<QPair<HistoryPoints::Field, QVector<double>>> expected = {
        {HistoryPoints::Price, {42.75, 362.99, 41.99, 359.0, 44.1, 365.5}},
        {HistoryPoints::ListPrice, {50.0, 399.0, 50.0, 399.0, 52.0, 409.0}},
        {HistoryPoints::Rating, {4.5, 4.4, 4.5, 4.4, 4.6, 4.3}},
        {HistoryPoints::RatingCount, {1287, 2587, 1301, 2601, 1322, 2640}},
        {HistoryPoints::BestSellersRank, {12, 1135, 10, 1020, 9, 998}},
    };
    for (const auto& field : expected) {
        QVector<double> values;
        for (const HistoryPoints::Point& p : points.fields[field.first])
            values << p.value;
        QCOMPARE(values, field.second);
        // The chart holds as many points as the data behind it, so none is dropped or merged on
        // the way.
        QCOMPARE(dialog->series()[field.first]->count(), 6);
    }
    // Its CSV: a line per point.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    QVERIFY2(HistoryDialog::writeCsv(dir.filePath("history.csv"), points, &error), qPrintable(error));
    QFile csv(dir.filePath("history.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // Six snapshots of five fields make 30 points, and one more line makes 31. Trimming takes off
    // the line end at the bottom, which split() would count as an additional, empty line.
    QCOMPARE(csv.readAll().trimmed().split('\n').size(), 1 + 6 * 5);
    dialog->close();
}

void TestCrawlStorefronts::urlOfAnotherStorefront_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("german"); // the URL is on the German storefront
    QTest::addColumn<QString>("stored");
    // The expected text comes from the first page of the URL's storefront, not of the chosen one:
    // "362,99" read by the German rules gives 362.99, with EUR beside it.
    QTest::newRow("a .de URL with the United States chosen") << "US" << true << "DE|EUR|362.99|399.0";
    QTest::newRow("a US URL with Germany chosen") << "DE" << false << "US|USD|42.75|50.0";
}

void TestCrawlStorefronts::urlOfAnotherStorefront()
{
    QFETCH(QString, chosen);
    QFETCH(bool, german);
    QFETCH(QString, stored);
    // The server the URL points at; in both rows it is the one that was not chosen.
    LoopbackStorefront& store = german ? m_de : m_us;
    const quint64 task = m_crawl.submit(chosen, Entry::Product, store.url("/dp/" + kAsin));
    QVERIFY(task);
    // The window says which storefront the task uses, and the task is made there.
    const QString host = store.httpOrigin().mid(QStringLiteral("http://").size());
    // Compared before the wait, so the message has to come with the submission itself, and as the
    // only one. The host keeps its port, since the port is what tells the two servers apart.
    QCOMPARE(m_crawl.notifier()->texts(),
             QStringList{QStringLiteral("the URL is on %1: the task uses %2")
                             .arg(host, german ? QStringLiteral("Germany") : QStringLiteral("United States"))});
    QCOMPARE(m_crawl.notifier()->boxes().first().icon, Notifier::Icon::Information);
    // The site is taken from the URL, while the URL is stored just as it was typed.
    QCOMPARE(m_crawl.column("SELECT `site` || '|' || `start_url` FROM `%1_tasks` WHERE `task_id`=?;", {id(task)}),
             QStringList{(german ? "DE|" : "US|") + store.url("/dp/" + kAsin)});
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    // The chosen storefront gets no request at all, not even a first try.
    QCOMPARE((german ? m_us : m_de).hits().size(), 0);
    // The page's prices read with the storefront's number format and currency.
    QCOMPARE(m_crawl.column("SELECT `site` || '|' || `currency` || '|' || `price` || '|' || `list_price` FROM "
                            "`%1_product` WHERE `task_id`=?;",
                            {id(task)}),
             QStringList{stored});
}

void TestCrawlStorefronts::urlOfNoKnownStorefrontIsRefused_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("said");
    // The port counts in the match: this URL shares its host with both servers and still belongs
    // to neither.
    QTest::newRow("a loopback port of no storefront") << "http://127.0.0.1:1/dp/B0E2ESTORE"
                                                      << "Unknown storefront! The URL is on 127.0.0.1:1.";
    QTest::newRow("another shop") << "https://www.example.com/dp/B0E2ESTORE"
                                  << "Unknown storefront! The URL is on example.com.";
}

void TestCrawlStorefronts::urlOfNoKnownStorefrontIsRefused()
{
    QFETCH(QString, url);
    QFETCH(QString, said);
    // A refused input gives the id 0.
    QCOMPARE(m_crawl.submit("US", Entry::Product, url), quint64(0));
    QCOMPARE(m_crawl.notifier()->texts(), QStringList{said});
    // The refusal comes before anything is stored, so no task or request is left behind for a
    // later start to pick up.
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_tasks`;"), 0);
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_requests`;"), 0);
    QCOMPARE(m_us.hits().size() + m_de.hits().size(), 0);
}

// Many inputs at once: one box at the end tells of the storefronts their URLs use, each once,
// beside the one of the lines refused.
void TestCrawlStorefronts::aListSaysOnceWhichStorefrontItsUrlsUse()
{
    // The list call takes only the lines; the site and the entry kind come from what is chosen in
    // the window. The index in codes() serves as the index in the list, so both must have the same
    // order.
    m_crawl.ui()->listSites->setCurrentIndex(m_crawl.window()->sites().codes().indexOf(QStringLiteral("US")));
    m_crawl.ui()->listEntries->setCurrentIndex(Entry::Product);
    const QString german = m_de.url("/dp/" + kAsin);
    // Answers the question that comes up as the first box, so it has to be set before the call.
    m_crawl.notifier()->setNextAnswers({true});
    const int created = m_crawl.window()->createTasksFromList(
        {{1, german}, {2, kAsin}, {3, german + "?th=1"}, {4, QStringLiteral("https://www.example.com/dp/B01")}});
    QCOMPARE(created, 3);
    QVERIFY(m_crawl.waitIdle());
    QCOMPARE(m_crawl.column("SELECT `site` FROM `%1_tasks` ORDER BY `task_id`;"), (QStringList{"DE", "US", "DE"}));
    const QList<RecordingNotifier::Box>& boxes = m_crawl.notifier()->boxes();
    // In order: the question, the note on the storefront, the warning on the refused line. Two
    // German URLs give one note.
    QCOMPARE(boxes.size(), 3);
    QVERIFY(boxes.at(0).question);
    QCOMPARE(boxes.at(1).icon, Notifier::Icon::Information);
    QCOMPARE(boxes.at(1).text, QStringLiteral("the URL is on %1: the task uses Germany")
                                   .arg(m_de.httpOrigin().mid(QStringLiteral("http://").size())));
    QCOMPARE(boxes.at(2).icon, Notifier::Icon::Warning);
    QVERIFY2(boxes.at(2).text.contains(QLatin1String("Unknown storefront! The URL is on example.com.")),
             qPrintable(boxes.at(2).text));
}

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included
// below.
QTEST_MAIN(TestCrawlStorefronts)
#include "TestCrawlStorefronts.moc"

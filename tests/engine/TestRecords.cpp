/*
 * Checks the small lookups and conversions that the engine builds on: ids made from the time,
 * status names, records as Qt meta types, the table of storefronts, and the tests that sort URLs
 * into images, bestseller lists and marked listing pages. Tables of rows feed the tests of the
 * site table and the URLs, so a new case there is one more row. Most tests build what they need
 * locally, but the clock is shared by the whole process, so the test that moves it runs last and
 * puts it back.
 */
#include "engine/Ids.h"
#include "engine/PageLoader.h"
#include "engine/RequestQueue.h"
#include "records/Clock.h"
#include "records/Records.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"
#include "tests/support/RecordingNotifier.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QtTest>

// Ids, status names, record registration and the site table.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs private slots in the order declared here. A slot ending in _data is not a test
    // of its own: it runs before its namesake, which then runs once per row.
    void idsStrictlyIncreaseWithinOneMillisecond();
    void statusNames();
    void recordsAreMetaTypes();
    void siteTable_data();
    void siteTable();
    void currenciesAreIso4217();
    void originsAreSecureHostsWithoutSlash();
    void unknownCodes();
    void imageUrls_data();
    void imageUrls();
    void bestsellerUrls_data();
    void bestsellerUrls();
    void pressNextUrls_data();
    void pressNextUrls();
    // Last: ids issued after the clock was moved would wait for it.
    void clockCanBeMoved();
};

void TestRecords::idsStrictlyIncreaseWithinOneMillisecond()
{
    // Far more ids than milliseconds pass: each must still be greater than the one before.
    const quint64 before = quint64(QDateTime::currentMSecsSinceEpoch());
    // Starting from 0 makes the first pass demand a nonzero id; later passes compare with the id
    // just issued.
    quint64 last = 0;
    for (int i = 0; i < 50; ++i) {
        const quint64 id = nextId();
        QVERIFY(id > last);
        QVERIFY(id >= before);
        last = id;
    }
    // Ids are times: the last one is at most a little ahead of the clock.
    QVERIFY(last <= quint64(QDateTime::currentMSecsSinceEpoch()) + 1);
}

void TestRecords::statusNames()
{
    // The map is const and read through value(), which inserts nothing, so asking for a missing
    // key can't change the size compared below.
    const QMap<int, QString> names = makeStatusNames();
    QCOMPARE(names.size(), 10);
    QCOMPARE(names.value(Status::Deleted), QStringLiteral("Deleted"));
    QCOMPARE(names.value(Status::ParseFailed), QStringLiteral("Parse Failed"));
    QCOMPARE(names.value(Status::DownloadFailed), QStringLiteral("Download Failed"));
    QCOMPARE(names.value(Status::Canceled), QStringLiteral("Canceled"));
    QCOMPARE(names.value(Status::Pending), QStringLiteral("Pending"));
    QCOMPARE(names.value(Status::Finished), QStringLiteral("Finished"));
    // 6 and -5 are no status: value() gives an empty string for a key the map lacks.
    QVERIFY(names.value(6).isEmpty());
    QVERIFY(names.value(-5).isEmpty());
    QCOMPARE(resultWord(true), QStringLiteral("completed"));
    QCOMPARE(resultWord(false), QStringLiteral("failed"));
}

void TestRecords::recordsAreMetaTypes()
{
    QVERIFY(QMetaType::type("AS_TASK") != QMetaType::UnknownType || qMetaTypeId<AS_TASK>() != 0);
    AS_REQUEST request;
    // The u suffix matters, as QCOMPARE wants both sides of one type and progress is unsigned.
    QCOMPARE(request.progress, 0u);
    QCOMPARE(request.retry_count, 0);
    QVERIFY(request.create_time.isNull());
    QVERIFY(request.update_time.isNull());
    // A record must survive being put in a QVariant under its own type id, or code that unpacks it
    // by type would get a default record.
    const QVariant boxed = QVariant::fromValue(request);
    QCOMPARE(boxed.userType(), qMetaTypeId<AS_REQUEST>());
}

void TestRecords::siteTable_data()
{
    // The index is the zero-based position in the site table, so inserting or reordering a site
    // shifts the numbers in these rows.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("currency");
    QTest::newRow("first") << 0 << "Australia"
                           << "AU"
                           << "AUD";
    // Brazil, Germany and Turkey used to carry BRC, DEM and TRL, currencies that no longer exist.
    QTest::newRow("legacy currency") << 1 << "Brazil"
                                     << "BR"
                                     << "BRL";
    QTest::newRow("germany") << 5 << "Germany"
                             << "DE"
                             << "EUR";
    QTest::newRow("two words") << 12 << "Saudi Arabia"
                               << "SA"
                               << "SAR";
    QTest::newRow("turkey") << 16 << "Turkey"
                            << "TR"
                            << "TRY";
    QTest::newRow("uk code is GB") << 18 << "United Kingdom"
                                   << "GB"
                                   << "GBP";
    QTest::newRow("last") << 19 << "United States"
                          << "US"
                          << "USD";
}

void TestRecords::siteTable()
{
    QFETCH(int, index);
    QFETCH(QString, country);
    QFETCH(QString, code);
    QFETCH(QString, currency);
    Sites sites;
    // Twenty sites make 19 the last valid index, which the row "last" uses.
    QCOMPARE(sites.count(), 20);
    QCOMPARE(sites.countryNames().at(index), country);
    QCOMPARE(sites.code(index), code);
    QCOMPARE(sites.currency(index), currency);
    // The currency is reached by index and by code, and both ways must agree. The country name
    // must also lead back to the index it came from.
    QCOMPARE(sites.currencyOf(code), currency);
    QCOMPARE(sites.indexOfCountry(country), index);
}

// Every storefront's currency is the ISO 4217 code of the money it prices in today.
void TestRecords::currenciesAreIso4217()
{
    // Listed in site order: position 5 is Germany's EUR, position 16 Turkey's TRY.
    const QStringList expected = {"AUD", "BRL", "CAD", "CNY", "EUR", "EUR", "INR", "EUR", "JPY", "MXN",
                                  "EUR", "PLN", "SAR", "SGD", "EUR", "SEK", "TRY", "AED", "GBP", "USD"};
    QCOMPARE(Sites().currencies(), expected);
}

void TestRecords::originsAreSecureHostsWithoutSlash()
{
    Sites sites;
    // Anchored at both ends, so a trailing slash, a path or a port fails, while a two-part ending
    // such as "co.uk" fits because the class admits dots.
    const QRegularExpression form(QStringLiteral("^https://www\\.amazon\\.[a-z.]+$"));
    QSet<QString> seen;
    for (const QString& code : sites.codes()) {
        const QString origin = sites.origin(code);
        QVERIFY2(form.match(origin).hasMatch(), qPrintable(code + " " + origin));
        seen.insert(origin);
    }
    // The set drops duplicates, so 20 entries mean that no two sites share an origin.
    QCOMPARE(seen.size(), 20);
    // A replaced origin is returned as given, plain http and port included, which lets the engine
    // tests point a site at a loopback server. It comes after the loop, which checks the built-in
    // origins.
    sites.setOrigin("US", "http://127.0.0.1:1");
    QCOMPARE(sites.origin("US"), QStringLiteral("http://127.0.0.1:1"));
}

void TestRecords::unknownCodes()
{
    Sites sites;
    QVERIFY(sites.origin("XX").isEmpty());
    // Codes are matched by case: "us" is as unknown as "XX".
    QVERIFY(sites.origin("us").isEmpty());
    QVERIFY(sites.currencyOf("us").isEmpty());
    // 20 is one past the end and -1 is what a failed country lookup returns; both must give an
    // empty code, not an out-of-range read.
    QVERIFY(sites.code(20).isEmpty());
    QVERIFY(sites.code(-1).isEmpty());
    QCOMPARE(sites.indexOfCountry("Atlantis"), -1);
}

void TestRecords::imageUrls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("image");
    QTest::newRow("jpg") << "https://m.test/I/a.jpg" << true;
    QTest::newRow("eps") << "https://m.test/I/a.eps" << true;
    // The ending is compared by case, unlike the bestseller check below.
    QTest::newRow("capitals") << "https://m.test/I/a.JPG" << false;
    QTest::newRow("jpeg") << "https://m.test/I/a.jpeg" << false;
    // Only the very end of the string counts, so a query after the extension hides it.
    QTest::newRow("query after") << "https://m.test/I/a.jpg?x=1" << false;
    QTest::newRow("page") << "https://m.test/dp/B01" << false;
    QTest::newRow("only extension") << ".png" << true;
    // Shorter than a dot plus extension: the check must cope with a string that has no room for
    // one.
    QTest::newRow("short") << "png" << false;
}

void TestRecords::imageUrls()
{
    QFETCH(QString, url);
    QFETCH(bool, image);
    QCOMPARE(Sites::isImageUrl(url), image);
}

void TestRecords::bestsellerUrls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("bestseller");
    QTest::newRow("hyphenated") << "https://m.test/Best-Sellers/zgbs" << true;
    // Case is ignored here, and the hyphen is optional.
    QTest::newRow("capitals") << "https://m.test/BEST-SELLERS/zgbs" << true;
    QTest::newRow("one word") << "https://m.test/gp/bestsellers/pc" << true;
    QTest::newRow("no scheme") << "/bestsellers" << true;
    // The word must follow a slash directly; here "top-" stands between.
    QTest::newRow("no slash") << "https://m.test/gp/top-bestsellers" << false;
    QTest::newRow("product") << "https://m.test/dp/B01" << false;
}

void TestRecords::bestsellerUrls()
{
    QFETCH(QString, url);
    QFETCH(bool, bestseller);
    QCOMPARE(Sites::isBestsellerUrl(url), bestseller);
}

void TestRecords::pressNextUrls_data()
{
    QTest::addColumn<QString>("url");     // a listing page's URL
    QTest::addColumn<QString>("listing"); // the page 1 the page loader opens
    QTest::addColumn<int>("presses");     // of "Next page"
    const QString listing = QStringLiteral("https://m.test/product-reviews/B01/?ie=UTF8&sortBy=recent");
    // Presses are the page number less one: page 3 is reached by 2 presses from page 1. Without a
    // pageNumber the page is 1 and needs none.
    QTest::newRow("page 3") << listing + "&pageNumber=3" << listing << 2;
    QTest::newRow("page 1") << listing << listing << 0;
    // Taking pageNumber out must leave the other parameters joined properly, and when it stood
    // alone, as in the next row, the question mark goes too.
    QTest::newRow("number first") << "https://m.test/r/?pageNumber=4&sortBy=recent"
                                  << "https://m.test/r/?sortBy=recent" << 3;
    QTest::newRow("number alone") << "https://m.test/r/?pageNumber=2"
                                  << "https://m.test/r/" << 1;
    // The URL's own fragment gives way to the mark and doesn't come back in the listing.
    QTest::newRow("a fragment before") << listing + "&pageNumber=2#top" << listing << 1;
}

// The mark goes on any listing URL once; the page loader takes the listing and the presses from it,
// and only a marked URL goes through it.
void TestRecords::pressNextUrls()
{
    QFETCH(QString, url);
    QFETCH(QString, listing);
    QFETCH(int, presses);
    QVERIFY(!Sites::isPressNextUrl(url));
    QVERIFY(!PageLoader::pressesOf(QUrl(url)));
    const QString marked = Sites::pressNextUrl(url);
    QVERIFY(Sites::isPressNextUrl(marked));
    // Marking twice changes nothing, so a caller needn't check first.
    QCOMPARE(Sites::pressNextUrl(marked), marked);
    const std::optional<PageLoader::Presses> pressed = PageLoader::pressesOf(QUrl(marked));
    // Must precede the two reads below: a failed QVERIFY leaves the function, so an empty optional
    // is never dereferenced.
    QVERIFY(pressed);
    QCOMPARE(pressed->listing.toString(), listing);
    QCOMPARE(pressed->presses, presses);
}

void TestRecords::clockCanBeMoved()
{
    const QDateTime moment(QDate(2031, 2, 3), QTime(10, 20, 30));
    Clock::setNow(moment);
    // The tolerance covers the time that passes between setting the clock and reading it.
    QVERIFY(qAbs(Clock::now().secsTo(moment)) <= 2);
    QCOMPARE(Clock::today(), QDate(2031, 2, 3));
    QVERIFY(qAbs(Clock::msecsSinceEpoch() - moment.toMSecsSinceEpoch()) < 2000);
    // The day folder of an image without an ASIN is the clock's day.
    Database database;
    RecordingNotifier notifier;
    Settings settings;
    settings.setImagesPath(QStringLiteral("/images"));
    const RequestQueue queue(database, notifier, settings);
    // The path is the images folder, the clock's day, then the file name from the URL; "lamp"
    // doesn't appear in it.
    QCOMPARE(queue.requestFilePath(QStringLiteral("https://img.test/images/I/a.jpg"), QStringLiteral("lamp")),
             QStringLiteral("/images/2031-02-03/a.jpg"));
    // Back to the system's time, which the next line confirms against Qt's own clock.
    Clock::reset();
    QVERIFY(qAbs(Clock::msecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) < 2000);
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestRecords)
#include "TestRecords.moc"

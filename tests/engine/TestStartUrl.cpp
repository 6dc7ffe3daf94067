#include "engine/StartUrl.h"
#include "records/Records.h"
#include "sites/Sites.h"

#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

class TestStartUrl : public QObject
{
    Q_OBJECT

private slots:
    void build_data();
    void build();
    void outOfRangeGivesNothingAndNoMessage_data();
    void outOfRangeGivesNothingAndNoMessage();
    void placeholders();
    void keywordsDecodeToWhatWasTyped_data();
    void keywordsDecodeToWhatWasTyped();
    void storefrontOfTheUrl_data();
    void storefrontOfTheUrl();

private:
    // Shared by the slots, which only read it. A slot that changed an origin would affect the rows
    // run after it.
    Sites sites;
};

// Both numbers are positions in the site table and have to follow it if its order changes.
static const int kUS = 19;
static const int kDE = 5;

void TestStartUrl::build_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("error");

    const QString us = Sites().origin("US");
    const QString de = Sites().origin("DE");

    QTest::newRow("search keywords kept as typed")
        << kUS << int(Entry::Search) << "wireless mouse" << us + "/s?k=wireless mouse&ref=nb_sb_noss"
        << "";
    QTest::newRow("search keywords of spaces") << kUS << int(Entry::Search) << "   " << us + "/s?k=   &ref=nb_sb_noss"
                                               << "";
    // The typed "%" goes out as "%25" (so the server gets it back), and the template is filled once.
    QTest::newRow("search keywords with %1 are not re-filled")
        << kDE << int(Entry::Search) << "a%1b%2" << de + "/s?k=a%251b%252&ref=nb_sb_noss"
        << "";
    QTest::newRow("search url") << kUS << int(Entry::Search) << us + "/s?k=shoes" << us + "/s?k=shoes"
                                << "";
    QTest::newRow("search url capitals") << kUS << int(Entry::Search) << "HTTPS://www.amazon.com/S?K=shoes"
                                         << "HTTPS://www.amazon.com/S?K=shoes"
                                         << "";
    QTest::newRow("search url without query") << kUS << int(Entry::Search) << "https://x.test/shoes"
                                              << ""
                                              << "Incorrect Search URL!";
    QTest::newRow("http anywhere counts as url") << kUS << int(Entry::Search) << "buy http cable"
                                                 << ""
                                                 << "Incorrect Search URL!";
    QTest::newRow("bestseller without scheme") << kUS << int(Entry::Bestseller) << "www.amazon.com/bestsellers/books"
                                               << "www.amazon.com/bestsellers/books"
                                               << "";
    QTest::newRow("bestseller capitals") << kUS << int(Entry::Bestseller) << "https://www.amazon.com/gp/BEST-SELLERS/x"
                                         << "https://www.amazon.com/gp/BEST-SELLERS/x"
                                         << "";
    QTest::newRow("bestseller keywords") << kUS << int(Entry::Bestseller) << "books"
                                         << ""
                                         << "Incorrect Bestseller URL!";
    QTest::newRow("product asin") << kUS << int(Entry::Product) << "B000000001" << us + "/dp/B000000001"
                                  << "";
    QTest::newRow("product url") << kUS << int(Entry::Product) << "https://www.amazon.com/x/DP/B01"
                                 << "https://www.amazon.com/x/DP/B01"
                                 << "";
    QTest::newRow("product url without dp") << kUS << int(Entry::Product) << "https://x.test/gp/B01"
                                            << ""
                                            << "Incorrect Product URL!";
    const QString badAsin = QStringLiteral("Incorrect ASIN! An ASIN has 10 letters or digits.");
    // Short, spaced or non-Latin ASINs used to be placed into the path unchanged; they are refused now.
    QTest::newRow("advertisement asin") << kDE << int(Entry::Advertisement) << "B0X"
                                        << "" << badAsin;
    QTest::newRow("advertisement ten-character asin")
        << kDE << int(Entry::Advertisement) << "B0XXXXXXX1" << de + "/dp/B0XXXXXXX1"
        << "";
    QTest::newRow("reviews asin") << kUS << int(Entry::Reviews) << "B000000001"
                                  << us + "/product-reviews/B000000001/?ie=UTF8&reviewerType=all_reviews&sortBy=recent"
                                  << "";
    QTest::newRow("reviews url lower case")
        << kUS << int(Entry::Reviews) << "https://www.amazon.com/product-reviews/B01"
        << "https://www.amazon.com/product-reviews/B01"
        << "";
    QTest::newRow("reviews url capital R only") << kUS << int(Entry::Reviews) << "https://x.test/product-Reviews/B01"
                                                << ""
                                                << "Incorrect Reviews URL!";
    QTest::newRow("questions asin") << kUS << int(Entry::Questions) << "B000000001"
                                    << us + "/ask/questions/asin/B000000001/1/?sort=SUBMIT_DATE&isAnswered=true"
                                    << "";
    QTest::newRow("questions url capital") << kUS << int(Entry::Questions) << "https://x.test/ask/Questions/B01"
                                           << ""
                                           << "Incorrect Questions URL!";
    QTest::newRow("images asin") << kUS << int(Entry::Images) << "B000000001" << us + "/dp/B000000001"
                                 << "";
    QTest::newRow("images direct image url") << kUS << int(Entry::Images) << "https://m.test/images/I/a.jpg"
                                             << "https://m.test/images/I/a.jpg"
                                             << "";
    QTest::newRow("images capital extension is not an image")
        << kUS << int(Entry::Images) << "https://m.test/images/I/a.JPG"
        << ""
        << "Incorrect Product URL!";
    QTest::newRow("quotes kept, a typed escape encoded")
        << kUS << int(Entry::Search) << "a'b\"c%20d" << us + "/s?k=a'b\"c%2520d&ref=nb_sb_noss"
        << "";
    QTest::newRow("backslash and non-Latin asin") << kUS << int(Entry::Product) << "\\测试"
                                                  << "" << badAsin;
    const QString longInput(10000, QLatin1Char('x'));
    QTest::newRow("ten thousand characters") << kUS << int(Entry::Questions) << longInput << "" << badAsin;
    QTest::newRow("product words are no asin") << kUS << int(Entry::Product) << "hello world"
                                               << "" << badAsin;
    QTest::newRow("product ten characters with a space") << kUS << int(Entry::Product) << "B00000 001"
                                                         << "" << badAsin;
    QTest::newRow("product eleven characters") << kUS << int(Entry::Product) << "B0000000011"
                                               << "" << badAsin;
    QTest::newRow("product asin with a slash") << kUS << int(Entry::Product) << "B0000/0001"
                                               << "" << badAsin;
    QTest::newRow("product lower-case asin") << kUS << int(Entry::Product) << "b000000001" << us + "/dp/b000000001"
                                             << "";
    QTest::newRow("reviews words are no asin") << kUS << int(Entry::Reviews) << "hello world"
                                               << "" << badAsin;
    QTest::newRow("questions short asin") << kUS << int(Entry::Questions) << "B01"
                                          << "" << badAsin;
    QTest::newRow("images words are no asin") << kUS << int(Entry::Images) << "hello world"
                                              << "" << badAsin;
    QTest::newRow("images url still taken as typed")
        << kUS << int(Entry::Images) << "https://www.amazon.com/dp/hello world"
        << "https://www.amazon.com/dp/hello world"
        << "";
    QTest::newRow("search ampersand and hash encoded")
        << kUS << int(Entry::Search) << "M&M #peanut" << us + "/s?k=M%26M %23peanut&ref=nb_sb_noss"
        << "";
    QTest::newRow("search plus encoded") << kUS << int(Entry::Search) << "c++" << us + "/s?k=c%2B%2B&ref=nb_sb_noss"
                                         << "";
    QTest::newRow("search equals encoded") << kUS << int(Entry::Search) << "a=b" << us + "/s?k=a%3Db&ref=nb_sb_noss"
                                           << "";
    QTest::newRow("search typed escape kept as typed")
        << kUS << int(Entry::Search) << "50%20off" << us + "/s?k=50%2520off&ref=nb_sb_noss"
        << "";
    QTest::newRow("search percent sign encoded")
        << kUS << int(Entry::Search) << "100% cotton" << us + "/s?k=100%25 cotton&ref=nb_sb_noss"
        << "";
    QTest::newRow("search typed encoded ampersand")
        << kUS << int(Entry::Search) << "M%26M" << us + "/s?k=M%2526M&ref=nb_sb_noss"
        << "";
    QTest::newRow("images capital extension with dp") << kUS << int(Entry::Images) << "https://www.amazon.com/dp/a.JPG"
                                                      << "https://www.amazon.com/dp/a.JPG"
                                                      << "";
}

void TestStartUrl::build()
{
    QFETCH(int, site);
    QFETCH(int, entry);
    QFETCH(QString, input);
    QFETCH(QString, url);
    QFETCH(QString, error);

    const starturl::Result result = starturl::build(sites, site, entry, input);
    // Both fields are compared in each row, so a success must carry no message and a refusal no
    // URL.
    QCOMPARE(result.url, url);
    QCOMPARE(result.error, error);
}

void TestStartUrl::outOfRangeGivesNothingAndNoMessage_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("input");
    QTest::newRow("site below") << -1 << 0 << "x";
    // With 20 sites the last valid index is 19.
    QTest::newRow("site above") << 20 << 0 << "x";
    QTest::newRow("entry below") << 0 << -1 << "x";
    // There are seven kinds, so 7 is the first value past the end.
    QTest::newRow("entry above") << 0 << 7 << "x";
    QTest::newRow("empty input") << 0 << 0 << "";
}

void TestStartUrl::outOfRangeGivesNothingAndNoMessage()
{
    QFETCH(int, site);
    QFETCH(int, entry);
    QFETCH(QString, input);
    const starturl::Result result = starturl::build(sites, site, entry, input);
    QVERIFY(result.url.isEmpty());
    // Neither URL nor message is an outcome of its own: there is nothing to request and nothing to
    // tell the user.
    QVERIFY(result.error.isEmpty());
}

void TestStartUrl::placeholders()
{
    QCOMPARE(starturl::entryNames(),
             QStringList({"Search", "Bestseller", "Product", "Advertisement", "Reviews", "Questions", "Images"}));
    QCOMPARE(starturl::placeholder(Entry::Questions), QString("Input ASIN or questions URL"));
    QCOMPARE(starturl::placeholder(Entry::Bestseller), QString("Input bestseller URL"));
    QVERIFY(starturl::placeholder(7).isEmpty());
    QVERIFY(starturl::placeholder(-1).isEmpty());
}

void TestStartUrl::keywordsDecodeToWhatWasTyped_data()
{
    // One column is enough, because the input is also the expected result.
    QTest::addColumn<QString>("keywords");
    QTest::newRow("ampersand and hash") << "M&M #peanut";
    QTest::newRow("plus") << "c++";
    QTest::newRow("ampersand") << "AT&T";
    QTest::newRow("equals and question mark") << "a=b?c";
    QTest::newRow("non-Latin") << QStringLiteral("\u6d4b\u8bd5 & more");
    QTest::newRow("spaces") << "wireless mouse";
    QTest::newRow("typed escape of a space") << "50%20off";
    QTest::newRow("typed escape of an ampersand") << "M%26M";
    QTest::newRow("typed escapes of letters") << "%41%42C";
    // Nine plain characters that happen to be the UTF-8 encoding of one Chinese character. They
    // have to arrive as nine characters and not as that one.
    QTest::newRow("typed escape of UTF-8") << "%E6%B5%8B";
    QTest::newRow("lone percent signs") << "100% % cotton %";
    // The "%" becomes "%25" and the "+" becomes "%2B", giving "%252B%2B"; decoded once, that is
    // "%2B+" again.
    QTest::newRow("percent and a plus") << "%2B+";
}

// What the request sends: the start URL parsed as the chain parses it, its query read as a server
// reads it (with "+" taken as a space).
void TestStartUrl::keywordsDecodeToWhatWasTyped()
{
    QFETCH(QString, keywords);
    const starturl::Result result = starturl::build(sites, kUS, Entry::Search, keywords);
    QVERIFY(result.error.isEmpty());
    // Tolerant mode accepts the raw spaces the builder leaves in and encodes them.
    const QUrl url(result.url, QUrl::TolerantMode);
    QVERIFY(url.isValid());
    // A "#" left raw would turn the rest of the keywords into a fragment, which is not sent to the
    // server.
    QVERIFY(!url.hasFragment());
    // The query is taken fully encoded so that an encoded "&" is not mistaken for a separator when
    // it is split.
    QString query = url.query(QUrl::FullyEncoded);
    // QUrlQuery does not treat "+" as a space, so the reading is imitated here. A typed plus is
    // "%2B" by now and is not affected.
    query.replace(QLatin1Char('+'), QLatin1String("%20"));
    const QUrlQuery items(query);
    // Exactly `k` and `ref`: an "&" that escaped encoding would show up as a third item.
    QCOMPARE(items.queryItems().size(), 2);
    // Decoding happens once: "50%20off" went out as "50%2520off" and is "50%20off" again here.
    QCOMPARE(items.queryItemValue("k", QUrl::FullyDecoded), keywords);
    QCOMPARE(items.queryItemValue("ref", QUrl::FullyDecoded), QString("nb_sb_noss"));
}

// Where every storefront points in a case: their own origins, two loopback storefronts (US and DE
// on ports of their own), or one loopback origin for all.
enum Origins
{
    Own,
    TwoLoopback,
    OneForAll
};
Q_DECLARE_METATYPE(Origins)

void TestStartUrl::storefrontOfTheUrl_data()
{
    QTest::addColumn<Origins>("origins");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("used"); // the task's site ("" when refused)
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("error");

    QTest::newRow("product on .de, US chosen")
        << Own << "US" << int(Entry::Product) << "https://www.amazon.de/dp/B0DE000001"
        << "DE"
        << "the URL is on amazon.de: the task uses Germany"
        << "";
    QTest::newRow("search on .de, US chosen") << Own << "US" << int(Entry::Search) << "https://www.amazon.de/s?k=kettle"
                                              << "DE"
                                              << "the URL is on amazon.de: the task uses Germany"
                                              << "";
    QTest::newRow("bestseller without scheme on .co.uk")
        << Own << "US" << int(Entry::Bestseller) << "www.amazon.co.uk/gp/bestsellers/books"
        << "GB"
        << "the URL is on amazon.co.uk: the task uses United Kingdom"
        << "";
    QTest::newRow("reviews on .com.au is not .com")
        << Own << "US" << int(Entry::Reviews) << "https://www.amazon.com.au/product-reviews/B01"
        << "AU"
        << "the URL is on amazon.com.au: the task uses Australia"
        << "";
    QTest::newRow("a subdomain of .com, DE chosen")
        << Own << "DE" << int(Entry::Product) << "https://smile.amazon.com/dp/B0US000001"
        << "US"
        << "the URL is on smile.amazon.com: the task uses United States"
        << "";
    QTest::newRow("host without www") << Own << "US" << int(Entry::Questions)
                                      << "https://amazon.co.jp/ask/questions/asin/B01"
                                      << "JP"
                                      << "the URL is on amazon.co.jp: the task uses Japan"
                                      << "";
    QTest::newRow("the chosen site's URL") << Own << "DE" << int(Entry::Product) << "https://www.amazon.de/dp/B01"
                                           << "DE"
                                           << ""
                                           << "";
    QTest::newRow("an ASIN stays on the chosen site") << Own << "FR" << int(Entry::Product) << "B000000001"
                                                      << "FR"
                                                      << ""
                                                      << "";
    QTest::newRow("a direct image URL keeps the chosen site")
        << Own << "DE" << int(Entry::Images) << "https://m.media-amazon.com/images/I/a.jpg"
        << "DE"
        << ""
        << "";
    QTest::newRow("no known storefront") << Own << "US" << int(Entry::Product) << "https://www.example.com/dp/B01"
                                         << ""
                                         << ""
                                         << "Unknown storefront! The URL is on example.com.";
    QTest::newRow("a storefront's name inside another host")
        << Own << "US" << int(Entry::Product) << "https://amazon.com.shop.test/dp/B01"
        << ""
        << ""
        << "Unknown storefront! The URL is on amazon.com.shop.test.";
    QTest::newRow("a host ending like a storefront")
        << Own << "US" << int(Entry::Product) << "https://notamazon.com/dp/B01"
        << ""
        << ""
        << "Unknown storefront! The URL is on notamazon.com.";
    QTest::newRow("no host") << Own << "US" << int(Entry::Bestseller) << "/gp/bestsellers/books"
                             << ""
                             << ""
                             << "Unknown storefront! The URL names no host.";
    QTest::newRow("the marker is checked first") << Own << "US" << int(Entry::Product) << "https://www.example.com/x"
                                                 << ""
                                                 << ""
                                                 << "Incorrect Product URL!";
    QTest::newRow("loopback storefront of another site")
        << TwoLoopback << "US" << int(Entry::Product) << "http://127.0.0.1:4001/dp/B01"
        << "DE"
        << "the URL is on 127.0.0.1:4001: the task uses Germany"
        << "";
    QTest::newRow("loopback storefront of the chosen site")
        << TwoLoopback << "US" << int(Entry::Product) << "http://127.0.0.1:4000/dp/B01"
        << "US"
        << ""
        << "";
    QTest::newRow("loopback port of no storefront")
        << TwoLoopback << "US" << int(Entry::Product) << "http://127.0.0.1:4002/dp/B01"
        << ""
        << ""
        << "Unknown storefront! The URL is on 127.0.0.1:4002.";
    QTest::newRow("a storefront's own host while it points elsewhere")
        << TwoLoopback << "US" << int(Entry::Product) << "https://www.amazon.de/dp/B01"
        << "DE"
        << "the URL is on amazon.de: the task uses Germany"
        << "";
    QTest::newRow("one origin for all keeps the chosen site")
        << OneForAll << "FR" << int(Entry::Search) << "http://127.0.0.1:4000/s?k=lamp"
        << "FR"
        << ""
        << "";
}

void TestStartUrl::storefrontOfTheUrl()
{
    QFETCH(Origins, origins);
    QFETCH(QString, chosen);
    QFETCH(int, entry);
    QFETCH(QString, input);
    QFETCH(QString, used);
    QFETCH(QString, note);
    QFETCH(QString, error);
    Sites table;
    if (origins == TwoLoopback) {
        table.setOrigin("US", "http://127.0.0.1:4000");
        table.setOrigin("DE", "http://127.0.0.1:4001");
    } else if (origins == OneForAll) {
        for (const QString& code : table.codes())
            table.setOrigin(code, "http://127.0.0.1:4000");
    }
    const starturl::Result result = starturl::build(table, table.codes().indexOf(chosen), entry, input);
    QCOMPARE(result.error, error);
    QCOMPARE(result.siteNote, note);
    QCOMPARE(table.code(result.siteIndex), used);
    // A URL is used as typed, on whichever storefront it is.
    if (error.isEmpty() && input.contains(QLatin1String("/")))
        QCOMPARE(result.url, input);
    if (!error.isEmpty())
        QVERIFY(result.url.isEmpty());
}

QTEST_GUILESS_MAIN(TestStartUrl)
#include "TestStartUrl.moc"

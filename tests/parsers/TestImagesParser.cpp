/*
 * Checks how image links are read out of product page bytes, using small built pages, a robot
 * check page, a page of about ten megabytes and two saved pages. Table rows pair page bytes with
 * the expected links, and one function sends each row through both parseImageLinks and
 * parseImages, so the two entry points are held to the same answer. The tests share no state and
 * can run in any order. Those on saved pages are skipped when their file is absent.
 */
#include "ParserTestSupport.h"

#include <QFile>
#include <QtTest>

using namespace parsers;

namespace {

// The entries go into the array as they are, so the caller writes the braces and the commas
// between them. The outer object uses single quotes, so the script as a whole is not valid JSON.
QByteArray imageData(const QByteArray& entries)
{
    return "<html><head><script>var data = {'colorImages': { 'initial': [" + entries +
           "]}};</script></head><body><p>product</p></body></html>";
}

} // namespace

class TestImagesParser : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds this table by the _data suffix and runs links() once per row, so the two names
    // must change together.
    void links_data();
    void links();
    void robotCheck();
    void largePageWithoutImages();
    void realPage();
    void realPageWithSpacedData();
};

void TestImagesParser::links_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("urls");

    QTest::newRow("empty page") << QByteArray() << QStringList{};
    QTest::newRow("no image data") << QByteArray("<html><body>nothing</body></html>") << QStringList{};
    // The entries come as b, a, b and the expected list is b, a: the first appearance fixes the
    // place, nothing is sorted, and the thumb values are not collected.
    QTest::newRow("page order, duplicates once")
        << imageData("{\"hiRes\":\"https://m.example.com/images/I/b.jpg\",\"thumb\":\"t.jpg\"},"
                     "{\"hiRes\":\"https://m.example.com/images/I/a.jpg\",\"thumb\":\"u.jpg\"},"
                     "{\"hiRes\":\"https://m.example.com/images/I/b.jpg\",\"thumb\":\"v.jpg\"}")
        << QStringList{"https://m.example.com/images/I/b.jpg", "https://m.example.com/images/I/a.jpg"};
    // The large link is valid https, yet the list stays empty: a null hiRes does not fall back to
    // another key.
    QTest::newRow("null hiRes") << imageData("{\"hiRes\":null,\"large\":\"https://m.example.com/l.jpg\"}")
                                << QStringList{};
    QTest::newRow("plain http skipped") << imageData("{\"hiRes\":\"http://m.example.com/a.jpg\"}") << QStringList{};
    QTest::newRow("scheme-relative skipped") << imageData("{\"hiRes\":\"//m.example.com/a.jpg\"}") << QStringList{};
    // The two characters before the scheme are dropped, so the link starts at https.
    QTest::newRow("cut at https") << imageData("{\"hiRes\":\"x-https://m.example.com/c.png\"}")
                                  << QStringList{"https://m.example.com/c.png"};
    // The raw values differ, but both become the same link after the cut. Duplicates must
    // therefore be compared on the finished link; comparing the raw text would give two entries.
    QTest::newRow("same url from two matched texts once")
        << imageData("{\"hiRes\":\"x-https://m.example.com/c.png\"},{\"hiRes\":\"https://m.example.com/c.png\"}")
        << QStringList{"https://m.example.com/c.png"};
    // The value begins with the letters https but not with the full scheme and slashes, so
    // matching those letters is not enough.
    QTest::newRow("other scheme skipped") << imageData("{\"hiRes\":\"https-like:thing\"}") << QStringList{};
    QTest::newRow("invalid host skipped") << imageData("{\"hiRes\":\"https://exa mple.com/a.jpg\"}") << QStringList{};
    // The key matches here, but an empty value must add no entry, not an empty string.
    QTest::newRow("empty link") << imageData("{\"hiRes\":\"\"}") << QStringList{};
    // some page versions write the image data with spaces around the colon
    QTest::newRow("spaced key") << imageData("{\"hiRes\": \"https://m.example.com/a.jpg\"}")
                                << QStringList{"https://m.example.com/a.jpg"};
    // These entries bring their own brackets, which nests one array in another. The thumb is a
    // valid https link here and still must not appear.
    QTest::newRow("spaced braces and colon")
        << imageData("[{ \"hiRes\" : \"https://m.example.com/b.jpg\", \"thumb\": \"https://m.example.com/t.jpg\"}]")
        << QStringList{"https://m.example.com/b.jpg"};
    QTest::newRow("spaced null image") << imageData("{ \"hiRes\": null, \"thumb\": \"https://m.example.com/t.jpg\"}")
                                       << QStringList{};
    // The page counts as ended at the first zero byte, so the second link is not found. That byte
    // is added as its own QByteArray because building one from a literal stops at a zero.
    QTest::newRow("stops at nul") << QByteArray("{\"hiRes\":\"https://m.example.com/1.jpg\"}") + QByteArray(1, '\0') +
                                         QByteArray("{\"hiRes\":\"https://m.example.com/2.jpg\"}")
                                  << QStringList{"https://m.example.com/1.jpg"};
    // The two escaped bytes are the UTF-8 form of ä. The link must come back with the decoded
    // letter, not percent-encoded.
    QTest::newRow("non-ascii path kept") << imageData("{\"hiRes\":\"https://m.example.com/b\xc3\xa4r.jpg\"}")
                                         << QStringList{QString::fromUtf8("https://m.example.com/bär.jpg")};
}

void TestImagesParser::links()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, urls);
    QCOMPARE(parseImageLinks(page), urls);
    const ImageParse parse = parseImages(page);
    // Ok holds for the rows without links too, even the empty page, so this state does not mean
    // that images were found.
    QCOMPARE(parse.state, PageState::Ok);
    QCOMPARE(parse.urls, urls);
}

void TestImagesParser::robotCheck()
{
    const QByteArray captcha = "<html><body><form method='get' action='/errors/validateCaptcha' name=''><input "
                               "name='amzn'></form></body></html>";
    const ImageParse parse = parseImages(captcha);
    QCOMPARE(parse.state, PageState::Captcha);
    QVERIFY(parse.urls.isEmpty());

    // The words alone, in a script, are no robot check.
    const QByteArray mention =
        imageData("{\"hiRes\":\"https://m.example.com/a.jpg\"}") + "<script>var u='/errors/validateCaptcha';</script>";
    QCOMPARE(parseImages(mention).state, PageState::Ok);
    QCOMPARE(parseImages(mention).urls, QStringList{"https://m.example.com/a.jpg"});
}

void TestImagesParser::largePageWithoutImages()
{
    QByteArray page = "<html><body>";
    // Each repeat is 41 bytes, 10,250,000 in all, and holds the key with a null. The search must
    // get past 250,000 failed candidates and still reach the single link at the end.
    page += QByteArray("{\"hiRes\":null} <div class='x'>text</div>\n").repeated(250000); // about 10 MiB
    page += "{\"hiRes\":\"https://m.example.com/last.jpg\"}</body></html>";
    QCOMPARE(parseImageLinks(page), QStringList{"https://m.example.com/last.jpg"});
}

// A held-back page whose image data is written with a space after each colon.
void TestImagesParser::realPageWithSpacedData()
{
    // VORLENT_FIXTURES must be defined as a string literal, since it is joined to the rest of the
    // path at compile time.
    const QString path = QStringLiteral(VORLENT_FIXTURES "/../modern2/product/us-product-2022-razer-basilisk.html");
    if (!QFile::exists(path))
        QSKIP("real pages are not available");
    const QStringList urls = parseImageLinks(readFile(path));
    // The size is compared first because a failed QCOMPARE leaves the function, so first() and
    // last() are not reached on an empty list.
    QCOMPARE(urls.size(), 6);
    QCOMPARE(urls.first(), QStringLiteral("https://m.media-amazon.com/images/I/61JKqNxaZkL._AC_SL1500_.jpg"));
    QCOMPARE(urls.last(), QStringLiteral("https://m.media-amazon.com/images/I/61LmB1Vu1cL._AC_SL1500_.jpg"));
}

void TestImagesParser::realPage()
{
    const QString path = QStringLiteral(VORLENT_FIXTURES "/product/us-product-2022-B07GTQN263-variant.html");
    if (!QFile::exists(path))
        QSKIP("real pages are not available");
    const QStringList urls = parseImageLinks(readFile(path));
    QCOMPARE(urls.size(), 6);
    QCOMPARE(urls.first(), QStringLiteral("https://m.media-amazon.com/images/I/51fdHMlyz+L._AC_UL1000_.jpg"));
    // With the size fixed at six, a count of one for each link means six different links.
    for (const QString& url : urls) {
        QVERIFY2(url.startsWith(QStringLiteral("https://m.media-amazon.com/images/I/")), qPrintable(url));
        QVERIFY2(url.endsWith(QStringLiteral(".jpg")), qPrintable(url));
        QCOMPARE(urls.count(url), 1);
    }
}

QTEST_GUILESS_MAIN(TestImagesParser)
#include "TestImagesParser.moc"

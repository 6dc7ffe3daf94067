/*
 * Encodes generated pages with the test server's encoder and checks that Decoder gives back the
 * same bytes. Two forms of decode are used: one returns a byte array and sets a flag, the other
 * fills a caller's buffer up to a limit, reports the length and returns whether the output is
 * whole. Cut, corrupt and oversized input must be reported as incomplete, while the bytes decoded
 * up to that point remain usable.
 */
#include "engine/Decoder.h"
#include "tests/support/LoopbackStorefront.h"

#include <QtTest>

using Encoding = LoopbackStorefront::Encoding;

// Response bodies become the parsers' page: every coding the crawler asks for is undone to the
// same bytes, up to the buffer's limit, and unlabelled or unknown bodies are taken as received.
class TestDecoder : public QObject
{
    Q_OBJECT

    static QByteArray page(int size)
    {
        // Compresses about ten to one, like a real storefront page.
        QByteArray html = "<html><body>";
        // Rows are added until the size is reached and the excess is cut off, so the length is
        // exact even if that splits the last tag.
        for (int i = 0; html.size() < size; ++i)
            html += "<div class=\"s-result-item\" data-index=\"" + QByteArray::number(i % 97) + "\">item</div>\n";
        html.truncate(size);
        return html;
    }

private slots:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray html = page(200000);
        QTest::newRow("none") << QByteArray() << html << html;
        QTest::newRow("identity") << QByteArray("identity") << html << html;
        QTest::newRow("gzip") << QByteArray("gzip") << LoopbackStorefront::encode(html, Encoding::Gzip) << html;
        QTest::newRow("GZIP upper case") << QByteArray("GZIP") << LoopbackStorefront::encode(html, Encoding::Gzip)
                                         << html;
        QTest::newRow("x-gzip") << QByteArray("x-gzip") << LoopbackStorefront::encode(html, Encoding::Gzip) << html;
        QTest::newRow("deflate zlib") << QByteArray("deflate") << LoopbackStorefront::encode(html, Encoding::Deflate)
                                      << html;
        // Servers send both forms under the name deflate, with and without the zlib wrapper, so
        // the decoder has to tell them apart by the bytes and not by the header.
        QTest::newRow("deflate raw") << QByteArray("deflate") << LoopbackStorefront::encode(html, Encoding::RawDeflate)
                                     << html;
        QTest::newRow("br") << QByteArray("br") << LoopbackStorefront::encode(html, Encoding::Brotli) << html;
        // The header lists codings in the order they were applied: gzip first, br last. Decoding
        // has to undo them from right to left.
        QTest::newRow("gzip then br") << QByteArray("gzip, br")
                                      << LoopbackStorefront::encode(LoopbackStorefront::encode(html, Encoding::Gzip),
                                                                    Encoding::Brotli)
                                      << html;
        // The body does not begin as a gzip stream, so it is passed on unchanged and still counts
        // as complete.
        QTest::newRow("labelled gzip but plain") << QByteArray("gzip") << html << html;
        QTest::newRow("unknown coding as received") << QByteArray("compress") << QByteArray("abc") << QByteArray("abc");
        QTest::newRow("empty body") << QByteArray("gzip") << QByteArray() << QByteArray();
    }

    void decodes()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        // Starts as false, so a decode that never sets the flag fails the test.
        bool complete = false;
        const QByteArray out = Decoder::decode(header, body, &complete);
        // Compared on its own because a mismatch then prints both sizes, which the byte comparison
        // below does not.
        QCOMPARE(out.size(), expected.size());
        QVERIFY(out == expected);
        QVERIFY(complete);
    }

    // A page that compresses better than five to one comes out whole (its lower half holds the
    // next-page link).
    void highRatioPageIsWhole()
    {
        const QByteArray html = page(3000000) + "<a class=\"s-pagination-next\" href=\"/s?page=2\">Next</a>";
        const QByteArray gz = LoopbackStorefront::encode(html, Encoding::Gzip);
        // Makes sure the sample really exceeds the five-to-one ratio; otherwise the test would
        // pass without testing it.
        QVERIFY(html.size() > 5 * gz.size());
        // One byte larger than the capacity passed to decode and filled with NUL, so the output is
        // followed by a NUL and can be read as a C string.
        QByteArray buffer(int(Decoder::kLimit + 1), '\0');
        qint64 length = 0;
        QVERIFY(Decoder::decode("gzip", gz.constData(), gz.size(), buffer.data(), Decoder::kLimit, &length));
        QCOMPARE(length, qint64(html.size()));
        QVERIFY(buffer.left(int(length)) == html);
        QCOMPARE(buffer.at(int(length)), '\0');
    }

    void limit_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::newRow("gzip") << int(Encoding::Gzip);
        QTest::newRow("br") << int(Encoding::Brotli);
        QTest::newRow("none") << int(Encoding::None);
    }

    // Output stops at 10,485,759 bytes, so the buffer's last byte stays NUL.
    void limit()
    {
        QFETCH(int, encoding);
        // The page is 5000 bytes too long, so each coding has to stop in the middle of its output.
        const QByteArray html = page(int(Decoder::kLimit) + 5000);
        const QByteArray body = LoopbackStorefront::encode(html, Encoding(encoding));
        const QByteArray header = encoding == int(Encoding::Gzip)     ? "gzip"
                                  : encoding == int(Encoding::Brotli) ? "br"
                                                                      : "";
        QByteArray buffer(int(Decoder::kLimit + 1), '\0');
        qint64 length = 0;
        // False says that output was cut. The length and the bytes before the limit are still
        // valid, as the next lines check.
        QVERIFY(!Decoder::decode(header, body.constData(), body.size(), buffer.data(), Decoder::kLimit, &length));
        QCOMPARE(length, Decoder::kLimit);
        QVERIFY(buffer.left(int(length)) == html.left(int(Decoder::kLimit)));
        QCOMPARE(buffer.at(int(Decoder::kLimit)), '\0');
    }

    // 10 x 1024 x 1024 = 10,485,760, less one byte for the closing NUL.
    void limitIsTenMebibytesMinusOne() { QCOMPARE(Decoder::kLimit, qint64(10485759)); }

    // A corrupt or cut stream keeps what was inflated before the fault.
    void truncatedGzipKeepsPrefix()
    {
        const QByteArray html = page(100000);
        const QByteArray gz = LoopbackStorefront::encode(html, Encoding::Gzip);
        // Starts as true, so decode has to clear it itself when the stream ends too early.
        bool complete = true;
        const QByteArray out = Decoder::decode("gzip", gz.left(gz.size() / 2), &complete);
        QVERIFY(!complete);
        QVERIFY(out.size() > 0);
        QVERIFY(out.size() < html.size());
        QVERIFY(html.startsWith(out));
    }

    void corruptBrotliFails()
    {
        bool complete = true;
        // The 15 counts the four 0xff bytes and the 11 characters after them. The output is
        // ignored, as only the flag is of interest here.
        Decoder::decode("br", QByteArray("\xff\xff\xff\xff not brotli", 15), &complete);
        QVERIFY(!complete);
    }
};

// Decoding runs synchronously and needs no event loop, so the test does without an application
// object.
QTEST_APPLESS_MAIN(TestDecoder)
#include "TestDecoder.moc"

/*
 * Tests Decoder at both of its stages: undoing a body's content coding, and turning the resulting
 * bytes into a UTF-8 page. Expected values are mostly the markup as it was before
 * LoopbackStorefront::encode compressed it, so a test passes when decoding gives back its own
 * input. Each _data function fills the table that the test of the same name runs through row by
 * row. The tests share no state and can run in any order.
 */
#include "engine/Decoder.h"
#include "tests/support/LoopbackStorefront.h"

#include <QTextCodec>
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
        // The last row appended usually overshoots, and truncate() then cuts to the exact size,
        // even inside a tag: page(20) is the 12-byte opening plus the first 8 bytes of a div. The
        // same size gives the same bytes on each call.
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
        // Zlib-wrapped and raw deflate data arrive under the same label, so the decoder has to
        // tell them apart by the bytes and not by the header.
        QTest::newRow("deflate zlib") << QByteArray("deflate") << LoopbackStorefront::encode(html, Encoding::Deflate)
                                      << html;
        QTest::newRow("deflate raw") << QByteArray("deflate") << LoopbackStorefront::encode(html, Encoding::RawDeflate)
                                     << html;
        QTest::newRow("br") << QByteArray("br") << LoopbackStorefront::encode(html, Encoding::Brotli) << html;
        // The header names codings in the order they were applied. Brotli is the outer layer here
        // and must be undone first, so the list is worked through from its end.
        QTest::newRow("gzip then br") << QByteArray("gzip, br")
                                      << LoopbackStorefront::encode(LoopbackStorefront::encode(html, Encoding::Gzip),
                                                                    Encoding::Brotli)
                                      << html;
        // A body that is not gzip in spite of its label is passed through unchanged and still
        // counts as complete.
        QTest::newRow("labelled gzip but plain") << QByteArray("gzip") << html << html;
        QTest::newRow("unknown coding as received") << QByteArray("compress") << QByteArray("abc") << QByteArray("abc");
        // Nothing to inflate is not a cut stream: an empty body gives an empty, complete result.
        QTest::newRow("empty body") << QByteArray("gzip") << QByteArray() << QByteArray();
    }

    void decodes()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        // The flag starts with the value the test must not end with, so a decode that never sets
        // it fails. The tests of damaged streams start it at true for the same reason.
        bool complete = false;
        const QByteArray out = Decoder::decode(header, body, &complete);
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
        // Keeps the test meaningful: for these 3,000,054 bytes the gzip form must be at most
        // 600,010 bytes, or an output buffer sized at five times the input would be enough.
        QVERIFY(html.size() > 5 * gz.size());
        QByteArray buffer(int(Decoder::kLimit + 1), '\0');
        qint64 length = 0;
        QVERIFY(Decoder::decode("gzip", gz.constData(), gz.size(), buffer.data(), Decoder::kLimit, &length));
        QCOMPARE(length, qint64(html.size()));
        QVERIFY(buffer.left(int(length)) == html);
        // The buffer was filled with zeros, so a NUL right after the output shows that nothing was
        // written at that position.
        QCOMPARE(buffer.at(int(length)), '\0');
    }

    void limit_data()
    {
        QTest::addColumn<int>("encoding");
        // The coding travels as an int, a type QTest columns accept without registration, and is
        // cast back to Encoding in the test.
        QTest::newRow("gzip") << int(Encoding::Gzip);
        QTest::newRow("br") << int(Encoding::Brotli);
        QTest::newRow("none") << int(Encoding::None);
    }

    // Output stops at 10,485,759 bytes, so the buffer's last byte stays NUL.
    void limit()
    {
        QFETCH(int, encoding);
        // The input is 10,490,759 bytes, 5,000 more than fits. Decoding then returns false, yet
        // the bytes up to the limit are kept and must match the start of the page.
        const QByteArray html = page(int(Decoder::kLimit) + 5000);
        const QByteArray body = LoopbackStorefront::encode(html, Encoding(encoding));
        const QByteArray header = encoding == int(Encoding::Gzip)     ? "gzip"
                                  : encoding == int(Encoding::Brotli) ? "br"
                                                                      : "";
        QByteArray buffer(int(Decoder::kLimit + 1), '\0');
        qint64 length = 0;
        QVERIFY(!Decoder::decode(header, body.constData(), body.size(), buffer.data(), Decoder::kLimit, &length));
        QCOMPARE(length, Decoder::kLimit);
        QVERIFY(buffer.left(int(length)) == html.left(int(Decoder::kLimit)));
        QCOMPARE(buffer.at(int(Decoder::kLimit)), '\0');
    }

    // 10 × 1,048,576 − 1 = 10,485,759. With the extra byte for the closing NUL, the buffers in
    // these tests are exactly ten mebibytes.
    void limitIsTenMebibytesMinusOne() { QCOMPARE(Decoder::kLimit, qint64(10485759)); }

    // A corrupt or cut stream keeps what was inflated before the fault.
    void truncatedGzipKeepsPrefix()
    {
        const QByteArray html = page(100000);
        const QByteArray gz = LoopbackStorefront::encode(html, Encoding::Gzip);
        bool complete = true;
        // Half of the compressed bytes must give a non-empty, strictly shorter prefix of the page;
        // startsWith() rejects any wrong byte at the end of the output.
        const QByteArray out = Decoder::decode("gzip", gz.left(gz.size() / 2), &complete);
        QVERIFY(!complete);
        QVERIFY(out.size() > 0);
        QVERIFY(out.size() < html.size());
        QVERIFY(html.startsWith(out));
    }

    void corruptBrotliFails()
    {
        bool complete = true;
        // The length is 4 bytes of 0xff plus 11 of text. Only the flag is checked, as no
        // particular output is promised for such a body.
        Decoder::decode("br", QByteArray("\xff\xff\xff\xff not brotli", 15), &complete);
        QVERIFY(!complete);
    }
    // The page the parsers read: UTF-8 whatever the page was written in, without NUL bytes.
    void readsPageAsUtf8_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("nuls");

        const QString french = QStringLiteral("Bouilloire \u00e9maill\u00e9e, cr\u00e8me");
        const QString japanese = QStringLiteral("\u30db\u30fc\u30ed\u30fc\u306e\u3084\u304b\u3093");
        // Builds the page as raw bytes in its source charset, while the lambda after it builds the
        // same page as text. Their markup has to stay identical, or rows built from both fail.
        const auto html = [](const QByteArray& meta, const QByteArray& body) {
            return "<html><head>" + meta + "<title>t</title></head><body><p>" + body + "</p></body></html>";
        };
        const auto expected = [](const QByteArray& meta, const QString& body) {
            return QStringLiteral("<html><head>") + QString::fromLatin1(meta) +
                   QStringLiteral("<title>t</title></head><body><p>") + body + QStringLiteral("</p></body></html>");
        };
        QTextCodec* latin = QTextCodec::codecForName("ISO-8859-1");
        QTextCodec* sjis = QTextCodec::codecForName("Shift_JIS");
        const int header = int(Decoder::CharsetSource::Header);
        const int bom = int(Decoder::CharsetSource::Bom);
        const int meta = int(Decoder::CharsetSource::Meta);
        const int none = int(Decoder::CharsetSource::None);

        QTest::newRow("UTF-8 as it came") << QByteArray("text/html; charset=UTF-8") << html("", french.toUtf8())
                                          << expected("", french) << header << 0;
        QTest::newRow("no charset anywhere")
            << QByteArray("text/html") << html("", french.toUtf8()) << expected("", french) << none << 0;
        // The explicit length 6 keeps the embedded NULs, at which a plain C string would end.
        // Three are dropped and counted, leaving "abc".
        QTest::newRow("NUL bytes dropped")
            << QByteArray("text/html") << html("", QByteArray("a\0b\0\0c", 6)) << expected("", "abc") << none << 3;
        QTest::newRow("Latin-1 in the header")
            << QByteArray("text/html; charset=ISO-8859-1") << html("", latin->fromUnicode(french))
            << expected("", french) << header << 0;
        QTest::newRow("Latin-1 quoted in the header")
            << QByteArray("text/html;charset=\"latin1\"") << html("", latin->fromUnicode(french))
            << expected("", french) << header << 0;
        // The meta tag comes out as it was, although the bytes around it are now UTF-8, so it no
        // longer describes the output.
        QTest::newRow("Latin-1 in a meta charset")
            << QByteArray("text/html") << html("<meta charset=\"iso-8859-1\">", latin->fromUnicode(french))
            << expected("<meta charset=\"iso-8859-1\">", french) << meta << 0;
        // No content type is given, so the charset comes from the tag, whose upper-case spelling
        // must be matched too.
        QTest::newRow("Shift_JIS in http-equiv")
            << QByteArray()
            << html("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">",
                    sjis->fromUnicode(japanese))
            << expected("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">", japanese) << meta
            << 0;
        QTest::newRow("Shift_JIS in the header")
            << QByteArray("text/html; charset=Shift_JIS") << html("", sjis->fromUnicode(japanese))
            << expected("", japanese) << header << 0;
        // Reading these Shift_JIS bytes as the UTF-8 named in the tag would garble the text, so
        // the row passes only if the header is preferred.
        QTest::newRow("header wins over meta") << QByteArray("text/html; charset=Shift_JIS")
                                               << html("<meta charset=\"utf-8\">", sjis->fromUnicode(japanese))
                                               << expected("<meta charset=\"utf-8\">", japanese) << header << 0;
        // FF FE marks little-endian UTF-16, and utf16() gives the host's byte order, so the two
        // agree on a little-endian machine. ASCII characters carry a zero byte here ("<" is 3C
        // 00), yet the row expects no dropped NULs: they are counted in the converted text, not in
        // the raw bytes.
        QByteArray utf16 = "\xFF\xFE";
        const QString plain = expected("", japanese);
        utf16.append(reinterpret_cast<const char*>(plain.utf16()), plain.size() * 2);
        QTest::newRow("UTF-16 with its byte order mark") << QByteArray("text/html") << utf16 << plain << bom << 0;
        QTest::newRow("UTF-8 byte order mark")
            << QByteArray("text/html") << "\xEF\xBB\xBF" + html("", "x") << expected("", "x") << bom << 0;
        // The source stays Header although the named charset could not be used; the unusable name
        // is reported through unknownCharset instead.
        QTest::newRow("unknown charset read as UTF-8")
            << QByteArray("text/html; charset=x-no-such-charset") << html("", french.toUtf8()) << expected("", french)
            << header << 0;
    }

    void readsPageAsUtf8()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, page);
        QFETCH(QString, text);
        QFETCH(int, source);
        QFETCH(int, nuls);
        Decoder::PageInfo info;
        // Each page is gzipped first, so a row passes through decompression and charset conversion
        // in one call.
        const QByteArray out =
            Decoder::decodePage("gzip", contentType, LoopbackStorefront::encode(page, Encoding::Gzip), &info);
        QVERIFY(info.complete);
        QCOMPARE(int(info.source), source);
        QCOMPARE(info.nulsDropped, nuls);
        QVERIFY(!out.contains('\0'));
        QCOMPARE(QString::fromUtf8(out), text);
        // Ties both cases into one check: the name is filled for the "no-such" row and empty for
        // the others.
        QCOMPARE(info.unknownCharset.isEmpty(), !contentType.contains("no-such"));
    }

    // A page converted to UTF-8 that grows past the limit is cut before a character, never inside.
    void convertedPageStopsAtTheLimitOnACharacter()
    {
        // These 5,242,889 bytes of é take two bytes each in UTF-8, 10,485,778 in all and 19 too
        // many. The limit is odd, so the output must end one byte short of it, at 10,485,758 bytes
        // or 5,242,879 whole characters.
        const QByteArray latin(int(Decoder::kLimit / 2) + 10, '\xe9');
        const QByteArray out = Decoder::toUtf8Page("text/html; charset=iso-8859-1", latin);
        QVERIFY(out.size() <= Decoder::kLimit);
        QVERIFY(out.size() >= Decoder::kLimit - 1);
        QCOMPARE(out.size() % 2, 0);
        QVERIFY(QString::fromUtf8(out).count(QChar(0xe9)) == out.size() / 2);
    }
};

// No application object is created, which suits tests that call Decoder directly and wait for no
// events.
QTEST_APPLESS_MAIN(TestDecoder)
#include "TestDecoder.moc"

/*
 * Table-driven tests for dividing a header map by name, joining two maps and turning the sensitive
 * part into text and back. Each test slot takes its rows from the slot of the same name ending in
 * _data, and Qt Test runs it once per row. The split test feeds its result to the merge, so the
 * two are checked as inverses as well as apart. The text test goes from text to map and then from
 * map to text, which ties both directions to one format.
 */
#include "settings/SensitiveHeaders.h"

#include <QtTest>

// The split of the Headers setting into what the settings file may keep and what only the
// encrypted database keeps, and the merge that puts them together again.
class TestSensitiveHeaders : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void merge_data();
    void merge();
    void storedText_data();
    void storedText();
};

void TestSensitiveHeaders::split_data()
{
    QTest::addColumn<QVariantMap>("headers");
    QTest::addColumn<QVariantMap>("plain");
    QTest::addColumn<QVariantMap>("sensitive");

    const QVariantMap accept{{"Accept", "text/html"}, {"Accept-Language", "en-US"}};
    QTest::newRow("empty") << QVariantMap() << QVariantMap() << QVariantMap();
    QTest::newRow("no sensitive header") << accept << accept << QVariantMap();
    QTest::newRow("only sensitive headers")
        << QVariantMap{{"Cookie", "a=1"}, {"Authorization", "Bearer t"}, {"Proxy-Authorization", "Basic p"}}
        << QVariantMap()
        << QVariantMap{{"Cookie", "a=1"}, {"Authorization", "Bearer t"}, {"Proxy-Authorization", "Basic p"}};
    // Names are matched without regard to case, yet each entry keeps the spelling it came with:
    // "cookie" goes to the sensitive half as "cookie", not as "Cookie".
    QTest::newRow("names in any case") << QVariantMap{{"cookie", "a=1"},
                                                      {"AUTHORIZATION", "Bearer t"},
                                                      {"proxy-AUTHORIZATION", "Basic p"},
                                                      {"Accept", "text/html"}}
                                       << QVariantMap{{"Accept", "text/html"}}
                                       << QVariantMap{{"cookie", "a=1"},
                                                      {"AUTHORIZATION", "Bearer t"},
                                                      {"proxy-AUTHORIZATION", "Basic p"}};
    // The whole name has to match. "Cookie2" and "Set-Cookie" contain the word but stay plain, and
    // only the exact "Cookie" moves over.
    QTest::newRow("names that only look alike stay plain")
        << QVariantMap{{"Set-Cookie", "a=1"}, {"Cookie2", "b"}, {"X-Authorization", "c"}, {"Cookie", "d=4"}}
        << QVariantMap{{"Set-Cookie", "a=1"}, {"Cookie2", "b"}, {"X-Authorization", "c"}}
        << QVariantMap{{"Cookie", "d=4"}};
}

void TestSensitiveHeaders::split()
{
    QFETCH(QVariantMap, headers);
    QFETCH(QVariantMap, plain);
    QFETCH(QVariantMap, sensitive);

    const HeaderSplit split = splitSensitiveHeaders(headers);
    QCOMPARE(split.plain, plain);
    QCOMPARE(split.sensitive, sensitive);
    // These loops tie the split to isSensitiveHeader(): a change to one that the other does not
    // follow fails here, and the message names the header.
    for (const QString& name : split.plain.keys())
        QVERIFY2(!isSensitiveHeader(name), qPrintable(name));
    for (const QString& name : split.sensitive.keys())
        QVERIFY2(isSensitiveHeader(name), qPrintable(name));
    // The two halves make the whole again.
    QCOMPARE(mergeHeaders(split.plain, split.sensitive), headers);
}

void TestSensitiveHeaders::merge_data()
{
    QTest::addColumn<QVariantMap>("plain");
    QTest::addColumn<QVariantMap>("sensitive");
    QTest::addColumn<QVariantMap>("merged");

    const QVariantMap accept{{"Accept", "text/html"}};
    QTest::newRow("empty") << QVariantMap() << QVariantMap() << QVariantMap();
    QTest::newRow("no sensitive header") << accept << QVariantMap() << accept;
    QTest::newRow("only sensitive headers")
        << QVariantMap() << QVariantMap{{"Cookie", "a=1"}} << QVariantMap{{"Cookie", "a=1"}};
    QTest::newRow("both") << accept << QVariantMap{{"Authorization", "Bearer t"}}
                          << QVariantMap{{"Accept", "text/html"}, {"Authorization", "Bearer t"}};
    // One header, not two: the entry put over replaces the one whose name differs only in case.
    QTest::newRow("a name in another case is replaced")
        << QVariantMap{{"cookie", "old=1"}, {"Accept", "text/html"}} << QVariantMap{{"Cookie", "new=2"}}
        << QVariantMap{{"Cookie", "new=2"}, {"Accept", "text/html"}};
    // With equal names the second argument wins too, so the order of the arguments to
    // mergeHeaders() matters.
    QTest::newRow("the same name is replaced")
        << QVariantMap{{"Cookie", "old=1"}} << QVariantMap{{"Cookie", "new=2"}} << QVariantMap{{"Cookie", "new=2"}};
}

void TestSensitiveHeaders::merge()
{
    QFETCH(QVariantMap, plain);
    QFETCH(QVariantMap, sensitive);
    QFETCH(QVariantMap, merged);
    QCOMPARE(mergeHeaders(plain, sensitive), merged);
}

void TestSensitiveHeaders::storedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantMap>("headers");

    QTest::newRow("empty") << QString() << QVariantMap();
    // Text that does not parse, or parses to something other than an object, gives an empty map.
    // The caller gets no separate sign of failure.
    QTest::newRow("no JSON") << QStringLiteral("Cookie: a=1") << QVariantMap();
    QTest::newRow("an array") << QStringLiteral("[\"a\"]") << QVariantMap();
    QTest::newRow("an object") << QStringLiteral("{\"Cookie\":\"a=1; b=2\"}") << QVariantMap{{"Cookie", "a=1; b=2"}};
    // The names stand in sorted order and the JSON has no spaces, because storedText() compares
    // the written text with this one character by character. A row with "cookie" first would read
    // correctly but fail on the way back.
    QTest::newRow("two headers") << QStringLiteral("{\"Authorization\":\"Bearer t\",\"cookie\":\"a=1\"}")
                                 << QVariantMap{{"Authorization", "Bearer t"}, {"cookie", "a=1"}};
}

void TestSensitiveHeaders::storedText()
{
    QFETCH(QString, text);
    QFETCH(QVariantMap, headers);
    // Writing starts from the expected map, not from the input text. For "Cookie: a=1" the map is
    // empty, so the text written is empty as well and the unreadable input does not come back.
    QCOMPARE(sensitiveHeadersFromText(text), headers);
    // No headers are stored as no text, which removes the secret.
    if (headers.isEmpty())
        QVERIFY(sensitiveHeadersText(headers).isEmpty());
    else
        QCOMPARE(sensitiveHeadersText(headers), text);
}

// The tests need no window, so the main function creates a QCoreApplication. The .moc include
// below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSensitiveHeaders)
#include "TestSensitiveHeaders.moc"

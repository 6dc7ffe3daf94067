// The developer program vorlent-parse, run as a user runs it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json;
};

Run runTool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(VORLENT_PARSE_TOOL), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.json = QJsonDocument::fromJson(r.out).object();
    return r;
}

QString ownPage(const char* name)
{
    return QStringLiteral(VORLENT_TEST_DATA "/parsers/") + name;
}

} // namespace

class TestSearchParseTool : public QObject
{
    Q_OBJECT

private slots:
    void searchPage();
    void depthOptions_data();
    void depthOptions();
    void entries_data();
    void entries();
    void markerStopWalksOn();
    void badUse_data();
    void badUse();
};

void TestSearchParseTool::searchPage()
{
    const Run r = runTool({"search", ownPage("search-basic.html"), "--input", "kettle"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.json.value("status").toInt(), 4);
    QCOMPARE(r.json.value("finished").toBool(), false);
    QCOMPARE(r.json.value("next").toString(), QString("https://www.amazon.com/s?k=kettle&page=4&ref=sr_pg_4"));
    const QJsonArray items = r.json.value("items").toArray();
    QCOMPARE(items.size(), 4);
    const QJsonObject first = items.at(0).toObject();
    QCOMPARE(first.value("asin").toString(), QString("B000000001"));
    QCOMPARE(first.value("title").toString(), QString("Steel Kettle 1.7 L"));
    QCOMPARE(first.value("keywords").toString(), QString("kettle"));
    QCOMPARE(first.value("price").toDouble(), 1299.0);
    QCOMPARE(first.value("product_score").toDouble(), 4.5);
    QCOMPARE(first.value("reviews_count").toInt(), 12345);
    QCOMPARE(first.value("results_count").toInt(), 50000);
    QCOMPARE(first.value("rank").toInt(), 1);
    QCOMPARE(items.at(3).toObject().value("rank").toInt(), 4);
    QVERIFY(!first.contains("status"));
    QVERIFY(!first.contains("create_time"));
}

void TestSearchParseTool::depthOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hasNext");
    QTest::newRow("defaults") << QStringList{} << 4 << true;
    QTest::newRow("depth reached") << QStringList{"--downloaded-pages", "3", "--max-depth", "3"} << 5 << false;
    QTest::newRow("short spellings") << QStringList{"--downloaded", "10", "--depth", "10"} << 5 << false;
    QTest::newRow("below depth") << QStringList{"--downloaded-pages", "9"} << 4 << true;
}

void TestSearchParseTool::depthOptions()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(bool, hasNext);
    const Run r = runTool(QStringList{"search", ownPage("search-basic.html")} + options);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.json.value("status").toInt(), status);
    QCOMPARE(r.json.value("next").isNull(), !hasNext);
    QCOMPARE(r.json.value("finished").toBool(), !hasNext);
}

void TestSearchParseTool::entries_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("firstAsin");
    QTest::newRow("captcha") << QStringList{"search", ownPage("captcha.html")} << -3 << 0 << "";
    QTest::newRow("no results") << QStringList{"search", ownPage("search-empty.html")} << -3 << 0 << "";
    QTest::newRow("bestseller") << QStringList{"bestseller", ownPage("bestseller-basic.html"), "--site", "DE"} << 4 << 3
                                << "B0ABCDEFGH";
    QTest::newRow("advertisement") << QStringList{"--entry", "advertisement", ownPage("carousels.html"), "--start-url",
                                                  "https://www.amazon.com/dp/B0BASE0001"}
                                   << 5 << 3 << "B0BRAND001";
    QTest::newRow("images robot check") << QStringList{"images", ownPage("captcha.html")} << -3 << 0 << "";
}

void TestSearchParseTool::entries()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(int, items);
    QFETCH(QString, firstAsin);
    const Run r = runTool(args);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.json.value("status").toInt(), status);
    const QJsonArray list = r.json.value("items").toArray();
    QCOMPARE(list.size(), items);
    if (items > 0)
        QCOMPARE(list.at(0).toObject().value("asin").toString(), firstAsin);
}

void TestSearchParseTool::markerStopWalksOn()
{
    // Not the first page; the marker is the page's second review (Bob, no date).
    const Run r = runTool({"reviews", QStringLiteral(VORLENT_TEST_DATA "/parsersB/reviews-rules.html"), "--start-url",
                           "https://www.amazon.com/product-reviews/B0ABCDEFGH/", "--request-url",
                           "https://www.amazon.com/product-reviews/B0ABCDEFGH/?pageNumber=2", "--stored-count", "1",
                           "--marker", "Bob", "--marker", ""});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.json.value("items").toArray().size(), 1);
    QCOMPARE(r.json.value("status").toInt(), 4);
    QCOMPARE(r.json.value("finished").toBool(), false);
    QCOMPARE(r.json.value("next").toString(),
             QString("https://www.amazon.com/product-reviews/B0ABCDEFGH/?pageNumber=1"));
}

void TestSearchParseTool::badUse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("missing file") << QStringList{"search", "/nonexistent/page.html"};
    QTest::newRow("unknown entry") << QStringList{"offers", ownPage("search-basic.html")};
    QTest::newRow("no file") << QStringList{"search"};
    QTest::newRow("bad number") << QStringList{"search", ownPage("search-basic.html"), "--max-depth", "ten"};
    QTest::newRow("unknown option") << QStringList{"search", ownPage("search-basic.html"), "--colour", "x"};
}

void TestSearchParseTool::badUse()
{
    QFETCH(QStringList, args);
    const Run r = runTool(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.count('\n'), 1);
}

QTEST_GUILESS_MAIN(TestSearchParseTool)
#include "TestSearchParseTool.moc"

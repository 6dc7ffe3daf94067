#include "ParserTestSupport.h"
#include "SavedPage.h"
#include "parsers/ProductFields.h"
#include "parsers/RecordFields.h"
#include "records/ProductFields.h"

#include <QFileInfo>
#include <QtTest>

// What a product page shows beyond its price and details: the state of every availability text
// in the storefronts' languages, the values read off the real pages (read there by eye), and our
// own small pages for the layouts and languages the real ones lack.
class TestProductFields : public QObject
{
    Q_OBJECT

private slots:
    void availabilityStates_data();
    void availabilityStates();
    void realPages_data();
    void realPages();
    void ownPages_data();
    void ownPages();
    void nothingWithoutFallbacks();
};

namespace {

using namespace parsers;

AS_PRODUCT_ITEM productOf(const QByteArray& page, const QString& site, bool fallbacks = true)
{
    ParseContext ctx;
    ctx.task.site = site;
    ctx.task.start_url = QStringLiteral("https://www.amazon.com/dp/B0TESTPAGE");
    ctx.fallbacks = fallbacks;
    const ListParse<AS_PRODUCT_ITEM> parse = parseProduct(page, ctx);
    return parse.items.isEmpty() ? AS_PRODUCT_ITEM{} : parse.items.first();
}

// A field of the record as text: a text as it is, a number in its shortest form.
QString fieldText(const RecordFields& fields, const QString& name)
{
    for (const RecordField& field : fields) {
        if (field.name != name)
            continue;
        return field.value.isString() ? field.value.toString() : QString::number(field.value.toDouble(), 'g', 15);
    }
    return QStringLiteral("<no field %1>").arg(name);
}

// Every "field=value" of `expected` against the record.
void compareFields(const AS_PRODUCT_ITEM& item, const QStringList& expected)
{
    const RecordFields fields = recordFields(item);
    for (const QString& check : expected) {
        const QString name = check.section(QLatin1Char('='), 0, 0);
        const QString value = check.section(QLatin1Char('='), 1);
        const QString actual = fieldText(fields, name);
        QVERIFY2(actual == value, qPrintable(QStringLiteral("%1: \"%2\", expected \"%3\"").arg(name, actual, value)));
    }
}

QStringList availability(const char* text, const char* state, int fewLeft = 0)
{
    return {QStringLiteral("availability=") + QString::fromUtf8(text),
            QStringLiteral("availability_state=") + QLatin1String(state),
            QStringLiteral("few_left_count=%1").arg(fewLeft)};
}

} // namespace

void TestProductFields::availabilityStates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("state");
    QTest::addColumn<quint32>("fewLeft");
    using namespace records::availability;
    const auto row = [](const char* name, const char* text, const char* state, quint32 count = 0) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromLatin1(state) << count;
    };
    row("en in stock", "In Stock.", kInStock);
    row("en few left", "Only 3 left in stock - order soon.", kFewLeft, 3);
    row("en few left, more coming", "Only 2 left in stock (more on the way).", kFewLeft, 2);
    row("en out of stock", "Temporarily out of stock.", kOutOfStock);
    row("en unavailable", "Currently unavailable. We don't know when or if this item will be back in stock.",
        kUnavailable);
    row("en pre-order", "Available for Pre-order. This item will be released on March 3, 2027.", kPreOrder);
    row("en ships within", "Usually ships within 6 to 10 days.", kInStock);
    row("de in stock", "Auf Lager.", kInStock);
    row("de few left", "Nur noch 4 auf Lager", kFewLeft, 4);
    row("de out of stock", "Derzeit nicht auf Lager.", kOutOfStock);
    row("de unavailable", "Derzeit nicht verfügbar.", kUnavailable);
    row("de ships within", "Gewöhnlich versandfertig in 2 bis 3 Tagen.", kInStock);
    row("es few left", "Sólo queda(n) 3 en stock.", kFewLeft, 3);
    row("es in stock", "En stock", kInStock);
    row("es unavailable", "No disponible.", kUnavailable);
    row("mx in stock", "Disponible", kInStock);
    row("pt in stock", "Em estoque.", kInStock);
    row("pt few left", "Apenas 2 em estoque.", kFewLeft, 2);
    row("pt unavailable", "Indisponível no momento.", kUnavailable);
    row("fr few left", "Il ne reste plus que 5 exemplaire(s) en stock.", kFewLeft, 5);
    row("fr unavailable", "Actuellement indisponible.", kUnavailable);
    row("it out of stock", "Momentaneamente non disponibile.", kOutOfStock);
    row("it in stock", "Disponibilità immediata.", "");
    row("nl in stock", "Op voorraad.", kInStock);
    row("pl in stock", "W magazynie", kInStock);
    row("se in stock", "I lager.", kInStock);
    row("tr in stock", "Stokta var", kInStock);
    row("jp in stock", "在庫あり。", kInStock);
    row("jp few left", "残り3点 ご注文はお早めに", kFewLeft, 3);
    row("jp pre-order", "予約受付中", kPreOrder);
    row("ar in stock", "متوفر", kInStock);
    row("ar unavailable", "غير متوفر حالياً.", kUnavailable);
    row("only without a number", "Only available on Amazon", "");
    row("empty", "", "");
}

void TestProductFields::availabilityStates()
{
    QFETCH(QString, text);
    QFETCH(QString, state);
    QFETCH(quint32, fewLeft);
    quint32 count = 99;
    QCOMPARE(availabilityState(text, count), state);
    QCOMPARE(count, fewLeft);
}

void TestProductFields::realPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    using namespace records::availability;
    const auto page = [](const char* file, const QStringList& expected) {
        QTest::newRow(file) << QString::fromLatin1(file) << expected;
    };
    page("modern/product/br-product-2025-echo-dot.html", availability("Em estoque", kInStock));
    page("modern/product/es-product-2025-djmonitor.html", availability("En stock", kInStock));
    page("modern/product/in-product-2023-car-cloth.html", availability("In stock", kInStock));
    page("modern/product/in-product-2025-pasta-sauce.html", availability("In stock", kInStock));
    page("modern/product/in-product-2025-wall-lamp.html", availability("In stock", kInStock));
    page("modern/product/in-product-2026-iphone16.html", availability("Currently unavailable.", kUnavailable));
    page("modern/product/mx-product-2026-work-boots.html", availability("Disponible", kInStock));
    page("modern/product/us-product-2021-gorilla-tape.html", availability("In Stock.", kInStock));
    page("modern/product/us-product-2025-tshirt.html", availability("In Stock", kInStock));
    page("modern/product/us-product-2026-makeup-remover.html", availability("In Stock", kInStock));
    page("modern/product/us-product-2026-puffs-tissues.html", availability("In Stock", kInStock));
    page("modern2/product/de-product-2022-old-spice.html",
         availability("Gewöhnlich versandfertig in 2 bis 3 Tagen.", kInStock));
    page("modern2/product/in-product-2025-ps5.html", availability("In stock", kInStock));
    page("modern2/product/us-product-2022-razer-basilisk.html", availability("In Stock.", kInStock));
    page("modern2/product/us-product-2026-instant-pot-b.html", availability("In Stock", kInStock));
    page("pages/product/ae-product-2024-B08CZDYNF7.html", availability("In Stock", kInStock));
    page("pages/product/br-product-2022-B076QFXQK5.html", availability("Em estoque.", kInStock));
    // a shirt whose size is not chosen yet: the buy box shows no availability
    page("pages/product/br-product-2022-B09B2SRTB3.html", availability("", ""));
    page("pages/product/de-product-2019-B01LW7X0JJ.html", availability("Auf Lager.", kInStock));
    page("pages/product/es-product-2019-metascraper.html", availability("Sólo queda(n) 3 en stock.", kFewLeft, 3));
    page("pages/product/es-product-2022-B07ZCVN7YN.html", availability("Em stock.", kInStock));
    // only "See All Buying Options": no availability line
    page("pages/product/es-product-2024-metascraper.html", availability("", ""));
    page("pages/product/uk-product-2019-B01LW7X0JJ.html", availability("In stock.", kInStock));
    page("pages/product/us-product-2019-B01GAWQSFW.html", availability("Currently unavailable.", kUnavailable));
    page("pages/product/us-product-2019-book-0062796984.html", availability("In Stock.", kInStock));
    page("pages/product/us-product-2022-B00DHNZTLW.html", availability("", ""));
    page("pages/product/us-product-2024-metascraper-ansi.html", availability("In Stock", kInStock));
    // a Kindle edition: nothing in stock or out of it
    page("pages/product/us-product-2024-metascraper.html", availability("", ""));
}

void TestProductFields::realPages()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    const QString path = QStringLiteral(VORLENT_FIXTURES "/../") + file;
    if (!QFileInfo::exists(path))
        QSKIP("real pages are not available here");
    const QByteArray page = readFile(path);
    QVERIFY(!page.isEmpty());
    compareFields(productOf(page, savedpage::siteOf(file)), expected);
}

void TestProductFields::ownPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QStringList>("expected");
    using namespace records::availability;
    QTest::newRow("pre-order") << "availability-pre-order.html"
                               << "US"
                               << availability("Available for Pre-order. This item will be released on March 3, 2027.",
                                               kPreOrder);
    QTest::newRow("nested line, German") << "availability-nested-de.html"
                                         << "DE" << availability("Derzeit nicht auf Lager.", kOutOfStock);
    QTest::newRow("unavailable box, French") << "availability-box-fr.html"
                                             << "FR" << availability("Actuellement indisponible.", kUnavailable);
    QTest::newRow("line outside a span") << "availability-text-uk.html"
                                         << "GB" << availability("Usually dispatched within 2 to 3 days.", kInStock);
    QTest::newRow("few left, Japanese") << "availability-few-left-jp.html"
                                        << "JP" << availability("残り3点 ご注文はお早めに", kFewLeft, 3);
}

void TestProductFields::ownPages()
{
    QFETCH(QString, file);
    QFETCH(QString, site);
    QFETCH(QStringList, expected);
    const QByteArray page = readFile(QStringLiteral(VORLENT_TEST_DATA "/parsers/product-fields/") + file);
    QVERIFY(!page.isEmpty());
    compareFields(productOf(page, site), expected);
}

// The first expression of a field alone reads the plain line; a line only a fallback reads stays
// empty without them.
void TestProductFields::nothingWithoutFallbacks()
{
    const QByteArray nested =
        readFile(QStringLiteral(VORLENT_TEST_DATA "/parsers/product-fields/availability-nested-de.html"));
    QCOMPARE(productOf(nested, QStringLiteral("DE"), false).availability, QString());
    const QByteArray plain =
        readFile(QStringLiteral(VORLENT_TEST_DATA "/parsers/product-fields/availability-pre-order.html"));
    QCOMPARE(productOf(plain, QStringLiteral("US"), false).availability_state,
             QLatin1String(records::availability::kPreOrder));
}

QTEST_GUILESS_MAIN(TestProductFields)
#include "TestProductFields.moc"

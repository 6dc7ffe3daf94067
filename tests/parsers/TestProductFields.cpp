/*
 * Checks the product fields that a page shows beside price and details, such as availability,
 * seller, offers, star shares, coupon, monthly sales and variant. Apart from
 * nothingWithoutFallbacks, a _data slot fills a table and the slot of the same name runs once per
 * row. The page tests read an HTML file, pass it with a ParseContext to parseProduct or
 * parseSearch, and compare the record with the row. For products the expectations are
 * "field=value" strings built by small helpers, so a row names just the fields it tests. Rows for
 * real pages are skipped when the file is absent, while the own pages must exist.
 */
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
    void boughtPastMonth_data();
    void boughtPastMonth();
    void searchCards_data();
    void searchCards();
};

namespace {

using namespace parsers;

// Parses one page for the given storefront and hands back its first record. A parse without items
// yields a default-built record, so the failure appears as field mismatches in the caller and
// first() is not called on an empty list.
AS_PRODUCT_ITEM productOf(const QByteArray& page, const QString& site, bool fallbacks = true)
{
    ParseContext ctx;
    ctx.task.site = site;
    // One start URL serves every page, so the ASIN in the record says nothing about the page; the
    // rows of this test leave asin out.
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
        // Numbers go through double and the 'g' format with 15 digits, which drops trailing zeros:
        // 431.90 becomes "431.9" and 8.00 becomes "8". Expected texts must be written the same
        // way. With 15 digits a count such as 20000 also stays out of exponent form.
        return field.value.isString() ? field.value.toString() : QString::number(field.value.toDouble(), 'g', 15);
    }
    // A misspelt name gives this text, so the row fails with the name in its message instead of
    // passing as an empty field.
    return QStringLiteral("<no field %1>").arg(name);
}

// Every "field=value" of `expected` against the record.
void compareFields(const AS_PRODUCT_ITEM& item, const QStringList& expected)
{
    // The record is flattened once, then each check looks up its own field by name.
    const RecordFields fields = recordFields(item);
    for (const QString& check : expected) {
        // The name ends at the first '=', and the value is everything after it, so a value may
        // hold further '=' signs. "coupon_kind=" gives an empty value, which demands an empty
        // field.
        const QString name = check.section(QLatin1Char('='), 0, 0);
        const QString value = check.section(QLatin1Char('='), 1);
        // "field^=text": a long text that starts so
        const bool prefix = name.endsWith(QLatin1Char('^'));
        // For "customers_say^=Customers find" the name still ends in '^' here; chopped(1) removes
        // it so that the lookup finds customers_say.
        const QString actual = fieldText(fields, prefix ? name.chopped(1) : name);
        // QVERIFY2 returns from this helper at the first mismatch, and control goes back to the
        // test slot. Both callers have the call as their last statement, so nothing runs on a
        // failed row. A prefix check needs some text after '=', as every string starts with the
        // empty one.
        QVERIFY2(prefix ? actual.startsWith(value) : actual == value,
                 qPrintable(QStringLiteral("%1: \"%2\", expected \"%3\"").arg(name, actual, value)));
    }
}

// Builds the three checks of an availability line together. The count is checked even where the
// caller leaves it out, so an in-stock row also demands few_left_count=0, and availability("", "")
// demands two empty texts and a zero.
QStringList availability(const char* text, const char* state, int fewLeft = 0)
{
    return {QStringLiteral("availability=") + QString::fromUtf8(text),
            QStringLiteral("availability_state=") + QLatin1String(state),
            QStringLiteral("few_left_count=%1").arg(fewLeft)};
}

// The shares run from five stars down to one and are taken as shown, so they need not add up to
// 100: 85, 9, 2, 2 and 3 make 101. Five zeros demand that no share was read.
QStringList stars(int five, int four, int three, int two, int one)
{
    return {QStringLiteral("star_5_pct=%1").arg(five), QStringLiteral("star_4_pct=%1").arg(four),
            QStringLiteral("star_3_pct=%1").arg(three), QStringLiteral("star_2_pct=%1").arg(two),
            QStringLiteral("star_1_pct=%1").arg(one)};
}

// An empty argument is a check as well: seller("Amazon Estados Unidos", "") demands that
// ships_from stays empty.
QStringList seller(const char* soldBy, const char* shipsFrom)
{
    return {QStringLiteral("sold_by=") + QString::fromUtf8(soldBy),
            QStringLiteral("ships_from=") + QString::fromUtf8(shipsFrom)};
}

// Prices are passed as text in the short form that fieldText prints, so 8.00 is written "8" and an
// absent price "0".
QStringList offers(const char* buybox, int count, const char* lowest)
{
    return {QStringLiteral("buybox_price=") + QLatin1String(buybox), QStringLiteral("other_offers_count=%1").arg(count),
            QStringLiteral("other_offers_price=") + QLatin1String(lowest)};
}

// Takes checks written out in full, for prefix checks and for testing one field of a group without
// its neighbours, such as buybox_price without the offer count.
QStringList texts(std::initializer_list<const char*> checks)
{
    QStringList list;
    for (const char* check : checks)
        list << QString::fromUtf8(check);
    return list;
}

} // namespace

// Rows for availabilityState alone, from text to state and count, with no HTML in between. The
// hard cases are texts that contain the words of another state: "Derzeit nicht auf Lager." holds
// "auf Lager", and the long English unavailable text ends in "back in stock".
void TestProductFields::availabilityStates_data()
{
    // The column types must be the ones that QFETCH names in availabilityStates; Qt Test checks
    // this at run time.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("state");
    QTest::addColumn<quint32>("fewLeft");
    using namespace records::availability;
    // The count parameter is quint32 so that the streamed value has the type of the column; a
    // plain int would be rejected.
    const auto row = [](const char* name, const char* text, const char* state, quint32 count = 0) {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromLatin1(state) << count;
    };
    row("en in stock", "In Stock.", kInStock);
    row("en few left", "Only 3 left in stock - order soon.", kFewLeft, 3);
    row("en few left, more coming", "Only 2 left in stock (more on the way).", kFewLeft, 2);
    row("en out of stock", "Temporarily out of stock.", kOutOfStock);
    row("en unavailable", "Currently unavailable. We don't know when or if this item will be back in stock.",
        kUnavailable);
    // The release date brings numbers of its own, and the count must still be 0.
    row("en pre-order", "Available for Pre-order. This item will be released on March 3, 2027.", kPreOrder);
    // 6 and 10 are days and not pieces, so the item counts as in stock with a count of 0.
    row("en ships within", "Usually ships within 6 to 10 days.", kInStock);
    row("de in stock", "Auf Lager.", kInStock);
    row("de few left", "Nur noch 4 auf Lager", kFewLeft, 4);
    row("de out of stock", "Derzeit nicht auf Lager.", kOutOfStock);
    row("de unavailable", "Derzeit nicht verfügbar.", kUnavailable);
    row("de ships within", "Gewöhnlich versandfertig in 2 bis 3 Tagen.", kInStock);
    // The bracketed "(n)" stands between the verb and the number; the count is still 3.
    row("es few left", "Sólo queda(n) 3 en stock.", kFewLeft, 3);
    row("es in stock", "En stock", kInStock);
    row("es unavailable", "No disponible.", kUnavailable);
    row("mx in stock", "Disponible", kInStock);
    row("pt in stock", "Em estoque.", kInStock);
    row("pt few left", "Apenas 2 em estoque.", kFewLeft, 2);
    row("pt unavailable", "Indisponível no momento.", kUnavailable);
    row("fr few left", "Il ne reste plus que 5 exemplaire(s) en stock.", kFewLeft, 5);
    row("fr unavailable", "Actuellement indisponible.", kUnavailable);
    // A negated text like the Spanish "No disponible." above, but expected as out of stock instead
    // of unavailable.
    row("it out of stock", "Momentaneamente non disponibile.", kOutOfStock);
    row("it in stock", "Disponibilità immediata.", "");
    row("nl in stock", "Op voorraad.", kInStock);
    row("pl in stock", "W magazynie", kInStock);
    row("se in stock", "I lager.", kInStock);
    row("tr in stock", "Stokta var", kInStock);
    row("jp in stock", "在庫あり。", kInStock);
    // No blanks set the number apart here: 3 has to be found between the Japanese characters
    // around it.
    row("jp few left", "残り3点 ご注文はお早めに", kFewLeft, 3);
    row("jp pre-order", "予約受付中", kPreOrder);
    row("ar in stock", "متوفر", kInStock);
    // This text contains the word of the in-stock row above, so the negated form must be
    // recognised before the plain one.
    row("ar unavailable", "غير متوفر حالياً.", kUnavailable);
    // The word "Only" is not enough: without a number there is no few-left state.
    row("only without a number", "Only available on Amazon", "");
    row("empty", "", "");
}

void TestProductFields::availabilityStates()
{
    QFETCH(QString, text);
    QFETCH(QString, state);
    QFETCH(quint32, fewLeft);
    // Starts at a value that no row expects, which proves that availabilityState writes the count
    // even for texts without a number.
    quint32 count = 99;
    QCOMPARE(availabilityState(text, count), state);
    QCOMPARE(count, fewLeft);
}

// Each row holds a page's path and its checks. A field that a row leaves out is untested on that
// page, which does not mean that the page lacks it.
void TestProductFields::realPages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    using namespace records::availability;
    // The path doubles as the row name, so a failure names its page.
    const auto page = [](const char* file, const QStringList& expected) {
        QTest::newRow(file) << QString::fromLatin1(file) << expected;
    };
    page("modern/product/br-product-2025-echo-dot.html",
         availability("Em estoque", kInStock) + seller("Amazon.com.br", "Amazon.com.br") + offers("303.05", 0, "0") +
             stars(87, 8, 3, 0, 2) +
             texts({"bought_past_month=5000", "variant_color=Preto", "coupon_kind=", "customers_say="}));
    // The buy box price and the lowest other offer are separate fields: here 52.41 against 52.01,
    // and for the work boots below 2281.82 against a higher 2361.73.
    page(
        "modern/product/es-product-2025-djmonitor.html",
        availability("En stock", kInStock) + seller("Amazon", "Amazon") + offers("52.41", 4, "52.01") +
            stars(64, 22, 7, 2, 5) +
            texts({"bought_past_month=100", "customers_say^=Los clientes están satisfechos con la calidad de sonido"}));
    page("modern/product/in-product-2023-car-cloth.html", availability("In stock", kInStock));
    page("modern/product/in-product-2025-pasta-sauce.html",
         availability("In stock", kInStock) + seller("Amazon Retail", "Amazon") + offers("56", 2, "56") +
             stars(58, 25, 11, 3, 3) +
             texts({"bought_past_month=3000", "customers_say^=Customers find the sauce tasty",
                    "variant_size=280 g (Pack of 1)"}));
    page("modern/product/in-product-2025-wall-lamp.html", availability("In stock", kInStock));
    page("modern/product/in-product-2026-iphone16.html", availability("Currently unavailable.", kUnavailable));
    page("modern/product/mx-product-2026-work-boots.html",
         availability("Disponible", kInStock) + seller("Amazon Estados Unidos", "") + offers("2281.82", 3, "2361.73") +
             stars(76, 11, 7, 2, 4) +
             texts({"customers_say^=Los clientes", "variant_size=28.0 cm", "variant_color=Negro"}));
    page("modern/product/us-product-2021-gorilla-tape.html",
         availability("In Stock.", kInStock) + seller("Amazon.com", "Amazon.com") + offers("12.48", 10, "12.48") +
             stars(85, 10, 3, 1, 1) + texts({"variant_size=2 Pack", "variant_color=Black"}));
    page("modern/product/us-product-2025-tshirt.html", availability("In Stock", kInStock));
    page("modern/product/us-product-2026-makeup-remover.html", availability("In Stock", kInStock));
    // One coupon fills three fields: its text, the kind percent and the value 10. Only the start
    // of the text is compared.
    page("modern/product/us-product-2026-puffs-tissues.html",
         availability("In Stock", kInStock) + offers("16.85", 6, "16.85") +
             texts({"sold_by=Amazon.com", "coupon_text^=Save 10%: Coupon available", "coupon_kind=percent",
                    "coupon_value=10", "bought_past_month=20000", "variant_size=56 Count (Pack of 10)"}) +
             stars(85, 10, 3, 1, 1));
    page("modern2/product/de-product-2022-old-spice.html",
         availability("Gewöhnlich versandfertig in 2 bis 3 Tagen.", kInStock) +
             seller("Merc Enterprises", "Merc Enterprises") + offers("8", 4, "8") + stars(62, 18, 10, 4, 5));
    page("modern2/product/in-product-2025-ps5.html",
         availability("In stock", kInStock) + seller("Electronics Bazaar Store", "Amazon") +
             offers("49990", 2, "49990") +
             texts({"bought_past_month=300", "customers_say^=Customers find the PlayStation 5"}));
    page("modern2/product/us-product-2022-razer-basilisk.html",
         availability("In Stock.", kInStock) + seller("Amazon.com", "Amazon.com") + offers("59.99", 0, "0") +
             stars(85, 9, 2, 2, 3) + texts({"variant_size=Mouse"}));
    page("modern2/product/us-product-2026-instant-pot-b.html", availability("In Stock", kInStock));
    page("pages/product/ae-product-2024-B08CZDYNF7.html", availability("In Stock", kInStock));
    page("pages/product/br-product-2022-B076QFXQK5.html", availability("Em estoque.", kInStock) +
                                                              seller("Amazon.com.br", "Amazon.com.br") +
                                                              offers("431.9", 2, "431.9") + stars(75, 18, 7, 0, 0));
    // a shirt whose size is not chosen yet: the buy box shows no availability
    page("pages/product/br-product-2022-B09B2SRTB3.html", availability("", ""));
    page("pages/product/de-product-2019-B01LW7X0JJ.html", availability("Auf Lager.", kInStock) +
                                                              seller("Weisser Berg", "Weisser Berg") +
                                                              texts({"buybox_price=6.37"}) + stars(0, 0, 0, 0, 0));
    // The offer count is read whole, 237, and the lowest offer of 151.88 stays apart from the buy
    // box price of 225.
    page("pages/product/es-product-2019-metascraper.html", availability("Sólo queda(n) 3 en stock.", kFewLeft, 3) +
                                                               seller("NFBRICOLAJE", "NFBRICOLAJE") +
                                                               offers("225", 237, "151.88") + stars(57, 19, 6, 5, 13));
    // The Spanish storefront shows a Portuguese line here, so the state cannot rest on the site's
    // usual language alone.
    page("pages/product/es-product-2022-B07ZCVN7YN.html", availability("Em stock.", kInStock) +
                                                              seller("Apollo Tools", "Amazon") +
                                                              texts({"buybox_price=66.99", "variant_size=82 Piezas"}));
    // only "See All Buying Options": no availability line
    page("pages/product/es-product-2024-metascraper.html", availability("", ""));
    page("pages/product/uk-product-2019-B01LW7X0JJ.html",
         availability("In stock.", kInStock) + seller("Ascot City", "Ascot City") +
             texts({"buybox_price=6.39", "variant_size=Medium", "variant_color=White + Black"}) +
             stars(91, 0, 9, 0, 0));
    page("pages/product/us-product-2019-B01GAWQSFW.html", availability("Currently unavailable.", kUnavailable));
    page("pages/product/us-product-2019-book-0062796984.html", availability("In Stock.", kInStock));
    page("pages/product/us-product-2022-B00DHNZTLW.html",
         availability("", "") + stars(67, 15, 9, 4, 6) + texts({"variant_color=Black/Black/Black"}));
    page("pages/product/us-product-2024-metascraper-ansi.html",
         availability("In Stock", kInStock) + seller("SainSmart Official", "Amazon") + stars(78, 12, 5, 2, 3) +
             texts({"buybox_price=8.99", "variant_style=Module"}));
    // a Kindle edition: nothing in stock or out of it
    page("pages/product/us-product-2024-metascraper.html", availability("", ""));
    page("pages/product/ae-product-2024-B0D5M12FB2.html",
         seller("ESR Inc AE", "Amazon") + offers("44", 2, "44") + stars(74, 14, 4, 2, 6) +
             texts({"bought_past_month=100", "customers_say^=Customers find the screen protector durable",
                    "variant_size=iPhone 16 Pro Max", "variant_color=3 Pack"}));
    // Without a buy box price the field stays 0; it must not be filled from the 14 other offers,
    // which start at 4.45.
    page("pages/product/uk-product-2024-metascraper.html",
         availability("", "") + offers("0", 14, "4.45") + stars(58, 29, 13, 0, 0));
    page("pages/product/us-product-2019-B01LW7X0JJ.html",
         availability("In Stock.", kInStock) + seller("uxcell", "Amazon") + offers("7.99", 2, "7.98"));
}

void TestProductFields::realPages()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    // The rows' paths begin with modern, modern2 or pages, so they are resolved one level above
    // the fixture folder.
    const QString path = QStringLiteral(VORLENT_FIXTURES "/../") + file;
    if (!QFileInfo::exists(path))
        QSKIP("real pages are not available here");
    const QByteArray page = readFile(path);
    QVERIFY(!page.isEmpty());
    // The storefront is derived from the row's path, so a page must keep a name from which siteOf
    // can tell it.
    compareFields(productOf(page, savedpage::siteOf(file)), expected);
}

// Unlike the real pages, each row states its site: a name such as availability-pre-order.html does
// not carry one, and the UK file is parsed as GB.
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
    // nothingWithoutFallbacks reads the same file again and expects the line to be missed there.
    QTest::newRow("nested line, German") << "availability-nested-de.html"
                                         << "DE" << availability("Derzeit nicht auf Lager.", kOutOfStock);
    QTest::newRow("unavailable box, French") << "availability-box-fr.html"
                                             << "FR" << availability("Actuellement indisponible.", kUnavailable);
    QTest::newRow("line outside a span") << "availability-text-uk.html"
                                         << "GB" << availability("Usually dispatched within 2 to 3 days.", kInStock);
    QTest::newRow("few left, Japanese") << "availability-few-left-jp.html"
                                        << "JP" << availability("残り3点 ご注文はお早めに", kFewLeft, 3);
    // "5,00 €" in the coupon text has a decimal comma and gives the kind amount with the value 5,
    // not 500.
    QTest::newRow("offers, German tabular buy box")
        << "offers-de.html"
        << "DE"
        << seller("Küchenwelt GmbH", "Amazon") + offers("24.99", 3, "12.99") +
               texts({"coupon_text=Spare 5,00 € mit Gutschein", "coupon_kind=amount", "coupon_value=5"});
    // The blank between 15 and the percent sign must not hide the kind: percent, with the value
    // 15.
    QTest::newRow("offers, French merchant line")
        << "offers-fr.html"
        << "FR"
        << seller("Amazon", "Amazon") + offers("19.9", 5, "17.49") +
               texts({"coupon_text=Économisez 15 % avec le coupon", "coupon_kind=percent", "coupon_value=15",
                      "bought_past_month=1000"});
    QTest::newRow("seller and fulfiller, older box")
        << "seller-us.html"
        << "US"
        << seller("Kettle World", "Amazon") + offers("0", 2, "7.98") + stars(0, 0, 0, 0, 0) +
               texts({"coupon_text=", "coupon_kind=", "coupon_value=0"});
    // An empty size between a set colour and style shows that one missing variant value does not
    // shift the others.
    QTest::newRow("sales, histogram, summary and variant, Portuguese")
        << "shown-br.html"
        << "BR"
        << stars(70, 20, 6, 0, 4) +
               texts({"bought_past_month=2000", "variant_size=", "variant_color=Azul Celeste", "variant_style=Slim",
                      "customers_say=Os clientes gostam do tecido e do caimento."});
}

void TestProductFields::ownPages()
{
    QFETCH(QString, file);
    QFETCH(QString, site);
    QFETCH(QStringList, expected);
    // These pages belong to the test data, so an empty read fails the row at the next line instead
    // of skipping it.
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
    // ownPages reads "Derzeit nicht auf Lager." from this file with fallbacks on; with them off
    // the field must stay empty.
    QCOMPARE(productOf(nested, QStringLiteral("DE"), false).availability, QString());
    const QByteArray plain =
        readFile(QStringLiteral(VORLENT_TEST_DATA "/parsers/product-fields/availability-pre-order.html"));
    // The counterpart: the switch turns off fallbacks and not the field, so the plain line still
    // gives its state.
    QCOMPARE(productOf(plain, QStringLiteral("US"), false).availability_state,
             QLatin1String(records::availability::kPreOrder));
}

void TestProductFields::boughtPastMonth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("count");
    const auto row = [](const char* name, const char* text, quint32 count) {
        QTest::newRow(name) << QString::fromUtf8(text) << count;
    };
    // K multiplies by a thousand: 2K gives 2000. The word mil and the French k after a blank below
    // work the same way.
    row("en thousands", "2K+ bought in past month", 2000);
    row("en hundreds", "300+ bought in past month", 300);
    row("en tens of thousands", "20K+ bought in past month", 20000);
    row("pt thousands", "Mais de 5 mil compras no mês passado", 5000);
    row("es hundreds", "100+ comprados el mes pasado", 100);
    // The dot groups thousands here, so 1.000 is one thousand and not 1.
    row("de grouped", "Über 1.000 Mal im letzten Monat gekauft", 1000);
    row("fr thousands", "Plus de 1 k achetés au cours du mois dernier", 1000);
    // The first number belongs to "past 1 month"; the count is the later 50.
    row("jp month before the count", "過去1か月で50点以上購入されました", 50);
    // 万 stands for ten thousand: 1万 gives 10000.
    row("jp ten thousands", "過去1か月で1万点以上購入されました", 10000);
    // A number alone is not enough; without sales wording the price must not turn into a count.
    row("no sales line", "List: $19.99", 0);
    row("sales line without a number", "Bought in past month", 0);
}

void TestProductFields::boughtPastMonth()
{
    QFETCH(QString, text);
    QFETCH(quint32, count);
    // The qualification is needed: inside this class the bare name finds the test slot, which
    // hides the parser's function.
    QCOMPARE(parsers::boughtPastMonth(text), count);
}

// A row names one card by its ASIN and gives that card's count. An empty ASIN means that every
// card on the page must have 0.
void TestProductFields::searchCards_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("asin");
    QTest::addColumn<quint32>("bought");
    QTest::newRow("us laptop 3K+") << "modern/search/us-search-2025-laptop.html"
                                   << "B0BS4BP8FB" << 3000u;
    QTest::newRow("uk sweatshirt 50+") << "modern/search/uk-search-2025-sweatshirt.html"
                                       << "B01E0FXHR8" << 50u;
    QTest::newRow("in shampoo 4K+") << "modern2/search/in-search-2025-shampoo.html"
                                    << "B0764MLHRM" << 4000u;
    QTest::newRow("in buds 4K+") << "modern/search/in-search-2025-cmf-buds.html"
                                 << "B0FBR6HGXM" << 4000u;
    QTest::newRow("jp 1万点以上") << "modern/search/jp-search-2026-pokemon-box.html"
                                  << "B0G1XB2STM" << 10000u;
    // Second row on the same page: two cards with different sales show that the count is read per
    // card.
    QTest::newRow("jp 7000点以上") << "modern/search/jp-search-2026-pokemon-box.html"
                                   << "B0F18J2CJF" << 7000u;
    // pages from before the sales line: no card has one
    QTest::newRow("us sneakers 2022") << "pages/search/us-search-2022-sneakers.html"
                                      << "" << 0u;
    QTest::newRow("es tractor 2022") << "modern2/search/es-search-2022-tractor.html"
                                     << "" << 0u;
}

void TestProductFields::searchCards()
{
    QFETCH(QString, file);
    QFETCH(QString, asin);
    QFETCH(quint32, bought);
    const QString path = QStringLiteral(VORLENT_FIXTURES "/../") + file;
    if (!QFileInfo::exists(path))
        QSKIP("real pages are not available here");
    ParseContext ctx;
    ctx.task.site = savedpage::siteOf(file);
    const ListParse<AS_SEARCH_ITEM> parse = parseSearch(readFile(path), ctx);
    // Guards the loop: without any items, a row with an empty ASIN would pass without a single
    // comparison.
    QVERIFY(!parse.items.isEmpty());
    // With an empty ASIN there is no card to find, so only the comparisons in the loop decide.
    bool found = asin.isEmpty();
    for (const AS_SEARCH_ITEM& item : parse.items) {
        if (asin.isEmpty()) {
            QCOMPARE(item.bought_past_month, 0u);
        } else if (item.asin == asin) {
            // The loop goes on after a match, so a card listed twice must carry the same count
            // both times.
            QCOMPARE(item.bought_past_month, bought);
            found = true;
        }
    }
    // Fails the row when the named card was not among the parsed items.
    QVERIFY2(found, qPrintable(asin));
}

// Gives the program a main without a GUI application. The .moc file must be included below it
// because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestProductFields)
#include "TestProductFields.moc"

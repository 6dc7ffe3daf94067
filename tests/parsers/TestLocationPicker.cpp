/*
 * Runs parsers::locationPicker over page bytes and compares what it reads with what each page
 * holds. The small pages are put together from a popover snippet and optional extra markup, then
 * checked row by row in one function. A second test walks the saved pages on disk and collects the
 * names of those that fail, so that one run reports them together; it is skipped when there are
 * none.
 */
#include "parsers/LocationPicker.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The header's location picker read off a page: the popover's CSRF token and the page it was made
// for, the header form's validation token where the popover carries none, and the delivery line.
// Our own small pages for each form, and every real page that shows the picker.
class TestLocationPicker : public QObject
{
    Q_OBJECT

private slots:
    void ownPages_data();
    void ownPages();
    void realPagesWithThePicker();
};

namespace {
// The popover sits inside the location slot, while the extra markup goes after it at the end of
// the body, so the form's token is found outside the slot. There is no space between the two line
// spans, so the one in the expected delivery line has to be added when they are joined.
QByteArray header(const QByteArray& popover, const QByteArray& extra = QByteArray())
{
    return "<html><body><div id=\"nav-global-location-slot\">" + popover +
           "<div id=\"glow-ingress-block\"><span id=\"glow-ingress-line1\">Deliver to</span>"
           "<span id=\"glow-ingress-line2\">New York 10001</span></div></div>" +
           extra + "</body></html>";
}
} // namespace

void TestLocationPicker::ownPages_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("pageType");
    QTest::addColumn<QString>("storeContext");
    // The attribute is JSON with its quotes written as HTML entities, and the address inside has
    // its equals signs and ampersands escaped too. Once decoded, the query gives pageType Detail
    // and storeContext kitchen. The form also offers a token, "other", but the popover's own comes
    // first and keeps its plus, slash and equals sign.
    QTest::newRow("today's popover, its token in the request headers")
        << header("<span id=\"nav-global-location-data-modal-action\" data-a-modal='{&quot;width&quot;:375, "
                  "&quot;ajaxHeaders&quot;:{&quot;anti-csrftoken-a2z&quot;:&quot;hAbC+/1=&quot;}, "
                  "&quot;name&quot;:&quot;glow-modal&quot;, &quot;url&quot;:&quot;/portal-migration/hz/glow/"
                  "get-rendered-address-selections?deviceType&#x3D;desktop&amp;pageType&#x3D;Detail&amp;"
                  "storeContext&#x3D;kitchen&amp;actionSource&#x3D;desktop-modal&quot;}'></span>",
                  "<input id=\"glowValidationToken\" name=\"glow-validation-token\" type=\"hidden\" value=\"other\">")
        << true << "hAbC+/1="
        << "Detail"
        << "kitchen";
    // This span has no id, so it is known by the name glow-modal in its data. It carries no
    // request headers, which leaves the form's token.
    QTest::newRow("older popover on a bare span, the form's token")
        << header("<span class=\"a-declarative\" data-a-modal=\"{&quot;width&quot;:375, &quot;name&quot;:&quot;"
                  "glow-modal&quot;, &quot;url&quot;:&quot;/gp/glow/get-address-selections.html?deviceType=desktop"
                  "&amp;pageType=CustomerReviews&amp;storeContext=NoStoreName&quot;}\"></span>",
                  "<input id=\"glowValidationToken\" name=\"glow-validation-token\" type=\"hidden\" value=\"g1;h2\">")
        << true << "g1;h2"
        << "CustomerReviews"
        << "NoStoreName";
    // The doubled backslashes put JSON escapes in the page, so the line break exists only after
    // the JSON is decoded and must be looked for then. A header value cannot hold one. The popover
    // has no url, so the page type and store context are empty although the picker is found.
    QTest::newRow("a token with a line break is none, the form's is taken")
        << header("<span id=\"nav-global-location-data-modal-action\" data-a-modal='{&quot;ajaxHeaders&quot;:{&quot;"
                  "anti-csrftoken-a2z&quot;:&quot;abc\\r\\nX-Evil: 1&quot;}, &quot;name&quot;:&quot;glow-modal&quot;}'>"
                  "</span>",
                  "<input id=\"glowValidationToken\" type=\"hidden\" value=\"form-token\">")
        << true << "form-token"
        << ""
        << "";
    // The delivery line is still expected here: it is read whether or not a picker is found.
    QTest::newRow("another popover is no picker")
        << header("<span data-a-modal='{&quot;name&quot;:&quot;turbo&quot;}'></span>") << false << ""
        << ""
        << "";
    QTest::newRow("no header") << QByteArray("<html><body><p>nothing</p></body></html>") << false << ""
                               << ""
                               << "";
}

void TestLocationPicker::ownPages()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, found);
    QFETCH(QString, token);
    QFETCH(QString, pageType);
    QFETCH(QString, storeContext);
    const parsers::LocationPicker picker = parsers::locationPicker(page, QStringLiteral("US"));
    QCOMPARE(picker.found, found);
    QCOMPARE(picker.token, token);
    QCOMPARE(picker.pageType, pageType);
    QCOMPARE(picker.storeContext, storeContext);
    // The line has no column of its own. Pages built by header() contain it, and only the "no
    // header" row expects an empty one.
    QCOMPARE(picker.deliveryLine, page.contains("glow-ingress") ? QString("Deliver to New York 10001") : QString());
}

// Every real page whose header has the picker: found, with a token to ask with.
void TestLocationPicker::realPagesWithThePicker()
{
    QStringList paths;
    for (const char* root : {"pages", "modern", "modern2"}) {
        const QDir dir(QStringLiteral(VORLENT_FIXTURES "/../") + QLatin1String(root));
        for (const char* kind : {"search", "bestseller", "product", "reviews"}) {
            const QDir folder(dir.filePath(QLatin1String(kind)));
            // A missing folder lists no files, so a partial set of saved pages still works.
            // Sorting by name keeps the order of reported failures steady.
            for (const QString& file : folder.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name))
                paths << folder.filePath(file);
        }
    }
    if (paths.isEmpty())
        QSKIP("real pages are not available here");
    int withPicker = 0;
    QStringList faults;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray page = file.readAll();
        // This plain byte search decides which pages must have a picker. Pages whose popover lacks
        // the id, like the bare span above, are not counted.
        if (!page.contains("nav-global-location-data-modal-action"))
            continue;
        ++withPicker;
        const parsers::LocationPicker picker = parsers::locationPicker(page, QStringLiteral("US"));
        // Both forms of the address in the small pages, get-rendered-address-selections and
        // get-address-selections.html, contain this text, so one check serves old and new
        // popovers.
        if (!picker.found || picker.token.isEmpty() || !picker.selections.contains(QLatin1String("address-selections")))
            faults << QFileInfo(path).fileName();
    }
    // Without this, a set of pages where none has the id would leave the fault list empty and the
    // test would pass with nothing checked.
    QVERIFY(withPicker > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
}

QTEST_GUILESS_MAIN(TestLocationPicker)
#include "TestLocationPicker.moc"

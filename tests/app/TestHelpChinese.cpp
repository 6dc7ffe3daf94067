#include "app/HelpDialog.h"
#include "app/UrlOpener.h"
#include "app/Widget.h"
#include "tests/support/RecordingNotifier.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

namespace {
const QString kEnglishManual = QStringLiteral(":/help/manual.html");
const QString kChineseManual = QStringLiteral(":/help/manual_zh_CN.html");

QString readResource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct Heading
{
    int level = 0;
    QString id; // the anchor in the heading, empty when it has none
    QString title;
};

QList<Heading> headings(const QString& html)
{
    QList<Heading> found;
    const QRegularExpression heading(QStringLiteral("<h([1-6])>(?:<a name=\"([^\"]*)\"></a>)?(.*?)</h\\1>"));
    auto it = heading.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        found.append({m.captured(1).toInt(), m.captured(2), m.captured(3)});
    }
    return found;
}

// "h2#export" for every heading in order: the outline a translation has to keep.
QStringList outline(const QString& html)
{
    QStringList lines;
    for (const Heading& h : headings(html))
        lines << QStringLiteral("h%1#%2").arg(h.level).arg(h.id);
    return lines;
}

QStringList links(const QString& html)
{
    QStringList found;
    auto it = QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).globalMatch(html);
    while (it.hasNext())
        found << it.next().captured(1);
    return found;
}

// The part of the manual from the heading with this anchor to the next heading that has one.
QString section(const QString& html, const QString& id)
{
    const int start = html.indexOf(QStringLiteral("<a name=\"%1\"></a>").arg(id));
    if (start < 0)
        return {};
    const int end = html.indexOf(QRegularExpression(QStringLiteral("<h[1-6]><a name=")), start + 1);
    return html.mid(start, end < 0 ? -1 : end - start);
}

// True when the text holds a Chinese (CJK unified) ideograph.
bool hasChinese(const QString& text)
{
    return text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
}
} // namespace

// The Chinese manual: shown by Help when the program runs in Chinese, and kept in step with the
// English manual made from the README, so a section added there and left untranslated fails here.
class TestHelpChinese : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void chineseWindowShowsChineseManual();
    void outlineMatchesEnglishManual();
    void sectionsHoldTheSameRowsAndItems_data();
    void sectionsHoldTheSameRowsAndItems();

private:
    QList<QUrl> m_opened;
};

void TestHelpChinese::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
    UrlOpener::setHandler([this](const QUrl& url) {
        m_opened << url;
        return true;
    });
    QVERIFY2(!readResource(kEnglishManual).isEmpty(), "the English manual is not in the resources");
    QVERIFY2(!readResource(kChineseManual).isEmpty(), "the Chinese manual is not in the resources");
}

void TestHelpChinese::cleanup()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Korvane"), QStringLiteral("VORLENT"))
        .setValue(QStringLiteral("Language"), QStringLiteral("English"));
}

void TestHelpChinese::chineseWindowShowsChineseManual()
{
    // A first start writes the whole settings store; the language is then changed in it.
    std::make_unique<Widget>(std::make_unique<Session>()).reset();
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Korvane"), QStringLiteral("VORLENT"))
        .setValue(QStringLiteral("Language"), QStringLiteral("Chinese Simplified"));
    auto window = std::make_unique<Widget>(std::make_unique<Session>());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->helpAct()->text(), QStringLiteral(" 帮助"));

    window->helpAct()->trigger();
    auto* help = window->findChild<HelpDialog*>();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(help->manualResource(), kChineseManual);
    QVERIFY(help->windowTitle().startsWith(QStringLiteral("帮助")));

    QTextBrowser* browser = help->browser();
    const QString shown = browser->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("入口类型及输入内容")));
    QVERIFY(shown.contains(QStringLiteral("店铺拦截您时")));
    QVERIFY(!shown.contains(QStringLiteral("Entry kinds and what to type")));
    QVERIFY(!shown.contains(QLatin1String(HelpDialog::kDocumentationMark)));
    QVERIFY(shown.contains(QStringLiteral("vorlent-1.0.db")));
    QVERIFY(browser->toHtml().contains(QStringLiteral("href=\"%1\"").arg(window->documentationAddress())));

    // A contents entry moves within the Chinese manual, as in the English one.
    browser->verticalScrollBar()->setValue(0);
    const QTextCursor found = browser->document()->find(QStringLiteral("店铺拦截您时"));
    QVERIFY(!found.isNull());
    QTextCursor at(browser->document());
    at.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    const QPoint point = browser->cursorRect(at).center();
    QVERIFY(browser->viewport()->rect().contains(point));
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QVERIFY(browser->verticalScrollBar()->value() > 0);
    QVERIFY(m_opened.isEmpty());
}

void TestHelpChinese::outlineMatchesEnglishManual()
{
    const QString english = readResource(kEnglishManual);
    const QString chinese = readResource(kChineseManual);
    QVERIFY(outline(english).size() > 5);
    QCOMPARE(outline(chinese), outline(english));
    QCOMPARE(links(chinese), links(english));

    // Every place a link points at is in the Chinese manual, and every heading is translated.
    for (const QString& link : links(chinese)) {
        if (link.startsWith(QLatin1Char('#')))
            QVERIFY2(chinese.contains(QStringLiteral("<a name=\"%1\">").arg(link.mid(1))), qPrintable(link));
    }
    for (const Heading& h : headings(chinese)) {
        if (h.level > 1)
            QVERIFY2(hasChinese(h.title), qPrintable(h.title));
    }
}

// One row per anchored section of the English manual: the Chinese one has as many table rows
// and list items, so a setting, shortcut or step added to the README shows up here.
void TestHelpChinese::sectionsHoldTheSameRowsAndItems_data()
{
    QTest::addColumn<QString>("id");
    const QString english = readResource(kEnglishManual);
    for (const Heading& h : headings(english)) {
        if (!h.id.isEmpty())
            QTest::newRow(qPrintable(h.id)) << h.id;
    }
}

void TestHelpChinese::sectionsHoldTheSameRowsAndItems()
{
    QFETCH(QString, id);
    const QString english = section(readResource(kEnglishManual), id);
    const QString chinese = section(readResource(kChineseManual), id);
    QVERIFY(!english.isEmpty());
    QVERIFY2(!chinese.isEmpty(), "section missing from the Chinese manual");
    for (const QString& tag : {QStringLiteral("<tr>"), QStringLiteral("<li>"), QStringLiteral("<table")})
        QVERIFY2(chinese.count(tag) == english.count(tag), qPrintable(tag));
    QVERIFY2(hasChinese(chinese), "section left in English");
}

QTEST_MAIN(TestHelpChinese)
#include "TestHelpChinese.moc"

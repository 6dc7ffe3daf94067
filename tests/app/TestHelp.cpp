/*
 * Opens Help from the real window and checks the manual's text, its links and the life of its
 * dialog. Each case gets a newly opened window from ShownWindow, whose list of opened addresses
 * shows whether a click went to the browser or stayed in the manual. openHelp() triggers the menu
 * action and has to come first, since the other steps work on the dialog it returns. One case also
 * reads the headings of the README and looks for them in the text shown.
 */
#include "app/HelpDialog.h"
#include "app/UrlOpener.h"
#include "app/Widget.h"
#include "tests/app/ShownWindow.h"
#include "tests/support/RecordingNotifier.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

namespace {
// The README's sections for people who build the program; the rest is the user's and belongs
// in the manual too.
const QStringList kDeveloperSections = {QStringLiteral("Set-up on a fresh Debian/Ubuntu machine"),
                                        QStringLiteral("vorlent-parse"), QStringLiteral("Installing"),
                                        QStringLiteral("Licence")};

// Titles of the README sections meant for users, in file order. The list is empty when the README
// cannot be opened, which the caller takes as a reason to skip.
QStringList readmeUserSections()
{
    QFile file(QStringLiteral(VORLENT_TEST_DATA "/../../README.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList sections;
    // Matches headings of level two and deeper, so the single-# title is left out. The multiline
    // option lets ^ and $ match at every line.
    const QRegularExpression heading(QStringLiteral("^##+ (.+)$"), QRegularExpression::MultilineOption);
    auto it = heading.globalMatch(QString::fromUtf8(file.readAll()));
    // Carried from one heading to the next, so that a subsection shares the fate of the section it
    // is in: after "## Installing" each "###" heading is left out until the next "##" one.
    bool user = true;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const bool top = !m.captured(0).startsWith(QLatin1String("###"));
        if (top)
            user = !kDeveloperSections.contains(m.captured(1));
        if (user)
            sections << m.captured(1);
    }
    return sections;
}
} // namespace

// Help on the real window: the manual from the resources, offline, with its links.
class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void helpShowsTheManualWithoutBrowser();
    void manualHoldsTheReadmeUserSections();
    void documentationLinkOpensInBrowser();
    void contentsLinkMovesWithinManual();
    void dialogIsKeptAndCloses();

private:
    HelpDialog* openHelp();
    void clickText(QTextBrowser* browser, const QString& text);

    ShownWindow m_shown;
};

void TestHelp::initTestCase()
{
    m_shown.prepare();
}

void TestHelp::init()
{
    QVERIFY(m_shown.open());
}

void TestHelp::cleanup()
{
    m_shown.close();
}

HelpDialog* TestHelp::openHelp()
{
    m_shown.window->helpAct()->trigger();
    auto* help = m_shown.window->findChild<HelpDialog*>();
    // Null stands for both failures: no dialog was made, or it did not show in time.
    if (help && !QTest::qWaitForWindowExposed(help))
        return nullptr;
    return help;
}

// Clicks the middle of the first place the text shows, scrolled into view first.
void TestHelp::clickText(QTextBrowser* browser, const QString& text)
{
    QTextCursor found = browser->document()->find(text);
    // A failed check returns from this helper only, not from the test that called it.
    QVERIFY2(!found.isNull(), qPrintable(text));
    QTextCursor at(browser->document());
    // The middle lies inside the link, where a click at either end could land beside it.
    at.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    browser->setTextCursor(at);
    // Scrolls to the browser's own cursor, which is why it is set first. The rectangle is in
    // viewport coordinates and changes with scrolling, so it is read afterwards.
    browser->ensureCursorVisible();
    const QPoint point = browser->cursorRect(at).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

void TestHelp::helpShowsTheManualWithoutBrowser()
{
    // Help is asked for with the window hidden, and has to bring it back along with the dialog.
    m_shown.window->hide();
    HelpDialog* help = openHelp();
    QVERIFY(help);
    QVERIFY(m_shown.opened.isEmpty());
    QVERIFY(help->isVisible());
    QVERIFY(m_shown.window->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("Help - VORLENT"));
    QCOMPARE(help->manualResource(), QStringLiteral(":/help/manual.html"));

    const QString shown = help->browser()->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("Entry kinds and what to type")));
    QVERIFY(shown.contains(QStringLiteral("vorlent-1.0.db")));
    // The mark in the manual's source has to be replaced by the address before the text is shown.
    QVERIFY(!shown.contains(QLatin1String(HelpDialog::kDocumentationMark)));
    QVERIFY(
        help->browser()->toHtml().contains(QStringLiteral("href=\"%1\"").arg(m_shown.window->documentationAddress())));
}

void TestHelp::manualHoldsTheReadmeUserSections()
{
    const QStringList sections = readmeUserSections();
    if (sections.isEmpty())
        QSKIP("README.md is not beside the tests");
    // A section known to be there shows that the headings were really read, so the loop below does
    // not pass on a list that lacks them.
    QVERIFY(sections.contains(QStringLiteral("When the storefront blocks you")));
    HelpDialog* help = openHelp();
    QVERIFY(help);
    const QString shown = help->browser()->toPlainText();
    for (const QString& section : sections)
        QVERIFY2(shown.contains(section), qPrintable(section));
}

void TestHelp::documentationLinkOpensInBrowser()
{
    HelpDialog* help = openHelp();
    QVERIFY(help);
    // The address shows as the text of its own link at the end of the manual.
    clickText(help->browser(), QStringLiteral("vorlent.app/docs"));
    QCOMPARE(m_shown.opened, QList<QUrl>{QUrl(QStringLiteral("https://vorlent.app/docs"))});
    QVERIFY(help->isVisible());
}

void TestHelp::contentsLinkMovesWithinManual()
{
    HelpDialog* help = openHelp();
    QVERIFY(help);
    QTextBrowser* browser = help->browser();
    QScrollBar* scroll = browser->verticalScrollBar();
    // Starts at the top, so that any later value above 0 comes from the click.
    scroll->setValue(0);
    const QString before = browser->toHtml();
    // The first match is the entry in the contents list, in view at the top of the manual.
    const QTextCursor found = browser->document()->find(QStringLiteral("When the storefront blocks you"));
    QVERIFY(!found.isNull());
    QTextCursor at(browser->document());
    at.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    const QPoint point = browser->cursorRect(at).center();
    // The point must be in view already: scrolling to it, as clickText() does, would hide whether
    // the link moved the page.
    QVERIFY(browser->viewport()->rect().contains(point));

    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QVERIFY(scroll->value() > 0);
    QVERIFY(m_shown.opened.isEmpty());
    // The same content as before: the link moved within the manual and loaded nothing else.
    QCOMPARE(browser->toHtml(), before);
}

void TestHelp::dialogIsKeptAndCloses()
{
    HelpDialog* first = openHelp();
    QVERIFY(first);
    QPushButton* close = first->findChild<QPushButton*>(QStringLiteral("btnHelpClose"));
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!first->isVisible());
    // Closing only hides the dialog, and the next call shows that same object again.
    QCOMPARE(openHelp(), first);
    QVERIFY(first->isVisible());
    QCOMPARE(m_shown.window->findChildren<HelpDialog*>().size(), 1);
}

QTEST_MAIN(TestHelp)
#include "TestHelp.moc"

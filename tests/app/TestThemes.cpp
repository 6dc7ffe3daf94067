#include "app/Themes.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QIcon>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <cmath>

class TestThemes : public QObject
{
    Q_OBJECT

private slots:
    void fillReplacesEveryPlaceholder_data();
    void fillReplacesEveryPlaceholder();
    void fillKeepsTwoDigitPlaceholdersApart();
    void fillRejectsShortPalette();
    void everyThemedIconExists_data();
    void everyThemedIconExists();
    void iconSwitchDarkThenLight();
    void missingButtonsAreSkipped();
    void textContrast_data();
    void textContrast();
};

namespace {
// The value of a property in the rule whose selector is exactly the one given.
QString ruleValue(const QString& sheet, const QString& selector, const QString& name)
{
    const QRegularExpression rule(
        QStringLiteral("(?:^|\\n)%1 \\{([^}]*)\\}").arg(QRegularExpression::escape(selector)));
    const QString body = rule.match(sheet).captured(1);
    const QRegularExpression value(QStringLiteral("(?:^|[;\\s])%1:\\s*([^;]+);").arg(QRegularExpression::escape(name)));
    return value.match(body).captured(1).trimmed();
}

double luminance(const QColor& colour)
{
    // Undoes the sRGB gamma curve, since the weighted sum below is only meaningful for linear
    // light.
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour always goes on top, so the order of the arguments does not matter. White
    // and black give (1 + 0.05) / (0 + 0.05) = 21; the 0.05 also keeps the divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

void TestThemes::fillReplacesEveryPlaceholder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("accent");
    QTest::addColumn<QString>("icons");
    QTest::newRow("Light") << 0 << "#000000"
                           << "#1E90FF"
                           << "black";
    QTest::newRow("Blue") << 1 << "#111111"
                          << "#1E90FF"
                          << "black";
    QTest::newRow("Brown") << 2 << "#111111"
                           << "#1E90FF"
                           << "black";
    QTest::newRow("Dark") << 3 << "#FFFFFF"
                          << "#00DEDE"
                          << "white";
}

void TestThemes::fillReplacesEveryPlaceholder()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, accent);
    QFETCH(QString, icons);

    const QStringList sheets = Themes::buildStyleSheets();
    QCOMPARE(sheets.size(), 4);
    const QString& sheet = sheets.at(index);
    QVERIFY(!sheet.contains(QRegularExpression(QStringLiteral("%\\d"))));
    QVERIFY(sheet.contains(QStringLiteral("QDialog, #topWidget, #statusBar { background-color: %1; color: %2; }")
                               .arg(Themes::palette(index).at(0), text)));
    QVERIFY(sheet.contains(QStringLiteral("color: %1;").arg(accent)));
    QVERIFY(sheet.contains(QStringLiteral("url(:/images/up_%1.ico)").arg(icons)));
    QVERIFY(sheet.contains(
        QStringLiteral("QTableCornerButton::section { background-color: %1; }").arg(Themes::palette(index).at(20))));
}

void TestThemes::fillKeepsTwoDigitPlaceholdersApart()
{
    // Each pass fills the lowest placeholders left, so the template must hold all 21: a missing
    // one would shift every later colour by one.
    for (int n = 1; n <= 21; ++n)
        QVERIFY2(Themes::styleTemplate().contains(QStringLiteral("%%1;").arg(n)) ||
                     Themes::styleTemplate().contains(QStringLiteral("%%1.").arg(n)),
                 qPrintable(QString::number(n)));

    // Every marker carries its own number, so a colour put in the wrong place shows in the
    // comparison.
    QStringList palette;
    for (int i = 1; i <= 21; ++i)
        palette << QStringLiteral("<%1>").arg(i);
    // The order is mixed and %1 occurs twice. Replacing %2 as bare text would turn %21 into <2>1,
    // and %1 would spoil %10 to %19 in the same way.
    const QString filled = Themes::fill(
        QStringLiteral("%21 %1 %9 %10 %11 %18 %19 %2 %3 %4 %5 %6 %7 %8 %12 %13 %14 %15 %16 %17 %20 %1"), palette);
    QCOMPARE(filled, QStringLiteral("<21> <1> <9> <10> <11> <18> <19> <2> <3> <4> <5> <6> <7> <8> <12> <13> <14> "
                                    "<15> <16> <17> <20> <1>"));
}

void TestThemes::fillRejectsShortPalette()
{
    // One colour for 21 placeholders gives an empty sheet, not a partly filled one.
    QVERIFY(Themes::fill(Themes::styleTemplate(), QStringList{QStringLiteral("#000000")}).isEmpty());
    // Valid indexes are 0 to 3; the values just outside give an empty list.
    QVERIFY(Themes::palette(4).isEmpty());
    QVERIFY(Themes::palette(-1).isEmpty());
}

void TestThemes::everyThemedIconExists_data()
{
    QTest::addColumn<QString>("resource");
    QStringList pictures;
    for (const auto& button : Themes::iconButtons())
        pictures << button.second;
    pictures << "up"
             << "down"
             << "left"
             << "right"
             << "settings"
             << "info"
             << "help"
             << "restore_window"
             << "shutdown";
    pictures.removeDuplicates();
    for (const QString& picture : pictures) {
        for (bool white : {false, true}) {
            const QString resource = Themes::iconResource(picture, white);
            QTest::newRow(qPrintable(resource)) << resource;
        }
    }
    QTest::newRow("logo") << QStringLiteral(":/images/vorlent.png");
    QTest::newRow("window icon") << QStringLiteral(":/images/vorlent.ico");
}

void TestThemes::everyThemedIconExists()
{
    QFETCH(QString, resource);
    QVERIFY2(QFile::exists(resource), qPrintable(resource));
    // A file can exist and still not be a readable picture; the pixmap is null then.
    QVERIFY(!QIcon(resource).pixmap(16, 16).isNull());
}

void TestThemes::iconSwitchDarkThenLight()
{
    QWidget root;
    auto* tasks = new QPushButton(&root);
    // applyIcons() gets nothing but the root, so the buttons need the object names they have in
    // the real window.
    tasks->setObjectName(QStringLiteral("btnTasks"));
    auto* requests = new QPushButton(&root);
    requests->setObjectName(QStringLiteral("btnRequests"));

    QVERIFY(Themes::usesWhiteIcons(QStringLiteral("Dark")));
    QVERIFY(!Themes::usesWhiteIcons(QStringLiteral("Light")));

    // Icons are compared by their pixels, because QIcon has no equality operator.
    const auto image = [](const QString& resource) { return QIcon(resource).pixmap(16, 16).toImage(); };
    Themes::applyIcons(&root, true);
    QCOMPARE(tasks->icon().pixmap(16, 16).toImage(), image(QStringLiteral(":/images/list_white.ico")));
    // Going back to black on the same buttons shows that an icon already set is replaced.
    Themes::applyIcons(&root, false);
    QCOMPARE(tasks->icon().pixmap(16, 16).toImage(), image(QStringLiteral(":/images/list_black.ico")));
    QCOMPARE(requests->icon().pixmap(16, 16).toImage(), image(QStringLiteral(":/images/todo_list_black.ico")));
    // If both files held the same picture, the comparisons above would pass whichever one was
    // applied.
    QVERIFY(image(QStringLiteral(":/images/list_black.ico")) != image(QStringLiteral(":/images/list_white.ico")));
}

void TestThemes::missingButtonsAreSkipped()
{
    QWidget root;
    // Neither a root without the expected buttons nor a null root may crash.
    Themes::applyIcons(&root, true);
    Themes::applyIcons(nullptr, false);
    QVERIFY(root.findChildren<QPushButton*>().isEmpty());
}

void TestThemes::textContrast_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("textRule");
    QTest::addColumn<QString>("textProperty");
    QTest::addColumn<QString>("backgroundRule");
    QTest::addColumn<QString>("backgroundProperty");
    // Text and background may come from different rules: the hover and focus pairs take the text
    // colour from the normal rule and only the background from the special one.
    struct Pair
    {
        const char* what;
        const char* textRule;
        const char* textProperty;
        const char* backgroundRule;
        const char* backgroundProperty;
    };
    // Selectors must be written exactly as in the style template, including commas and spaces,
    // because ruleValue() looks for the whole text.
    const Pair pairs[] = {
        {"rows", "QTableView", "color", "QTableView", "background-color"},
        {"other rows", "QTableView", "color", "QTableView", "alternate-background-color"},
        {"selected rows", "QTableView", "selection-color", "QTableView", "selection-background-color"},
        {"headers", "QHeaderView::section", "color", "QHeaderView::section", "background-color"},
        {"pages", "QStackedWidget QWidget", "color", "QStackedWidget QWidget", "background-color"},
        {"top and status bar", "QDialog, #topWidget, #statusBar", "color", "QDialog, #topWidget, #statusBar",
         "background-color"},
        {"settings menu", "#settingsMenuBar", "color", "#settingsMenuBar", "background-color"},
        {"fields", "QLineEdit, QTextEdit", "color", "QLineEdit, QTextEdit", "background-color"},
        {"field under the mouse", "QLineEdit, QTextEdit", "color", "QLineEdit:hover, QTextEdit:hover",
         "background-color"},
        {"field with focus", "QLineEdit, QTextEdit", "color", "QLineEdit:focus, QTextEdit:focus", "background-color"},
        {"list popups", "QComboBox QAbstractItemView", "color", "QComboBox QAbstractItemView", "background-color"},
        {"dialog buttons", "QDialog QPushButton", "color", "QDialog QPushButton", "background-color"},
        {"dialog button under the mouse", "QDialog QPushButton", "color", "QDialog QPushButton:hover",
         "background-color"},
        {"settings buttons", "#settingsConfirmBar QPushButton", "color", "#settingsConfirmBar QPushButton",
         "background-color"},
        {"settings button under the mouse", "#settingsConfirmBar QPushButton", "color",
         "#settingsConfirmBar QPushButton:hover", "background-color"},
    };
    // Each pair is tested in each theme: 15 pairs and four themes make 60 rows.
    for (int theme = 0; theme < Themes::names().size(); ++theme) {
        for (const Pair& pair : pairs) {
            QTest::newRow(qPrintable(Themes::names().at(theme) + QLatin1String(": ") + QLatin1String(pair.what)))
                << theme << pair.textRule << pair.textProperty << pair.backgroundRule << pair.backgroundProperty;
        }
    }
}

// Normal text against the background it is drawn on, read from each theme's filled style sheet.
void TestThemes::textContrast()
{
    QFETCH(int, theme);
    QFETCH(QString, textRule);
    QFETCH(QString, textProperty);
    QFETCH(QString, backgroundRule);
    QFETCH(QString, backgroundProperty);
    const QString sheet = Themes::buildStyleSheets().at(theme);
    const QColor text(ruleValue(sheet, textRule, textProperty));
    const QColor background(ruleValue(sheet, backgroundRule, backgroundProperty));
    QVERIFY2(text.isValid(), qPrintable(textRule + QLatin1Char(' ') + textProperty));
    QVERIFY2(background.isValid(), qPrintable(backgroundRule + QLatin1Char(' ') + backgroundProperty));
    const double ratio = contrast(text, background);
    QVERIFY2(ratio >= 4.5,
             qPrintable(QStringLiteral("%1 on %2: %3:1").arg(text.name(), background.name()).arg(ratio, 0, 'f', 2)));
}

// The buttons and pixmaps need a full QApplication, which this macro creates.
QTEST_MAIN(TestThemes)
#include "TestThemes.moc"

#include "app/Themes.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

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
};

void TestThemes::fillReplacesEveryPlaceholder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("accent");
    QTest::addColumn<QString>("icons");
    QTest::newRow("Light") << 0 << "#000000" << "#1E90FF" << "black";
    QTest::newRow("Blue") << 1 << "#111111" << "#1E90FF" << "black";
    QTest::newRow("Brown") << 2 << "#111111" << "#1E90FF" << "black";
    QTest::newRow("Dark") << 3 << "#FFFFFF" << "#00DEDE" << "white";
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
    QVERIFY(sheet.contains(QStringLiteral("QTableCornerButton::section { background-color: %1; }")
                               .arg(Themes::palette(index).at(20))));
}

void TestThemes::fillKeepsTwoDigitPlaceholdersApart()
{
    // Each pass fills the lowest placeholders left, so the template must hold all 21: a missing
    // one would shift every later colour by one.
    for (int n = 1; n <= 21; ++n)
        QVERIFY2(Themes::styleTemplate().contains(QStringLiteral("%%1;").arg(n)) ||
                     Themes::styleTemplate().contains(QStringLiteral("%%1.").arg(n)),
                 qPrintable(QString::number(n)));

    QStringList palette;
    for (int i = 1; i <= 21; ++i)
        palette << QStringLiteral("<%1>").arg(i);
    const QString filled = Themes::fill(
        QStringLiteral("%21 %1 %9 %10 %11 %18 %19 %2 %3 %4 %5 %6 %7 %8 %12 %13 %14 %15 %16 %17 %20 %1"), palette);
    QCOMPARE(filled, QStringLiteral("<21> <1> <9> <10> <11> <18> <19> <2> <3> <4> <5> <6> <7> <8> <12> <13> <14> "
                                    "<15> <16> <17> <20> <1>"));
}

void TestThemes::fillRejectsShortPalette()
{
    QVERIFY(Themes::fill(Themes::styleTemplate(), QStringList{QStringLiteral("#000000")}).isEmpty());
    QVERIFY(Themes::palette(4).isEmpty());
    QVERIFY(Themes::palette(-1).isEmpty());
}

void TestThemes::everyThemedIconExists_data()
{
    QTest::addColumn<QString>("resource");
    QStringList pictures;
    for (const auto& button : Themes::iconButtons())
        pictures << button.second;
    pictures << "up" << "down" << "left" << "right" << "settings" << "info" << "help" << "restore_window"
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
    QVERIFY(!QIcon(resource).pixmap(16, 16).isNull());
}

void TestThemes::iconSwitchDarkThenLight()
{
    QWidget root;
    auto* tasks = new QPushButton(&root);
    tasks->setObjectName(QStringLiteral("btnTasks"));
    auto* requests = new QPushButton(&root);
    requests->setObjectName(QStringLiteral("btnRequests"));

    QVERIFY(Themes::usesWhiteIcons(QStringLiteral("Dark")));
    QVERIFY(!Themes::usesWhiteIcons(QStringLiteral("Light")));

    const auto image = [](const QString& resource) { return QIcon(resource).pixmap(16, 16).toImage(); };
    Themes::applyIcons(&root, true);
    QCOMPARE(tasks->icon().pixmap(16, 16).toImage(), image(QStringLiteral(":/images/list_white.ico")));
    Themes::applyIcons(&root, false);
    QCOMPARE(tasks->icon().pixmap(16, 16).toImage(), image(QStringLiteral(":/images/list_black.ico")));
    QCOMPARE(requests->icon().pixmap(16, 16).toImage(), image(QStringLiteral(":/images/todo_list_black.ico")));
    QVERIFY(image(QStringLiteral(":/images/list_black.ico")) != image(QStringLiteral(":/images/list_white.ico")));
}

void TestThemes::missingButtonsAreSkipped()
{
    QWidget root;
    Themes::applyIcons(&root, true);
    Themes::applyIcons(nullptr, false);
    QVERIFY(root.findChildren<QPushButton*>().isEmpty());
}

QTEST_MAIN(TestThemes)
#include "TestThemes.moc"

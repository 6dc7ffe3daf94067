#include "LabelFit.h"
#include "app/ElidedLabel.h"
#include "app/ScreenFit.h"
#include "app/ToolBarRows.h"
#include "app/Widget.h"
#include "tests/support/RecordingNotifier.h"

#include "ui_Widget.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QtTest>

// Every label of every page at the screens the window has to fit, 1366 × 768 at 100% and
// 1600 × 1000 at 150%: the tool bars' buttons, boxes and fields show their whole text, stay inside
// the window and never lie on one another, and a status-bar notice too long for its room is cut
// with the whole text as its tool tip. ctest runs it twice, once with QT_SCALE_FACTOR=1.5, so the
// fonts are measured as a 150% screen draws them.
class TestLayoutLabels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyLabelFits_data();
    void everyLabelFits();
    void barsTakeTwoRowsOnlyWhenNeeded();
    void longNoticeIsCutWithItsToolTip();
    void checkSeesCutAndOverlappingControls();

private:
    QScopedPointer<Widget> m_window;
};

namespace {
// The window as large as the screen lets it be: the screen in device-independent pixels, less a
// task bar and the frame.
QSize roomOf(const QSize& screen, qreal scale)
{
    return screenfit::budget(QSize(qFloor(screen.width() / scale), qFloor(screen.height() / scale) - 32));
}

void settle(Widget& window)
{
    window.layout()->activate();
    QCoreApplication::processEvents();
    window.layout()->activate();
    QCoreApplication::processEvents();
}
} // namespace

void TestLayoutLabels::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
}

void TestLayoutLabels::init()
{
    m_window.reset(new Widget(std::make_unique<Session>()));
}

void TestLayoutLabels::cleanup()
{
    m_window.reset();
}

void TestLayoutLabels::everyLabelFits_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("page");
    const qreal real = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    const QStringList names{"tasks", "requests", "data", "images", "logs", "settings"};
    for (int page = 0; page < names.size(); ++page) {
        // Under a real 150% scale the 150% screen is the one that counts; at 100% both are
        // measured, the 150% one in its device-independent pixels.
        if (real < 1.25)
            QTest::addRow("1366x768 at 100%%, %s", qPrintable(names[page])) << QSize(1366, 768) << 1.0 << page;
        QTest::addRow("1600x1000 at 150%%, %s", qPrintable(names[page])) << QSize(1600, 1000) << 1.5 << page;
    }
}

void TestLayoutLabels::everyLabelFits()
{
    QFETCH(QSize, screen);
    QFETCH(qreal, scale);
    QFETCH(int, page);
    Widget& window = *m_window;
    Ui::Widget* ui = window.form();
    const QSize room = roomOf(screen, scale);
    screenfit::fit(window, room + QSize(8, 36));
    window.resize(room);
    window.show();
    ui->stackedWidget->setCurrentIndex(page);
    settle(window);
    QCOMPARE(window.size(), room);

    // The bars every page shows, and the bar of the page on screen.
    QList<QWidget*> areas{ui->inputBar, ui->toolBar, ui->statusBar};
    QWidget* shown = ui->stackedWidget->currentWidget();
    for (QWidget* bar : {ui->taskToolBar, ui->requestToolBar, ui->dataToolBar, ui->imageToolBar, ui->logsToolBar,
                         ui->settingsMenuBar, ui->settingsConfirmBar})
        if (shown->isAncestorOf(bar))
            areas << bar;
    QStringList problems;
    for (QWidget* area : areas)
        problems << labelfit::problems(area, &window);
    // The settings' groups scroll up and down: their labels and fields, the network panel's among them.
    if (shown == ui->pageSettings) {
        const QList<QWidget*> groups = ui->scrollAreaWidgetContents->findChildren<QWidget*>();
        QVERIFY(groups.size() > 20);
        for (QWidget* group : groups)
            if (!group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
                problems << labelfit::problems(group, &window, true);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    window.hide();
}

// At 100% on a 1366 px screen every bar holds its controls in one row; on the narrower 150% screen
// the bars too long for it take two, and a bar never asks for more than the window has.
void TestLayoutLabels::barsTakeTwoRowsOnlyWhenNeeded()
{
    Widget& window = *m_window;
    Ui::Widget* ui = window.form();
    const QList<QWidget*> bars{ui->taskToolBar, ui->requestToolBar, ui->dataToolBar, ui->imageToolBar};
    // Wide, narrow and wide again: a bar goes back to one row when the room comes back.
    const QSize wide = roomOf(QSize(1366, 768), 1.0);
    for (const QSize& room : {wide, roomOf(QSize(1600, 1000), 1.5), wide}) {
        screenfit::fit(window, room + QSize(8, 36));
        window.resize(room);
        window.show();
        for (QWidget* bar : bars) {
            ui->stackedWidget->setCurrentWidget(bar->parentWidget());
            settle(window);
            auto* rows = bar->findChild<ToolBarRows*>(QString(), Qt::FindDirectChildrenOnly);
            QVERIFY2(rows, qPrintable(bar->objectName()));
            QVERIFY2(rows->twoRowWidth() <= room.width(), qPrintable(bar->objectName()));
            QCOMPARE(rows->twoRows(), bar->width() < rows->oneRowWidth());
            if (room.width() >= 1358)
                QVERIFY2(!rows->twoRows(),
                         qPrintable(QStringLiteral("%1 needs %2").arg(bar->objectName()).arg(rows->oneRowWidth())));
        }
    }
    window.hide();
}

void TestLayoutLabels::longNoticeIsCutWithItsToolTip()
{
    Widget& window = *m_window;
    Ui::Widget* ui = window.form();
    window.resize(1280, 720);
    window.show();
    settle(window);
    const int widthBefore = window.width();
    const QString notice = QStringLiteral(
        "www.amazon.com asked to sign in: use Options → Sign in to storefront, then Start the task again, and more "
        "words so that no status bar holds them all in one line at any width a screen has");
    ui->lblStatusBarColFifth->setText(notice);
    settle(window);
    ui->lblStatusBarColFifth->grab();      // painted as on screen
    QCOMPARE(window.width(), widthBefore); // a long notice does not widen the window
    QCOMPARE(ui->lblStatusBarColFifth->text(), notice);
    QVERIFY(ElidedLabel::shownText(ui->lblStatusBarColFifth) != notice);
    QCOMPARE(ui->lblStatusBarColFifth->toolTip(), notice);
    ui->lblStatusBarColFifth->setText(QStringLiteral("Signed out"));
    ui->lblStatusBarColFifth->grab();
    QVERIFY(ui->lblStatusBarColFifth->toolTip().isEmpty());
    window.hide();
}

// The check itself: a word wider than its button and two buttons on one another are both named.
void TestLayoutLabels::checkSeesCutAndOverlappingControls()
{
    QWidget window;
    window.resize(400, 60);
    auto* narrow = new QPushButton(QStringLiteral("Finished"), &window);
    narrow->setObjectName(QStringLiteral("narrow"));
    narrow->setGeometry(5, 5, 30, 35);
    auto* under = new QPushButton(QStringLiteral("A"), &window);
    under->setObjectName(QStringLiteral("under"));
    under->setGeometry(200, 5, 90, 35);
    auto* over = new QPushButton(QStringLiteral("B"), &window);
    over->setObjectName(QStringLiteral("over"));
    over->setGeometry(250, 5, 90, 35);
    window.show();
    QCoreApplication::processEvents();
    const QStringList problems = labelfit::problems(&window, &window);
    QVERIFY2(problems.filter(QStringLiteral("narrow \"Finished\"")).size() == 1, qPrintable(problems.join('\n')));
    QVERIFY2(problems.contains(QStringLiteral("under overlaps over")), qPrintable(problems.join('\n')));
    narrow->setFixedWidth(150);
    over->move(300, 5);
    QVERIFY2(labelfit::problems(&window, &window).isEmpty(),
             qPrintable(labelfit::problems(&window, &window).join('\n')));
}

QTEST_MAIN(TestLayoutLabels)
#include "TestLayoutLabels.moc"

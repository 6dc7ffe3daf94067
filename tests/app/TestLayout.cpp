#include "app/CellToolTips.h"
#include "app/ScreenFit.h"
#include "app/VisibleTexts.h"
#include "app/Widget.h"
#include "app/WindowState.h"
#include "tests/support/RecordingNotifier.h"

#include "ui_Widget.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>
#include <QtTest>

// The real window at the sizes of the screens it has to fit, its settings fields and folder
// choosers, the whole text of narrow cells and the names of its icon-only buttons.
class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowFitsScreen_data();
    void windowFitsScreen();
    void settingsFieldsAreWide();
    void settingsMenuScrollsToItsGroup_data();
    void settingsMenuScrollsToItsGroup();
    void browseFillsTheFolder_data();
    void browseFillsTheFolder();
    void narrowCellShowsWholeText();
    void windowTablesShowWholeText();
    void iconButtonsHaveNames();
    void geometryKeptAcrossStarts_data();
    void geometryKeptAcrossStarts();

private:
    // The scroll area whose content holds the widget, if any.
    static const QScrollArea* scrolledIn(const QWidget* widget)
    {
        for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
            if (const auto* scroll = qobject_cast<const QScrollArea*>(up))
                return scroll->widget() && scroll->widget()->isAncestorOf(widget) ? scroll : nullptr;
        return nullptr;
    }

    // Null outside a case: init() fills it and cleanup() empties it, also after a case that
    // failed.
    QScopedPointer<Widget> m_window;
};

void TestLayout::initTestCase()
{
    // Has to come before the first Widget is built, so that standard paths looked up from then on
    // lead to Qt's test locations rather than the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    // Windows come and go between cases, and the last one closing must not ask the application to
    // quit.
    QApplication::setQuitOnLastWindowClosed(false);
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
}

void TestLayout::init()
{
    m_window.reset(new Widget(std::make_unique<Session>()));
}

void TestLayout::cleanup()
{
    m_window.reset();
    // The chooser set by browseFillsTheFolder() refers to locals of that method, so it must not
    // stay in place for a later case.
    texts::setFolderChooser(nullptr);
}

void TestLayout::windowFitsScreen_data()
{
    QTest::addColumn<QSize>("screen"); // in device pixels
    QTest::addColumn<qreal>("scale");
    QTest::newRow("1366x768 at 100%") << QSize(1366, 768) << 1.0;
    QTest::newRow("1600x1000 at 150%") << QSize(1600, 1000) << 1.5;
    QTest::newRow("1920x1080 at 150%") << QSize(1920, 1080) << 1.5;
}

// With High-DPI scaling a window is laid out in device-independent pixels: the screen it has is
// the screen's pixels divided by the scale, less a task bar.
void TestLayout::windowFitsScreen()
{
    QFETCH(QSize, screen);
    QFETCH(qreal, scale);
    const QSize available(qFloor(screen.width() / scale), qFloor(screen.height() / scale) - 32);
    const QSize room = screenfit::budget(available);

    Widget& window = *m_window;
    screenfit::fit(window, available);
    const QSize smallest = screenfit::smallestSize(window);
    QVERIFY2(smallest.width() <= room.width() && smallest.height() <= room.height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4")
                            .arg(smallest.width())
                            .arg(smallest.height())
                            .arg(room.width())
                            .arg(room.height())));
    QVERIFY(window.width() <= room.width() && window.height() <= room.height());

    // At its smallest, every button of every page stays inside the window: the pagers and the
    // export button are the right-most ones.
    window.resize(smallest);
    window.show();
    Ui::Widget* ui = window.form();
    for (int page = 0; page < ui->stackedWidget->count(); ++page) {
        ui->stackedWidget->setCurrentIndex(page);
        window.layout()->activate();
        QCoreApplication::processEvents();
        for (QPushButton* button : ui->stackedWidget->currentWidget()->findChildren<QPushButton*>()) {
            if (!button->isVisibleTo(&window))
                continue;
            const QRect area(button->mapTo(&window, QPoint(0, 0)), button->size());
            // The settings page and the watches' form scroll up and down, never sideways; the
            // area they scroll in is inside the window.
            if (const QScrollArea* scroll = scrolledIn(button)) {
                QVERIFY2(area.left() >= 0 && area.right() <= window.rect().right(), qPrintable(button->objectName()));
                QVERIFY2(window.rect().contains(QRect(scroll->mapTo(&window, QPoint(0, 0)), scroll->size())),
                         qPrintable(scroll->objectName()));
            } else {
                QVERIFY2(window.rect().contains(area), qPrintable(button->objectName()));
            }
        }
    }
    // The watches page: its form column needs no sideways scrolling, and the lists keep the
    // larger part of the width.
    ui->btnWatches->click();
    window.layout()->activate();
    QCoreApplication::processEvents();
    auto* form = ui->pageWatches->findChild<QScrollArea*>(QStringLiteral("scrollWatchForm"));
    QVERIFY(form && form->isVisible());
    QVERIFY2(form->widget()->width() <= form->viewport()->width(),
             qPrintable(QStringLiteral("%1 in %2").arg(form->widget()->width()).arg(form->viewport()->width())));
    auto* watches = ui->pageWatches->findChild<QTableWidget*>(QStringLiteral("tableWatches"));
    QVERIFY(watches && watches->width() >= window.width() / 2);
    QVERIFY(window.rect().contains(QRect(ui->btnDataExport->mapTo(&window, QPoint(0, 0)), ui->btnDataExport->size())));
    window.hide();
}

void TestLayout::settingsFieldsAreWide()
{
    Widget& window = *m_window;
    Ui::Widget* ui = window.form();
    window.resize(1280, 720);
    // Index 5 is the settings page, whose fields live inside the scroll area.
    ui->stackedWidget->setCurrentIndex(5);
    window.show();
    window.layout()->activate();
    QCoreApplication::processEvents();
    // The fields take the width the page has rather than a fixed 470 pixels.
    for (QWidget* field : {static_cast<QWidget*>(ui->txtHeaders), static_cast<QWidget*>(ui->txtUserAgent),
                           static_cast<QWidget*>(ui->txtImagesPath), static_cast<QWidget*>(ui->txtLogsPath)}) {
        QVERIFY2(field->width() >= 470, qPrintable(field->objectName()));
        // Mapped to the scrolled contents and not to the window, so a field below the visible part
        // still counts as inside the page.
        const QRect inPage(field->mapTo(ui->scrollAreaWidgetContents, QPoint(0, 0)), field->size());
        QVERIFY2(ui->scrollAreaWidgetContents->rect().contains(inPage), qPrintable(field->objectName()));
    }
    QVERIFY(ui->txtUserAgent->height() >= 200);
    window.hide();
}

void TestLayout::settingsMenuScrollsToItsGroup_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1058x598") << QSize(1058, 598); // 1600x1000 at 150%, less the frame and a task bar
}

// Downloader brings its group's title to the top of the page; General brings its own back.
void TestLayout::settingsMenuScrollsToItsGroup()
{
    QFETCH(QSize, size);
    Widget& window = *m_window;
    Ui::Widget* ui = window.form();
    // fit() takes the available screen, so the frame is added back: 1058x598 becomes 1066x634, the
    // same room that windowFitsScreen() works out for 1600x1000 at 150%.
    screenfit::fit(window, size + QSize(8, 36));
    window.resize(size);
    ui->stackedWidget->setCurrentIndex(5);
    window.show();
    window.layout()->activate();
    QCoreApplication::processEvents();
    // The contents move inside the viewport, so y is the group's distance from the visible top: 0
    // to 19 passes, while a negative value means the title is scrolled out of sight.
    const auto titleShown = [ui](QWidget* group) {
        const QPoint top = group->mapTo(ui->scrollArea->viewport(), QPoint(0, 0));
        return top.y() >= 0 && top.y() < 20;
    };
    ui->btnSettingDownloader->click();
    QVERIFY2(titleShown(ui->grpSettingDownloader),
             qPrintable(QString::number(ui->grpSettingDownloader->mapTo(ui->scrollArea->viewport(), QPoint()).y())));
    // Clicked second on purpose: the page now has to scroll back up, whereas a page just opened
    // might show this group without any scrolling.
    ui->btnSettingGeneral->click();
    QVERIFY(titleShown(ui->grpSettingGeneral));
    window.hide();
}

// The widgets are named by object name and looked up at run time, so renaming one in the form
// fails the case instead of the build. A row with changes set to false expects the field to keep
// its text.
void TestLayout::browseFillsTheFolder_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("changes");
    QTest::newRow("images chosen") << "btnImagesPathBrowse"
                                   << "txtImagesPath"
                                   << "/tmp/chosen/images" << true;
    QTest::newRow("logs chosen") << "btnLogsPathBrowse"
                                 << "txtLogsPath"
                                 << "/tmp/chosen/logs" << true;
    QTest::newRow("images cancelled") << "btnImagesPathBrowse"
                                      << "txtImagesPath"
                                      << "" << false;
}

void TestLayout::browseFillsTheFolder()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, answer);
    QFETCH(bool, changes);
    auto* edit = m_window->findChild<QLineEdit*>(field);
    auto* browse = m_window->findChild<QPushButton*>(button);
    QVERIFY(edit && browse);
    const QString before = edit->text();
    QString askedStart;
    // Answers at once in place of a dialog and records the start folder it was given. That lets
    // one click be checked in both directions: what the button passes in and what it does with the
    // answer.
    texts::setFolderChooser([&](QWidget*, const QString&, const QString& start) {
        askedStart = start;
        return answer;
    });
    browse->click();
    QCOMPARE(askedStart, before); // the dialog opens at the folder the field names
    QCOMPARE(edit->text(), changes ? answer : before);
}

// Asks textAt() directly first, then goes through a real tool tip event, so a failure shows
// whether the measuring or the event handling is at fault.
void TestLayout::narrowCellShowsWholeText()
{
    QTableView view;
    QStandardItemModel model(1, 2);
    const QString longText = QStringLiteral("A long product title that a narrow column cannot hold at all");
    model.setItem(0, 0, new QStandardItem(longText));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("ok")));
    view.setModel(&model);
    view.setColumnWidth(0, 60);
    view.setColumnWidth(1, 200);
    view.resize(400, 200);
    CellToolTips::install(&view);
    view.show();
    // Cell rectangles are read from the view's layout, so the view is shown and its events are
    // processed before any point is taken.
    QCoreApplication::processEvents();

    const QPoint narrow = view.visualRect(model.index(0, 0)).center();
    const QPoint wide = view.visualRect(model.index(0, 1)).center();
    QCOMPARE(CellToolTips::textAt(&view, narrow), longText);
    QCOMPARE(CellToolTips::textAt(&view, wide), QString());
    view.setColumnWidth(0, 900);
    // The same cell at 900 pixels holds its text and gives none. Its centre is computed again
    // because it moved with the width.
    QCOMPARE(CellToolTips::textAt(&view, view.visualRect(model.index(0, 0)).center()), QString());
    // Back to the width at which the point `narrow` was taken, so that the event below meets a cut
    // cell again.
    view.setColumnWidth(0, 60);

    // An item view gets its mouse and help events through the viewport, so the position is in
    // viewport coordinates. sendEvent() delivers at once, and the tip's text can be read on the
    // next line.
    QHelpEvent event(QEvent::ToolTip, narrow, view.viewport()->mapToGlobal(narrow));
    QCoreApplication::sendEvent(view.viewport(), &event);
    QCOMPARE(QToolTip::text(), longText);
    // The tool tip belongs to the whole application and would otherwise outlast this view.
    QToolTip::hideText();
}

void TestLayout::windowTablesShowWholeText()
{
    Ui::Widget* ui = m_window->form();
    for (QTableView* view : {ui->tableViewTasks, ui->tableViewRequests, ui->tableViewData, ui->tableViewImages}) {
        const auto filters = view->findChildren<CellToolTips*>();
        // Exactly one: none means the table was forgotten, and two means that install() ran twice
        // on it.
        QVERIFY2(filters.size() == 1, qPrintable(view->objectName()));
    }
}

// A screen reader has only the accessible name to read for a button without text, so that name
// must be present and free of shortcut keys.
void TestLayout::iconButtonsHaveNames()
{
    int iconOnly = 0;
    for (QPushButton* button : m_window->findChildren<QPushButton*>()) {
        if (!button->text().trimmed().isEmpty() || button->icon().isNull())
            continue;
        ++iconOnly;
        QVERIFY2(!button->accessibleName().trimmed().isEmpty(), qPrintable(button->objectName()));
        QVERIFY2(!button->accessibleName().contains(QLatin1String("Ctrl+")), qPrintable(button->objectName()));
    }
    // Keeps the loop from passing without having checked anything, for instance if the icons
    // failed to load.
    QVERIFY(iconOnly >= 20);
    QCOMPARE(m_window->form()->btnDownload->accessibleName(), QStringLiteral("New Task"));
    // The bracketed key goes together with the blank before it.
    QCOMPARE(texts::withoutKeys(QStringLiteral("Find (Enter)")), QStringLiteral("Find"));
}

void TestLayout::geometryKeptAcrossStarts_data()
{
    QTest::addColumn<QRect>("kept");     // the place and size the last run ended with
    QTest::addColumn<QRect>("expected"); // where the next start puts the window (null: where it was)
    const QRect inside(120, 80, 1300, 760);
    QTest::newRow("on the screen") << inside << inside;
    QTest::newRow("off every screen") << QRect(5000, 3000, 1300, 760) << QRect();
    QTest::newRow("title bar above the screen") << QRect(200, -300, 1300, 760) << QRect();
    QTest::newRow("on the second screen") << QRect(2100, 100, 1200, 700) << QRect(2100, 100, 1200, 700);
    // Larger than the screen's room: the place is kept, the size bounded.
    QTest::newRow("too large") << QRect(0, 0, 2500, 1600) << QRect(0, 0, 1920 - 8, 1050 - 36);
}

// What one run keeps is what the next start shows, on the screens there are now.
void TestLayout::geometryKeptAcrossStarts()
{
    QFETCH(QRect, kept);
    QFETCH(QRect, expected);
    const QList<QRect> screens{QRect(0, 0, 1920, 1050), QRect(1920, 0, 1600, 1000)};
    m_window->resize(kept.size());
    m_window->move(kept.topLeft());
    windowstate::saveGeometry(*m_window);
    QCOMPARE(windowstate::store().value("Window/Geometry").toRect(), kept);

    m_window.reset(new Widget(std::make_unique<Session>()));
    screenfit::fit(*m_window, screens.first().size());
    const QRect before(m_window->pos(), m_window->size());
    windowstate::restoreGeometry(*m_window, screens);
    QCOMPARE(QRect(m_window->pos(), m_window->size()), expected.isNull() ? before : expected);
    windowstate::store().remove("Window");
}

// The class with Q_OBJECT is defined in a .cpp, so moc's output is included below it.
QTEST_MAIN(TestLayout)
#include "TestLayout.moc"

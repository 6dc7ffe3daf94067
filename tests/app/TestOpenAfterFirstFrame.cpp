#include "app/Widget.h"
#include "session/Session.h"
#include "session/SessionOptions.h"
#include "storage/Database.h"
#include "tests/support/RecordingNotifier.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The program's window shows before its session opens: until the first frame is painted nothing
// of the database is open and the window takes no input; then the session opens and the window
// lists what it holds.
class TestOpenAfterFirstFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensOnceShown_data();
    void opensOnceShown();
};

void TestOpenAfterFirstFrame::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestOpenAfterFirstFrame::opensOnceShown_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown") << true;
    // A window started hidden (to the tray) never paints: it opens all the same.
    QTest::newRow("never shown") << false;
}

void TestOpenAfterFirstFrame::opensOnceShown()
{
    QFETCH(bool, shown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SessionOptions options;
    options.dataFolder = dir.filePath(QStringLiteral("data"));
    options.cacheFolder = dir.filePath(QStringLiteral("cache"));
    options.imagesFolder = dir.filePath(QStringLiteral("images"));
    WidgetOptions windowOptions;
    windowOptions.notifierFactory = [](QWidget*) { return std::make_unique<RecordingNotifier>(); };
    windowOptions.openAfterFirstFrame = true;
    Widget window(std::make_unique<Session>(options), windowOptions);

    QVERIFY(!window.isOpen());
    QVERIFY(!window.isEnabled());
    QVERIFY(!window.session().database().isOpen());
    QVERIFY(!window.session().engine());
    if (shown)
        window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.isOpen(), 30000);
    QVERIFY(window.isEnabled());
    QVERIFY(window.session().database().isOpen());
    QVERIFY(window.session().engine());
    QVERIFY2(static_cast<RecordingNotifier*>(window.notifier())->texts().isEmpty(),
             qPrintable(static_cast<RecordingNotifier*>(window.notifier())->texts().join(" | ")));
}

QTEST_MAIN(TestOpenAfterFirstFrame)
#include "TestOpenAfterFirstFrame.moc"

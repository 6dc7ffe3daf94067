#include "app/Platform.h"
#include "app/Widget.h"
#include "tests/support/RecordingNotifier.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

// Start-up creates the images, cache and data folders; a folder that cannot be made is reported
// and the window still opens.
class TestStartupFolders : public QObject
{
    Q_OBJECT

private slots:
    void unmakeableFoldersAreReported();
};

static bool blockWithFile(const QString& folder)
{
    // A plain file where the folder should be makes mkpath fail, whoever runs the test.
    QDir().mkpath(QFileInfo(folder).path());
    QFile file(folder);
    return file.open(QIODevice::WriteOnly);
}

void TestStartupFolders::unmakeableFoldersAreReported()
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(blockWithFile(platform::defaultImagesFolder()));
    QVERIFY(blockWithFile(platform::cacheFolder()));
    QVERIFY(blockWithFile(platform::dataFolder()));

    RecordingNotifier* recorder = nullptr;
    Widget::setNotifierFactory([&recorder](QWidget*) {
        auto notifier = std::make_unique<RecordingNotifier>();
        recorder = notifier.get();
        return notifier;
    });
    Widget window(std::make_unique<Session>());
    QVERIFY(recorder);
    const QStringList texts = recorder->texts();
    const int images =
        texts.indexOf(QStringLiteral("Create directory %1 failed!").arg(platform::defaultImagesFolder()));
    const int cache = texts.indexOf(QStringLiteral("Create cache directory failed!"));
    const int data = texts.indexOf(QStringLiteral("Create data directory failed!"));
    QVERIFY2(images >= 0 && cache > images && data > cache, qPrintable(texts.join(" | ")));
    // One message for each folder: what fails for want of the data folder is not shown as well.
    QVERIFY2(texts.size() == 3, qPrintable(texts.join(" | ")));
    Widget::setNotifierFactory({});
}

QTEST_MAIN(TestStartupFolders)
#include "TestStartupFolders.moc"

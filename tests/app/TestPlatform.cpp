#include "app/Platform.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The autostart cases share one entry file on disk, so each puts it into the state it needs
// instead of relying on the case before.
class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void folders();
    void autostartEntry_data();
    void autostartEntry();
    void autostartRemovedWhenOff();
    void emptyFolderDoesNothing();
    void translationFile_data();
    void translationFile();
};

void TestPlatform::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Must follow the switch to test mode: before it, the path would be that of the user's own
    // entry. A missing file makes remove() return false, which is fine here.
    QFile::remove(platform::autostartEntryPath());
}

void TestPlatform::folders()
{
#ifndef Q_OS_WIN
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(platform::driveRoot(), QStringLiteral("/"));
    QCOMPARE(platform::cacheFolder(), data + "/VORLENT/cache");
    QCOMPARE(platform::dataFolder(), data + "/VORLENT/data");
    QCOMPARE(platform::defaultImagesFolder(), documents + "/VORLENT/images");
    QCOMPARE(platform::defaultLogsFolder(), documents + "/VORLENT/logs");
    QCOMPARE(platform::autostartEntryPath(),
             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/vorlent.desktop");
    // Shows that test mode reached the path, so the cases below do not write to the real autostart
    // folder.
    QVERIFY(platform::autostartEntryPath().contains(QStringLiteral(".qttest")));
#else
    QCOMPARE(platform::defaultImagesFolder(), QStringLiteral("C:/Documents/VORLENT/images"));
    // Only the tail is compared, which leaves the drive open.
    QVERIFY(platform::cacheFolder().endsWith(QStringLiteral("ProgramData/VORLENT/cache")));
#endif
    QCOMPARE(platform::programFolder(), QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

void TestPlatform::autostartEntry_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/opt/vorlent"
                           << "Exec=\"/opt/vorlent/vorlent\"";
    QTest::newRow("blank") << "/opt/my apps"
                           << "Exec=\"/opt/my apps/vorlent\"";
    QTest::newRow("quote and dollar") << "/opt/a\"b$c"
                                      << "Exec=\"/opt/a\\\\\"b\\\\$c/vorlent\"";
    QTest::newRow("percent") << "/opt/100%"
                             << "Exec=\"/opt/100%%/vorlent\"";
    QTest::newRow("backslash") << "/opt/a\\b"
                               << "Exec=\"/opt/a\\\\\\\\b/vorlent\"";
}

// Nothing removes the entry between rows, so each row after the first also shows that the old
// entry is replaced and not added to.
void TestPlatform::autostartEntry()
{
#ifdef Q_OS_WIN
    QSKIP("The Run key is written on Windows");
#endif
    QFETCH(QString, folder);
    QFETCH(QString, exec);
    QVERIFY(platform::setStartAtLogon(folder, true));
    QFile file(platform::autostartEntryPath());
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    QVERIFY(lines.contains(QStringLiteral("Name=VORLENT")));
    QVERIFY2(lines.contains(exec), qPrintable(lines.join('|')));
    // The filter matches the text anywhere in a line, so a second line containing it, left from an
    // earlier row, would fail here.
    QCOMPARE(lines.filter(QStringLiteral("Exec=")).size(), 1);
}

void TestPlatform::autostartRemovedWhenOff()
{
#ifdef Q_OS_WIN
    QSKIP("The Run key is written on Windows");
#endif
    // Turned on first, so that the removal below has a file to remove.
    QVERIFY(platform::setStartAtLogon(QStringLiteral("/opt/vorlent"), true));
    QVERIFY(QFile::exists(platform::autostartEntryPath()));
    QVERIFY(platform::setStartAtLogon(QStringLiteral("/opt/vorlent"), false));
    QVERIFY(!QFile::exists(platform::autostartEntryPath()));
    // Turning off twice is not a failure.
    QVERIFY(platform::setStartAtLogon(QStringLiteral("/opt/vorlent"), false));
}

void TestPlatform::emptyFolderDoesNothing()
{
    // autostartEntry() leaves its file behind, and the check below is only meaningful if none
    // existed before the call.
    QFile::remove(platform::autostartEntryPath());
    QVERIFY(!platform::setStartAtLogon(QString(), true));
    QVERIFY(!QFile::exists(platform::autostartEntryPath()));
}

// A build keeps the .qm files beside the program; an installed copy in <prefix>/share.
void TestPlatform::translationFile_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("found");
    QTest::newRow("beside the program") << true << false << "bin/vorlent_zh_CN.qm";
    QTest::newRow("installed copy") << false << true << "share/vorlent/translations/vorlent_zh_CN.qm";
    QTest::newRow("both: beside wins") << true << true << "bin/vorlent_zh_CN.qm";
    // With no file in either place the path beside the program is still returned, so a caller can
    // get a path that does not exist.
    QTest::newRow("neither: beside, missing") << false << false << "bin/vorlent_zh_CN.qm";
}

void TestPlatform::translationFile()
{
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(QString, found);
    // Each row gets a new tree, deleted when the method returns, so files of one row cannot decide
    // the next.
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QDir root(prefix.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")));
    // Both folders exist in every row, which makes the files, not the folders, decide the result.
    QVERIFY(root.mkpath(QStringLiteral("share/vorlent/translations")));
    // Returns false if the file can't be opened or fully written, so a broken setup fails at once
    // and not as a wrong path.
    const auto touch = [&root](const QString& path) {
        QFile file(root.filePath(path));
        return file.open(QIODevice::WriteOnly) && file.write("qm") == 2;
    };
    if (beside)
        QVERIFY(touch(QStringLiteral("bin/vorlent_zh_CN.qm")));
    if (installed)
        QVERIFY(touch(QStringLiteral("share/vorlent/translations/vorlent_zh_CN.qm")));
    // Paths are compared as text: the leading "./" of the name must be gone, and the share folder,
    // reached from bin, must come back without a ".." in it.
    QCOMPARE(platform::translationFile(root.filePath(QStringLiteral("bin")), QStringLiteral("./vorlent_zh_CN.qm")),
             root.filePath(found));
}

QTEST_MAIN(TestPlatform)
#include "TestPlatform.moc"

#include "tests/support/ChildSandbox.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
// The value of `key` in the [Desktop Entry] group of a desktop file ("" when absent).
QString desktopValue(const QString& path, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}

// Text of the first element `name` of an XML file.
QString xmlElement(const QString& path, const QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == name)
            return xml.readElementText();
    }
    return {};
}

struct Run
{
    int exitCode = -1;
    QString output;
};

Run run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}
} // namespace

// `cmake --install` into a temporary prefix: the files, their contents, the desktop validators,
// and the installed program writing its own path into the log-on entry.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void installedFiles_data();
    void installedFiles();
    void iconSizes_data();
    void iconSizes();
    void menuEntryStartsTheInstalledProgram();
    void validators_data();
    void validators();
    void metainfoNamesTheMenuEntry();
    void installedProgramWritesItsLogonEntry();
    void installedCommandLineRunsWithoutDisplay();

private:
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }

    QTemporaryDir m_prefix;
    // The private HOME, XDG tree and temporary folder of the installed programs run by a test.
    QScopedPointer<ChildSandbox> m_sandbox;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    const Run install =
        run(QStringLiteral(VORLENT_CMAKE), {"--install", VORLENT_BUILD_DIR, "--prefix", m_prefix.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

void TestInstall::cleanup()
{
    m_sandbox.reset();
}

void TestInstall::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << "bin/vorlent" << true;
    QTest::newRow("parser tool") << "bin/vorlent-parse" << true;
    QTest::newRow("command line") << "bin/vorlent-cli" << true;
    QTest::newRow("English") << "share/vorlent/translations/vorlent_en_US.qm" << false;
    QTest::newRow("Chinese") << "share/vorlent/translations/vorlent_zh_CN.qm" << false;
    QTest::newRow("menu entry") << "share/applications/vorlent.desktop" << false;
    QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/vorlent.svg" << false;
    QTest::newRow("48 px icon") << "share/icons/hicolor/48x48/apps/vorlent.png" << false;
    QTest::newRow("256 px icon") << "share/icons/hicolor/256x256/apps/vorlent.png" << false;
    QTest::newRow("metainfo") << "share/metainfo/app.vorlent.vorlent.metainfo.xml" << false;
}

void TestInstall::installedFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    QVERIFY(file.size() > 0);
    QCOMPARE(file.isExecutable(), executable);
}

void TestInstall::iconSizes_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("48") << 48;
    QTest::newRow("256") << 256;
}

void TestInstall::iconSizes()
{
    QFETCH(int, size);
    const QImage icon(installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/vorlent.png").arg(size)));
    QCOMPARE(icon.size(), QSize(size, size));
    // Drawn, not blank: the middle of the icon is opaque.
    QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
}

void TestInstall::menuEntryStartsTheInstalledProgram()
{
    const QString entry = installed(QStringLiteral("share/applications/vorlent.desktop"));
    const QString program = installed(QStringLiteral("bin/vorlent"));
    QCOMPARE(desktopValue(entry, QStringLiteral("Exec")), QLatin1Char('"') + program + QLatin1Char('"'));
    QCOMPARE(desktopValue(entry, QStringLiteral("TryExec")), program);
    QCOMPARE(desktopValue(entry, QStringLiteral("Icon")), QStringLiteral("vorlent"));
    QCOMPARE(desktopValue(entry, QStringLiteral("Type")), QStringLiteral("Application"));
}

void TestInstall::validators_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("desktop-file-validate")
        << "desktop-file-validate" << QStringList{installed(QStringLiteral("share/applications/vorlent.desktop"))};
    QTest::newRow("appstreamcli") << "appstreamcli"
                                  << QStringList{"validate", "--no-net",
                                                 installed("share/metainfo/app.vorlent.vorlent.metainfo.xml")};
}

void TestInstall::validators()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    const Run check = run(program, arguments);
    QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    // desktop-file-validate exits 0 on warnings; they are faults of the entry all the same.
    QVERIFY2(!check.output.contains(QLatin1String("error:")) && !check.output.contains(QLatin1String("warning:")),
             qPrintable(check.output));
}

void TestInstall::metainfoNamesTheMenuEntry()
{
    const QString metainfo = installed(QStringLiteral("share/metainfo/app.vorlent.vorlent.metainfo.xml"));
    QCOMPARE(xmlElement(metainfo, QStringLiteral("id")), QStringLiteral("app.vorlent.vorlent"));
    const QString launchable = xmlElement(metainfo, QStringLiteral("launchable"));
    QCOMPARE(launchable, QStringLiteral("vorlent.desktop"));
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/applications/") + launchable)));
    QCOMPARE(xmlElement(metainfo, QStringLiteral("project_license")), QStringLiteral("GPL-3.0-or-later"));
}

// Started from the prefix, the program writes its start-at-log-on entry (on by default) with
// the path it was started from, not the build folder's.
void TestInstall::installedProgramWritesItsLogonEntry()
{
    // Its own temporary folder gives it its own single-copy segment, apart from other tests; the
    // sandbox removes the segment the killed copy leaves behind.
    m_sandbox.reset(new ChildSandbox);
    QVERIFY(m_sandbox->isValid());
    QProcessEnvironment env = m_sandbox->environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");

    const QString program = installed(QStringLiteral("bin/vorlent"));
    QProcess* window = m_sandbox->start(program, QStringList(), env, m_sandbox->path());
    QVERIFY(window->waitForStarted(10000));

    const QString entry = m_sandbox->filePath(QStringLiteral("config/autostart/vorlent.desktop"));
    QTRY_VERIFY_WITH_TIMEOUT(!desktopValue(entry, QStringLiteral("Exec")).isEmpty(), 60000);
    QCOMPARE(desktopValue(entry, QStringLiteral("Exec")), QLatin1Char('"') + program + QLatin1Char('"'));
    QCOMPARE(window->state(), QProcess::Running);

    window->kill();
    QVERIFY(window->waitForFinished(10000));
}

// The installed command line on a fresh account with no display: it finds its libraries and
// the database folder of its own, and lists the (empty) tasks table.
void TestInstall::installedCommandLineRunsWithoutDisplay()
{
    m_sandbox.reset(new ChildSandbox);
    QVERIFY(m_sandbox->isValid());
    QProcessEnvironment env = m_sandbox->environment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));

    QProcess* cli = m_sandbox->start(installed(QStringLiteral("bin/vorlent-cli")),
                                     {QStringLiteral("list"), QStringLiteral("tasks")}, env, m_sandbox->path());
    QVERIFY(cli->waitForFinished(60000));
    QCOMPARE(cli->exitStatus(), QProcess::NormalExit);
    QVERIFY2(cli->exitCode() == 0, cli->readAllStandardError().constData());
    QVERIFY(cli->readAllStandardOutput().startsWith("ID  TaskID"));
    QVERIFY(QFileInfo::exists(m_sandbox->filePath(QStringLiteral("data/VORLENT/data/vorlent-1.0.db"))));
}

QTEST_MAIN(TestInstall)
#include "TestInstall.moc"

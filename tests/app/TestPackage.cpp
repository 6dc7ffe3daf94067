/*
 * Has cpack build the package once, in initTestCase, and tests the result as a user's machine
 * would meet it. That step leaves the package's path, its list of paths and an unpacked copy in
 * members the other test functions only read, so these functions do not depend on one another.
 * Outside tools go through one helper that returns exit code and text together, so a failed check
 * can print what the tool said. All files made here lie below one temporary folder.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// An exit code of -1 means the program did not end normally, so a comparison with 0 fails for that
// case too.
struct Run
{
    int exitCode = -1;
    QString output;
};

Run run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Error messages land in the same text as normal output, which is what the failing checks
    // print.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run result;
    // Blocks for up to ten minutes (600000 ms). A program that cannot be started, one that runs
    // out of time and one that crashes all return here, with the exit code still -1.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit) {
        result.output = program + QStringLiteral(" did not end: ") + process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

// The package names of a Depends line, without versions and with every alternative.
QSet<QString> dependedPackages(const QString& depends)
{
    QSet<QString> names;
    for (const QString& item : depends.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts)) {
        // "libc6 (>= 2.34), liba:any | libb" splits into three items; cutting each at the first
        // space and then at the first colon leaves libc6, liba and libb.
        const QString name = item.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
        if (!name.isEmpty())
            names.insert(name);
    }
    return names;
}

// Without a leading slash, so the same text matches an entry of m_files and can be joined to
// m_extracted.
const QStringList kPrograms{QStringLiteral("usr/bin/vorlent"), QStringLiteral("usr/bin/vorlent-cli"),
                            QStringLiteral("usr/bin/vorlent-parse")};
} // namespace

// The Debian package `make package` makes: cpack run on this build into a folder of the test's
// own, then the package read with dpkg-deb and installed and removed again with dpkg in a
// throwaway root (never the machine's own /usr).
class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this first; a skip or a failure in it keeps the other test functions from
    // running.
    void initTestCase();
    void packageFiles_data();
    void packageFiles();
    void everythingLiesUnderUsr();
    void dependsNamesEveryLinkedLibrary();
    void menuEntryStartsTheInstalledProgram();
    void installsAndRemovesWithoutLeftovers();

private:
    // Empty when the tool is not on the PATH, which initTestCase relies on to skip.
    QString dpkgDeb() const { return QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")); }

    // Deleted with all its contents when the test object is destroyed.
    QTemporaryDir m_work;
    QString m_package;
    QStringList m_files; // the package's paths, "usr/bin/vorlent" style
    QString m_extracted;
};

void TestPackage::initTestCase()
{
    // dpkg-shlibdeps is not called here: it is the tool CPack's DEB generator uses to work out
    // dependencies from the linked libraries.
    if (dpkgDeb().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
        QSKIP("dpkg-deb or dpkg-shlibdeps (Debian package dpkg-dev) is not installed");
    QVERIFY(m_work.isValid());
    const QString out = m_work.filePath(QStringLiteral("out"));
    // Both VORLENT_ macros must expand to string literals, as one is wrapped in QStringLiteral and
    // the other is joined to the text after it. The -B folder keeps the package out of the build
    // folder.
    const Run pack = run(QStringLiteral(VORLENT_CPACK),
                         {"-G", "DEB", "--config", VORLENT_BUILD_DIR "/CPackConfig.cmake", "-B", out});
    QVERIFY2(pack.exitCode == 0, qPrintable(pack.output));
    const QStringList debs = QDir(out).entryList({QStringLiteral("vorlent_*.deb")}, QDir::Files);
    // Exactly one match is required, so a build split into several packages fails here instead of
    // having an arbitrary one tested.
    QVERIFY2(debs.size() == 1, qPrintable(pack.output));
    m_package = QDir(out).filePath(debs.first());

    const Run list = run(dpkgDeb(), {"-c", m_package});
    QCOMPARE(list.exitCode, 0);
    // "drwxr-xr-x root/root 0 2027-01-04 17:00 ./usr/bin/" : the path is the sixth field.
    for (const QString& line : list.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The size column is padded with spaces; without SectionSkipEmpty the padding would count
        // as fields and shift the path. For a symbolic link the "-> target" part falls into later
        // fields and is dropped.
        QString path = line.section(QLatin1Char(' '), 5, 5, QString::SectionSkipEmpty);
        if (path.startsWith(QLatin1String("./")))
            path = path.mid(2);
        // "./usr/bin/" ends up as "usr/bin", while the root entry "./" becomes empty and is left
        // out below.
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        if (!path.isEmpty())
            m_files << path;
    }
    m_extracted = m_work.filePath(QStringLiteral("extracted"));
    const Run extract = run(dpkgDeb(), {"-x", m_package, m_extracted});
    QVERIFY2(extract.exitCode == 0, qPrintable(extract.output));
}

void TestPackage::packageFiles_data()
{
    QTest::addColumn<QString>("path");
    for (const QString& program : kPrograms)
        QTest::newRow(qPrintable(program)) << program;
    for (const char* path :
         {"usr/share/vorlent/translations/vorlent_en_US.qm", "usr/share/vorlent/translations/vorlent_zh_CN.qm",
          "usr/share/applications/vorlent.desktop", "usr/share/icons/hicolor/scalable/apps/vorlent.svg",
          "usr/share/icons/hicolor/48x48/apps/vorlent.png", "usr/share/icons/hicolor/256x256/apps/vorlent.png",
          "usr/share/metainfo/app.vorlent.vorlent.metainfo.xml", "usr/share/doc/vorlent/copyright"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestPackage::packageFiles()
{
    QFETCH(QString, path);
    QVERIFY2(m_files.contains(path), qPrintable(m_files.join(QLatin1Char('\n'))));
    // QFileInfo gives size 0 for a missing file, so this fails for an empty file and for one that
    // was not unpacked.
    QVERIFY(QFileInfo(QDir(m_extracted).filePath(path)).size() > 0);
}

// Nothing outside /usr (no /etc, no /opt, no build folder), so removing the package leaves the
// system as it was.
void TestPackage::everythingLiesUnderUsr()
{
    // An empty list would pass the loop below without checking anything.
    QVERIFY(!m_files.isEmpty());
    for (const QString& path : m_files) {
        if (path == QLatin1String("."))
            continue;
        // The slash matters: a plain "usr" prefix would also accept a top-level folder such as
        // "usrlocal".
        QVERIFY2(path == QLatin1String("usr") || path.startsWith(QLatin1String("usr/")), qPrintable(path));
    }
}

// Every shared library an installed program needs comes from a Debian package the Depends line
// names, whatever the programs link today.
void TestPackage::dependsNamesEveryLinkedLibrary()
{
    const Run field = run(dpkgDeb(), {"-f", m_package, "Depends"});
    QCOMPARE(field.exitCode, 0);
    const QSet<QString> depends = dependedPackages(field.output);
    QVERIFY2(depends.contains(QStringLiteral("libc6")), qPrintable(field.output));
    QVERIFY2(depends.contains(QStringLiteral("libqt5widgets5")), qPrintable(field.output));
    // The icons need the SVG image plugin, loaded at run time and linked by nobody.
    const Run svg = run(QStringLiteral("dpkg-query"), {"-S", QStringLiteral("*/imageformats/libqsvg.so")});
    // dpkg-query searches the packages installed on this machine and fails when none owns a match,
    // so the plugin must be installed here from a package.
    QVERIFY2(svg.exitCode == 0, qPrintable(svg.output));
    QVERIFY2(depends.contains(svg.output.section(QLatin1Char(':'), 0, 0).trimmed()), qPrintable(field.output));

    const QString objdump = QStandardPaths::findExecutable(QStringLiteral("objdump"));
    if (objdump.isEmpty())
        QSKIP("objdump is not installed");
    // A set, so a library that several programs link is looked up once.
    QSet<QString> needed;
    for (const QString& program : kPrograms) {
        const Run dump = run(objdump, {"-p", QDir(m_extracted).filePath(program)});
        QCOMPARE(dump.exitCode, 0);
        // MultilineOption lets ^ and $ match at each line of the dump. Only the libraries a
        // program names itself appear there, not those its libraries need in turn.
        const QRegularExpression line(QStringLiteral("^\\s*NEEDED\\s+(\\S+)$"), QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(dump.output); it.hasNext();)
            needed.insert(it.next().captured(1));
    }
    // Guards against a pattern that no longer matches objdump's output, which would leave the loop
    // below with little or nothing to check.
    QVERIFY(needed.size() > 5);
    for (const QString& soname : needed) {
        const Run owner = run(QStringLiteral("dpkg-query"), {"-S", QStringLiteral("*/") + soname});
        QVERIFY2(owner.exitCode == 0, qPrintable(soname + QStringLiteral(": ") + owner.output));
        // "libqt5core5a:amd64: /usr/lib/x86_64-linux-gnu/libQt5Core.so.5": one of the owners is named.
        bool named = false;
        // The architecture's colon has no space after it, so cutting at ": " keeps
        // "libqt5core5a:amd64" whole, and the later cut at ":" leaves "libqt5core5a". Owners
        // sharing a path are separated by ", ".
        for (const QString& row : owner.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            for (const QString& package : row.section(QStringLiteral(": "), 0, 0).split(QStringLiteral(", ")))
                named = named || depends.contains(package.section(QLatin1Char(':'), 0, 0).trimmed());
        QVERIFY2(named, qPrintable(soname + QStringLiteral(" (") + owner.output.trimmed() +
                                   QStringLiteral(") is not in Depends: ") + field.output));
    }
}

void TestPackage::menuEntryStartsTheInstalledProgram()
{
    QFile entry(QDir(m_extracted).filePath(QStringLiteral("usr/share/applications/vorlent.desktop")));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(entry.readAll());
    // The newlines on both sides make this a whole-line match: an argument added after the
    // program, or missing quotes, fails it.
    QVERIFY2(text.contains(QLatin1String("\nExec=\"/usr/bin/vorlent\"\n")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("\nTryExec=/usr/bin/vorlent\n")), qPrintable(text));
}

// dpkg installs the package into a root of its own and removes it again: every file of the
// package is in place in between, and none is left after.
void TestPackage::installsAndRemovesWithoutLeftovers()
{
    const QString dpkg = QStandardPaths::findExecutable(QStringLiteral("dpkg"));
    if (dpkg.isEmpty())
        QSKIP("dpkg is not installed");
    const QString root = m_work.filePath(QStringLiteral("root"));
    const QString admin = root + QStringLiteral("/var/lib/dpkg");
    // dpkg expects its database folders and files to exist already; the empty status file created
    // below stands for a system with no packages installed.
    for (const char* folder : {"info", "updates", "triggers"})
        QVERIFY(QDir().mkpath(admin + QLatin1Char('/') + QLatin1String(folder)));
    for (const char* file : {"status", "available"}) {
        QFile empty(admin + QLatin1Char('/') + QLatin1String(file));
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    // The throwaway root has none of the libraries: their check is the Depends test's.
    const QStringList common{"--root=" + root, "--log=/dev/null", "--force-not-root", "--force-depends",
                             "--force-script-chrootless"};

    // --root moves both the installed files and dpkg's database below the throwaway folder.
    // --force-not-root lets an ordinary user run this, --force-depends turns missing dependencies
    // into warnings, and --force-script-chrootless runs package scripts without chroot, which
    // needs root rights.
    const Run install = run(dpkg, common + QStringList{"--install", m_package});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    for (const QString& path : m_files)
        QVERIFY2(QFileInfo::exists(root + QLatin1Char('/') + path), qPrintable(path));
    QVERIFY(QFileInfo(root + QStringLiteral("/usr/bin/vorlent")).isExecutable());

    // Purging removes configuration files as well, which a plain --remove would leave behind.
    const Run remove = run(dpkg, common + QStringList{"--purge", QStringLiteral("vorlent")});
    QVERIFY2(remove.exitCode == 0, qPrintable(remove.output));
    QStringList left;
    // Looks below usr only, since dpkg's own database stays under var. Folders and hidden files
    // count too, so an empty folder left behind is reported.
    for (QDirIterator it(root + QStringLiteral("/usr"), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        left << it.next();
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPackage)
#include "TestPackage.moc"

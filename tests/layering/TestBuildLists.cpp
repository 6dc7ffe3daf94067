#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// The build names every file it reads: no CMake file collects its inputs by a pattern, and every
// list of included CMake files names exactly the files of its folder, so a new file of tests or
// benchmarks that nobody added to the list fails here instead of never being built or run.
class TestBuildLists : public QObject
{
    Q_OBJECT

private slots:
    void noCMakeFileGlobs();
    void includeListsNameEveryFile_data();
    void includeListsNameEveryFile();
};

namespace {
const QString kRoot = QStringLiteral(VORLENT_SOURCE_ROOT);

QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The build trees of this and other checkouts may lie inside the source root.
bool isBuildTree(const QString& relative)
{
    return relative.startsWith(QLatin1String("build"));
}
} // namespace

void TestBuildLists::noCMakeFileGlobs()
{
    QStringList offenders;
    int seen = 0;
    QDirIterator it(kRoot, {QStringLiteral("CMakeLists.txt"), QStringLiteral("*.cmake")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(kRoot).relativeFilePath(path);
        if (isBuildTree(relative) || relative.startsWith(QLatin1Char('.')))
            continue;
        ++seen;
        if (readAll(path).contains(QRegularExpression(QStringLiteral("file\\s*\\(\\s*GLOB"))))
            offenders << relative;
    }
    QVERIFY2(seen > 10, qPrintable(QStringLiteral("only %1 CMake files found under %2").arg(seen).arg(kRoot)));
    QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QStringLiteral(", "))));
}

void TestBuildLists::includeListsNameEveryFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("tests") << "tests"
                           << "*/*.cmake";
    QTest::newRow("bench") << "bench"
                           << "*.cmake";
}

void TestBuildLists::includeListsNameEveryFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, pattern);
    const QString dir = kRoot + QLatin1Char('/') + folder;
    const QString lists = readAll(dir + QStringLiteral("/CMakeLists.txt"));
    QVERIFY2(!lists.isEmpty(), qPrintable(dir));

    // The entries of the list: the lines that name a .cmake file and nothing else.
    QStringList listed;
    const QRegularExpression entry(QStringLiteral("^\\s*([A-Za-z0-9_./-]+\\.cmake)\\s*$"),
                                   QRegularExpression::MultilineOption);
    for (auto m = entry.globalMatch(lists); m.hasNext();)
        listed << m.next().captured(1);

    QStringList present;
    const bool nested = pattern.contains(QLatin1Char('/'));
    QDirIterator it(dir, {QStringLiteral("*.cmake")}, QDir::Files,
                    nested ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString relative = QDir(dir).relativeFilePath(it.next());
        if (relative.count(QLatin1Char('/')) == (nested ? 1 : 0))
            present << relative;
    }
    listed.sort();
    present.sort();
    QVERIFY2(!present.isEmpty(), qPrintable(dir));
    QCOMPARE(listed, present);
}

QTEST_GUILESS_MAIN(TestBuildLists)
#include "TestBuildLists.moc"

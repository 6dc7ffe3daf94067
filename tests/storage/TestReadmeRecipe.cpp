#include "base/Platform.h"
#include "storage/Database.h"
#include "tests/support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The README tells how to read the database with the sqlcipher shell. The recipe is taken from the
// README as printed and run against a file the program made at its usual place, so the printed
// text has to change with the file's format; the manuals print the same recipe.
class TestReadmeRecipe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recipeReadsTheProgramsFile();
    void manualsPrintTheSameRecipe_data();
    void manualsPrintTheSameRecipe();

private:
    QTemporaryDir m_home;
    QString m_recipe;
};

namespace {
const QString kRoot = QStringLiteral(VORLENT_SOURCE_ROOT);
const QString kIndent = QStringLiteral("    ");

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The indented block after the paragraph that introduces the recipe, without its indent.
QString readmeRecipe()
{
    const QStringList lines = readText(kRoot + QStringLiteral("/README.md")).split(QLatin1Char('\n'));
    int i = 0;
    while (i < lines.size() && !lines.at(i).contains(QLatin1String("with the `sqlcipher` shell")))
        ++i;
    while (i < lines.size() && !lines.at(i).startsWith(kIndent))
        ++i;
    QStringList block;
    for (; i < lines.size() && lines.at(i).startsWith(kIndent); ++i)
        block << lines.at(i).mid(kIndent.size());
    return block.join(QLatin1Char('\n'));
}

// The first preformatted block after the manual's first mention of the sqlcipher shell, as text.
QString manualRecipe(const QString& html)
{
    const int mention = html.indexOf(QLatin1String("<code>sqlcipher</code>"));
    const int start = mention < 0 ? -1 : html.indexOf(QLatin1String("<pre>"), mention);
    const int end = start < 0 ? -1 : html.indexOf(QLatin1String("</pre>"), start);
    if (end < 0)
        return QString();
    QString text = html.mid(start + 5, end - start - 5);
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}
} // namespace

void TestReadmeRecipe::initTestCase()
{
    // A home of its own, with the data folder where it is when nothing moves it: the recipe names
    // ~/.local/share, the default of XDG_DATA_HOME.
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(platform::dataFolder(), m_home.path() + QStringLiteral("/.local/share/VORLENT/data"));
    m_recipe = readmeRecipe();
    QVERIFY2(m_recipe.contains(QLatin1String("sqlcipher ")), "README.md holds no sqlcipher recipe");
}

void TestReadmeRecipe::recipeReadsTheProgramsFile()
{
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    QVERIFY2(!cli.isEmpty(), "the sqlcipher command is not installed (scripts/install-deps.sh installs it)");
    QFile machineId(QStringLiteral("/etc/machine-id"));
    if (!machineId.open(QIODevice::ReadOnly) || machineId.readAll().trimmed().isEmpty())
        QSKIP("no /etc/machine-id here: the program keys its file with another id, which the recipe does not cover");

    // The file as the program makes it at its first start, with the machine's own key.
    const QString folder = platform::dataFolder();
    QVERIFY(QDir().mkpath(folder));
    const QString path = Database::filePathIn(folder);
    QStringList warnings;
    {
        Database database([&warnings](const QString& text) { warnings << text; });
        const QString name = TempDatabase::uniqueConnectionName();
        QVERIFY(database.connectDatabase(name, path));
        QVERIFY(database.initDatabase(name, path, QStringLiteral("as")));
        QVERIFY(saveUsTask(database, 4242, 0, QStringLiteral("recipe lamp"), QString()));
        database.close();
    }
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));

    QProcess shell;
    shell.setWorkingDirectory(m_home.path());
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), m_recipe});
    QVERIFY(shell.waitForFinished(30000));
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QCOMPARE(shell.exitCode(), 0);
    // `.tables` lists the schema, and the task row is read back.
    QVERIFY2(out.contains(QLatin1String("as_tasks")) && out.contains(QLatin1String("as_reviews_count")),
             qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("4242|US|recipe lamp")), qPrintable(out));
}

void TestReadmeRecipe::manualsPrintTheSameRecipe_data()
{
    QTest::addColumn<QString>("manual");
    QTest::newRow("English") << "resources/help/manual.html";
    QTest::newRow("Chinese") << "resources/help/manual_zh_CN.html";
}

void TestReadmeRecipe::manualsPrintTheSameRecipe()
{
    QFETCH(QString, manual);
    const QString html = readText(kRoot + QLatin1Char('/') + manual);
    QVERIFY2(!html.isEmpty(), qPrintable(manual));
    QCOMPARE(manualRecipe(html), m_recipe);
}

QTEST_GUILESS_MAIN(TestReadmeRecipe)
#include "TestReadmeRecipe.moc"

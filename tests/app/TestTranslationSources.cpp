#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// Runs scripts/update-translations.sh into copies of the translation sources, the same folders
// and options a developer's run uses, and holds the result against the committed files: a text
// the program still shows must not be dropped because lupdate cannot find it, and every text
// lupdate finds must already be in the files, translated.
namespace {
struct Entry
{
    QString translation;
    bool finished = false;
};

// (context, source, comment): the key a translation is looked up by.
using Key = std::tuple<QString, QString, QString>;

QString describe(const Key& key)
{
    QString text = QStringLiteral("%1: \"%2\"").arg(std::get<0>(key), std::get<1>(key));
    if (!std::get<2>(key).isEmpty())
        text += QStringLiteral(" (%1)").arg(std::get<2>(key));
    return text;
}

bool readTs(const QString& path, QMap<Key, Entry>* entries, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    QString comment;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("message"))
            entries->insert(Key{context, source, comment}, entry);
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            source.clear();
            comment.clear();
            entry = Entry();
        } else if (name == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const QStringRef type = xml.attributes().value(QLatin1String("type"));
            entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            entry.finished = type.isEmpty() && !entry.translation.isEmpty();
        }
    }
    if (xml.hasError()) {
        *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}
} // namespace

class TestTranslationSources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runKeepsEveryEntry_data();
    void runKeepsEveryEntry();

private:
    QTemporaryDir m_out;
};

void TestTranslationSources::initTestCase()
{
    QString lupdate = QStringLiteral(VORLENT_LUPDATE);
    if (!QFileInfo(lupdate).isExecutable())
        lupdate = QStandardPaths::findExecutable(QStringLiteral("lupdate"));
    if (lupdate.isEmpty())
        QSKIP("lupdate is not installed (package qttools5-dev-tools)");
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
    QVERIFY(!shell.isEmpty());
    QVERIFY(m_out.isValid());

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LUPDATE"), lupdate);
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(shell, {QStringLiteral(VORLENT_SOURCE_DIR "/scripts/update-translations.sh"), m_out.path()});
    QVERIFY2(run.waitForStarted(), qPrintable(run.errorString()));
    QVERIFY2(run.waitForFinished(300000), "update-translations.sh did not end");
    const QByteArray output = run.readAll();
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, output.constData());
}

void TestTranslationSources::runKeepsEveryEntry_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files = QDir(QStringLiteral(VORLENT_TS_DIR)).entryList({QStringLiteral("*.ts")}, QDir::Files);
    QVERIFY(files.size() >= 2);
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << file;
}

// Every entry the committed file has survives the run with its translation, and the run brings
// in no entry the file lacks; a failure names each text.
void TestTranslationSources::runKeepsEveryEntry()
{
    QFETCH(QString, file);
    QMap<Key, Entry> committed;
    QMap<Key, Entry> updated;
    QString error;
    QVERIFY2(readTs(QStringLiteral(VORLENT_TS_DIR "/") + file, &committed, &error), qPrintable(error));
    QVERIFY2(readTs(m_out.filePath(file), &updated, &error), qPrintable(error));
    QVERIFY(committed.size() > 100);

    QStringList problems;
    for (auto it = committed.cbegin(); it != committed.cend(); ++it) {
        const auto found = updated.constFind(it.key());
        if (found == updated.cend())
            problems << QStringLiteral("dropped: ") + describe(it.key());
        else if (it->finished && (!found->finished || found->translation != it->translation))
            problems << QStringLiteral("loses its translation: ") + describe(it.key());
    }
    for (auto it = updated.cbegin(); it != updated.cend(); ++it) {
        if (!committed.contains(it.key()))
            problems << QStringLiteral("added untranslated: ") + describe(it.key());
    }
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("scripts/update-translations.sh would change %1:\n%2")
                                                .arg(file, problems.join(QLatin1Char('\n')))));

    // The committed file is in the script's own form: no places in the code that would change
    // with every edit.
    QFile raw(QStringLiteral(VORLENT_TS_DIR "/") + file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY2(!raw.readAll().contains("<location"), qPrintable(file + QStringLiteral(" holds <location> lines")));
}

QTEST_GUILESS_MAIN(TestTranslationSources)
#include "TestTranslationSources.moc"

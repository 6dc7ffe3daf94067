#include "storage/Database.h"
#include "storage/Statements.h"
#include "tests/support/SqlColumn.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QWebView>
#include <QtTest>

// The file on disk, in a process that also runs QtWebKit and with it the system SQLite: our
// SQLCipher copy must stay private, so the file is really encrypted and only our key opens it.
class TestEncryptedFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void systemSqliteIsLoaded();
    void fileIsEncrypted();
    void plainSqliteCannotRead();
    void wrongKeyFailsAtFirstRead();
    void connectionWithoutCipherIsRefused();
    void sqlcipherCommandOpensWithSameKey();

private:
    static constexpr const char* kMarker = "ZEBRA-MARKER-7781";
    void writeSampleRows(TempDatabase& temp);
    std::unique_ptr<QWebView> m_view;
};

void TestEncryptedFile::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // WebKit first, as in the program: its SQLite is loaded and running before ours is used.
    m_view = std::make_unique<QWebView>();
    m_view->setHtml(QStringLiteral("<html><body><script>localStorage.setItem('a','b');</script>x</body></html>"));
}

void TestEncryptedFile::systemSqliteIsLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        QSKIP("no /proc/self/maps");
    QVERIFY(maps.readAll().contains("libsqlite3.so"));
}

void TestEncryptedFile::writeSampleRows(TempDatabase& temp)
{
    AS_TASK task;
    task.task_id = 1;
    task.site = QStringLiteral("US");
    task.input_str = QString::fromLatin1(kMarker);
    QVERIFY(temp.database().saveTask(task));
}

void TestEncryptedFile::fileIsEncrypted()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    writeSampleRows(temp);
    temp.database().close();
    QFile file(temp.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.size() >= 4096);
    QVERIFY(!bytes.startsWith("SQLite format 3"));
    QVERIFY(!bytes.contains("as_tasks"));
    QVERIFY(!bytes.contains("CREATE TABLE"));
    QVERIFY(!bytes.contains(kMarker));
}

void TestEncryptedFile::plainSqliteCannotRead()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    writeSampleRows(temp);
    temp.database().close();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        QSKIP("Qt's plain SQLite driver is not installed");
    {
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        plain.setDatabaseName(temp.filePath());
        QVERIFY(plain.open());
        QSqlQuery q(plain);
        QVERIFY(!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master;")));
        QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("26"));
        plain.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
}

void TestEncryptedFile::wrongKeyFailsAtFirstRead()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    writeSampleRows(temp);
    temp.database().close();

    QStringList warnings;
    Database other([&warnings](const QString& t) { warnings << t; });
    other.setKey(Database::databaseKey(QStringLiteral("another-machine")));
    const QString name = TempDatabase::uniqueConnectionName();
    QVERIFY(other.connectDatabase(name, temp.filePath()));
    QVERIFY(!other.initDatabase(name, temp.filePath(), QStringLiteral("as")));
    QCOMPARE(warnings, QStringList{QStringLiteral("Create Table Search failed!")});
    QCOMPARE(other.lastError().nativeErrorCode(), QStringLiteral("26"));
    // A reopen with the wrong key says so instead of failing later at each statement.
    other.close();
    warnings.clear();
    QVERIFY(!other.ensureDatabaseOpen());
    QCOMPARE(warnings, QStringList{QStringLiteral("Error database password!")});

    // The right key still reads every row.
    QVERIFY(temp.database().ensureDatabaseOpen());
    QCOMPARE(sqlColumn(temp.database(), QStringLiteral("SELECT `input_str` FROM `%1_tasks`;")),
             QStringList{QString::fromLatin1(kMarker)});
}

void TestEncryptedFile::connectionWithoutCipherIsRefused()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        QSKIP("Qt's plain SQLite driver is not installed");
    QTemporaryDir dir;
    const QString path = Database::filePathIn(dir.path());
    QStringList warnings;
    {
        // A plain SQLite accepts "PRAGMA key" silently and would write the file in the clear.
        Database plain([&warnings](const QString& t) { warnings << t; });
        plain.setDriverName(QStringLiteral("QSQLITE"));
        const QString name = TempDatabase::uniqueConnectionName();
        QVERIFY(plain.connectDatabase(name, path));
        QVERIFY(!plain.initDatabase(name, path, QStringLiteral("as")));
        QVERIFY(!plain.isOpen());
        QVERIFY(!plain.ensureDatabaseOpen());
    }
    QCOMPARE(warnings, (QStringList{QStringLiteral("Connect to database failed!"),
                                    QStringLiteral("Connect to database failed!")}));
    QFile file(path);
    QVERIFY(!file.exists() || file.size() == 0); // no table was written in the clear
}

void TestEncryptedFile::sqlcipherCommandOpensWithSameKey()
{
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (cli.isEmpty())
        QSKIP("the sqlcipher command is not installed");
    TempDatabase temp;
    QVERIFY(temp.isValid());
    writeSampleRows(temp);
    temp.database().close();

    auto run = [&](const QString& key) {
        QProcess p;
        p.start(cli, {temp.filePath()});
        if (!p.waitForStarted())
            return QString();
        p.write(QStringLiteral("PRAGMA key = '%1';\nSELECT `input_str` FROM `as_tasks`;\n").arg(key).toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    QCOMPARE(run(temp.database().key()), QString::fromLatin1(kMarker));
    QVERIFY(!run(Database::databaseKey(QStringLiteral("other"))).contains(kMarker));
}

QTEST_MAIN(TestEncryptedFile)
#include "TestEncryptedFile.moc"

#include "storage/Database.h"
#include "storage/Statements.h"
#include "tests/support/SqlColumn.h"
#include "tests/support/TempDatabase.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

// The file on disk, in a process that also runs the web engine and the system SQLite (Qt's own
// SQLite driver): our SQLCipher copy must stay private, so the file is really encrypted and only
// our key opens it.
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
    void pageSizes_data();
    void pageSizes();

private:
    static constexpr const char* kMarker = "ZEBRA-MARKER-7781";
    void writeSampleRows(TempDatabase& temp);
    std::unique_ptr<QWebEngineView> m_view;
};

void TestEncryptedFile::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The web engine and the system SQLite first: both are loaded and running before ours is used.
    m_view = std::make_unique<QWebEngineView>();
    m_view->setHtml(QStringLiteral("<html><body><script>localStorage.setItem('a','b');</script>x</body></html>"));
    QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("system-sqlite"));
    plain.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(plain.open());
    QVERIFY(QSqlQuery(QStringLiteral("SELECT sqlite_version()"), plain).next());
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
        // The file's page size follows the key, as the program's own connection gives it.
        p.write(
            QStringLiteral("PRAGMA key = '%1';\nPRAGMA cipher_page_size = %2;\nSELECT `input_str` FROM `as_tasks`;\n")
                .arg(key)
                .arg(temp.database().cipherPageSize())
                .toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    QCOMPARE(run(temp.database().key()), QString::fromLatin1(kMarker));
    QVERIFY(!run(Database::databaseKey(QStringLiteral("other"))).contains(kMarker));
}

// Reads the marker table of a file through a connection of our driver keyed with this page size;
// empty when the file does not open that way.
static QString readWithPageSize(const QString& path, const QString& key, int pageSize)
{
    const QString name = TempDatabase::uniqueConnectionName();
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLCIPHER"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA key = '%1';").arg(key)) &&
                q.exec(QStringLiteral("PRAGMA cipher_page_size = %1;").arg(pageSize)) &&
                q.exec(QStringLiteral("SELECT `input_str` FROM `as_tasks`;")) && q.next())
                value = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

void TestEncryptedFile::pageSizes_data()
{
    QTest::addColumn<int>("madeWith"); // 0: made by the program now
    QTest::addColumn<int>("expected");
    QTest::newRow("new file") << 0 << 4096;
    QTest::newRow("file of 1 KiB pages") << 1024 << 1024;
    QTest::newRow("file of 4 KiB pages") << 4096 << 4096;
}

// A new file is written with 4 KiB pages; a file made before with SQLCipher 3's 1 KiB pages keeps
// them and still opens, reopens and takes new rows.
void TestEncryptedFile::pageSizes()
{
    QFETCH(int, madeWith);
    QFETCH(int, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = Database::filePathIn(dir.path());
    const QString key = Database::databaseKey(QStringLiteral("page-size-machine"));
    if (madeWith != 0) {
        // The file as an earlier version wrote it: the key, then its page size, then the rows.
        const QString name = TempDatabase::uniqueConnectionName();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLCIPHER"), name);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA key = '%1';").arg(key)));
            QVERIFY(q.exec(QStringLiteral("PRAGMA cipher_page_size = %1;").arg(madeWith)));
            QVERIFY(q.exec(QString::fromLatin1(sql::kCreateTasks).arg(QLatin1String(sql::kTablePrefix))));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO `as_tasks` (`task_id`,`site`,`entry`,`input_str`,`start_url`,"
                                          "`status`) VALUES (7,'US',0,'%1','',0);")
                               .arg(QLatin1String(kMarker))));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    QStringList warnings;
    {
        Database database([&warnings](const QString& t) { warnings << t; });
        database.setKey(key);
        const QString name = TempDatabase::uniqueConnectionName();
        QVERIFY(database.connectDatabase(name, path));
        QVERIFY(database.initDatabase(name, path, QStringLiteral("as")));
        QCOMPARE(database.cipherPageSize(), expected);
        if (madeWith == 0) {
            AS_TASK task;
            task.task_id = 7;
            task.site = QStringLiteral("US");
            task.input_str = QString::fromLatin1(kMarker);
            QVERIFY(database.saveTask(task));
        }
        QCOMPARE(sqlColumn(database, QStringLiteral("SELECT `input_str` FROM `%1_tasks`;")),
                 QStringList{QString::fromLatin1(kMarker)});
        // A reopen finds the same page size.
        database.close();
        QVERIFY(database.ensureDatabaseOpen());
        QCOMPARE(database.cipherPageSize(), expected);
        QVERIFY(database.exec(QStringLiteral("UPDATE `%1_tasks` SET `status`=5 WHERE `task_id`=?;"), {7}));
        database.close();
    }
    QVERIFY(warnings.isEmpty());
    // The file is in the page size it was found or made with, and in no other.
    QCOMPARE(readWithPageSize(path, key, expected), QString::fromLatin1(kMarker));
    QCOMPARE(readWithPageSize(path, key, expected == 4096 ? 1024 : 4096), QString());
    QCOMPARE(QFileInfo(path).size() % expected, 0);
}

QTEST_MAIN(TestEncryptedFile)
#include "TestEncryptedFile.moc"

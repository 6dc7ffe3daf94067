#include "app/Widget.h"
#include "app/WidgetOptions.h"
#include "records/Records.h"
#include "storage/Database.h"
#include "tests/support/RecordingNotifier.h"

#include "ui_Widget.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// What the window says at start-up about a database file it cannot use or a data folder it cannot
// write: one message that names the file or the folder and the likely cause, and the file left as
// it was. A save that fails afterwards shows one box.
class TestStartupDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fileOfAnotherKey();
    void fileThatIsNoDatabase_data();
    void fileThatIsNoDatabase();
    void readOnlyFolder_data();
    void readOnlyFolder();
    void failedSaveShowsOneBox_data();
    void failedSaveShowsOneBox();

private:
    QStringList open();
    QByteArray digest(const QString& path) const;
    bool makeReadOnly(const QString& folder);
    void makeWritable(const QString& folder);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data;
    // Set by makeReadOnly() and used by cleanup(), which must unlock the folder before it can be
    // deleted; empty means there is nothing to unlock.
    QString m_lockedFolder;
    std::unique_ptr<Widget> m_window;
    // Borrowed from the notifier that the factory in open() gives away, so read it only while
    // m_window is alive.
    RecordingNotifier* m_recorder = nullptr;
};

void TestStartupDatabase::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    // Two cases open a Database of their own before any window exists, so the driver has to be
    // registered here.
    Database::registerDriver();
}

void TestStartupDatabase::init()
{
    // Runs before every data row too, so no row sees files of an earlier one.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_data = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(m_data));
}

void TestStartupDatabase::cleanup()
{
    // The window goes first, while the folder it works in still exists. The lock comes off next,
    // because the temporary folder cannot delete the contents of a folder that refuses writes.
    m_window.reset();
    if (!m_lockedFolder.isEmpty())
        makeWritable(m_lockedFolder);
    m_lockedFolder.clear();
    m_dir.reset();
}

// A window on the test's data folder; the texts of the boxes its start-up showed.
QStringList TestStartupDatabase::open()
{
    SessionOptions options;
    options.dataFolder = m_data;
    options.cacheFolder = m_dir->filePath(QStringLiteral("cache"));
    options.imagesFolder = m_dir->filePath(QStringLiteral("images"));
    options.intervalUnitMs = 1;
    options.allowedHosts = QStringList{QStringLiteral("127.0.0.1")};
    WidgetOptions face;
    face.notifierFactory = [this](QWidget*) {
        auto recorder = std::make_unique<RecordingNotifier>();
        m_recorder = recorder.get();
        return recorder;
    };
    m_window = std::make_unique<Widget>(std::make_unique<Session>(options), face);
    return m_recorder ? m_recorder->texts() : QStringList{QStringLiteral("no notifier")};
}

// An unreadable file gives an empty array, while an empty file still gives a 32-byte hash. The
// caller checks the first digest for emptiness, so two failed reads cannot pass as equal.
QByteArray TestStartupDatabase::digest(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Permissions do not stop root, the immutable attribute does; true when the folder now refuses a
// new file.
bool TestStartupDatabase::makeReadOnly(const QString& folder)
{
    // Noted before anything is changed, so cleanup() also restores the folder when this returns
    // false and the test is skipped.
    m_lockedFolder = folder;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    QFile probe(folder + QStringLiteral("/probe"));
    // If the file opens in spite of the permissions, the test runs as root and the immutable
    // attribute is tried.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder});
    }
    // The second probe decides, not the exit code of chattr: if the tool is absent or the file
    // system lacks the attribute, the file opens again and the result is false.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        return false;
    }
    return true;
}

void TestStartupDatabase::makeWritable(const QString& folder)
{
    // The attribute has to go first, since permissions of an immutable folder cannot be changed.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestStartupDatabase::fileOfAnotherKey()
{
    const QString path = Database::filePathIn(m_data);
    {
        Database other;
        other.setKey(Database::databaseKey(QStringLiteral("another-machine")));
        QVERIFY(other.initDatabase(QStringLiteral("another-key"), path, QStringLiteral("as")));
        AS_TASK task;
        task.task_id = 7;
        task.input_str = QStringLiteral("kept");
        QVERIFY(other.saveTask(task));
        other.close();
    }
    // Taken after the block has closed the other database, so its writes are complete.
    const QByteArray before = digest(path);
    QVERIFY(!before.isEmpty());

    const QStringList texts = open();
    QVERIFY2(texts.size() == 1, qPrintable(texts.join(" | ")));
    QVERIFY2(texts.first().contains(QDir::toNativeSeparators(path)), qPrintable(texts.first()));
    QVERIFY2(texts.first().contains(QStringLiteral("another machine")), qPrintable(texts.first()));
    QVERIFY(!texts.first().contains(QStringLiteral("Create Table")));
    // The window is destroyed before the second digest, so a change made while closing would be
    // noticed as well.
    m_window.reset();
    QCOMPARE(digest(path), before);
}

void TestStartupDatabase::fileThatIsNoDatabase_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text") << QByteArray(8192, 'x');
    // The explicit length 16 keeps the zero byte that ends the header text; with the 4080 zeros
    // the file is 4096 bytes long.
    QTest::newRow("plain SQLite header") << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0');
    QTest::newRow("short") << QByteArray("not a database");
}

void TestStartupDatabase::fileThatIsNoDatabase()
{
    QFETCH(QByteArray, bytes);
    const QString path = Database::filePathIn(m_data);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const QStringList texts = open();
    QVERIFY2(texts.size() == 1, qPrintable(texts.join(" | ")));
    QVERIFY2(texts.first().contains(QDir::toNativeSeparators(path)), qPrintable(texts.first()));
    QVERIFY2(texts.first().contains(QStringLiteral("not a database")), qPrintable(texts.first()));
    m_window.reset();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void TestStartupDatabase::readOnlyFolder_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::newRow("empty folder") << false;
    QTest::newRow("folder holding the database") << true;
}

void TestStartupDatabase::readOnlyFolder()
{
    QFETCH(bool, withFile);
    const QString path = Database::filePathIn(m_data);
    // The database has to be made while the folder still accepts new files.
    if (withFile) {
        Database own;
        QVERIFY(own.initDatabase(QStringLiteral("own-key"), path, QStringLiteral("as")));
        own.close();
    }
    if (!makeReadOnly(m_data))
        QSKIP("this system cannot make a folder read-only for the test's user");

    const QStringList texts = open();
    QVERIFY2(texts.size() == 1, qPrintable(texts.join(" | ")));
    QVERIFY2(texts.first().contains(QDir::toNativeSeparators(m_data)), qPrintable(texts.first()));
    QVERIFY2(texts.first().contains(QStringLiteral("read-only or full")), qPrintable(texts.first()));
    // Start-up neither created the file in the empty folder nor removed the existing one.
    QCOMPARE(QFile::exists(path), withFile);
}

void TestStartupDatabase::failedSaveShowsOneBox_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("task row") << "tasks" << QStringList{"Save task failed!"};
    QTest::newRow("first request row") << "requests" << QStringList{"Save request failed!"};
}

// A row that cannot be stored: one box says so.
void TestStartupDatabase::failedSaveShowsOneBox()
{
    QFETCH(QString, table);
    QFETCH(QStringList, texts);
    // No box at start-up, so the texts compared below come from the click alone.
    QVERIFY(open().isEmpty());
    // Only the table name is joined in here, as in DROP TABLE `%1_tasks`; the %1 is still in the
    // text handed to exec().
    QVERIFY(m_window->database().exec(QStringLiteral("DROP TABLE `%1_") + table + QStringLiteral("`;"), {}));
    Ui::Widget* ui = m_window->form();
    ui->listEntries->setCurrentIndex(Entry::Search);
    ui->txtInputString->setText(QStringLiteral("lamp"));
    QTest::mouseClick(ui->btnDownload, Qt::LeftButton);
    QVERIFY2(m_recorder->texts() == texts, qPrintable(m_recorder->texts().join(" | ")));
}

QTEST_MAIN(TestStartupDatabase)
#include "TestStartupDatabase.moc"

#include "base/SingleInstance.h"
#include "records/Records.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"
#include "tests/support/ChildSandbox.h"
#include "tests/support/LoopbackStorefront.h"
#include "tests/support/SqlColumn.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

// vorlent-cli in child processes, each with a private HOME, XDG tree and temporary folder (which
// also keys the one-copy guard), crawling the loopback storefront served by this process: the
// crawl's rows in the database, its exit status and progress, the export's file, the lists, and
// the guard it shares with the window. The children get no display and no platform name, so the
// program has to choose the offscreen platform itself.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void crawlStoresTheRows();
    void crawlSendsTheHeadersKeptInTheDatabase();
    void crawlMovesPastedCookiesOutOfTheSettingsFile();
    void settingsWithoutLogsPathAreReadAsTheyAre();
    void inputFileGivesOneTaskPerLine();
    void bestsellerThroughThePageLoaderHeadless();
    void failedCrawlExitsOne_data();
    void failedCrawlExitsOne();
    void exportWritesTheFile_data();
    void exportWritesTheFile();
    void exportOfNothingExitsOne();
    void listPrintsTheTables();
    void refusesWhileAnotherCopyRuns();
    void signalEndsThePauseBetweenRequests();
    void crawlResumesTheWorkAKillLeft();
    void firstStartKeepsTheFilesPrivate();
    void resumeRunsTheWorkAKillLeft();
    void watchesFromTheCommandLine();
    // Last: its held page keeps the storefront's connection busy.
    void windowRefusesWhileItCrawlsAndSignalEndsIt();
    void progressLineOnATerminal();
    void plainLinesWithoutATerminal();

private:
    struct Run
    {
        int exitCode = -1;
        bool normalExit = false;
        QString out;
        QString err;
    };
    Run run(const QString& program, const QStringList& arguments);
    Run cli(const QStringList& arguments) { return run(QStringLiteral(CLI_DRIVER), arguments); }
    // The same with standard error on a pseudo-terminal: `err` is what the terminal was sent.
    Run cliOnTerminal(const QStringList& arguments);
    // A search crawl that ends well, each of whose requests carried `cookie`.
    void crawlSendsCookie(const QByteArray& cookie)
    {
        m_store.clearHits();
        const Run crawl = cli({"crawl", "--site", "US", "--entry", "search", "--input", "lamp"});
        QCOMPARE(crawl.exitCode, 0);
        QVERIFY(!m_store.hits().isEmpty());
        for (const LoopbackStorefront::Hit& hit : m_store.hits())
            QVERIFY2(hit.headers.value("cookie").contains(cookie), hit.target.toUtf8());
    }
    QProcess* start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env);
    void writeSettings(const QString& defaultWebsite);
    QString storedSecret(const QString& name);
    bool saveSecret(const QString& name, const QString& value);
    // Opens the children's database here and hands it to `use`; false when either failed.
    bool onDatabase(const std::function<bool(Database&)>& use);
    QStringList column(const QString& statement, const QVariantList& values = {});
    static QStringList taskIds(const QString& out);
    static QStringList progressLines(const QString& err);
    // A search crawl of lamp killed (SIGKILL) in its pause after the first page: its task id.
    QString killedLampCrawl();
    void checkLampRowsOnce(const QString& taskId);

    LoopbackStorefront m_store;
    QScopedPointer<ChildSandbox> m_sandbox;
    QProcessEnvironment m_env;
    int m_connections = 0;
};

namespace {
QByteArray e2ePage(const QString& name)
{
    QFile file(QStringLiteral(VORLENT_TEST_DATA "/e2e/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

void TestCommandLine::initTestCase()
{
    m_store.setRoute("/dp/B0KETTLE01", LoopbackStorefront::page(e2ePage("product.html")));
    Database::registerDriver();
    QVERIFY(m_store.start());
    m_store.setRoute("/s?k=lamp&ref=nb_sb_noss", LoopbackStorefront::page(e2ePage("search-lamp-1.html")));
    m_store.setRoute("/s?k=lamp&page=2&ref=sr_pg_2", LoopbackStorefront::page(e2ePage("search-lamp-2.html")));
    m_store.setRoute("/s?k=lamp&page=3&ref=sr_pg_3", LoopbackStorefront::page(e2ePage("search-lamp-3.html")));
    // One page each, the last of its search.
    for (const char* words : {"desk", "floor", "wall"})
        m_store.setRoute(QStringLiteral("/s?k=%1&ref=nb_sb_noss").arg(QLatin1String(words)),
                         LoopbackStorefront::page(e2ePage("search-lamp-3.html")));
    m_store.setRoute("/s?k=refused&ref=nb_sb_noss", LoopbackStorefront::status(503, "busy"));
    m_store.setRoute("/s?k=empty&ref=nb_sb_noss",
                     LoopbackStorefront::page("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                                              "<body><div class=\"s-main-slot\"></div></body></html>"));
    m_store.setRoute("/s?k=waiting&ref=nb_sb_noss", LoopbackStorefront::hang());
    m_store.setRoute("/gp/bestsellers/kitchen", LoopbackStorefront::page(e2ePage("bestseller-1.html")));
    m_store.setRoute("/gp/bestsellers/kitchen/ref=zg_bs_pg_2?pg=2",
                     LoopbackStorefront::page(e2ePage("bestseller-2.html")));
}

void TestCommandLine::init()
{
    // This process sees the children's guard through the sandbox's temporary folder.
    m_sandbox.reset(new ChildSandbox({QStringLiteral("work")}));
    QVERIFY(m_sandbox->isValid());
    m_env = m_sandbox->environment();
    m_env.insert("VORLENT_TEST_STOREFRONT", m_store.httpOrigin());
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        m_env.remove(QLatin1String(name));
    writeSettings(QStringLiteral("United States"));
}

void TestCommandLine::cleanup()
{
    m_sandbox.reset();
}

// The settings the window would have stored: its defaults, no retries (so a refused page fails at
// once) and the given default website.
void TestCommandLine::writeSettings(const QString& defaultWebsite)
{
    const QDir root(m_sandbox->path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath("config"));
    Settings settings;
    settings.setSiteNames(Sites().countryNames());
    settings.setDefaultFolders(root.filePath("home/Documents/VORLENT/images"),
                               root.filePath("home/Documents/VORLENT/logs"));
    settings.restoreDefaults();
    settings.setMaxRetryCounts(0);
    QVERIFY(settings.setDefaultWebsite(defaultWebsite));
    settings.openStore();
    settings.saveAll();
    QVERIFY(QFile::exists(root.filePath("config/Korvane/VORLENT.conf")));
}

QProcess* TestCommandLine::start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    return m_sandbox->start(program, arguments, env, m_sandbox->filePath("work"));
}

TestCommandLine::Run TestCommandLine::run(const QString& program, const QStringList& arguments)
{
    QProcess* process = start(program, arguments, m_env);
    // The storefront lives in this process: serve it while the child runs.
    QElapsedTimer timer;
    timer.start();
    while (process->state() != QProcess::NotRunning && timer.elapsed() < 120000)
        QTest::qWait(5);
    Run result;
    if (process->state() != QProcess::NotRunning)
        return result;
    result.normalExit = process->exitStatus() == QProcess::NormalExit;
    result.exitCode = process->exitCode();
    result.out = QString::fromUtf8(process->readAllStandardOutput());
    result.err = QString::fromUtf8(process->readAllStandardError());
    return result;
}

TestCommandLine::Run TestCommandLine::cliOnTerminal(const QStringList& arguments)
{
    Run result;
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) {
        result.err = QStringLiteral("no pseudo-terminal");
        return result;
    }
    const QString device = QString::fromLocal8Bit(::ptsname(terminal));
    // Wide enough for the whole progress line (the program cuts it to the terminal's width).
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 200;
    ::ioctl(terminal, TIOCSWINSZ, &size);
    ::fcntl(terminal, F_SETFL, ::fcntl(terminal, F_GETFL) | O_NONBLOCK);
    QByteArray sent;
    const auto drain = [&] {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(terminal, buffer, sizeof buffer)) > 0)
            sent.append(buffer, int(n));
    };
    QProcess* process =
        m_sandbox->start(QStringLiteral(CLI_DRIVER), arguments, m_env, m_sandbox->filePath("work"), device);
    QElapsedTimer timer;
    timer.start();
    while (process->state() != QProcess::NotRunning && timer.elapsed() < 120000) {
        drain();
        QTest::qWait(5);
    }
    drain();
    ::close(terminal);
    if (process->state() != QProcess::NotRunning)
        return result;
    result.normalExit = process->exitStatus() == QProcess::NormalExit;
    result.exitCode = process->exitCode();
    result.out = QString::fromUtf8(process->readAllStandardOutput());
    // The terminal turns each line end into a carriage return and a line feed.
    result.err = QString::fromUtf8(sent).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

QStringList TestCommandLine::column(const QString& statement, const QVariantList& values)
{
    Database db;
    const QString name = QStringLiteral("check-%1").arg(++m_connections);
    const QString path = Database::filePathIn(m_sandbox->filePath("data/VORLENT/data"));
    if (!QFile::exists(path) || !db.connectDatabase(name, path) || !db.initDatabase(name, path, QStringLiteral("as")))
        return {QStringLiteral("no database at %1").arg(path)};
    const QStringList values_ = sqlColumn(db, statement, values);
    db.close();
    return values_;
}

// The task ids of the crawl's standard output: "<id>\t<status>\t<input>" per task.
QStringList TestCommandLine::taskIds(const QString& out)
{
    QStringList ids;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ids << line.section(QLatin1Char('\t'), 0, 0);
    return ids;
}

QStringList TestCommandLine::progressLines(const QString& err)
{
    QStringList lines;
    for (const QString& line : err.split(QLatin1Char('\n')))
        if (line.contains(QRegularExpression(QStringLiteral("^vorlent-cli: \\[\\d+\\] task \\d+, request \\d+: "))))
            lines << line;
    return lines;
}

// A Cookie pasted into the Headers setting lives among the database's secrets, not in the
// settings file: the command line sends it as the window does.
void TestCommandLine::crawlSendsTheHeadersKeptInTheDatabase()
{
    QCOMPARE(cli({"list", "tasks"}).exitCode, 0); // makes the database
    {
        Database db;
        const QString path = Database::filePathIn(m_sandbox->filePath("data/VORLENT/data"));
        QVERIFY(db.connectDatabase(QStringLiteral("secret"), path));
        QVERIFY(db.initDatabase(QStringLiteral("secret"), path, QStringLiteral("as")));
        QVERIFY(db.saveSecret(QStringLiteral("Headers"), QStringLiteral("{\"Cookie\":\"session-id=cli-42\"}")));
        db.close();
    }
    crawlSendsCookie("session-id=cli-42");
}

// The database's secret `name` ("" when none), read as the window would.
QString TestCommandLine::storedSecret(const QString& name)
{
    Database db;
    const QString path = Database::filePathIn(m_sandbox->filePath("data/VORLENT/data"));
    const QString connection = QStringLiteral("secret-%1").arg(++m_connections);
    if (!db.connectDatabase(connection, path) || !db.initDatabase(connection, path, QStringLiteral("as")))
        return QStringLiteral("no database");
    const QString value = db.secret(name).value;
    db.close();
    return value;
}

bool TestCommandLine::saveSecret(const QString& name, const QString& value)
{
    return onDatabase([&](Database& db) { return db.saveSecret(name, value); });
}

bool TestCommandLine::onDatabase(const std::function<bool(Database&)>& use)
{
    Database db;
    const QString path = Database::filePathIn(m_sandbox->filePath("data/VORLENT/data"));
    const QString connection = QStringLiteral("secret-%1").arg(++m_connections);
    const bool done =
        db.connectDatabase(connection, path) && db.initDatabase(connection, path, QStringLiteral("as")) && use(db);
    db.close();
    return done;
}

// A Cookie pasted into a settings file written before such headers were kept apart: the crawl
// sends it, and it moves into the database, out of the plain file, as the window moves it.
void TestCommandLine::crawlMovesPastedCookiesOutOfTheSettingsFile()
{
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
    raw.setValue("Headers", "{\"Accept-Language\": \"en-US\", \"Cookie\": \"session-id=pasted-7\"}");
    raw.sync();

    crawlSendsCookie("session-id=pasted-7");

    raw.sync();
    QVERIFY2(!raw.value("Headers").toString().contains("pasted-7"), qPrintable(raw.value("Headers").toString()));
    QVERIFY(raw.value("Headers").toString().contains("Accept-Language"));
    QFile file(raw.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("pasted-7"));
    QVERIFY2(storedSecret("Headers").contains("session-id=pasted-7"), qPrintable(storedSecret("Headers")));
}

// A settings file without "LogsPath" is read as it is, by the command line as by the window: the
// missing key takes its default and the others keep their values (a first start wrote the
// defaults over them, and the pasted Cookie and a proxy went with them, without a word).
void TestCommandLine::settingsWithoutLogsPathAreReadAsTheyAre()
{
    QCOMPARE(cli({"list", "tasks"}).exitCode, 0); // makes the database
    QVERIFY(saveSecret(QStringLiteral("Headers"), QStringLiteral("{\"Cookie\":\"session-id=kept-9\"}")));
    {
        QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
        raw.remove("LogsPath");
        raw.setValue("MaxCrawlDepth", 4);
        raw.sync();
    }

    m_store.clearHits();
    const Run crawl = cli({"crawl", "--site", "US", "--entry", "search", "--input", "lamp"});
    QCOMPARE(crawl.exitCode, 0);
    QVERIFY(!m_store.hits().isEmpty());
    for (const LoopbackStorefront::Hit& hit : m_store.hits())
        QVERIFY2(hit.headers.value("cookie").contains("session-id=kept-9"), hit.headers.value("cookie").constData());

    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
    QVERIFY(!raw.contains("LogsPath")); // reading never writes
    QCOMPARE(raw.value("MaxCrawlDepth").toInt(), 4);
    QVERIFY(storedSecret("Headers").contains("session-id=kept-9"));
    QVERIFY(QDir(m_sandbox->filePath("home/Documents/VORLENT/logs")).exists()); // the default folder
}

void TestCommandLine::crawlStoresTheRows()
{
    const Run crawl = cli({"crawl", "--site", "US", "--entry", "search", "--input", "lamp"});
    QVERIFY2(crawl.normalExit, qPrintable(crawl.err));
    QCOMPARE(crawl.exitCode, 0);
    const QStringList ids = taskIds(crawl.out);
    QCOMPARE(ids.size(), 1);
    QCOMPARE(crawl.out, QStringLiteral("%1\tFinished\tlamp\n").arg(ids.first()));

    // The window's rules made the task and its start URL; the three pages' rows are stored.
    QCOMPARE(column("SELECT `site` || '|' || `entry` || '|' || `input_str` || '|' || `status` FROM `%1_tasks`;"),
             QStringList{"US|0|lamp|5"});
    QCOMPARE(column("SELECT `start_url` FROM `%1_tasks`;"), QStringList{m_store.url("/s?k=lamp&ref=nb_sb_noss")});
    QCOMPARE(column("SELECT `rank` || ':' || `asin` FROM `%1_search` WHERE `task_id`=? ORDER BY `id`;",
                    {ids.first().toULongLong()}),
             (QStringList{"1:B0LAMP0001", "2:B0LAMP0002", "3:B0LAMP0003", "4:B0LAMP0004", "5:B0LAMP0005",
                          "6:B0LAMP0006", "7:B0LAMP0007", "8:B0LAMP0008"}));
    QCOMPARE(column("SELECT `status` FROM `%1_requests` ORDER BY `request_id`;"), (QStringList{"4", "4", "5"}));

    // One progress line per request, in the order they ran, with the status each was left in.
    const QStringList lines = progressLines(crawl.err);
    QCOMPARE(lines.size(), 3);
    const QStringList statuses{"Parsed", "Parsed", "Finished"};
    const QStringList targets{"/s?k=lamp&ref=nb_sb_noss", "/s?k=lamp&page=2&ref=sr_pg_2",
                              "/s?k=lamp&page=3&ref=sr_pg_3"};
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(
            lines.at(i).startsWith(QStringLiteral("vorlent-cli: [%1] task %2, request ").arg(i + 1).arg(ids.first())),
            qPrintable(lines.at(i)));
        QVERIFY2(lines.at(i).contains(QStringLiteral(": %1, HTTP 200, ").arg(statuses.at(i))), qPrintable(lines.at(i)));
        QVERIFY2(lines.at(i).endsWith(m_store.url(targets.at(i))), qPrintable(lines.at(i)));
    }
    QVERIFY2(crawl.err.contains(QStringLiteral("1 of 1 task(s) finished, 3 request(s)")), qPrintable(crawl.err));
    // The same day log as the window's.
    QFile log(m_sandbox->filePath(QStringLiteral("home/Documents/VORLENT/logs/%1.log")
                                      .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(
        log.readAll().contains(QStringLiteral("Save task completed, TaskID:%1, Site:'US'").arg(ids.first()).toUtf8()));
    // The guard is given back at the end.
    QVERIFY(!m_sandbox->guardHeld());
}

void TestCommandLine::inputFileGivesOneTaskPerLine()
{
    // Without --site the crawl takes the Default Website of the settings.
    writeSettings(QStringLiteral("Germany"));
    const QString list = m_sandbox->filePath("work/inputs.txt");
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("desk\r\n\n  floor  \n   \nwall");
    file.close();
    const Run crawl = cli({"crawl", "--input-file", list});
    QVERIFY2(crawl.normalExit, qPrintable(crawl.err));
    QCOMPARE(crawl.exitCode, 0);
    QCOMPARE(taskIds(crawl.out).size(), 3);
    QCOMPARE(column("SELECT `site` || '|' || `input_str` || '|' || `status` FROM `%1_tasks` ORDER BY `task_id`;"),
             (QStringList{"DE|desk|5", "DE|floor|5", "DE|wall|5"}));
    QCOMPARE(column("SELECT COUNT(*) FROM `%1_search`;"), QStringList{"6"});
    QCOMPARE(progressLines(crawl.err).size(), 3);
}

// Bestseller lists are loaded in the web view: the child has no display and no platform named, so
// this runs only when the program chose the offscreen platform before its application object.
void TestCommandLine::bestsellerThroughThePageLoaderHeadless()
{
    QVERIFY(!m_env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !m_env.contains(QStringLiteral("DISPLAY")));
    const Run crawl = cli({"crawl", "--entry", "bestseller", "--input", m_store.url("/gp/bestsellers/kitchen")});
    QVERIFY2(crawl.normalExit, qPrintable(crawl.err));
    QVERIFY2(crawl.exitCode == 0, qPrintable(crawl.err));
    QCOMPARE(column("SELECT `rank` || ':' || `asin` FROM `%1_bestseller` ORDER BY `id`;"),
             (QStringList{"1:B0BSKITCH1", "2:B0BSKITCH2", "51:B0BSKITCH3"}));
    const QStringList lines = progressLines(crawl.err);
    QCOMPARE(lines.size(), 2);
    // (The page loader's status code is that of the page's last reply, an image's here.)
    QVERIFY2(lines.at(1).contains(QStringLiteral(": Finished, HTTP ")), qPrintable(lines.at(1)));
}

void TestCommandLine::failedCrawlExitsOne_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("statusLine"); // the task's line on standard output
    QTest::addColumn<QString>("said");       // on standard error
    QTest::addColumn<QStringList>("tasks");  // status of each stored task, in order
    QTest::addColumn<QStringList>("sites");  // and its site
    QTest::newRow("refused page") << QStringList{"crawl", "--input", "refused"} << "Download Failed\trefused"
                                  << "Download Failed, HTTP 503, " << QStringList{"-2"} << QStringList{"US"};
    QTest::newRow("page without results") << QStringList{"crawl", "--input", "empty"} << "Parse Failed\tempty"
                                          << "Parse Failed, HTTP 200, " << QStringList{"-3"} << QStringList{"US"};
    // the reason the log and the requests page give
    QTest::newRow("page without results says why")
        << QStringList{"crawl", "--input", "empty"} << "Parse Failed\tempty"
        << "(no results on this page)" << QStringList{"-3"} << QStringList{"US"};
    QTest::newRow("one of two fails") << QStringList{"crawl", "--input", "desk", "--input", "refused"}
                                      << "Download Failed\trefused"
                                      << "(HTTP 503)" << QStringList{"5", "-2"} << QStringList{"US", "US"};
    QTest::newRow("input the start-URL rules refuse")
        << QStringList{"crawl", "--entry", "bestseller", "--input", "lamp"} << QString()
        << "Warning: Incorrect Bestseller URL!\nvorlent-cli: no task for the input 'lamp'" << QStringList{}
        << QStringList{};
    QTest::newRow("one input refused, the other runs")
        << QStringList{"crawl", "--entry", "reviews", "--input", "https://x/Reviews", "--input", "B0CLI00001"}
        << QString() << "Warning: Incorrect Reviews URL!" << QStringList{"-2"} << QStringList{"US"};
    QTest::newRow("a URL of no known storefront")
        << QStringList{"crawl", "--entry", "product", "--input", "https://www.example.com/dp/B0CLI00001"} << QString()
        << "Warning: Unknown storefront! The URL is on example.com.\nvorlent-cli: no task for the input "
           "'https://www.example.com/dp/B0CLI00001'"
        << QStringList{} << QStringList{};
    // The task is made on the URL's storefront, and the line says so; its host is not the
    // loopback's, so the download is refused at once.
    QTest::newRow("a URL of another storefront")
        << QStringList{"crawl", "--site", "US", "--entry", "product", "--input", "https://www.amazon.de/dp/B0CLI00001"}
        << "Download Failed\thttps://www.amazon.de/dp/B0CLI00001"
        << "Information: the URL is on amazon.de: the task uses Germany\nvorlent-cli: 1 task(s) on DE, entry product"
        << QStringList{"-2"} << QStringList{"DE"};
}

void TestCommandLine::failedCrawlExitsOne()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, statusLine);
    QFETCH(QString, said);
    QFETCH(QStringList, tasks);
    const Run crawl = cli(arguments);
    QVERIFY2(crawl.normalExit, qPrintable(crawl.err));
    QCOMPARE(crawl.exitCode, 1);
    if (!statusLine.isEmpty())
        QVERIFY2(crawl.out.contains(QStringLiteral("\t%1\n").arg(statusLine)), qPrintable(crawl.out));
    QVERIFY2(crawl.err.contains(said), qPrintable(crawl.err));
    QCOMPARE(column("SELECT `status` FROM `%1_tasks` ORDER BY `task_id`;"), tasks);
    QFETCH(QStringList, sites);
    QCOMPARE(column("SELECT `site` FROM `%1_tasks` ORDER BY `task_id`;"), sites);
}

void TestCommandLine::exportWritesTheFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rows");
    QTest::newRow("csv, every row") << QStringList{"--format", "csv"} << "rows.csv" << 10;
    QTest::newRow("jsonl of one task") << QStringList{"--format", "jsonl", "--task-id", "@DESK@"} << "rows.jsonl" << 2;
    QTest::newRow("xlsx, extension added") << QStringList{"--format", "xlsx"} << "rows" << 10;
    QTest::newRow("keywords") << QStringList{"--keywords", "B0LAMP0007"} << "seven.jsonl" << 2;
    QTest::newRow("today's rows") << QStringList{"--from", QDate::currentDate().toString(Qt::ISODate), "--to",
                                                 QDate::currentDate().toString(Qt::ISODate)}
                                  << "today.csv" << 10;
}

void TestCommandLine::exportWritesTheFile()
{
    QFETCH(QStringList, options);
    QFETCH(QString, file);
    QFETCH(int, rows);
    const Run crawl = cli({"crawl", "--input", "lamp", "--input", "desk"});
    QCOMPARE(crawl.exitCode, 0);
    const QString desk = taskIds(crawl.out).value(1);
    options.replaceInStrings(QStringLiteral("@DESK@"), desk);

    const QString path = m_sandbox->filePath("work/" + file);
    const Run exported = cli(QStringList{"export", "--category", "search"} + options + QStringList{path});
    QVERIFY2(exported.normalExit, qPrintable(exported.err));
    QCOMPARE(exported.exitCode, 0);
    const QString written = QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".xlsx") : path;
    QCOMPARE(exported.out, written + QLatin1Char('\n'));
    QVERIFY2(exported.err.contains(QStringLiteral("exported %1 rows of search").arg(rows)), qPrintable(exported.err));

    QFile out(written);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    if (written.endsWith(QLatin1String(".csv"))) {
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QByteArray> lines = bytes.trimmed().split('\n');
        QCOMPARE(lines.size(), 1 + rows);
        QVERIFY(lines.first().contains("ASIN"));
        QVERIFY(bytes.contains("B0LAMP0001"));
    } else if (written.endsWith(QLatin1String(".jsonl"))) {
        const QList<QByteArray> lines = bytes.trimmed().split('\n');
        QCOMPARE(lines.size(), rows);
        for (const QByteArray& line : lines) {
            const QJsonObject row = QJsonDocument::fromJson(line).object();
            QVERIFY2(row.value(QStringLiteral("asin")).toString().startsWith(QLatin1String("B0LAMP")),
                     line.constData());
            if (options.contains(QStringLiteral("--task-id")))
                QCOMPARE(QString::number(row.value(QStringLiteral("task_id")).toDouble(), 'f', 0), desk);
        }
    } else {
        QVERIFY(bytes.startsWith("PK")); // a zip container: the workbook
    }
}

void TestCommandLine::exportOfNothingExitsOne()
{
    const QString path = m_sandbox->filePath("work/reviews.csv");
    const Run exported = cli({"export", "--category", "reviews", path});
    QCOMPARE(exported.exitCode, 1);
    QVERIFY2(exported.err.contains(QStringLiteral("Nothing to export under this filter")), qPrintable(exported.err));
    QVERIFY(!QFile::exists(path));
}

void TestCommandLine::listPrintsTheTables()
{
    const Run crawl = cli({"crawl", "--input", "lamp", "--input", "refused"});
    QCOMPARE(crawl.exitCode, 1);
    const QStringList ids = taskIds(crawl.out);
    QCOMPARE(ids.size(), 2);

    const Run tasks = cli({"list", "tasks"});
    QCOMPARE(tasks.exitCode, 0);
    QStringList lines = tasks.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4); // headers, rule, two tasks
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("ID  TaskID")), qPrintable(lines.at(0)));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("--  ---")));
    // Newest first, entry and status by name.
    QVERIFY2(lines.at(2).contains(ids.at(1)) && lines.at(2).contains(QStringLiteral("Download Failed")),
             qPrintable(lines.at(2)));
    QVERIFY2(lines.at(3).contains(ids.at(0)) && lines.at(3).contains(QStringLiteral("  Search  lamp  ")) &&
                 lines.at(3).contains(QStringLiteral("  Finished  ")),
             qPrintable(lines.at(3)));
    // Every column starts where its header does.
    const int status = lines.at(0).indexOf(QStringLiteral("Status"));
    QCOMPARE(lines.at(3).mid(status, 8), QStringLiteral("Finished"));

    const Run failed = cli({"list", "tasks", "--status", "failed"});
    lines = failed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(2).contains(ids.at(1)));

    const Run requests = cli({"list", "requests", "--status", "finished"});
    QCOMPARE(requests.exitCode, 0);
    lines = requests.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2 + 3); // the three pages of lamp
    for (int i = 2; i < lines.size(); ++i)
        QVERIFY2(lines.at(i).contains(ids.at(0)), qPrintable(lines.at(i)));
}

void TestCommandLine::refusesWhileAnotherCopyRuns()
{
    m_store.clearHits();
    SingleInstance window;
    QVERIFY(window.claim());
    for (const QStringList& arguments : {QStringList{"list", "tasks"}, QStringList{"crawl", "--input", "lamp"},
                                         QStringList{"export", "--category", "search", "rows.csv"}}) {
        const Run refused = cli(arguments);
        QVERIFY(refused.normalExit);
        QCOMPARE(refused.exitCode, 3);
        QCOMPARE(refused.err, QStringLiteral("vorlent-cli: VORLENT is running; close it or use the window\n"));
        QCOMPARE(refused.out, QString());
    }
    // Nothing was crawled or stored.
    QCOMPARE(m_store.hitCount("/s"), 0);
    QVERIFY(!QFile::exists(Database::filePathIn(m_sandbox->filePath("data/VORLENT/data"))));
    window.release();
    QCOMPARE(cli({"list", "tasks"}).exitCode, 0);
}

void TestCommandLine::windowRefusesWhileItCrawlsAndSignalEndsIt()
{
    m_store.clearHits();
    QProcess* crawl = start(QStringLiteral(CLI_DRIVER), {"crawl", "--input", "waiting"}, m_env);
    // The storefront holds the page, so the crawl stays in its download.
    QTRY_VERIFY_WITH_TIMEOUT(m_store.hitCount("/s") == 1, 60000);
    QVERIFY(m_sandbox->guardHeld());

    QProcessEnvironment windowEnv = m_env;
    windowEnv.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess* window = start(QStringLiteral(VORLENT_PROGRAM), {}, windowEnv);
    QTRY_VERIFY_WITH_TIMEOUT(window->state() == QProcess::NotRunning, 60000);
    QCOMPARE(window->exitStatus(), QProcess::NormalExit);
    QCOMPARE(window->exitCode(), 1);
    QVERIFY(window->readAllStandardError().contains("vorlent is running already!"));
    QCOMPARE(crawl->state(), QProcess::Running);

    ::kill(pid_t(crawl->processId()), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(crawl->state() == QProcess::NotRunning, 60000);
    QCOMPARE(crawl->exitStatus(), QProcess::NormalExit);
    QCOMPARE(crawl->exitCode(), 128 + SIGTERM);
    const QString err = QString::fromUtf8(crawl->readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("stopped by signal %1").arg(SIGTERM)), qPrintable(err));
    // The guard is released, and the request stays for the next start to resume.
    QVERIFY(!m_sandbox->guardHeld());
    QCOMPARE(column("SELECT `status` FROM `%1_requests`;"), QStringList{"1"});
    QCOMPARE(cli({"list", "tasks"}).exitCode, 0);
}

// The pause between two pages is a wait inside the event loop: a signal there ends the program
// then, not when the pause is over, and no further page is asked for on the way out.
void TestCommandLine::signalEndsThePauseBetweenRequests()
{
    m_store.clearHits();
    QProcessEnvironment env = m_env;
    env.insert("VORLENT_TEST_INTERVAL_UNIT_MS", "10000"); // 20 units: a pause of 200 s
    QProcess* crawl = start(QStringLiteral(CLI_DRIVER), {"crawl", "--input", "lamp"}, env);
    // The first page is served; a moment later the chain is in its pause before page 2 (the test
    // does not read the database meanwhile: that would hold its lock against the crawl).
    QTRY_VERIFY_WITH_TIMEOUT(m_store.hitCount("/s") == 1, 60000);
    QTest::qWait(500);
    QString err;
    ::kill(pid_t(crawl->processId()), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(crawl->state() == QProcess::NotRunning, 60000);
    err += QString::fromUtf8(crawl->readAllStandardError());
    QVERIFY2(crawl->exitStatus() == QProcess::NormalExit, qPrintable(err));
    QCOMPARE(crawl->exitCode(), 128 + SIGTERM);
    QCOMPARE(m_store.hitCount("/s"), 1);
    QVERIFY(!m_sandbox->guardHeld());
}

// After a first start and a crawl, the database, settings file, cache, images and logs are the
// user's alone: files 0600 in 0700 folders; a file an earlier version left open (the settings
// file, an old cache file) keeps its contents and is closed to others.
void TestCommandLine::firstStartKeepsTheFilesPrivate()
{
    const QDir root(m_sandbox->path());
    const QString settingsFile = root.filePath("config/Korvane/VORLENT.conf");
    const QFileDevice::Permissions open =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(settingsFile, open));
    const QByteArray settingsBefore = [&] {
        QFile f(settingsFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(root.mkpath("data/VORLENT/cache"));
    QVERIFY(QFile::setPermissions(root.filePath("data/VORLENT/cache"),
                                  open | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    QFile old(root.filePath("data/VORLENT/cache/0123456789abcdef"));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("<html></html>") == 13);
    old.close();
    QVERIFY(QFile::setPermissions(old.fileName(), open));

    const Run crawl = cli({"crawl", "--input", "lamp"});
    QCOMPARE(crawl.exitCode, 0);

    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions file = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions folder = file | QFileDevice::ExeOwner;
    QStringList checked;
    for (const char* top : {"config/Korvane", "data/VORLENT", "home/Documents"}) {
        QVERIFY(QFileInfo(root.filePath(top)).isDir());
        QDirIterator it(root.filePath(top), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        QStringList paths{root.filePath(top)};
        while (it.hasNext())
            paths << it.next();
        for (const QString& path : paths) {
            const QFileInfo info(path);
            const QFileDevice::Permissions mode = info.permissions();
            QVERIFY2((mode & others) == 0, qPrintable(path));
            QVERIFY2((mode & (info.isDir() ? folder : file)) == (info.isDir() ? folder : file), qPrintable(path));
            checked << root.relativeFilePath(path);
        }
    }
    // every kind of file was there to be checked
    for (const QString& expected :
         {QStringLiteral("config/Korvane/VORLENT.conf"), QStringLiteral("data/VORLENT/data"),
          QStringLiteral("data/VORLENT/cache/0123456789abcdef"), QStringLiteral("home/Documents/VORLENT/images"),
          QStringLiteral("home/Documents/VORLENT/logs/%1.log")
              .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))})
        QVERIFY2(checked.contains(expected), qPrintable(checked.join(QLatin1Char(' '))));
    QVERIFY2(checked.filter(QRegularExpression(QStringLiteral("^data/VORLENT/data/.+\\.db$"))).size() == 1,
             qPrintable(checked.join(QLatin1Char(' '))));
    QVERIFY2(checked.filter(QRegularExpression(QStringLiteral("^data/VORLENT/cache/[0-9a-f]{32}$"))).size() == 3,
             qPrintable(checked.join(QLatin1Char(' '))));
    // the old files keep what they held
    QFile kept(old.fileName());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("<html></html>"));
    QVERIFY(!settingsBefore.isEmpty());
}

QString TestCommandLine::killedLampCrawl()
{
    m_store.clearHits();
    QProcessEnvironment env = m_env;
    env.insert("VORLENT_TEST_INTERVAL_UNIT_MS", "10000"); // a pause of 200 s after each page
    QProcess* crawl = start(QStringLiteral(CLI_DRIVER), {"crawl", "--input", "lamp"}, env);
    if (!QTest::qWaitFor([&] { return m_store.hitCount("/s") == 1; }, 60000))
        return QString();
    QTest::qWait(500);
    ::kill(pid_t(crawl->processId()), SIGKILL);
    if (!QTest::qWaitFor([&] { return crawl->state() == QProcess::NotRunning; }, 60000))
        return QString();
    const QStringList ids = column("SELECT `task_id` FROM `%1_tasks`;");
    return ids.size() == 1 ? ids.first() : QString();
}

// The three pages of lamp stored once each, ranked as a crawl without the kill ranks them.
void TestCommandLine::checkLampRowsOnce(const QString& taskId)
{
    QCOMPARE(column("SELECT `rank` || ':' || `asin` FROM `%1_search` WHERE `task_id`=? ORDER BY `id`;",
                    {taskId.toULongLong()}),
             (QStringList{"1:B0LAMP0001", "2:B0LAMP0002", "3:B0LAMP0003", "4:B0LAMP0004", "5:B0LAMP0005",
                          "6:B0LAMP0006", "7:B0LAMP0007", "8:B0LAMP0008"}));
    int lampPages = 0;
    for (const LoopbackStorefront::Hit& hit : m_store.hits())
        lampPages += hit.target.startsWith(QLatin1String("/s?k=lamp")) ? 1 : 0;
    QCOMPARE(lampPages, 3); // each page once: the first before the kill, the others after
}

// A crawl killed in the middle leaves its task unfinished: the running tasks list it, and the next
// crawl of another input first takes it up. Both tasks end Finished.
void TestCommandLine::crawlResumesTheWorkAKillLeft()
{
    const QString stranded = killedLampCrawl();
    QVERIFY(!stranded.isEmpty());
    QVERIFY(!m_sandbox->guardHeld());
    QCOMPARE(column("SELECT `status` FROM `%1_tasks`;"), QStringList{"4"}); // Parsed, its next page queued

    const Run running = cli({"list", "tasks", "--status", "running"});
    QCOMPARE(running.exitCode, 0);
    const QStringList lines = running.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3); // headers, rule, the one unfinished task
    QVERIFY2(lines.at(2).contains(stranded) && lines.at(2).contains(QStringLiteral("Parsed")), qPrintable(lines.at(2)));

    const Run crawl = cli({"crawl", "--input", "desk"});
    QVERIFY2(crawl.normalExit, qPrintable(crawl.err));
    QCOMPARE(crawl.exitCode, 0);
    const QStringList ids = taskIds(crawl.out);
    QCOMPARE(ids.size(), 2);
    QCOMPARE(ids.first(), stranded);
    QCOMPARE(crawl.out, QStringLiteral("%1\tFinished\tlamp\n%2\tFinished\tdesk\n").arg(stranded, ids.at(1)));
    QVERIFY2(crawl.err.contains(QStringLiteral("1 unfinished task(s) resumed")), qPrintable(crawl.err));
    QCOMPARE(column("SELECT `status` FROM `%1_tasks` ORDER BY `task_id`;"), (QStringList{"5", "5"}));
    checkLampRowsOnce(stranded);
    QCOMPARE(m_store.hitCount("/s"), 4); // lamp's three pages and desk's one
    QCOMPARE(cli({"list", "tasks", "--status", "running"}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(),
             2); // none left
}

// `resume` takes up the work without making a task; with nothing left it says so and ends well.
void TestCommandLine::resumeRunsTheWorkAKillLeft()
{
    const QString stranded = killedLampCrawl();
    QVERIFY(!stranded.isEmpty());
    const Run resumed = cli({"resume"});
    QVERIFY2(resumed.normalExit, qPrintable(resumed.err));
    QCOMPARE(resumed.exitCode, 0);
    QCOMPARE(resumed.out, QStringLiteral("%1\tFinished\tlamp\n").arg(stranded));
    QCOMPARE(column("SELECT `task_id` || ':' || `status` FROM `%1_tasks`;"), QStringList{stranded + ":5"});
    checkLampRowsOnce(stranded);

    const Run again = cli({"resume"});
    QCOMPARE(again.exitCode, 0);
    QVERIFY(again.out.isEmpty());
    QVERIFY2(again.err.contains(QStringLiteral("nothing to resume")), qPrintable(again.err));
    QCOMPARE(m_store.hitCount("/s"), 3);
}

// On a terminal the progress is one line rewritten in place (a carriage return and a wipe before
// each new state): the requests done, the page of the task in hand, and at the end the summary
// on a line of its own. No line per request is left behind.
void TestCommandLine::progressLineOnATerminal()
{
    const Run crawl = cliOnTerminal({"crawl", "--site", "US", "--entry", "search", "--input", "lamp"});
    QVERIFY2(crawl.normalExit, qPrintable(crawl.err));
    QCOMPARE(crawl.exitCode, 0);
    QCOMPARE(taskIds(crawl.out).size(), 1);
    const QString wipe = QStringLiteral("\r\x1b[K");
    QVERIFY2(crawl.err.count(wipe) >= 3, qPrintable(crawl.err));
    QVERIFY2(crawl.err.contains(QRegularExpression(QStringLiteral("\\[1 done\\] Parsed, HTTP 200 · task \\d+: page 2 "
                                                                  "of at most 11, 3 rows"))),
             qPrintable(crawl.err));
    QVERIFY2(crawl.err.contains(QStringLiteral("[3 done] Finished, HTTP 200")), qPrintable(crawl.err));
    QVERIFY2(progressLines(crawl.err).isEmpty(), qPrintable(crawl.err));
    QVERIFY2(crawl.err.contains(wipe + QStringLiteral("vorlent-cli: 1 of 1 task(s) finished, 3 request(s)\n")),
             qPrintable(crawl.err));
}

// Elsewhere (a pipe, a file, cron's mail) every line is plain: no carriage return, no terminal
// codes; creating many tasks says how far it is every thousand inputs.
void TestCommandLine::plainLinesWithoutATerminal()
{
    const QString list = m_sandbox->filePath("work/many.txt");
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 1200; ++i)
        file.write(QStringLiteral("http://example.com/s?k=%1\n").arg(i).toUtf8()); // refused: not a storefront
    file.close();
    const Run many = cli({"crawl", "--site", "US", "--entry", "search", "--input-file", list});
    QVERIFY2(many.normalExit, qPrintable(many.err.right(2000)));
    QCOMPARE(many.exitCode, 1);
    QCOMPARE(many.err.count(QStringLiteral("vorlent-cli: Creating tasks: 1000 of 1200\n")), 1);
    QVERIFY(!many.err.contains(QStringLiteral("Creating tasks: 1200")));

    const Run crawl = cli({"crawl", "--site", "US", "--entry", "search", "--input", "lamp"});
    QCOMPARE(crawl.exitCode, 0);
    QCOMPARE(progressLines(crawl.err).size(), 3);
    for (const Run* run : {&many, &crawl}) {
        QVERIFY(!run->err.contains(QLatin1Char('\r')));
        QVERIFY(!run->err.contains(QLatin1Char('\x1b')));
    }
}

// A server's watches: added, listed, run when due (the product read, the keyword's three tracked
// ASINs placed), not run again before their day, removed; the alerts listed since a moment.
void TestCommandLine::watchesFromTheCommandLine()
{
    const Run product = cli({"watch", "add", "--site", "US", "--asin", "B0KETTLE01", "--price-at-most", "40"});
    QCOMPARE(product.exitCode, 0);
    const Run keyword =
        cli({"watch", "add", "--keyword", "lamp", "--track", "B0LAMP0001,B0LAMP0002,B0LAMP0003", "--first-page"});
    QCOMPARE(keyword.exitCode, 0);
    const QString productId = product.out.trimmed();
    const QString keywordId = keyword.out.trimmed();
    QVERIFY(!productId.isEmpty() && productId != keywordId);
    QCOMPARE(cli({"watch", "add", "--asin", "nope"}).exitCode, 1);
    QCOMPARE(cli({"watch", "add", "--keyword", "lamp"}).exitCode, 2);

    const Run list = cli({"watch", "list"});
    QCOMPARE(list.exitCode, 0);
    QVERIFY2(list.out.contains(QLatin1String("B0KETTLE01")) && list.out.contains(QLatin1String("price<=40")),
             qPrintable(list.out));
    QVERIFY(list.out.contains(QLatin1String("B0LAMP0001,B0LAMP0002,B0LAMP0003")));

    m_store.clearHits();
    const Run first = cli({"watch", "run"});
    QCOMPARE(first.exitCode, 0);
    QVERIFY2(first.err.contains(QLatin1String("2 watch(es) due")), qPrintable(first.err));
    QCOMPARE(m_store.hitCount("/dp/B0KETTLE01"), 1);
    QCOMPARE(column(QStringLiteral("SELECT `asin` || ':' || `organic_rank` FROM `%1_watch_ranks` ORDER BY `asin`;")),
             (QStringList{"B0LAMP0001:1", "B0LAMP0002:2", "B0LAMP0003:3"}));
    const Run again = cli({"watch", "run"});
    QVERIFY2(again.err.contains(QLatin1String("0 watch(es) due")), qPrintable(again.err));
    // The product's day has come: its finished task runs again, the keyword's does not.
    QVERIFY(onDatabase([](Database& db) {
        return db.exec(QStringLiteral("UPDATE `%1_tasks` SET `next_run`='2000-01-01 00:00:00' WHERE `entry`=2;"), {});
    }));
    const Run due = cli({"watch", "run"});
    QVERIFY2(due.err.contains(QLatin1String("1 watch(es) due")), qPrintable(due.err));
    QCOMPARE(due.exitCode, 0);
    QCOMPARE(m_store.hitCount("/dp/B0KETTLE01"), 2);
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM `%1_watch_ranks`;")), QStringList{"3"});
    QVERIFY(cli({"watch", "run"}).err.contains(QLatin1String("0 watch(es) due"))); // its next day is set

    const Run alerts = cli({"alerts", "--since", "2000-01-01"});
    QCOMPARE(alerts.exitCode, 0);
    QVERIFY(alerts.out.startsWith(QLatin1String("time")));
    QCOMPARE(cli({"alerts", "--since", "yesterday"}).exitCode, 2);
    QCOMPARE(cli({"watch", "webhook", "http://127.0.0.1/hook"}).exitCode, 1);

    QCOMPARE(cli({"watch", "remove", productId}).exitCode, 0);
    QVERIFY(!cli({"watch", "list"}).out.contains(QLatin1String("B0KETTLE01")));
    QCOMPARE(cli({"watch", "remove", productId}).exitCode, 1);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "TestCommandLine.moc"

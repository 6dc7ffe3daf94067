// The parse stage against a real database and a fake engine: statuses, records, ranks and
// counts, messages, log lines, follow-ups, and the incremental review and question crawls.

#include "TestParseDispatcherPages.h"
#include "engine/ParseDispatcher.h"
#include "engine/RequestQueue.h"
#include "logging/Logger.h"
#include "records/Records.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"
#include "storage/Statements.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/SqlColumn.h"
#include "tests/support/TempDatabase.h"

#include <QFile>
#include <QFuture>
#include <QHash>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Stands for the site "US" in these tests. crawl() cuts it off the front of a URL to get the
// target, and the pages come from files or generated text, so nothing is fetched from it.
const QString kOrigin = QStringLiteral("https://shop.test");

// The engine as far as the parse stage sees it: its request queue, where created requests are
// stored as rows and queued so a test can play the crawl page by page, and what the engine keeps
// of each applied outcome.
class FakeHost : public RequestQueue
{
public:
    // One entry for each call of createRequest(), the refused ones included, so a test can see
    // what the dispatcher asked for even when nothing was queued.
    struct Call
    {
        QString url;
        quint64 taskId;
        quint32 entry;
        QString inputStr;
    };

    FakeHost(Database& db, Notifier& notifier, const Settings& settings)
        : RequestQueue(db, notifier, settings), m_db(db)
    {
    }

    bool createRequest(const QString& url, quint64 taskId, quint32 entry, const QString& inputStr) override
    {
        created << Call{url, taskId, entry, inputStr};
        if (taskId == 0 || !acceptRequests)
            return false;
        AS_REQUEST request;
        request.task_id = taskId;
        request.request_id = ++lastId;
        request.entry = entry;
        request.input_str = inputStr;
        request.url = url;
        request.create_time = request.update_time = QDateTime::currentDateTime();
        if (!m_db.saveRequest(request))
            return false;
        queue << request;
        return true;
    }
    // What the engine does with the result of a parse.
    void take(quint64 taskId, quint64 requestId, const ParseDispatcher::Result& result)
    {
        // The engine keeps no copy of the request's status: it reads the row.
        if (const Database::Read<std::optional<AS_REQUEST>> row = m_db.request(requestId); row.value)
            currentStatus[requestId] = row.value->status;
        if (result.pendingImages)
            pendingImages[taskId] = *result.pendingImages;
        if (result.endsTask) {
            finished << qMakePair(taskId, int(Status::Finished));
            m_db.updateTaskStatus(taskId, Status::Finished);
        }
    }

    bool acceptRequests = true;
    quint64 lastId = 5000;
    QList<Call> created;
    QList<AS_REQUEST> queue;
    // The status that the parse result reported, kept beside the stored row so that a test can
    // check that the two agree.
    QHash<quint64, qint32> currentStatus;
    // The stored status of the request under parse at each count report. It shows whether the
    // status was written before or after the records were saved, which differs by kind of page.
    QList<qint32> statusAtSave;
    QList<QPair<quint64, int>> finished;
    // Pages done so far for each task, handed to the dispatcher with the next page. crawl() raises
    // it after each parse, and some tests set it by hand to start in the middle of a crawl.
    QHash<quint64, quint32> pages;
    // The latest count the saver reported for each task, filled by the observer that init()
    // installs.
    QHash<quint64, quint32> saved;
    QHash<quint64, qint32> pendingImages;

private:
    Database& m_db;
};

// A file that cannot be opened gives an empty page and no error of its own, so a missing test file
// shows up later as a failed comparison.
QByteArray readPage(const QString& name)
{
    QFile file(QStringLiteral(VORLENT_TEST_DATA "/parse/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class TestParseDispatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void warmUpLeavesNoTrace();
    void unknownEntryIsNotParsed();
    void searchSavesRanksAndFollows();
    void searchStopsAtCrawlDepth();
    void deliveryAbroadIsLoggedOncePerTask();
    void pageEndsAtItsFirstNul();
    void failedPagesEndParseFailed_data();
    void failedPagesEndParseFailed();
    void unknownTaskStillSavesButCannotFollow();
    void bestsellerSavesAndFinishes();
    void productSavesOrRejects_data();
    void productSavesOrRejects();
    void advertisementKeepsCarouselRanks();
    void reviewsCrawlIncrementally();
    void reviewsSmallProductNeedsNoJump();
    void reviewsReadAgainAreRejected();
    void reviewsCaptchaIsNotUpToDate();
    void reviewsLimitedSelectionIsSaid();
    void lostJumpIsReported();
    void questionsCrawlIncrementally();
    void questionsReadAgainReplaceTheirRows();
    void imagesQueueOneRequestPerLink();
    void imagesWithoutLinksFinishTheTask();
    void imagesOnlyTheStartPageCounts();
    void saveSlotKeepsItsListDuringABox();
    void databaseFailuresAreReported_data();
    void databaseFailuresAreReported();
    void parseRunsWhileEventsGoOn();
    void slowParseIsGivenUp();

private:
    quint64 addTask(quint32 entry, const QString& input, const QString& startUrl);
    quint64 addRequest(quint64 taskId, quint32 entry, const QString& url);
    void parse(quint64 taskId, quint64 requestId, quint32 entry, const QByteArray& page);
    // Plays the queued requests until none is left; `serve` gives the page of a URL.
    QStringList crawl(const std::function<QByteArray(const QString&)>& serve);
    qint32 taskStatus(quint64 taskId);
    qint32 requestStatus(quint64 requestId);
    int rowCount(const QString& table, const QString& where = QString(), const QVariantList& values = {});
    QStringList column(const QString& statement, const QVariantList& values = {});
    bool logged(const QString& text) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TempDatabase> m_temp;
    // Points into m_temp and is valid only between init() and cleanup().
    Database* m_db = nullptr;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Sites> m_sites;
    std::unique_ptr<Logger> m_logger;
    std::unique_ptr<RecordingNotifier> m_notifier;
    std::unique_ptr<FakeHost> m_host;
    // Built from references to the database, notifier, logger, settings, sites and host, so it is
    // created after them and released before the host and the database.
    std::unique_ptr<ParseDispatcher> m_dispatcher;
    QStringList m_lines;
    // Shared by tasks and requests: addTask() and addRequest() each take the next number, so a
    // task followed by its request gives 1001 and 1002.
    quint64 m_nextId = 1000;
    // The request now being parsed. The count observer is told only the task, so it needs this to
    // look up the request's status.
    quint64 m_parsing = 0;
};

void TestParseDispatcher::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Database::registerDriver();
}

// The dispatcher comes last because it takes references to the objects made before it. A failed
// check leaves the method early, so the later members are not replaced.
void TestParseDispatcher::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_temp = std::make_unique<TempDatabase>();
    QVERIFY(m_temp->isValid());
    m_db = &m_temp->database();
    m_settings = std::make_unique<Settings>();
    // Ten is more than the six pages of the longest crawl in these tests, so the depth limit stays
    // out of the way. The test about the limit lowers it to 3.
    m_settings->setMaxCrawlDepth(10);
    m_sites = std::make_unique<Sites>();
    m_sites->setOrigin(QStringLiteral("US"), kOrigin);
    m_logger = std::make_unique<Logger>();
    // The same test object runs all the tests, so the lines of the previous one have to be dropped
    // here.
    m_lines.clear();
    connect(m_logger.get(), &Logger::lineWritten, this, [this](const QString& line) { m_lines << line; });
    m_notifier = std::make_unique<RecordingNotifier>();
    m_host = std::make_unique<FakeHost>(*m_db, *m_notifier, *m_settings);
    m_dispatcher = std::make_unique<ParseDispatcher>(*m_db, *m_notifier, *m_logger, *m_settings, *m_sites, *m_host);
    // The order of status and save differs by kind: the request's status at each count.
    m_dispatcher->saver().setCountObserver([this](quint64 taskId) {
        // Reading the count inside the callback means that the map ends up with the last value
        // reported, which is the task's total.
        m_host->saved[taskId] = m_dispatcher->saver().savedItemCount(taskId);
        m_host->statusAtSave << requestStatus(m_parsing);
    });
}

// Releases the dispatcher before the host and the database it was built on. m_db is cleared before
// the object it points into goes away. The settings, logger and notifier stay until the next
// init() replaces them.
void TestParseDispatcher::cleanup()
{
    m_dispatcher.reset();
    m_host.reset();
    m_db = nullptr;
    m_temp.reset();
    m_dir.reset();
}

// Gives 0 when the row could not be stored. The number is used up either way.
quint64 TestParseDispatcher::addTask(quint32 entry, const QString& input, const QString& startUrl)
{
    const quint64 taskId = ++m_nextId;
    return saveUsTask(*m_db, taskId, entry, input, startUrl) ? taskId : 0;
}

// Stores the request as Downloaded, the state just before a parse. A test that still finds
// Downloaded afterwards knows that the dispatcher left the request alone. Gives 0 when the row
// could not be stored.
quint64 TestParseDispatcher::addRequest(quint64 taskId, quint32 entry, const QString& url)
{
    AS_REQUEST request;
    request.task_id = taskId;
    request.request_id = ++m_nextId;
    request.entry = entry;
    request.url = url;
    request.status = Status::Downloaded;
    request.create_time = request.update_time = QDateTime::currentDateTime();
    if (!m_db->saveRequest(request))
        return 0;
    return request.request_id;
}

void TestParseDispatcher::parse(quint64 taskId, quint64 requestId, quint32 entry, const QByteArray& page)
{
    m_parsing = requestId;
    // The outcome comes back from the event loop, once the worker has parsed the page.
    auto kept = std::make_shared<std::optional<ParseDispatcher::Result>>();
    m_dispatcher->parsePage(taskId, requestId, entry, page.constData(), m_host->pages.value(taskId),
                            [kept](const ParseDispatcher::Result& result) { *kept = result; });
    QVERIFY2(QTest::qWaitFor([kept] { return kept->has_value(); }, 30000), "the parse never ended");
    m_host->take(taskId, requestId, **kept);
}

// Takes requests from the front of the queue in the order they were created. A parse can append
// follow-ups, so the loop runs until a page asks for nothing more. The returned targets are the
// visited URLs without the origin, in order, repeats included.
QStringList TestParseDispatcher::crawl(const std::function<QByteArray(const QString&)>& serve)
{
    QStringList visited;
    while (!m_host->queue.isEmpty()) {
        const AS_REQUEST request = m_host->queue.takeFirst();
        const QString target = request.url.mid(kOrigin.size());
        visited << target;
        const QByteArray page = serve(target);
        parse(request.task_id, request.request_id, request.entry, page);
        m_host->pages[request.task_id] += 1; // counted after the parse, as the engine does
        if (visited.size() > 50)
            break; // a crawl that never ends is a failure, not a hang
    }
    return visited;
}

// Gives -100 when there is no such row. No test expects that value, so a missing row fails the
// comparison instead of passing for a real status.
qint32 TestParseDispatcher::taskStatus(quint64 taskId)
{
    const QStringList values = column(QStringLiteral("SELECT `status` FROM `%1_tasks` WHERE `task_id`=?;"),
                                      {QVariant::fromValue<quint64>(taskId)});
    return values.isEmpty() ? -100 : values.first().toInt();
}

// Uses the same -100 for a missing row as taskStatus(). The count observer calls this in the
// middle of a save, so it has to read the stored row and not a remembered value.
qint32 TestParseDispatcher::requestStatus(quint64 requestId)
{
    const QStringList values = column(QStringLiteral("SELECT `status` FROM `%1_requests` WHERE `request_id`=?;"),
                                      {QVariant::fromValue<quint64>(requestId)});
    return values.isEmpty() ? -100 : values.first().toInt();
}

// The table name is filled in now, but the prefix placeholder is put back: "search" gives "SELECT
// COUNT(*) FROM `%1_search`", with "%1" left for the database to fill. The condition is appended
// directly, so it must begin with a space. The result is -1 when the query gives nothing.
int TestParseDispatcher::rowCount(const QString& table, const QString& where, const QVariantList& values)
{
    const QStringList count = column(QStringLiteral("SELECT COUNT(*) FROM `%1_%2`").arg(QStringLiteral("%1"), table) +
                                         where + QStringLiteral(";"),
                                     values);
    return count.isEmpty() ? -1 : count.first().toInt();
}

QStringList TestParseDispatcher::column(const QString& statement, const QVariantList& values)
{
    return sqlColumn(*m_db, statement, values);
}

// Looks for a part of a line among those written since init() or since the last clear, so a match
// can come from any page parsed in that time.
bool TestParseDispatcher::logged(const QString& text) const
{
    for (const QString& line : m_lines)
        if (line.contains(text))
            return true;
    return false;
}

// ---- dispatch ----

// The warm-up at the engine's start parses on its own thread and leaves nothing behind: no row,
// no box, no log line, and a page gives the same rows after it as before it. It runs once.
void TestParseDispatcher::warmUpLeavesNoTrace()
{
    const auto crawlOnce = [this] {
        const QString start = kOrigin + "/s?k=kettle&ref=nb_sb_noss";
        const quint64 task = addTask(Entry::Search, "kettle", start);
        parse(task, addRequest(task, Entry::Search, start), Entry::Search, readPage("search-page.html"));
        return column(
            "SELECT `asin` || '|' || `rank` || '|' || `title` || '|' || `price` || '|' || `currency` || '|' || "
            "`product_score` || '|' || `reviews_count` || '|' || `is_sponsor` || '|' || `results_count` "
            "FROM `%1_search` WHERE `task_id`=? ORDER BY `id`;",
            {QVariant::fromValue<quint64>(m_nextId - 1)});
    };
    const QStringList before = crawlOnce();
    QCOMPARE(before.size(), 2);
    const int tasks = rowCount("tasks");
    const int requests = rowCount("requests");
    const int rows = rowCount("search");
    m_notifier->clear();
    m_lines.clear();

    QFuture<void> warmUp = m_dispatcher->warmUp();
    QVERIFY(!warmUp.isCanceled()); // a parse was started, not the finished future of a later call
    warmUp.waitForFinished();
    QCoreApplication::processEvents();
    QCOMPARE(rowCount("tasks"), tasks);
    QCOMPARE(rowCount("requests"), requests);
    QCOMPARE(rowCount("search"), rows);
    QCOMPARE(m_notifier->texts(), QStringList());
    QCOMPARE(m_lines, QStringList());
    QCOMPARE(m_host->created.size(), 1); // the first page's follow-up only

    QCOMPARE(crawlOnce(), before);
    // A second dispatcher of the same run finds the parser warm already.
    ParseDispatcher other(*m_db, *m_notifier, *m_logger, *m_settings, *m_sites, *m_host);
    QVERIFY(other.warmUp().isFinished());
}

void TestParseDispatcher::unknownEntryIsNotParsed()
{
    const quint64 task = addTask(Entry::Search, "kettle", kOrigin + "/s?k=kettle&ref=nb_sb_noss");
    // No kind of page has the number 9, so the dispatcher has no parser to choose, although the
    // page itself is a good search page. Request and task both keep the status they were stored
    // with.
    const quint64 request = addRequest(task, 9, kOrigin + "/s?k=kettle&ref=nb_sb_noss");
    parse(task, request, 9, readPage("search-page.html"));
    QCOMPARE(requestStatus(request), qint32(Status::Downloaded));
    QCOMPARE(taskStatus(task), qint32(Status::Pending));
    QCOMPARE(rowCount("search"), 0);

    // Images have no pending list: their save step is nothing.
    PageRecords waiting;
    waiting.search << AS_SEARCH_ITEM{};
    // Puts one search record into the saver without a page, so that a save step for another kind
    // has something it could wrongly touch.
    m_dispatcher->saver().queue(waiting);
    m_dispatcher->saver().on_parseFinished(Entry::Images);
    // Still 1: the step for images neither saved nor dropped the record waiting for the search
    // step.
    QCOMPARE(m_dispatcher->saver().pendingCount(Entry::Search), 1);
    QVERIFY(m_notifier->boxes().isEmpty());
}

// ---- search ----

void TestParseDispatcher::searchSavesRanksAndFollows()
{
    const QString start = kOrigin + "/s?k=kettle&ref=nb_sb_noss";
    const quint64 task = addTask(Entry::Search, "kettle", start);
    const quint64 first = addRequest(task, Entry::Search, start);
    parse(task, first, Entry::Search, readPage("search-page.html"));

    QCOMPARE(taskStatus(task), qint32(Status::Parsed));
    QCOMPARE(requestStatus(first), qint32(Status::Parsed));
    QCOMPARE(m_host->currentStatus.value(first), qint32(Status::Parsed));
    // The result without a title uses up rank 2 and is reported.
    QCOMPARE(m_notifier->texts(), QStringList{"#2, this item is no longer available."});
    QCOMPARE(column("SELECT `asin` || ':' || `rank` || ':' || `keywords` FROM `%1_search` ORDER BY `id`;"),
             (QStringList{"B0SEARCH01:1:kettle", "B0SEARCH03:3:kettle"}));
    QVERIFY(logged(QStringLiteral("Save search item completed, TaskID:%1, 2 rows stored, 2 in all").arg(task)));
    QCOMPARE(m_host->statusAtSave, QVector<qint32>(3, Status::Parsing).toList());

    QCOMPARE(m_host->created.size(), 1);
    const QString next = kOrigin + "/s?k=kettle&page=2&ref=sr_pg_2";
    QCOMPARE(m_host->created.first().url, next);
    QCOMPARE(m_host->created.first().taskId, task);
    QCOMPARE(m_host->created.first().entry, quint32(Entry::Search));
    QCOMPARE(m_host->created.first().inputStr, QStringLiteral("kettle"));
    QVERIFY(logged("Save request completed, URL:" + next));
    QVERIFY(m_host->finished.isEmpty());

    // The next page goes on with the task's running rank and total.
    m_host->pages[task] = 1;
    const quint64 second = m_host->queue.takeFirst().request_id;
    parse(task, second, Entry::Search, readPage("search-page.html"));
    QCOMPARE(column("SELECT `rank` FROM `%1_search` ORDER BY `id`;"), (QStringList{"1", "3", "4", "6"}));
    QVERIFY(logged(QStringLiteral("Save search item completed, TaskID:%1, 2 rows stored, 4 in all").arg(task)));
}

// Pages priced for a place abroad: every row keeps the page's currency and delivery line, and
// each task says once in the log where its pages deliver to and which storefront it is.
void TestParseDispatcher::deliveryAbroadIsLoggedOncePerTask()
{
    QFile own(QStringLiteral(VORLENT_TEST_DATA "/parsers/search-foreign-currency.html"));
    QVERIFY(own.open(QIODevice::ReadOnly));
    const QByteArray abroad = own.readAll();
    const auto warnings = [this] {
        int n = 0;
        for (const QString& line : m_lines)
            n += line.contains(QLatin1String("[WARNING] Check delivery place failed")) ? 1 : 0;
        return n;
    };
    const QString start = kOrigin + "/s?k=kettle&ref=nb_sb_noss";
    const quint64 home = addTask(Entry::Search, "kettle", start);
    parse(home, addRequest(home, Entry::Search, start), Entry::Search, readPage("search-page.html"));
    QCOMPARE(warnings(), 0);

    const quint64 task = addTask(Entry::Search, "kettle", start);
    parse(task, addRequest(task, Entry::Search, start), Entry::Search, abroad);
    parse(task, addRequest(task, Entry::Search, start), Entry::Search, abroad);
    QCOMPARE(warnings(), 1);
    QVERIFY2(logged(QStringLiteral("Check delivery place failed, TaskID:%1, Delivery:Deliver to Senegal, "
                                   "Storefront:United States, the storefront shows its prices for a place outside "
                                   "its country")
                        .arg(task)),
             qPrintable(m_lines.join(QString())));
    QCOMPARE(column("SELECT `currency` || ' ' || `price` || ' ' || `delivery_place` FROM `%1_search` "
                    "WHERE `task_id`=? AND `asin`='B0CURXOF01';",
                    {QVariant::fromValue<quint64>(task)}),
             (QStringList{"XOF 6765 Deliver to Senegal", "XOF 6765 Deliver to Senegal"}));

    const quint64 other = addTask(Entry::Search, "kettle", start);
    parse(other, addRequest(other, Entry::Search, start), Entry::Search, abroad);
    QCOMPARE(warnings(), 2);
}

void TestParseDispatcher::searchStopsAtCrawlDepth()
{
    m_settings->setMaxCrawlDepth(3);
    const QString start = kOrigin + "/s?k=kettle&ref=nb_sb_noss";
    const quint64 task = addTask(Entry::Search, "kettle", start);
    const quint64 request = addRequest(task, Entry::Search, start);
    // Three pages done at a limit of 3: the page is still read and its two records saved, but its
    // next link is not followed. Request and task therefore end as Finished and not as Parsed.
    m_host->pages[task] = 3;
    parse(task, request, Entry::Search, readPage("search-page.html"));

    QVERIFY(m_host->created.isEmpty());
    QCOMPARE(requestStatus(request), qint32(Status::Finished));
    QCOMPARE(m_host->currentStatus.value(request), qint32(Status::Finished));
    QCOMPARE(m_host->finished, (QList<QPair<quint64, int>>{{task, 5}}));
    QCOMPARE(rowCount("search"), 2);
}

void TestParseDispatcher::pageEndsAtItsFirstNul()
{
    const QString start = kOrigin + "/s?k=kettle&ref=nb_sb_noss";
    const quint64 task = addTask(Entry::Search, "kettle", start);
    const quint64 request = addRequest(task, Entry::Search, start);
    QByteArray page = readPage("search-page.html");
    // Finds the start of the third result, so that the NUL falls between complete elements: the
    // results before it stay readable, while the third one and the next link disappear.
    const int third = page.indexOf("<div data-component-type=\"s-search-result\" data-asin=\"B0SEARCH03\"");
    // Stops the test if the page no longer contains this element, since the NUL would otherwise
    // not be where the checks below expect it.
    QVERIFY(third > 0);
    page.insert(third, '\0');
    parse(task, request, Entry::Search, page);
    QCOMPARE(column("SELECT `asin` FROM `%1_search`;"), QStringList{"B0SEARCH01"});
    QVERIFY(m_host->created.isEmpty()); // the next link was behind the NUL
    QCOMPARE(m_host->finished, (QList<QPair<quint64, int>>{{task, 5}}));
}

// Each row pairs a kind of task with a page that gives it no records, and names the text that the
// log has to contain. Captcha, sign-in and not-found pages are tried with several kinds, because
// each has to end the same way whatever the task was looking for.
void TestParseDispatcher::failedPagesEndParseFailed_data()
{
    QTest::addColumn<quint32>("entry");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("reason");
    QTest::newRow("search without results") << quint32(Entry::Search) << "search-empty.html"
                                            << "no results";
    QTest::newRow("search captcha") << quint32(Entry::Search) << "captcha.html"
                                    << "captcha";
    QTest::newRow("bestseller captcha") << quint32(Entry::Bestseller) << "captcha.html"
                                        << "captcha";
    QTest::newRow("product captcha") << quint32(Entry::Product) << "captcha.html"
                                     << "captcha";
    QTest::newRow("advertisement captcha") << quint32(Entry::Advertisement) << "captcha.html"
                                           << "captcha";
    QTest::newRow("questions captcha") << quint32(Entry::Questions) << "captcha.html"
                                       << "captcha";
    QTest::newRow("images captcha") << quint32(Entry::Images) << "captcha.html"
                                    << "captcha";
    QTest::newRow("reviews sign-in") << quint32(Entry::Reviews) << "signin.html"
                                     << "the storefront asked to sign in";
    QTest::newRow("product sign-in") << quint32(Entry::Product) << "signin.html"
                                     << "the storefront asked to sign in";
    QTest::newRow("images sign-in") << quint32(Entry::Images) << "signin.html"
                                    << "the storefront asked to sign in";
    QTest::newRow("product not found") << quint32(Entry::Product) << "not-found.html"
                                       << "the page does not exist";
    QTest::newRow("search not found") << quint32(Entry::Search) << "not-found.html"
                                      << "the page does not exist";
}

void TestParseDispatcher::failedPagesEndParseFailed()
{
    QFETCH(quint32, entry);
    QFETCH(QString, page);
    QFETCH(QString, reason);
    const QString start = entry == Entry::Questions ? kOrigin + testpages::questionsPagePath("B0QUESTN01", 1)
                                                    : kOrigin + "/dp/B0PRODUCT1";
    const quint64 task = addTask(entry, "B0PRODUCT1", start);
    const quint64 request = addRequest(task, entry, start);
    parse(task, request, entry, readPage(page));

    // The task row, the request row and the reported status must all say ParseFailed. If one of
    // them differed, the engine's own record and the database would disagree about the page.
    QCOMPARE(taskStatus(task), qint32(Status::ParseFailed));
    QCOMPARE(requestStatus(request), qint32(Status::ParseFailed));
    QCOMPARE(m_host->currentStatus.value(request), qint32(Status::ParseFailed));
    QVERIFY(m_host->created.isEmpty());
    // An ended task would have been set to Finished by take(), which would hide the failure in the
    // task's row.
    QVERIFY(m_host->finished.isEmpty());
    QVERIFY(m_notifier->boxes().isEmpty());
    // The failure is told in the log alone, with its reason and the URL. No box appears, so a run
    // of failing pages does not stop to wait for a click.
    QVERIFY2(logged(reason) && logged(start), qPrintable(m_lines.join(QString())));
}

void TestParseDispatcher::unknownTaskStillSavesButCannotFollow()
{
    // Task 77 has no row. Only the request is stored, so the ids are known while the keyword, kind
    // and site that belong to the task are not.
    const quint64 request = addRequest(77, Entry::Search, kOrigin + "/s?k=kettle");
    parse(77, request, Entry::Search, readPage("search-page.html"));

    // The records carry the slot's ids; the follow-up asks with the row's (absent) values.
    QCOMPARE(column("SELECT `task_id` || '/' || `request_id` || '/' || `keywords` FROM `%1_search` LIMIT 1;"),
             QStringList{QStringLiteral("77/%1/").arg(request)});
    QCOMPARE(m_host->created.size(), 1);
    // The follow-up is built from the absent row, so it carries task 0, and the host refuses that.
    // This is what leads to the failure box below.
    QCOMPARE(m_host->created.first().taskId, quint64(0));
    QCOMPARE(m_host->created.first().entry, quint32(0));
    QVERIFY(m_host->created.first().inputStr.isEmpty());
    QVERIFY(m_host->created.first().url.startsWith("/s?k=kettle")); // no site, no origin
    // The box names 77, the id the page was parsed with, and not the 0 that the refused request
    // carried.
    QVERIFY(m_notifier->contains("Task : 77, create request failed!"));
    QVERIFY(logged("Save request failed, URL:"));
    // The task is not ended either: the page had a next link, and that request was lost.
    QVERIFY(m_host->finished.isEmpty());
}

// ---- bestseller, product, advertisement ----

void TestParseDispatcher::bestsellerSavesAndFinishes()
{
    const QString start = kOrigin + "/gp/bestsellers/kitchen";
    const quint64 task = addTask(Entry::Bestseller, start, start);
    const quint64 request = addRequest(task, Entry::Bestseller, start);
    parse(task, request, Entry::Bestseller, readPage("bestseller-page.html"));

    QCOMPARE(column("SELECT `asin` || ':' || `rank` || ':' || `currency` || ':' || `price` FROM `%1_bestseller` "
                    "ORDER BY `id`;"),
             (QStringList{"B0BEST0001:1:USD:24.99", "B0BEST0002:2::0"}));
    QCOMPARE(m_host->saved.value(task), quint32(2));
    QCOMPARE(m_host->statusAtSave, (QList<qint32>{Status::Parsed, Status::Parsed}));
    QVERIFY(logged(QStringLiteral("Save bestseller item completed, TaskID:%1, RequestID:%2, 2 rows stored, 2 in all")
                       .arg(task)
                       .arg(request)));
    QCOMPARE(requestStatus(request), qint32(Status::Finished));
    QCOMPARE(m_host->finished, (QList<QPair<quint64, int>>{{task, 5}}));
    QVERIFY(m_host->created.isEmpty());
}

// The second row is a page for a product that is gone: no row and one box, yet request and task
// end as Finished, since asking again would give the same answer.
void TestParseDispatcher::productSavesOrRejects_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("product") << "product-page.html" << 1 << QStringList{};
    QTest::newRow("missing product") << "product-gone.html" << 0 << QStringList{"this item is no longer available"};
}

void TestParseDispatcher::productSavesOrRejects()
{
    QFETCH(QString, page);
    QFETCH(int, rows);
    QFETCH(QStringList, boxes);
    const QString start = kOrigin + "/dp/B0PRODUCT1?th=1";
    const quint64 task = addTask(Entry::Product, "B0PRODUCT1", start);
    const quint64 request = addRequest(task, Entry::Product, start);
    parse(task, request, Entry::Product, readPage(page));

    QCOMPARE(rowCount("product", " WHERE `asin`='B0PRODUCT1'"), rows);
    QCOMPARE(m_notifier->texts(), boxes);
    QCOMPARE(m_host->statusAtSave, QVector<qint32>(rows, Status::Finished).toList());
    QCOMPARE(requestStatus(request), qint32(Status::Finished));
    QCOMPARE(taskStatus(task), qint32(Status::Finished));
    QCOMPARE(m_host->finished, (QList<QPair<quint64, int>>{{task, 5}}));
    QCOMPARE(logged(QStringLiteral("Save product item completed, TaskID:%1, RequestID:%2, 1 row stored, 1 in all")
                        .arg(task)
                        .arg(request)),
             rows == 1);
}

void TestParseDispatcher::advertisementKeepsCarouselRanks()
{
    const QString start = kOrigin + "/dp/B0PRODUCT1";
    const quint64 task = addTask(Entry::Advertisement, "B0PRODUCT1", start);
    const quint64 request = addRequest(task, Entry::Advertisement, start);
    parse(task, request, Entry::Advertisement, readPage("advertisement-page.html"));

    // Carousels in the order of their ids; the entry without a title is dropped without a word.
    QCOMPARE(column("SELECT `ads_type` || ':' || `rank` || ':' || `asin` || ':' || `base_asin` FROM "
                    "`%1_advertisement` ORDER BY `id`;"),
             (QStringList{"4:1:B0ADVERT01:B0PRODUCT1", "5:1:B0ADVERT02:B0PRODUCT1"}));
    QVERIFY(m_notifier->boxes().isEmpty());
    QVERIFY(logged(QStringLiteral("Save advertisement item completed, TaskID:%1, RequestID:%2, 2 rows stored, 2 in all")
                       .arg(task)
                       .arg(request)));
    QCOMPARE(m_host->finished, (QList<QPair<quint64, int>>{{task, 5}}));
}

// ---- reviews ----

namespace {

// "Reviewer first" to "Reviewer last", in that order.
QStringList reviewerNames(int first, int last)
{
    QStringList names;
    for (int n = first; n <= last; ++n)
        names << QStringLiteral("Reviewer %1").arg(n);
    return names;
}

} // namespace

void TestParseDispatcher::reviewsCrawlIncrementally()
{
    const QString asin = QStringLiteral("B0REVIEW01");
    const QString start = kOrigin + testpages::reviewsStartPath(asin);
    int total = 47;
    const auto serve = [&](const QString& target) {
        const int marker = target.indexOf("pageNumber=");
        const int page = marker < 0 ? 1 : target.mid(marker + 11).toInt();
        return testpages::reviewsPage(asin, total, page);
    };

    // First crawl: newest first, from the start page forward through the "Next page" links; each
    // page is stored bottom-up.
    quint64 task = addTask(Entry::Reviews, asin, start);
    QVERIFY(m_host->createRequest(start, task, Entry::Reviews, asin));
    QStringList visited = crawl(serve);
    QCOMPARE(visited, (QStringList{testpages::reviewsStartPath(asin), testpages::reviewsPagePath(asin, 2),
                                   testpages::reviewsPagePath(asin, 3), testpages::reviewsPagePath(asin, 4),
                                   testpages::reviewsPagePath(asin, 5)}));
    QCOMPARE(rowCount("reviews", " WHERE `asin`=?", {asin}), 47);
    // Read newest first, the rows hold the listing's order all the same: the oldest review first.
    QCOMPARE(column("SELECT `reviewer_name` FROM `%1_reviews` ORDER BY `id`;"), reviewerNames(1, 47));
    QCOMPARE(
        column("SELECT `global_ratings` || '/' || `global_reviews` FROM `%1_reviews_count` WHERE `asin`=?;", {asin}),
        QStringList{"141/47"});
    QCOMPARE(m_host->finished, (QList<QPair<quint64, int>>{{task, 5}}));
    QCOMPARE(taskStatus(task), qint32(Status::Finished));
    QVERIFY(m_notifier->boxes().isEmpty());
    // The start page is read and done; the next page goes on.
    const quint64 startRequest =
        column("SELECT `request_id` FROM `%1_requests` ORDER BY `id` LIMIT 1;").first().toULongLong();
    QCOMPARE(requestStatus(startRequest), qint32(Status::Parsed));
    // The newest stored row is read again on every page: the newest review.
    QCOMPARE(m_dispatcher->reviewMarkers().value(asin), (QStringList{"Reviewer 47", "Day 47"}));

    // 22 new reviews: pages 1 and 2 hold ten each, page 3 two and then the first review stored.
    total = 69;
    m_host->finished.clear();
    task = addTask(Entry::Reviews, asin, start);
    QVERIFY(m_host->createRequest(start, task, Entry::Reviews, asin));
    visited = crawl(serve);
    QCOMPARE(visited, (QStringList{testpages::reviewsStartPath(asin), testpages::reviewsPagePath(asin, 2),
                                   testpages::reviewsPagePath(asin, 3)}));
    QCOMPARE(rowCount("reviews", " WHERE `asin`=?", {asin}), 69);
    QCOMPARE(rowCount("reviews", " WHERE `task_id`=?", {QVariant::fromValue<quint64>(task)}), 22);
    QCOMPARE(m_host->saved.value(task), quint32(22));
    // The second crawl's newer reviews come after the first one's, the oldest of them first.
    QCOMPARE(column("SELECT `reviewer_name` FROM `%1_reviews` ORDER BY `id`;"), reviewerNames(1, 69));
    QVERIFY(m_notifier->boxes().isEmpty());
    QCOMPARE(m_host->finished, (QList<QPair<quint64, int>>{{task, 5}}));

    // Nothing new: task and request Finished at once, with the box, nothing stored.
    m_host->finished.clear();
    task = addTask(Entry::Reviews, asin, start);
    QVERIFY(m_host->createRequest(start, task, Entry::Reviews, asin));
    const quint64 request = m_host->queue.first().request_id;
    visited = crawl(serve);
    QCOMPARE(visited.size(), 1);
    QCOMPARE(rowCount("reviews", " WHERE `asin`=?", {asin}), 69);
    QCOMPARE(taskStatus(task), qint32(Status::Finished));
    QCOMPARE(requestStatus(request), qint32(Status::Finished));
    QCOMPARE(m_host->currentStatus.value(request), qint32(Status::Finished));
    QCOMPARE(m_notifier->boxes().size(), 1);
    QCOMPARE(m_notifier->boxes().first().icon, Notifier::Icon::Information);
    // An information box is titled as one (it used to say "Warning").
    QCOMPARE(m_notifier->boxes().first().titleWord, QStringLiteral("Information"));
    QCOMPARE(m_notifier->boxes().first().text, asin + " reviews updated!");
    // And the log keeps it, for a crawl nobody watched.
    QVERIFY2(m_lines.filter(asin + " reviews updated!").size() == 1, qPrintable(m_lines.join('\n')));
    QVERIFY(m_host->finished.isEmpty());
}

void TestParseDispatcher::reviewsSmallProductNeedsNoJump()
{
    const QString asin = QStringLiteral("B0REVIEW02");
    const QString start = kOrigin + testpages::reviewsStartPath(asin);
    const quint64 task = addTask(Entry::Reviews, asin, start);
    QVERIFY(m_host->createRequest(start, task, Entry::Reviews, asin));
    const QStringList visited = crawl([&](const QString&) { return testpages::reviewsPage(asin, 8, 1); });
    QCOMPARE(visited.size(), 1);
    QCOMPARE(rowCount("reviews", " WHERE `asin`=?", {asin}), 8);
    QVERIFY(logged(QStringLiteral("Save reviews item completed, TaskID:%1, RequestID:%2, 8 rows stored, 8 in all")
                       .arg(task)
                       .arg(m_host->lastId)));
    QCOMPARE(m_host->finished, (QList<QPair<quint64, int>>{{task, 5}}));
}

void TestParseDispatcher::reviewsReadAgainAreRejected()
{
    const QString asin = QStringLiteral("B0REVIEW03");
    const QString start = kOrigin + testpages::reviewsStartPath(asin);
    quint64 task = addTask(Entry::Reviews, asin, start);
    QVERIFY(m_host->createRequest(start, task, Entry::Reviews, asin));
    crawl([&](const QString&) { return testpages::reviewsPage(asin, 8, 1); });
    QCOMPARE(rowCount("reviews", " WHERE `asin`=?", {asin}), 8);

    // A newest row that is not on the page: the marker is missed, but every stored review is
    // known by its reviewer, date and text, so the first one met ends the walk and none is read again.
    const QString now = QDateTime::currentDateTime().toString(kTimeFormat);
    QVERIFY(m_db->exec(records::insertStatement<AS_REVIEW_ITEM>(), {QVariant::fromValue<quint64>(1),
                                                                    QVariant::fromValue<quint64>(1),
                                                                    asin,
                                                                    "Someone else",
                                                                    "Day 0",
                                                                    "",
                                                                    "",
                                                                    0,
                                                                    "Elsewhere",
                                                                    "",
                                                                    1.0f,
                                                                    1,
                                                                    now,
                                                                    now,
                                                                    "",
                                                                    "",
                                                                    0,
                                                                    "",
                                                                    0,
                                                                    "",
                                                                    "US"}));
    task = addTask(Entry::Reviews, asin, start);
    const quint64 request = addRequest(task, Entry::Reviews, kOrigin + testpages::reviewsPagePath(asin, 1));
    parse(task, request, Entry::Reviews, testpages::reviewsPage(asin, 8, 1));
    QCOMPARE(rowCount("reviews", " WHERE `asin`=?", {asin}), 9);
    QVERIFY(m_notifier->texts().isEmpty());
    QCOMPARE(m_host->saved.value(task), quint32(0));
    QVERIFY(!logged(QStringLiteral("TaskID:%1").arg(task)));
    QCOMPARE(requestStatus(request), qint32(Status::Finished));
}

void TestParseDispatcher::reviewsCaptchaIsNotUpToDate()
{
    const QString asin = QStringLiteral("B0REVIEW04");
    const QString start = kOrigin + testpages::reviewsStartPath(asin);
    const quint64 task = addTask(Entry::Reviews, asin, start);
    const quint64 request = addRequest(task, Entry::Reviews, start);
    // A captcha page has no reviews, and so could be taken for a page with nothing new, which ends
    // Finished with a box. It has to fail instead, or the product would look up to date.
    parse(task, request, Entry::Reviews, readPage("captcha.html"));
    QCOMPARE(taskStatus(task), qint32(Status::ParseFailed));
    QCOMPARE(requestStatus(request), qint32(Status::ParseFailed));
    QVERIFY(m_notifier->boxes().isEmpty());
    QVERIFY(logged("captcha"));
    // No totals are stored either, since the page does not state them.
    QCOMPARE(rowCount("reviews_count"), 0);
}

// A page that shows only a limited selection of the reviews: what it shows is stored, and the log
// and the request's failure reason say that it is not all.
void TestParseDispatcher::reviewsLimitedSelectionIsSaid()
{
    const QString asin = QStringLiteral("B0LIMITED1");
    const QString start = kOrigin + testpages::reviewsStartPath(asin);
    const quint64 task = addTask(Entry::Reviews, asin, start);
    const quint64 request = addRequest(task, Entry::Reviews, start);
    QFile file(QStringLiteral(VORLENT_TEST_DATA "/parsers/reviews-limited-selection.html"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    parse(task, request, Entry::Reviews, file.readAll());
    const QString reason = QStringLiteral(
        "the storefront shows only a limited selection of reviews; sign in and start the task again to read them all");
    QCOMPARE(rowCount("reviews", " WHERE `asin`=?", {asin}), 3);
    QCOMPARE(column("SELECT `fail_reason` FROM `%1_requests` WHERE `request_id`=?;",
                    {QVariant::fromValue<quint64>(request)}),
             QStringList{reason});
    QVERIFY(logged(QStringLiteral("Parse reviews page failed, TaskID:%1, RequestID:%2, URL:%3, %4")
                       .arg(task)
                       .arg(request)
                       .arg(start, reason)));
    // Not all of the product's reviews were read: the task is not done.
    QCOMPARE(requestStatus(request), qint32(Status::ParseFailed));
    QCOMPARE(taskStatus(task), qint32(Status::ParseFailed));
    QVERIFY(m_host->finished.isEmpty());
}

void TestParseDispatcher::lostJumpIsReported()
{
    const QString asin = QStringLiteral("B0REVIEW05");
    const QString start = kOrigin + testpages::reviewsStartPath(asin);
    const quint64 task = addTask(Entry::Reviews, asin, start);
    const quint64 request = addRequest(task, Entry::Reviews, start);
    m_host->acceptRequests = false;
    parse(task, request, Entry::Reviews, testpages::reviewsPage(asin, 47, 1));

    // Newest first: the start page is read and the next page asked for.
    const QString next = kOrigin + testpages::reviewsPagePath(asin, 2);
    QCOMPARE(m_host->created.size(), 1);
    QCOMPARE(m_host->created.first().url, next);
    // The task would wait for ever for a page that was never queued: say so.
    QCOMPARE(m_notifier->texts(), QStringList{QStringLiteral("Task : %1, create request failed!").arg(task)});
    QVERIFY(logged("Save request failed, URL:" + next));
    QCOMPARE(requestStatus(request), qint32(Status::Parsed));
    QCOMPARE(rowCount("reviews"), 10);
}

// ---- questions ----

void TestParseDispatcher::questionsCrawlIncrementally()
{
    const QString asin = QStringLiteral("B0QUESTN01");
    const QString start = kOrigin + testpages::questionsPagePath(asin, 1);
    int total = 35;
    // The page number is the fifth part of the path: "/ask/questions/asin/B0QUESTN01/4/" gives 4.
    // Part 0 is the empty text before the first slash.
    const auto serve = [&](const QString& target) {
        const int page = target.section('/', 5, 5).toInt();
        return testpages::questionsPage(asin, total, page);
    };

    quint64 task = addTask(Entry::Questions, asin, start);
    QVERIFY(m_host->createRequest(start, task, Entry::Questions, asin));
    QStringList visited = crawl(serve);
    // 35 questions at 10 to a page make four pages. The start address is page 1 itself, so page 1
    // is visited twice: first only to jump to page 4, and at the end to be read.
    QCOMPARE(visited, (QStringList{testpages::questionsPagePath(asin, 1), testpages::questionsPagePath(asin, 4),
                                   testpages::questionsPagePath(asin, 3), testpages::questionsPagePath(asin, 2),
                                   testpages::questionsPagePath(asin, 1)}));
    QCOMPARE(rowCount("questions", " WHERE `asin`=?", {asin}), 35);
    QCOMPARE(column("SELECT `question` || '|' || `answer` || '|' || `responder` || '|' || `publish_time` FROM "
                    "`%1_questions` ORDER BY `id` DESC LIMIT 1;"),
             QStringList{"Question 35?|Answer 35|Responder 35|Day 35"});
    QCOMPARE(m_host->finished, (QList<QPair<quint64, int>>{{task, 5}}));

    // 49 - 35 = 14 new questions: ten on page 1, and 39 to 36 on page 2, where the stored number
    // 35 stops the reading. The jump therefore goes only to page 2.
    total = 49;
    m_host->finished.clear();
    task = addTask(Entry::Questions, asin, start);
    QVERIFY(m_host->createRequest(start, task, Entry::Questions, asin));
    visited = crawl(serve);
    QCOMPARE(visited, (QStringList{testpages::questionsPagePath(asin, 1), testpages::questionsPagePath(asin, 2),
                                   testpages::questionsPagePath(asin, 1)}));
    QCOMPARE(rowCount("questions", " WHERE `asin`=?", {asin}), 49);
    QCOMPARE(rowCount("questions", " WHERE `task_id`=?", {QVariant::fromValue<quint64>(task)}), 14);
    // Page 2 was saved first, so its top question, number 39, was the newest stored one when page
    // 1 was parsed.
    QCOMPARE(m_dispatcher->questionMarkers().value(asin), (QStringList{"Question 39?", "Answer 39", "Day 39"}));
    QCOMPARE(m_host->finished, (QList<QPair<quint64, int>>{{task, 5}}));

    task = addTask(Entry::Questions, asin, start);
    QVERIFY(m_host->createRequest(start, task, Entry::Questions, asin));
    visited = crawl(serve);
    QCOMPARE(visited.size(), 1);
    QCOMPARE(rowCount("questions", " WHERE `asin`=?", {asin}), 49);
    // This is the only box of all three crawls: the first two found new questions and raised none.
    QCOMPARE(m_notifier->texts(), QStringList{asin + " questions updated!"});
    QCOMPARE(taskStatus(task), qint32(Status::Finished));
}

void TestParseDispatcher::questionsReadAgainReplaceTheirRows()
{
    const QString asin = QStringLiteral("B0QUESTN02");
    const QString start = kOrigin + testpages::questionsPagePath(asin, 1);
    quint64 task = addTask(Entry::Questions, asin, start);
    QVERIFY(m_host->createRequest(start, task, Entry::Questions, asin));
    crawl([&](const QString&) { return testpages::questionsPage(asin, 6, 1); });
    QCOMPARE(rowCount("questions", " WHERE `asin`=?", {asin}), 6);

    // The marker missed (the newest row is not on the page): the questions read again replace
    // their rows, are counted, and are not reported.
    const QString now = QDateTime::currentDateTime().toString(kTimeFormat);
    QVERIFY(m_db->exec(records::insertStatement<AS_QUESTION_ITEM>(),
                       {QVariant::fromValue<quint64>(1), QVariant::fromValue<quint64>(1), asin, "Elsewhere?", "", "",
                        "", "Day 0", 1, now, now}));
    task = addTask(Entry::Questions, asin, start);
    const quint64 request = addRequest(task, Entry::Questions, kOrigin + "/ask/questions/asin/" + asin + "/1/");
    parse(task, request, Entry::Questions, testpages::questionsPage(asin, 6, 1));
    QCOMPARE(rowCount("questions", " WHERE `asin`=?", {asin}), 7);
    QCOMPARE(rowCount("questions", " WHERE `task_id`=?", {QVariant::fromValue<quint64>(task)}), 6);
    QVERIFY(m_notifier->boxes().isEmpty());
    QVERIFY(logged(QStringLiteral("Save questions item completed, TaskID:%1, RequestID:%2, 6 rows stored, 6 in all")
                       .arg(task)
                       .arg(request)));
}

// ---- images ----

void TestParseDispatcher::imagesQueueOneRequestPerLink()
{
    const QString start = kOrigin + "/dp/B0PRODUCT1";
    const quint64 task = addTask(Entry::Images, "B0PRODUCT1", start);
    const quint64 request = addRequest(task, Entry::Images, start);
    parse(task, request, Entry::Images, readPage("images-page.html"));

    QStringList urls;
    // Every image request carries the task's id, kind and input, so an image that arrives can be
    // matched to the task it belongs to.
    for (const FakeHost::Call& call : m_host->created) {
        urls << call.url;
        QCOMPARE(call.taskId, task);
        QCOMPARE(call.entry, quint32(Entry::Images));
        QCOMPARE(call.inputStr, QStringLiteral("B0PRODUCT1"));
    }
    QCOMPARE(urls,
             (QStringList{"https://img.test/images/I/kettle-front.jpg", "https://img.test/images/I/kettle-side.jpg",
                          "https://img.test/images/I/kettle-top.jpg"}));
    // The default of -1 keeps "no count set" apart from a count of 0, which has a meaning of its
    // own for a page without images.
    QCOMPARE(m_host->pendingImages.value(task, -1), 3);
    // The page itself is done, so its request is Finished. The task stays at Parsed, because three
    // images are still to be downloaded before it can end.
    QCOMPARE(taskStatus(task), qint32(Status::Parsed));
    QCOMPARE(requestStatus(request), qint32(Status::Finished));
    QCOMPARE(m_host->currentStatus.value(request), qint32(Status::Finished));
    QVERIFY(m_host->finished.isEmpty());

    // A refused image request stops the page with its box and sets no count.
    m_host->pendingImages.clear();
    m_host->acceptRequests = false;
    parse(task, request, Entry::Images, readPage("images-page.html"));
    // One box for a page with three links: the first refusal ends the loop, and the remaining
    // links are not tried.
    QCOMPARE(m_notifier->texts(), QStringList{QStringLiteral("Task : %1, create image request failed!").arg(task)});
    QVERIFY(!m_host->pendingImages.contains(task));
}

void TestParseDispatcher::imagesWithoutLinksFinishTheTask()
{
    const QString start = kOrigin + "/dp/B0PRODUCT1";
    const quint64 task = addTask(Entry::Images, "B0PRODUCT1", start);
    const quint64 request = addRequest(task, Entry::Images, start);
    parse(task, request, Entry::Images, readPage("images-none.html"));

    QVERIFY(m_host->created.isEmpty());
    // The count is set to 0 and the task is ended in the same step. With no image to wait for, no
    // later download would come to end it.
    QCOMPARE(m_host->pendingImages.value(task, -1), 0);
    QCOMPARE(requestStatus(request), qint32(Status::Finished));
    QCOMPARE(m_host->finished, (QList<QPair<quint64, int>>{{task, 5}}));
    QVERIFY(logged(QStringLiteral("TaskID:%1, no image found").arg(task)));
}

void TestParseDispatcher::imagesOnlyTheStartPageCounts()
{
    const QString start = kOrigin + "/dp/B0PRODUCT1";
    const quint64 task = addTask(Entry::Images, "B0PRODUCT1", start);
    // Pretends that two images are still open. The page used below has three links, so a parse
    // that counted it would change this to 3.
    m_host->pendingImages[task] = 2;
    // An image with an unknown extension comes back as a page of the task.
    const quint64 request = addRequest(task, Entry::Images, "https://img.test/images/I/kettle.webp");
    parse(task, request, Entry::Images, readPage("images-page.html"));
    // The request's URL differs from the task's start URL, so the page is not read for links.
    // Request and task keep their statuses as well.
    QCOMPARE(m_host->pendingImages.value(task), 2);
    QVERIFY(m_host->created.isEmpty());
    QCOMPARE(requestStatus(request), qint32(Status::Downloaded));
    QCOMPARE(taskStatus(task), qint32(Status::Pending));

    // An empty page is ignored altogether.
    const quint64 startRequest = addRequest(task, Entry::Images, start);
    // constData() of an empty array still points to a terminating NUL, so the dispatcher gets an
    // empty page and not a null pointer.
    parse(task, startRequest, Entry::Images, QByteArray());
    QCOMPARE(requestStatus(startRequest), qint32(Status::Downloaded));
    QCOMPARE(m_host->pendingImages.value(task), 2);
}

// A warning box runs an event loop; a page parsed meanwhile must not mix its records into the
// list the open save slot is draining.
class ReentrantNotifier : public RecordingNotifier
{
public:
    // Runs once, inside the first box. This is how a test places a second parse in the middle of a
    // save.
    std::function<void()> onFirstWarning;
    // Records the box first and then makes the stored call, so the box is listed ahead of those
    // that the nested parse adds.
    void message(Icon icon, const QString& titleWord, const QString& text) override
    {
        RecordingNotifier::message(icon, titleWord, text);
        if (onFirstWarning) {
            // The callback is moved out and cleared before it runs. The nested parse raises a
            // warning too and enters this method again. With the callback still set, it would call
            // itself without end.
            auto call = std::move(onFirstWarning);
            onFirstWarning = nullptr;
            call();
        }
    }
};

void TestParseDispatcher::saveSlotKeepsItsListDuringABox()
{
    ReentrantNotifier notifier;
    ParseDispatcher dispatcher(*m_db, notifier, *m_logger, *m_settings, *m_sites, *m_host);
    const QString start = kOrigin + "/s?k=kettle&ref=nb_sb_noss";
    const quint64 first = addTask(Entry::Search, "kettle", start);
    const quint64 second = addTask(Entry::Search, "mug", start);
    const quint64 firstRequest = addRequest(first, Entry::Search, start);
    const quint64 secondRequest = addRequest(second, Entry::Search, start);
    const QByteArray page = readPage("search-page.html");
    auto pending = std::make_shared<int>(2);
    const ParseDispatcher::Done done = [pending](const ParseDispatcher::Result&) { --*pending; };
    notifier.onFirstWarning = [&] {
        dispatcher.parsePage(second, secondRequest, Entry::Search, page.constData(), 0, done);
    };
    dispatcher.parsePage(first, firstRequest, Entry::Search, page.constData(), 0, done);
    QTRY_COMPARE_WITH_TIMEOUT(*pending, 0, 30000);

    QCOMPARE(column("SELECT `rank` FROM `%1_search` WHERE `task_id`=? ORDER BY `id`;",
                    {QVariant::fromValue<quint64>(first)}),
             (QStringList{"1", "3"}));
    QCOMPARE(column("SELECT `rank` FROM `%1_search` WHERE `task_id`=? ORDER BY `id`;",
                    {QVariant::fromValue<quint64>(second)}),
             (QStringList{"1", "3"}));
    QCOMPARE(dispatcher.saver().pendingCount(Entry::Search), 0);
    QVERIFY(logged(QStringLiteral("Save search item completed, TaskID:%1, 2 rows stored, 2 in all").arg(second)));
}

// Each row drops one table and names the first box that must appear. The last value is the number
// of items still stored: 0 when the task cannot be read, 8 when only the totals or the request's
// URL are missing, and -1 when the item table itself is gone and cannot be counted.
void TestParseDispatcher::databaseFailuresAreReported_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<quint32>("entry");
    QTest::addColumn<QString>("firstBox");
    QTest::addColumn<int>("rows");
    QTest::newRow("task lookup") << "tasks" << quint32(Entry::Reviews) << "Task : %1, query task info failed!" << 0;
    QTest::newRow("stored count") << "reviews" << quint32(Entry::Reviews) << "Task : %1, query review info failed!"
                                  << -1;
    QTest::newRow("rating count") << "reviews_count" << quint32(Entry::Reviews) << "Create reviews count failed!" << 8;
    QTest::newRow("question count") << "questions" << quint32(Entry::Questions)
                                    << "Task : %1, query question info failed!" << -1;
    QTest::newRow("request url") << "requests" << quint32(Entry::Questions) << "Task : %1, query requests info failed!"
                                 << 8;
}

void TestParseDispatcher::databaseFailuresAreReported()
{
    QFETCH(QString, table);
    QFETCH(quint32, entry);
    QFETCH(QString, firstBox);
    QFETCH(int, rows);
    const bool reviews = entry == Entry::Reviews;
    const QString asin = QStringLiteral("B0FAILURE1");
    const QString start =
        kOrigin + (reviews ? testpages::reviewsStartPath(asin) : testpages::questionsPagePath(asin, 1));
    const quint64 task = addTask(entry, asin, start);
    const quint64 request = addRequest(task, entry, start);
    // Dropped only now, because the task and request above must be stored first. Eight items fit
    // on one page, so the parse below has no reason to jump and goes on to saving.
    QVERIFY(m_db->exec(QStringLiteral("DROP TABLE `%1_") + table + "`;", {}));
    parse(task, request, entry, reviews ? testpages::reviewsPage(asin, 8, 1) : testpages::questionsPage(asin, 8, 1));

    QVERIFY(!m_notifier->texts().isEmpty());
    // Only the texts that name the task carry a place for it.
    const QString expected = firstBox.contains(QLatin1String("%1")) ? firstBox.arg(task) : firstBox;
    // Only the first box is compared, since one failure can lead to others further on.
    QCOMPARE(m_notifier->texts().first(), expected);
    if (rows >= 0)
        QCOMPARE(rowCount(reviews ? "reviews" : "questions"), rows);
    else // the item table is gone: each record's insert fails with its box
        QCOMPARE(m_notifier->texts().count(reviews ? "save review item failed" : "save question item failed"), 8);
}

// The parse function runs on a worker thread while the test's own event loop goes on (the timer
// that lets the parse finish fires only then); the records, statuses and follow-up are applied on
// the GUI thread, in their usual order.
void TestParseDispatcher::parseRunsWhileEventsGoOn()
{
    QThread* parseThread = nullptr;
    QSemaphore go;
    // Holds the parse back until the third tick of the timer. If parsePage() blocked this thread,
    // no tick could come and the parse would not be released.
    m_dispatcher->setParseFunction([&](const ParseInput& input) {
        parseThread = QThread::currentThread();
        go.acquire();
        return parseOutcome(input);
    });
    QList<QThread*> saveThreads;
    // Takes the place of the observer from init(), so it has to note the status itself, besides
    // the thread it is called on.
    m_dispatcher->saver().setCountObserver([&](quint64) {
        saveThreads << QThread::currentThread();
        m_host->statusAtSave << requestStatus(m_parsing);
    });
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
        // Compared with == so that the semaphore is released once, although the timer goes on
        // ticking.
        if (++ticks == 3)
            go.release();
    });
    tick.start(1);

    const QString start = kOrigin + "/s?k=kettle&ref=nb_sb_noss";
    const quint64 task = addTask(Entry::Search, "kettle", start);
    const quint64 first = addRequest(task, Entry::Search, start);
    parse(task, first, Entry::Search, readPage("search-page.html"));

    QVERIFY(ticks >= 3);
    // Written by the worker and read only after parse() has returned. It differs from the test's
    // own thread when the parse really ran elsewhere.
    QVERIFY(parseThread && parseThread != QThread::currentThread());
    // Three reports, as for this page in the plain search test, each made on the thread that
    // called parse(). Database rows are therefore written there and not on the worker.
    QCOMPARE(saveThreads, QVector<QThread*>(3, QThread::currentThread()).toList());
    QCOMPARE(m_host->statusAtSave, QVector<qint32>(3, Status::Parsing).toList());
    QCOMPARE(requestStatus(first), qint32(Status::Parsed));
    QCOMPARE(column("SELECT `asin` || ':' || `rank` FROM `%1_search` ORDER BY `id`;"),
             (QStringList{"B0SEARCH01:1", "B0SEARCH03:3"}));
    QCOMPARE(m_host->created.size(), 1);
}

// A page still parsing when the limit passes is given up: Parse Failed with a log line, nothing
// saved or requested, and the call returns so the queue can go on.
void TestParseDispatcher::slowParseIsGivenUp()
{
    // Shared and captured by value, because the worker can still be using the semaphore after
    // parsePage() has returned.
    auto go = std::make_shared<QSemaphore>();
    m_dispatcher->setParseTimeoutMs(20);
    m_dispatcher->setParseFunction([go](const ParseInput& input) {
        // Nothing releases the semaphore until parse() has returned, so the 20 ms limit is certain
        // to pass first, however fast the machine is.
        go->acquire();
        return parseOutcome(input);
    });
    const QString start = kOrigin + "/s?k=kettle&ref=nb_sb_noss";
    const quint64 task = addTask(Entry::Search, "kettle", start);
    const quint64 first = addRequest(task, Entry::Search, start);
    parse(task, first, Entry::Search, readPage("search-page.html"));
    // Without this the worker would wait for ever and its thread could not end.
    go->release(); // the abandoned parse ends; its outcome is never applied

    QCOMPARE(taskStatus(task), qint32(Status::ParseFailed));
    QCOMPARE(requestStatus(first), qint32(Status::ParseFailed));
    QCOMPARE(m_host->currentStatus.value(first), qint32(Status::ParseFailed));
    QCOMPARE(rowCount("search"), 0);
    QVERIFY(m_host->created.isEmpty());
    QVERIFY(m_host->finished.isEmpty());
    QVERIFY2(logged(QStringLiteral("Parse page failed, TaskID:%1, RequestID:%2, URL:%3, still parsing after 20 ms, "
                                   "given up")
                        .arg(task)
                        .arg(first)
                        .arg(start)),
             qPrintable(m_lines.join('\n')));
    QVERIFY(m_notifier->boxes().isEmpty());

    // The next page is parsed as usual (with the usual limit: a busy machine may take 20 ms).
    m_dispatcher->setParseFunction({});
    m_dispatcher->setParseTimeoutMs(30000);
    // Uses the same task on purpose: a page that was given up marks the task as failed, but does
    // not keep a later page of it from being parsed.
    const quint64 second = addRequest(task, Entry::Search, start);
    parse(task, second, Entry::Search, readPage("search-page.html"));
    QCOMPARE(requestStatus(second), qint32(Status::Parsed));
}

// Runs with a core application and no window system, which is enough here because the boxes go to
// a recording notifier.
QTEST_GUILESS_MAIN(TestParseDispatcher)
#include "TestParseDispatcher.moc"

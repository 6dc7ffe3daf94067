// A page's unit of writes on the writer thread: the saves run there, a reader on another
// connection sees a page's rows all or none, and statuses and follow-up requests reach the engine
// only once the page's rows are durable.

#include "engine/ParseDispatcher.h"
#include "engine/RequestQueue.h"
#include "engine/StatusBook.h"
#include "logging/Logger.h"
#include "records/Records.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"
#include "storage/ReadConnection.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/TempDatabase.h"

#include <QAtomicInt>
#include <QFile>
#include <QMutex>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

const QString kOrigin = QStringLiteral("https://shop.test");
const QString kStart = kOrigin + QStringLiteral("/s?k=kettle&ref=nb_sb_noss");

QByteArray readPage(const QString& name)
{
    QFile file(QStringLiteral(VORLENT_TEST_DATA "/parse/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A results page of `cards` results, each with a title and a price, and a next page.
QByteArray searchPage(int cards)
{
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>kettle</title></head><body>"
                      "<div class=\"s-main-slot s-result-list s-search-results\">";
    for (int i = 1; i <= cards; ++i) {
        const QByteArray asin = QByteArray("B0WRITE") + QByteArray::number(i).rightJustified(3, '0');
        html += "<div data-component-type=\"s-search-result\" data-asin=\"" + asin + "\" data-index=\"" +
                QByteArray::number(i) + "\"><h2><a href=\"/dp/" + asin + "\"><span>Kettle " + QByteArray::number(i) +
                "</span></a></h2><span class=\"a-price\"><span>$1" + QByteArray::number(i) + ".00</span></span></div>";
    }
    html += "</div><ul class=\"a-pagination\"><li class=\"a-last\"><a href=\"/s?k=kettle&amp;page=2\">Next</a>"
            "</li></ul></body></html>";
    return html;
}

// Counts the search rows over and over on a connection of its own until told to stop, keeping
// every count it saw.
class Reader : public QThread
{
public:
    explicit Reader(const ReadConnection::File& file) : m_file(file) {}
    QAtomicInt stop;
    QAtomicInt reads;
    QList<int> seen;
    bool opened = false;

protected:
    void run() override
    {
        ReadConnection connection(m_file, QStringLiteral("page-writer-reader"));
        opened = connection.isOpen();
        if (!opened)
            return;
        QSqlQuery query(connection.database());
        while (!stop.loadAcquire()) {
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM `as_search`;")) && query.next())
                seen.append(query.value(0).toInt());
            query.finish();
            reads.fetchAndAddRelaxed(1);
        }
    }

private:
    ReadConnection::File m_file;
};

} // namespace

class TestPageWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savesRunOnTheWriterThread();
    void statusesAndFollowUpsComeOnceDurable();
    void readerSeesAPageAllOrNone();

private:
    quint64 addRequest(quint64 taskId);
    ParseDispatcher::Result parse(quint64 taskId, quint64 requestId, const QByteArray& page);
    int count(const QString& statement);

    std::unique_ptr<TempDatabase> m_temp;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Sites> m_sites;
    std::unique_ptr<Logger> m_logger;
    std::unique_ptr<RecordingNotifier> m_notifier;
    std::unique_ptr<RequestQueue> m_queue;
    std::unique_ptr<StatusBook> m_statuses;
    std::unique_ptr<ParseDispatcher> m_dispatcher;
    quint64 m_nextId = 1000;
};

void TestPageWriter::init()
{
    m_temp = std::make_unique<TempDatabase>();
    QVERIFY(m_temp->isValid());
    m_settings = std::make_unique<Settings>();
    m_settings->setMaxCrawlDepth(100);
    m_sites = std::make_unique<Sites>();
    m_sites->setOrigin(QStringLiteral("US"), kOrigin);
    m_logger = std::make_unique<Logger>();
    m_notifier = std::make_unique<RecordingNotifier>();
    Database& db = m_temp->database();
    m_queue = std::make_unique<RequestQueue>(db, *m_notifier, *m_settings);
    m_statuses = std::make_unique<StatusBook>(db, *m_logger);
    m_dispatcher = std::make_unique<ParseDispatcher>(db, *m_notifier, *m_logger, *m_settings, *m_sites, *m_queue,
                                                     m_statuses.get());
    m_dispatcher->setSavesOffThread(true);
    QVERIFY(m_dispatcher->savesOffThread());
    QVERIFY(saveUsTask(db, 1, Entry::Search, QStringLiteral("kettle"), kStart));
}

void TestPageWriter::cleanup()
{
    m_dispatcher.reset();
    m_statuses.reset();
    m_queue.reset();
    m_temp.reset();
}

quint64 TestPageWriter::addRequest(quint64 taskId)
{
    AS_REQUEST request;
    request.task_id = taskId;
    request.request_id = ++m_nextId;
    request.entry = Entry::Search;
    request.url = kStart;
    request.status = Status::Downloaded;
    request.create_time = request.update_time = QDateTime::currentDateTime();
    return m_temp->database().saveRequest(request) ? request.request_id : 0;
}

ParseDispatcher::Result TestPageWriter::parse(quint64 taskId, quint64 requestId, const QByteArray& page)
{
    auto kept = std::make_shared<std::optional<ParseDispatcher::Result>>();
    m_dispatcher->parsePage(taskId, requestId, Entry::Search, page.constData(), 0,
                            [kept](const ParseDispatcher::Result& result) { *kept = result; });
    if (!QTest::qWaitFor([kept] { return kept->has_value(); }, 30000))
        return {};
    return **kept;
}

// Through the test's own connection, which is not the writer's: it sees what was committed.
int TestPageWriter::count(const QString& statement)
{
    QSqlQuery query(m_temp->connection());
    if (!query.exec(statement) || !query.next())
        return -1;
    return query.value(0).toInt();
}

void TestPageWriter::savesRunOnTheWriterThread()
{
    QList<QThread*> threads;
    m_dispatcher->saver().setCountObserver([&](quint64) { threads << QThread::currentThread(); });
    const quint64 request = addRequest(1);
    QVERIFY(request);
    parse(1, request, readPage(QStringLiteral("search-page.html")));
    QVERIFY(!threads.isEmpty());
    for (QThread* thread : threads)
        QVERIFY(thread != QThread::currentThread());
    // Every result takes a rank and is counted; the one without a title is not stored.
    QCOMPARE(m_dispatcher->saver().savedItemCount(1), quint32(threads.size()));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `as_search`;")), threads.size() - 1);
    // The writer's message reaches the window's notifier, shown here once the page is written.
    QCOMPARE(m_notifier->texts(), QStringList{QStringLiteral("#2, this item is no longer available.")});
}

// When the engine hears of the request's new status, the page's rows are there for any reader; the
// follow-up request joins the queue with its row stored.
void TestPageWriter::statusesAndFollowUpsComeOnceDurable()
{
    const quint64 request = addRequest(1);
    QVERIFY(request);
    QList<int> rowsAtMove;
    QList<int> queuedAtMove;
    connect(m_statuses.get(), &StatusBook::requestMoved, this, [&](quint64 id, qint32, qint32 to) {
        if (id == request && to != Status::Parsing) {
            rowsAtMove << count(QStringLiteral("SELECT COUNT(*) FROM `as_search`;"));
            queuedAtMove << m_queue->size();
        }
    });
    parse(1, request, readPage(QStringLiteral("search-page.html")));
    const int rows = count(QStringLiteral("SELECT COUNT(*) FROM `as_search`;"));
    QVERIFY(rows > 0);
    QVERIFY(!rowsAtMove.isEmpty());
    for (int seen : rowsAtMove)
        QCOMPARE(seen, rows);
    QCOMPARE(m_queue->size(), 1);
    const AS_REQUEST followUp = m_queue->requests().first();
    QVERIFY(followUp.url.contains(QLatin1String("page=2")));
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM `as_requests` WHERE `request_id`=%1;").arg(followUp.request_id)), 1);
    QCOMPARE(m_statuses->requestStatus(request), std::optional<qint32>(Status::Parsed));
}

void TestPageWriter::readerSeesAPageAllOrNone()
{
    const QByteArray page = searchPage(48);
    const quint64 first = addRequest(1);
    QVERIFY(first);
    parse(1, first, page);
    const int perPage = count(QStringLiteral("SELECT COUNT(*) FROM `as_search`;"));
    QCOMPARE(perPage, 48);

    Database& db = m_temp->database();
    Reader reader({db.path(), db.key(), db.cipherPageSize()});
    reader.start();
    QVERIFY(QTest::qWaitFor([&] { return reader.reads.loadRelaxed() > 0 || reader.isFinished(); }, 30000));
    constexpr int kPages = 12;
    for (int i = 0; i < kPages; ++i) {
        const quint64 request = addRequest(1);
        QVERIFY(request);
        parse(1, request, page);
    }
    reader.stop.storeRelease(1);
    QVERIFY(reader.wait(30000));
    QVERIFY(reader.opened);
    QVERIFY(!reader.seen.isEmpty());
    for (int seen : reader.seen)
        QVERIFY2(seen % perPage == 0,
                 qPrintable(QStringLiteral("a reader saw %1 rows, pages hold %2").arg(seen).arg(perPage)));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `as_search`;")), perPage * (kPages + 1));
}

QTEST_MAIN(TestPageWriter)
#include "TestPageWriter.moc"

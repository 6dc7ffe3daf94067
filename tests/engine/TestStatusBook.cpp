#include "engine/StatusBook.h"
#include "logging/Logger.h"
#include "records/Clock.h"
#include "records/Records.h"
#include "storage/Database.h"
#include "tests/support/SqlColumn.h"
#include "tests/support/TempDatabase.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The table of status moves, written out here on its own: every move from each status to each
// status, for a request and for a task. An allowed move is written once and announced once, a
// move to the status the row has is no write, and a move the table refuses leaves the row as it
// was, is not announced and says so in the log.
class TestStatusBook : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<Logger> m_logger;
    std::unique_ptr<StatusBook> m_book;

    static QList<qint32> allStatuses()
    {
        return {Status::Deleted,     Status::ParseFailed, Status::DownloadFailed, Status::Canceled, Status::Pending,
                Status::Downloading, Status::Downloaded,  Status::Parsing,        Status::Parsed,   Status::Finished};
    }

    // Where each status may go besides staying where it is; the rest is refused.
    static QList<qint32> requestMoves(qint32 from)
    {
        switch (from) {
        case Status::Pending:
        case Status::Downloading:
        case Status::Downloaded:
        case Status::Parsing:
            return allStatuses();
        case Status::Parsed:
            return {Status::Finished, Status::ParseFailed, Status::Deleted};
        case Status::Finished:
        case Status::Canceled:
        case Status::DownloadFailed:
        case Status::ParseFailed:
            return {Status::Deleted};
        default:
            return {};
        }
    }
    static QList<qint32> taskMoves(qint32 from)
    {
        switch (from) {
        case Status::Canceled:
            return {Status::Deleted, Status::Pending};
        case Status::Deleted:
            return {Status::Pending};
        default:
            return allStatuses();
        }
    }

    QString stored(bool request, quint64 id, const char* column)
    {
        const QString table = request ? QStringLiteral("requests") : QStringLiteral("tasks");
        const QString key = request ? QStringLiteral("request_id") : QStringLiteral("task_id");
        const QStringList values = sqlColumn(m_db->database(),
                                             QStringLiteral("SELECT `%3` FROM `%1_%2` WHERE `%4`=?;")
                                                 .replace(QLatin1String("%2"), table)
                                                 .replace(QLatin1String("%3"), QLatin1String(column))
                                                 .replace(QLatin1String("%4"), key),
                                             {QVariant::fromValue<qulonglong>(id)});
        return values.value(0);
    }

    // A stored task and one request of it, both with `status`.
    bool storeRows(qint32 status, quint64 taskId, quint64 requestId)
    {
        if (!saveUsTask(m_db->database(), taskId, Entry::Search, QStringLiteral("lamp"),
                        QStringLiteral("https://shop.test/s?k=lamp")))
            return false;
        AS_REQUEST request;
        request.task_id = taskId;
        request.request_id = requestId;
        request.entry = Entry::Search;
        request.url = QStringLiteral("https://shop.test/s?k=lamp");
        request.status = status;
        request.create_time = request.update_time = Clock::now();
        return m_db->database().saveRequest(request) && m_db->database().updateTaskStatus(taskId, status);
    }

    quint64 m_nextId = 7000;

private slots:
    // One database for every case (each case has rows of its own); a fresh log and book each.
    void initTestCase()
    {
        m_db = std::make_unique<TempDatabase>();
        QVERIFY(m_db->isValid());
    }

    void init()
    {
        m_logger = std::make_unique<Logger>();
        m_book = std::make_unique<StatusBook>(m_db->database(), *m_logger);
    }

    void cleanup()
    {
        Clock::reset();
        m_book.reset();
        m_logger.reset();
    }

    void cleanupTestCase() { m_db.reset(); }

    void everyMove_data()
    {
        QTest::addColumn<bool>("request");
        QTest::addColumn<qint32>("from");
        QTest::addColumn<qint32>("to");
        QTest::addColumn<bool>("allowed");
        for (bool request : {true, false}) {
            for (qint32 from : allStatuses()) {
                const QList<qint32> moves = request ? requestMoves(from) : taskMoves(from);
                for (qint32 to : allStatuses())
                    QTest::addRow("%s %d to %d", request ? "request" : "task", from, to)
                        << request << from << to << (to == from || moves.contains(to));
            }
            QTest::addRow("%s to a status that does not exist", request ? "request" : "task")
                << request << qint32(Status::Pending) << qint32(9) << false;
        }
    }

    void everyMove()
    {
        QFETCH(bool, request);
        QFETCH(qint32, from);
        QFETCH(qint32, to);
        QFETCH(bool, allowed);
        const quint64 taskId = ++m_nextId;
        const quint64 requestId = ++m_nextId;
        QVERIFY(storeRows(from, taskId, requestId));
        const quint64 id = request ? requestId : taskId;
        QSignalSpy moved(m_book.get(), request ? &StatusBook::requestMoved : &StatusBook::taskMoved);
        // A day later than the rows were written, so a write shows in the row's update time.
        Clock::setNow(Clock::now().addDays(1));
        const QString before = stored(request, id, "update_time");

        const bool done = request ? m_book->moveRequest(id, to) : m_book->moveTask(id, to);
        QCOMPARE(done, allowed);
        const QString line = QStringLiteral("Set %1 status failed, %2:%3, Status:%4, New Status:%5")
                                 .arg(request ? QStringLiteral("request") : QStringLiteral("task"),
                                      request ? QStringLiteral("RequestID") : QStringLiteral("TaskID"))
                                 .arg(id)
                                 .arg(from)
                                 .arg(to);
        if (!allowed) {
            QCOMPARE(stored(request, id, "status").toInt(), from);
            QCOMPARE(stored(request, id, "update_time"), before);
            QCOMPARE(moved.count(), 0);
            QVERIFY2(m_logger->buffer().contains(line), qPrintable(m_logger->buffer()));
            return;
        }
        QCOMPARE(stored(request, id, "status").toInt(), to);
        QVERIFY(!m_logger->buffer().contains(QLatin1String("status failed")));
        if (to == from) {
            // Already there: nothing written, nothing said.
            QCOMPARE(stored(request, id, "update_time"), before);
            QCOMPARE(moved.count(), 0);
            return;
        }
        QVERIFY(stored(request, id, "update_time") != before);
        QCOMPARE(moved.count(), 1);
        const QList<QVariant> said = moved.takeFirst();
        QCOMPARE(said.at(0).toULongLong(), id);
        QCOMPARE(said.at(1).toInt(), from);
        QCOMPARE(said.at(2).toInt(), to);
        // Written once: the same move again is no write and no word.
        Clock::setNow(Clock::now().addDays(1));
        const QString after = stored(request, id, "update_time");
        QVERIFY(request ? m_book->moveRequest(id, to) : m_book->moveTask(id, to));
        QCOMPARE(stored(request, id, "update_time"), after);
        QCOMPARE(moved.count(), 0);
    }

    // A row that is not there is not moved, and nothing is written or said.
    void missingRowIsNotMoved()
    {
        QSignalSpy requestMoved(m_book.get(), &StatusBook::requestMoved);
        QSignalSpy taskMoved(m_book.get(), &StatusBook::taskMoved);
        QVERIFY(!m_book->moveRequest(424242, Status::Parsed));
        QVERIFY(!m_book->moveTask(424242, Status::Parsed));
        QVERIFY(!m_book->requestStatus(424242));
        QVERIFY(!m_book->taskStatus(424242));
        QCOMPARE(requestMoved.count() + taskMoved.count(), 0);
    }

    void restoreRequest_data()
    {
        QTest::addColumn<qint32>("before");
        QTest::addColumn<qint32>("restored");
        QTest::newRow("finished") << qint32(Status::Finished) << qint32(Status::Finished);
        QTest::newRow("parsed") << qint32(Status::Parsed) << qint32(Status::Parsed);
        QTest::newRow("download failed") << qint32(Status::DownloadFailed) << qint32(Status::DownloadFailed);
        QTest::newRow("canceled") << qint32(Status::Canceled) << qint32(Status::Canceled);
        // Nothing runs it any more: it comes back stopped.
        QTest::newRow("pending") << qint32(Status::Pending) << qint32(Status::Canceled);
        QTest::newRow("downloading") << qint32(Status::Downloading) << qint32(Status::Canceled);
    }

    // A deleted request comes back with the status it had, once: the kept status is then gone.
    void restoreRequest()
    {
        QFETCH(qint32, before);
        QFETCH(qint32, restored);
        const quint64 task = ++m_nextId;
        const quint64 id = ++m_nextId;
        QVERIFY(storeRows(before, task, id));
        QVERIFY(!m_book->restoreRequest(id)); // not in the Trash
        QVERIFY(m_book->moveRequest(id, Status::Deleted));
        QSignalSpy moved(m_book.get(), &StatusBook::requestMoved);
        QVERIFY(m_book->restoreRequest(id));
        QCOMPARE(stored(true, id, "status").toInt(), restored);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first().at(1).toInt(), int(Status::Deleted));
        QCOMPARE(moved.first().at(2).toInt(), int(restored));
        QVERIFY(!m_book->restoreRequest(id));
        QVERIFY(!m_book->restoreRequest(424242));
    }

    // Restoring a task brings back the requests deleted with it, not one deleted on its own.
    void restoreTaskWithItsRequests()
    {
        const quint64 task = ++m_nextId;
        const quint64 withTask = ++m_nextId;
        const quint64 alone = ++m_nextId;
        QVERIFY(storeRows(Status::Downloading, task, withTask));
        AS_REQUEST other;
        other.task_id = task;
        other.request_id = alone;
        other.url = QStringLiteral("https://shop.test/s?k=lamp&page=2");
        other.status = Status::Finished;
        QVERIFY(m_db->database().saveRequest(other));
        QVERIFY(m_book->moveRequest(alone, Status::Deleted));
        QVERIFY(m_book->moveRequestWithItsTask(withTask, Status::Deleted));
        QVERIFY(m_book->moveTask(task, Status::Deleted));

        QSignalSpy taskMoved(m_book.get(), &StatusBook::taskMoved);
        QVERIFY(m_book->restoreTask(task));
        QCOMPARE(stored(false, task, "status").toInt(), int(Status::Canceled));
        QCOMPARE(stored(true, withTask, "status").toInt(), int(Status::Canceled));
        QCOMPARE(stored(true, alone, "status").toInt(), int(Status::Deleted));
        QCOMPARE(taskMoved.count(), 1);
        // The one deleted alone comes back by itself.
        QVERIFY(m_book->restoreRequest(alone));
        QCOMPARE(stored(true, alone, "status").toInt(), int(Status::Finished));
    }

    // A task started again from the Trash and deleted once more leaves the requests of its first
    // deletion where they are: they went with that deletion, not this one.
    void restartedTaskLeavesEarlierRequests()
    {
        const quint64 task = ++m_nextId;
        const quint64 request = ++m_nextId;
        QVERIFY(storeRows(Status::Pending, task, request));
        QVERIFY(m_book->moveRequestWithItsTask(request, Status::Deleted));
        QVERIFY(m_book->moveTask(task, Status::Deleted));
        QVERIFY(m_book->moveTask(task, Status::Pending)); // Start on the deleted task
        QVERIFY(m_book->moveTask(task, Status::Finished));
        QVERIFY(m_book->moveTask(task, Status::Deleted));
        QVERIFY(m_book->restoreTask(task));
        QCOMPARE(stored(false, task, "status").toInt(), int(Status::Finished));
        QCOMPARE(stored(true, request, "status").toInt(), int(Status::Deleted));
    }

    // A row deleted before statuses were kept comes back stopped.
    void restoreWithoutKeptStatus()
    {
        const quint64 task = ++m_nextId;
        const quint64 id = ++m_nextId;
        QVERIFY(storeRows(Status::Deleted, task, id));
        QVERIFY(m_book->restoreTask(task));
        QCOMPARE(stored(false, task, "status").toInt(), int(Status::Canceled));
        QCOMPARE(stored(true, id, "status").toInt(), int(Status::Deleted));
    }
};

QTEST_GUILESS_MAIN(TestStatusBook)
#include "TestStatusBook.moc"

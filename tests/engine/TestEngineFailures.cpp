#include "engine/Engine.h"
#include "engine/Ids.h"
#include "logging/Logger.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/EngineRun.h"
#include "tests/support/LoopbackStorefront.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/SqlColumn.h"
#include "tests/support/TempDatabase.h"

#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

// Pages that are no success: the storefront's error pages, whatever HTTP status they came with,
// never end a task Finished or "up to date" and never store a row.
class TestEngineFailures : public QObject
{
    Q_OBJECT

    std::unique_ptr<EngineFixture> f;

    Engine& engine() { return *f->engine; }
    Database& db() { return f->db.database(); }

    QStringList column(const QString& statement, const QVariantList& values = {})
    {
        return sqlColumn(db(), statement, values);
    }
    int taskStatus(quint64 taskId) { return storedStatus(db(), "tasks", "task_id", taskId); }
    int rows(const char* table)
    {
        return column(QStringLiteral("SELECT COUNT(*) FROM `%1_") + QLatin1String(table) + QStringLiteral("`;"))
            .value(0)
            .toInt();
    }

    static QByteArray ownPage(const QString& name)
    {
        QFile file(QStringLiteral(VORLENT_TEST_DATA "/parsers/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        f = std::make_unique<EngineFixture>();
        QVERIFY(f->prepare());
        QCOMPARE(f->settings.setMaxRetryCounts(1), 0);
        f->sites.setOrigin(QStringLiteral("US"), f->store.httpOrigin());
        f->makeEngine();
        engine().setIntervalUnitMs(1);
        engine().setSkipDelayMs(1);
        engine().setWallCoolDownSeconds(1);
    }
    void cleanup() { f.reset(); }

    void errorPagesAreNoSuccess_data()
    {
        QTest::addColumn<quint32>("entry");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("table");
        const struct
        {
            quint32 entry;
            const char* name;
            const char* path;
            const char* table;
        } kinds[] = {{Entry::Search, "search", "/s", "search"},
                     {Entry::Product, "product", "/dp/B0ERRORDP1", "product"},
                     {Entry::Reviews, "reviews", "/product-reviews/B0ERRORDP1/", "reviews"}};
        const struct
        {
            const char* file;
            int status;
        } pages[] = {{"error-robot-503.html", 200},
                     {"error-robot-503.html", 503},
                     {"error-something-went-wrong.html", 500},
                     {"error-something-went-wrong.html", 200},
                     {"error-sorry-something-went-wrong.html", 200},
                     {"error-dp-sorry.html", 200}};
        for (const auto& kind : kinds) {
            for (const auto& page : pages) {
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(kind.name, page.file).arg(page.status)))
                    << kind.entry << kind.path << page.file << page.status << kind.table;
            }
        }
    }

    void errorPagesAreNoSuccess()
    {
        QFETCH(quint32, entry);
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(QString, table);
        LoopbackStorefront::Response response = LoopbackStorefront::page(ownPage(file));
        response.status = status;
        f->store.setRoute(path, response);
        const quint64 task = f->addTask(f->store.url(path), entry, QStringLiteral("B0ERRORDP1"));
        QVERIFY(task != 0);
        QVERIFY(runEngineUntilIdle(engine(), 30000));
        QVERIFY(f->store.hitCount(path) >= 1);
        // a failure, never Finished, nothing stored, never "up to date"
        QVERIFY2(taskStatus(task) < 0, qPrintable(QString::number(taskStatus(task))));
        QCOMPARE(rows(qPrintable(table)), 0);
        QCOMPARE(rows("reviews_count"), 0);
        for (const QString& message : f->notifier.texts())
            QVERIFY2(!message.contains(QLatin1String("updated")), qPrintable(message));
        const QStringList reasons = column(QStringLiteral("SELECT `fail_reason` FROM `%1_requests` WHERE `task_id`=?;"),
                                           {QVariant::fromValue<qulonglong>(task)});
        QCOMPARE(reasons.size(), 1);
        QVERIFY(!reasons.first().isEmpty());
    }
};

QTEST_MAIN(TestEngineFailures)
#include "TestEngineFailures.moc"

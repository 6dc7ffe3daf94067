#include "base/TerminationSignals.h"
#include "browser/Browser.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/EngineRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {
const QByteArray kEndless = "<html><body><p>before</p><script>while (true) {}</script></body></html>";
const char* kChildVariable = "VORLENT_ENDLESS_PAGE";

// The child copy: a program of its own that loads the endless page and ends on SIGTERM the way
// the program does.
int runChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    installTerminationHandler(&app, [&app](int) { app.quit(); });
    Browser browser;
    browser.load(QUrl(QString::fromLocal8Bit(qgetenv(kChildVariable))));
    return app.exec();
}
} // namespace

// A page whose script never returns runs in the web engine's own process: the program goes on,
// the page fails at the page loader's deadline with the reason, and the next page loads.
class TestPageLoaderScripts : public QObject
{
    Q_OBJECT

    std::unique_ptr<EngineFixture> f;
    QStringList reasons;

    Engine& engine() { return *f->engine; }

private slots:
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        f = std::make_unique<EngineFixture>();
        QVERIFY(f->prepare());
        f->makeEngine();
        engine().setIntervalUnitMs(1);
        engine().setSkipDelayMs(1);
        engine().setLoaderSteps(1);
        engine().setLoaderStepMs(5);
        engine().setNoDataTimeoutMs(1000);
        engine().setLoaderDeadlineMs(3000);
        reasons.clear();
        connect(&engine(), &Engine::requestEnded, this, [this](quint64, quint64, int, const QString& reason) {
            if (!reason.isEmpty())
                reasons << reason;
        });
    }

    void cleanup() { f.reset(); }

    void endlessScriptFailsAtTheDeadline()
    {
        f->store.setRoute("/gp/bestsellers/hang",
                          LoopbackStorefront::page(kEndless, LoopbackStorefront::Encoding::None));
        f->store.setRoute("/gp/bestsellers/pc", LoopbackStorefront::page("<html><body><p>list</p></body></html>",
                                                                         LoopbackStorefront::Encoding::None));
        f->addTask(f->store.url("/gp/bestsellers/hang"), Entry::Bestseller, QString());
        f->addTask(f->store.url("/gp/bestsellers/pc"), Entry::Bestseller, QString());
        // The event loop keeps turning while the script runs.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(50);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runEngineUntilIdle(engine(), 60000));
        QCOMPARE(reasons, QStringList{QStringLiteral("the page's script did not finish")});
        // Two deadlines at most, and the GUI thread answered all along.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(ticks * 50 > clock.elapsed() / 4, qPrintable(QString::number(ticks)));
        // The next page got a new page and render process, and loaded.
        QCOMPARE(f->store.hitCount("/gp/bestsellers/pc"), 1);
    }

    // A copy of a program busy with the endless page ends at once on SIGTERM.
    void sigtermEndsAProgramOnTheEndlessPage()
    {
        f->store.setRoute("/gp/bestsellers/hang",
                          LoopbackStorefront::page(kEndless, LoopbackStorefront::Encoding::None));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), f->store.url("/gp/bestsellers/hang"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForStarted(30000));
        // The page was fetched: its script runs from now on.
        QTRY_COMPARE_WITH_TIMEOUT(f->store.hitCount("/gp/bestsellers/hang"), 1, 30000);
        QElapsedTimer clock;
        clock.start();
        child.terminate();
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }
};

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty(kChildVariable))
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestPageLoaderScripts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestPageLoaderScripts.moc"

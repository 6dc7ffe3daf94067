// The time from building the window to its first frame, beside a minimal Qt Widgets window built
// and shown the same way in the same run (both in one process, so neither pays for loading Qt),
// and the time until the window's session is open; then the same with a program started afresh for
// each start (bench/window-probe-program, linked like the program, beside window-probe-minimal,
// linked to Qt Widgets alone). The program's window is built over a session on folders
// of its own under TMPDIR (a second start: the first iteration made its files), removed at the end.

#include "app/Widget.h"
#include "engine/Notifier.h"
#include "session/Session.h"
#include "session/SessionOptions.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

class QuietNotifier : public Notifier
{
public:
    void message(Icon, const QString&, const QString&) override {}
    bool question(const QString&, const QString&) override { return false; }
};

// Runs the event loop until `window` has painted once (or 30 s have passed); `frameNs` is the
// clock's time when the paint that began with the window's own had ended (the frame complete),
// taken before anything else the loop runs next.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer& clock) : m_clock(clock) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            QTimer::singleShot(0, &loop, [this] {
                frameNs = m_clock.nsecsElapsed();
                loop.quit();
            });
        }
        return false;
    }
    qint64 frameNs = 0;
    bool waitFor()
    {
        if (!painted) {
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return painted;
    }
    bool painted = false;
    QEventLoop loop;

private:
    const QElapsedTimer& m_clock;
};

QTemporaryDir& folder()
{
    static QTemporaryDir dir; // under TMPDIR, removed at the end
    return dir;
}

void BM_MinimalWindowFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        FirstPaint paint(timer);
        QWidget window;
        window.installEventFilter(&paint);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("minimal window")));
        window.resize(1024, 700);
        window.show();
        if (!paint.waitFor())
            return state.SkipWithError("the minimal window never painted");
        state.SetIterationTime(paint.frameNs / 1e9);
    }
}

// The program's window as the program builds it: its first frame before the session opens; with
// `untilOpen`, the time until the session is open and the window takes input.
void programWindow(benchmark::State& state, bool untilOpen)
{
    if (!folder().isValid())
        return state.SkipWithError("no folder under TMPDIR");
    SessionOptions options;
    options.dataFolder = folder().filePath(QStringLiteral("data"));
    options.cacheFolder = folder().filePath(QStringLiteral("cache"));
    options.imagesFolder = folder().filePath(QStringLiteral("images"));
    WidgetOptions widgetOptions;
    widgetOptions.notifierFactory = [](QWidget*) { return std::make_unique<QuietNotifier>(); };
    widgetOptions.openAfterFirstFrame = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        FirstPaint paint(timer);
        auto window = std::make_unique<Widget>(std::make_unique<Session>(options), widgetOptions);
        window->installEventFilter(&paint);
        window->resize(1024, 700);
        window->show();
        if (!paint.waitFor())
            return state.SkipWithError("the window never painted");
        qint64 spentNs = paint.frameNs;
        if (untilOpen) {
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (window->isOpen())
                    loop.quit();
            });
            poll.start(0);
            if (!window->isOpen())
                loop.exec();
            spentNs = timer.nsecsElapsed();
        }
        state.SetIterationTime(spentNs / 1e9);
        state.PauseTiming();
        // Opened before it goes, so a window never closes a session it is still opening.
        while (!window->isOpen())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        window.reset();
        state.ResumeTiming();
    }
}

void BM_ProgramWindowFirstFrame(benchmark::State& state)
{
    programWindow(state, false);
}

void BM_ProgramWindowOpen(benchmark::State& state)
{
    programWindow(state, true);
}

// A probe program started afresh each time, as a user starts one: the time from its start to the
// line it writes (`until`: "frame" or "open"), loading Qt and the libraries it links included.
void probeProcess(benchmark::State& state, const char* program, const char* until)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")));
    const QString probeFolder = folder().filePath(QStringLiteral("probe"));
    for (auto _ : state) {
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        probe.start(QString::fromLocal8Bit(program), {probeFolder});
        qint64 spentNs = -1;
        while (spentNs < 0 && probe.waitForReadyRead(30000)) {
            while (probe.canReadLine()) {
                if (probe.readLine().trimmed() == until) {
                    spentNs = timer.nsecsElapsed();
                    break;
                }
            }
        }
        probe.waitForFinished(30000);
        if (spentNs < 0)
            return state.SkipWithError("the probe program never said it was there");
        state.SetIterationTime(spentNs / 1e9);
    }
}

void BM_MinimalProcessFirstFrame(benchmark::State& state)
{
    probeProcess(state, VORLENT_PROBE_MINIMAL, "frame");
}

void BM_ProgramProcessFirstFrame(benchmark::State& state)
{
    probeProcess(state, VORLENT_PROBE_PROGRAM, "frame");
}

void BM_ProgramProcessOpen(benchmark::State& state)
{
    probeProcess(state, VORLENT_PROBE_PROGRAM, "open");
}

} // namespace

BENCHMARK(BM_MinimalProcessFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProgramProcessFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProgramProcessOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MinimalWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProgramWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProgramWindowOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings store and the log-on entry go to the bench's own folder, not the user's.
    if (!folder().isValid())
        return 2;
    qputenv("HOME", folder().filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", folder().filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", folder().filePath(QStringLiteral("share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", folder().filePath(QStringLiteral("cache-home")).toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

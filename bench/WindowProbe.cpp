// A program started by BenchStartup: it builds a window, shows it, writes "frame" on standard
// output once the first frame is painted (and, for the program's window, "open" once its session
// is open), then ends. Built twice: with the program's window (VORLENT_PROBE_PROGRAM, linked like
// the program) and as a minimal Qt Widgets window linked to Qt Widgets alone.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>

#ifdef VORLENT_PROBE_PROGRAM
#include "app/Widget.h"
#include "engine/Notifier.h"
#include "session/Session.h"
#include "session/SessionOptions.h"
#endif

namespace {

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(std::function<void()> then) : m_then(std::move(then)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_then) {
            // After the paint that began with the window's own: the frame is complete.
            QTimer::singleShot(0, this, m_then);
            m_then = nullptr;
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

#ifdef VORLENT_PROBE_PROGRAM
class QuietNotifier : public Notifier
{
public:
    void message(Icon, const QString&, const QString&) override {}
    bool question(const QString&, const QString&) override { return false; }
};
#endif

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
#ifdef VORLENT_PROBE_PROGRAM
    // The folders the bench gives: data, cache and images below it.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty())
        return 2;
    SessionOptions options;
    options.dataFolder = folder + QStringLiteral("/data");
    options.cacheFolder = folder + QStringLiteral("/cache");
    options.imagesFolder = folder + QStringLiteral("/images");
    WidgetOptions windowOptions;
    windowOptions.notifierFactory = [](QWidget*) { return std::make_unique<QuietNotifier>(); };
    windowOptions.openAfterFirstFrame = true; // as the program starts
    Session session(options);
    Widget window(session, windowOptions);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window.isOpen()) {
            say("open");
            QCoreApplication::quit();
        }
    });
    FirstPaint paint([&] {
        say("frame");
        poll.start(0);
    });
#else
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("minimal window")));
    FirstPaint paint([] {
        say("frame");
        QCoreApplication::quit();
    });
#endif
    window.installEventFilter(&paint);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}

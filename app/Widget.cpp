#include "app/Widget.h"

#include "browser/WebPageLoader.h"

#include "ui_Widget.h"

#include "app/HistoryMenu.h"
#include "app/MessageBoxNotifier.h"
#include "app/StartupGate.h"
#include "app/VisibleTexts.h"
#include "app/WatchPanel.h"
#include "app/WidgetShortcuts.h"
#include "engine/Engine.h"
#include "engine/Notifier.h"

#include <QEvent>
#include <QTimer>

#include <functional>

namespace {
Widget::NotifierFactory& notifierFactory()
{
    static Widget::NotifierFactory factory;
    return factory;
}
} // namespace

void Widget::setNotifierFactory(NotifierFactory factory)
{
    notifierFactory() = std::move(factory);
}

// The resources live in the static app library: nothing references them by symbol, so the
// linker would drop them unless they are registered by hand before the form loads its icons.
static void initResources()
{
    Q_INIT_RESOURCE(vorlent);
}

Widget::Widget(std::unique_ptr<Session> session, const WidgetOptions& options, QWidget* parent)
    : Widget(*session, options, parent)
{
    // Taken over only once the window is built: an owned session goes after the window's members.
    m_ownedSession = std::move(session);
}

Widget::Widget(Session& session, const WidgetOptions& options, QWidget* parent)
    : QWidget(parent), m_session(session), m_settings(session.settings()), m_log(session.log()),
      m_database(session.database()), m_sites(session.sites()), m_options(options),
      ui((initResources(), new Ui::Widget))
{
    const NotifierFactory& factory = m_options.notifierFactory ? m_options.notifierFactory : notifierFactory();
    m_notifier = factory ? factory(this) : std::make_unique<MessageBoxNotifier>(this);
    m_gate = std::make_unique<StartupGate>(*m_notifier);
    // A box raised while the queue runs (a page's notice, a row that could not be saved) must not
    // hold the queue until someone clicks; questions still wait for their answer.
    if (auto* boxes = dynamic_cast<MessageBoxNotifier*>(m_notifier.get()))
        boxes->setBusy([this] { return m_engine && m_engine->queueRunning(); });

    ui->setupUi(this);
    buildStyleSheets();
    if (m_options.openAfterFirstFrame)
        openAfterFirstFrame();
    else
        open();
}

namespace {

// Runs `then` once, from the event loop, after the watched window's first paint.
class FirstFrame : public QObject
{
public:
    FirstFrame(QWidget* window, std::function<void()> then) : QObject(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
        // A window that never paints (started minimised, hidden to the tray) opens all the same.
        QTimer::singleShot(kLatestMs, this, [this] { fire(); });
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { fire(); });
        return false;
    }

private:
    static constexpr int kLatestMs = 1000;
    void fire()
    {
        if (!m_then)
            return;
        const std::function<void()> then = std::move(m_then);
        m_then = nullptr;
        parent()->removeEventFilter(this);
        deleteLater();
        then();
    }
    std::function<void()> m_then;
};

} // namespace

// The window shows at once and takes no input until the session is open: nothing may act on a
// database that is not open yet.
void Widget::openAfterFirstFrame()
{
    setEnabled(false);
    new FirstFrame(this, [this] {
        open();
        setEnabled(true);
    });
}

void Widget::open()
{
    initialise();
    setupLogger();
    setupTray();
    initInputLists();
    shortcuts::install(*this);
    texts::install(*this);
    history::install(*this);
    on_btnTaskAll_clicked();
    connectEngineSignals();
    initProgress();
    fitToolBars(); // measured in the theme in force
    initSessions();
    watchwindow::install(*this);
    resumeUnfinishedWork();
    initScheduler();
    writeStartupEntry();
    // From here on each failure is the user's next step, and is shown.
    m_gate->hold(false);
    m_open = true;
}

// The steps of the window's initialisation, in the order later steps rely on.
void Widget::initialise()
{
    initAddresses();
    initSites();
    initSettingsLists();
    initEntryNames();
    openSession();
    initStatusNames();
    initListingFilters();
    initValidators();
    initAboutDialog();
    // A data folder or database file that cannot be used is said once, naming it and the likely
    // cause, and the failures that follow from it during start-up are held back.
    const bool reported = reportUnusableDatabase();
    const QStringList held = m_session.takeHeldDatabaseWarnings();
    if (!reported)
        for (const QString& text : held)
            m_gate->warning(text);
    setupListingModels();
}

// The session opens its stores; the window says in message boxes what it reports, installs the
// stored language as soon as it is read, and shows the settings it ends with.
void Widget::openSession()
{
    Session::Face face;
    face.settingsWarning = [this](const QString& text) { notifier()->warning(text); };
    face.languageRead = [this] {
        if (!m_settings.language().isEmpty())
            applyLanguage(m_settings.language());
    };
    face.folderFailed = [this](Session::Folder folder, const QString& path) { reportFolder(folder, path); };
    face.databaseWarning = [this](const QString& text) { m_gate->warning(text); };
    m_session.open(*m_gate, face);
    m_engine = m_session.engine();
    // Bestseller lists are read by the web view's page loader, which only a face with a window
    // (or the command line's crawl) plugs in.
    if (m_engine)
        m_engine->setPageLoaderFactory(WebPageLoader::factory());
    showSessionSettings();
}

Widget::~Widget()
{
    // The session may outlive the window: it stops saying anything through it.
    m_session.detachFace();
    delete ui;
}

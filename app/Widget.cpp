#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/HistoryMenu.h"
#include "app/MessageBoxNotifier.h"
#include "app/Platform.h"
#include "app/StartupGate.h"
#include "app/VisibleTexts.h"
#include "app/WidgetShortcuts.h"
#include "engine/Engine.h"
#include "engine/Notifier.h"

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

Widget::Widget(const WidgetOptions& options, QWidget* parent)
    : QWidget(parent), m_options(options), ui((initResources(), new Ui::Widget))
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
    initialise();
    setupLogger();
    setupTray();
    initInputLists();
    shortcuts::install(*this);
    texts::install(*this);
    history::install(*this);
    on_btnTaskAll_clicked();
    connectEngineSignals();
    initSessions();
    resumeUnfinishedWork();
    initScheduler();
    writeStartupEntry();
    // From here on each failure is the user's next step, and is shown.
    m_gate->hold(false);
}

// The steps of the window's initialisation, in the order later steps rely on.
void Widget::initialise()
{
    initAddresses();
    initSites();
    initSettingsLists();
    initEntryNames();
    initSettings();
    if (!m_options.imagesFolder.isEmpty())
        m_settings.setImagesPath(m_options.imagesFolder);
    createFolders();
    initStatusNames();
    initListingFilters();
    initValidators();
    initAboutDialog();
    initEngine();
    openDatabase();
    setupListingModels();
}

QString Widget::dataFolder() const
{
    return m_options.dataFolder.isEmpty() ? platform::dataFolder() : m_options.dataFolder;
}

QString Widget::cacheFolder() const
{
    return m_options.cacheFolder.isEmpty() ? platform::cacheFolder() : m_options.cacheFolder;
}

Widget::~Widget()
{
    delete ui;
}

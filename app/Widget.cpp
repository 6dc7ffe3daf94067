#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/MessageBoxNotifier.h"
#include "app/VisibleTexts.h"
#include "app/WidgetShortcuts.h"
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

Widget::Widget(QWidget* parent) : QWidget(parent), ui((initResources(), new Ui::Widget))
{
    m_notifier = notifierFactory() ? notifierFactory()(this) : std::make_unique<MessageBoxNotifier>(this);

    ui->setupUi(this);
    buildStyleSheets();
    initialise();
    setupLogger();
    setupTray();
    shortcuts::install(*this);
    texts::install(*this);
    on_btnTaskAll_clicked();
    resumeUnfinishedWork();
    writeStartupEntry();
    connectEngineSignals();
    connectParseDispatcher();
}

// The steps of the window's initialisation, in the order later steps rely on.
void Widget::initialise()
{
    initAddresses();
    initSites();
    initSettingsLists();
    initEntryNames();
    initSettings();
    createFolders();
    initStatusNames();
    initListingFilters();
    initValidators();
    initAboutDialog();
    initEngine();
    openDatabase();
    setupListingModels();
}

Widget::~Widget()
{
    delete ui;
}

#include "app/WatchPanel.h"

#include "app/Themes.h"
#include "app/Widget.h"
#include "engine/Engine.h"
#include "session/Session.h"
#include "sites/Sites.h"
#include "watch/WatchMonitor.h"

#include "ui_Widget.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

// The window's way to the watches: the Watches page beside the others holds their panel, its
// navigation button and "Watches" in the options and tray menus show it, and each alert is said
// at once, in the tray where there is one and in the status bar otherwise.

namespace watchwindow {

namespace {

// The page's content: the panel, or where the watch tables could not be made, why there is none.
void fill(Widget& window)
{
    Ui::Widget* ui = window.form();
    QLayout* layout = ui->pageWatches->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    WatchMonitor* monitor = window.session().watchMonitor();
    if (!monitor) {
        auto* none = new QLabel(WatchPanel::tr("The watches are not available: their tables could not be opened."),
                                ui->pageWatches);
        none->setObjectName(QStringLiteral("lblWatchesMissing"));
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none);
        return;
    }
    const Sites& sites = window.session().sites();
    // The storefronts by the names the input bar gives them, in the window's language.
    QStringList names;
    for (int i = 0; i < ui->listSites->count(); ++i)
        names << ui->listSites->itemText(i);
    layout->addWidget(new WatchPanel(*monitor, window.session().engine(), *window.notifier(), sites.codes(),
                                     sites.code(window.session().defaultSiteIndex()),
                                     Themes::usesWhiteIcons(window.currentTheme()), ui->pageWatches, names));
}

// The menu entry and the page take the language the window changes to (the page is built again:
// its texts are set when it is made).
class Retranslator : public QObject
{
public:
    Retranslator(QAction* action, Widget& window) : QObject(&window), m_action(action), m_window(window)
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            m_action->setText(WatchPanel::tr(" Watches"));
            fill(m_window);
        }
        return false;
    }

private:
    QAction* m_action;
    Widget& m_window;
};

} // namespace

void install(Widget& window)
{
    Ui::Widget* ui = window.form();
    fill(window);
    QObject::connect(ui->btnWatches, &QPushButton::clicked, &window, [&window] {
        Ui::Widget* form = window.form();
        form->stackedWidget->setCurrentWidget(form->pageWatches);
        form->btnWatches->setChecked(true);
        form->lblStatusBarColFifth->clear();
        refresh(window);
    });

    auto* action = new QAction(QIcon(QStringLiteral(":/images/info_black.ico")), WatchPanel::tr(" Watches"), &window);
    new Retranslator(action, window);
    action->setObjectName(QStringLiteral("actWatches"));
    QObject::connect(action, &QAction::triggered, &window, [&window] { show(window); });
    if (window.optionsMenu())
        window.optionsMenu()->insertAction(window.aboutAct(), action);
    if (window.trayMenu())
        window.trayMenu()->insertAction(window.aboutAct(), action);
    WatchMonitor* monitor = window.session().watchMonitor();
    if (!monitor)
        return;
    QObject::connect(monitor, &WatchMonitor::alertRaised, &window, [&window](const AlertRow&, const QString& text) {
        QSystemTrayIcon* tray = window.trayIcon();
        if (tray && tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable())
            tray->showMessage(window.windowTitle(), text, QSystemTrayIcon::Information);
        else
            window.form()->lblStatusBarColFifth->setText(text);
    });
}

WatchPanel* panel(Widget& window)
{
    return window.form()->pageWatches->findChild<WatchPanel*>(QString(), Qt::FindDirectChildrenOnly);
}

void refresh(Widget& window)
{
    if (WatchPanel* shown = panel(window)) {
        shown->setDark(Themes::usesWhiteIcons(window.currentTheme()));
        shown->listWatches();
        shown->listAlerts();
    }
}

WatchPanel* show(Widget& window)
{
    window.restoreWindowAction();
    window.form()->btnWatches->click();
    return panel(window);
}

} // namespace watchwindow

#include "app/WatchDialog.h"

#include "app/Themes.h"
#include "app/Widget.h"
#include "engine/Engine.h"
#include "session/Session.h"
#include "sites/Sites.h"
#include "watch/WatchMonitor.h"

#include "ui_Widget.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

// The window's way to the watches: "Watches" in the options and tray menus opens their dialog
// (one at a time), and each alert is said at once, in the tray where there is one and in the
// status bar otherwise.

namespace watchwindow {

namespace {

WatchDialog* open(Widget& window)
{
    static QPointer<WatchDialog> shown;
    WatchMonitor* monitor = window.session().watchMonitor();
    if (!monitor)
        return nullptr;
    if (!shown) {
        const Sites& sites = window.session().sites();
        shown = new WatchDialog(*monitor, window.session().engine(), *window.notifier(), sites.codes(),
                                sites.code(window.session().defaultSiteIndex()),
                                Themes::usesWhiteIcons(window.currentTheme()), &window);
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

// The menu entry takes the language the window changes to.
class Retranslator : public QObject
{
public:
    Retranslator(QAction* action, QObject* window) : QObject(window), m_action(action)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            m_action->setText(WatchDialog::tr(" Watches"));
        return false;
    }

private:
    QAction* m_action;
};

} // namespace

void install(Widget& window)
{
    auto* action = new QAction(QIcon(QStringLiteral(":/images/info_black.ico")), WatchDialog::tr(" Watches"), &window);
    new Retranslator(action, &window);
    action->setObjectName(QStringLiteral("actWatches"));
    QObject::connect(action, &QAction::triggered, &window, [&window] { open(window); });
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

WatchDialog* show(Widget& window)
{
    return open(window);
}

} // namespace watchwindow

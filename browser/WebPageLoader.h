#pragma once

#include "engine/PageLoader.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class Browser;

// The page loader on a hidden web view (`Browser`, Qt WebEngine): the page is loaded, scrolled
// down step by step on a timer, given until the late limit when it still loads, and its rendered
// HTML taken when the engine hands it over. The page's scripts run in the engine's own process,
// so one that never returns holds nothing here: at the deadline the page and its process are
// given up and the load fails. A listing page asked for through the listing's "Next page"
// control (PageLoader::pressesOf) is shown by pressing it on the listing's page 1, one press at a
// time with the press interval between them, each waiting (until the late limit) for the page's
// script to put the next list in place; the listing stays open, so the next page of it is one
// press more. It needs the widgets of a full application; without one every load ends NoWindow.
class WebPageLoader : public PageLoader
{
    Q_OBJECT

public:
    // `manager` names the rules, proxy and jar of every request of the page (owned by the caller).
    explicit WebPageLoader(GuardedNetworkAccessManager* manager, QObject* parent = nullptr);
    ~WebPageLoader() override;

    void load(const QUrl& url) override;
    void stop() override;
    bool isActive() const override { return m_active; }

    // What the program's wiring hands the engine.
    static PageLoaderFactory factory();

private:
    void step();
    void press();
    void poll();
    void forgetListing();
    void finish();
    void failed();
    void onDeadline();
    void end(const Loaded& loaded);

    GuardedNetworkAccessManager* m_manager;
    std::unique_ptr<Browser> m_browser;
    bool m_active = false;
    bool m_asked = false; // the HTML was asked for
    int m_step = 0;
    QTimer m_timer;
    QTimer m_deadline;
    QElapsedTimer m_late; // since the scroll steps ended, or since the last press
    // The listing open in the view, the page of it its list shows (0: none), the presses still to
    // make for this load, and the list as it was before the last press.
    QUrl m_listing;
    int m_listingPage = 0;
    int m_pressesLeft = 0;
    bool m_polling = false;
    QString m_listBefore;
    QTimer m_pressTimer;
};

#pragma once

#include "engine/PageLoader.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class Browser;

// The page loader on a hidden QtWebKit view (`Browser`): the page is loaded, scrolled down step
// by step on a timer, given until the late limit when it still loads, and its rendered HTML
// taken. It needs the widgets of a full application; without one every load ends NoWindow.
class WebPageLoader : public PageLoader
{
    Q_OBJECT

public:
    // `manager` serves every request of the page (owned by the caller).
    explicit WebPageLoader(GuardedNetworkAccessManager* manager, QObject* parent = nullptr);
    ~WebPageLoader() override;

    void load(const QUrl& url) override;
    void stop() override;
    bool isActive() const override { return m_active; }

    // What the program's wiring hands the engine.
    static PageLoaderFactory factory();

private:
    void step();
    void finish();
    void end(const Loaded& loaded);

    GuardedNetworkAccessManager* m_manager;
    std::unique_ptr<Browser> m_browser;
    bool m_active = false;
    int m_step = 0;
    QTimer m_timer;
    QElapsedTimer m_late; // since the scroll steps ended
};

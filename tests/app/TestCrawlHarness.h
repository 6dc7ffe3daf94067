#pragma once

#include "app/Widget.h"
#include "app/WidgetOptions.h"
#include "tests/support/LoopbackStorefront.h"
#include "tests/support/RecordingNotifier.h"

#include <QScopedPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <functional>

namespace Ui {
class Widget;
}

// The real window wired to a loopback storefront, with every wait of the engine cut to
// milliseconds, and the few moves a user makes: pick a site and an entry, type, press New Task.
class TestCrawlHarness
{
public:
    // Before the first window: test-mode folders and a recording notifier for every window.
    static void prepareProcess();
    // Reads a page of tests/data/e2e, with "@ORIGIN@" replaced by `origin`.
    static QByteArray page(const QString& name, const QString& origin = QString());
    // Serves the reviews of `asin` as `total` reviews ten a page: the start page and every page.
    static void serveReviews(LoopbackStorefront& store, const QString& asin, int total);

    // A fresh window on an empty database; every storefront points at `store` (HTTPS when `secure`).
    bool open(LoopbackStorefront& store, bool secure = false);
    // The same with the window's boxes from `factory` (notifier() is then not a recorder).
    bool openWithBoxes(LoopbackStorefront& store, const WidgetOptions::NotifierFactory& factory);
    // Closes the window and builds a new one over the same data folder, as a restart finds it.
    // `built` runs right after construction, before the window is shown or any event is handled.
    bool reopen(LoopbackStorefront& store, const std::function<void(Widget&)>& built = {});
    void close();

    Widget* window() const { return m_window.data(); }
    Ui::Widget* ui() const;
    RecordingNotifier* notifier() const;
    QString imagesFolder() const { return m_images.path(); }

    // Types `text` into the input bar for site `siteCode` and entry `entry` and presses New Task.
    // Returns the id of the task it created (0 when none was created).
    quint64 submit(const QString& siteCode, int entry, const QString& text);
    // Shows every task on the tasks page and clicks the row of `taskId`, as the user selects it;
    // false when the row is not there or did not become selected.
    bool clickTaskRow(quint64 taskId);

    // Waits until the request chain has nothing running and nothing queued.
    bool waitIdle(int timeoutMs = 30000);
    // Waits until the task has one of the end statuses and the chain is idle.
    bool waitTaskEnd(quint64 taskId, int timeoutMs = 30000);

    QStringList column(const QString& statement, const QVariantList& values = {}) const;
    int count(const QString& statement, const QVariantList& values = {}) const;
    int taskStatus(quint64 taskId) const;
    // "status" of every request of the task, in creation order.
    QList<int> requestStatuses(quint64 taskId) const;

private:
    bool openWith(LoopbackStorefront& store, bool secure, const WidgetOptions::NotifierFactory& factory,
                  bool keepData = false, const std::function<void(Widget&)>& built = {});

    QScopedPointer<QTemporaryDir> m_data;
    QScopedPointer<Widget> m_window;
    QTemporaryDir m_images;
};

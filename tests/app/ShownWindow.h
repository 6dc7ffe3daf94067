#pragma once

#include "app/UrlOpener.h"
#include "app/Widget.h"
#include "tests/support/RecordingNotifier.h"

#include <QApplication>
#include <QList>
#include <QScopedPointer>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

// The real window for tests that drive it: boxes are recorded instead of shown, and links the
// window would open in a browser are collected in `opened`.
struct ShownWindow
{
    QScopedPointer<Widget> window;
    QList<QUrl> opened;

    // Once per test case, before any window exists.
    void prepare()
    {
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setQuitOnLastWindowClosed(false);
        Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
        UrlOpener::setHandler([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }

    // A fresh window, shown and exposed; false when the platform never exposed it.
    bool open()
    {
        opened.clear();
        window.reset(new Widget(std::make_unique<Session>()));
        window->show();
        return QTest::qWaitForWindowExposed(window.data());
    }

    void close() { window.reset(); }
};

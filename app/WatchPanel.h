#pragma once

#include "storage/WatchTables.h"

#include <QWidget>

class Engine;
class Notifier;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class WatchMonitor;
class Widget;

// The watches: the list of what is watched with its rules, the alerts raised (newest first),
// and beside them the form that adds a watch and the webhook the alerts are sent to. The
// content of the window's Watches page; it follows the monitor's changes.
class WatchPanel : public QWidget
{
    Q_OBJECT

public:
    // `engine` (may be null) starts a new watch's task at once; `codes` are the storefronts,
    // shown by their `names` where given (the input bar's names, in the window's language).
    WatchPanel(WatchMonitor& monitor, Engine* engine, Notifier& notifier, const QStringList& codes,
               const QString& defaultSite, bool dark, QWidget* parent = nullptr, const QStringList& names = {});

    // The Rank window takes the theme in force.
    void setDark(bool dark) { m_dark = dark; }

    QTableWidget* watchTable() const { return m_watches; }
    QTableWidget* alertTable() const { return m_alerts; }
    // The rules' summary of a watch, as the list shows it.
    static QString rulesText(const WatchRow& watch);

public slots:
    void listWatches();
    void listAlerts();
    void addWatch();
    void removeWatch();
    void showRanks();
    void saveWebhook();

protected:
    // The form's column follows what its fields need (another theme or font).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitFormColumn();
    QWidget* buildLists();
    QWidget* buildForm(const QStringList& codes, const QStringList& names, const QString& defaultSite);
    QWidget* buildWebhook();
    quint64 selectedWatch() const;

    WatchMonitor& m_monitor;
    Engine* m_engine;
    Notifier& m_notifier;
    bool m_dark;
    class QScrollArea* m_formScroll = nullptr;
    QTableWidget* m_watches = nullptr;
    QTableWidget* m_alerts = nullptr;
    QComboBox* m_kind = nullptr;
    QComboBox* m_site = nullptr;
    QLineEdit* m_subject = nullptr;
    QLineEdit* m_tracked = nullptr;
    QDoubleSpinBox* m_target = nullptr;
    QDoubleSpinBox* m_drop = nullptr;
    QComboBox* m_dropFrom = nullptr;
    QCheckBox* m_back = nullptr;
    QCheckBox* m_out = nullptr;
    QSpinBox* m_better = nullptr;
    QSpinBox* m_worse = nullptr;
    QSpinBox* m_stars = nullptr;
    QCheckBox* m_firstPage = nullptr;
    QSpinBox* m_moves = nullptr;
    QLineEdit* m_hookUrl = nullptr;
    QLineEdit* m_hookSecret = nullptr;
};

// The window's way to the watches (WidgetWatch.cpp).
namespace watchwindow {
// Fills the Watches page, binds its navigation button, puts "Watches" in the options and tray
// menus (they open the page) and says each alert as it comes.
void install(Widget& window);
// Shows the Watches page, the window raised; its panel (null without watches).
WatchPanel* show(Widget& window);
// The page's panel; null without watches.
WatchPanel* panel(Widget& window);
// Lists the watches and the alerts again.
void refresh(Widget& window);
} // namespace watchwindow

#pragma once

#include "views/PageNavigation.h"
#include "views/PageState.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class Listing;
class QDate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QSqlQueryModel;
class QTableView;

// One paged page of the window (tasks, requests, data or images). The pages differ only in
// data: which tables and models they show, which filters they use and which widgets they read.
// Navigation takes its figures from the page state of the listing in force on this page, so
// another page's listing (the requests page re-listed during a crawl) never moves this one.
class PageController
{
public:
    enum class Mode
    {
        Plain,
        Find,
        Filter
    };

    // One thing the page can list: a table shown in a model under one filter of pageStates.
    struct Source
    {
        QString table;
        QSqlQueryModel* model = nullptr;
        int filter = 0;
        QStringList headers;
        QMap<int, int> widths;
    };

    // The page's widgets; the ones a page does not have stay null.
    struct Widgets
    {
        QTableView* view = nullptr;
        QSpinBox* pageSize = nullptr;
        QLineEdit* keywords = nullptr;
        QLineEdit* taskId = nullptr;
        QDateEdit* start = nullptr;
        QDateEdit* end = nullptr;
        QLineEdit* pageNumber = nullptr;
    };

    using Warn = std::function<void(const QString& text)>;

    // Where the widths the user gives the columns are kept between starts: one list of widths
    // (by column position) per view and table, under a key "<view>/<table>".
    struct WidthMemory
    {
        std::function<QList<int>(const QString& key)> load;
        std::function<void(const QString& key, const QList<int>& widths)> save;
    };

    PageController(Listing& listing, QVector<PageState>& states, QVector<Source> sources, Widgets widgets, Warn warn);

    // View set-up: each model gets its first query (one statement per source, an empty text
    // skips it) and its headers; the first source is shown with alternating rows.
    void setUp(const QStringList& initialStatements);

    const Source& source() const { return m_sources[m_index]; }
    PageState& state() { return m_states[m_sources[m_index].filter]; }
    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    bool hasListed() const { return m_listed; }
    int pageSize() const;

    // Reads the kept widths of every source and keeps each width the user drags from now on; the
    // kept widths win over the page's fixed ones.
    void setWidthMemory(WidthMemory memory);
    QString widthKey(int source) const;

    // Called after every listing of this page (whatever filter or mode), and again when a page read
    // off the GUI thread arrives.
    void setAfterListing(std::function<void()> afterListing) { m_afterListing = std::move(afterListing); }

    // Makes a source the one in force and shows its model.
    bool select(int index);

    // Plain listing of the source in force at its remembered page, newest first.
    void listPlain();
    // Keyword search within the source in force at a page; empty keywords do nothing.
    void find(const QString& keywords, quint64 page, int pageSize);
    // Find with the keyword box: an empty box warns and takes the focus.
    void findFromWidgets();
    // Filtered listing (task id, keywords, the two date boxes), oldest first; without a page the
    // page the state remembers is kept, unless a filtered listing with other conditions is on
    // screen (then page 1).
    void filter(quint64 taskId, const QString& keywords, int pageSize, const quint64* page = nullptr);
    void filterFromWidgets();
    // Shows a zero-based page of what the page lists now.
    void gotoPage(quint64 page);

    // Applies a paging control to this page's own figures. True with *page set when the page
    // should go there; a warning (if any) has been shown.
    bool navigate(PageNavigation::Action action, quint64* page);

    quint64 taskIdFromWidget() const;

    // While the page is read off the GUI thread the rows on screen (the previous page's) are
    // greyed with a small mark in the view's corner; when it arrives the headers are set again.
    void showBusy(bool busy);
    // Runs `then` once the page asked for last is on screen: at once, or when it arrives (a later
    // call replaces a `then` still waiting).
    void whenShown(std::function<void()> then);
    // The day bounds of the date boxes: start at 00:00:00, end at 23:59:59, local time, in ms.

private:
    void attach();
    void decorate();
    void keepWidths();

    Listing& m_listing;
    QVector<PageState>& m_states;
    QVector<Source> m_sources;
    Widgets m_widgets;
    Warn m_warn;
    int m_index = 0;
    Mode m_mode = Mode::Plain;
    bool m_listed = false;
    WidthMemory m_widthMemory;
    QVector<QList<int>> m_keptWidths; // by source
    // Set while this page lays its own columns out (a new query, the fixed widths): what the
    // header reports then is no width the user chose.
    bool m_layingOut = false;
    std::function<void()> m_afterListing;
    QPointer<QLabel> m_busyMark;
    std::function<void()> m_whenShown;
    QString m_filterShown; // the conditions of the last filtered listing
};

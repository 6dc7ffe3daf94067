/*
 * Shows one of several table sources in a view and repeats its current listing at other pages.
 * listPlain(), find() and filter() record their mode, attach the source's model, let Listing query
 * into it and then set headers and widths again; gotoPage() picks among them by that mode. Page
 * figures live in m_states, held by reference and reached through the source's filter index. When
 * a page arrives later, showBusy(false) sets the columns again and runs the callback left by
 * whenShown().
 */
#include "views/PageController.h"

#include "views/ListingCursor.h"

#include "views/Listing.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTableView>

#include <utility>

namespace {
const char* const kBusyText = QT_TRANSLATE_NOOP("Listing", "Listing…");

// Sets a flag for the length of a scope, and puts back what it was.
class Flag
{
public:
    explicit Flag(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    // Restoring the old value instead of clearing it lets scopes nest: attach() inside select()
    // ends without lowering the flag select() raised.
    ~Flag() { m_flag = m_was; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& m_flag;
    bool m_was;
};
} // namespace

PageController::PageController(Listing& listing, QVector<PageState>& states, QVector<Source> sources, Widgets widgets,
                               Warn warn)
    : m_listing(listing), m_states(states), m_sources(std::move(sources)), m_widgets(widgets), m_warn(std::move(warn))
{
    Q_ASSERT(!m_sources.isEmpty());
}

void PageController::setUp(const QStringList& initialStatements)
{
    Flag layingOut(m_layingOut);
    for (int i = 0; i < m_sources.size(); ++i) {
        const Source& s = m_sources[i];
        // A list shorter than the sources yields an empty text here, so the remaining sources get
        // their headers without a query.
        const QString statement = initialStatements.value(i);
        if (!statement.isEmpty() && !m_listing.setInitialQuery(s.model, statement))
            return;
        for (int column = 0; column < s.headers.size(); ++column)
            s.model->setHeaderData(column, Qt::Horizontal, s.headers[column], Qt::EditRole);
    }
    if (m_widgets.view) {
        m_widgets.view->setAlternatingRowColors(true);
        attach();
        m_widgets.view->show();
    }
}

int PageController::pageSize() const
{
    return m_widgets.pageSize ? m_widgets.pageSize->value() : 20;
}

void PageController::setWidthMemory(WidthMemory memory)
{
    m_widthMemory = std::move(memory);
    // Kept in step with m_sources by index, with an empty list where there is no loader. Until
    // this has run the sizes differ, and keepWidths() saves nothing.
    m_keptWidths.clear();
    for (int i = 0; i < m_sources.size(); ++i)
        m_keptWidths.append(m_widthMemory.load ? m_widthMemory.load(widthKey(i)) : QList<int>());
    if (!m_widgets.view)
        return;
    QHeaderView* header = m_widgets.view->horizontalHeader();
    // The header is the connection's context because this class is no QObject; the lambda uses the
    // controller, which must therefore outlive the header's signals.
    QObject::connect(header, &QHeaderView::sectionResized, header, [this](int, int, int) { keepWidths(); });
    Flag layingOut(m_layingOut);
    decorate();
}

QString PageController::widthKey(int source) const
{
    const QString view = m_widgets.view ? m_widgets.view->objectName() : QString();
    return view + QLatin1Char('/') + m_sources.value(source).table;
}

// A width the user dragged: every column's width of the table shown is kept.
void PageController::keepWidths()
{
    if (m_layingOut || !m_widgets.view || m_widgets.view->model() != m_sources[m_index].model ||
        m_keptWidths.size() != m_sources.size())
        return;
    const QHeaderView* header = m_widgets.view->horizontalHeader();
    QList<int> widths;
    for (int column = 0; column < header->count(); ++column)
        widths << header->sectionSize(column);
    // A header without columns must not overwrite the kept widths, and unchanged widths need no
    // save.
    if (widths.isEmpty() || widths == m_keptWidths[m_index])
        return;
    m_keptWidths[m_index] = widths;
    if (m_widthMemory.save)
        m_widthMemory.save(widthKey(m_index), widths);
}

bool PageController::select(int index)
{
    // An index out of range leaves the source in force as it was. A valid one changes the model
    // shown but asks for no new listing.
    if (index < 0 || index >= m_sources.size())
        return false;
    Flag layingOut(m_layingOut);
    m_index = index;
    attach();
    return true;
}

void PageController::attach()
{
    Flag layingOut(m_layingOut);
    if (m_widgets.view && m_widgets.view->model() != m_sources[m_index].model) {
        m_widgets.view->setModel(m_sources[m_index].model);
        // The header keeps the sizes of the model shown before; this table starts from its own.
        QHeaderView* header = m_widgets.view->horizontalHeader();
        for (int column = 0; column < header->count(); ++column)
            header->resizeSection(column, header->defaultSectionSize());
    }
    decorate();
}

// A new query resets the model and its view's sections, so headers and widths are set again.
void PageController::decorate()
{
    const Source& s = m_sources[m_index];
    for (int column = 0; column < s.headers.size(); ++column) {
        if (s.model->headerData(column, Qt::Horizontal, Qt::EditRole) != s.headers[column])
            s.model->setHeaderData(column, Qt::Horizontal, s.headers[column], Qt::EditRole);
    }
    if (m_widgets.view && m_widgets.view->model() == s.model) {
        Flag layingOut(m_layingOut);
        for (auto it = s.widths.cbegin(); it != s.widths.cend(); ++it)
            m_widgets.view->setColumnWidth(it.key(), it.value());
        // Kept widths are applied after the fixed ones and so win. With fixed widths of 80 for
        // column 0 and 200 for column 2, and kept widths 90 and 0, column 0 ends at 90, column 1
        // is left alone and column 2 stays at 200. The smaller count covers a table whose number
        // of columns has changed.
        const QList<int> kept = m_keptWidths.value(m_index);
        const int columns = m_widgets.view->horizontalHeader()->count();
        for (int column = 0; column < qMin(columns, kept.size()); ++column)
            if (kept[column] > 0)
                m_widgets.view->setColumnWidth(column, kept[column]);
    }
}

void PageController::listPlain()
{
    Flag layingOut(m_layingOut);
    m_mode = Mode::Plain;
    attach();
    const Source& s = m_sources[m_index];
    m_listing.listPage(s.model, s.table, state(), QString(), pageSize());
    m_listed = true;
    decorate();
    if (m_afterListing)
        m_afterListing();
}

void PageController::find(const QString& keywords, quint64 page, int size)
{
    Flag layingOut(m_layingOut);
    // Returning before the mode changes keeps later paging on the listing already shown.
    if (keywords.isEmpty())
        return;
    m_mode = Mode::Find;
    attach();
    const Source& s = m_sources[m_index];
    state().currentPage = page;
    m_listing.listPage(s.model, s.table, state(), keywords, size);
    m_listed = true;
    decorate();
    if (m_afterListing)
        m_afterListing();
}

void PageController::findFromWidgets()
{
    if (!m_widgets.keywords)
        return;
    if (m_widgets.keywords->text().isEmpty()) {
        if (m_warn)
            m_warn(QCoreApplication::translate("Listing", "Please input keywords!"));
        m_widgets.keywords->setFocus();
        return;
    }
    find(m_widgets.keywords->text(), 0, pageSize());
}

void PageController::filter(quint64 taskId, const QString& keywords, int size, const quint64* page)
{
    Flag layingOut(m_layingOut);
    // Read before the mode is overwritten, since the page choice below depends on the listing
    // before this one.
    const bool wasFiltered = m_mode == Mode::Filter;
    m_mode = Mode::Filter;
    attach();
    const Source& s = m_sources[m_index];
    const qint64 start = m_widgets.start ? ListingCursor::dayStart(m_widgets.start->date()) : 0;
    const qint64 end = m_widgets.end ? ListingCursor::dayEnd(m_widgets.end->date()) : 0;
    // Filter pressed again with other conditions starts on the first page of the new rows (the
    // page of the rows before means nothing for them); Filter pressed from the plain list keeps
    // the page, and paging names its page.
    const QString conditions = QStringList{QString::number(m_index), QString::number(taskId), keywords.simplified(),
                                           QString::number(start), QString::number(end)}
                                   .join(QChar(0x1f));
    if (page)
        state().currentPage = *page;
    else if (wasFiltered && conditions != m_filterShown)
        state().currentPage = 0;
    // Remembered for the next call's comparison. The keywords in it are simplified, so extra
    // blanks don't count as new conditions, and the page size is left out, so changing that alone
    // keeps the page number.
    m_filterShown = conditions;
    m_listing.listFilteredPage(s.model, s.table, state(), keywords, size, taskId, start, end);
    m_listed = true;
    decorate();
    if (m_afterListing)
        m_afterListing();
}

void PageController::filterFromWidgets()
{
    filter(taskIdFromWidget(), m_widgets.keywords ? m_widgets.keywords->text() : QString(), pageSize());
}

void PageController::gotoPage(quint64 page)
{
    // Find and Filter read their boxes again, so text edited since the last listing takes effect
    // while paging. With an emptied keyword box find() does nothing and the rows stay.
    switch (m_mode) {
    case Mode::Find:
        find(m_widgets.keywords ? m_widgets.keywords->text() : QString(), page, pageSize());
        break;
    case Mode::Filter:
        filter(taskIdFromWidget(), m_widgets.keywords ? m_widgets.keywords->text() : QString(), pageSize(), &page);
        break;
    case Mode::Plain:
        state().currentPage = page;
        listPlain();
        break;
    }
}

bool PageController::navigate(PageNavigation::Action action, quint64* page)
{
    if (action != PageNavigation::Action::First && !m_listed)
        return false;
    const PageState& shown = state();
    // While the count is being made there are no figures to go to the end or to a page number by;
    // Next goes on as long as the page on screen is full.
    if (shown.counting && (action == PageNavigation::Action::End || action == PageNavigation::Action::Goto))
        return false;
    // Without a count the total is estimated from the rows on screen. With a page size of 20 and
    // currentPage 2, 20 rows give 4 pages, so Next may go on; 12 rows give 3, which makes this the
    // last.
    const qint64 pages = !shown.counting                 ? shown.totalPages
                         : shown.shownRows >= pageSize() ? qint64(shown.currentPage) + 2
                                                         : qint64(shown.currentPage) + 1;
    const PageNavigation result = PageNavigation::navigate(
        action, shown.currentPage + 1, pages, m_widgets.pageNumber ? m_widgets.pageNumber->text() : QString());
    if (!result.warning.isEmpty() && m_warn)
        m_warn(result.warning);
    if (result.focusPageBox && m_widgets.pageNumber)
        m_widgets.pageNumber->setFocus();
    if (result.go && page)
        *page = result.page;
    return result.go;
}

void PageController::whenShown(std::function<void()> then)
{
    if (state().busy) {
        m_whenShown = std::move(then);
        return;
    }
    // There is one slot: running this callback now also drops one still waiting from an earlier
    // call.
    m_whenShown = nullptr;
    if (then)
        then();
}

void PageController::showBusy(bool busy)
{
    if (!busy) {
        Flag layingOut(m_layingOut);
        decorate();
        // The slot is emptied before the call, so the callback can itself use whenShown() without
        // its new request being wiped.
        if (auto then = std::exchange(m_whenShown, nullptr))
            then();
        if (m_afterListing)
            m_afterListing();
    }
    if (!m_widgets.view)
        return;
    QWidget* viewport = m_widgets.view->viewport();
    if (!busy) {
        viewport->setGraphicsEffect(nullptr);
        if (m_busyMark)
            m_busyMark->hide();
        return;
    }
    auto* grey = new QGraphicsOpacityEffect(viewport);
    grey->setOpacity(0.45);
    viewport->setGraphicsEffect(grey);
    // The mark is a child of the view, not of the viewport, or the opacity effect would fade it
    // too. It is made on first use and kept; the QPointer turns null if the view deletes it.
    if (!m_busyMark) {
        m_busyMark = new QLabel(m_widgets.view);
        m_busyMark->setObjectName(QStringLiteral("lblListingBusy"));
        m_busyMark->setText(QCoreApplication::translate("Listing", kBusyText));
        m_busyMark->setFrameShape(QFrame::StyledPanel);
        m_busyMark->setMargin(3);
        m_busyMark->setAutoFillBackground(true);
        m_busyMark->setBackgroundRole(QPalette::ToolTipBase);
        m_busyMark->setForegroundRole(QPalette::ToolTipText);
    }
    // In the corner of the rows, clear of the headers.
    m_busyMark->adjustSize();
    // The viewport's geometry is in the view's coordinates, which are also the mark's. With a
    // right edge of 399 and a mark 80 wide, x is 399 - 80 - 6 = 313.
    const QRect rows = viewport->geometry();
    m_busyMark->move(rows.right() - m_busyMark->width() - 6, rows.bottom() - m_busyMark->height() - 6);
    m_busyMark->show();
    m_busyMark->raise();
}

quint64 PageController::taskIdFromWidget() const
{
    // Empty or non-numeric text converts to 0, the same value as having no box.
    return m_widgets.taskId ? m_widgets.taskId->text().toULongLong() : 0;
}

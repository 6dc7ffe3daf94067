#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/StartupGate.h"
#include "app/WindowState.h"
#include "engine/Notifier.h"
#include "views/ImageSqlModel.h"
#include "views/ItemSqlModel.h"
#include "views/ListingHeaders.h"
#include "views/ListingPages.h"
#include "views/RepeatTexts.h"
#include "views/RequestSqlModel.h"
#include "views/ReturnKeyWatcher.h"
#include "views/SearchIndex.h"
#include "views/TaskSqlModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>

namespace {
using Action = PageNavigation::Action;

// An index into the category list counted from zero, so the fifth entry. It has to follow when the
// order of the categories changes.
constexpr int kReviewsCategory = 4;

// Applies a paging control to a page and goes where it says, if anywhere.
template <typename GoTo> void navigateTo(PageController& controller, Action action, GoTo goTo)
{
    quint64 page = 0;
    if (controller.navigate(action, &page))
        goTo(page);
}

// Slots reached by signals before the pages exist (the form's own set-up) do nothing.
bool pagesReady(const ListingPages* pages)
{
    // All four are tested because setupListingModels creates them one after another, and a signal
    // may arrive between two of them.
    return pages && pages->tasks && pages->requests && pages->data && pages->images;
}
} // namespace

// ---- set-up ----

void Widget::initEntryNames()
{
    // Cleared first, so that a second call does not double the names. A name's position is the
    // index of its entry, the same number createTasksFromList passes to the engine.
    m_entryNames.clear();
    for (int i = 0; i < ui->listEntries->count(); ++i)
        m_entryNames << ui->listEntries->itemText(i);
}

void Widget::initListingFilters()
{
    pages = new ListingPages(
        [this] { return m_database.connection(); }, [this] { return ensureDatabaseOpen(); },
        [this](const QString& text) { m_gate->warning(text); },
        [this](qint64 rows, quint64 page, qint64 count) { showVisiblePageStatus(rows, page, count); }, this);
    // Large counts are made on a second connection to the same file, keyed like the window's own.
    pages->listing.setReadFile([this] {
        return ReadConnection::File{m_database.path(), m_database.key(), m_database.cipherPageSize()};
    });
    // Pages of tables past a few thousand rows are read there too: a keyword scanned for in more
    // rows would hold the window.
    pages->listing.setSyncPageLimit(5000);
    // A count that arrives after its page was shown may find the page beyond the last one.
    pages->listing.setRelist([this](PageState& state) {
        if (PageController* visible = visiblePageController())
            if (&visible->state() == &state && visible->hasListed())
                visible->gotoPage(state.currentPage);
    });
}

void Widget::setupListingModels()
{
    ListingPages& p = *pages;
    // Counts over large tables read the status indexes; without them a count decrypts every page.
    if (ensureDatabaseOpen())
        Listing::prepareConnection(m_database.connection(), {}, false);
    // The keyword index of a file from before it is made once, after the window is on screen, the
    // status bar telling how far (keyword listings read every row until it is there).
    QTimer::singleShot(200, this, [this] {
        if (!ensureDatabaseOpen())
            return;
        SearchIndex::ensure(m_database.connection(), [this](qint64 done, qint64 total) {
            ui->lblStatusBarColFirst->setText(tr("Indexing keywords: %1%").arg(total > 0 ? done * 100 / total : 100));
            ui->lblStatusBarColFirst->repaint();
        });
        // The index is there: the column shows the page's own figures again.
        showPageFigures();
    });

    auto warn = [this](const QString& text) { notifier()->warning(text); };

    // Tasks and requests: one model under every filter of their range, first shown without the trash.
    auto statusPages = [&](const QString& table, QSqlQueryModel* model, int firstFilter, int lastFilter,
                           const QStringList& headers, const QMap<int, int>& widths, QTableView* view,
                           QSpinBox* pageSize, QLineEdit* keywords, QLineEdit* pageNumber) {
        QVector<PageController::Source> sources;
        for (int f = firstFilter; f <= lastFilter; ++f)
            sources.append({table, model, f, headers, widths});
        PageController::Widgets widgets;
        widgets.view = view;
        widgets.pageSize = pageSize;
        widgets.keywords = keywords;
        widgets.pageNumber = pageNumber;
        auto controller = std::make_unique<PageController>(p.listing, p.pageStates, sources, widgets, warn);
        controller->setUp({Listing::firstPageStatement(table, pageSize->value(), true)});
        return controller;
    };
    // How a task repeats: the four columns added after the others; the next run as wide as the times.
    QMap<int, int> taskWidths = ListingHeaders::taskWidths();
    taskWidths.insert(12, 170);
    // A running task's status says its page and rows ("Downloading · page 2 of at most 11, 16 rows").
    taskWidths.insert(TaskSqlModel::kStatusColumn, 330);
    p.tasks =
        statusPages(QStringLiteral("as_tasks"), new TaskSqlModel(m_entryNames, m_statusNames, this),
                    ListingFilter::TaskAll, ListingFilter::TaskTrash, ListingHeaders::tasks() + RepeatTexts::headers(),
                    taskWidths, ui->tableViewTasks, ui->spinTaskPageSize, ui->txtTaskKeywords, ui->txtTaskPage);
    p.requests =
        statusPages(QStringLiteral("as_requests"), new RequestSqlModel(m_entryNames, m_statusNames, this),
                    ListingFilter::RequestAll, ListingFilter::RequestTrash,
                    // The reason of the last failure: the column added after the others.
                    ListingHeaders::requests() << tr("Failure Reason"), ListingHeaders::requestWidths(),
                    ui->tableViewRequests, ui->spinRequestPageSize, ui->txtRequestKeywords, ui->txtRequestPage);

    // The six item tables lead the listed tables, in the order of the category list.
    QVector<PageController::Source> dataSources;
    QStringList dataStatements;
    for (int i = 0; i < 6; ++i) {
        const QString& table = Listing::tableNames().at(i);
        dataSources.append({table, new ItemSqlModel(this), ListingFilter::DataSearch + i, ListingHeaders::data(i), {}});
        dataStatements << Listing::firstPageStatement(table, ui->spinDataPageSize->value());
    }
    PageController::Widgets dataWidgets;
    dataWidgets.view = ui->tableViewData;
    dataWidgets.pageSize = ui->spinDataPageSize;
    dataWidgets.keywords = ui->txtDataKeywords;
    dataWidgets.taskId = ui->txtDataTaskID;
    dataWidgets.start = ui->dateDataStart;
    dataWidgets.end = ui->dateDataEnd;
    dataWidgets.pageNumber = ui->txtDataPage;
    p.data = std::make_unique<PageController>(p.listing, p.pageStates, dataSources, dataWidgets, warn);
    p.data->setUp(dataStatements);

    PageController::Widgets imageWidgets;
    imageWidgets.view = ui->tableViewImages;
    imageWidgets.pageSize = ui->spinImagePageSize;
    imageWidgets.keywords = ui->txtImageASIN;
    imageWidgets.taskId = ui->txtImageTaskID;
    imageWidgets.start = ui->dateImageStart;
    imageWidgets.end = ui->dateImageEnd;
    imageWidgets.pageNumber = ui->txtImagePage;
    // The picture of each downloaded image: the column after the stored ones, its rows as tall.
    auto* imageModel = new ImageSqlModel(this);
    QMap<int, int> imageWidths = ListingHeaders::imageWidths();
    imageWidths.insert(ListingHeaders::images().size(), ImageSqlModel::kThumbnailHeight * 2);
    ui->tableViewImages->verticalHeader()->setDefaultSectionSize(ImageSqlModel::kThumbnailHeight + 4);
    ui->tableViewImages->setIconSize(QSize(ImageSqlModel::kThumbnailHeight * 2, ImageSqlModel::kThumbnailHeight));
    p.images = std::make_unique<PageController>(
        p.listing, p.pageStates,
        QVector<PageController::Source>{{"as_images", imageModel, ListingFilter::ImageAll,
                                         ListingHeaders::images() << tr("Thumbnail"), imageWidths}},
        imageWidgets, warn);
    new ReturnKeyWatcher(ui->txtImagePage, [this] { on_txtImagePage_returnPressed(); });
    p.images->setUp({Listing::firstPageStatement(QStringLiteral("`as_images`"), ui->spinImagePageSize->value())});

    // The widths the user gave the columns come back at the next start.
    const PageController::WidthMemory widths{windowstate::columnWidths, windowstate::saveColumnWidths};
    for (PageController* controller : {p.tasks.get(), p.requests.get(), p.data.get(), p.images.get()})
        controller->setWidthMemory(widths);
    setUpTrashButtons();
}

// ---- shared ----

PageController* Widget::visiblePageController() const
{
    if (!pagesReady(pages))
        return nullptr;
    QWidget* const page = ui->stackedWidget->currentWidget();
    if (page == ui->pageTasks)
        return pages->tasks.get();
    if (page == ui->pageRequests)
        return pages->requests.get();
    if (page == ui->pageData)
        return pages->data.get();
    if (page == ui->pageImages)
        return pages->images.get();
    return nullptr;
}

// Every listing reports its figures, the requests page's during a crawl among them; the status bar
// shows those of the page on screen, whichever page was listed.
void Widget::showVisiblePageStatus(qint64 totalRows, quint64 currentPage, qint64 totalPages)
{
    Q_UNUSED(totalRows);
    Q_UNUSED(currentPage);
    Q_UNUSED(totalPages);
    // The arguments may describe a page that is not on screen, so the texts come from the visible
    // controller's own state. Without such a page the labels keep what they show.
    if (PageController* visible = visiblePageController()) {
        const QStringList texts = Listing::pageStatusTexts(visible->state());
        ui->lblStatusBarColFirst->setText(texts.value(0));
        ui->lblStatusBarColSecond->setText(texts.value(1));
        ui->lblStatusBarColThird->setText(texts.value(2));
    }
}

// A task or request changed its status (a page was downloaded or parsed, its rows saved): the page
// on screen lists its rows again, under the filter and at the page it shows, so that its figures
// are its own and current; the data and images pages too, which gain the rows a crawl saves.
void Widget::refreshVisibleStatusPage()
{
    PageController* visible = visiblePageController();
    if (!visible || !visible->hasListed())
        return;
    // The rows the user selected stay selected, so that Start, Stop and Delete still apply to them
    // however often a crawl lists the page again: rows are told apart by their task or request id
    // (the data and images pages: by their row id).
    QTableView* view = ui->tableViewTasks;
    int idColumn = 1;
    if (visible == pages->requests.get()) {
        view = ui->tableViewRequests;
        idColumn = 2;
    } else if (visible == pages->data.get()) {
        view = ui->tableViewData;
        idColumn = 0;
    } else if (visible == pages->images.get()) {
        view = ui->tableViewImages;
        idColumn = 0;
    }
    QSet<quint64> selected;
    if (QItemSelectionModel* selection = view->selectionModel()) {
        for (const QModelIndex& row : selection->selectedRows(idColumn))
            selected.insert(row.data(Qt::EditRole).toULongLong());
    }
    visible->gotoPage(visible->state().currentPage);
    if (selected.isEmpty())
        return;
    // A page read off the GUI thread gets the selection when its rows arrive.
    visible->whenShown([view, idColumn, selected] {
        QItemSelectionModel* selection = view->selectionModel();
        const QAbstractItemModel* model = view->model();
        if (!selection || !model)
            return;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (selected.contains(model->index(row, idColumn).data(Qt::EditRole).toULongLong()))
                selection->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    });
}

// Follows the category, since each one has its own model. Gives nullptr before the data page is
// set up.
QSqlQueryModel* Widget::currentDataModel() const
{
    return pages && pages->data ? pages->data->source().model : nullptr;
}

// A reference cannot stand for "none", so this may be called only once setupListingModels has
// created the data controller.
PageState& Widget::dataCategoryState()
{
    return pages->data->state();
}

bool Widget::dataFilterMode() const
{
    return pages && pages->data && pages->data->mode() == PageController::Mode::Filter;
}

// ---- tasks page ----

void Widget::gotoTaskPage(quint64 page)
{
    pages->tasks->gotoPage(page);
}

void Widget::on_btnTaskAll_clicked()
{
    // The difference is the index of the source, 0 for all tasks. The pages are tested because
    // createTasksFromList calls this slot too, not just the button. When select() returns false,
    // nothing is listed.
    if (pagesReady(pages) && pages->tasks->select(ListingFilter::TaskAll - ListingFilter::TaskAll))
        pages->tasks->listPlain();
}

void Widget::on_btnTaskRunning_clicked()
{
    // The index is counted from TaskAll, matching the order in which statusPages added the
    // sources.
    if (pages->tasks->select(ListingFilter::TaskRunning - ListingFilter::TaskAll))
        pages->tasks->listPlain();
}

void Widget::on_btnTaskFinished_clicked()
{
    if (pages->tasks->select(ListingFilter::TaskFinished - ListingFilter::TaskAll))
        pages->tasks->listPlain();
}

void Widget::on_btnTaskFailed_clicked()
{
    if (pages->tasks->select(ListingFilter::TaskFailed - ListingFilter::TaskAll))
        pages->tasks->listPlain();
}

void Widget::on_btnTaskTrash_clicked()
{
    if (pages->tasks->select(ListingFilter::TaskTrash - ListingFilter::TaskAll))
        pages->tasks->listPlain();
}

void Widget::on_btnTaskFind_clicked()
{
    pages->tasks->findFromWidgets();
}

void Widget::on_txtTaskKeywords_returnPressed()
{
    // Going through click() means that a disabled button also keeps the Return key from searching.
    ui->btnTaskFind->click();
}

// Takes the keywords, page and page size from its caller, where the Find button leaves it to the
// controller to read the widgets.
void Widget::on_findTask(const QString& keywords, quint64 currentPage, int pageSize)
{
    pages->tasks->find(keywords, currentPage, pageSize);
}

void Widget::on_btnTaskFirstPage_clicked()
{
    navigateTo(*pages->tasks, Action::First, [this](quint64 page) { gotoTaskPage(page); });
}

void Widget::on_btnTaskNextPage_clicked()
{
    navigateTo(*pages->tasks, Action::Next, [this](quint64 page) { gotoTaskPage(page); });
}

void Widget::on_btnTaskPreviousPage_clicked()
{
    navigateTo(*pages->tasks, Action::Previous, [this](quint64 page) { gotoTaskPage(page); });
}

void Widget::on_btnTaskEndPage_clicked()
{
    navigateTo(*pages->tasks, Action::End, [this](quint64 page) { gotoTaskPage(page); });
}

void Widget::on_btnTaskGotoPage_clicked()
{
    navigateTo(*pages->tasks, Action::Goto, [this](quint64 page) { gotoTaskPage(page); });
}

// ---- requests page ----

void Widget::gotoRequestPage(quint64 page)
{
    pages->requests->gotoPage(page);
}

void Widget::on_btnRequestAll_clicked()
{
    // Request filters are counted from RequestAll, as the task filters are from TaskAll; mixing
    // the two bases would select a wrong source.
    if (pagesReady(pages) && pages->requests->select(ListingFilter::RequestAll - ListingFilter::RequestAll))
        pages->requests->listPlain();
}

void Widget::on_btnRequestRunning_clicked()
{
    if (pages->requests->select(ListingFilter::RequestRunning - ListingFilter::RequestAll))
        pages->requests->listPlain();
}

void Widget::on_btnRequestFinished_clicked()
{
    if (pages->requests->select(ListingFilter::RequestFinished - ListingFilter::RequestAll))
        pages->requests->listPlain();
}

void Widget::on_btnRequestFailed_clicked()
{
    if (pages->requests->select(ListingFilter::RequestFailed - ListingFilter::RequestAll))
        pages->requests->listPlain();
}

void Widget::on_btnRequestTrash_clicked()
{
    if (pages->requests->select(ListingFilter::RequestTrash - ListingFilter::RequestAll))
        pages->requests->listPlain();
}

void Widget::on_btnRequestFind_clicked()
{
    pages->requests->findFromWidgets();
}

void Widget::on_txtRequestKeywords_returnPressed()
{
    ui->btnRequestFind->click();
}

void Widget::on_findRequest(const QString& keywords, quint64 currentPage, int pageSize)
{
    pages->requests->find(keywords, currentPage, pageSize);
}

void Widget::on_btnRequestFirstPage_clicked()
{
    navigateTo(*pages->requests, Action::First, [this](quint64 page) { gotoRequestPage(page); });
}

void Widget::on_btnRequestNextPage_clicked()
{
    navigateTo(*pages->requests, Action::Next, [this](quint64 page) { gotoRequestPage(page); });
}

void Widget::on_btnRequestPreviousPage_clicked()
{
    navigateTo(*pages->requests, Action::Previous, [this](quint64 page) { gotoRequestPage(page); });
}

void Widget::on_btnRequestEndPage_clicked()
{
    navigateTo(*pages->requests, Action::End, [this](quint64 page) { gotoRequestPage(page); });
}

void Widget::on_btnRequestGotoPage_clicked()
{
    navigateTo(*pages->requests, Action::Goto, [this](quint64 page) { gotoRequestPage(page); });
}

// ---- data page ----

void Widget::chooseDataCategory(int index)
{
    // The index is at once the row in the category list and the position in the data sources.
    // Filling the list can send a signal before the controllers exist, hence the test.
    if (!pagesReady(pages) || !pages->data->select(index))
        return;
    pages->data->listPlain();
}

void Widget::on_listDataCategories_currentIndexChanged(int index)
{
    chooseDataCategory(index);
}

// activated also comes when the user picks the entry that is already current, where
// currentIndexChanged stays silent. Picking the same category again thus lists it anew.
void Widget::on_listDataCategories_activated(int index)
{
    chooseDataCategory(index);
}

void Widget::on_btnDataFilter_clicked()
{
    const int category = ui->listDataCategories->currentIndex();
    // The category is selected before the filter is applied, so the conditions work on the table
    // the list shows.
    if (!pagesReady(pages) || !pages->data->select(category))
        return;
    pages->data->filterFromWidgets();
    if (category == kReviewsCategory) {
        const QString asin = ui->txtDataKeywords->text().simplified();
        // Rating counts are looked up for exactly ten characters, counted after surrounding spaces
        // are removed; shorter or longer keywords filter the rows without touching the counts.
        if (asin.size() == 10)
            showReviewRatingCounts(asin);
    }
}

void Widget::on_txtDataTaskID_returnPressed()
{
    ui->btnDataFilter->click();
}

void Widget::on_txtDataKeywords_returnPressed()
{
    ui->btnDataFilter->click();
}

void Widget::gotoDataPage(quint64 page)
{
    // The number is stored first because neither of the slots below takes one. In Filter mode the
    // way leads through the filter slot, which applies the widgets' conditions again and, for
    // reviews, shows the rating counts again.
    dataCategoryState().currentPage = page;
    if (dataFilterMode())
        on_btnDataFilter_clicked();
    else
        chooseDataCategory(ui->listDataCategories->currentIndex());
}

void Widget::showReviewRatingCounts(const QString& asin)
{
    if (asin.size() != 10)
        return;
    qint64 ratings = 0;
    qint64 reviews = 0;
    // If the counts cannot be read, the label keeps its text.
    if (!pages->listing.reviewRatingCounts(asin, &ratings, &reviews))
        return;
    // Each arg call fills the lowest placeholder left, so the numbers take %1 and %2 and the texts
    // %3 and %4: 120 and 45 give "120 global ratings | 45 global reviews" when untranslated.
    ui->lblStatusBarColFifth->setText(
        QStringLiteral("%1 %3 | %2 %4").arg(ratings).arg(reviews).arg(tr("global ratings"), tr("global reviews")));
}

void Widget::on_btnDataFirstPage_clicked()
{
    navigateTo(*pages->data, Action::First, [this](quint64 page) { gotoDataPage(page); });
}

void Widget::on_btnDataNextPage_clicked()
{
    navigateTo(*pages->data, Action::Next, [this](quint64 page) { gotoDataPage(page); });
}

void Widget::on_btnDataPreviousPage_clicked()
{
    navigateTo(*pages->data, Action::Previous, [this](quint64 page) { gotoDataPage(page); });
}

void Widget::on_btnDataEndPage_clicked()
{
    navigateTo(*pages->data, Action::End, [this](quint64 page) { gotoDataPage(page); });
}

void Widget::on_btnDataGotoPage_clicked()
{
    navigateTo(*pages->data, Action::Goto, [this](quint64 page) { gotoDataPage(page); });
}

// ---- images page ----

void Widget::on_imagesAll()
{
    if (pagesReady(pages) && pages->images->select(0))
        pages->images->listPlain();
}

void Widget::gotoImagePage(quint64 page)
{
    pages->images->gotoPage(page);
}

void Widget::on_findImage(quint64 taskID, const QString& asin, quint64 currentPage, int pageSize)
{
    // The pointer leads to this function's own copy of the page number: it is valid during the
    // call, and a value written through it does not reach the caller.
    pages->images->filter(taskID, asin, pageSize, &currentPage);
}

void Widget::on_btnImageFilter_clicked()
{
    // The mode is set before the page is listed, so that the listing already runs under the
    // filter. It starts over at page 0, since the page shown before may not exist under the new
    // conditions.
    pages->images->setMode(PageController::Mode::Filter);
    gotoImagePage(0);
}

void Widget::on_txtImageASIN_returnPressed()
{
    // Calls the slot directly, so unlike on the data page the state of the button plays no part.
    on_btnImageFilter_clicked();
}

void Widget::on_txtImageTaskID_returnPressed()
{
    on_btnImageFilter_clicked();
}

void Widget::on_btnImageFirstPage_clicked()
{
    navigateTo(*pages->images, Action::First, [this](quint64 page) { gotoImagePage(page); });
}

void Widget::on_btnImageNextPage_clicked()
{
    navigateTo(*pages->images, Action::Next, [this](quint64 page) { gotoImagePage(page); });
}

void Widget::on_btnImagePreviousPage_clicked()
{
    navigateTo(*pages->images, Action::Previous, [this](quint64 page) { gotoImagePage(page); });
}

void Widget::on_btnImageEndPage_clicked()
{
    navigateTo(*pages->images, Action::End, [this](quint64 page) { gotoImagePage(page); });
}

void Widget::on_btnImageGotoPage_clicked()
{
    navigateTo(*pages->images, Action::Goto, [this](quint64 page) { gotoImagePage(page); });
}

// Called by the ReturnKeyWatcher that setupListingModels puts on the page field, and does the same
// as the Goto button.
void Widget::on_txtImagePage_returnPressed()
{
    on_btnImageGotoPage_clicked();
}

/*
 * Builds the page that lists watches and alerts, and turns its form into new watches. The
 * constructor sets two tables beside a scrolling column, fills both once and leaves later
 * refreshes to the monitor's signals. Adding goes from the fields to a WatchRow, to the monitor,
 * then to the engine if there is one; the table is relisted on the signal, not by a direct call.
 * Removing and showing ranks start from the ID in the watch table's current row. Zero in a number
 * field means the rule is off, and the rules' summary reads it the same way.
 */
#include "app/WatchPanel.h"

#include "app/RankDialog.h"
#include "engine/Engine.h"
#include "engine/Notifier.h"
#include "records/Records.h"
#include "watch/WatchMonitor.h"
#include "watch/Webhook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Starts with no rows: the list methods set the row count on each refresh. The object name lets
// the table be found from outside the panel.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* t = new QTableWidget(0, headers.size(), parent);
    t->setObjectName(QLatin1String(name));
    t->setHorizontalHeaderLabels(headers);
    t->horizontalHeader()->setStretchLastSection(true);
    // Each column starts wide enough for its header's words, at any scale.
    for (int i = 0; i < headers.size(); ++i)
        t->horizontalHeader()->resizeSection(
            i, qMax(t->horizontalHeader()->defaultSectionSize(), t->horizontalHeader()->sectionSizeHint(i)));
    // Editing stays off because selectedWatch reads the ID back from a cell's text; a changed cell
    // would point the buttons at another watch.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    return t;
}

// The row must exist already, so callers set the row count first. The table owns the items, and
// setting a new one deletes the one it replaces, so a refill leaks nothing.
void fillRow(QTableWidget* t, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        t->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

// A whole-number rule field. Qt shows the special text at the minimum, so 0 reads "off", and
// rulesText leaves out a rule whose value is 0.
QSpinBox* counter(QWidget* parent, int maximum)
{
    auto* box = new QSpinBox(parent);
    box->setRange(0, maximum);
    box->setSpecialValueText(WatchPanel::tr("off"));
    return box;
}

} // namespace

WatchPanel::WatchPanel(WatchMonitor& monitor, Engine* engine, Notifier& notifier, const QStringList& codes,
                       const QString& defaultSite, bool dark, QWidget* parent, const QStringList& names)
    : QWidget(parent), m_monitor(monitor), m_engine(engine), m_notifier(notifier), m_dark(dark)
{
    setObjectName(QStringLiteral("WatchPanel"));

    // The form and the webhook in a column that scrolls up and down, so the lists keep the room
    // a small screen has; the column is as wide as its fields, never scrolled sideways.
    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(buildForm(codes, names, defaultSite));
    sideLayout->addWidget(buildWebhook());
    sideLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollWatchForm"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the column. Its layout is filled before this call, since
    // a layout added later would not show by itself.
    scroll->setWidget(side);
    m_formScroll = scroll;
    // Needs m_formScroll and its widget set, so it comes after both; the filter below repeats the
    // measurement when the column's needs change.
    fitFormColumn();
    side->installEventFilter(this);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->addWidget(buildLists());
    split->addWidget(scroll);
    // Extra window width goes to the lists, while the form's column keeps its own width.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(split, 1);

    // These connections are what relists the tables after a change, so addWatch and removeWatch do
    // not do it themselves. The two direct calls below show what is stored before the first
    // signal.
    connect(&m_monitor, &WatchMonitor::watchesChanged, this, &WatchPanel::listWatches);
    connect(&m_monitor, &WatchMonitor::alertRaised, this, &WatchPanel::listAlerts);
    listWatches();
    listAlerts();
}

// With the sideways scroll bar off, anything wider than the column would be out of reach, so the
// minimum counts the fields and the vertical bar together: fields of 300 and a bar of 16 give 316.
// The bar's room is counted even while it is hidden, so its appearance does not cut the fields.
void WatchPanel::fitFormColumn()
{
    QWidget* side = m_formScroll->widget();
    const int width = side->minimumSizeHint().width() + m_formScroll->verticalScrollBar()->sizeHint().width();
    if (m_formScroll->minimumWidth() != width)
        m_formScroll->setMinimumWidth(width);
}

// A layout request tells that a field's size needs changed, a style change that paddings or fonts
// may have. The event is only observed, then passed on for normal handling.
bool WatchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (m_formScroll && watched == m_formScroll->widget() &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::StyleChange))
        fitFormColumn();
    return QWidget::eventFilter(watched, event);
}

QWidget* WatchPanel::buildLists()
{
    // The columns follow the order of the cells in listWatches, and the ID must stay first,
    // because selectedWatch reads column 0.
    m_watches = table(
        this, "tableWatches",
        {tr("ID"), tr("Site"), tr("Kind"), tr("Product or keyword"), tr("Tracked ASINs"), tr("Rules"), tr("TaskID")});
    m_alerts = table(this, "tableAlerts",
                     {tr("Time"), tr("Watch"), tr("Rule"), tr("ASIN"), tr("Old value"), tr("New value"),
                      tr("First read"), tr("Second read")});
    auto* remove = new QPushButton(tr("Remove"), this);
    remove->setObjectName(QStringLiteral("btnWatchRemove"));
    connect(remove, &QPushButton::clicked, this, &WatchPanel::removeWatch);
    auto* ranks = new QPushButton(tr("Ranks"), this);
    ranks->setObjectName(QStringLiteral("btnWatchRanks"));
    connect(ranks, &QPushButton::clicked, this, &WatchPanel::showRanks);
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch(1);
    listButtons->addWidget(ranks);
    listButtons->addWidget(remove);
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_watches, 1);
    topLayout->addLayout(listButtons);

    auto* lists = new QSplitter(Qt::Vertical, this);
    // Dragging the divider cannot shrink either list to nothing.
    lists->setChildrenCollapsible(false);
    lists->addWidget(top);
    lists->addWidget(m_alerts);
    return lists;
}

// The group box is made without a parent and gets one when the constructor adds it to the column's
// layout. The fields are kept in members because addWatch reads them later.
QWidget* WatchPanel::buildForm(const QStringList& codes, const QStringList& names, const QString& defaultSite)
{
    auto* box = new QGroupBox(tr("New watch"));
    m_kind = new QComboBox(box);
    m_kind->setObjectName(QStringLiteral("cmbWatchKind"));
    // The order matters: addWatch takes index 1 as a keyword and any other index as a product.
    m_kind->addItems({tr("Product (ASIN)"), tr("Keyword")});
    // The kind's words are never cut: the box is as wide as its longest entry.
    // (The themes' style sheets pad the box beyond what its own size hint counts, so the arrow's
    // room is added to the longest entry's width.)
    m_kind->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    int widest = 0;
    for (int i = 0; i < m_kind->count(); ++i)
        widest = qMax(widest, m_kind->fontMetrics().horizontalAdvance(m_kind->itemText(i)));
    // Three line heights leave room for the arrow and padding, and grow with the font: a longest
    // entry of 100 with a line height of 16 gives 148.
    m_kind->setMinimumWidth(widest + 3 * m_kind->fontMetrics().height());
    m_site = new QComboBox(box);
    m_site->setObjectName(QStringLiteral("cmbWatchSite"));
    // The code travels as the item's data, so addWatch gets it whatever the shown name is. A list
    // of names shorter than the codes is allowed: with two codes and one name, the second entry
    // shows its code.
    for (int i = 0; i < codes.size(); ++i)
        m_site->addItem(names.value(i, codes.at(i)), codes.at(i));
    // A default site that is not among the codes gives -1, raised to 0, so the first storefront is
    // chosen.
    m_site->setCurrentIndex(qMax(0, int(codes.indexOf(defaultSite))));
    m_subject = new QLineEdit(box);
    m_subject->setObjectName(QStringLiteral("txtWatchSubject"));
    m_subject->setPlaceholderText(tr("an ASIN, or the keyword"));
    m_tracked = new QLineEdit(box);
    m_tracked->setObjectName(QStringLiteral("txtWatchTracked"));
    m_tracked->setPlaceholderText(tr("a keyword's ASINs to track, separated by commas"));
    m_target = new QDoubleSpinBox(box);
    m_target->setObjectName(QStringLiteral("spinWatchTarget"));
    // The range is set because a QDoubleSpinBox stops at 99.99 by default, too low for many
    // prices. Zero is the minimum, where the special text shows.
    m_target->setRange(0, 1e9);
    m_target->setSpecialValueText(tr("off"));
    m_drop = new QDoubleSpinBox(box);
    m_drop->setObjectName(QStringLiteral("spinWatchDrop"));
    m_drop->setRange(0, 99);
    m_drop->setSuffix(QStringLiteral("%"));
    // At 0 this text replaces the number and its suffix together, so the field reads "off" without
    // a percent sign.
    m_drop->setSpecialValueText(tr("off"));
    m_dropFrom = new QComboBox(box);
    // Index 1 is the 30-day lowest in addWatch, so these entries must keep their order.
    m_dropFrom->addItems({tr("from the previous crawl"), tr("from the lowest of 30 days")});
    m_back = new QCheckBox(tr("back in stock"), box);
    m_out = new QCheckBox(tr("out of stock"), box);
    m_better = counter(box, 10000000);
    m_worse = counter(box, 10000000);
    m_stars = counter(box, 5);
    m_firstPage = new QCheckBox(tr("enters or leaves the first page"), box);
    m_moves = counter(box, 100);
    auto* add = new QPushButton(tr("Add watch"), box);
    add->setObjectName(QStringLiteral("btnWatchAdd"));
    connect(add, &QPushButton::clicked, this, &WatchPanel::addWatch);

    // One rule a row, each label before its field, so the column stays narrow.
    const auto line = [](std::initializer_list<QWidget*> parts) {
        // The row has no parent yet; the form layout adopts it in addRow. The stretch at the end
        // keeps the parts at their own width on the left.
        auto* row = new QHBoxLayout;
        for (QWidget* part : parts)
            row->addWidget(part);
        row->addStretch(1);
        return row;
    };
    const auto label = [box](const QString& text) { return new QLabel(text, box); };
    auto* form = new QFormLayout(box);
    // One box a row: side by side, the two boxes' words would widen the form past the lists.
    form->addRow(tr("Watch"), line({m_kind}));
    form->addRow(tr("Site"), line({m_site}));
    form->addRow(tr("Product or keyword"), m_subject);
    form->addRow(tr("Tracked ASINs"), m_tracked);
    form->addRow(tr("Price"), line({label(tr("at or below")), m_target}));
    // An empty label keeps this field in the second column, under the price rule it belongs with.
    // The later rows with empty labels do the same.
    form->addRow(QString(), line({label(tr("or a drop of at least")), m_drop}));
    form->addRow(QString(), line({m_dropFrom}));
    form->addRow(tr("Stock"), line({m_back, m_out}));
    form->addRow(tr("Best sellers rank"), line({label(tr("better than")), m_better}));
    form->addRow(QString(), line({label(tr("worse than")), m_worse}));
    form->addRow(QString(), line({label(tr("a new review of at most (stars)")), m_stars}));
    form->addRow(tr("Keyword"), line({m_firstPage}));
    form->addRow(QString(), line({label(tr("moves by at least (places)")), m_moves}));
    // Without a label argument the row spans both columns, so the button starts at the form's left
    // edge.
    form->addRow(line({add}));
    return box;
}

QWidget* WatchPanel::buildWebhook()
{
    auto* box = new QGroupBox(tr("Webhook (HTTPS): each alert is sent as JSON"));
    m_hookUrl = new QLineEdit(m_monitor.webhookUrl(), box);
    m_hookUrl->setObjectName(QStringLiteral("txtWebhookUrl"));
    m_hookUrl->setPlaceholderText(QStringLiteral("https://"));
    // The secret is never shown: the field says whether one is kept and takes a new one.
    m_hookSecret = new QLineEdit(box);
    m_hookSecret->setObjectName(QStringLiteral("txtWebhookSecret"));
    m_hookSecret->setEchoMode(QLineEdit::Password);
    // Only the presence of a secret is asked here, not its value, and saveWebhook updates this
    // hint after a successful save.
    m_hookSecret->setPlaceholderText(m_monitor.webhook().hasSecret() ? tr("a secret is kept; type to replace it")
                                                                     : tr("secret (optional, signs the body)"));
    auto* save = new QPushButton(tr("Save webhook"), box);
    save->setObjectName(QStringLiteral("btnWebhookSave"));
    connect(save, &QPushButton::clicked, this, &WatchPanel::saveWebhook);
    auto* lines = new QVBoxLayout(box);
    lines->addWidget(m_hookUrl);
    lines->addWidget(m_hookSecret);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(save);
    lines->addLayout(saveRow);
    return box;
}

// Builds the summary from the rules that are on, in a fixed order: a target of 20 with back in
// stock gives "price at or below 20; back in stock". A watch with no rule gives an empty string.
// Being static, it needs no panel.
QString WatchPanel::rulesText(const WatchRow& w)
{
    QStringList rules;
    if (w.priceTarget > 0)
        rules << tr("price at or below %1").arg(w.priceTarget);
    // The base of the comparison is named only along with a drop, since dropFrom has a value even
    // when the drop rule is off.
    if (w.dropPercent > 0)
        rules << (w.dropFrom == WatchRow::Lowest30Days ? tr("drop of %1% from the lowest of 30 days")
                                                       : tr("drop of %1% from the previous crawl"))
                     .arg(w.dropPercent);
    if (w.backInStock)
        rules << tr("back in stock");
    if (w.outOfStock)
        rules << tr("out of stock");
    if (w.rankBetter > 0)
        rules << tr("rank better than %1").arg(w.rankBetter);
    if (w.rankWorse > 0)
        rules << tr("rank worse than %1").arg(w.rankWorse);
    if (w.reviewStars > 0)
        rules << tr("review of %1 stars or fewer").arg(w.reviewStars);
    if (w.firstPage)
        rules << tr("enters or leaves the first page");
    if (w.movePlaces > 0)
        rules << tr("moves by %1 places").arg(w.movePlaces);
    return rules.join(QStringLiteral("; "));
}

void WatchPanel::listWatches()
{
    // A read that yields no value is shown as an empty list, without a message. The new row count
    // also removes rows left over from a longer list.
    const QList<WatchRow> watches = m_monitor.tables().watches().value_or(QList<WatchRow>());
    m_watches->setRowCount(int(watches.size()));
    for (int r = 0; r < watches.size(); ++r) {
        const WatchRow& w = watches.at(r);
        fillRow(m_watches, r,
                {QString::number(w.id), w.site, w.kind == WatchRow::Keyword ? tr("Keyword") : tr("Product"), w.subject,
                 w.asins.join(QStringLiteral(", ")), rulesText(w), QString::number(w.taskId)});
    }
}

void WatchPanel::listAlerts()
{
    QList<AlertRow> alerts = m_monitor.tables().alerts().value_or(QList<AlertRow>());
    // The rows are turned round so that the last alert read lands in the first row.
    std::reverse(alerts.begin(), alerts.end());
    m_alerts->setRowCount(int(alerts.size()));
    // An invalid time becomes an empty string, so its cell stays blank.
    auto at = [](const QDateTime& t) { return t.toString(QLatin1String(kTimeFormat)); };
    for (int r = 0; r < alerts.size(); ++r) {
        const AlertRow& a = alerts.at(r);
        fillRow(m_alerts, r,
                {at(a.time), QString::number(a.watchId), WatchMonitor::ruleName(a.rule), a.asin, a.oldValue, a.newValue,
                 at(a.firstRead), at(a.secondRead)});
    }
}

// Copies the form into a WatchRow and leaves the checking to the monitor. The fields are cleared
// only after it accepts the watch, so a refused one can be corrected without typing it again.
void WatchPanel::addWatch()
{
    WatchRow w;
    w.kind = m_kind->currentIndex() == 1 ? WatchRow::Keyword : WatchRow::Product;
    w.site = m_site->currentData().toString();
    // An ASIN is trimmed and put in capitals. A keyword keeps its case, but its inner runs of
    // spaces shrink to one: "  USB   cable " becomes "USB cable".
    w.subject = w.kind == WatchRow::Product ? m_subject->text().trimmed().toUpper() : m_subject->text().simplified();
    for (const QString& asin : m_tracked->text().split(QLatin1Char(','), Qt::SkipEmptyParts))
        w.asins << asin.trimmed().toUpper();
    w.priceTarget = m_target->value();
    w.dropPercent = m_drop->value();
    w.dropFrom = m_dropFrom->currentIndex() == 1 ? WatchRow::Lowest30Days : WatchRow::PreviousCrawl;
    w.backInStock = m_back->isChecked();
    w.outOfStock = m_out->isChecked();
    w.rankBetter = quint32(m_better->value());
    w.rankWorse = quint32(m_worse->value());
    w.reviewStars = m_stars->value();
    w.firstPage = m_firstPage->isChecked();
    w.movePlaces = quint32(m_moves->value());
    // Tracked ASINs belong to keyword watches, so text left in that field is dropped for a
    // product.
    if (w.kind == WatchRow::Product)
        w.asins.clear();
    QString error;
    const quint64 id = m_monitor.addWatch(w, &error);
    // An ID of 0 means the watch was not added, and the error text then holds the reason to show.
    if (id == 0) {
        m_notifier.warning(error);
        return;
    }
    // The rules, kind and site stay as they are, so several watches can be added with the same
    // settings.
    m_subject->clear();
    m_tracked->clear();
    // The first crawl is where changes are counted from: it goes at once.
    if (m_engine) {
        m_engine->startTask(m_monitor.tables().watch(id)->taskId);
        if (!m_engine->queueRunning())
            m_engine->on_startRequest();
    }
}

// Returns 0 when no row is current or its ID cell is missing. That cannot be taken for a real
// watch, as addWatch treats 0 as failure.
quint64 WatchPanel::selectedWatch() const
{
    const int row = m_watches->currentRow();
    return row >= 0 && m_watches->item(row, 0) ? m_watches->item(row, 0)->text().toULongLong() : 0;
}

// With nothing selected the click does nothing; a warning comes only when the monitor refuses a
// real ID.
void WatchPanel::removeWatch()
{
    const quint64 id = selectedWatch();
    if (id != 0 && !m_monitor.removeWatch(id))
        m_notifier.warning(tr("The watch %1 was not removed").arg(id));
}

void WatchPanel::showRanks()
{
    // No selection means looking up ID 0. A lookup without a result and a product watch end in the
    // same message, since ranks are shown for keywords only.
    const std::optional<WatchRow> watch = m_monitor.tables().watch(selectedWatch());
    if (!watch || watch->kind != WatchRow::Keyword) {
        m_notifier.information(tr("Choose a keyword watch to see its ranks"));
        return;
    }
    // Points or shares that cannot be read arrive as empty lists, so the window still opens. It
    // gets the theme in force now; setDark changes only the value used for later windows.
    auto* ranks = new RankDialog(*watch, m_monitor.tables().rankPoints(watch->id).value_or(QList<RankPoint>()),
                                 m_monitor.tables().brandShares(watch->id).value_or(QList<BrandShare>()), &m_notifier,
                                 m_dark, this);
    ranks->show();
}

void WatchPanel::saveWebhook()
{
    // An empty secret field keeps the secret already kept for the same address.
    const QString url = m_hookUrl->text().trimmed();
    QString secret = m_hookSecret->text();
    // A changed address with an empty field is saved without a secret, so the kept one does not
    // follow to another address. The field shows nothing of a kept secret, so this is also how an
    // edit elsewhere avoids erasing it.
    if (secret.isEmpty() && url == m_monitor.webhookUrl() && m_monitor.webhook().hasSecret())
        secret = m_monitor.storedWebhookSecret();
    if (!m_monitor.setWebhook(url, secret)) {
        m_notifier.warning(tr("The webhook takes an https:// address"));
        return;
    }
    // Cleared only after the save succeeded, so a refused address does not cost the user the typed
    // secret. The hint then follows the secret just saved, whether typed or carried over.
    m_hookSecret->clear();
    m_hookSecret->setPlaceholderText(!secret.isEmpty() ? tr("a secret is kept; type to replace it")
                                                       : tr("secret (optional, signs the body)"));
}

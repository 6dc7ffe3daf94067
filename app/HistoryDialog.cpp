/*
 * Draws the points of one product as a chart and writes the same points to a CSV file. The
 * constructor passes them to fillChart(), which builds a line and a value axis for each field, and
 * then ties each line's hover signal to showToolTip(), which looks the nearest point up in
 * m_points, not in the line. The field number indexes the stored points, the series and the axis
 * sides alike, so the three must keep one order. Finding the time span and the nearest point both
 * rely on each field being sorted by time.
 */
#include "app/HistoryDialog.h"

#include "app/DialogFolder.h"
#include "app/HeldRows.h"

#include "app/SaveFileDialog.h"
#include "engine/Notifier.h"
#include "export/DataExport.h"
#include "records/Records.h"

#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace {

// Beyond this many points the markers would hide the line; the tool tips still find the points.
constexpr int kMaxMarkedPoints = 400;

// Where each field's axis goes: the prices left, the rest right.
constexpr Qt::Alignment kAxisSide[HistoryPoints::FieldCount] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight,
                                                                Qt::AlignRight, Qt::AlignRight};

// Local time, in the one format that the tool tip and the CSV share.
QString timeText(qint64 time)
{
    return QDateTime::fromMSecsSinceEpoch(time).toString(QLatin1String(kTimeFormat));
}

// These fields get whole axis bounds and labels, and are rounded in the tool tip and the CSV.
bool wholeNumbers(HistoryPoints::Field field)
{
    return field == HistoryPoints::RatingCount || field == HistoryPoints::BestSellersRank;
}

// The index of the stored point nearest to `time` in a field that has points.
int nearestPoint(const QVector<HistoryPoints::Point>& points, double time)
{
    // Finds the first point not earlier than `time`, which needs the points sorted; the nearest is
    // that one or the one before it. With points at 100 and 200, a time of 150 lands on 200 and
    // steps back to 100, since a tie goes to the earlier point.
    const auto after = std::lower_bound(points.begin(), points.end(), time,
                                        [](const HistoryPoints::Point& p, double t) { return double(p.time) < t; });
    int index = int(after - points.begin());
    // Later than the last point. An empty list would give -1 here, so callers check for that
    // first.
    if (index == points.size())
        return index - 1;
    if (index > 0 && time - double(points.at(index - 1).time) <= double(points.at(index).time) - time)
        --index;
    return index;
}

// A value range with a margin, so the line never runs along the frame; a single value gets room
// on both sides.
std::pair<double, double> paddedRange(double low, double high, bool whole)
{
    // A twentieth of the span on each side: 10 to 30 becomes 9 to 31. A single value gets a
    // twentieth of itself, but at least 1: 100 gives 95 to 105, and 8 gives 7 to 9.
    const double margin = high > low ? (high - low) * 0.05 : std::max(std::abs(high) * 0.05, 1.0);
    low -= margin;
    high += margin;
    // Rounded outwards, so no point falls outside: 1 to 4 is padded to 0.85 and 4.15, then becomes
    // 0 to 5.
    if (whole) {
        low = std::floor(low);
        high = std::ceil(high);
    }
    // The axis does not go below zero. A field without points comes in as 0 to 0 and leaves as 0
    // to 1, still a valid range.
    return {std::max(low, 0.0), high};
}

} // namespace

HistoryDialog::HistoryDialog(HistoryPoints points, Notifier* notifier, bool dark, QWidget* parent)
    : QDialog(parent), m_points(std::move(points)), m_notifier(notifier)
{
    setObjectName(QStringLiteral("HistoryDialog"));
    // Closing deletes the dialog, so a pointer kept elsewhere must not outlive it unguarded.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags((windowFlags() | Qt::Dialog | Qt::WindowMaximizeButtonHint) & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral("%1 - VORLENT").arg(tr("History of %1").arg(m_points.asin)));
    resize(960, 600);

    auto* chart = new QChart;
    chart->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->legend()->setAlignment(Qt::AlignBottom);
    m_series = fillChart(*chart, m_points);
    // The view takes ownership of the chart, which was made without a parent.
    m_view = new QChartView(chart, this);
    m_view->setObjectName(QStringLiteral("chartHistory"));
    m_view->setRenderHint(QPainter::Antialiasing);
    // Drag across a span to look closer; the right button steps back.
    m_view->setRubberBand(QChartView::HorizontalRubberBand);
    for (int f = 0; f < HistoryPoints::FieldCount; ++f) {
        const auto field = HistoryPoints::Field(f);
        // The signal carries only a position, so each connection brings the field it belongs to.
        connect(m_series[f], &QLineSeries::hovered, this,
                [this, field](const QPointF& position, bool hovered) { showToolTip(field, position, hovered); });
    }

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblHistorySummary"));
    // The row count given to tr() only picks the plural form; both numbers are put in by arg().
    m_summary->setText(m_points.isEmpty() ? tr("No price, rating or rank is stored for this ASIN")
                                          : tr("%1 points from %2 stored rows", nullptr, int(m_points.rows))
                                                .arg(m_points.pointCount())
                                                .arg(m_points.rows));
    m_export = new QPushButton(tr("Export CSV"), this);
    m_export->setObjectName(QStringLiteral("btnHistoryExport"));
    m_export->setEnabled(!m_points.isEmpty());
    m_export->setMinimumSize(100, 35);
    connect(m_export, &QPushButton::clicked, this, &HistoryDialog::exportCsv);
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QStringLiteral("btnHistoryClose"));
    m_close->setMinimumSize(100, 35);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(m_export);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
}

QChart* HistoryDialog::chart() const
{
    return m_view->chart();
}

HistoryDialog::Series HistoryDialog::fillChart(QChart& chart, const HistoryPoints& points)
{
    Series series{};
    qint64 first = 0;
    qint64 last = 0;
    bool any = false;
    // Sorted fields give their span by their first and last points. `any` tells whether `first`
    // and `last` hold a real time yet, so the initial 0 never counts as one.
    for (const QVector<HistoryPoints::Point>& field : points.fields) {
        if (field.isEmpty())
            continue;
        first = any ? std::min(first, field.first().time) : field.first().time;
        last = any ? std::max(last, field.last().time) : field.last().time;
        any = true;
    }
    if (!any)
        first = last = QDateTime::currentMSecsSinceEpoch();
    // A single moment still gets a day on either side to stand in; the first and last points keep
    // off the frame.
    constexpr qint64 kDay = 24 * 3600 * 1000LL;
    if (last - first < 60 * 1000) {
        first -= kDay;
        last += kDay;
    }
    // A fiftieth of the span on each side, but at least half an hour: 100 days get 2 days more at
    // each end. A single moment has been widened to 2 days by now and gets about 58 minutes more.
    const qint64 pad = std::max<qint64>((last - first) / 50, 30 * 60 * 1000);
    first -= pad;
    last += pad;
    auto* timeAxis = new QDateTimeAxis;
    // Over a few days the ticks fall within days: they show the hour too.
    timeAxis->setFormat(last - first > 10 * kDay ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("MM-dd hh:mm"));
    timeAxis->setTickCount(6);
    timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    chart.addAxis(timeAxis, Qt::AlignBottom);

    for (int f = 0; f < HistoryPoints::FieldCount; ++f) {
        const auto field = HistoryPoints::Field(f);
        const QVector<HistoryPoints::Point>& stored = points.fields[f];
        QVector<QPointF> line;
        line.reserve(stored.size());
        double low = 0;
        double high = 0;
        for (int i = 0; i < stored.size(); ++i) {
            const HistoryPoints::Point& p = stored.at(i);
            line.append(QPointF(double(p.time), p.value));
            // The first point sets both bounds; comparing it with the initial 0 would stretch the
            // range down to zero.
            low = i ? std::min(low, p.value) : p.value;
            high = i ? std::max(high, p.value) : p.value;
        }
        auto* s = new QLineSeries;
        s->setName(HistoryPoints::fieldName(field));
        // Handed over in one call, so the series signals one change instead of one for each point.
        s->replace(line);
        s->setPointsVisible(!stored.isEmpty() && stored.size() <= kMaxMarkedPoints);
        // The chart's theme gives the series its colour when it is added, so this comes before the
        // axis takes over s->color() below.
        chart.addSeries(s);

        auto* axis = new QValueAxis;
        axis->setTitleText(s->name());
        const bool whole = wholeNumbers(field);
        axis->setLabelFormat(whole ? QStringLiteral("%d") : QStringLiteral("%.2f"));
        const auto range = paddedRange(low, high, whole);
        axis->setRange(range.first, range.second);
        // The best rank is the smallest number: it goes on top.
        axis->setReverse(field == HistoryPoints::BestSellersRank);
        axis->setLinePenColor(s->color());
        axis->setLabelsColor(s->color());
        axis->setTitleBrush(s->color());
        chart.addAxis(axis, kAxisSide[f]);
        // Attaching works only once the series and the axis are both in the chart, hence after
        // addSeries() and addAxis().
        s->attachAxis(timeAxis);
        s->attachAxis(axis);
        // Hidden rather than left out, so that series[f] is set for each field and the constructor
        // can connect to all of them.
        if (stored.isEmpty()) {
            s->setVisible(false);
            axis->setVisible(false);
            for (QLegendMarker* marker : chart.legend()->markers(s))
                marker->setVisible(false);
        }
        series[f] = s;
    }
    return series;
}

// Counts and ranks are rounded to whole numbers, a rating takes the fewest digits that read back
// as the same number (4.5 stays "4.5"), and prices get two decimals (19.9 gives "19.90").
QString HistoryDialog::valueText(HistoryPoints::Field field, double value)
{
    if (wholeNumbers(field))
        return QString::number(qint64(std::llround(value)));
    if (field == HistoryPoints::Rating)
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    return QString::number(value, 'f', 2);
}

QString HistoryDialog::toolTipAt(HistoryPoints::Field field, const QPointF& position) const
{
    const QVector<HistoryPoints::Point>& stored = m_points.fields[field];
    if (stored.isEmpty())
        return QString();
    // Only the time under the mouse counts. Between two points the line shows values that were
    // never stored, so the tip gives the nearest stored one.
    const HistoryPoints::Point& p = stored.at(nearestPoint(stored, position.x()));
    // One arg() call fills all four places, so a "%1" inside a value is not replaced in turn.
    return QStringLiteral("%1: %2\n%3, %4")
        .arg(HistoryPoints::fieldName(field), valueText(field, p.value), timeText(p.time),
             HistoryPoints::sourceName(p.source));
}

void HistoryDialog::showToolTip(HistoryPoints::Field field, const QPointF& position, bool hovered)
{
    if (!hovered) {
        QToolTip::hideText();
        return;
    }
    // `position` is in chart values, not pixels, so the tip is placed at the mouse cursor.
    QToolTip::showText(QCursor::pos(), toolTipAt(field, position), m_view);
}

bool HistoryDialog::writeCsv(const QString& fileName, const HistoryPoints& points, QString* error)
{
    // Refers to a point by field and index, so the sort moves small entries and the rows are built
    // once, in their final order.
    struct Entry
    {
        qint64 time;
        int field;
        int index;
    };
    QVector<Entry> entries;
    entries.reserve(points.pointCount());
    // Gathered field by field; the stable sort below keeps this order among equal times, which a
    // plain sort would not promise.
    for (int f = 0; f < HistoryPoints::FieldCount; ++f)
        for (int i = 0; i < points.fields[f].size(); ++i)
            entries.append({points.fields[f].at(i).time, f, i});
    // Oldest first; the fields of one moment in the chart's order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });

    QVector<QVariantList> rows;
    rows.reserve(entries.size());
    for (const Entry& e : qAsConst(entries)) {
        const auto field = HistoryPoints::Field(e.field);
        const HistoryPoints::Point& p = points.fields[e.field].at(e.index);
        // The type goes with the value: counts and ranks are handed on as integers, the rest as
        // doubles.
        const QVariant value = wholeNumbers(field) ? QVariant(qint64(std::llround(p.value))) : QVariant(p.value);
        rows.append({timeText(p.time), HistoryPoints::fieldName(field), value, HistoryPoints::sourceName(p.source)});
    }
    const QVector<ExportColumn> columns = {{QStringLiteral("time"), tr("Time")},
                                           {QStringLiteral("field"), tr("Field")},
                                           {QStringLiteral("value"), tr("Value")},
                                           {QStringLiteral("source"), tr("Source")}};
    // `error` must not be null: it is written to whenever this returns false, with the text given
    // here when there was no row.
    return exportHeldRows(fileName, columns, rows, tr("No point to export"), error);
}

void HistoryDialog::exportCsv()
{
    QString selectedFilter;
    QString fileName = SaveFileDialog::ask(this, tr("Export History"),
                                           dialogfolder::startFor(QStringLiteral("%1.csv").arg(m_points.asin)),
                                           tr("CSV(*.csv)"), &selectedFilter);
    // Cancel in the dialog is the user's answer: nothing to say.
    if (fileName.isEmpty())
        return;
    // The export picks its format by the extension, so a different one is kept and .csv put after
    // it: "list.txt" becomes "list.txt.csv", while "list.CSV" stays.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
        fileName += QStringLiteral(".csv");
    QString error;
    // On failure the summary keeps its earlier text. The notifier may be null, and then no message
    // is shown.
    if (!writeCsv(fileName, m_points, &error)) {
        if (m_notifier)
            m_notifier->warning(error);
        return;
    }
    m_summary->setText(tr("Exported %1 points to %2").arg(m_points.pointCount()).arg(fileName));
}

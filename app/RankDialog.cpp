#include "app/RankDialog.h"

#include "app/DialogFolder.h"
#include "app/HeldRows.h"
#include "app/SaveFileDialog.h"
#include "engine/Notifier.h"
#include "records/Records.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPen>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

using namespace QtCharts;

namespace {

QString timeText(const QDateTime& time)
{
    return time.toString(QLatin1String(kTimeFormat));
}

} // namespace

RankDialog::RankDialog(const WatchRow& watch, QList<RankPoint> points, QList<BrandShare> shares, Notifier* notifier,
                       bool dark, QWidget* parent)
    : QDialog(parent), m_watch(watch), m_points(std::move(points)), m_notifier(notifier)
{
    setObjectName(QStringLiteral("RankDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags((windowFlags() | Qt::Dialog | Qt::WindowMaximizeButtonHint) & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(QStringLiteral("%1 - VORLENT").arg(tr("Ranks for \"%1\" on %2").arg(watch.subject, watch.site)));
    resize(960, 640);

    auto* chart = new QChart;
    chart->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
    time->setTitleText(tr("Crawl"));
    auto* rank = new QValueAxis;
    rank->setTitleText(tr("Organic rank"));
    rank->setLabelFormat(QStringLiteral("%d"));
    rank->setReverse(true); // the best rank at the top
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(rank, Qt::AlignLeft);
    qint64 first = 0;
    qint64 last = 0;
    double worst = 1;
    // The organic ranks in full lines, the places of the ads (where an ASIN had one) dashed.
    struct Drawn
    {
        QString name;
        QList<QPointF> points;
        bool ad;
    };
    QList<Drawn> drawn;
    const QMap<QString, QList<QPointF>> organic = lines(m_points);
    for (auto it = organic.cbegin(); it != organic.cend(); ++it)
        drawn.append({it.key(), it.value(), false});
    const QMap<QString, QList<QPointF>> ads = adLines(m_points);
    for (auto it = ads.cbegin(); it != ads.cend(); ++it)
        if (!it.value().isEmpty())
            drawn.append({tr("%1 (ad)").arg(it.key()), it.value(), true});
    for (const Drawn& d : drawn) {
        auto* line = new QLineSeries;
        line->setName(d.name);
        line->setPointsVisible(true);
        if (d.ad) {
            QPen pen = line->pen();
            pen.setStyle(Qt::DashLine);
            line->setPen(pen);
        }
        for (const QPointF& p : d.points) {
            line->append(p);
            first = first == 0 ? qint64(p.x()) : qMin(first, qint64(p.x()));
            last = qMax(last, qint64(p.x()));
            worst = qMax(worst, p.y());
        }
        chart->addSeries(line);
        line->attachAxis(time);
        line->attachAxis(rank);
    }
    // A single crawl gets an hour on each side, so its points are not on the frame.
    const qint64 margin = last > first ? (last - first) / 20 : 3600 * 1000;
    time->setRange(QDateTime::fromMSecsSinceEpoch(first - margin), QDateTime::fromMSecsSinceEpoch(last + margin));
    rank->setRange(0.5, worst + 0.5);
    m_view = new QChartView(chart, this);
    m_view->setObjectName(QStringLiteral("chartRanks"));
    m_view->setRenderHint(QPainter::Antialiasing);

    m_brands = new QTableWidget(int(shares.size()), 4, this);
    m_brands->setObjectName(QStringLiteral("tableBrandShares"));
    m_brands->setHorizontalHeaderLabels({tr("Crawl"), tr("Brand"), tr("Cards"), tr("Share of the first page")});
    m_brands->horizontalHeader()->setStretchLastSection(true);
    m_brands->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < shares.size(); ++r) {
        const BrandShare& s = shares.at(r);
        const QStringList cells = {timeText(s.time), s.brand, QString::number(s.cards),
                                   QStringLiteral("%1%").arg(s.share, 0, 'f', 1)};
        for (int c = 0; c < cells.size(); ++c)
            m_brands->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblRankSummary"));
    m_summary->setText(m_points.isEmpty() ? tr("No crawl of this keyword is stored yet")
                                          : tr("%1 points of %2 ASINs").arg(m_points.size()).arg(watch.asins.size()));
    auto* exportButton = new QPushButton(tr("Export CSV"), this);
    exportButton->setObjectName(QStringLiteral("btnRankExport"));
    exportButton->setEnabled(!m_points.isEmpty());
    connect(exportButton, &QPushButton::clicked, this, &RankDialog::exportCsv);
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_view);
    split->addWidget(m_brands);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(exportButton);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
}

QMap<QString, QList<QPointF>> RankDialog::lines(const QList<RankPoint>& points)
{
    return linesOf(points, &RankPoint::organicRank);
}

QMap<QString, QList<QPointF>> RankDialog::adLines(const QList<RankPoint>& points)
{
    return linesOf(points, &RankPoint::sponsoredPosition);
}

QMap<QString, QList<QPointF>> RankDialog::linesOf(const QList<RankPoint>& points, quint32 RankPoint::*place)
{
    QMap<QString, QList<QPointF>> byAsin;
    for (const RankPoint& p : points) {
        QList<QPointF>& line = byAsin[p.asin];
        if (p.*place > 0)
            line << QPointF(double(p.time.toMSecsSinceEpoch()), double(p.*place));
    }
    for (QList<QPointF>& line : byAsin)
        std::stable_sort(line.begin(), line.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    return byAsin;
}

QChart* RankDialog::chart() const
{
    return m_view->chart();
}

bool RankDialog::writeCsv(const QString& fileName, const QList<RankPoint>& points, QString* error)
{
    QList<RankPoint> sorted = points;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RankPoint& a, const RankPoint& b) { return a.time < b.time; });
    QVector<QVariantList> rows;
    for (const RankPoint& p : sorted)
        rows.append({timeText(p.time), p.asin, p.organicRank, p.sponsoredPosition, p.page});
    const QVector<ExportColumn> columns = {{QStringLiteral("time"), tr("Time")},
                                           {QStringLiteral("asin"), tr("ASIN")},
                                           {QStringLiteral("organic_rank"), tr("Organic rank")},
                                           {QStringLiteral("sponsored_position"), tr("Sponsored position")},
                                           {QStringLiteral("page"), tr("Page")}};
    return exportHeldRows(fileName, columns, rows, tr("No point to export"), error);
}

void RankDialog::exportCsv()
{
    QString selectedFilter;
    QString fileName = SaveFileDialog::ask(this, tr("Export Ranks"),
                                           dialogfolder::startFor(QStringLiteral("ranks-%1.csv").arg(m_watch.id)),
                                           tr("CSV(*.csv)"), &selectedFilter);
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
        fileName += QStringLiteral(".csv");
    QString error;
    if (!writeCsv(fileName, m_points, &error)) {
        if (m_notifier)
            m_notifier->warning(error);
        return;
    }
    m_summary->setText(tr("Exported %1 points to %2").arg(m_points.size()).arg(fileName));
}

#pragma once

#include "storage/WatchTables.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>

class Notifier;
class QLabel;
class QPushButton;
class QTableWidget;

namespace QtCharts {
class QChart;
class QChartView;
} // namespace QtCharts

// Where the tracked ASINs of a keyword watch stood, crawl by crawl: one line per ASIN of its
// organic rank over time (the best rank at the top; a crawl it was not found in leaves a gap),
// the first page's brands per crawl in a table, and the points exported as CSV. Not modal.
class RankDialog : public QDialog
{
    Q_OBJECT

public:
    RankDialog(const WatchRow& watch, QList<RankPoint> points, QList<BrandShare> shares, Notifier* notifier, bool dark,
               QWidget* parent = nullptr);

    // Per ASIN, its organic ranks as (time in ms since the epoch, rank), oldest first; the
    // crawls it was not found in give no point.
    static QMap<QString, QList<QPointF>> lines(const QList<RankPoint>& points);
    // The same of the places of their ads, where they had one.
    static QMap<QString, QList<QPointF>> adLines(const QList<RankPoint>& points);
    QtCharts::QChart* chart() const;
    QTableWidget* brands() const { return m_brands; }

    // Every point, oldest first, as CSV (RFC 4180, UTF-8 with a byte-order mark): time, ASIN,
    // organic rank, sponsored position, page. Written beside `fileName`, put in place when complete.
    static bool writeCsv(const QString& fileName, const QList<RankPoint>& points, QString* error);

public slots:
    void exportCsv();

private:
    static QMap<QString, QList<QPointF>> linesOf(const QList<RankPoint>& points, quint32 RankPoint::*place);

    WatchRow m_watch;
    QList<RankPoint> m_points;
    Notifier* m_notifier = nullptr;
    QtCharts::QChartView* m_view = nullptr;
    QTableWidget* m_brands = nullptr;
    QLabel* m_summary = nullptr;
};

#pragma once

#include "app/HistoryPoints.h"

#include <QDialog>
#include <QPointF>
#include <QString>

#include <array>

class Notifier;
class QLabel;
class QPushButton;

namespace QtCharts {
class QChart;
class QChartView;
class QLineSeries;
} // namespace QtCharts

// The history of one ASIN: one line per field (price, list price, rating, rating count,
// best-seller rank), each on a value axis of its own over a shared time axis, a tool tip with
// the value and date of the point under the mouse, and the points exported as CSV. Not modal, so
// several products can be compared beside the window.
class HistoryDialog : public QDialog
{
    Q_OBJECT

public:
    using Series = std::array<QtCharts::QLineSeries*, HistoryPoints::FieldCount>;

    // `notifier` shows the export's failures; `dark` picks the chart colours of a dark theme.
    HistoryDialog(HistoryPoints points, Notifier* notifier, bool dark, QWidget* parent = nullptr);

    const HistoryPoints& points() const { return m_points; }
    QString asin() const { return m_points.asin; }
    QtCharts::QChart* chart() const;
    const Series& series() const { return m_series; }

    // Puts one series per field, with its value axis, and the time axis into the chart; a field
    // without points is kept but hidden. The chart owns what is added.
    static Series fillChart(QtCharts::QChart& chart, const HistoryPoints& points);

    // "<field>: <value>\n<date>, <table>" of the stored point nearest to `position` (the chart's
    // value coordinates) on a field's line; empty when the field has no point.
    QString toolTipAt(HistoryPoints::Field field, const QPointF& position) const;
    static QString valueText(HistoryPoints::Field field, double value);

    // Every point, oldest first, as CSV (RFC 4180, UTF-8 with a byte-order mark): time, field,
    // value, table. The file is written beside `fileName` and takes its place only when complete.
    static bool writeCsv(const QString& fileName, const HistoryPoints& points, QString* error);

public slots:
    // Asks for a file and writes the CSV; Cancel in the dialog ends quietly.
    void exportCsv();

private:
    void showToolTip(HistoryPoints::Field field, const QPointF& position, bool hovered);

    HistoryPoints m_points;
    Notifier* m_notifier = nullptr;
    QtCharts::QChartView* m_view = nullptr;
    Series m_series{};
    QLabel* m_summary = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_close = nullptr;
};

// The charts module (charts.so): the charts of charts.h through Qt Charts. Only its two entry
// points are seen from outside.

#include "platform/charts/charts.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>

namespace {

// A category axis takes each label once: labels that read alike are told apart by a trail of
// zero-width spaces.
QString distinct(const QString& label, int index)
{
    return label + QString(index, QChar(0x200B));
}

QChart* bareChart(const QMargins& margins)
{
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(margins);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

QChartView* viewOf(QChart* chart)
{
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background:transparent;"));
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

} // namespace

extern "C" {

Q_DECL_EXPORT QWidget* quorvel_charts_area(const charts::AreaChart* spec)
{
    auto* upper = new QLineSeries;
    for (int i = 0; i < spec->values.size(); ++i)
        upper->append(i, spec->values[i]);
    const QPen linePen(spec->line, 2);
    upper->setPointsVisible(true);
    upper->setColor(spec->line);
    upper->setPen(linePen);
    // The area series draws its line but does not own it: it goes with the area, and so with the
    // chart, or every chart made leaks its line.
    auto* area = new QAreaSeries(upper);
    upper->setParent(area);
    area->setBrush(spec->fill);
    area->setPen(linePen);
    area->setPointsVisible(true);

    QChart* chart = bareChart(spec->margins);
    chart->addSeries(area);
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setRange(0, qMax(1, int(spec->values.size()) - 1));
    for (int i = 0; i < spec->categories.size(); ++i)
        x->append(distinct(spec->categories[i].label, i), spec->categories[i].value);
    auto* y = new QCategoryAxis;
    y->setRange(0, spec->top);
    y->setStartValue(0);
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int i = 0; i < spec->ticks.size(); ++i)
        y->append(distinct(spec->ticks[i].label, i), spec->ticks[i].value);
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), static_cast<QAbstractAxis*>(y)}) {
        axis->setLabelsColor(spec->labels);
        axis->setGridLineColor(spec->grid);
        axis->setLinePenColor(spec->grid);
    }
    x->setGridLineVisible(false);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    area->attachAxis(x);
    area->attachAxis(y);
    return viewOf(chart);
}

Q_DECL_EXPORT QWidget* quorvel_charts_pie(const charts::PieChart* spec)
{
    auto* series = new QPieSeries;
    series->setPieSize(spec->size);
    for (const charts::PieSlice& s : spec->slices) {
        QPieSlice* slice = series->append(s.name, s.value);
        slice->setColor(s.color);
        slice->setBorderColor(spec->border);
    }
    QChart* chart = bareChart(spec->margins);
    chart->addSeries(series);
    return viewOf(chart);
}

} // extern "C"

#pragma once
// Charts for the pages: a filled line over categories and a pie. They are drawn by a module of
// their own (charts.so, see platform/module), opened the first time a chart is made; where the
// module cannot be opened no chart is made and the caller keeps the place empty.

#include <QColor>
#include <QList>
#include <QMargins>
#include <QString>

class QWidget;

namespace charts {

// A label at a value of an axis.
struct Tick {
    QString label;
    double value = 0;
};

// A line filled down to the axis, one point per category (left to right, at 0, 1, 2…).
struct AreaChart {
    QList<double> values;
    QList<Tick> categories; // the horizontal axis' labels
    QList<Tick> ticks;      // the vertical axis' labels, from 0 up to top
    double top = 1;
    QColor line;
    QColor fill;
    QColor labels;
    QColor grid;
    QMargins margins;
};

struct PieSlice {
    QString name;
    double value = 0;
    QColor color;
};

struct PieChart {
    QList<PieSlice> slices;
    QColor border;
    double size = 0.9; // of the smaller side of the view
    QMargins margins;
};

// A new view of the chart, with no parent; null without the module.
QWidget* areaChart(const AreaChart& chart);
QWidget* pieChart(const PieChart& chart);

} // namespace charts

// The module's entry points.
extern "C" {
using QuorvelChartsAreaFn = QWidget* (*)(const charts::AreaChart*);
using QuorvelChartsPieFn = QWidget* (*)(const charts::PieChart*);
}
#define QUORVEL_CHARTS_SYMBOL_AREA "quorvel_charts_area"
#define QUORVEL_CHARTS_SYMBOL_PIE "quorvel_charts_pie"

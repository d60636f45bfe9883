#include "platform/charts/charts.h"

#include "platform/module/module_library.h"

namespace charts {
namespace {

template <class Fn> Fn entryOf(const char* symbol)
{
    return reinterpret_cast<Fn>(modules::entry(modules::open(QStringLiteral("charts.so")), symbol));
}

} // namespace

QWidget* areaChart(const AreaChart& chart)
{
    static const auto make = entryOf<QuorvelChartsAreaFn>(QUORVEL_CHARTS_SYMBOL_AREA);
    return make ? make(&chart) : nullptr;
}

QWidget* pieChart(const PieChart& chart)
{
    static const auto make = entryOf<QuorvelChartsPieFn>(QUORVEL_CHARTS_SYMBOL_PIE);
    return make ? make(&chart) : nullptr;
}

} // namespace charts

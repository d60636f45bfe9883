#include "platform/charts/charts.h"

#include "platform/module/module_library.h"

namespace charts {

QWidget* areaChart(const AreaChart& chart)
{
    static const auto make
        = modules::entryPoint<QuorvelChartsAreaFn>(QStringLiteral("charts.so"), QUORVEL_CHARTS_SYMBOL_AREA);
    return make ? make(&chart) : nullptr;
}

QWidget* pieChart(const PieChart& chart)
{
    static const auto make
        = modules::entryPoint<QuorvelChartsPieFn>(QStringLiteral("charts.so"), QUORVEL_CHARTS_SYMBOL_PIE);
    return make ? make(&chart) : nullptr;
}

} // namespace charts

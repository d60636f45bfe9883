#include "quorvel/module/stock/stock_routes.h"

#include "quorvel/constant/route_paths.h"

using namespace route_pages;
using router::Route;

void addStockRoutes(RouteTable& table)
{
    namespace path = routes::stock;
    const router::PageBuilder stockOpnameForm = byDocumentId(QStringLiteral("StockOpnameFormPage"));
    const router::PageBuilder productionForm = byDocumentId(QStringLiteral("ProductionFormPage"));
    Route opnames = listRoute(table.desktop, path::stockOpnames, blank, blank, stockOpnameForm);
    Route productions = listRoute(table.desktop, path::productions, blank, blank, productionForm);
    if (table.desktop) {
        table.branches.push_back(branch({std::move(productions)}, path::productions));
        table.branches.push_back(branch({std::move(opnames)}, path::stockOpnames));
    } else {
        table.pages.push_back(std::move(opnames));
        table.pages.push_back(std::move(productions));
    }
}

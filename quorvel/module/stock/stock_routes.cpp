#include "quorvel/module/stock/stock_routes.h"

#include "quorvel/module/stock/production_form/production_form_page.h"
#include "quorvel/module/stock/production_list/production_list_page.h"
#include "quorvel/module/stock/stock_opname/form/stock_opname_form_page.h"
#include "quorvel/module/stock/stock_opname/list/stock_opname_list_page.h"

#include "quorvel/constant/route_paths.h"

using namespace route_pages;
using router::Route;
using router::RouteState;

namespace {

router::Page stockOpnameCreate(const RouteState&)
{
    return router::Page(new StockOpnameFormPage(std::nullopt));
}

router::Page stockOpnameDetail(const RouteState& state)
{
    return router::Page(new StockOpnameFormPage(state.param(QStringLiteral("id"))));
}

bool unkittingOf(const RouteState& state)
{
    return state.extra.get<bool>(QStringLiteral("unkitting")).value_or(false);
}

router::Page productionCreate(const RouteState& state)
{
    return router::Page(new ProductionFormPage(unkittingOf(state)));
}

router::Page productionDetail(const RouteState& state)
{
    return router::Page(new ProductionFormPage(unkittingOf(state), state.param(QStringLiteral("id"))));
}

router::Page productionListWithPane(const RouteState&, router::Navigator* pane)
{
    return router::Page(new ProductionListPage(pane));
}

router::Page stockOpnameListWithPane(const RouteState&, router::Navigator* pane)
{
    return router::Page(new StockOpnameListPage(pane));
}

} // namespace

void addStockRoutes(RouteTable& table)
{
    namespace path = routes::stock;
    const router::PageBuilder stockOpnameForm = byDocumentId(QStringLiteral("StockOpnameFormPage"), stockOpnameDetail);
    const router::PageBuilder productionForm = byDocumentId(QStringLiteral("ProductionFormPage"), productionDetail);
    if (table.desktop) {
        Route productions = Route::shell(
            productionListWithPane,
            {
                Route::page(path::productions, emptyPage),
                Route::page(path::productionCreate, [](const RouteState& s) { return fadeIn(productionCreate(s)); }),
                Route::page(path::production,
                            [productionForm](const RouteState& s) { return fadeIn(productionForm(s)); }),
            });
        Route opnames = Route::shell(
            stockOpnameListWithPane,
            {
                Route::page(path::stockOpnames, emptyPage),
                Route::page(path::stockOpnameCreate, [](const RouteState& s) { return fadeIn(stockOpnameCreate(s)); }),
                Route::page(path::stockOpname,
                            [stockOpnameForm](const RouteState& s) { return fadeIn(stockOpnameForm(s)); }),
            });
        table.branches.push_back(branch({std::move(productions)}, path::productions));
        table.branches.push_back(branch({std::move(opnames)}, path::stockOpnames));
    } else {
        table.pages.push_back(listRoute(
            false, path::stockOpnames, [](const RouteState&) { return router::Page(new StockOpnameListPage); },
            stockOpnameCreate, stockOpnameForm));
        table.pages.push_back(listRoute(
            false, path::productions, [](const RouteState&) { return router::Page(new ProductionListPage); },
            productionCreate, productionForm));
    }
}

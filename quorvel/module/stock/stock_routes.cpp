/*
 * Registers the production and stock-opname screens. Each gets a list page, a builder for a new
 * document and a builder for a stored one, which reads the document id from the route. The
 * production builders also read an unkitting flag from the route's extra data.
 */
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
    // Without an id the form opens in create mode.
    return router::Page(new StockOpnameFormPage(std::nullopt));
}

router::Page stockOpnameDetail(const RouteState& state)
{
    // The route's id parameter opens the form in read-only view mode.
    return router::Page(new StockOpnameFormPage(state.param(QStringLiteral("id"))));
}

bool unkittingOf(const RouteState& state)
{
    // A route without the flag means plain production, not unkitting.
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

} // namespace

void addStockRoutes(RouteTable& table)
{
    namespace path = routes::stock;
    const router::PageBuilder stockOpnameForm = byDocumentId(QStringLiteral("StockOpnameFormPage"), stockOpnameDetail);
    const router::PageBuilder productionForm = byDocumentId(QStringLiteral("ProductionFormPage"), productionDetail);
    addListRoutes(
        table, path::productions, [](router::Navigator* pane) { return new ProductionListPage(pane); },
        productionCreate, productionForm);
    addListRoutes(
        table, path::stockOpnames, [](router::Navigator* pane) { return new StockOpnameListPage(pane); },
        stockOpnameCreate, stockOpnameForm);
}

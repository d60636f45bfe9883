/*
 * Registers the cash in and out routes in the signed-in sheet and the closing routes as a list
 * route, and builds the page for each. Numeric and object ids in paths are normalised before a
 * page is built. A closing id that is missing from the store gives the empty page instead of a
 * detail page.
 */
#include "quorvel/module/cash/cash_routes.h"

#include "quorvel/module/cash/cash_in_out_form/cash_in_out_form_page.h"
#include "quorvel/module/cash/cash_in_out_list/cash_in_out_list_page.h"
#include "quorvel/module/cash/cash_recapitulation_add/cash_recapitulation_add_page.h"
#include "quorvel/module/cash/cash_recapitulation_detail/cash_recapitulation_detail_page.h"
#include "quorvel/module/cash/cash_recapitulation_list/cash_recapitulation_list_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

using namespace route_pages;
using router::Route;
using router::RouteState;

namespace {

router::Page cashInOutList(const RouteState&)
{
    return router::Page(new CashInOutListPage);
}

router::Page cashInOutCreate(const RouteState&)
{
    return router::Page(new CashInOutFormPage);
}

router::Page cashInOutDetail(const RouteState& state)
{
    const QString param = state.param(QStringLiteral("id"));
    const auto id = objectdb::ObjectId::fromHex(param);
    // A valid hex id is passed back in the form toHex gives, while text that does not parse is
    // passed through unchanged.
    return router::Page(new CashInOutFormPage(id ? id->toHex() : param));
}

router::Page recapitulationCreate(const RouteState& state)
{
    // The figures come from the extra that the list page set when it navigated here.
    return router::Page(new CashRecapitulationAddPage(CashRecapitulationAddPage::responseOf(state.extra)));
}

} // namespace

void addCashRoutes(RouteTable& table)
{
    namespace path = routes::cash;
    table.signedInSheet.push_back(Route::page(path::cashInOuts, cashInOutList));
    table.signedInSheet.push_back(Route::page(path::cashInOutCreate, cashInOutCreate));
    table.signedInSheet.push_back(
        Route::page(path::cashInOut, byObjectId(QStringLiteral("CashInOutFormPage"), cashInOutDetail)));
    // The list page gets the pane as its navigator, so create and detail can open beside it.
    addListRoutes(
        table, path::cashRecapitulations, [](router::Navigator* pane) { return new CashRecapitulationListPage(pane); },
        recapitulationCreate, cashRecapitulationDetail);
}

router::Page cashRecapitulationDetail(const router::RouteState& state)
{
    bool ok = false;
    qint64 id = state.param(QStringLiteral("id")).toLongLong(&ok);
    // Text that is not a number becomes 0, so "abc" looks up the closing with id 0.
    if (!ok)
        id = 0;
    const auto record = Realms::get().find<CashRecapitulation>(objectdb::Value(id));
    // The store is checked before the page is built, so a deleted or unknown closing never reaches
    // the detail page's constructor.
    if (!record)
        return emptyPage(state);
    // Keyed by the page name and the id text.
    return keyed(router::Page(new CashRecapitulationDetailPage(id)), QStringLiteral("CashRecapitulationDetailPage"),
                 QString::number(id));
}

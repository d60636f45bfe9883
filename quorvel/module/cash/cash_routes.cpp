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
    return router::Page(new CashInOutFormPage(id ? id->toHex() : param));
}

router::Page recapitulationCreate(const RouteState& state)
{
    return router::Page(new CashRecapitulationAddPage(CashRecapitulationAddPage::responseOf(state.extra)));
}

router::Page recapitulationListWithPane(const RouteState&, router::Navigator* pane)
{
    return router::Page(new CashRecapitulationListPage(pane));
}

} // namespace

void addCashRoutes(RouteTable& table)
{
    namespace path = routes::cash;
    table.signedInSheet.push_back(Route::page(path::cashInOuts, cashInOutList));
    table.signedInSheet.push_back(Route::page(path::cashInOutCreate, cashInOutCreate));
    table.signedInSheet.push_back(
        Route::page(path::cashInOut, byObjectId(QStringLiteral("CashInOutFormPage"), cashInOutDetail)));
    if (table.desktop) {
        const QString create = path::cashRecapitulations + QStringLiteral("/create");
        const QString detail = path::cashRecapitulations + QStringLiteral("/:id");
        table.branches.push_back(
            branch({Route::shell(
                       recapitulationListWithPane,
                       {
                           Route::page(path::cashRecapitulations, emptyPage),
                           Route::page(create, [](const RouteState& s) { return fadeIn(recapitulationCreate(s)); }),
                           Route::page(detail, [](const RouteState& s) { return fadeIn(cashRecapitulationDetail(s)); }),
                       })},
                   path::cashRecapitulations));
    } else {
        table.pages.push_back(listRoute(
            false, path::cashRecapitulations,
            [](const RouteState&) { return router::Page(new CashRecapitulationListPage); }, recapitulationCreate,
            cashRecapitulationDetail));
    }
}

router::Page cashRecapitulationDetail(const router::RouteState& state)
{
    bool ok = false;
    qint64 id = state.param(QStringLiteral("id")).toLongLong(&ok);
    if (!ok)
        id = 0;
    const auto record = Realms::get().find<CashRecapitulation>(objectdb::Value(id));
    if (!record)
        return emptyPage(state);
    return keyed(router::Page(new CashRecapitulationDetailPage(id)), QStringLiteral("CashRecapitulationDetailPage"),
                 QString::number(id));
}

#include "quorvel/module/cash/cash_routes.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

using namespace route_pages;
using router::Route;

void addCashRoutes(RouteTable& table)
{
    namespace path = routes::cash;
    table.signedInSheet.push_back(Route::page(path::cashInOuts, blank));
    table.signedInSheet.push_back(Route::page(path::cashInOutCreate, blank));
    table.signedInSheet.push_back(Route::page(path::cashInOut, byObjectId(QStringLiteral("CashInOutFormPage"))));
    Route recapitulations = listRoute(table.desktop, path::cashRecapitulations, blank, blank, cashRecapitulationDetail);
    if (table.desktop)
        table.branches.push_back(branch({std::move(recapitulations)}, path::cashRecapitulations));
    else
        table.pages.push_back(std::move(recapitulations));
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
    return keyed(blank(state), QStringLiteral("CashRecapitulationDetailPage"), QString::number(id));
}

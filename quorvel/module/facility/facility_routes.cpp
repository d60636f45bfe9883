/*
 * Registers the facility screens in the route table. The facility selector is always a guarded
 * page. On the desktop the board is a branch of its own; elsewhere it is a guarded page.
 */
#include "quorvel/module/facility/facility_routes.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/facility/facility/facility_page.h"
#include "quorvel/module/facility/facility_selector/facility_selector_page.h"

using namespace route_pages;
using router::Route;

void addFacilityRoutes(RouteTable& table)
{
    namespace path = routes::facility;
    // The board is built with selection mode off, so it has its title bar. One builder serves both
    // the desktop branch and the page.
    const router::PageBuilder board = [](const router::RouteState&) { return router::Page(new FacilityPage(false)); };
    table.pages.push_back(guarded(path::facilitySelector,
                                  [](const router::RouteState&) { return router::Page(new FacilitySelectorPage); }));
    if (table.desktop)
        table.branches.push_back(branch({Route::page(path::facilities, board)}, path::facilities));
    else
        table.pages.push_back(guarded(path::facilities, board));
}

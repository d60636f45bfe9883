#include "quorvel/module/facility/facility_routes.h"

#include "quorvel/constant/route_paths.h"

using namespace route_pages;
using router::Route;

void addFacilityRoutes(RouteTable& table)
{
    namespace path = routes::facility;
    table.pages.push_back(guarded(path::facilitySelector, blank));
    if (table.desktop)
        table.branches.push_back(branch({Route::page(path::facilities, blank)}, path::facilities));
    else
        table.pages.push_back(guarded(path::facilities, blank));
}

#include "quorvel/module/report/report_routes.h"

#include "quorvel/constant/route_paths.h"

using namespace route_pages;
using router::Route;

void addReportRoutes(RouteTable& table)
{
    namespace path = routes::report;
    for (const QString& p : {path::facilityReports, path::commissionReports, path::depositMutationReports}) {
        if (table.desktop)
            table.branches.push_back(branch({Route::page(p, blank)}, p));
        else
            table.pages.push_back(guarded(p, blank));
    }
}

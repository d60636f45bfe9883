/*
 * Registers the three report pages in the route table. On the wide table each report becomes its
 * own branch of the navigation shell, holding only that page and starting at its path. On the
 * narrow table it becomes a full page behind the sign-in redirect.
 */
#include "quorvel/module/report/report_routes.h"

#include "quorvel/module/report/commission_report/commission_report_page.h"
#include "quorvel/module/report/deposit_mutation_report/deposit_mutation_report_page.h"
#include "quorvel/module/report/facility_report/facility_report_page.h"

#include "quorvel/constant/route_paths.h"

using namespace route_pages;
using router::Route;

void addReportRoutes(RouteTable& table)
{
    namespace path = routes::report;
    const std::pair<QString, router::PageBuilder> reports[] = {
        {path::facilityReports, pageOf<FacilityReportPage>},
        {path::commissionReports, pageOf<CommissionReportPage>},
        {path::depositMutationReports, pageOf<DepositMutationReportPage>},
    };
    for (const auto& [p, builder] : reports) {
        // On the wide table the page is added without a redirect of its own; only the narrow
        // table's page gets signInGuard here.
        if (table.desktop)
            table.branches.push_back(branch({Route::page(p, builder)}, p));
        else
            table.pages.push_back(guarded(p, builder));
    }
}

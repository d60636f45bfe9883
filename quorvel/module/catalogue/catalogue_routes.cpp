#include "quorvel/module/catalogue/catalogue_routes.h"

#include "quorvel/constant/route_paths.h"

using namespace route_pages;
using router::Route;

void addCatalogueRoutes(RouteTable& table)
{
    namespace path = routes::catalogue;
    const router::PageBuilder customerForm = byObjectId(QStringLiteral("CustomerFormPage"));
    if (table.desktop) {
        table.branches.push_back(
            branch({listRoute(true, path::customers, blank, blank, customerForm)}, path::customers));
        table.branches.push_back(branch({Route::page(path::staffs, blank)}, path::staffs));
        table.branches.push_back(branch({Route::page(path::promotions, blank)}, path::promotions));
    } else {
        table.pages.push_back(listRoute(false, path::customers, blank, blank, customerForm));
        table.pages.push_back(guarded(path::staffs, blank));
        table.pages.push_back(guarded(path::promotions, blank));
    }
}

/*
 * Adds the external display page under the customer-display path, built through pageOf for
 * ExternalDisplayPage.
 */
#include "quorvel/module/customer_display/customer_display_routes.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/customer_display/secondary_display.h"

using namespace route_pages;
using router::Route;

void addCustomerDisplayRoutes(RouteTable& table)
{
    table.pages.push_back(Route::page(routes::customer_display::externalDisplay, pageOf<ExternalDisplayPage>));
}

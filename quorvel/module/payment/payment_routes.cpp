#include "quorvel/module/payment/payment_routes.h"

#include "quorvel/constant/route_paths.h"

using namespace route_pages;
using router::Route;

void addPaymentRoutes(RouteTable& table)
{
    namespace path = routes::payment;
    for (const QString& p : {path::cardTerminal, path::addPayment, path::qris, path::selectPayment, path::payment})
        table.signedInSheet.push_back(Route::page(p, blank));
    table.pages.push_back(guarded(path::success, blank));
}

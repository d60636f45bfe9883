#include "quorvel/module/orders/orders_routes.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/sale/order_detail/order_detail_page.h"

using namespace route_pages;
using router::Route;

void addOrdersRoutes(RouteTable& table)
{
    namespace path = routes::orders;
    for (const QString& p : {path::orderReturn, path::sendReceiptByEmail, path::receipt})
        table.signedInSheet.push_back(Route::page(p, blank));
    const router::PageBuilder orderDetail
        = byObjectId(QStringLiteral("OrderDetailPage"), [](const router::RouteState& s) {
              return router::Page(new OrderDetailPage(s.param(QStringLiteral("id"))));
          });
    const router::PageBuilder currentOrder
        = [](const router::RouteState&) { return router::Page(new OrderDetailPage(std::nullopt)); };
    if (table.desktop) {
        table.signedInSheet.push_back(
            Route::page(path::order, [orderDetail](const router::RouteState& s) { return fadeIn(orderDetail(s)); }));
        table.branches.push_back(branch({Route::page(path::orders, blank)}, path::orders));
    } else {
        // "current" before ":id": the open order is not a record yet.
        table.pages.push_back(guarded(
            path::orders, blank,
            {Route::page(QStringLiteral("current"), currentOrder), Route::page(QStringLiteral(":id"), orderDetail)}));
    }
}

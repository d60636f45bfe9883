#include "quorvel/module/orders/orders_routes.h"

#include "quorvel/module/orders/order_list/order_list_page.h"
#include "quorvel/module/orders/order_return/order_return_page.h"
#include "quorvel/module/orders/receipt/receipt_page.h"
#include "quorvel/module/orders/send_receipt_by_email/send_receipt_by_email_page.h"
#include "quorvel/module/orders/void_authentication/void_authentication_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/sale/order_detail/order_detail_page.h"
#include "quorvel/order/order_ports.h"

using namespace route_pages;
using router::Route;

void addOrdersRoutes(RouteTable& table)
{
    namespace path = routes::orders;
    // The order engine opens the void-authorisation sheet itself when a split or return needs it.
    KitOrderScreens::setVoidAuthenticationPage([] { return new VoidAuthenticationPage; });
    // Each takes the order under the extra key "order" (an Order or a shared pointer to one).
    table.signedInSheet.push_back(Route::page(path::orderReturn, pageOf<OrderReturnPage>));
    table.signedInSheet.push_back(Route::page(path::sendReceiptByEmail, pageOf<SendReceiptByEmailPage>));
    table.signedInSheet.push_back(Route::page(path::receipt, pageOf<ReceiptPage>));
    const router::PageBuilder orderDetail
        = byObjectId(QStringLiteral("OrderDetailPage"), [](const router::RouteState& s) {
              // "/orders/current" on a desktop whose window is narrow: the open order, not a record.
              const QString id = s.param(QStringLiteral("id"));
              return router::Page(
                  new OrderDetailPage(id == QLatin1String("current") ? std::nullopt : std::optional<QString>(id)));
          });
    const router::PageBuilder currentOrder
        = [](const router::RouteState&) { return router::Page(new OrderDetailPage(std::nullopt)); };
    if (table.desktop) {
        table.signedInSheet.push_back(
            Route::page(path::order, [orderDetail](const router::RouteState& s) { return fadeIn(orderDetail(s)); }));
        table.branches.push_back(branch({Route::page(path::orders, pageOf<OrderListPage>)}, path::orders));
    } else {
        // "current" before ":id": the open order is not a record yet.
        table.pages.push_back(guarded(
            path::orders, pageOf<OrderListPage>,
            {Route::page(QStringLiteral("current"), currentOrder), Route::page(QStringLiteral(":id"), orderDetail)}));
    }
}

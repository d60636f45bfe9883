/*
 * Registers the sale module's routes. Printing the self-service QR code, an item and splitting a
 * bill open as sheets over signed-in pages, and the scanner is a guarded page. The sale page gets
 * a redirect that first applies the sign-in guard and then, when no order is open and the outlet
 * starts sales at a table, sends the user to the facility selector.
 */
#include "quorvel/module/sale/sale_routes.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/sale/item/item_page.h"
#include "quorvel/module/sale/sale/sale_page.h"
#include "quorvel/module/sale/scanner/scanner_page.h"
#include "quorvel/module/sale/self_service_qr/print_self_service_qr_code_page.h"
#include "quorvel/module/sale/split_bill/split_bill_page.h"
#include "quorvel/order/orders.h"

using namespace route_pages;
using router::Route;

void addSaleRoutes(RouteTable& table)
{
    namespace path = routes::sale;
    table.signedInSheet.push_back(Route::page(path::printSelfServiceQrCode, pageOf<PrintSelfServiceQrCodePage>));
    table.signedInSheet.push_back(Route::page(path::item, pageOf<ItemPage>));
    table.signedInSheet.push_back(Route::page(path::splitBill, pageOf<SplitBillPage>));
    table.pages.push_back(guarded(path::scanner, pageOf<ScannerPage>));
    table.pages.push_back(Route::page(path::sale, SalePage::route).withRedirect([](const router::RouteState& state) {
        // The sign-in guard runs first, so a signed-out user is sent to sign in before any outlet
        // setting is read.
        if (auto to = signInGuard(state))
            return to;
        return saleRedirect(state);
    }));
}

std::optional<QString> saleRedirect(const router::RouteState&)
{
    if (Orders::getInstance().currentOrder())
        return std::nullopt;
    QString initialPage = QStringLiteral("DEFAULT");
    if (Privates::hasCurrentOutlet())
        initialPage = Privates::currentOutlet().saleInitialPage.value_or(initialPage);
    if (initialPage == QLatin1String("FACILITY"))
        return routes::facility::facilitySelector;
    return std::nullopt;
}

/*
 * Registers the payment screens in the route table. Five of them go into the signed-in sheet list;
 * the order success page goes into the plain page list, wrapped by guarded.
 */
#include "quorvel/module/payment/payment_routes.h"

#include "quorvel/module/payment/add_payment/add_payment_page.h"
#include "quorvel/module/payment/edc_bca/edc_bca_page.h"
#include "quorvel/module/payment/payment/payment_page.h"
#include "quorvel/module/payment/qris/qris_page.h"
#include "quorvel/module/payment/select_payment/select_payment_page.h"
#include "quorvel/module/payment/success/order_success_page.h"

#include "quorvel/constant/route_paths.h"

using namespace route_pages;
using router::Route;

void addPaymentRoutes(RouteTable& table)
{
    namespace path = routes::payment;
    table.signedInSheet.push_back(Route::page(path::cardTerminal, pageOf<EdcBcaPage>));
    table.signedInSheet.push_back(Route::page(path::addPayment, pageOf<AddPaymentPage>));
    table.signedInSheet.push_back(Route::page(path::qris, pageOf<QrisPage>));
    table.signedInSheet.push_back(Route::page(path::selectPayment, pageOf<SelectPaymentPage>));
    table.signedInSheet.push_back(Route::page(path::payment, pageOf<PaymentPage>));
    // The success page is the only payment route kept out of the sheet list and passed through
    // guarded. It is reached with router go from the QRIS screen rather than pushed.
    table.pages.push_back(guarded(path::success, pageOf<OrderSuccessPage>));
}

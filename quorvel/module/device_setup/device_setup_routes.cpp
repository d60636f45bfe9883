/*
 * Registers the device setup screens in the route table. The printer and fulfilment display lists
 * and forms, the pickers and the network scanner go on the signed-in sheet. The order status board
 * is placed according to whether the table is for desktop. Detail routes turn their "id" parameter
 * into the id string the form is given.
 */
#include "quorvel/module/device_setup/device_setup_routes.h"

#include "quorvel/module/device_setup/network_scanner/network_scanner_page.h"
#include "quorvel/module/device_setup/network_scanner/network_scanner_route.h"
#include "quorvel/module/device_setup/order_fulfillment_display_form/order_fulfillment_display_form_page.h"
#include "quorvel/module/device_setup/order_fulfillment_display_list/order_fulfillment_display_list_page.h"
#include "quorvel/module/device_setup/order_status_board/order_status_board_page.h"
#include "quorvel/module/device_setup/printer_form/printer_form_page.h"
#include "quorvel/module/device_setup/printer_list/printer_list_page.h"
#include "quorvel/module/device_setup/select_cash_drawer_command/select_cash_drawer_command_page.h"
#include "quorvel/module/device_setup/select_printer/select_printer_page.h"

#include "quorvel/constant/route_paths.h"

#include "platform/objectdb/values.h"

using namespace route_pages;
using router::Route;
using router::RouteState;

namespace {

// A parameter that parses as a hex ObjectId is passed on re-encoded through toHex. Text that does
// not parse reaches the form unchanged, so the form decides what an unknown id shows.
router::Page printerDetail(const RouteState& state)
{
    const QString param = state.param(QStringLiteral("id"));
    const auto id = objectdb::ObjectId::fromHex(param);
    return router::Page(new PrinterFormPage(id ? id->toHex() : param));
}

router::Page fulfillmentDisplayDetail(const RouteState& state)
{
    // The same handling of the id as printerDetail, for the fulfilment display form.
    const QString param = state.param(QStringLiteral("id"));
    const auto id = objectdb::ObjectId::fromHex(param);
    return router::Page(new OrderFulfillmentDisplayFormPage(id ? id->toHex() : param));
}

} // namespace

void addDeviceSetupRoutes(RouteTable& table)
{
    namespace path = routes::device_setup;
    table.signedInSheet.push_back(
        Route::page(path::printers, [](const RouteState&) { return router::Page(new PrinterListPage); }));
    table.signedInSheet.push_back(
        Route::page(path::printerCreate, [](const RouteState&) { return router::Page(new PrinterFormPage); }));
    table.signedInSheet.push_back(
        Route::page(path::printer, byObjectId(QStringLiteral("PrinterFormPage"), printerDetail)));
    table.signedInSheet.push_back(Route::page(path::selectCashDrawerCommand, [](const RouteState&) {
        return router::Page(new SelectCashDrawerCommandPage);
    }));
    // The Bluetooth picker opens with the address read from the route's extra under
    // "selectedAddress". The USB picker below does the same.
    table.signedInSheet.push_back(Route::page(path::selectBluetoothPrinter, [](const RouteState& state) {
        return router::Page(
            new SelectBluetoothPrinterPage(state.extra.get<QString>(QStringLiteral("selectedAddress"))));
    }));
    table.signedInSheet.push_back(Route::page(path::selectUsbPrinter, [](const RouteState& state) {
        return router::Page(new SelectUsbPrinterPage(state.extra.get<QString>(QStringLiteral("selectedAddress"))));
    }));
    // NetworkScannerRoute::portOf reads the port to scan from the route's extra.
    table.signedInSheet.push_back(Route::page(path::networkScanner, [](const RouteState& state) {
        return router::Page(new NetworkScannerPage(NetworkScannerRoute::portOf(state.extra)));
    }));
    table.signedInSheet.push_back(Route::page(path::fulfillmentDisplays, [](const RouteState&) {
        return router::Page(new OrderFulfillmentDisplayListPage);
    }));
    table.signedInSheet.push_back(Route::page(path::fulfillmentDisplayCreate, [](const RouteState&) {
        return router::Page(new OrderFulfillmentDisplayFormPage);
    }));
    table.signedInSheet.push_back(
        Route::page(path::fulfillmentDisplay,
                    byObjectId(QStringLiteral("OrderFulfillmentDisplayFormPage"), fulfillmentDisplayDetail)));
    // On desktop the board gets a branch of its own holding its single route. Otherwise it is
    // added to the pages through guarded rather than to the sheet.
    if (table.desktop)
        table.branches.push_back(
            branch({Route::page(path::orderStatusBoard,
                                [](const RouteState&) { return router::Page(new OrderStatusBoardPage); })},
                   path::orderStatusBoard));
    else
        table.pages.push_back(
            guarded(path::orderStatusBoard, [](const RouteState&) { return router::Page(new OrderStatusBoardPage); }));
}

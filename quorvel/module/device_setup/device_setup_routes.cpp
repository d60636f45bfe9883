#include "quorvel/module/device_setup/device_setup_routes.h"

#include "quorvel/constant/route_paths.h"

using namespace route_pages;
using router::Route;

void addDeviceSetupRoutes(RouteTable& table)
{
    namespace path = routes::device_setup;
    table.signedInSheet.push_back(Route::page(path::printers, blank));
    table.signedInSheet.push_back(Route::page(path::printerCreate, blank));
    table.signedInSheet.push_back(Route::page(path::printer, byObjectId(QStringLiteral("PrinterFormPage"))));
    for (const QString& p : {path::selectBluetoothPrinter, path::selectUsbPrinter, path::networkScanner,
                             path::selectCashDrawerCommand, path::fulfillmentDisplays, path::fulfillmentDisplayCreate})
        table.signedInSheet.push_back(Route::page(p, blank));
    table.signedInSheet.push_back(
        Route::page(path::fulfillmentDisplay, byObjectId(QStringLiteral("OrderFulfillmentDisplayFormPage"))));
    if (table.desktop)
        table.branches.push_back(branch({Route::page(path::orderStatusBoard, blank)}, path::orderStatusBoard));
    else
        table.pages.push_back(guarded(path::orderStatusBoard, blank));
}

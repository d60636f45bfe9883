#include "quorvel/router_config.h"

#include "base/src/navigation/dimensions.h"
#include "base/src/navigation/navigation_context.h"
#include "base/src/page/base_routes.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/module/account/account_routes.h"
#include "quorvel/module/cash/cash_routes.h"
#include "quorvel/module/catalogue/catalogue_routes.h"
#include "quorvel/module/customer_display/customer_display_routes.h"
#include "quorvel/module/device_setup/device_setup_routes.h"
#include "quorvel/module/facility/facility_routes.h"
#include "quorvel/module/orders/orders_routes.h"
#include "quorvel/module/payment/payment_routes.h"
#include "quorvel/module/report/report_routes.h"
#include "quorvel/module/sale/sale_routes.h"
#include "quorvel/module/shell/root/root_page.h"
#include "quorvel/module/shell/shell_routes.h"
#include "quorvel/module/stock/stock_routes.h"
#include "quorvel/widget/right_sheet_page.h"

#include <algorithm>
#include <memory>

using router::Route;
using router::RouteState;

namespace RouterConfigs {

namespace {

std::function<void(router::Navigator*)>& rootPlace()
{
    static std::function<void(router::Navigator*)> place;
    return place;
}

std::unique_ptr<router::Router>& desktopSlot()
{
    static std::unique_ptr<router::Router> slot;
    return slot;
}

std::unique_ptr<router::Router>& mobileSlot()
{
    static std::unique_ptr<router::Router> slot;
    return slot;
}

// The navigation bar's order of the wide shell's branches, by the path each starts at.
const std::vector<QString>& barOrder()
{
    static const std::vector<QString> order{
        routes::shell::home,
        routes::orders::orders,
        routes::cash::cashRecapitulations,
        routes::catalogue::customers,
        routes::facility::facilities,
        routes::catalogue::staffs,
        routes::catalogue::promotions,
        routes::stock::productions,
        routes::stock::stockOpnames,
        routes::report::facilityReports,
        routes::report::commissionReports,
        routes::device_setup::orderStatusBoard,
        routes::report::depositMutationReports,
        routes::account::account,
    };
    return order;
}

RouteTable collect(bool desktop)
{
    RouteTable table(desktop);
    addShellRoutes(table);
    addAccountRoutes(table);
    addSaleRoutes(table);
    addPaymentRoutes(table);
    addOrdersRoutes(table);
    addCatalogueRoutes(table);
    addStockRoutes(table);
    addCashRoutes(table);
    addFacilityRoutes(table);
    addReportRoutes(table);
    addDeviceSetupRoutes(table);
    addCustomerDisplayRoutes(table);
    const auto rank = [](const router::Branch& b) {
        const auto& order = barOrder();
        return std::find(order.begin(), order.end(), b.initialLocation) - order.begin();
    };
    std::stable_sort(table.branches.begin(), table.branches.end(),
                     [&rank](const router::Branch& a, const router::Branch& b) { return rank(a) < rank(b); });
    return table;
}

// A plain page that fills the navigator around a shell's nested navigator.
router::Page fullScreen(router::Navigator* navigator)
{
    return router::Page(navigator);
}

Route branchShell(std::vector<router::Branch> branches)
{
    return Route::statefulShell(
               [](const RouteState&, router::StatefulShell* shell) { return router::Page(new RootPage(shell)); },
               std::move(branches))
        .withRedirect(route_pages::signInGuard);
}

Route signedInGroup(bool desktop, std::vector<Route> routes)
{
    router::ShellBuilder builder;
    if (desktop)
        builder = [](const RouteState&, router::Navigator* nav) { return RightSheetPage::page(nav); };
    else
        builder = [](const RouteState&, router::Navigator* nav) { return fullScreen(nav); };
    return Route::shell(builder, std::move(routes)).withRedirect(route_pages::signInGuard);
}

Route signedOutGroup(std::vector<Route> pages)
{
    std::vector<Route> routes = baseRoutes();
    for (Route& page : pages)
        routes.push_back(std::move(page));
    // Full screen on a narrow window, a right-hand sheet on a wide one: decided at each build.
    return Route::shell(
        [](const RouteState&, router::Navigator* nav) {
            return Dimensions::isMobileFor(NavigationContext::context()) ? fullScreen(nav) : RightSheetPage::page(nav);
        },
        std::move(routes));
}

router::RouterConfig configOf(bool desktop)
{
    RouteTable table = collect(desktop);
    router::RouterConfig config;
    config.routes.push_back(signedOutGroup(std::move(table.signedOutSheet)));
    config.routes.push_back(signedInGroup(desktop, std::move(table.signedInSheet)));
    config.routes.push_back(branchShell(std::move(table.branches)));
    for (Route& page : table.pages)
        config.routes.push_back(std::move(page));
    config.errorBuilder = std::move(table.unknownPath);
    return config;
}

} // namespace

std::optional<QString> signInGuard(const RouteState& state)
{
    return route_pages::signInGuard(state);
}

std::optional<QString> saleRedirect(const RouteState& state)
{
    return ::saleRedirect(state);
}

router::RouterConfig desktopConfig()
{
    return configOf(true);
}

router::RouterConfig mobileConfig()
{
    return configOf(false);
}

router::Router& desktopRouter()
{
    auto& slot = desktopSlot();
    if (!slot) {
        router::RouterConfig config = desktopConfig();
        config.place = rootPlace();
        slot = std::make_unique<router::Router>(std::move(config));
    }
    return *slot;
}

router::Router& mobileRouter()
{
    auto& slot = mobileSlot();
    if (!slot) {
        router::RouterConfig config = mobileConfig();
        config.place = rootPlace();
        slot = std::make_unique<router::Router>(std::move(config));
    }
    return *slot;
}

void resetRouters()
{
    desktopSlot().reset();
    mobileSlot().reset();
}

void setRootPlace(std::function<void(router::Navigator*)> place)
{
    rootPlace() = std::move(place);
}

} // namespace RouterConfigs

#include "quorvel/router_config.h"

#include "base/src/navigation/dimensions.h"
#include "base/src/navigation/navigation_context.h"
#include "quorvel/order/orders.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/shell/root/root_page.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/widget/right_sheet_page.h"

#include "base/src/page/base_routes.h"

#include "quorvel/module/account/sign_in/sign_in_page.h"
#include "quorvel/module/account/select_outlet/select_outlet_page.h"
#include "quorvel/module/account/select_device/select_device_page.h"
#include "quorvel/module/account/synchronization/synchronization_page.h"
#include "quorvel/module/shell/home/home_page.h"
#include "quorvel/module/customer_display/secondary_display.h"

#include <QHBoxLayout>

#include <memory>


using router::PageOptions;
using router::Route;
using router::RouteState;

namespace RouterConfigs {

namespace {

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

template <class P>
router::Page pageOf(const RouteState& state)
{
    return router::Page(new P(state));
}

// The stand-in of a screen that is not part of the application yet: a blank page named after
// its path, so the tables are complete and a screen slots in by replacing its builder.
router::Page blank(const RouteState& state)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pendingScreen"));
    page->setProperty("routePattern", state.matchedPattern);
    return router::Page(page);
}

// The page of a record that does not exist: empty, of zero size.
router::Page emptyPage(const RouteState&)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("emptyPage"));
    return router::Page(page);
}

router::Page fadeIn(router::Page page)
{
    page.options.transition = router::Transition::fade;
    page.options.transitionMs = 300;
    page.options.reverseTransitionMs = 300;
    return page;
}

// Pages built for one record carry a key made of their class name and the id, so that another
// record gets a fresh page rather than the state of the previous one.
router::Page keyed(router::Page page, const QString& className, const QString& id)
{
    if (page.widget)
        page.widget->setProperty("pageKey", className + QLatin1Char('-') + id);
    return page;
}

std::optional<objectdb::ObjectId> objectIdOf(const RouteState& state)
{
    return objectdb::ObjectId::fromHex(state.param(QStringLiteral("id")));
}

QString objectIdText(const RouteState& state)
{
    const auto id = objectIdOf(state);
    return id ? id->toHex() : state.param(QStringLiteral("id"));
}

// A page for one object identifier, keyed by it.
router::PageBuilder byObjectId(const QString& className, router::PageBuilder builder = blank)
{
    return [className, builder](const RouteState& state) {
        return keyed(builder(state), className, objectIdText(state));
    };
}

// A page for one server document id, keyed by it.
router::PageBuilder byDocumentId(const QString& className, router::PageBuilder builder = blank)
{
    return [className, builder](const RouteState& state) {
        return keyed(builder(state), className, state.param(QStringLiteral("id")));
    };
}

// The shift closing of the integer :id (0 when it is not a number), or the empty page.
router::Page cashRecapitulationDetail(const RouteState& state)
{
    bool ok = false;
    qint64 id = state.param(QStringLiteral("id")).toLongLong(&ok);
    if (!ok)
        id = 0;
    const auto record = Realms::get().find<CashRecapitulation>(objectdb::Value(id));
    if (!record)
        return emptyPage(state);
    return keyed(blank(state), QStringLiteral("CashRecapitulationDetailPage"), QString::number(id));
}

// Signed-out and signed-in both pass through here first.
std::optional<QString> guardThenSale(const RouteState& state)
{
    if (auto to = signInGuard(state))
        return to;
    return saleRedirect(state);
}

// A plain page that fills the navigator around a shell's nested navigator.
router::Page fullScreen(router::Navigator* navigator)
{
    return router::Page(navigator);
}

// A list page of the desktop with its detail pane (the list shell's navigator) beside it.
router::Page listWithPane(const RouteState&, router::Navigator* pane)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pendingScreen"));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(pane, 1);
    return router::Page(page);
}

// One list shell of the desktop: the list path shows a blank pane without transition; the
// "create" and ":id" paths fade into the pane.
Route listShell(const QString& path, router::PageBuilder create, router::PageBuilder detail)
{
    return Route::shell(listWithPane,
                        {
                            Route::page(path, emptyPage),
                            Route::page(path + QStringLiteral("/create"),
                                        [create](const RouteState& s) { return fadeIn(create(s)); }),
                            Route::page(path + QStringLiteral("/:id"),
                                        [detail](const RouteState& s) { return fadeIn(detail(s)); }),
                        });
}

router::Branch branch(std::vector<Route> routes, const QString& initial)
{
    return router::Branch{std::move(routes), initial};
}

Route branchShell(std::vector<router::Branch> branches)
{
    return Route::statefulShell(
               [](const RouteState&, router::StatefulShell* shell) { return router::Page(new RootPage(shell)); },
               std::move(branches))
        .withRedirect(signInGuard);
}

Route signedInGroup(bool desktop)
{
    router::ShellBuilder builder;
    if (desktop)
        builder = [](const RouteState&, router::Navigator* nav) { return RightSheetPage::page(nav); };
    else
        builder = [](const RouteState&, router::Navigator* nav) { return fullScreen(nav); };
    return Route::shell(builder, protectedRoutes(desktop)).withRedirect(signInGuard);
}

Route signInRoute() { return Route::page(QStringLiteral("/sign-in"), pageOf<SignInPage>); }

// A guarded full page of the "/" group.
Route guarded(const QString& path, router::PageBuilder builder, std::vector<Route> children = {})
{
    return Route::page(path, std::move(builder), std::move(children)).withRedirect(signInGuard);
}

const router::PageBuilder customerForm = byObjectId(QStringLiteral("CustomerFormPage"));
const router::PageBuilder stockOpnameForm = byDocumentId(QStringLiteral("StockOpnameFormPage"));
const router::PageBuilder productionForm = byDocumentId(QStringLiteral("ProductionFormPage"));

} // namespace

std::optional<QString> signInGuard(const RouteState&)
{
    // Unreadable outlet settings send the user to sign in, where letting the failure escape
    // would break every navigation.
    if (Privates::hasReadableSession())
        return std::nullopt;
    return QStringLiteral("/sign-in");
}

std::optional<QString> saleRedirect(const RouteState&)
{
    if (Orders::getInstance().currentOrder())
        return std::nullopt;
    QString initialPage = QStringLiteral("DEFAULT");
    if (Privates::hasCurrentOutlet())
        initialPage = Privates::currentOutlet().saleInitialPage.value_or(initialPage);
    if (initialPage == QLatin1String("FACILITY"))
        return QStringLiteral("/facility-selector");
    return std::nullopt;
}

std::vector<Route> protectedRoutes(bool desktop)
{
    std::vector<Route> routes{
        Route::page(QStringLiteral("/change-password"), blank),
        Route::page(QStringLiteral("/printers"), blank),
        Route::page(QStringLiteral("/printers/create"), blank),
        Route::page(QStringLiteral("/printers/:id"), byObjectId(QStringLiteral("PrinterFormPage"))),
        Route::page(QStringLiteral("/select-bluetooth-printer"), blank),
        Route::page(QStringLiteral("/select-usb-printer"), blank),
        Route::page(QStringLiteral("/network-scanner"), blank),
        Route::page(QStringLiteral("/select-cash-drawer-command"), blank),
        Route::page(QStringLiteral("/order-fulfillment-displays"), blank),
        Route::page(QStringLiteral("/order-fulfillment-displays/create"), blank),
        Route::page(QStringLiteral("/order-fulfillment-displays/:id"),
                    byObjectId(QStringLiteral("OrderFulfillmentDisplayFormPage"))),
        Route::page(QStringLiteral("/edc-bca"), blank),
        Route::page(QStringLiteral("/print-self-service-qr-code"), blank),
        Route::page(QStringLiteral("/advanced-settings"), blank),
        Route::page(QStringLiteral("/delete-merchant"), blank),
        Route::page(QStringLiteral("/synchronization-histories"), blank),
        Route::page(QStringLiteral("/add-payment"), blank),
        Route::page(QStringLiteral("/qris"), blank),
        Route::page(QStringLiteral("/item"), blank),
        Route::page(QStringLiteral("/cash-in-outs"), blank),
        Route::page(QStringLiteral("/cash-in-outs/create"), blank),
        Route::page(QStringLiteral("/cash-in-outs/:id"), byObjectId(QStringLiteral("CashInOutFormPage"))),
        Route::page(QStringLiteral("/return"), blank),
        Route::page(QStringLiteral("/send-receipt-by-email"), blank),
        Route::page(QStringLiteral("/select-payment"), blank),
        Route::page(QStringLiteral("/receipt"), blank),
        Route::page(QStringLiteral("/payment"), blank),
        Route::page(QStringLiteral("/split-bill"), blank),
    };
    if (desktop) {
        routes.push_back(Route::page(QStringLiteral("/account"), blank));
        const router::PageBuilder orderDetail = byObjectId(QStringLiteral("OrderDetailPage"));
        routes.push_back(Route::page(QStringLiteral("/orders/:id"),
                                     [orderDetail](const RouteState& s) { return fadeIn(orderDetail(s)); }));
    }
    return routes;
}

Route unprotectedRightSheet()
{
    std::vector<Route> routes = baseRoutes();
    routes.push_back(Route::page(QStringLiteral("/register"), blank));
    routes.push_back(Route::page(QStringLiteral("/select-verification-method"), blank));
    routes.push_back(Route::page(QStringLiteral("/whatsapp-verification"), blank));
    routes.push_back(Route::page(QStringLiteral("/onboarding"), blank));
    routes.push_back(Route::page(QStringLiteral("/verify-otp"), blank));
    routes.push_back(Route::page(QStringLiteral("/forget-password"), blank));
    routes.push_back(Route::page(QStringLiteral("/reset-password"), blank));
    routes.push_back(Route::page(QStringLiteral("/select-outlet"), pageOf<SelectOutletPage>));
    routes.push_back(Route::page(QStringLiteral("/select-device"), pageOf<SelectDevicePage>));
    // Full screen on a narrow window, a right-hand sheet on a wide one: decided at each build.
    return Route::shell(
        [](const RouteState&, router::Navigator* nav) {
            return Dimensions::isMobileFor(NavigationContext::context()) ? fullScreen(nav) : RightSheetPage::page(nav);
        },
        std::move(routes));
}

Route externalDisplay() { return Route::page(QStringLiteral("/external-display"), pageOf<ExternalDisplayPage>); }

router::RouterConfig desktopConfig()
{
    std::vector<router::Branch> branches{
        branch({Route::page(QStringLiteral("/"), pageOf<HomePage>)}, QStringLiteral("/")),
        branch({Route::page(QStringLiteral("/orders"), blank)}, QStringLiteral("/orders")),
        branch({listShell(QStringLiteral("/cash-recapitulations"), blank, cashRecapitulationDetail)},
               QStringLiteral("/cash-recapitulations")),
        branch({listShell(QStringLiteral("/customers"), blank, customerForm)}, QStringLiteral("/customers")),
        branch({Route::page(QStringLiteral("/facilities"), blank)}, QStringLiteral("/facilities")),
        branch({Route::page(QStringLiteral("/staffs"), blank)}, QStringLiteral("/staffs")),
        branch({Route::page(QStringLiteral("/promotions"), blank)}, QStringLiteral("/promotions")),
        branch({listShell(QStringLiteral("/productions"), blank, productionForm)}, QStringLiteral("/productions")),
        branch({listShell(QStringLiteral("/stock-opnames"), blank, stockOpnameForm)},
               QStringLiteral("/stock-opnames")),
        branch({Route::page(QStringLiteral("/facility-reports"), blank)}, QStringLiteral("/facility-reports")),
        branch({Route::page(QStringLiteral("/commission-reports"), blank)}, QStringLiteral("/commission-reports")),
        branch({Route::page(QStringLiteral("/order-status-board"), blank)}, QStringLiteral("/order-status-board")),
        branch({Route::page(QStringLiteral("/deposit-mutation-reports"), blank)},
               QStringLiteral("/deposit-mutation-reports")),
    };

    router::RouterConfig config;
    config.routes = {
        unprotectedRightSheet(),
        externalDisplay(),
        signInRoute(),
        signedInGroup(true),
        branchShell(std::move(branches)),
        guarded(QStringLiteral("/synchronization"), pageOf<SynchronizationPage>),
        guarded(QStringLiteral("/scanner"), blank),
        guarded(QStringLiteral("/facility-selector"), blank),
        Route::page(QStringLiteral("/sale"), blank).withRedirect(guardThenSale),
        guarded(QStringLiteral("/success"), blank),
    };
    return config;
}

router::RouterConfig mobileConfig()
{
    std::vector<router::Branch> branches{
        branch({Route::page(QStringLiteral("/"), pageOf<HomePage>)}, QStringLiteral("/")),
        branch({Route::page(QStringLiteral("/account"), blank)}, QStringLiteral("/account")),
    };
    auto withChildren = [](const QString& path, router::PageBuilder list, router::PageBuilder create,
                           router::PageBuilder detail) {
        return guarded(path, std::move(list),
                       {Route::page(QStringLiteral("create"), std::move(create)),
                        Route::page(QStringLiteral(":id"), std::move(detail))});
    };

    router::RouterConfig config;
    config.routes = {
        unprotectedRightSheet(),
        externalDisplay(),
        signInRoute(),
        branchShell(std::move(branches)),
        signedInGroup(false),
        guarded(QStringLiteral("/synchronization"), pageOf<SynchronizationPage>),
        guarded(QStringLiteral("/scanner"), blank),
        guarded(QStringLiteral("/facility-selector"), blank),
        Route::page(QStringLiteral("/sale"), blank).withRedirect(guardThenSale),
        withChildren(QStringLiteral("/cash-recapitulations"), blank, blank, cashRecapitulationDetail),
        withChildren(QStringLiteral("/customers"), blank, blank, customerForm),
        withChildren(QStringLiteral("/stock-opnames"), blank, blank, stockOpnameForm),
        guarded(QStringLiteral("/facilities"), blank),
        guarded(QStringLiteral("/staffs"), blank),
        guarded(QStringLiteral("/facility-reports"), blank),
        guarded(QStringLiteral("/commission-reports"), blank),
        guarded(QStringLiteral("/deposit-mutation-reports"), blank),
        withChildren(QStringLiteral("/productions"), blank, blank, productionForm),
        // "current" before ":id": the open order is not a record yet.
        guarded(QStringLiteral("/orders"), blank,
                {Route::page(QStringLiteral("current"), blank),
                 Route::page(QStringLiteral(":id"), byObjectId(QStringLiteral("OrderDetailPage")))}),
        guarded(QStringLiteral("/promotions"), blank),
        guarded(QStringLiteral("/order-status-board"), blank),
        guarded(QStringLiteral("/success"), blank),
    };
    return config;
}

router::Router& desktopRouter()
{
    auto& slot = desktopSlot();
    if (!slot)
        slot = std::make_unique<router::Router>(desktopConfig());
    return *slot;
}

router::Router& mobileRouter()
{
    auto& slot = mobileSlot();
    if (!slot)
        slot = std::make_unique<router::Router>(mobileConfig());
    return *slot;
}

void resetRouters()
{
    desktopSlot().reset();
    mobileSlot().reset();
}

} // namespace RouterConfigs
